#pragma once
// The ink canvas without its widget: the transparent drawing surface that lies over a page, with
// its GL state, brush, undo snapshots, pen and eraser modes and the stroke renderer that turns
// contacts into ink. DrawView wraps it in a widget; tests and benchmarks drive it directly.
//
// Surface. The canvas draws through a kit::gl context into a surface of the frame (in points)
// times the canvas scale, truncated to whole pixels; GL units are points times the scale and y
// grows upwards. The surface keeps its pixels between presents, so each stroke segment draws only
// its own points, and each present reports just the rectangle that changed.
//
// Page ink image. snapshot() reads the whole surface back as RGBA premultiplied bytes, first row
// the top of the page, fully transparent where there is no ink: the format the page stores, and
// the format of every undo snapshot. Its memory is that of an earlier page image let go of when
// there is one (page_buffers.h).
//
// Undo. A snapshot is taken 0.5 s after a stroke ends (strokes in quick succession share one)
// and before erase(); the list keeps at most 9. The last snapshot is the current state, so undo
// draws the one before it; the first stroke on a freshly shown page cannot be undone. Snapshots
// belong to one page: clearUndo() (called whenever a page is shown) drops the pending one, and
// none is taken from then until imageToContext() has drawn the page's ink in.
//
// Ready for drawing. From clearUndo() until imageToContext() the surface does not hold the page
// shown (its stored ink is on its way), so the canvas is not ready for drawing: stroke input that
// comes meanwhile is held, in the order it came, and drawn as it would have been once the page's
// ink is in, over it. Nothing of such a stroke is lost, nor drawn under the stored ink.
//
// Strokes. A contact starts a stroke when no stroke is active and it is the topmost contact and
// passes palm rejection; each move further than 3 and nearer than 300 points draws a segment
// (straight for the first, then a curve fitted through the last three samples) whose point size
// follows the speed and the stylus pressure (stroke_sizing.h); any lift-off ends the stroke, and
// so does a cancel of a finger's stroke.
//
// Notifications posted: "startedDrawingSaving" (each segment), "enableUndo"/"disableUndo".
// Everything runs on the main thread; the delayed snapshot is cancelled when the canvas goes away.

#include "ink/draw_view/curve_fit.h"
#include "ink/draw_view/canvas_geometry.h"
#include "ink/draw_view/ink_state.h"
#include "ink/draw_view/ink_touch.h"
#include "ink/draw_view/stroke_sizing.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/gl/gl.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

namespace ink {

class InkCanvas {
public:
    using PresentHandler = std::function<void(const kit::gl::SurfaceView&, const kit::gl::PixelRect&)>;

    static constexpr int kUndoCap = 10;             // adding the 10th snapshot drops the oldest
    static constexpr double kSnapshotDelay = 0.5;   // seconds after a stroke ends
    static constexpr const char* kBrushPicture = "Particle.png";

    // Creates the canvas for a frame of frameWidth x frameHeight points at the given canvas scale
    // (canvasScaleFor()), reading the tool and colours from state, which must outlive it. The
    // surface itself is made by the first layoutSubviews().
    InkCanvas(const InkState& state, double frameWidth, double frameHeight, float canvasScale);
    ~InkCanvas();
    InkCanvas(const InkCanvas&) = delete;
    InkCanvas& operator=(const InkCanvas&) = delete;

    // Told about every present: the surface's pixels and the rectangle that changed.
    void setPresentHandler(PresentHandler handler) { present_ = std::move(handler); }
    // Told about every row of points a segment draws, just before it is drawn: x, y pairs and
    // sizes in pixels. Records strokes so that they can be replayed exactly (benchmarks, tests).
    using PointsHandler = std::function<void(const float* xy, const float* sizes, int count)>;
    void setPointsHandler(PointsHandler handler) { points_ = std::move(handler); }

    // --- Layout and surface ---------------------------------------------------------------
    // Changes the frame; the next layoutSubviews() remakes the surface when its size changed.
    void setFrameSize(double width, double height);
    // Makes the surface when there is none or the frame's pixel size changed, clears it once
    // after creation, and draws drawImageNew in when the surface was just made (a relayout of an
    // existing surface keeps the ink drawn since).
    void layoutSubviews();
    bool createFramebuffer();
    void destroyFramebuffer();
    // True when a complete surface of the frame's pixel size exists.
    bool hasValidSurface();

    // --- Drawing the whole surface ------------------------------------------------------------
    void erase();        // undo snapshot, then clear to transparent
    void eraseNoUndo();  // clear to transparent
    void imageToContext(); // replace the surface by the state's drawImageNew (image-in)
    // The page ink image of the surface; a null image when there is no valid surface.
    QImage snapshot();

    // --- Undo -----------------------------------------------------------------------------
    void readPixels();  // adds a snapshot (none while a stroke is active or a page's ink is due)
    void drawPixels();  // one undo step
    // Empties the list and cancels the pending snapshot: another page is being shown, and no
    // snapshot is taken, nor stroke input taken, until its ink is drawn in (imageToContext()).
    void clearUndo();
    void checkUndo();
    // Schedules readPixels() kSnapshotDelay later unless one is already pending.
    void scheduleUndoSnapshot();
    const std::vector<QImage>& undoBuffers() const { return undoBuffers_; }
    void setUndoBuffers(std::vector<QImage> buffers) { undoBuffers_ = std::move(buffers); }

