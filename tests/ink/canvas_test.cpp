// The canvas with a flat, fully opaque brush, so that every pixel is predictable.
#include "ink/draw_view/ink_canvas.h"
#include "ink/draw_view/page_buffers.h"
#include "ink/draw_view/texture2d.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace ink;

namespace {

// A temporary home and resource folder whose brush is a flat opaque white square.
class FlatBrushEnvironment {
public:
    FlatBrushEnvironment()
    {
        QDir(dir_.path()).mkpath("images");
        QImage brush(4, 4, QImage::Format_RGBA8888);
        brush.fill(Qt::white);
        brush.save(dir_.filePath("images/Particle.png"));
        setenv("INKWRIGHT_RESOURCES", dir_.path().toLocal8Bit().constData(), 1);
        setenv("INKWRIGHT_HOME", dir_.filePath("home").toLocal8Bit().constData(), 1);
        kit::UserDefaults::resetStandard();
    }

private:
    QTemporaryDir dir_;
};

bool sameBytes(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.format() == b.format()
        && std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) == 0;
}

// A page-sized picture with a pattern in valid premultiplied RGBA.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int a = (x * 7 + y * 3) % 256;
            row[x * 4 + 0] = static_cast<uchar>(a * ((x / 13) % 2));
            row[x * 4 + 1] = static_cast<uchar>(a / 2);
            row[x * 4 + 2] = static_cast<uchar>(a * ((y / 17) % 2));
            row[x * 4 + 3] = static_cast<uchar>(a);
        }
    }
    return image;
}

class CanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { static FlatBrushEnvironment environment; }

    void SetUp() override
    {
        kit::setClock(&clock);
        for (const char* name : {"enableUndo", "disableUndo", "startedDrawingSaving"})
            kit::NotificationCenter::defaultCenter().addObserver(this, name, [this, name] { posted.push_back(name); });
        state.currentState = InkState::Draw;
        state.colorHue = 0;
        state.colorBrightness = 0.5f; // pure red
    }

    void TearDown() override
    {
        kit::NotificationCenter::defaultCenter().removeObserver(this);
        canvas.reset();
        kit::setClock(nullptr);
    }

    InkCanvas& make(float scale = 1.0f, double w = 768, double h = 960)
    {
        canvas = std::make_unique<InkCanvas>(state, w, h, scale);
        canvas->layoutSubviews();
        canvas->updateColor();
        return *canvas;
    }

    InkTouch at(double x, double y, double time, std::int64_t id = 1, float radius = 0)
    {
        InkTouch t;
        t.id = id;
        t.x = x;
        t.y = y;
        t.timestamp = time;
        t.majorRadius = radius;
        return t;
    }

    // A stroke along the points (view coordinates), 10 ms apart from time t0.
    void stroke(std::initializer_list<std::pair<double, double>> points, double t0)
    {
        double t = t0;
        bool first = true;
        std::pair<double, double> last{};
        for (auto p : points) {
            if (first)
                canvas->touchesBegan({at(p.first, p.second, t)});
            else
                canvas->touchesMoved({at(p.first, p.second, t)});
            first = false;
            last = p;
            t += 0.01;
        }
        canvas->touchesEnded({at(last.first, last.second, t)});
    }

    int count(const char* name) const { return static_cast<int>(std::count(posted.begin(), posted.end(), name)); }

    // Pixel of the page ink image at (x, y) in view points at scale 1.
    QRgb pixelAt(int x, int y) { return canvas->snapshot().pixel(x, y); }

    kit::VirtualClock clock;
    InkState state;
    std::unique_ptr<InkCanvas> canvas;
    std::vector<std::string> posted;
};

} // namespace

TEST_F(CanvasTest, ImageInThenReadBackIsTheIdentity)
{
    for (float scale : {1.0f, 2.14f}) {
        const PixelSize size = backingSizeFor(768, 960, scale);
        state.drawImageNew = pattern(size.width, size.height);
        make(scale);
        const QImage back = canvas->snapshot();
        EXPECT_EQ(back.size(), QSize(size.width, size.height));
        EXPECT_TRUE(sameBytes(back, state.drawImageNew)) << "scale " << scale;
    }
}

