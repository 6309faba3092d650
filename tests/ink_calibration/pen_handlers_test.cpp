// The page editor's answers to the pen: connecting and disconnecting, the offsets timer and the
// recalibration popover, with a stand-in editor around a real canvas view.
#include "ink/calibration/ipen_calibrate_view.h"
#include "ink/calibration/pen_handlers.h"
#include "ink/draw_view/draw_view.h"
#include "kit/foundation/clock.h"
#include "kit/ui/button.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "tests/support/settings_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

using namespace ink;

namespace {

class FakeEditor : public PenEditorHost {
public:
    FakeEditor()
    {
        // The editor view is 768 x 1004 and the canvas, its child, is 768 x 960, so the canvas
        // does not cover the whole editor.
        kit::ui::setFrame(&view, QRectF(0, 0, 768, 1004));
        // The canvas starts with user interaction on, so a test can see a connected pen turn it
        // off.
        canvas = new DrawView(QRect(0, 0, 768, 960), inkState, &view);
        canvas->setUserInteractionEnabled(true);
        // This button, at 694,30 and 60 x 25, is the anchor the tests pass to iPenPopup.
        button = new kit::ui::Button(kit::ui::Button::Type::Custom, QRectF(694, 30, 60, 25), &view);
    }

    DrawView* drawView() const override { return canvas; }
    int currentState() const override { return state; }
    void setStateDraw() override { calls.push_back("setStateDraw"); }
    void setStateEraseNoPopup() override { calls.push_back("setStateEraseNoPopup"); }
    void disableZoomButton() override { zoomEnabled = false; }
    void enableZoomButton() override { zoomEnabled = true; }
    bool isLandscape() const override { return landscape; }
    // Each read is counted, so the offsets test can tell how many timer ticks actually ran.
    double padViewOriginX() const override
    {
        ++offsetReads;
        return padX;
    }
    double padScrollContentOffsetY() const override { return scrollY; }
    kit::ui::ViewController* modalPresenter() const override { return presenter; }
    QWidget* editorView() override { return &view; }
    // The popover counts as visible only after one has been adopted and while it reports itself on
    // screen.
    bool isPopoverVisible() const override { return popover && popover->isPopoverVisible(); }
    void dismissPopover() override
    {
        if (popover)
            popover->dismissPopoverAnimated(true);
    }
    // The fake takes ownership, so adopting a new popover destroys the previous one.
    void adoptPopover(std::unique_ptr<kit::ui::PopoverController> p) override { popover = std::move(p); }
    void logSignificantEvent() override { calls.push_back("significant"); }
    void logUsageEvent(const QString& name) override { calls.push_back(name.toStdString()); }

    kit::ui::View view;
    ink::InkState inkState;
    DrawView* canvas = nullptr;
    kit::ui::Button* button = nullptr;
    kit::ui::ViewController* presenter = nullptr;
    std::unique_ptr<kit::ui::PopoverController> popover;
    // The tests treat 1 as text mode, which asks for no tool call on disconnect, and 3 as a mode
    // that brings the eraser back.
    int state = 2;
    bool zoomEnabled = true;
    bool landscape = false;
    double padX = 0, scrollY = 0;
    // This is mutable because padViewOriginX is const but still counts its reads.
    mutable int offsetReads = 0;
    std::vector<std::string> calls;
};

class PenHandlersTest : public ::testing::Test {
protected:
    // The virtual clock goes in first, so every timer and transition the handlers start runs on
    // test time. The editor view hangs under the root controller, which is also the editor's modal
    // presenter.
    void SetUp() override
    {
        kit::setClock(&clock);
        window.setRootViewController(&root);
        window.makeKeyAndVisible();
        kit::ui::addSubview(root.view(), &editor.view);
        editor.presenter = &root;
    }
    void TearDown() override
    {
        // The handlers are destroyed first, while the editor and shared state they were built with
        // still exist. Then the popover and any presented screen go without animation, and a clock
        // step plus an event flush let pending transitions and deletions finish before the view is
        // detached.
        handlers.reset();
        editor.popover.reset();
        kit::ui::dismissViewController(&root, false);
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        editor.view.setParent(nullptr);
        window.setRootViewController(nullptr);
        kit::setClock(nullptr);
    }

