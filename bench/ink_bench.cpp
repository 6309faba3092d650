// Speed of the ink canvas: strokes, image-in with read-back and the on-screen update of one
// segment, drawn with kit::gl. Where Mesa's OpenGL ES 1.1 can be loaded (libEGL, libGLESv1_CM,
// drawing off-screen into a pbuffer), the same point sprites and the same image-in/read-back are
// drawn there too, and both times are printed side by side.
//
// Both sides draw with the brush the application draws with: the canvas loads its brush again,
// linearly filtered, whenever a page is shown (image-in), so every scene here shows a page first,
// and Mesa's brush is filtered the same way.
//
// Mesa runs with LP_NUM_THREADS=1 unless the variable is already set, so that both sides use one
// thread. LP_NUM_THREADS=0 is one thread too (llvmpipe then rasterizes on the calling thread); to
// let llvmpipe use every core, set it to the number of cores.

#include "ink/draw_view/draw_view.h"
#include "ink/draw_view/ink_canvas.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/paths.h"
#include "kit/gl/raster.h"
#include "tests/kit_gl/reference_raster.h"
#include "tests/kit_gl/fingerprints.h"

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <QApplication>
#include <QDir>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ink;

namespace {

kit::VirtualClock gClock; // delayed snapshots never fire in the middle of a measurement

// --- Recorded input ---------------------------------------------------------------------------

struct Sample {
    double x, y, t;
};

// A smooth handwriting-like path over the page, 120 samples a second, about 6 points apart.
std::vector<Sample> penPath(int n)
{
    std::vector<Sample> s;
    for (int i = 0; i < n; ++i) {
        const double a = i * 0.045;
        s.push_back({384 + 300 * std::sin(a) * std::cos(a * 0.31), 480 + 380 * std::sin(a * 0.53), i / 120.0});
    }
    return s;
}

// An eraser sweep: fast zig-zags across the middle of the page.
std::vector<Sample> eraserPath(int n)
{
    std::vector<Sample> s;
    for (int i = 0; i < n; ++i) {
        const double a = i * 0.12;
        s.push_back({384 + 320 * std::sin(a), 300 + i * 4.0, i / 60.0});
    }
    return s;
}

void replay(InkCanvas& canvas, const std::vector<Sample>& path)
{
    auto at = [](const Sample& s) {
        InkTouch t;
        t.id = 1;
        t.x = s.x;
        t.y = s.y;
        t.timestamp = s.t;
        return InkTouches{t};
    };
    canvas.touchesBegan(at(path.front()));
    for (std::size_t i = 1; i < path.size(); ++i)
        canvas.touchesMoved(at(path[i]));
    canvas.touchesEnded(at(path.back()));
}

QImage inkedPage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const bool ink = ((x / 9) + (y / 11)) % 3 == 0;
            row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 0;
            row[x * 4 + 3] = ink ? 255 : 0;
        }
    }
    return image;
}

// One draw call of point sprites, as the renderer issued it.
struct DrawCall {
    std::vector<float> xy;
    std::vector<float> sizes;
};

struct Scene {
    InkState state;
    std::unique_ptr<InkCanvas> canvas;
    std::vector<DrawCall> calls;
    float scale = 1;
    bool eraser = false;
};

std::unique_ptr<Scene> makeScene(float scale, bool eraser)
{
    auto s = std::make_unique<Scene>();
    s->scale = scale;
    s->eraser = eraser;
    s->state.currentState = eraser ? InkState::Erase : InkState::Draw;
    s->state.colorHue = 0.6f;
    s->state.colorBrightness = 0.35f;
    s->canvas = std::make_unique<InkCanvas>(s->state, 768, 960, scale);
    s->canvas->layoutSubviews();
    // A page shown, as the editor shows every page before the user draws on it: image-in puts the
    // page's ink in (a third of the page for the eraser, none for the pen) and loads the brush
    // filtered, as the application draws with it, then applies the tool.
    if (eraser) {
        const PixelSize size = backingSizeFor(768, 960, scale);
        s->state.drawImageNew = inkedPage(size.width, size.height);
    }
    s->canvas->imageToContext();
    return s;
}

