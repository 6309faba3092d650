#pragma once
// The page's ink canvas as a widget: a transparent view over the whole page that shows the
// canvas surface and feeds it the pointer input. The drawing itself is InkCanvas's; this class
// turns mouse, touch and tablet events into InkTouch values (positions in points, pressure
// clamped, unusable values refused, touch sizes in millimetres for the palm test) and copies to the screen only the rectangle each present
// reports.
//
// The page editor creates one per editor with the page frame (0, 0, 768, 960) and the shared
// ink state, and calls the operations below. Input is off until the editor turns it on
// (setUserInteractionEnabled) in draw and erase modes.
//
// A turn of the window moves the page under the pointer: a stroke under way ends where the window
// turned, and input that comes while the window is still taking its turned shape (Window::
// isTurning) is held with its places on the desktop, then given to the canvas at the page points
// they lie over once the window has turned, so that ink lands under the pointer.

#include "ink/draw_view/ink_canvas.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kit {
class UserDefaults;
}

namespace ink {

// Whether the pressure stylus is on (the setting "JaJaStylus"): a tablet pen is this desktop's
// pressure stylus and works from the first start, so a setting never written counts as on; only
// an explicit 0 (switched off in the preferences) turns it off.
bool stylusSettingOn(const kit::UserDefaults& defaults);

// A touch contact's radius as the palm test reads it, in millimetres on the glass, from the
// diameter a touchscreen reports in points and the screen's points per inch (a non-positive or
// unknown density counts as 96).
float contactRadiusMillimetres(double diameterPoints, double pointsPerInch);

class DrawView : public QWidget {
    Q_OBJECT

public:
    // The canvas scale is 2.14 when the device pixel ratio exceeds 1, else 1.0: the ratio given
    // (device pixels per point where the canvas is shown), or the widget's own when none is.
    DrawView(const QRect& frame, const InkState& state, QWidget* parent = nullptr, double pixelRatio = 0);
    ~DrawView() override;

    // Surface.
    void erase();
    void eraseNoUndo();
    void imageToContext();
    // The page ink image; a null image when the canvas has no surface yet (nothing to save).
    QImage snapshot();

    // Undo.
    void readPixels();
    void drawPixels();
    void clearUndo();
    void checkUndo();
    const std::vector<QImage>& undoBuffers() const { return canvas_->undoBuffers(); }
    void setUndoBuffers(std::vector<QImage> buffers) { canvas_->setUndoBuffers(std::move(buffers)); }

    // Pen and eraser.
    void updateColor();
    void eraser();
    void setBrushColorWithRed(float red, float green, float blue);

    // Input. While the page shown has its ink still to be drawn in, strokes are held and drawn
    // over it once it is (InkCanvas).
    bool isReadyForDrawing() const { return canvas_->isReadyForDrawing(); }
    bool holdsInput() const { return canvas_->holdsInput(); }
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const;
    bool isMultipleTouchEnabled() const { return true; }

    // For the pen accessory and the stylus.
    void renderLineFromPoint(Vec2 from, Vec2 to, double speed) { canvas_->renderLineFromPoint(from, to, speed); }
    void renderCurvedLineFromPoint(Vec2 from, Vec2 middle, Vec2 to, double speed)
    {
        canvas_->renderCurvedLineFromPoint(from, middle, to, speed);
    }
    bool calibrated() const { return canvas_->calibrated(); }
    void setCalibrated(bool calibrated) { canvas_->setCalibrated(calibrated); }
    float lastPressure() const { return canvas_->lastPressure(); }
    void setLastPressure(float pressure) { canvas_->setLastPressure(pressure); }

    float canvasScale() const { return canvas_->canvasScale(); }
    InkCanvas& canvas() { return *canvas_; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void surfacePresented(const kit::gl::PixelRect& dirty);
    // Runs deliver with touches now, or, while the window turns, once it has turned, with each touch
    // moved to the point of the canvas that then lies under its place on the desktop.
    void deliver(InkTouches touches, std::function<void(const InkTouches&)> deliver);
    void deliverHeldInput();
    // The stroke under way ends when the window showing the canvas turns.
    void watchTurns();
    void endStrokeAtTurn();

    std::vector<std::function<void()>> heldForTurn_;

    std::unique_ptr<InkCanvas> canvas_;
    bool stylusPressure_ = false; // tablet pressure feeds the stroke sizes (stylusSettingOn)
};

} // namespace ink
