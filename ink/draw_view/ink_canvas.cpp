#include "ink/draw_view/ink_canvas.h"

#include "ink/draw_view/ink_color.h"
#include "ink/draw_view/page_buffers.h"
#include "ink/draw_view/texture2d.h"
#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ink {

namespace gl = kit::gl;

namespace {

constexpr float kOnePassLimit = 30.0f; // pixels between a curve's middle and end point

// The brush picture, decoded once per process (pictures from the bundle are cached).
QImage brushPicture()
{
    static QHash<QString, QImage> cache;
    const QString path = QString::fromStdString((kit::paths::resources() / "images" / InkCanvas::kBrushPicture).string());
    auto it = cache.find(path);
    if (it == cache.end()) {
        QImage image(path);
        if (image.isNull())
            kit::logOnce(path, QStringLiteral("missing picture %1").arg(path));
        else
            image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        it = cache.insert(path, image);
    }
    return *it;
}

Vec2 scaled(Vec2 p, float s) { return {p.x * s, p.y * s}; }

// A stored picture as the surface takes it: no side above the largest texture side, halved as
// the texture would halve it, before anything allocates a full-size copy. The texture converts it
// to premultiplied RGBA as it goes in (whatever it was decoded as, so that an opaque picture keeps
// its full colour rather than going through 16 bits).
QImage surfacePicture(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QImage p = picture;
    int w = p.width(), h = p.height();
    while (w > Texture2D::kMaxTextureSide || h > Texture2D::kMaxTextureSide) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    if (w != p.width() || h != p.height())
        p = p.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return p;
}

} // namespace

// What the surface's renderbuffer is shown on: sized from the frame, presenting to the handler.
class InkCanvas::SurfaceLink final : public gl::Drawable {
public:
    explicit SurfaceLink(InkCanvas& canvas) : canvas_(canvas) {}
    int drawableWidth() const override { return size().width; }
    int drawableHeight() const override { return size().height; }
    void present(const gl::SurfaceView& surface, const gl::PixelRect& dirty) override
    {
        if (canvas_.present_)
            canvas_.present_(surface, dirty);
    }

private:
    PixelSize size() const { return backingSizeFor(canvas_.frameWidth_, canvas_.frameHeight_, canvas_.scale_); }
    InkCanvas& canvas_;
};

InkCanvas::InkCanvas(const InkState& state, double frameWidth, double frameHeight, float canvasScale)
    : state_(state), link_(std::make_unique<SurfaceLink>(*this)), scale_(canvasScale), frameWidth_(frameWidth),
      frameHeight_(frameHeight)
{
    calibrated_ = kit::UserDefaults::standard().integerForKey(QStringLiteral("Calibrated")) != 0;

    loadBrush(gl::NEAREST);
    applyProjection();

    gl_.disable(gl::DITHER);
    gl_.enable(gl::TEXTURE_2D);
    gl_.enableClientState(gl::POINT_SIZE_ARRAY_OES);
    gl_.enableClientState(gl::VERTEX_ARRAY);
    gl_.pixelStorei(gl::UNPACK_ALIGNMENT, 1);
    gl_.enable(gl::POINT_SMOOTH);
    gl_.enable(gl::BLEND);
    gl_.blendFunc(gl::ONE, gl::ONE_MINUS_SRC_ALPHA);
    gl_.enable(gl::POINT_SPRITE_OES);
    gl_.texEnvi(gl::POINT_SPRITE_OES, gl::COORD_REPLACE_OES, 1);

    if (state_.penSize > 0 && std::isfinite(state_.penSize))
        gl_.pointSize(state_.penSize);
    needsErase_ = true;
    const RGB rgb = convertHSLToRGB(state_.colorHue, 1.0f, state_.colorBrightness);
    setBrushColorWithRed(rgb.r, rgb.g, rgb.b);

    lineVertices_.reserve(2 * 64);
    lineSizes_.reserve(64 + 1);
    curveVertices_.reserve(2 * 64);
    curveSizes_.reserve(64 + 1);
    curveParams_.reserve(64);
}