// Records the sprites a stroke draws, for the side-by-side comparison.
std::vector<DrawCall> record(float scale, bool eraser, const std::vector<Sample>& path)
{
    auto s = makeScene(scale, eraser);
    std::vector<DrawCall> calls;
    s->canvas->setPointsHandler([&](const float* xy, const float* sizes, int n) {
        calls.push_back({std::vector<float>(xy, xy + 2 * n), std::vector<float>(sizes, sizes + n)});
    });
    replay(*s->canvas, path);
    return calls;
}

// --- kit::gl benchmarks -----------------------------------------------------------------------

void BM_PenStroke400(benchmark::State& st)
{
    const float scale = st.range(0) == 1 ? 1.0f : 2.14f;
    auto s = makeScene(scale, false);
    const auto path = penPath(400);
    for (auto _ : st) {
        replay(*s->canvas, path);
        benchmark::ClobberMemory();
    }
    st.SetLabel(scale == 1.0f ? "scale 1.0" : "scale 2.14");
}
BENCHMARK(BM_PenStroke400)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_EraserStroke100(benchmark::State& st)
{
    auto s = makeScene(2.14f, true);
    const auto path = eraserPath(100);
    for (auto _ : st) {
        st.PauseTiming();
        s->canvas->imageToContext(); // ink to erase again
        s->canvas->eraser();
        st.ResumeTiming();
        replay(*s->canvas, path);
    }
    st.SetLabel("scale 2.14");
}
BENCHMARK(BM_EraserStroke100)->Unit(benchmark::kMillisecond);

