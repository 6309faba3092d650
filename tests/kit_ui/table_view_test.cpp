// The table builds cells only for the rows on screen, follows every way of scrolling, and hands
// cells back emptied, so a long list costs what a screenful costs.

#include "kit/ui/table_view.h"

#include "kit/ui/button.h"
#include "kit/ui/swipe_delete_row.h"
#include "tests/kit_ui/ui_fixture.h"

#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace kit::ui;

// n rows of 100 points; each fill puts one named marker into its cell. A view the source keeps
// (lent) goes into row 0's cell and is taken back when that row leaves.
struct ManyRows : TableViewDataSource {
    int rows = 1000;
    std::vector<int> filled;
    std::vector<int> ended;
    QPointer<QWidget> lent;
    QWidget* home = nullptr;

    int numberOfRows(TableView&) override { return rows; }
    double heightForRow(TableView&, int) override { return 100; }
    void fillCell(TableView&, int row, TableViewCell& cell) override
    {
        filled.push_back(row);
        auto* marker = new Button(Button::Type::Custom, QRectF(10, 10, 20, 20), &cell);
        marker->setObjectName(QString("marker%1").arg(row));
        marker->show();
        if (row == 0 && lent)
            lent->setParent(&cell);
    }
    void didEndDisplayingCell(TableView&, int row, TableViewCell& cell) override
    {
        ended.push_back(row);
        if (lent && lent->parentWidget() == &cell)
            lent->setParent(home);
    }
};

struct TableViewTest : test::VirtualClockTest {
    TableViewTest()
    {
        table.resize(400, 350);
        table.setDataSource(&rows);
    }
    // The rows that have a cell, and the markers alive in the table.
    std::vector<int> rowsWithCells() const
    {
        std::vector<int> shown;
        for (TableViewCell* cell : table.visibleCells())
            shown.push_back(cell->row());
        return shown;
    }
    int markers()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        for (QWidget* w : table.findChildren<QWidget*>())
            n += w->objectName().startsWith("marker");
        return n;
    }
    int cellWidgets() const { return int(table.findChildren<TableViewCell*>().size()); }

    ManyRows rows;
    TableView table;
};

