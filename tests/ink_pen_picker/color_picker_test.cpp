// The pen and font picker screen: which pane it opens on and how big, the panes sliding, the
// sliders' silent writes and the notification on closing, the preset pens, the style toggles, the
// size stepper, the families chosen and found again, and the looks.

#include "ink/pen_picker/color_picker_view_controller.h"
#include "ink/pen_picker/font_pane.h"
#include "ink/pen_picker/stepper.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/slider.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/popover_gradient.h"
#include "tests/ink_pen_picker/tablet_fonts.h"
#include "tests/support/settings_home.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ink::ColorPickerViewController;
using ink::PenPreset;
using kit::ui::SegmentedControl;

// The fixture runs on a virtual clock with its own settings home. It counts the "updateColor"
// notifications in posted and records every content size the picker requests after it is set up.
class ColorPickerTest : public ::testing::Test {
protected:
    SettingsHome home;
    kit::VirtualClock clock;
    SharedEditingState shared;
    int posted = 0;
    kit::Observers observers;
    std::vector<QSizeF> sizes; // the content sizes the picker asked its popover for

    ColorPickerTest()
    {
        kit::setClock(&clock);
        observers.on("updateColor", [this] { ++posted; });
    }
    ~ColorPickerTest() override
    {
        // Posted events are flushed while the virtual clock is still installed, and only then is
        // the clock removed.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        kit::setClock(nullptr);
    }

    // Opens a picker as the editor does: the content size first, then on screen.
    std::unique_ptr<ColorPickerViewController> open(QSizeF given = ink::kEditorPickerSize)
    {
        // TabletFonts supplies the fixed font list the family tests expect.
        auto picker = std::make_unique<ColorPickerViewController>(shared, std::make_unique<TabletFonts>());
        // The size is given before the signal is connected and sizes is cleared, so sizes holds
        // only the requests the picker makes itself.
        picker->setContentSizeForViewInPopover(given);
        sizes.clear();
        QObject::connect(picker.get(), &ColorPickerViewController::contentSizeForViewInPopoverChanged,
                         [this](const QSizeF& size) { sizes.push_back(size); });
        picker->view()->show();
        picker->beginAppearanceTransition(true, false);
        picker->endAppearanceTransition();
        // Half a second lets the appearance animations settle before the test inspects the frames.
        clock.advance(0.5);
        return picker;
    }
    static void close(ColorPickerViewController& picker)
    {
        picker.beginAppearanceTransition(false, false);
        picker.endAppearanceTransition();
    }

    static void send(QWidget* widget, QEvent::Type type, const QPointF& at)
    {
        // Move events carry no button of their own, and a release reports no button still held;
        // press and move report the left button held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Drags a slider's thumb to where value lies.
    static void drag(kit::ui::Slider* slider, float value)
    {
        // The drag goes from the current thumb's centre to the target thumb's centre on the same
        // y, with a midway move so the slider sees a real drag.
        const QPointF from = slider->thumbRectForValue(slider->value()).center();
        const QPointF to(slider->thumbRectForValue(value).center().x(), from.y());
        send(slider, QEvent::MouseButtonPress, from);
        send(slider, QEvent::MouseMove, (from + to) / 2);
        send(slider, QEvent::MouseMove, to);
        send(slider, QEvent::MouseButtonRelease, to);
    }
    static void tapSegment(SegmentedControl* control, int segment)
    {
        ASSERT_NE(control, nullptr);
        const double w = double(control->width()) / control->numberOfSegments();
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(int(w * (segment + 0.5)), control->height() / 2));
    }
    static void tap(QWidget* widget, QPoint at)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }
    // Turns one wheel of the font picker by notches rows (positive: down the list).
    static void turn(ColorPickerViewController& picker, int component, int notches)
    {
        ink::PickerView* wheels = picker.fontPicker();
        // The two wheels are sampled at x 60 and x 200, half the natural height down. The loop
        // walks up to the direct child of the picker, which is the wheel's column.
        const QPoint middle(component == 0 ? 60 : 200, int(ink::PickerView::kNaturalHeight / 2));
        QWidget* column = wheels->childAt(middle);
        while (column && column->parentWidget() != wheels)
            column = column->parentWidget();
        ASSERT_NE(column, nullptr);
        const QPointF at = column->mapFrom(wheels, middle);
        // One notch is 120 units of angle delta; a negative y delta scrolls down the list, so
        // positive notches move to later rows.
        QWheelEvent wheel(at, column->mapToGlobal(at), {}, QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(column, &wheel);
    }
    static double penTop(const ColorPickerViewController& picker, PenPreset preset)
    {
        // Tests read a top of 340 as a raised pen and 360 as a lowered one.
        return kit::ui::frame(picker.pen(preset)).top();
    }
};