// The stored ink as the canvas last read it back (argument 0), or as the PNG decoder hands a
// stored page over, not premultiplied and in another byte order (1): converted on its way in.
// The first image-in and read-back of a canvas's life take memory new to the application (the
// texture's and the page image's) and cost far more; they are done before timing, so that the
// figure is that of every page shown after the editor's first.
void BM_ImageInAndReadBack(benchmark::State& st)
{
    auto s = makeScene(2.14f, false);
    s->state.drawImageNew = inkedPage(1643, 2054);
    if (st.range(0) == 1)
        s->state.drawImageNew = s->state.drawImageNew.convertToFormat(QImage::Format_ARGB32);
    s->canvas->imageToContext();
    s->canvas->snapshot();
    for (auto _ : st) {
        s->canvas->imageToContext();
        QImage page = s->canvas->snapshot();
        benchmark::DoNotOptimize(page.constBits());
    }
    st.SetLabel(st.range(0) == 1 ? "scale 2.14, 1643 x 2054, as decoded (ARGB32)" : "scale 2.14, 1643 x 2054");
}
BENCHMARK(BM_ImageInAndReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One pen segment drawn and brought to the screen: the segment, its present, and the repaint of
// the changed rectangle into the window's backing store.
void BM_SegmentOnScreen(benchmark::State& st)
{
    InkState state;
    state.currentState = InkState::Draw;
    state.colorBrightness = 0.4f;
    DrawView view(QRect(0, 0, 768, 960), state);
    view.show();
    QApplication::processEvents();
    view.updateColor();
    int i = 0;
    for (auto _ : st) {
        const float x = 100 + (i % 500), y = 200 + (i / 500 % 600);
        view.renderCurvedLineFromPoint({x, y}, {x + 8, y + 3}, {x + 16, y + 4}, 600);
        QApplication::processEvents();
        ++i;
    }
    st.SetLabel("scale " + std::to_string(view.canvasScale()).substr(0, 4));
}
BENCHMARK(BM_SegmentOnScreen)->Unit(benchmark::kMicrosecond);

// --- The side-by-side comparison with Mesa --------------------------------------------------------

double millisecondsOf(const std::function<void()>& setup, const std::function<void()>& work, int reps)
{
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        setup();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// Mesa's GL ES 1.1 through EGL, loaded at run time so the benchmark runs without it.
class Mesa {
public:
    bool open(int width, int height, std::string& why)
    {
        egl_ = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        gles_ = dlopen("libGLESv1_CM.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!egl_ || !gles_) {
            why = "libEGL.so.1 or libGLESv1_CM.so.1 not found";
            return false;
        }
        auto getDisplay = load<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl_, "eglGetPlatformDisplayEXT", true);
        auto initialize = load<decltype(&eglInitialize)>(egl_, "eglInitialize");
        auto chooseConfig = load<decltype(&eglChooseConfig)>(egl_, "eglChooseConfig");
        auto bindApi = load<decltype(&eglBindAPI)>(egl_, "eglBindAPI");
        auto createContext = load<decltype(&eglCreateContext)>(egl_, "eglCreateContext");
        auto createPbuffer = load<decltype(&eglCreatePbufferSurface)>(egl_, "eglCreatePbufferSurface");
        auto makeCurrent = load<decltype(&eglMakeCurrent)>(egl_, "eglMakeCurrent");
        if (!getDisplay || !initialize || !chooseConfig || !bindApi || !createContext || !createPbuffer || !makeCurrent) {
            why = "EGL entry points missing";
            return false;
        }
        EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !initialize(display, &major, &minor)) {
            why = "no surfaceless EGL display";
            return false;
        }
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        if (!chooseConfig(display, attributes, &config, 1, &count) || count < 1) {
            why = "no RGBA8 pbuffer configuration for GL ES 1";
            return false;
        }
        bindApi(EGL_OPENGL_ES_API);
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        EGLContext context = createContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        EGLSurface surface = createPbuffer(display, config, surfaceAttributes);
        if (context == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE || !makeCurrent(display, surface, surface, context)) {
            why = "could not make a GL ES 1.1 pbuffer context current";
            return false;
        }
#define INK_GL(name) name = load<decltype(&::name)>(gles_, #name)
        INK_GL(glGetString); INK_GL(glEnable); INK_GL(glDisable); INK_GL(glEnableClientState);
        INK_GL(glDisableClientState); INK_GL(glBlendFunc); INK_GL(glColor4f); INK_GL(glTexEnvi);
        INK_GL(glMatrixMode); INK_GL(glLoadIdentity); INK_GL(glOrthof); INK_GL(glViewport);
        INK_GL(glPixelStorei); INK_GL(glGenTextures); INK_GL(glDeleteTextures); INK_GL(glBindTexture);
        INK_GL(glTexParameteri); INK_GL(glTexImage2D); INK_GL(glTexSubImage2D); INK_GL(glVertexPointer); INK_GL(glTexCoordPointer);
        INK_GL(glDrawArrays); INK_GL(glClearColor); INK_GL(glClear); INK_GL(glReadPixels); INK_GL(glFinish);
#undef INK_GL
        glPointSizePointerOES = load<decltype(&::glPointSizePointerOES)>(gles_, "glPointSizePointerOES");
        if (!glFinish || !glPointSizePointerOES || !glReadPixels || !glTexSubImage2D) {
            why = "GL ES 1.1 entry points missing";
            return false;
        }
        renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        width_ = width;
        height_ = height;
        return true;
    }

    const std::string& renderer() const { return renderer_; }

    // The canvas's GL state, with the brush from the same picture.
    void setUp(float unitsWide, float unitsHigh, const QImage& brush)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, unitsWide, 0, unitsHigh, -1, 1);
        glViewport(0, 0, width_, height_);
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_DITHER);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glEnable(GL_BLEND);
        glEnable(GL_POINT_SPRITE_OES);
        glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, GL_TRUE);
        if (brushTexture_)
            glDeleteTextures(1, &brushTexture_);
        glGenTextures(1, &brushTexture_);
        bindBrush(brush);
    }

    // Filtered as the canvas's brush is once a page has been shown: linear both ways.
    void bindBrush(const QImage& brush)
    {
        glBindTexture(GL_TEXTURE_2D, brushTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, brush.width(), brush.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, brush.constBits());
    }

    void clear(float a)
    {
        glClearColor(0, 0, 0, a);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
    }

    void drawSprites(const std::vector<DrawCall>& calls, bool eraser)
    {
        glBindTexture(GL_TEXTURE_2D, brushTexture_);
        glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
        if (eraser) {
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(0, 0, 0, 1);
        } else {
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(0.1f, 0.2f, 0.6f, 1);
        }
        for (const DrawCall& c : calls) {
            glVertexPointer(2, GL_FLOAT, 0, c.xy.data());
            glPointSizePointerOES(GL_FLOAT, 0, c.sizes.data());
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(c.sizes.size()));
        }
        glFinish();
    }

    // Image-in and read-back as the canvas does them: a power-of-two texture, one quad, then the
    // whole surface read back.
    void imageInAndReadBack(const QImage& page, int texW, int texH, float unitsWide, float unitsHigh,
                            std::vector<std::uint8_t>& out)
    {
        const float maxS = static_cast<float>(page.width()) / texW, maxT = static_cast<float>(page.height()) / texH;
        GLuint t;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texW, texH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, page.width(), page.height(), GL_RGBA, GL_UNSIGNED_BYTE, page.constBits());
        glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
        glDisable(GL_POINT_SPRITE_OES);
        glBlendFunc(GL_ONE, GL_ZERO);
        glColor4f(1, 1, 1, 1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        const GLfloat coordinates[] = {0, maxT, maxS, maxT, 0, 0, maxS, 0};
        const GLfloat vertices[] = {0, 0, unitsWide, 0, 0, unitsHigh, unitsWide, unitsHigh};
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDeleteTextures(1, &t);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_POINT_SPRITE_OES);
        out.resize(static_cast<std::size_t>(width_) * height_ * 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        // The canvas answers the top row first; GL gives the bottom one first.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 4);
        for (int y = 0; y < height_ / 2; ++y) {
            std::uint8_t* a = out.data() + static_cast<std::size_t>(y) * width_ * 4;
            std::uint8_t* b = out.data() + static_cast<std::size_t>(height_ - 1 - y) * width_ * 4;
            std::swap_ranges(a, a + width_ * 4, b);
        }
    }