InkCanvas::~InkCanvas()
{
    timers_.cancelAll();
    observers_.removeAll();
    if (brushTexture_)
        gl_.deleteTextures(1, &brushTexture_);
}

void InkCanvas::applyProjection()
{
    const PixelSize backing = backingSizeFor(frameWidth_, frameHeight_, scale_);
    gl_.matrixMode(gl::PROJECTION);
    gl_.loadIdentity();
    gl_.orthof(0, static_cast<float>(frameWidth_ * scale_), 0, static_cast<float>(frameHeight_ * scale_), -1, 1);
    gl_.viewport(0, 0, backing.width, backing.height);
    gl_.matrixMode(gl::MODELVIEW);
}

void InkCanvas::loadBrush(gl::GLenum minFilter)
{
    if (brushTexture_) {
        gl_.deleteTextures(1, &brushTexture_);
        brushTexture_ = 0;
    }
    const QImage brush = brushPicture();
    if (brush.isNull())
        return;
    gl_.genTextures(1, &brushTexture_);
    gl_.bindTexture(gl::TEXTURE_2D, brushTexture_);
    gl_.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, static_cast<gl::GLint>(minFilter));
    gl_.texImage2D(gl::TEXTURE_2D, 0, gl::RGBA, brush.width(), brush.height(), 0, gl::RGBA, gl::UNSIGNED_BYTE,
                   brush.constBits());
}

// --- Layout and surface -----------------------------------------------------------------------

void InkCanvas::setFrameSize(double width, double height)
{
    frameWidth_ = width;
    frameHeight_ = height;
}

void InkCanvas::layoutSubviews()
{
    // The surface is made once, and again only when the frame's pixel size changes: replacing
    // the surface by drawImageNew on every layout pass would wipe the ink drawn since the page
    // was last saved, because drawImageNew holds the page as it was stored.
    const PixelSize wanted = backingSizeFor(frameWidth_, frameHeight_, scale_);
    bool fresh = false;
    if (viewRenderbuffer_ == 0 || wanted != PixelSize{backingWidth_, backingHeight_}) {
        destroyFramebuffer();
        createFramebuffer();
        applyProjection();
        fresh = true;
    }
    if (needsErase_) {
        eraseNoUndo();
        needsErase_ = false;
    }
    // While the page's ink is on its way, a new surface stays blank: drawImageNew is not that
    // page's yet, and the ink's own drawing in ends the wait for input.
    if (fresh && !pageInkPending_)
        imageToContext();
}

bool InkCanvas::createFramebuffer()
{
    gl_.genFramebuffersOES(1, &viewFramebuffer_);
    gl_.genRenderbuffersOES(1, &viewRenderbuffer_);
    gl_.bindFramebufferOES(gl::FRAMEBUFFER_OES, viewFramebuffer_);
    gl_.bindRenderbufferOES(gl::RENDERBUFFER_OES, viewRenderbuffer_);
    gl_.renderbufferStorageFromDrawable(gl::RENDERBUFFER_OES, link_.get());
    gl_.framebufferRenderbufferOES(gl::FRAMEBUFFER_OES, gl::COLOR_ATTACHMENT0_OES, gl::RENDERBUFFER_OES, viewRenderbuffer_);
    gl_.getRenderbufferParameterivOES(gl::RENDERBUFFER_OES, gl::RENDERBUFFER_WIDTH_OES, &backingWidth_);
    gl_.getRenderbufferParameterivOES(gl::RENDERBUFFER_OES, gl::RENDERBUFFER_HEIGHT_OES, &backingHeight_);

    gl_.genRenderbuffersOES(1, &depthRenderbuffer_);
    gl_.bindRenderbufferOES(gl::RENDERBUFFER_OES, depthRenderbuffer_);
    gl_.renderbufferStorageOES(gl::RENDERBUFFER_OES, gl::DEPTH_COMPONENT16_OES, backingWidth_, backingHeight_);
    gl_.framebufferRenderbufferOES(gl::FRAMEBUFFER_OES, gl::DEPTH_ATTACHMENT_OES, gl::RENDERBUFFER_OES, depthRenderbuffer_);
    return gl_.checkFramebufferStatusOES(gl::FRAMEBUFFER_OES) == gl::FRAMEBUFFER_COMPLETE_OES;
}

