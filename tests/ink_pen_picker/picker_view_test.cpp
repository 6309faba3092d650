// The font picker's wheels: a click on a row or a drag that lets go selects a row and reports it
// once; a selection made in code reports nothing; a reload keeps the selection and hands each row
// its old view to reuse.

#include "ink/pen_picker/picker_view.h"

#include "kit/foundation/clock.h"
#include "kit/ui/label.h"

#include <QApplication>
#include <QMouseEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using ink::PickerView;
using ::testing::ElementsAre;
using ::testing::Pair;

// A data source with two wheels, of 10 and 3 rows. It records every reported selection and counts
// how often it was handed an old view to reuse.
class Wheels : public ink::PickerViewDataSource {
public:
    std::vector<std::pair<int, int>> selected; // (row, component)
    int reused = 0;

    int numberOfComponentsInPickerView() override { return 2; }
    int numberOfRowsInComponent(int component) override { return component == 0 ? 10 : 3; }
    double widthForComponent(int component) override { return component == 0 ? 140 : 80; }
    // A view handed back for reuse is returned unchanged and counted; only when there is none is a
    // new label made.
    QWidget* viewForRow(int row, int, QWidget* reusing) override
    {
        if (reusing) {
            ++reused;
            return reusing;
        }
        return new kit::ui::Label(QRectF(0, 0, 80, 30), QString::number(row));
    }
    void didSelectRow(int row, int component) override { selected.emplace_back(row, component); }
};

class PickerViewTest : public ::testing::Test {
protected:
    kit::VirtualClock clock;
    Wheels wheels;
    PickerView picker;

    // The virtual clock must be installed before anything animates, so that scrolling moves only
    // when the test advances it. The components are loaded at the picker's natural height before
    // it is shown.
    PickerViewTest()
    {
        kit::setClock(&clock);
        picker.setDataSource(&wheels);
        picker.resize(260, int(PickerView::kNaturalHeight));
        picker.reloadAllComponents();
        picker.show();
    }
    ~PickerViewTest() override
    {
        // Every posted event still queued is delivered here, before the clock is removed.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        kit::setClock(nullptr);
    }

    // The first component's column, found under its middle.
    QWidget* firstColumn()
    {
        // x 60 lies inside the first component, which is 140 wide. From the widget found there,
        // the loop climbs to the ancestor that is a direct child of the picker.
        QWidget* column = picker.childAt(QPoint(60, int(PickerView::kNaturalHeight / 2)));
        while (column && column->parentWidget() != &picker)
            column = column->parentWidget();
        return column;
    }
    // A press or release names the left button; a move names no button but keeps the left one
    // held. A release leaves no button held, and every event lands at x 40.
    static void send(QWidget* widget, QEvent::Type type, double y)
    {
        const QPointF at(40, y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
};

TEST_F(PickerViewTest, AClickedRowComesToTheMiddleAndIsReportedOnce)
{
    EXPECT_EQ(picker.selectedRowInComponent(0), 0);
    QWidget* column = firstColumn();
    ASSERT_NE(column, nullptr);
    const double middle = PickerView::kNaturalHeight / 2;

    // A click two rows below the middle picks row 2. The selection is only read once the scroll
    // time has passed on the clock.
    send(column, QEvent::MouseButtonPress, middle + 2 * PickerView::kRowHeight);
    send(column, QEvent::MouseButtonRelease, middle + 2 * PickerView::kRowHeight);
    clock.advance(PickerView::kScrollSeconds);
    EXPECT_EQ(picker.selectedRowInComponent(0), 2);

    send(column, QEvent::MouseButtonPress, middle); // the selected row again: nothing to report
    send(column, QEvent::MouseButtonRelease, middle);
    EXPECT_THAT(wheels.selected, ElementsAre(Pair(2, 0)));
    // The selected row's view lies across the middle.
    const QWidget* row = picker.viewForRow(2, 0)->parentWidget();
    // The row's top sits half a row above the middle, so the row is centred across it.
    EXPECT_EQ(row->mapTo(&picker, QPoint(0, 0)).y(), int(middle - PickerView::kRowHeight / 2));
}

TEST_F(PickerViewTest, ADragTakesTheRowNearestTheMiddleAndStopsAtTheEnds)
{
    QWidget* column = firstColumn();
    ASSERT_NE(column, nullptr);
    // Dragging up by 3.4 rows moves the wheel to the row nearest the middle, row 3. The first move
    // to 120 is just part of the way there.
    send(column, QEvent::MouseButtonPress, 150);
    send(column, QEvent::MouseMove, 120);
    send(column, QEvent::MouseMove, 150 - 3.4 * PickerView::kRowHeight);
    send(column, QEvent::MouseButtonRelease, 150 - 3.4 * PickerView::kRowHeight);
    EXPECT_EQ(picker.selectedRowInComponent(0), 3);

    send(column, QEvent::MouseButtonPress, 20);
    // Dragging down 30 rows from row 3 goes past the top, and the selection stops at row 0. Each
    // of the two drags is reported once.
    send(column, QEvent::MouseMove, 20 + 30 * PickerView::kRowHeight);
    send(column, QEvent::MouseButtonRelease, 20 + 30 * PickerView::kRowHeight);
    EXPECT_EQ(picker.selectedRowInComponent(0), 0);
    EXPECT_THAT(wheels.selected, ElementsAre(Pair(3, 0), Pair(0, 0)));
}

TEST_F(PickerViewTest, SelectingInCodeReportsNothingAndAReloadKeepsItAndReusesTheViews)
{
    // Selections made in code, animated or not, report nothing to the data source.
    picker.selectRow(7, 0, true);
    picker.selectRow(9, 1, false); // beyond the last row: the last
    EXPECT_EQ(picker.selectedRowInComponent(0), 7);
    EXPECT_EQ(picker.selectedRowInComponent(1), 2);
    QWidget* before = picker.viewForRow(4, 0);

    picker.reloadAllComponents();
    // 13 is the 10 rows of the first wheel plus the 3 of the second, each handed its old view.
    EXPECT_EQ(wheels.reused, 13);
    EXPECT_EQ(picker.viewForRow(4, 0), before);
    EXPECT_EQ(picker.selectedRowInComponent(0), 7);
    // The data source has no third component, so the picker answers -1.
    EXPECT_EQ(picker.selectedRowInComponent(2), -1);
    EXPECT_TRUE(wheels.selected.empty());
}

} // namespace