private:
    template <typename F>
    F load(void* lib, const char* name, bool viaProcAddress = false)
    {
        if (viaProcAddress) {
            auto getProc = reinterpret_cast<decltype(&eglGetProcAddress)>(dlsym(egl_, "eglGetProcAddress"));
            return getProc ? reinterpret_cast<F>(getProc(name)) : nullptr;
        }
        return reinterpret_cast<F>(dlsym(lib, name));
    }

    void* egl_ = nullptr;
    void* gles_ = nullptr;
    std::string renderer_;
    int width_ = 0, height_ = 0;
    GLuint brushTexture_ = 0;

    decltype(&::glGetString) glGetString = nullptr;
    decltype(&::glEnable) glEnable = nullptr;
    decltype(&::glDisable) glDisable = nullptr;
    decltype(&::glEnableClientState) glEnableClientState = nullptr;
    decltype(&::glDisableClientState) glDisableClientState = nullptr;
    decltype(&::glBlendFunc) glBlendFunc = nullptr;
    decltype(&::glColor4f) glColor4f = nullptr;
    decltype(&::glTexEnvi) glTexEnvi = nullptr;
    decltype(&::glMatrixMode) glMatrixMode = nullptr;
    decltype(&::glLoadIdentity) glLoadIdentity = nullptr;
    decltype(&::glOrthof) glOrthof = nullptr;
    decltype(&::glViewport) glViewport = nullptr;
    decltype(&::glPixelStorei) glPixelStorei = nullptr;
    decltype(&::glGenTextures) glGenTextures = nullptr;
    decltype(&::glDeleteTextures) glDeleteTextures = nullptr;
    decltype(&::glBindTexture) glBindTexture = nullptr;
    decltype(&::glTexParameteri) glTexParameteri = nullptr;
    decltype(&::glTexImage2D) glTexImage2D = nullptr;
    decltype(&::glTexSubImage2D) glTexSubImage2D = nullptr;
    decltype(&::glVertexPointer) glVertexPointer = nullptr;
    decltype(&::glTexCoordPointer) glTexCoordPointer = nullptr;
    decltype(&::glDrawArrays) glDrawArrays = nullptr;
    decltype(&::glClearColor) glClearColor = nullptr;
    decltype(&::glClear) glClear = nullptr;
    decltype(&::glReadPixels) glReadPixels = nullptr;
    decltype(&::glFinish) glFinish = nullptr;
    decltype(&::glPointSizePointerOES) glPointSizePointerOES = nullptr;
};

