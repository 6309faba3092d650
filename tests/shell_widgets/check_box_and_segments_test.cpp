/*
 * Taps the check box and the segmented controls with QTest and counts their signals with
 * QSignalSpy. A tap flips the check box and reports; check and unCheck change the flag and the
 * picture silently, and setChecked changes the flag alone. The segment table tries each mix of
 * control, tap or code, and same or other segment. A plain control reports only a tap on another
 * segment; AKSegmentedControl reports every tap, and code that reselects the current segment.
 */
#include "shell/widgets/check_box.h"
#include "shell/widgets/segmented_control.h"



#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using State = kit::ui::Button::State;

// Empty shared base, so the parameterised table can derive from it.
struct WidgetsTest : ::testing::Test {

};

// The name of the image set for the Normal state.
QString picture(const UICheckBox& box) { return box.image(State::Normal).name(); }

// A default point is null and means the centre, so a tap at (0, 0) itself can't be asked for.
void tap(QWidget& w, QPoint at = {})
{
    QTest::mouseClick(&w, Qt::LeftButton, {}, at.isNull() ? w.rect().center() : at);
}

TEST_F(WidgetsTest, CheckBoxFlipsOnEveryTapAndCodeSetsWithoutReporting)
{
    UICheckBox box(QRectF(0, 0, 120, 30));
    QSignalSpy changes(&box, &UICheckBox::checkedChanged);
    EXPECT_FALSE(box.checked());
    EXPECT_EQ(picture(box), "UnChecked.png");
    tap(box);
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(picture(box), "Checked.png");
    tap(box);
    EXPECT_FALSE(box.checked());
    EXPECT_EQ(picture(box), "UnChecked.png");
    EXPECT_EQ(changes.count(), 2);

    box.check();
    box.check(); // a ticked box stays ticked
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(picture(box), "Checked.png");
    box.unCheck();
    EXPECT_EQ(picture(box), "UnChecked.png");
    EXPECT_EQ(changes.count(), 2); // check and unCheck report nothing

    // The flag turns true while the picture stays unchecked.
    box.setChecked(true); // the flag alone
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(picture(box), "UnChecked.png");
}

struct SegmentCase {
    bool again;     // the control that reports a repeated choice
    bool byTap;     // a tap, or code
    bool sameSegment;
    int reports;
};

// Lets gtest name each parameter in failure output.
void PrintTo(const SegmentCase& c, std::ostream* os)
{
    *os << (c.again ? "repeating" : "plain") << (c.byTap ? " tap" : " code") << (c.sameSegment ? " same" : " other");
}

class SegmentedControlTable : public WidgetsTest, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentedControlTable, ReportsChoices)
{
    const SegmentCase c = GetParam();
    std::unique_ptr<kit::ui::SegmentedControl> control;
    if (c.again)
        control = std::make_unique<AKSegmentedControl>(QStringList{"Grey", "Brown"});
    else
        control = std::make_unique<kit::ui::SegmentedControl>(QStringList{"Grey", "Brown"});
    // Two segments of 100 each: taps at x 50 and 150 hit the middle of segment 0 and segment 1.
    control->resize(200, 30);
    control->setSelectedSegmentIndex(0);
    QSignalSpy reports(control.get(), &kit::ui::SegmentedControl::valueChanged);
    const int target = c.sameSegment ? 0 : 1;
    if (c.byTap)
        tap(*control, QPoint(target == 0 ? 50 : 150, 15));
    else
        control->setSelectedSegmentIndex(target);
    EXPECT_EQ(reports.count(), c.reports);
    EXPECT_EQ(control->selectedSegmentIndex(), target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentedControlTable,
    ::testing::Values(SegmentCase{true, false, true, 1}, SegmentCase{true, false, false, 0},
                      SegmentCase{true, true, true, 1}, SegmentCase{true, true, false, 1},
                      SegmentCase{false, false, true, 0}, SegmentCase{false, false, false, 0},
                      SegmentCase{false, true, true, 0}, SegmentCase{false, true, false, 1}));

TEST_F(WidgetsTest, SegmentedControlIgnoresDisabledAndOutsideSegments)
{
    kit::ui::SegmentedControl control(QStringList{"A", "B", "C"});
    control.resize(300, 30);
    control.setSelectedSegmentIndex(0);
    // Segment 2 is disabled, so the tap at x 250 is ignored, as is the out-of-range index 7. With
    // 100-wide segments, x 150 still maps to segment 1.
    control.setEnabled(false, 2);
    QSignalSpy reports(&control, &kit::ui::SegmentedControl::valueChanged);
    tap(control, QPoint(250, 15));
    control.setSelectedSegmentIndex(7);
    EXPECT_EQ(control.selectedSegmentIndex(), 0);
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(control.segmentAt(QPointF(150, 15)), 1);
}

} // namespace