TEST_F(ColorPickerTest, TextModeOpensTheFontPaneAt430AndEveryOtherModeThePenPaneAt580)
{
    struct Case {
        std::optional<int> mode;
        QSizeF size;
        int segment;
    };
    // Mode 1 gives the font pane at 280 x 430 on segment 1. Modes 2, 3 and no mode at all give the
    // pen pane at 280 x 580 on segment 0.
    for (const Case& c : {Case{1, {280, 430}, 1}, Case{2, {280, 580}, 0}, Case{3, {280, 580}, 0}, Case{{}, {280, 580}, 0}}) {
        shared.currentState = c.mode;
        const auto picker = open();
        EXPECT_FALSE(picker->isCompact());
        EXPECT_EQ(picker->contentSizeForViewInPopover(), c.size);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0], c.size);
        EXPECT_EQ(picker->paneControl()->selectedSegmentIndex(), c.segment);
        EXPECT_EQ(kit::ui::frame(picker->paneControl()), QRectF(40, 20, 200, 34));
        // The panes have the view's size as it was given: 280 x 605.
        const QRectF shown = c.segment == 1 ? kit::ui::frame(picker->fontView()) : kit::ui::frame(picker->penView());
        EXPECT_EQ(shown, QRectF(0, 0, 280, 605));
        const QRectF hidden = c.segment == 1 ? kit::ui::frame(picker->penView()) : kit::ui::frame(picker->fontView());
        // The hidden pane sits one pane width off screen: left at -280 when the font pane shows,
        // right at 280 when the pen pane shows.
        EXPECT_EQ(hidden.left(), c.segment == 1 ? -280 : 280);
        EXPECT_EQ(kit::ui::frame(picker->fontPicker()), QRectF(10, 80, 260, ink::PickerView::kNaturalHeight));
    }
}

TEST_F(ColorPickerTest, ALowPopoverGetsTheCompactLayoutWithoutThePaneControl)
{
    shared.currentState = 1;
    // A given height of 500 switches to the compact layout, which drops the pane control and asks
    // for only 280 x 300.
    const auto picker = open({280, 500});
    EXPECT_TRUE(picker->isCompact());
    EXPECT_EQ(picker->paneControl(), nullptr);
    EXPECT_EQ(picker->contentSizeForViewInPopover(), QSizeF(280, 300));
    EXPECT_EQ(kit::ui::frame(picker->fontView()), QRectF(0, 0, 280, 500));
    EXPECT_EQ(kit::ui::frame(picker->fontPicker()), QRectF(10, 20, 260, 162));
    EXPECT_EQ(kit::ui::frame(picker->fontStyleControl()), QRectF(40, 250, 200, 34));
    EXPECT_EQ(kit::ui::frame(picker->stepper()), QRectF(120, 200, 200, 34));
    EXPECT_EQ(kit::ui::frame(picker->fontSize()), QRectF(70, 200, 60, 30));
}

