#pragma once
// The page editor's answers to the pen accessory: what the editor does when the pen connects or
// goes away, the 0.1 s timer that keeps the pen mapping's page offsets current, and the small
// popover behind the editor's "iPen" button that starts a (re)calibration. The editor owns one
// PenHandlers and implements PenEditorHost for it.
//
// Connected: with a stored calibration the canvas is calibrated at once; otherwise the
// calibration screen is shown (full screen, cross-dissolving in) and the canvas uncalibrated until
// the run completes. Fingers stop drawing (except in text mode), the page is shown unzoomed, and
// the offsets timer runs. Disconnected: the calibration screen (any screen presented over the
// editor) goes, the current tool gives the canvas its touches back, zoom returns, the timer stops.

#include "kit/foundation/clock.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
struct SharedEditingState;

namespace kit::ui {
class PopoverController;
class ViewController;
} // namespace kit::ui

namespace ink {

class DrawView;

// What the handlers use of the page editor.
class PenEditorHost {
public:
    virtual ~PenEditorHost() = default;
    virtual DrawView* drawView() const = 0;
    virtual int currentState() const = 0;
    virtual void setStateDraw() = 0;
    virtual void setStateEraseNoPopup() = 0;
    virtual void disableZoomButton() = 0;
    virtual void enableZoomButton() = 0;
    virtual bool isLandscape() const = 0;
    // x of `padView`'s frame, and `padScroll`'s vertical content offset.
    virtual double padViewOriginX() const = 0;
    virtual double padScrollContentOffsetY() const = 0;
    // The screen modal screens are presented from (the navigation controller) and the editor's view.
    virtual kit::ui::ViewController* modalPresenter() const = 0;
    virtual QWidget* editorView() = 0;
    // The editor's one popover.
    virtual bool isPopoverVisible() const = 0;
    virtual void dismissPopover() = 0;
    // Keeps popover (already shown) as the editor's popover.
    virtual void adoptPopover(std::unique_ptr<kit::ui::PopoverController> popover) = 0;
    virtual void logSignificantEvent() = 0;
    virtual void logUsageEvent(const QString& name) = 0;
};

class PenHandlers {
public:
    static constexpr double kOffsetsInterval = 0.1;
    static constexpr const char* kUsageEvent = "Calibrate iPen";
    inline static const QSizeF kPopoverSize{180, 80};
    inline static const QRectF kPopoverButtonFrame{15, 20, 150, 40};

    // shared: the application delegate's state (calibration walk, page offsets).
    PenHandlers(PenEditorHost& host, SharedEditingState& shared);
    ~PenHandlers();
    PenHandlers(const PenHandlers&) = delete;
    PenHandlers& operator=(const PenHandlers&) = delete;

    // "iPenConnected", and the editor's switch to the pen while a pen is connected.
    void iPenConnected();
    // "iPenDisconnected".
    void iPenDisconnected();
    // Every 0.1 s while a pen is connected.
    void iPenOffsets();
    void recalibrateiPen();
    // The "iPen" button: opens the popover pointing at sender, or closes the open one.
    void iPenPopup(QWidget* sender);

    bool isOffsetsTimerRunning() const { return offsetsTimer_ != 0; }

    // The popover's content: the style's gradient under one wide button, "Recalibrate" once a
    // calibration is stored ("Calibrate" before), that runs action. editorBounds sizes the gradient.
    static std::unique_ptr<kit::ui::ViewController> makePopoverScreen(int uiStyle, bool calibrated, const QRectF& editorBounds,
                                                                      std::function<void()> action);

private:
    // Shows a new calibration screen; true when it was presented.
    bool presentCalibrationScreen();
    void stopOffsetsTimer();

    PenEditorHost& host_;
    SharedEditingState& shared_;
    kit::TimerId offsetsTimer_ = 0;
    kit::Timers timers_;
};

} // namespace ink