void InkCanvas::destroyFramebuffer()
{
    gl_.deleteFramebuffersOES(1, &viewFramebuffer_);
    viewFramebuffer_ = 0;
    gl_.deleteRenderbuffersOES(1, &viewRenderbuffer_);
    viewRenderbuffer_ = 0;
    if (depthRenderbuffer_) {
        gl_.deleteRenderbuffersOES(1, &depthRenderbuffer_);
        depthRenderbuffer_ = 0;
    }
    backingWidth_ = backingHeight_ = 0;
}

bool InkCanvas::hasValidSurface()
{
    if (viewFramebuffer_ == 0)
        return false;
    gl_.bindFramebufferOES(gl::FRAMEBUFFER_OES, viewFramebuffer_);
    return gl_.checkFramebufferStatusOES(gl::FRAMEBUFFER_OES) == gl::FRAMEBUFFER_COMPLETE_OES
        && backingSizeFor(frameWidth_, frameHeight_, scale_) == PixelSize{backingWidth_, backingHeight_};
}

void InkCanvas::presentSurface()
{
    gl_.bindRenderbufferOES(gl::RENDERBUFFER_OES, viewRenderbuffer_);
    gl_.presentRenderbuffer(gl::RENDERBUFFER_OES);
}

// --- Drawing the whole surface ----------------------------------------------------------------

void InkCanvas::erase()
{
    readPixels();
    eraseNoUndo();
}

void InkCanvas::eraseNoUndo()
{
    gl_.bindFramebufferOES(gl::FRAMEBUFFER_OES, viewFramebuffer_);
    gl_.clearColor(0, 0, 0, 0);
    gl_.clear(gl::COLOR_BUFFER_BIT);
    presentSurface();
}

void InkCanvas::imageToContext()
{
    drawImageOverSurface(state_.drawImageNew);
    // The surface holds the page that drawImageNew belongs to: its undo snapshots may be taken,
    // and the strokes begun while it was on its way are drawn now, over it, as they came.
    pageInkPending_ = false;
    for (auto& input : std::exchange(heldInput_, {}))
        input();
}

void InkCanvas::drawImageOverSurface(const QImage& image)
{
    // Replace, transparent parts included.
    gl_.blendFunc(gl::ONE, gl::ZERO);
    gl_.color4f(1, 1, 1, 1);
    gl_.disable(gl::POINT_SPRITE_OES);
    gl_.disableClientState(gl::POINT_SIZE_ARRAY_OES);
    gl_.disable(gl::POINT_SMOOTH);
    gl_.enableClientState(gl::TEXTURE_COORD_ARRAY);

    // Stretched over the whole surface whatever the picture's size, so a page stored at one scale
    // shows at another.
    if (auto texture = Texture2D::initWithImage(gl_, surfacePicture(image), true))
        texture->drawInRect(0, 0, static_cast<float>(frameWidth_ * scale_), static_cast<float>(frameHeight_ * scale_));

    presentSurface();

    loadBrush(gl::LINEAR);

    gl_.enable(gl::BLEND);
    gl_.disableClientState(gl::TEXTURE_COORD_ARRAY);
    gl_.enable(gl::POINT_SMOOTH);
    gl_.enable(gl::POINT_SPRITE_OES);

    if (state_.currentState == InkState::Draw)
        updateColor();
    else if (state_.currentState == InkState::Erase)
        eraser();
}