// The same sprites on kit::gl: a context set up exactly as the canvas sets it up.
double kitSprites(Scene& scene, const std::vector<DrawCall>& calls, int reps)
{
    kit::gl::Context& gl = scene.canvas->context();
    return millisecondsOf(
        [&] {
            if (scene.eraser) {
                scene.canvas->imageToContext();
                scene.canvas->eraser();
            } else {
                scene.canvas->eraseNoUndo();
                scene.canvas->updateColor();
            }
        },
        [&] {
            for (const DrawCall& c : calls) {
                gl.vertexPointer(2, kit::gl::FLOAT, 0, c.xy.data());
                gl.pointSizePointerOES(kit::gl::FLOAT, 0, c.sizes.data());
                gl.drawArrays(kit::gl::POINTS, 0, static_cast<int>(c.sizes.size()));
            }
        },
        reps);
}

// Figures for the goals, filled by the comparisons below (negative: not measured).
struct Figures {
    double penOurs[2] = {-1, -1}, penMesa[2] = {-1, -1}; // 400-sample pen stroke at 1.0 and 2.14
    double imageOurs = -1, imageMesa = -1;  // image-in + read-back at 2.14
    bool imageIdentical = false;            // ... gave back the page's own bytes
} gFigures;

// What LP_NUM_THREADS makes of llvmpipe, in words.
std::string mesaThreads()
{
    const char* value = std::getenv("LP_NUM_THREADS");
    if (!value)
        return "LP_NUM_THREADS unset: a thread for each core";
    const int n = std::atoi(value);
    const std::string set = std::string("LP_NUM_THREADS=") + value;
    if (n <= 0)
        return set + ": one thread, the calling one";
    return set + (n == 1 ? ": one thread" : ": " + std::to_string(n) + " threads");
}

// The best times of two pieces of work run in turns, reps times each: a busy moment of the machine
// falls on both alike. Without `theirs` only `ours` runs.
std::pair<double, double> bestInTurns(const std::function<double()>& ours, const std::function<double()>& theirs, int reps)
{
    double a = 1e300, b = 1e300;
    for (int r = 0; r < reps; ++r) {
        a = std::min(a, ours());
        if (theirs)
            b = std::min(b, theirs());
    }
    return {a, b};
}