TEST_F(ColorPickerTest, ThePaneControlSlidesTheFontPaneInFromTheRight)
{
    const auto picker = open();
    tapSegment(picker->paneControl(), 1);
    // The new content size is requested at the tap, before the slide; the frames only settle after
    // 0.2 s.
    EXPECT_EQ(sizes.back(), QSizeF(280, 430));
    clock.advance(0.2);
    EXPECT_EQ(picker->penView()->geometry(), QRect(-280, 0, 280, 605));
    EXPECT_EQ(picker->fontView()->geometry(), QRect(0, 0, 280, 605));

    tapSegment(picker->paneControl(), 0);
    EXPECT_EQ(sizes.back(), QSizeF(280, 580));
    clock.advance(0.2);
    EXPECT_EQ(picker->penView()->geometry(), QRect(0, 0, 280, 605));
    EXPECT_EQ(picker->fontView()->geometry(), QRect(280, 0, 280, 605));
    EXPECT_EQ(posted, 0);
}

TEST_F(ColorPickerTest, PenSlidersWriteSilentlyTheWidthSnapsAndClosingPosts)
{
    shared.penSize = 12;
    const auto picker = open();
    // The width slider is not continuous and snaps on release: a drag to 3.7 lands on 2.5 and one
    // to 10 lands on 8, while 60 is kept.
    EXPECT_FALSE(picker->size()->isContinuous());
    EXPECT_EQ(picker->size()->value(), 12.0f);

    drag(picker->size(), 3.7f);
    EXPECT_EQ(picker->size()->value(), 2.5f);
    EXPECT_EQ(shared.penSize, 2.5);
    drag(picker->size(), 10.0f);
    EXPECT_EQ(picker->size()->value(), 8.0f);
    EXPECT_EQ(shared.penSize, 8.0);
    drag(picker->size(), 60.0f);
    EXPECT_EQ(shared.penSize, 60.0);

    // Opacity stops at 0.2 even when dragged to 0.
    drag(picker->opacity(), 0.0f); // held at its minimum
    EXPECT_EQ(shared.colorAlpha, double(0.2f));
    EXPECT_EQ(picker->color().alphaF(), 0.2f);
    // The sliders write straight into the shared state; the notification waits for closing.
    EXPECT_EQ(posted, 0);

    close(*picker);
    EXPECT_EQ(posted, 1);
}

TEST_F(ColorPickerTest, TheFirstHueDragOfABlackPenLiftsTheLightnessOnce)
{
    const auto picker = open(); // the launch pen: black
    // With the black launch pen, the first hue drag lifts the brightness slider to 0.5 so the hue
    // becomes visible.
    drag(picker->hue(), 0.5f);
    clock.advance(0.2);
    EXPECT_EQ(picker->brightness()->value(), 0.5f);
    EXPECT_GT(shared.colorHue, 0.4);
    EXPECT_EQ(shared.colorBrightness, 0.5); // written by the drag's next event

    drag(picker->brightness(), 0.0f);
    EXPECT_EQ(shared.colorBrightness, 0.0);
    // After the brightness has been set back to 0 by hand, a later hue drag leaves it there.
    drag(picker->hue(), 0.8f);
    clock.advance(0.2);
    EXPECT_EQ(picker->brightness()->value(), 0.0f); // no second jump
    EXPECT_EQ(posted, 0);
}

TEST_F(ColorPickerTest, ALoadedPresetStandsRaisedAndAHandMadeColourRaisesBlack)
{
    // These values match the Pink preset, so Pink opens raised at 340 and every other pen sits at
    // 360.
    shared.colorHue = 0.87f;
    shared.colorBrightness = 0.45f;
    {
        const auto picker = open();
        for (std::size_t i = 0; i < ink::kPenPresets.size(); ++i)
            EXPECT_EQ(penTop(*picker, ink::kPenPresets[i]), ink::kPenPresets[i] == PenPreset::Pink ? 340 : 360) << i;
        drag(picker->hue(), 0.3f);
        close(*picker);
    }
    const auto reopened = open();
    // A hue dragged by hand matches no preset, so on reopening Black is the raised pen.
    EXPECT_EQ(penTop(*reopened, PenPreset::Black), 340);
    EXPECT_EQ(penTop(*reopened, PenPreset::Pink), 360);
    EXPECT_EQ(posted, 1); // the first picker's closing
}