QImage InkCanvas::snapshot()
{
    if (!hasValidSurface())
        return {};
    const PixelSize size = backingSizeFor(frameWidth_, frameHeight_, scale_);
    QImage image = pageImage(size.width, size.height);
    if (image.isNull() || image.bytesPerLine() != size.width * 4)
        return {};
    // GL hands rows bottom first; reading them in reverse order puts the top of the page first,
    // as the page ink image wants, without a second pass over the bytes.
    gl_.pixelStorei(gl::PACK_REVERSE_ROW_ORDER_ANGLE, 1);
    gl_.readPixels(0, 0, size.width, size.height, gl::RGBA, gl::UNSIGNED_BYTE, image.bits());
    gl_.pixelStorei(gl::PACK_REVERSE_ROW_ORDER_ANGLE, 0);
    return image;
}

// --- Undo ---------------------------------------------------------------------------------------

void InkCanvas::readPixels()
{
    snapshotPending_ = false;
    snapshotTimer_ = 0;
    // No snapshot while a stroke is being drawn, nor while the surface still holds the page left
    // (or nothing) because the page shown now has not had its ink drawn in yet: such a snapshot
    // would be undone onto the page shown.
    if (strokeActive_ || pageInkPending_)
        return;
    QImage image = snapshot();
    if (image.isNull())
        return;
    undoBuffers_.push_back(std::move(image));
    if (static_cast<int>(undoBuffers_.size()) == kUndoCap)
        undoBuffers_.erase(undoBuffers_.begin());
    kit::postNotification(undoBuffers_.size() < 2 ? QStringLiteral("disableUndo") : QStringLiteral("enableUndo"));
}

void InkCanvas::drawPixels()
{
    if (undoBuffers_.size() < 2)
        return;
    drawImageOverSurface(undoBuffers_[undoBuffers_.size() - 2]);
    undoBuffers_.pop_back();
    kit::postNotification(undoBuffers_.size() < 2 ? QStringLiteral("disableUndo") : QStringLiteral("enableUndo"));
}

void InkCanvas::clearUndo()
{
    // The list is emptied whenever another page is shown: a snapshot still pending from a stroke
    // on the page left is of that page, and the surface belongs to the page shown only once its
    // ink is drawn in.
    timers_.cancel(snapshotTimer_);
    snapshotTimer_ = 0;
    snapshotPending_ = false;
    pageInkPending_ = true;
    if (undoBuffers_.empty())
        return;
    undoBuffers_.clear();
    kit::postNotification(QStringLiteral("disableUndo"));
}

void InkCanvas::checkUndo()
{
    kit::postNotification(undoBuffers_.size() >= 2 ? QStringLiteral("enableUndo") : QStringLiteral("disableUndo"));
}

void InkCanvas::scheduleUndoSnapshot()
{
    if (!snapshotPending_)
        snapshotTimer_ = timers_.after(kSnapshotDelay, [this] { readPixels(); });
    snapshotPending_ = true;
}

// --- Pen and eraser -------------------------------------------------------------------------------

void InkCanvas::updateColor()
{
    if (state_.currentState == InkState::Erase)
        return;
    carriedSize_ = 0;
    gl_.enableClientState(gl::POINT_SIZE_ARRAY_OES);
    gl_.blendFunc(gl::ONE, gl::ONE_MINUS_SRC_ALPHA);
    const RGB rgb = convertHSLToRGB(state_.colorHue, 1.0f, state_.colorBrightness);
    setBrushColorWithRed(rgb.r, rgb.g, rgb.b);
}

void InkCanvas::eraser()
{
    carriedSize_ = 0;
    gl_.enableClientState(gl::POINT_SIZE_ARRAY_OES);
    gl_.blendFunc(gl::ZERO, gl::ONE_MINUS_SRC_ALPHA);
    gl_.color4f(0, 0, 0, 1);
}

void InkCanvas::setBrushColorWithRed(float red, float green, float blue)
{
    // A premultiplied colour: the brush texture is premultiplied too, and blending adds it over.
    const float k = brushOpacityFactor(state_.colorAlpha);
    gl_.color4f(red * k, green * k, blue * k, k);
}

void InkCanvas::setLastPressure(float pressure)
{
    if (!(pressure >= 0))
        lastPressure_ = -1.0f; // also NaN
    else
        lastPressure_ = std::min(pressure, 1.0f);
}

// --- Strokes ------------------------------------------------------------------------------------

