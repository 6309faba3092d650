/*
 * Carries out the editor's pen reactions through PenEditorHost. On connect, the canvas is either
 * calibrated from the stored "Calibrated" default or an iPenCalibrateView is presented. On
 * disconnect, whatever is presented is dismissed and the tool is restored. While the pen is
 * connected, a repeating timer copies the page offsets into the shared state. The connect path and
 * the popover's button both use presentCalibrationScreen, and the canvas is uncalibrated only when
 * that screen was actually presented.
 */
#include "ink/calibration/pen_handlers.h"

#include "ink/calibration/ipen_calibrate_view.h"
#include "ink/draw_view/draw_view.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/image.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/popover_gradient.h"

#include <QPointer>

namespace ink {

namespace {

bool calibrationStored() { return kit::UserDefaults::standard().integerForKey(QStringLiteral("Calibrated")) != 0; }

} // namespace

PenHandlers::PenHandlers(PenEditorHost& host, SharedEditingState& shared) : host_(host), shared_(shared) {}

PenHandlers::~PenHandlers() = default;

bool PenHandlers::presentCalibrationScreen()
{
    kit::ui::ViewController* presenter = host_.modalPresenter();
    // Without a presenter nothing is shown, and callers leave the canvas's calibration unchanged.
    if (!presenter)
        return false;
    auto screen = std::make_unique<iPenCalibrateView>(shared_);
    if (QWidget* editor = host_.editorView())
        kit::ui::setFrame(screen->view(), kit::ui::frame(editor));
    // A recalibration left early (Escape) stores nothing: the pen goes on with the stored table
    // rather than drawing nothing until it reconnects.
    QObject::connect(screen.get(), &QObject::destroyed, [canvas = QPointer<DrawView>(host_.drawView())] {
        // The QPointer is empty once the canvas is destroyed. When the screen goes and a
        // calibration is stored, the canvas is marked calibrated again, whether or not this run
        // completed.
        if (canvas && calibrationStored())
            canvas->setCalibrated(true);
    });
    return kit::ui::presentViewController(presenter, std::move(screen),
                                          {kit::ui::ModalPresentationStyle::FullScreen, kit::ui::ModalTransitionStyle::CrossDissolve},
                                          true);
}

void PenHandlers::iPenConnected()
{
    DrawView* canvas = host_.drawView();
    if (calibrationStored()) {
        if (canvas)
            canvas->setCalibrated(true);
    } else {
        // A canvas that could not show the screen keeps what it had: it is uncalibrated then anyway.
        if (presentCalibrationScreen() && canvas)
            canvas->setCalibrated(false);
        // Usage is logged only on the uncalibrated path, whether or not the screen could be shown.
        host_.logSignificantEvent();
        host_.logUsageEvent(QLatin1String(kUsageEvent));
    }
    // State 1 keeps finger interaction; every other state hands the canvas over to the pen.
    if (host_.currentState() != 1 && canvas)
        canvas->setUserInteractionEnabled(false); // the pen draws, fingers do not
    host_.disableZoomButton();
    // Stopping first keeps a repeated connect from leaving two timers running.
    stopOffsetsTimer();
    offsetsTimer_ = timers_.every(kOffsetsInterval, [this] { iPenOffsets(); });
}

void PenHandlers::iPenDisconnected()
{
    // Dismissing the presenter's modal takes any calibration screen down with it, and its
    // viewWillDisappear then stops recording.
    if (kit::ui::ViewController* presenter = host_.modalPresenter())
        kit::ui::dismissViewController(presenter, true);
    // State 2 falls back to drawing and state 3 to erasing without its popup; any other state
    // stays as it is.
    if (host_.currentState() == 2)
        host_.setStateDraw();
    else if (host_.currentState() == 3)
        host_.setStateEraseNoPopup();
    host_.enableZoomButton();
    stopOffsetsTimer();
}

void PenHandlers::stopOffsetsTimer()
{
    timers_.cancel(offsetsTimer_);
    // isOffsetsTimerRunning reads this zero.
    offsetsTimer_ = 0;
}

void PenHandlers::iPenOffsets()
{
    shared_.iPenHorizontalOffset = static_cast<float>(host_.padViewOriginX());
    // The vertical offset only applies in landscape; in portrait it is held at 0.
    shared_.iPenVerticalOffset = host_.isLandscape() ? static_cast<float>(host_.padScrollContentOffsetY()) : 0.0f;
}

void PenHandlers::recalibrateiPen()
{
    host_.dismissPopover();
    // The canvas is uncalibrated only once the screen is up. If the screen is left early, the
    // destroyed handler restores a stored calibration.
    if (presentCalibrationScreen())
        if (DrawView* canvas = host_.drawView())
            canvas->setCalibrated(false);
}

void PenHandlers::iPenPopup(QWidget* sender)
{
    // The button toggles: a visible popover is closed and no new one is opened.
    if (host_.isPopoverVisible()) {
        host_.dismissPopover();
        return;
    }
    QWidget* editor = host_.editorView();
    if (!editor || !sender)
        return;
    auto content = makePopoverScreen(kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle")), calibrationStored(),
                                     kit::ui::bounds(editor), [this] { recalibrateiPen(); });
    auto popover = std::make_unique<kit::ui::PopoverController>(std::move(content));
    popover->setPopoverContentSize(kPopoverSize);
    popover->presentPopoverFromRect(kit::ui::frame(sender), editor, kit::ui::PopoverArrowDirection::Any, true);
    // The popover is already shown when the host adopts it.
    host_.adoptPopover(std::move(popover));
}

std::unique_ptr<kit::ui::ViewController> PenHandlers::makePopoverScreen(int uiStyle, bool calibrated, const QRectF& editorBounds,
                                                                        std::function<void()> action)
{
    auto screen = std::make_unique<kit::ui::ViewController>();
    QWidget* root = screen->view();
    kit::ui::setFrame(root, QRectF(QPointF(0, 0), kPopoverSize));

    // The gradient spans the editor's bounds rather than the popover's, and is lowered beneath the
    // button added after it.
    auto* gradient = new notebooks::PopoverGradientView(uiStyle, root);
    kit::ui::setFrame(gradient, editorBounds);
    gradient->lower();
    gradient->show();

    auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom, kPopoverButtonFrame);
    button->setTitle(kit::localized(calibrated ? QStringLiteral("Recalibrate") : QStringLiteral("Calibrate")));
    button->setTitleColor(Qt::white);
    button->setBackgroundImage(kit::ui::Image::named(QStringLiteral("button_print.png")).resizable(kit::ui::EdgeInsets::all(14)));
    button->setAction(std::move(action));
    kit::ui::addSubview(root, button);
    return screen;
}

} // namespace ink