TEST_F(ColorPickerTest, TappedPresetsSetTheSlidersAndAColourKeepsTheHighlighterWidth)
{
    const auto picker = open();
    EXPECT_EQ(penTop(*picker, PenPreset::Black), 340);
    // Tapping the highlighter and then Blue gives Blue's hue 0.65 and brightness 0.42, while the
    // highlighter's opacity 0.2 and width 60 stay in force.
    tap(picker->pen(PenPreset::Highlighter), QPoint(15, 100));
    tap(picker->pen(PenPreset::Blue), QPoint(15, 100));
    clock.advance(0.2);
    EXPECT_EQ(penTop(*picker, PenPreset::Blue), 340);
    EXPECT_EQ(penTop(*picker, PenPreset::Highlighter), 360);
    EXPECT_EQ(penTop(*picker, PenPreset::Black), 360);
    EXPECT_EQ(picker->hue()->value(), 0.65f);
    EXPECT_EQ(picker->brightness()->value(), 0.42f);
    EXPECT_EQ(picker->opacity()->value(), 0.2f);
    EXPECT_EQ(picker->size()->value(), 60.0f);
    EXPECT_EQ(shared.colorHue, double(0.65f));
    EXPECT_EQ(shared.colorBrightness, double(0.42f));
    EXPECT_EQ(shared.colorAlpha, double(0.2f));
    EXPECT_EQ(shared.penSize, 60.0);
    EXPECT_EQ(posted, 0);
}