Vec2 InkCanvas::canvasPoint(const InkTouch& t) const
{
    return {static_cast<float>(t.x), static_cast<float>(frameHeight_ - t.y)};
}

SizeParams InkCanvas::sizeParams() const
{
    SizeParams p;
    p.tool = state_.currentState == InkState::Erase ? StrokeTool::Eraser : StrokeTool::Pen;
    p.penSize = state_.penSize;
    p.eraserSize = state_.eraserSize;
    p.scale = scale_;
    p.pressure = lastPressure_;
    return p;
}

void InkCanvas::hold(std::function<void()> input)
{
    heldInput_.push_back(std::move(input));
}

void InkCanvas::whenReadyForDrawing(std::function<void()> input)
{
    if (isReadyForDrawing())
        input();
    else
        hold(std::move(input));
}

void InkCanvas::touchesBegan(const InkTouches& touches)
{
    if (!isReadyForDrawing())
        return hold([this, touches] { touchesBegan(touches); });
    if (strokeActive_)
        return; // a second finger never starts a second stroke
    strokeActive_ = true;
    const auto pick = pickTopmostTouch(touches);
    if (pick) {
        touch_ = touches[*pick].id;
        strokeDevice_ = touches[*pick].device;
    }
    if (pick && passesPalmTest(touches[*pick])) {
        firstTouch_ = true;
        location_ = canvasPoint(touches[*pick]);
        lastEventTime_ = touches[*pick].timestamp;
    } else {
        strokeActive_ = false;
    }
}

void InkCanvas::touchesMoved(const InkTouches& touches)
{
    if (!isReadyForDrawing())
        return hold([this, touches] { touchesMoved(touches); });
    if (!strokeActive_ || !touch_)
        return;
    const InkTouch* t = findTouch(touches, *touch_);
    if (t && passesPalmTest(*t))
        drawCurvedLine(*t);
}

void InkCanvas::drawCurvedLine(const InkTouch& t)
{
    templocation_ = canvasPoint(t);
    const float lastDistance = distanceBetweenTwoPoints(templocation_, location_);
    if (!passesPalmTest(t) || !strokeActive_ || !isDrawableMove(lastDistance))
        return;
    const double speed = segmentSpeed(lastDistance, t.timestamp - lastEventTime_);
    lastEventTime_ = t.timestamp;
    if (firstTouch_) {
        firstTouch_ = false;
        previousLocation_ = location_;
        location_ = canvasPoint(t);
        renderLineFromPoint(previousLocation_, location_, speed);
    } else {
        location_ = canvasPoint(t);
        renderCurvedLineFromPoint(previousLocation2_, previousLocation_, location_, speed);
    }
    previousLocation2_ = previousLocation_;
    previousLocation_ = location_;
}

void InkCanvas::touchesEnded(const InkTouches& touches)
{
    if (!isReadyForDrawing())
        return hold([this, touches] { touchesEnded(touches); });
    if (!strokeActive_)
        return;
    const InkTouch* t = touch_ ? findTouch(touches, *touch_) : nullptr;
    if (t) {
        const Vec2 p = canvasPoint(*t);
        const float lastDistance = distanceBetweenTwoPoints(location_, p);
        if (joinsLiftOff(lastDistance) && passesPalmTest(*t)) {
            previousLocation_ = location_;
            location_ = p;
            const double speed = segmentSpeed(lastDistance, t->timestamp - lastEventTime_);
            lastEventTime_ = t->timestamp;
            if (firstTouch_) {
                firstTouch_ = false; // a tap: a straight segment of length 0 draws one dot
                renderLineFromPoint(previousLocation_, location_, speed);
            } else {
                renderCurvedLineFromPoint(previousLocation2_, previousLocation_, location_, speed);
            }
        }
    }
    strokeActive_ = false;
    scheduleUndoSnapshot();
}

void InkCanvas::touchesCancelled(const InkTouches& touches)
{
    if (!isReadyForDrawing())
        return hold([this, touches] { touchesCancelled(touches); });
    // Only the touchscreen cancels; a pen or mouse stroke goes on.
    if (strokeActive_ && strokeDevice_ == InkTouch::Device::Finger)
        endStroke();
}

