/*
 * Exercises the kit's table, scroll, snapshot and switch views directly. The table tests use a
 * data source that counts fills and puts a named marker button into each cell, so rebuilt cell
 * content and hits on controls can be seen. The switch test installs its own virtual clock.
 */
#include "kit/ui/button.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/snapshot.h"
#include "kit/ui/switch_control.h"
#include "kit/ui/table_view.h"

#include "kit/foundation/clock.h"

#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace kit::ui;

struct ViewsTest : ::testing::Test {

};

// Rows of 50 and 120 points; each fill puts one button into its cell and counts.
struct Rows : TableViewDataSource {
    // Read on each reload; fills counts fillCell calls across all reloads, and selected records
    // rows in the order they were selected.
    int rows = 3;
    int fills = 0;
    std::vector<int> selected;
    int numberOfRows(TableView&) override { return rows; }
    double heightForRow(TableView&, int row) override { return row == 0 ? 50 : 120; }
    void fillCell(TableView&, int row, TableViewCell& cell) override
    {
        ++fills;
        auto* marker = new Button(Button::Type::Custom, QRectF(10, 10, 20, 20), &cell);
        marker->setObjectName(QString("marker%1").arg(row));
        marker->show();
    }
    void didSelectRow(TableView&, int row) override { selected.push_back(row); }
};

TEST_F(ViewsTest, TableRebuildsEveryRowIntoAnEmptyCell)
{
    Rows rows;
    TableView table;
    table.resize(400, 300);
    table.setDataSource(&rows);
    table.reloadData();
    ASSERT_EQ(table.numberOfRows(), 3);
    // Row 2 starts after rows of 50 and 120, at 170, and spans the table's 400 width. The content
    // is 50 + 120 + 120 = 290 high.
    EXPECT_EQ(table.rectForRow(2), QRectF(0, 170, 400, 120));
    EXPECT_EQ(table.contentSize(), QSizeF(400, 290));

    QPointer<QWidget> firstMarker = table.cellForRow(1)->findChild<QWidget*>("marker1");
    table.reloadData();
    // The old content goes through deferred deletion, so pending deletes are flushed before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstMarker.isNull()); // the old content is gone
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(table.cellForRow(row)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);

    rows.rows = 1;
    table.reloadData();
    EXPECT_EQ(table.numberOfRows(), 1);
    EXPECT_EQ(table.cellForRow(1), nullptr);

    // A wider table widens its cells without a reload.
    table.show();
    // Recording fills before the resize shows that the new width reaches the cells without any new
    // fillCell call.
    const int fills = rows.fills;
    table.resize(600, 300);
    EXPECT_EQ(frame(table.cellForRow(0)).width(), 600);
    EXPECT_EQ(rows.fills, fills);
}

TEST_F(ViewsTest, TappingARowOutsideItsControlsSelectsIt)
{
    Rows rows;
    TableView table;
    table.resize(400, 300);
    table.setDataSource(&rows);
    table.reloadData();
    table.show();
    // (200, 60) lies inside row 1's 400 by 120 cell but outside its marker. The second click lands
    // on the marker and must not select the row.
    QTest::mouseClick(table.cellForRow(1), Qt::LeftButton, {}, QPoint(200, 60));
    QTest::mouseClick(table.cellForRow(1)->findChild<QWidget*>("marker1"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(rows.selected, std::vector<int>{1});
}

TEST_F(ViewsTest, ScrollOffsetStaysInsideTheContent)
{
    ScrollView strip(QRectF(0, 0, 300, 200));
    strip.setContentSize(QSizeF(1000, 200));
    strip.setShowsHorizontalScrollIndicator(false);
    strip.show();
    strip.setContentOffset(QPointF(400, 0));
    EXPECT_EQ(strip.contentOffset(), QPointF(400, 0));
    strip.setContentOffset(QPointF(5000, 50));
    // The offset is clamped to 0 through 1000 - 300 = 700 sideways and to 200 - 200 = 0
    // vertically.
    EXPECT_EQ(strip.contentOffset(), QPointF(700, 0));
    strip.setContentOffset(QPointF(-20, 0));
    EXPECT_EQ(strip.contentOffset(), QPointF(0, 0));

    // The plain wheel moves a sideways strip sideways.
    QWheelEvent down(QPointF(150, 100), strip.mapToGlobal(QPointF(150, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport with a vertical delta of -120, one notch down, which must move the
    // offset sideways only.
    QCoreApplication::sendEvent(strip.viewport(), &down);
    EXPECT_GT(strip.contentOffset().x(), 0);
    EXPECT_EQ(strip.contentOffset().y(), 0);
}

TEST_F(ViewsTest, SnapshotShowsTheViewAndItsChildren)
{
    View view(QRectF(0, 0, 40, 30));
    view.setBackgroundColor(QColor(10, 200, 30));
    auto* child = new View(QRectF(20, 0, 20, 30), &view);
    child->setBackgroundColor(QColor(250, 0, 0));
    const Image picture = snapshot(&view);
    ASSERT_FALSE(picture.isNull());
    const QImage& px = picture.pixels();
    // Points are scaled by the image's device pixel ratio. x 5 lies in the parent, and x 30 in the
    // child spanning 20 to 40.
    const double ratio = px.devicePixelRatio();
    EXPECT_EQ(px.pixelColor(int(5 * ratio), int(5 * ratio)), QColor(10, 200, 30));
    EXPECT_EQ(px.pixelColor(int(30 * ratio), int(5 * ratio)), QColor(250, 0, 0));
    EXPECT_TRUE(snapshot(nullptr).isNull());
}

// The switch keeps the platform's size wherever it is placed; a click flips it, slides the knob
// and runs the action once; a state set in code runs nothing.
TEST_F(ViewsTest, SwitchClickFlipsAndActsButCodeOnlySets)
{
    // The fixture sets no clock. The inner block destroys the switch and its host before the clock
    // is cleared.
    kit::VirtualClock clock;
    kit::setClock(&clock);
    {
        QWidget host;
        Switch control(QRectF(10, 20, 50, 30), &host);
        // The requested 50 by 30 size is ignored and only the origin is kept.
        EXPECT_EQ(frame(&control), QRectF(QPointF(10, 20), Switch::kSize));
        int actions = 0;
        control.setAction([&] { ++actions; });

        QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
        EXPECT_TRUE(control.isOn());
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(frame(control.knob()), Switch::knobFrame(true));
        clock.advance(Switch::kSlideSeconds);

        control.setOn(false, false);
        EXPECT_FALSE(control.isOn());
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(frame(control.knob()), Switch::knobFrame(false));
    }
    kit::setClock(nullptr);
}

} // namespace