TEST_F(CanvasTest, StoredPageIsStretchedOverTheWholeCanvas)
{
    QImage page(768, 960, QImage::Format_ARGB32); // as decoded from a stored PNG
    page.fill(QColor(0, 0, 255, 255));
    state.drawImageNew = page;
    make(2.14f);
    const QImage back = canvas->snapshot();
    ASSERT_EQ(back.size(), QSize(1643, 2054));
    EXPECT_EQ(back.pixel(1, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(back.pixel(1640, 2050), qRgba(0, 0, 255, 255));
    EXPECT_EQ(back.pixel(800, 1000), qRgba(0, 0, 255, 255));

    // Image-in replaces what is there, transparent areas included.
    QImage empty(768, 960, QImage::Format_RGBA8888_Premultiplied);
    empty.fill(Qt::transparent);
    state.drawImageNew = empty;
    canvas->imageToContext();
    EXPECT_EQ(canvas->snapshot().pixel(800, 1000), qRgba(0, 0, 0, 0));
}

TEST_F(CanvasTest, StoredPicturesOfAnyFormatAndSizeFillTheCanvas)
{
    // An opaque picture keeps its full colour; an oversized one is shrunk, still covering it all.
    QImage opaque(768, 960, QImage::Format_RGB32);
    opaque.fill(QColor(10, 130, 250));
    state.drawImageNew = opaque;
    make();
    EXPECT_EQ(pixelAt(400, 400), qRgba(10, 130, 250, 255));

    QImage huge(9000, 300, QImage::Format_ARGB32);
    huge.fill(QColor(0, 255, 0, 255));
    state.drawImageNew = huge;
    canvas->imageToContext();
    EXPECT_EQ(pixelAt(20, 40), qRgba(0, 255, 0, 255));
    EXPECT_EQ(pixelAt(750, 920), qRgba(0, 255, 0, 255));
}

TEST_F(CanvasTest, WithoutASurfaceThereIsNoSnapshot)
{
    canvas = std::make_unique<InkCanvas>(state, 768, 960, 1.0f); // never laid out
    EXPECT_TRUE(canvas->snapshot().isNull());
    canvas->readPixels();
    EXPECT_TRUE(canvas->undoBuffers().empty());
    canvas->erase();
    canvas->drawPixels();

    make(1.0f, 0, 0); // an empty frame has no surface either
    EXPECT_TRUE(canvas->snapshot().isNull());
}

TEST_F(CanvasTest, RelayoutKeepsTheInkUntilTheSizeChanges)
{
    make();
    stroke({{100, 100}, {110, 100}, {120, 100}}, 1.0);
    ASSERT_EQ(qAlpha(pixelAt(110, 100)), 255);
    canvas->layoutSubviews();
    EXPECT_EQ(qAlpha(pixelAt(110, 100)), 255) << "a layout pass wiped the ink";

    canvas->setFrameSize(768, 900);
    canvas->layoutSubviews();
    const QImage back = canvas->snapshot();
    EXPECT_EQ(back.size(), QSize(768, 900));
    EXPECT_EQ(qAlpha(back.pixel(110, 100)), 0); // a new surface shows drawImageNew (none here)
}

TEST_F(CanvasTest, PenEraserAndOpacity)
{
    make();
    canvas->touchesBegan({at(200, 200, 1)});
    canvas->touchesEnded({at(200, 200, 1.05)}); // a tap: one dot at the floor size
    EXPECT_EQ(pixelAt(200, 200), qRgba(255, 0, 0, 255));

    state.currentState = InkState::Erase;
    canvas->eraser();
    canvas->updateColor(); // changes nothing in eraser mode
    canvas->touchesBegan({at(200, 200, 2)});
    canvas->touchesEnded({at(200, 200, 2.05)});
    EXPECT_EQ(pixelAt(200, 200), qRgba(0, 0, 0, 0));

    state.currentState = InkState::Draw;
    state.colorAlpha = 0.5f; // alpha 0.5 x 0.5 x 0.5^0.5, about 0.177, premultiplied
    canvas->updateColor();
    canvas->touchesBegan({at(300, 300, 3)});
    canvas->touchesEnded({at(300, 300, 3.05)});
    const QImage back = canvas->snapshot();
    const uchar* p = back.constScanLine(300) + 300 * 4;
    EXPECT_EQ(p[0], 45);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[3], 45);
}

TEST_F(CanvasTest, EraseThenUndoRestoresTheDrawing)
{
    make();
    stroke({{100, 100}, {150, 120}, {200, 100}, {250, 130}}, 1.0);
    clock.advance(1.0);
    const QImage drawn = canvas->snapshot();
    canvas->erase();
    EXPECT_EQ(qAlpha(pixelAt(150, 120)), 0);
    canvas->drawPixels();
    EXPECT_TRUE(sameBytes(canvas->snapshot(), drawn));
}

TEST_F(CanvasTest, UndoListStartsDisabledAndIsCapped)
{
    make();
    stroke({{100, 100}, {120, 100}}, 1.0);
    clock.advance(1.0);
    EXPECT_EQ(canvas->undoBuffers().size(), 1u);
    EXPECT_EQ(posted.back(), "disableUndo"); // the first stroke cannot be undone
    const QImage afterFirst = canvas->snapshot();

    stroke({{100, 200}, {120, 200}}, 3.0);
    clock.advance(1.0);
    EXPECT_EQ(posted.back(), "enableUndo");
    canvas->drawPixels();
    EXPECT_TRUE(sameBytes(canvas->snapshot(), afterFirst));
    EXPECT_EQ(posted.back(), "disableUndo");

    for (int i = 0; i < 12; ++i) {
        stroke({{100.0, 300.0 + 10 * i}, {140.0, 300.0 + 10 * i}}, 10.0 + i);
        clock.advance(1.0);
    }
    EXPECT_EQ(canvas->undoBuffers().size(), 9u);
    int steps = 0;
    while (canvas->undoBuffers().size() >= 2) {
        canvas->drawPixels();
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    canvas->drawPixels(); // with one snapshot left, nothing happens
    EXPECT_EQ(canvas->undoBuffers().size(), 1u);

    canvas->clearUndo();
    EXPECT_EQ(posted.back(), "disableUndo");
}

TEST_F(CanvasTest, StrokesWithinHalfASecondShareOneSnapshot)
{
    make();
    stroke({{100, 100}, {120, 100}}, 1.0); // ends at 1.02, snapshot due 0.5 s later
    clock.advance(0.1);
    stroke({{100, 200}, {120, 200}}, 1.2);
    EXPECT_TRUE(canvas->snapshotPending());
    clock.advance(2.0);
    ASSERT_EQ(canvas->undoBuffers().size(), 1u);
    const QImage only = canvas->undoBuffers().front();
    EXPECT_EQ(qAlpha(only.pixel(110, 100)), 255);
    EXPECT_EQ(qAlpha(only.pixel(110, 200)), 255);
}

TEST_F(CanvasTest, StrokeStartGatingAndPalms)
{
    make();
    // Palms and pins never start a stroke.
    for (float radius : {12.0f, 3.0f, 25.0f}) {
        canvas->touchesBegan({at(100, 100, 1, 1, radius)});
        EXPECT_FALSE(canvas->strokeActive()) << radius;
    }
    // A fingertip does; a move of exactly 3 points draws nothing, one of 300 neither.
    canvas->touchesBegan({at(100, 100, 1, 1, 8)});
    ASSERT_TRUE(canvas->strokeActive());
    canvas->touchesMoved({at(103, 100, 1.01, 1, 8)});
    canvas->touchesMoved({at(400, 100, 1.02, 1, 8)});
    EXPECT_EQ(count("startedDrawingSaving"), 0);
    canvas->touchesMoved({at(103.5, 100, 1.03, 1, 8)});
    EXPECT_EQ(count("startedDrawingSaving"), 1);

    // A second finger neither starts a stroke nor disturbs it; lifting it ends the first one.
    canvas->touchesBegan({at(103.5, 100, 1.04, 1, 8), at(300, 50, 1.04, 2, 8)});
    EXPECT_EQ(canvas->touch(), 1);
    canvas->touchesEnded({at(103.5, 100, 1.05, 1, 8), at(300, 50, 1.05, 2, 8)});
    EXPECT_FALSE(canvas->strokeActive());

    // Of two fingers landing together the higher one draws.
    canvas->touchesBegan({at(100, 500, 2, 1), at(100, 300, 2, 2)});
    EXPECT_EQ(canvas->touch(), 2);
}

// A cancelled touch (the system took the touches) ends the finger's stroke: the ink stays, the
// snapshot comes, and the next stroke draws. Only the touchscreen cancels: a pen stroke goes on.
TEST_F(CanvasTest, ACancelledTouchEndsTheFingersStroke)
{
    make();
    const auto finger = [this](double x, double y, double time, std::int64_t id) {
        InkTouch t = at(x, y, time, id, 8);
        t.device = InkTouch::Device::Finger;
        return t;
    };
    canvas->touchesBegan({finger(100, 100, 1, 1)});
    canvas->touchesMoved({finger(150, 100, 1.1, 1)});
    canvas->touchesCancelled({});
    EXPECT_FALSE(canvas->strokeActive());
    EXPECT_TRUE(canvas->snapshotPending());
    clock.advance(InkCanvas::kSnapshotDelay);
    ASSERT_EQ(canvas->undoBuffers().size(), 1u);
    EXPECT_EQ(qAlpha(canvas->undoBuffers().back().pixel(125, 100)), 255);

    canvas->touchesBegan({finger(100, 300, 2, 2)});
    EXPECT_TRUE(canvas->strokeActive());
    EXPECT_EQ(canvas->touch(), 2);
    canvas->touchesEnded({finger(100, 300, 2.1, 2)});

    InkTouch pen = at(100, 400, 3, -2);
    pen.device = InkTouch::Device::Pen;
    canvas->touchesBegan({pen});
    canvas->touchesCancelled({});
    EXPECT_TRUE(canvas->strokeActive());
    canvas->endStroke(-2); // its release was lost
    EXPECT_FALSE(canvas->strokeActive());
}

TEST_F(CanvasTest, SizesStayFiniteWithoutElapsedTime)
{
    make();
    canvas->touchesBegan({at(100, 100, 5)});
    canvas->touchesMoved({at(120, 100, 5)}); // same time stamp
    canvas->touchesMoved({at(140, 110, 5)});
    canvas->touchesEnded({at(140, 110, 5)});
    EXPECT_TRUE(std::isfinite(canvas->carriedSize()));
    EXPECT_GT(canvas->carriedSize(), 0);
    EXPECT_EQ(qAlpha(pixelAt(110, 100)), 255);
}

TEST_F(CanvasTest, PendingSnapshotGoesAwayWithTheCanvas)
{
    make();
    stroke({{100, 100}, {120, 100}}, 1.0);
    ASSERT_TRUE(canvas->snapshotPending());
    canvas.reset();
    posted.clear();
    clock.advance(1.0);
    EXPECT_TRUE(posted.empty());
}

TEST_F(CanvasTest, ASnapshotIsOnlyEverOfThePageItWasTakenFor)
{
    make();
    const QImage nextPage = pattern(768, 960);
    // Another page is shown at each moment after a stroke, before its snapshot is due; the canvas
    // is cleared and the next page's ink drawn in a little later, as a turn does.
    for (double moment : {0.0, 0.3, 0.49}) {
        SCOPED_TRACE(testing::Message() << "page shown " << moment << " s after the stroke");
        state.drawImageNew = QImage();
        canvas->clearUndo();
        canvas->imageToContext();
        stroke({{100, 100}, {150, 100}}, clock.now());
        clock.advance(moment);
        canvas->clearUndo();
        EXPECT_FALSE(canvas->snapshotPending());
        clock.advance(0.01);
        canvas->eraseNoUndo();
        canvas->erase(); // clearing the drawing before the ink is in takes no snapshot either
        clock.advance(0.2);
        EXPECT_TRUE(canvas->undoBuffers().empty());
        state.drawImageNew = nextPage;
        canvas->imageToContext();
        clock.advance(1.0);
        EXPECT_TRUE(canvas->undoBuffers().empty());

        // Strokes on the page shown: their snapshots are of it, and undo stays on it.
        stroke({{100, 400}, {150, 400}}, clock.now());
        clock.advance(1.0);
        stroke({{100, 500}, {150, 500}}, clock.now());
        clock.advance(1.0);
        ASSERT_EQ(canvas->undoBuffers().size(), 2u);
        canvas->drawPixels();
        EXPECT_EQ(canvas->snapshot().pixel(20, 20), nextPage.pixel(20, 20));
        EXPECT_EQ(qAlpha(pixelAt(120, 400)), 255);
        EXPECT_EQ(qAlpha(pixelAt(120, 500)), nextPage.pixelColor(120, 500).alpha());
    }
}

// From another page being shown until its stored ink is drawn in, the canvas is not ready for
// drawing: a pen or eraser stroke begun meanwhile is held and drawn once the ink is in, over it, as
// it would have been. Nothing of it is lost, and nothing is drawn under the stored ink.
TEST_F(CanvasTest, AStrokeBegunBeforeThePagesInkIsInIsDrawnOverItOnceItIs)
{
    QImage stored(768, 960, QImage::Format_RGBA8888_Premultiplied);
    stored.fill(Qt::transparent);
    for (int y = 380; y <= 420; ++y)
        for (int x = 0; x < 768; ++x)
            stored.setPixelColor(x, y, Qt::blue);
    const QRgb red = qRgba(255, 0, 0, 255), blue = qRgba(0, 0, 255, 255), none = qRgba(0, 0, 0, 0);
    struct Case {
        const char* name;
        InkState::Tool tool;
        QRgb onTheBand;  // where the stroke crosses the stored band
        QRgb offTheBand; // where it passes over nothing stored
    } cases[] = {
        {"pen", InkState::Draw, red, red},
        {"eraser", InkState::Erase, none, none},
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.currentState = c.tool;
        state.drawImageNew = QImage();
        canvas->clearUndo(); // another page is shown
        canvas->eraseNoUndo();
        EXPECT_FALSE(canvas->isReadyForDrawing());
        posted.clear();
        stroke({{300, 300}, {300, 350}, {300, 400}, {300, 450}, {300, 500}}, clock.now());
        EXPECT_TRUE(canvas->holdsInput());
        EXPECT_EQ(qAlpha(pixelAt(300, 330)), 0) << "drawn before the ink is in";
        EXPECT_EQ(count("startedDrawingSaving"), 0);
        clock.advance(1.0);
        EXPECT_TRUE(canvas->undoBuffers().empty());

        state.drawImageNew = stored;
        canvas->imageToContext();
        EXPECT_TRUE(canvas->isReadyForDrawing());
        EXPECT_FALSE(canvas->holdsInput());
        EXPECT_GT(count("startedDrawingSaving"), 0) << "the stroke is a change of the page";
        EXPECT_EQ(pixelAt(300, 400), c.onTheBand);
        EXPECT_EQ(pixelAt(300, 330), c.offTheBand);
        EXPECT_EQ(pixelAt(100, 400), blue) << "the stored ink where the stroke did not pass";
        EXPECT_FALSE(canvas->strokeActive()) << "the stroke ended with its lift";
        clock.advance(1.0);
        EXPECT_EQ(canvas->undoBuffers().size(), 1u) << "its snapshot, the page's first";
    }
}

TEST(Texture2DTest, SizingAndFormats)
{
    kit::gl::Context gl;
    struct Case {
        QSize image;
        QImage::Format format;
        unsigned wide, high;
        QSizeF content;
        int pixelFormat;
    };
    const Case cases[] = {
        {{768, 960}, QImage::Format_RGBA8888_Premultiplied, 1024, 1024, {768, 960}, Texture2D::RGBA8888},
        {{1643, 2054}, QImage::Format_ARGB32, 2048, 4096, {1643, 2054}, Texture2D::RGBA8888},
        {{64, 64}, QImage::Format_RGB32, 64, 64, {64, 64}, Texture2D::RGB565},
        {{5000, 100}, QImage::Format_ARGB32, 4096, 64, {2500, 50}, Texture2D::RGBA8888},
        {{30, 5}, QImage::Format_Alpha8, 32, 8, {30, 5}, Texture2D::A8},
    };
    for (const Case& c : cases) {
        QImage image(c.image, c.format);
        image.fill(Qt::red);
        auto t = Texture2D::initWithImage(gl, image);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->pixelsWide(), c.wide);
        EXPECT_EQ(t->pixelsHigh(), c.high);
        EXPECT_EQ(t->contentSize(), c.content);
        EXPECT_EQ(t->pixelFormat(), c.pixelFormat);
        EXPECT_FLOAT_EQ(t->maxS(), static_cast<float>(c.content.width() / c.wide));
        EXPECT_FLOAT_EQ(t->maxT(), static_cast<float>(c.content.height() / c.high));
        EXPECT_EQ(gl.getError(), kit::gl::NO_ERROR);
    }
    EXPECT_FALSE(Texture2D::initWithImage(gl, QImage()));
    EXPECT_THROW(Texture2D(gl, nullptr, 4, 2, 2, QSizeF(2, 2)), std::logic_error);
}

namespace {

// What a texture holds, texel for texel: drawn 1:1 over a surface of its size and read back.
std::vector<std::uint8_t> texelsOf(kit::gl::Context& gl, const Texture2D& texture)
{
    namespace gl_ = kit::gl;
    const int w = static_cast<int>(texture.pixelsWide()), h = static_cast<int>(texture.pixelsHigh());
    gl_::GLuint fb = 0, rb = 0;
    gl.genFramebuffersOES(1, &fb);
    gl.genRenderbuffersOES(1, &rb);
    gl.bindFramebufferOES(gl_::FRAMEBUFFER_OES, fb);
    gl.bindRenderbufferOES(gl_::RENDERBUFFER_OES, rb);
    gl.renderbufferStorageOES(gl_::RENDERBUFFER_OES, gl_::RGBA8_OES, w, h);
    gl.framebufferRenderbufferOES(gl_::FRAMEBUFFER_OES, gl_::COLOR_ATTACHMENT0_OES, gl_::RENDERBUFFER_OES, rb);
    gl.matrixMode(gl_::PROJECTION);
    gl.loadIdentity();
    gl.orthof(0, float(w), 0, float(h), -1, 1);
    gl.viewport(0, 0, w, h);
    gl.enable(gl_::TEXTURE_2D);
    gl.bindTexture(gl_::TEXTURE_2D, texture.name());
    const float verts[] = {0, 0, float(w), 0, 0, float(h), float(w), float(h)};
    const float coords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    gl.enableClientState(gl_::VERTEX_ARRAY);
    gl.enableClientState(gl_::TEXTURE_COORD_ARRAY);
    gl.vertexPointer(2, gl_::FLOAT, 0, verts);
    gl.texCoordPointer(2, gl_::FLOAT, 0, coords);
    gl.drawArrays(gl_::TRIANGLE_STRIP, 0, 4);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    gl.pixelStorei(gl_::PACK_REVERSE_ROW_ORDER_ANGLE, 1);
    gl.readPixels(0, 0, w, h, gl_::RGBA, gl_::UNSIGNED_BYTE, out.data());
    gl.deleteFramebuffersOES(1, &fb);
    gl.deleteRenderbuffersOES(1, &rb);
    return out;
}

// A texture made as pictures were put in before they went in a band of rows at a time: the whole
// picture converted, padded into a zeroed buffer of the texture's size and uploaded at once.
std::unique_ptr<Texture2D> wholePictureTexture(kit::gl::Context& gl, const QImage& image, bool fullColour)
{
    const int format = fullColour || (image.format() != QImage::Format_Alpha8 && image.hasAlphaChannel())
        ? Texture2D::RGBA8888
        : image.format() == QImage::Format_Alpha8 ? Texture2D::A8
                                                  : Texture2D::RGB565;
    auto powerOfTwo = [](int v) {
        unsigned p = 1;
        while (p < unsigned(v))
            p <<= 1;
        return p;
    };
    const unsigned wide = powerOfTwo(image.width()), high = powerOfTwo(image.height());
    const QImage source = image.convertToFormat(format == Texture2D::A8 ? QImage::Format_Alpha8
                                                : format == Texture2D::RGBA8888 ? QImage::Format_RGBA8888_Premultiplied
                                                                                : QImage::Format_RGBX8888);
    const int bytes = format == Texture2D::A8 ? 1 : format == Texture2D::RGBA8888 ? 4 : 2;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(wide) * high * bytes, 0);
    for (int y = 0; y < source.height(); ++y) {
        std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * wide * bytes;
        const uchar* in = source.constScanLine(y);
        if (format != Texture2D::RGB565) {
            std::memcpy(out, in, static_cast<std::size_t>(source.width()) * bytes);
            continue;
        }
        for (int x = 0; x < source.width(); ++x) {
            const auto v = static_cast<std::uint16_t>(((in[x * 4] >> 3) << 11) | ((in[x * 4 + 1] >> 2) << 5) | (in[x * 4 + 2] >> 3));
            std::memcpy(out + x * 2, &v, 2);
        }
    }
    return std::make_unique<Texture2D>(gl, pixels.data(), format, wide, high, QSizeF(image.size()));
}

} // namespace