void compareWithMesa()
{
    std::printf("\nSide by side with Mesa (same sprites, same state, the brush filtered as the application has it; the "
                "two in turns, best of 31 runs for the pen and 7 for the rest; kit::gl one thread, Mesa %s)\n",
                mesaThreads().c_str());
    struct Case {
        const char* name;
        float scale;
        bool eraser;
        std::vector<Sample> path;
        int reps;
    };
    const Case cases[] = {
        {"pen stroke, 400 samples, scale 1.0", 1.0f, false, penPath(400), 31},
        {"pen stroke, 400 samples, scale 2.14", 2.14f, false, penPath(400), 31},
        {"eraser stroke, 100 samples, scale 2.14", 2.14f, true, eraserPath(100), 7},
    };
    const QImage brush = QImage(QDir(QString::fromStdString((kit::paths::resources() / "images").string()))
                                    .filePath(InkCanvas::kBrushPicture))
                             .convertToFormat(QImage::Format_RGBA8888_Premultiplied);

    {
        Mesa probe;
        std::string why;
        std::printf("Mesa's renderer: %s\n", probe.open(16, 16, why) ? probe.renderer().c_str() : ("none, " + why).c_str());
    }
    std::printf("%-44s %12s %12s %8s %8s\n", "case", "kit::gl ms", "Mesa ms", "Mesa/kit", "sprites");
    for (const Case& c : cases) {
        const auto calls = record(c.scale, c.eraser, c.path);
        std::size_t sprites = 0;
        float largest = 0;
        for (const auto& call : calls) {
            sprites += call.sizes.size();
            largest = std::max(largest, *std::max_element(call.sizes.begin(), call.sizes.end()));
        }
        auto scene = makeScene(c.scale, c.eraser);
        const PixelSize size = backingSizeFor(768, 960, c.scale);
        Mesa mesa;
        std::string why;
        const bool withMesa = mesa.open(size.width, size.height, why);
        if (withMesa)
            mesa.setUp(768 * c.scale, 960 * c.scale, brush);
        const auto [ours, theirs] = bestInTurns(
            [&] { return kitSprites(*scene, calls, 1); },
            withMesa ? std::function<double()>([&] {
                return millisecondsOf([&] { mesa.clear(c.eraser ? 1.0f : 0.0f); }, [&] { mesa.drawSprites(calls, c.eraser); }, 1);
            })
                     : nullptr,
            c.reps);
        if (!withMesa) {
            std::printf("%-44s %12.2f %12s %8s %8zu   (Mesa unavailable: %s)\n", c.name, ours, "-", "-", sprites, why.c_str());
            continue;
        }
        if (!c.eraser) {
            gFigures.penOurs[c.scale == 1.0f ? 0 : 1] = ours;
            gFigures.penMesa[c.scale == 1.0f ? 0 : 1] = theirs;
        }
        std::printf("%-44s %12.2f %12.2f %8.2f %8zu%s\n", c.name, ours, theirs, theirs / ours, sprites,
                    largest > 255 ? "   (Mesa clamps sprites above 255 px)" : "");
    }

    // Image-in and read-back at 2.14.
    {
        auto scene = makeScene(2.14f, false);
        scene->state.drawImageNew = inkedPage(1643, 2054);
        // A picture of the canvas's own size goes in and comes back unchanged.
        scene->canvas->imageToContext();
        const QImage back = scene->canvas->snapshot();
        gFigures.imageIdentical = back.size() == scene->state.drawImageNew.size()
            && std::memcmp(back.constBits(), scene->state.drawImageNew.constBits(), static_cast<std::size_t>(back.sizeInBytes())) == 0;
        Mesa mesa;
        std::string why;
        const bool withMesa = mesa.open(1643, 2054, why);
        if (withMesa)
            mesa.setUp(768 * 2.14f, 960 * 2.14f, brush);
        const QImage page = inkedPage(1643, 2054);
        std::vector<std::uint8_t> out;
        const auto [ours, theirs] = bestInTurns(
            [&] {
                return millisecondsOf([] {}, [&] {
                    scene->canvas->imageToContext();
                    QImage page = scene->canvas->snapshot();
                    benchmark::DoNotOptimize(page.constBits());
                }, 1);
            },
            withMesa ? std::function<double()>([&] {
                return millisecondsOf([] {}, [&] {
                    // The same calls as the canvas: an empty power-of-two texture, the page's rows
                    // into it, one quad, the whole surface read back.
                    mesa.imageInAndReadBack(page, 2048, 4096, 768 * 2.14f, 960 * 2.14f, out);
                    mesa.bindBrush(brush);
                }, 1);
            })
                     : nullptr,
            7);
        if (!withMesa) {
            std::printf("%-44s %12.2f %12s   (Mesa unavailable: %s)\n", "image-in + read-back, scale 2.14", ours, "-", why.c_str());
        } else {
            gFigures.imageOurs = ours;
            gFigures.imageMesa = theirs;
            std::printf("%-44s %12.2f %12.2f %8.2f\n", "image-in + read-back, scale 2.14", ours, theirs, theirs / ours);
        }
    }
    std::fflush(stdout);
}