TEST_F(TableViewTest, OnlyTheRowsOnScreenHaveCellsWhereverTheTableIsScrolled)
{
    table.reloadData();
    table.show();
    EXPECT_EQ(table.numberOfRows(), 1000);
    EXPECT_EQ(table.contentSize(), QSizeF(400, 100000));
    EXPECT_EQ(rows.filled, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(rowsWithCells(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(markers(), 4);
    EXPECT_EQ(frame(table.cellForRow(3)), QRectF(0, 300, 400, 100));

    // A little down: row 4 comes in, row 0 stays while a part of it shows.
    table.setContentOffset(QPointF(0, 60));
    EXPECT_EQ(rowsWithCells(), (std::vector<int>{0, 1, 2, 3, 4}));

    // Far down, by code: the rows that left are emptied and their cells serve the new ones.
    rows.filled.clear();
    table.setContentOffset(QPointF(0, 50000));
    EXPECT_EQ(rows.filled, (std::vector<int>{500, 501, 502, 503}));
    EXPECT_EQ(rowsWithCells(), (std::vector<int>{500, 501, 502, 503}));
    EXPECT_EQ(markers(), 4);
    EXPECT_EQ(table.findChild<QWidget*>("marker0"), nullptr);
    EXPECT_LE(cellWidgets(), 5 + 16);

    // The wheel moves the rows the same way.
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(QPointF(200, 100), table.mapToGlobal(QPointF(200, 100)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table.viewport(), &wheel);
    }
    const int top = int(table.contentOffset().y());
    ASSERT_GT(top, 50000);
    EXPECT_EQ(rowsWithCells().front(), top / 100);
    EXPECT_EQ(rowsWithCells().back(), (top + 349) / 100);
    EXPECT_EQ(markers(), int(rowsWithCells().size()));

    // To the end: the last row shows in its place.
    table.setContentOffset(QPointF(0, 1e9));
    EXPECT_EQ(table.contentOffset().y(), 100000 - 350);
    TableViewCell* last = table.visibleCells().back();
    EXPECT_EQ(last->row(), 999);
    EXPECT_EQ(frame(last), table.rectForRow(999));
    EXPECT_NE(last->findChild<QWidget*>("marker999"), nullptr);
    EXPECT_EQ(markers(), 4);

    // A resize that shows more rows fills them; a narrower table narrows the cells it has.
    table.resize(300, 650);
    EXPECT_EQ(table.contentOffset().y(), 100000 - 650);
    EXPECT_EQ(rowsWithCells().size(), 7u);
    EXPECT_EQ(frame(table.visibleCells().front()).width(), 300);
}

// A cell asked for off screen is filled at once and emptied again at the next scroll; a reload
// empties every cell and fills only the rows on screen.
TEST_F(TableViewTest, CellsOffScreenAreFilledOnDemandAndReloadsFillOnlyWhatShows)
{
    table.reloadData();
    table.show();
    TableViewCell* far = table.cellForRow(700);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->row(), 700);
    EXPECT_NE(far->findChild<QWidget*>("marker700"), nullptr);
    EXPECT_EQ(table.cellForRow(700), far);
    EXPECT_EQ(table.cellForRow(1000), nullptr);
    table.setContentOffset(QPointF(0, 10));
    EXPECT_EQ(rowsWithCells(), (std::vector<int>{0, 1, 2, 3}));

    rows.filled.clear();
    rows.rows = 2;
    table.reloadData();
    EXPECT_EQ(rows.filled, (std::vector<int>{0, 1}));
    EXPECT_EQ(markers(), 2);
    EXPECT_EQ(table.contentOffset().y(), 0);
}

// A table kept out of the window fills nothing until it shows; asked for a row, it fills that one.
TEST_F(TableViewTest, AHiddenTableFillsItsRowsWhenItShows)
{
    table.hide();
    table.reloadData();
    EXPECT_TRUE(rows.filled.empty());
    table.show();
    EXPECT_EQ(rowsWithCells(), (std::vector<int>{0, 1, 2, 3}));

    table.hide();
    rows.filled.clear();
    table.reloadData();
    EXPECT_TRUE(rows.filled.empty());
    ASSERT_NE(table.cellForRow(500), nullptr);
    EXPECT_EQ(rows.filled, (std::vector<int>{500}));
}

// A view the data source only lent to a cell is handed back before the cell is emptied, whether
// the row scrolls away or the table reloads; a cell faded out shows its next row.
TEST_F(TableViewTest, LentViewsComeBackAndReusedCellsShowAgain)
{
    QWidget home;
    rows.home = &home;
    QPointer<QWidget> strip = new QWidget(&home);
    rows.lent = strip;
    table.reloadData();
    table.show();
    ASSERT_EQ(strip->parentWidget(), table.cellForRow(0));

    setAlpha(table.cellForRow(0), 0);
    table.setContentOffset(QPointF(0, 20000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(strip->parentWidget(), &home);
    EXPECT_EQ(std::count(rows.ended.begin(), rows.ended.end(), 0), 1);
    for (TableViewCell* cell : table.visibleCells())
        EXPECT_EQ(alpha(cell), 1.0);

    table.setContentOffset(QPointF(0, 0));
    EXPECT_EQ(strip->parentWidget(), table.cellForRow(0));
    table.reloadData();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(strip->parentWidget(), table.cellForRow(0)); // back, and lent again by the new fill
}

// A row made before its table had its width, then widened: a sideways drag to the left shows its
// delete button in red at the row's right end as it is now, on the white of a list.
TEST(SwipeDeleteRow, TheDeleteButtonShowsAtTheRightEndOfTheRowAsItIsNow)
{
    View list(QRectF(0, 0, 490, 45));
    list.setBackgroundColor(Qt::white);
    auto* row = new SwipeDeleteRow(QRectF(0, 0, 100, 45), "Delete", &list);
    list.show();
    row->setFrame(QRectF(0, 0, 490, 45));

    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(400, 20));
    QTest::mouseMove(row, QPoint(300, 22));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(300, 22));
    Button* button = row->deleteButton();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(frame(button), QRectF(490 - SwipeDeleteRow::kDeleteWidth - 10, (45 - SwipeDeleteRow::kDeleteHeight) / 2,
                                    SwipeDeleteRow::kDeleteWidth, SwipeDeleteRow::kDeleteHeight));
    // Beside its title, between its rounded corners: red.
    const QImage shot = list.grab().toImage();
    const QColor seen = shot.pixelColor(frame(button).toRect().topLeft() + QPoint(2, 15));
    EXPECT_GT(seen.red(), 150) << seen.name().toStdString();
    EXPECT_LT(seen.green(), 80) << seen.name().toStdString();

    // A tap hides it again.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_FALSE(button->isVisible());
}

} // namespace