// Pictures of every format go into their texture converted a band at a time, with exactly the
// texels of the whole picture converted at once: in their own texture format and in full colour
// (as the canvas takes a stored page).
TEST(Texture2DTest, PicturesGoInAsTheirWholeConvertedCopy)
{
    QImage picture(150, 137, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba((x * 37 + y) % 256, (y * 11) % 256, (x ^ y) % 256, (x * 3 + y * 5) % 256));
    const QImage::Format formats[] = {
        QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_RGBA8888,
        QImage::Format_RGBA8888_Premultiplied, QImage::Format_RGB888, QImage::Format_RGB16, QImage::Format_Indexed8,
        QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_Alpha8, QImage::Format_RGBA64,
    };
    kit::gl::Context gl;
    for (const QImage::Format format : formats) {
        for (const bool fullColour : {false, true}) {
            QImage image = picture.convertToFormat(format);
            if (fullColour) // as a decoder gives it when the file names one
                image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
            const auto banded = Texture2D::initWithImage(gl, image, fullColour);
            const auto whole = wholePictureTexture(gl, image, fullColour);
            ASSERT_TRUE(banded);
            EXPECT_EQ(banded->pixelFormat(), whole->pixelFormat()) << format;
            EXPECT_TRUE(texelsOf(gl, *banded) == texelsOf(gl, *whole)) << "format " << format << ", full colour " << fullColour;
        }
    }
    EXPECT_EQ(gl.getError(), kit::gl::NO_ERROR);
}

// The memory of a page image that went away is used again for the next one of its size, and
// never while any image, a copy or an image let go of on another thread, still refers to it.
TEST(PageImages, MemoryIsReusedOnlyOnceNoImageRefersToIt)
{
    constexpr int w = 37, h = 29; // a size no other test's images have
    QImage first = pageImage(w, h);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(first.bytesPerLine(), w * 4);
    first.fill(Qt::red);
    const uchar* memory = first.constBits();

    QImage copy = first;
    first = QImage();
    QImage second = pageImage(w, h);
    EXPECT_NE(second.constBits(), memory); // the copy still shows it
    EXPECT_EQ(copy.pixel(3, 3), qRgba(255, 0, 0, 255));

    std::thread([held = std::move(copy)]() mutable { held = QImage(); }).join();
    const QImage third = pageImage(w, h);
    EXPECT_EQ(third.constBits(), memory);
}