// --- Against the previous rasterizer, kept in reference_raster.h -------------------------------

std::uint64_t fingerprintOf(const kit::gl::raster::Surface& surface)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint8_t b : surface.pixels)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

struct RasterRun {
    double referenceMs = 0, currentMs = 0;
    bool identical = false;
};

// The sprites of a recorded stroke drawn straight into a surface by both rasterizers, from the
// same starting pixels, as the canvas's context hands them over (window coordinates, its state).
RasterRun raceRasterizers(float scale, bool eraser, const std::vector<Sample>& path)
{
    namespace raster = kit::gl::raster;
    const auto calls = record(scale, eraser, path);
    auto scene = makeScene(scale, eraser);
    if (eraser)
        scene->canvas->eraser();
    const kit::gl::SurfaceView view = scene->canvas->context().colorSurface();

    raster::Surface start;
    start.width = view.width;
    start.height = view.height;
    start.pixels.resize(static_cast<std::size_t>(view.height) * view.width * 4);
    for (int y = 0; y < view.height; ++y)
        std::memcpy(start.pixels.data() + static_cast<std::size_t>(y) * view.width * 4,
                    view.pixels + static_cast<std::size_t>(y) * view.bytesPerRow, static_cast<std::size_t>(view.width) * 4);

    const QImage picture = QImage(QDir(QString::fromStdString((kit::paths::resources() / "images").string()))
                                      .filePath(InkCanvas::kBrushPicture))
                               .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    raster::TexelImage brush;
    brush.width = picture.width();
    brush.height = picture.height();
    for (int y = 0; y < picture.height(); ++y)
        brush.rgba.insert(brush.rgba.end(), picture.constScanLine(y), picture.constScanLine(y) + picture.width() * 4);
    brush.computeSpans();

    raster::FragmentState state;
    state.sampler.image = &brush;
    if (eraser) {
        state.blend = raster::Blend::Erase;
        const std::uint8_t black[4] = {0, 0, 0, 255};
        std::memcpy(state.color, black, 4);
        state.sampler.minLinear = true;
    } else {
        state.blend = raster::Blend::Over;
        const std::uint8_t blue[4] = {21, 60, 150, 230};
        std::memcpy(state.color, blue, 4);
        state.sampler.minLinear = true; // the canvas filters its brush once a page has been loaded
    }
    // GL units are points times the scale; the viewport is the surface.
    const double toWindowX = view.width / (768.0 * scale), toWindowY = view.height / (960.0 * scale);
    std::vector<std::vector<raster::WindowPoint>> points;
    for (const DrawCall& c : calls) {
        std::vector<raster::WindowPoint> row;
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            row.push_back({c.xy[2 * i] * toWindowX, c.xy[2 * i + 1] * toWindowY, c.sizes[i]});
        points.push_back(std::move(row));
    }

    if (std::getenv("INK_BENCH_SPRITE_STATS")) {
        double area = 0, largest = 0;
        std::size_t n = 0;
        for (const auto& row : points)
            for (const auto& p : row) {
                area += p.size * p.size;
                largest = std::max(largest, p.size);
                ++n;
            }
        std::printf("%zu sprites, mean area %.0f px, largest %.0f px\n", n, area / double(n), largest);
    }
    raster::Surface reference, current;
    RasterRun run;
    run.referenceMs = millisecondsOf([&] { reference = start; }, [&] {
        for (const auto& row : points)
            reference_raster::drawSprites(reference, state, row.data(), static_cast<int>(row.size()));
    }, 5);
    run.currentMs = millisecondsOf([&] { current = start; }, [&] {
        for (const auto& row : points)
            raster::drawSprites(current, state, row.data(), static_cast<int>(row.size()));
    }, 5);
    run.identical = fingerprintOf(reference) == fingerprintOf(current);
    return run;
}