    iPenCalibrateView* calibrationScreen() const
    {
        // This returns whatever root presents, cast to the calibration screen, or nullptr if
        // nothing of that type is shown.
        return qobject_cast<iPenCalibrateView*>(kit::ui::presentedViewController(&root));
    }

    SettingsHome home;
    kit::VirtualClock clock;
    kit::ui::Window window;
    kit::ui::ViewController root;
    FakeEditor editor;
    SharedEditingState shared;
    // The handlers are declared last, so the editor and shared state are built before the handlers
    // take them.
    std::unique_ptr<PenHandlers> handlers = std::make_unique<PenHandlers>(editor, shared);
};

} // namespace

TEST_F(PenHandlersTest, ACalibratedPenDrawsAtOnceAndFingersStop)
{
    // A stored calibration lets a newly connected pen draw at once, with no screen and no logged
    // event.
    home.defaults().setInteger("Calibrated", 1);
    editor.canvas->setCalibrated(false);
    handlers->iPenConnected();
    EXPECT_EQ(calibrationScreen(), nullptr);
    EXPECT_TRUE(editor.canvas->calibrated());
    EXPECT_FALSE(editor.canvas->isUserInteractionEnabled());
    EXPECT_FALSE(editor.zoomEnabled);
    EXPECT_TRUE(editor.calls.empty()); // no usage events without a calibration screen
}

TEST_F(PenHandlersTest, AnUncalibratedPenShowsTheCalibrationScreen)
{
    // The canvas is marked calibrated before connecting, so the test can show that connecting
    // clears the flag when no calibration is stored.
    editor.canvas->setCalibrated(true);
    handlers->iPenConnected();
    ASSERT_NE(calibrationScreen(), nullptr);
    EXPECT_FALSE(editor.canvas->calibrated());
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"significant", "Calibrate iPen"}));

    // The pen goes during the run: the screen goes, the pen tool gives fingers the canvas back.
    handlers->iPenDisconnected();
    // Waiting one modal transition lets the dismissal finish before presentedViewController is
    // checked.
    clock.advance(kit::ui::kModalTransitionDuration);
    EXPECT_EQ(calibrationScreen(), nullptr);
    EXPECT_FALSE(editor.canvas->calibrated());
    EXPECT_EQ(editor.calls.back(), "setStateDraw");
    EXPECT_TRUE(editor.zoomEnabled);
    EXPECT_FALSE(handlers->isOffsetsTimerRunning());
}

TEST_F(PenHandlersTest, TextModeLeavesFingersAloneAndTheEraserComesBack)
{
    home.defaults().setInteger("Calibrated", 1);
    editor.state = 1;
    handlers->iPenConnected();
    EXPECT_TRUE(editor.canvas->isUserInteractionEnabled());

    editor.state = 3;
    handlers->iPenDisconnected();
    EXPECT_EQ(editor.calls, std::vector<std::string>{"setStateEraseNoPopup"});
    editor.state = 1;
    handlers->iPenDisconnected();
    EXPECT_EQ(editor.calls.size(), 1u); // text mode: no tool call
}

TEST_F(PenHandlersTest, OffsetsFollowThePageEveryTenthOfASecond)
{
    home.defaults().setInteger("Calibrated", 1);
    handlers->iPenConnected();
    // If connecting twice left two timers running, a single interval would give two reads instead
    // of one.
    handlers->iPenConnected(); // a second connection replaces the timer
    editor.padX = 128;
    editor.scrollY = 300;
    shared.iPenVerticalOffset = 55;
    clock.advance(PenHandlers::kOffsetsInterval);
    EXPECT_EQ(editor.offsetReads, 1);
    EXPECT_EQ(shared.iPenHorizontalOffset, 128);
    // In portrait the vertical offset is overwritten with 0; the 55 set above is discarded.
    EXPECT_EQ(shared.iPenVerticalOffset, 0); // portrait

    editor.landscape = true;
    editor.scrollY = 412.5;
    clock.advance(PenHandlers::kOffsetsInterval);
    // In landscape the vertical offset is the scroll content offset, copied as is, here 412.5.
    EXPECT_EQ(shared.iPenVerticalOffset, 412.5);
    EXPECT_EQ(editor.offsetReads, 2);

    handlers->iPenDisconnected();
    // After disconnecting, a full second passes with no further reads, so the timer has stopped.
    clock.advance(1);
    EXPECT_EQ(editor.offsetReads, 2);
}