void InkCanvas::endStroke(std::int64_t id)
{
    if (!isReadyForDrawing())
        return hold([this, id] { endStroke(id); });
    if (strokeActive_ && touch_ == id)
        endStroke();
}

void InkCanvas::endStroke()
{
    strokeActive_ = false;
    scheduleUndoSnapshot();
}

void InkCanvas::renderLineFromPoint(Vec2 from, Vec2 to, double speed)
{
    kit::postNotification(QStringLiteral("startedDrawingSaving"));
    const gl::GLenum depth = gl::DEPTH_ATTACHMENT_OES;
    gl_.discardFramebufferEXT(gl::FRAMEBUFFER_OES, 1, &depth);
    gl_.bindFramebufferOES(gl::FRAMEBUFFER_OES, viewFramebuffer_);

    // One point every half pixel; the end point is the next segment's first.
    const int n = straightSegmentPoints(scaled(from, scale_), scaled(to, scale_), lineVertices_);
    lineSizes_.resize(static_cast<std::size_t>(n + 1));
    const SizeParams params = sizeParams();
    carriedSize_ = rampSizes(params, SegmentKind::Straight, speed, carriedSize_, targetSize(params, speed),
                             lineSizes_.data(), n);

    if (points_)
        points_(lineVertices_.data(), lineSizes_.data(), n);
    gl_.vertexPointer(2, gl::FLOAT, 0, lineVertices_.data());
    gl_.pointSizePointerOES(gl::FLOAT, 0, lineSizes_.data());
    gl_.drawArrays(gl::POINTS, 0, n);
    presentSurface();
}

void InkCanvas::renderCurvedLineFromPoint(Vec2 from, Vec2 middle, Vec2 to, double speed)
{
    kit::postNotification(QStringLiteral("startedDrawingSaving"));
    const Vec2 p0 = scaled(from, scale_), p1 = scaled(middle, scale_), p2 = scaled(to, scale_);
    const float middleToEnd = distanceBetweenTwoPoints(p1, p2);

    calcPoint_ = fitControlPoint(p0, p1, p2);
    walkCurve(p0, calcPoint_, p2, curveParams_);
    const int n = static_cast<int>(curveParams_.size());

    // A long curve goes to the screen in two halves, each presented as soon as it is drawn.
    const int passes = middleToEnd < kOnePassLimit ? 1 : 2;
    const int perPass = passes == 1 ? n : n / 2;

    const gl::GLenum depth = gl::DEPTH_ATTACHMENT_OES;
    gl_.discardFramebufferEXT(gl::FRAMEBUFFER_OES, 1, &depth);
    gl_.bindFramebufferOES(gl::FRAMEBUFFER_OES, viewFramebuffer_);

    const SizeParams params = sizeParams();
    const float target = targetSize(params, speed);
    curveVertices_.resize(static_cast<std::size_t>(2 * std::max(perPass, 1)));
    curveSizes_.resize(static_cast<std::size_t>(perPass + 1));
    for (int pass = 0; pass < passes; ++pass) {
        const float* u = curveParams_.data() + pass * perPass;
        for (int i = 0; i < perPass; ++i) {
            const Vec2 q = quadraticPoint(p0, calcPoint_, p2, u[i]);
            curveVertices_[2 * i] = q.x;
            curveVertices_[2 * i + 1] = q.y;
        }
        carriedSize_ = rampSizes(params, SegmentKind::Curved, speed, carriedSize_, target, curveSizes_.data(), perPass);
        if (points_)
            points_(curveVertices_.data(), curveSizes_.data(), perPass);
        gl_.vertexPointer(2, gl::FLOAT, 0, curveVertices_.data());
        gl_.pointSizePointerOES(gl::FLOAT, 0, curveSizes_.data());
        gl_.drawArrays(gl::POINTS, 0, perPass);
        presentSurface();
    }
}

} // namespace ink