void printGoals()
{
    std::printf("\nGoals (one thread, this run)\n");
    const RasterRun erase = raceRasterizers(2.14f, true, eraserPath(100));
    const RasterRun pen = raceRasterizers(2.14f, false, penPath(400));
    const double eraseGain = erase.referenceMs / erase.currentMs;
    std::printf("%-44s %12s %12s %8s\n", "case", "before ms", "now ms", "gain");
    std::printf("%-44s %12.2f %12.2f %7.2fx  goal 5x and under 70 ms: %s; bytes %s\n",
                "eraser stroke, 100 samples, scale 2.14", erase.referenceMs, erase.currentMs, eraseGain,
                eraseGain >= 5 && erase.currentMs < 70 ? "met" : "NOT met", erase.identical ? "identical" : "DIFFER");
    std::printf("%-44s %12.2f %12.2f %7.2fx  bytes %s\n", "pen stroke, 400 samples, scale 2.14", pen.referenceMs,
                pen.currentMs, pen.referenceMs / pen.currentMs, pen.identical ? "identical" : "DIFFER");
    for (int i = 0; i < 2; ++i)
        if (gFigures.penMesa[i] > 0)
            std::printf("%-44s %12.2f %12.2f %7.2fx  goal 3x Mesa: %s\n",
                        i == 0 ? "pen stroke 1.0 (canvas), Mesa vs kit::gl" : "pen stroke 2.14 (canvas), Mesa vs kit::gl",
                        gFigures.penMesa[i], gFigures.penOurs[i], gFigures.penMesa[i] / gFigures.penOurs[i],
                        gFigures.penMesa[i] >= 3 * gFigures.penOurs[i] ? "met" : "NOT met");
    if (gFigures.imageMesa > 0)
        std::printf("%-44s %12.2f %12.2f %7.2fx  goal 3x Mesa: %s; bytes %s\n", "image-in + read-back 2.14, Mesa vs kit::gl",
                    gFigures.imageMesa, gFigures.imageOurs, gFigures.imageMesa / gFigures.imageOurs,
                    gFigures.imageMesa >= 3 * gFigures.imageOurs ? "met" : "NOT met",
                    gFigures.imageIdentical ? "identical" : "DIFFER");
    // The same fingerprints the (unoptimised) tests check: optimisation must not change a byte.
    int matching = 0, total = 0;
    for (const auto& d : kit::gl::fingerprints::kDrawings) {
        ++total;
        const std::uint64_t got = kit::gl::fingerprints::draw(d);
        matching += got == d.expected;
        if (got != d.expected)
            std::printf("fingerprint of \"%s\": %llu, tests expect %llu\n", d.name,
                        static_cast<unsigned long long>(got), static_cast<unsigned long long>(d.expected));
    }
    std::printf("fingerprints of this build against the tests': %d of %d the same\n", matching, total);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Resources beside the application unless told otherwise; the screen at two device pixels per
    // point so that the on-screen case runs at the high-density canvas scale.
    if (!std::getenv("INKWRIGHT_RESOURCES")) {
        const std::string exe = QDir(QString::fromLocal8Bit(argv[0])).absolutePath().toStdString();
        const std::string dir = exe.substr(0, exe.find_last_of('/'));
        setenv("INKWRIGHT_RESOURCES", (dir + "/../bin/resources").c_str(), 1);
    }
    setenv("QT_SCALE_FACTOR", "2", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LP_NUM_THREADS", "1", 0);
    QApplication app(argc, argv);
    kit::setClock(&gClock);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    compareWithMesa();
    printGoals();
    benchmark::Shutdown();
    kit::setClock(nullptr);
    return 0;
}