    // --- Pen and eraser -------------------------------------------------------------------
    void updateColor(); // pen mode in the current colour, unless the tool is the eraser
    void eraser();      // eraser mode
    void setBrushColorWithRed(float red, float green, float blue);

    // --- Strokes --------------------------------------------------------------------------
    // False while the page shown has its ink still to be drawn in (see above).
    bool isReadyForDrawing() const { return !pageInkPending_; }
    // Whether stroke input is being held for the page's ink.
    bool holdsInput() const { return !heldInput_.empty(); }
    // Runs input now when the canvas is ready for drawing, else once it is, after the input held
    // before it. For the stroke input of a pen that drives the canvas from outside.
    void whenReadyForDrawing(std::function<void()> input);
    // The touch operations below hold their input the same way.
    void touchesBegan(const InkTouches& touches);
    void touchesMoved(const InkTouches& touches);
    void touchesEnded(const InkTouches& touches);
    // A cancelled touch ends a finger's stroke, without a last segment; the ink drawn stays and
    // the snapshot is scheduled as for a lift.
    void touchesCancelled(const InkTouches& touches);
    // Ends the stroke of contact id, as a cancel does, when it is the active one: for a device
    // whose release was lost (it presses again while its stroke is still on).
    void endStroke(std::int64_t id);
    void drawCurvedLine(const InkTouch& touch);
    // Segments between canvas points (y upwards) at a speed in points per second.
    void renderLineFromPoint(Vec2 from, Vec2 to, double speed);
    void renderCurvedLineFromPoint(Vec2 from, Vec2 middle, Vec2 to, double speed);

    // --- State ------------------------------------------------------------------------------
    float canvasScale() const { return scale_; }
    double frameWidth() const { return frameWidth_; }
    double frameHeight() const { return frameHeight_; }
    int backingWidth() const { return backingWidth_; }
    int backingHeight() const { return backingHeight_; }
    kit::gl::Context& context() { return gl_; }
    kit::gl::GLuint brushTexture() const { return brushTexture_; }

    bool calibrated() const { return calibrated_; }
    void setCalibrated(bool calibrated) { calibrated_ = calibrated; }
    // Last stylus pressure, 0..1, or -1 for none; values outside are clamped, NaN means none.
    float lastPressure() const { return lastPressure_; }
    void setLastPressure(float pressure);

    bool strokeActive() const { return strokeActive_; }
    bool snapshotPending() const { return snapshotPending_; }
    float carriedSize() const { return carriedSize_; }
    bool firstTouch() const { return firstTouch_; }
    Vec2 location() const { return location_; }
    void setLocation(Vec2 p) { location_ = p; }
    Vec2 previousLocation() const { return previousLocation_; }
    void setPreviousLocation(Vec2 p) { previousLocation_ = p; }
    Vec2 previousLocation2() const { return previousLocation2_; }
    void setPreviousLocation2(Vec2 p) { previousLocation2_ = p; }
    Vec2 templocation() const { return templocation_; }
    Vec2 calcPoint() const { return calcPoint_; }
    std::optional<std::int64_t> touch() const { return touch_; }

private:
    class SurfaceLink;

    void applyProjection();
    void loadBrush(kit::gl::GLenum minFilter);
    void drawImageOverSurface(const QImage& image);
    void presentSurface();
    SizeParams sizeParams() const;
    Vec2 canvasPoint(const InkTouch& t) const; // y flipped, points
    // Keeps input to run once the page's ink is drawn in.
    void hold(std::function<void()> input);
    void endStroke();

    const InkState& state_;
    kit::gl::Context gl_;
    std::unique_ptr<SurfaceLink> link_;
    PresentHandler present_;
    PointsHandler points_;
    kit::Timers timers_;
    kit::Observers observers_;

    float scale_;
    double frameWidth_;
    double frameHeight_;

    kit::gl::GLuint viewFramebuffer_ = 0;
    kit::gl::GLuint viewRenderbuffer_ = 0;
    kit::gl::GLuint depthRenderbuffer_ = 0;
    int backingWidth_ = 0;
    int backingHeight_ = 0;
    kit::gl::GLuint brushTexture_ = 0;
    bool needsErase_ = true;
    std::vector<QImage> undoBuffers_;
    bool calibrated_ = false;
    float lastPressure_ = -1.0f;

    // Stroke state.
    bool strokeActive_ = false;
    bool snapshotPending_ = false;
    kit::TimerId snapshotTimer_ = 0;
    bool pageInkPending_ = false; // a page is shown whose ink is not drawn in yet
    std::vector<std::function<void()>> heldInput_; // stroke input that came meanwhile, in order
    bool firstTouch_ = false;
    std::optional<std::int64_t> touch_;
    InkTouch::Device strokeDevice_ = InkTouch::Device::Mouse;
    Vec2 location_, previousLocation_, previousLocation2_, templocation_, calcPoint_;
    double lastEventTime_ = 0;
    float carriedSize_ = 0;

    // Point lists, reused between segments; they only grow.
    std::vector<float> lineVertices_, lineSizes_;
    std::vector<float> curveVertices_, curveSizes_, curveParams_;
};

} // namespace ink