TEST_F(ColorPickerTest, EachTapOnAStyleSegmentIsOneToggleAndTheControlLetsGoOfIt)
{
    shared.currentState = 1;
    const auto picker = open();
    SegmentedControl* style = picker->fontStyleControl();
    // The style control sits at y 320 in the full layout and at y 250 in the compact one.
    EXPECT_EQ(kit::ui::frame(style), QRectF(40, 320, 200, 34));

    for (bool expected : {true, false}) {
        // Each tap flips the flag and posts once. The segment shows as selected, then after 0.2 s
        // the control drops back to no segment, so the next tap on the same segment counts again.
        tapSegment(style, ink::kBoldSegment);
        EXPECT_EQ(shared.boldEnabled, expected);
        EXPECT_EQ(style->selectedSegmentIndex(), ink::kBoldSegment);
        clock.advance(0.2);
        EXPECT_EQ(style->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    }
    EXPECT_EQ(posted, 2);
    EXPECT_FALSE(shared.italicEnabled);
    EXPECT_FALSE(shared.underlineEnabled);

    tapSegment(style, ink::kUnderlineSegment);
    EXPECT_TRUE(shared.underlineEnabled);
    EXPECT_EQ(posted, 3);
}

TEST_F(ColorPickerTest, TheStepperWritesTheSizeAndStartsAt5ForASizeOutOfRange)
{
    shared.currentState = 1;
    shared.fontSize = 9;
    const auto picker = open();
    // A stored size of 9 is shown, and set on the stepper, as 5; the shared size stays 9 until the
    // stepper changes it.
    EXPECT_EQ(picker->fontSize()->text(), "5");
    EXPECT_EQ(picker->stepper()->value(), 5.0);
    EXPECT_EQ(kit::ui::frame(picker->stepper()), QRectF(QPointF(120, 380), ink::Stepper::kNaturalSize));

    const QWidget* stepper = picker->stepper();
    // The right half is "+", which does nothing at 5. The left half is "-", which goes to 4,
    // writes it and posts.
    tap(picker->stepper(), QPoint(stepper->width() * 3 / 4, stepper->height() / 2)); // "+" at the top: nothing
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(shared.fontSize, 9);
    tap(picker->stepper(), QPoint(stepper->width() / 4, stepper->height() / 2));
    EXPECT_EQ(picker->fontSize()->text(), "4");
    EXPECT_EQ(shared.fontSize, 4);
    EXPECT_EQ(posted, 1);
}

TEST_F(ColorPickerTest, AChosenFamilyAndColourAreSelectedAgainAtTheNextOpening)
{
    shared.currentState = 1;
    {
        const auto picker = open();
        // Family names come back sorted, with lowercase after uppercase.
        EXPECT_EQ(picker->systemFonts(), QStringList({"Arial", "Courier", "Empty", "Helvetica Neue", "Zapfino", "academy"}));
        EXPECT_EQ(picker->fontPicker()->selectedRowInComponent(0), 0); // "ArialMT" is no family here
        EXPECT_EQ(picker->fontPicker()->selectedRowInComponent(1), 0);
        // Row 3 of the family wheel reads "HelveticaNeue", with no space, and its label is framed
        // at 30,0 and 130 x 30.
        auto* row = qobject_cast<kit::ui::Label*>(picker->fontPicker()->viewForRow(3, 0));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), "HelveticaNeue");
        EXPECT_EQ(kit::ui::frame(row), QRectF(30, 0, 130, 30));

        // Four rows down from Arial is Zapfino. Each wheel turn writes the shared state and posts
        // one notification.
        turn(*picker, 0, 4);
        EXPECT_EQ(shared.currentFont.family(), "Zapfino");
        EXPECT_EQ(posted, 1);
        turn(*picker, 1, 3);
        EXPECT_EQ(shared.fontColor.rgba(), QColor(0, 128, 0).rgba());
        EXPECT_EQ(posted, 2);
        // selectedFont keeps the value read at load even after the wheels change the shared font.
        EXPECT_EQ(picker->selectedFont(), SharedEditingState::defaultFont()); // as it was at load
        close(*picker);
    }
    EXPECT_EQ(posted, 3); // closing
    const auto reopened = open();
    clock.advance(0.3);
    // Reopening finds the chosen family and colour rows again and sets the changingFont flag.
    EXPECT_EQ(reopened->fontPicker()->selectedRowInComponent(0), 4);
    EXPECT_EQ(reopened->fontPicker()->selectedRowInComponent(1), 3);
    EXPECT_TRUE(shared.changingFont);
}

TEST_F(ColorPickerTest, ControlsTakeTheTintOfTheVisualStyle)
{
    struct Case {
        int uiStyle;
        SegmentedControl::Style style;
        QColor tint;
    };
    // UI styles 0 and 1 give bar controls with their own tints, and style 7 gives plain controls
    // with an invalid tint.
    for (const Case& c : {Case{0, SegmentedControl::Style::Bar, QColor(120, 120, 200)},
                          Case{1, SegmentedControl::Style::Bar, QColor::fromRgbF(0.6f, 0.4f, 0.2f)},
                          Case{7, SegmentedControl::Style::Plain, QColor()}}) {
        home.defaults().setInteger("UIStyle", c.uiStyle);
        const auto picker = open();
        for (SegmentedControl* control : {picker->paneControl(), picker->fontStyleControl()}) {
            EXPECT_EQ(control->style(), c.style) << c.uiStyle;
            EXPECT_EQ(control->tintColor(), c.tint) << c.uiStyle;
        }
        // Only direct children are searched, and exactly one gradient view must fill the full 280
        // x 605 view.
        const auto gradients = picker->view()->findChildren<notebooks::PopoverGradientView*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(gradients.size(), 1);
        EXPECT_EQ(kit::ui::frame(gradients[0]), QRectF(0, 0, 280, 605));
    }
}

} // namespace