TEST_F(PenHandlersTest, PopoverButtonStartsACalibrationAndTheIPenButtonTogglesIt)
{
    // Both stored states give a 180 x 80 popover with one 150 x 40 button at 15,20; only its title
    // depends on the flag.
    for (int calibrated : {0, 1}) {
        home.defaults().setInteger("Calibrated", calibrated);
        handlers->iPenPopup(editor.button);
        ASSERT_TRUE(editor.isPopoverVisible());
        EXPECT_EQ(editor.popover->popoverContentSize(), QSizeF(180, 80));
        auto* button = editor.popover->contentViewController()->view()->findChild<kit::ui::Button*>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(kit::ui::frame(button), QRectF(15, 20, 150, 40));
        EXPECT_EQ(button->title(kit::ui::Button::State::Normal), kit::localized(calibrated ? "Recalibrate" : "Calibrate"));
        handlers->iPenPopup(editor.button); // the "iPen" button again: closes it
        clock.advance(1);
        EXPECT_FALSE(editor.isPopoverVisible());
    }

    editor.canvas->setCalibrated(true);
    handlers->iPenPopup(editor.button);
    auto* button = editor.popover->contentViewController()->view()->findChild<kit::ui::Button*>();
    // Clicking the popover's button closes the popover, presents the calibration screen and clears
    // the canvas flag, but logs nothing.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(editor.isPopoverVisible());
    EXPECT_NE(calibrationScreen(), nullptr);
    EXPECT_FALSE(editor.canvas->calibrated());
    EXPECT_TRUE(editor.calls.empty()); // a recalibration logs no usage event
}

// Escape leaves a recalibration: nothing is stored, and the pen draws with the stored table again;
// left on a first calibration, the canvas stays uncalibrated.
TEST_F(PenHandlersTest, EscapeFromACalibrationKeepsTheStoredTableInUse)
{
    // The loop runs a recalibration with a stored table and then a first calibration without one.
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        home.defaults().setInteger("Calibrated", stored);
        handlers->recalibrateiPen();
        iPenCalibrateView* screen = calibrationScreen();
        ASSERT_NE(screen, nullptr);
        clock.advance(kit::ui::kModalTransitionDuration);
        ASSERT_FALSE(editor.canvas->calibrated());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(screen->view(), &escape);
        clock.advance(kit::ui::kModalTransitionDuration);
        // Deferred deletes are flushed so the dismissed screen is really gone before
        // presentedViewController is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(calibrationScreen(), nullptr);
        EXPECT_EQ(editor.canvas->calibrated(), stored == 1);
        // Escape never writes the stored flag in either case.
        EXPECT_EQ(home.defaults().integerForKey("Calibrated"), stored);
    }
}

TEST_F(PenHandlersTest, PopoverGradientFollowsTheStyle)
{
    for (int style : {0, 1, 7}) {
        // For each style 0, 1 and 7, the first child of the screen's view is a gradient view
        // filling the whole given rect.
        auto screen = PenHandlers::makePopoverScreen(style, false, QRectF(0, 0, 768, 1004), [] {});
        QWidget* lowest = qobject_cast<QWidget*>(screen->view()->children().first());
        ASSERT_NE(lowest, nullptr);
        EXPECT_EQ(kit::ui::frame(lowest), QRectF(0, 0, 768, 1004));
        EXPECT_STREQ(lowest->metaObject()->className(), "notebooks::PopoverGradientView");
    }
}
