// One page turn of the real page editor at canvas scale 2.14, and what it costs the main thread:
// the editor in an offscreen window at two device pixels per point, a notebook of inked pages in
// a store in a temporary home, time on the virtual clock. Each turn leaves a page (drawn on: its
// ink read back and saved) for the next page's stored ink (read, decoded and drawn in).
//
// Printed: the main thread's time for one whole turn (the turn itself, its delayed layer
// refreshes, drawing the next page's ink in once it is decoded, a repaint, and taking in the
// background save), as its CPU time and the time it was blocked (the rest of its wall time in
// those steps: waiting, or not running), with the wall time of the whole turn until its ink is in
// and its save taken in, background work included; the pieces of ink work measured on their own
// with the same pictures (read-back, thumbnail, PNG encoding and decoding, image-in, and on which
// thread each runs now); then the time of a save of the main context after ten turns, with the
// main context's page changes left over; then the time of quitting after paging through twenty
// inked pages.
//
// The page ink is real ink: lines of a recorded handwriting-like path drawn by the canvas itself.

#include "editor/page_editor/ind_pad_view_cont.h"
#include "ink/draw_view/draw_view.h"
#include "ink/draw_view/ink_canvas.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/store/store.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/snapshot.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/image_transformers.h"
#include "shell/store/model.h"

#include <benchmark/benchmark.h>

#include <cstring>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

namespace {

namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace entity = shell::store::entity;

const QString kPadId = QStringLiteral("Dec 14, 2026, 5:43:05 PM");
constexpr int kPages = 22; // more than any benchmark turns through

kit::VirtualClock gClock;

double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// How long this thread has been ready to run but waiting for a core, in ms: the kernel's scheduler
// statistics, where it keeps them (0 elsewhere).
double waitingForACoreMs()
{
    unsigned long long running = 0, waiting = 0, slices = 0;
    if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(f, "%llu %llu %llu", &running, &waiting, &slices) != 3)
            waiting = 0;
        std::fclose(f);
    }
    return double(waiting) / 1e6;
}

// Lines of handwriting-like ink, drawn by the canvas at scale 2.14, read back as a page ink image.
QImage handwrittenPage(int seed)
{
    ink::InkState state;
    state.currentState = ink::InkState::Draw;
    state.colorHue = 0.6f;
    state.colorBrightness = 0.3f;
    ink::InkCanvas canvas(state, 768, 960, 2.14f);
    canvas.layoutSubviews();
    canvas.updateColor();
    for (int line = 0; line < 14; ++line) {
        ink::InkTouches touch(1);
        touch[0].id = 1;
        const double y0 = 80 + line * 60;
        for (int i = 0; i <= 240; ++i) {
            const double a = i * 0.35 + seed;
            touch[0].x = 60 + i * 2.7 + 6 * std::sin(a * 1.7);
            touch[0].y = y0 + 14 * std::sin(a) * std::cos(a * 0.37);
            touch[0].timestamp = i / 120.0;
            if (i == 0)
                canvas.touchesBegan(touch);
            else
                canvas.touchesMoved(touch);
        }
        canvas.touchesEnded(touch);
    }
    return canvas.snapshot();
}

// What the application's event loop does between two of its turns: posted events, and the views
// let go of (a turn's transition picture among them) deleted.
void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The page editor on a notebook of inked pages, as the library opens it.
struct Editor {
    QTemporaryDir home;
    std::filesystem::path file;
    kit::store::Store store;
    SharedEditingState shared;
    std::unique_ptr<kit::ui::Window> window;
    std::unique_ptr<kit::ui::NavigationController> nav;
    editor::indPadViewCont* screen = nullptr;
    int stroke = 0;

    explicit Editor(const std::vector<QImage>& inks)
    {
        qputenv("INKWRIGHT_HOME", home.path().toUtf8());
        kit::UserDefaults::resetStandard();
        for (const char* flag : {"FirstStart2", "JaJaAnnouncement", "FirstDraw"})
            kit::UserDefaults::standard().setInteger(flag, 1);
        kit::UserDefaults::standard().setInteger("FirstStart", 2);
        std::filesystem::create_directories(std::filesystem::path(home.path().toStdString()) / "Documents");
        file = std::filesystem::path(home.path().toStdString()) / "Tessaron.sqlite";
        if (!store.open(file, shell::store::model()).ok())
            std::abort();
        auto notebook = store.create(entity::Pad);
        notebook.setText(pad::PadID, kPadId);
        notebook.setText(pad::Title, QStringLiteral("Physics"));
        notebook.setText(pad::Type, QStringLiteral("Notebook"));
        for (int n = 1; n <= kPages; ++n) {
            auto row = store.create(entity::Page);
            row.setText(page::pagePadID, kPadId);
            row.setInteger(page::pageNO, n);
            row.setText(page::background, QStringLiteral("LinedPaper.png"));
            row.setText(page::text, QStringLiteral("<p>Page %1</p>").arg(n));
            const QImage& ink = inks[size_t(n - 1) % inks.size()];
            row.setImage(page::drawdata, ink);
            row.setImage(page::thumbdrawdata, shell::store::inkThumbnail(ink));
        }
        if (!store.save().ok())
            std::abort();

        window = std::make_unique<kit::ui::Window>();
        nav = std::make_unique<kit::ui::NavigationController>(std::make_unique<kit::ui::ViewController>());
        window->setRootViewController(nav.get());
        window->makeKeyAndVisible();
        shared.currentPadIndex = kPadId;
        shared.currentPadTitle = QStringLiteral("Physics");
        shared.currentPadType = QStringLiteral("Notebook");
        shared.currentPadPage = 1;
        editor::PageEditorServices services{shared, store, [](const QString&) {},
                                            [] { return std::unique_ptr<kit::ui::ViewController>(); }};
        auto made = std::make_unique<editor::indPadViewCont>(services);
        screen = made.get();
        nav->pushViewController(std::move(made), false);
        screen->view();
        screen->setStateDraw();
        run(1.0);
        settle();
    }
    ~Editor()
    {
        nav.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        store.close();
        gClock.runPosted();
        editor::editorState() = {};
    }

    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.01) {
            gClock.advance(0.01);
            processEvents();
        }
    }
    void settle()
    {
        store.waitForBlockSaves();
        inkIn();
    }
    // The page's stored ink, decoded off the main thread, is drawn in.
    void inkIn()
    {
        screen->pageInk().waitForDecoding();
        gClock.runPosted();
        processEvents();
    }
    // A stroke on the page shown, so that the turn has its ink to read back and save.
    void drawOnPage()
    {
        auto& canvas = screen->drawView()->canvas();
        ink::InkTouches touch(1);
        touch[0].id = 7;
        const double y = 120 + (stroke++ % 12) * 60;
        for (int i = 0; i <= 40; ++i) {
            touch[0].x = 100 + i * 12;
            touch[0].y = y + 10 * std::sin(i * 0.4);
            touch[0].timestamp = 100 + stroke + i / 120.0;
            if (i == 0)
                canvas.touchesBegan(touch);
            else
                canvas.touchesMoved(touch);
        }
        canvas.touchesEnded(touch);
        run(0.6);
    }
};

struct Turn {
    // The main thread's CPU time in each step of the turn.
    double call = 0;    // the turn itself: saving the page left, loading the next
    double delayed = 0; // its delayed calls over the next second (paper, strip, ink when decoded)
    double inkIn = 0;   // drawing the ink in when it was decoded after the delayed calls
    double repaint = 0; // one repaint of the window afterwards
    double merge = 0;   // taking in what the background save wrote
    // The main thread's wall time in those steps beyond its CPU time: waiting (for a lock, another
    // thread, the disk) or ready to run but without a core; and how much of it was the latter.
    double blocked = 0;
    double withoutACore = 0;
    double wall = 0; // the whole turn until its ink is in and its save taken in, background work included
    int turns = 0;
    double cpu() const { return call + delayed + inkIn + repaint + merge; }
    double mainThread() const { return cpu() + blocked; }
};

struct Figures {
    double scale = 0;
    double readBack = 0, thumbnail = 0, encode = 0, decode = 0, imageIn = 0, pagePicture = 0;
    Turn drawnOn, clean;
    double mainSave = 0;
    int changesLeft = -1;
    double quit = 0;
    double pagingMb = 0; // resident memory the paging through twenty pages added
};
Figures gFigures;
std::vector<QImage> gInks;

const std::vector<QImage>& inks()
{
    if (gInks.empty())
        for (int seed = 0; seed < 3; ++seed)
            gInks.push_back(handwrittenPage(seed));
    return gInks;
}

// The process's resident memory now, in MB, after the allocator has given back what is free (so
// that what is counted is what is held).
double residentMb()
{
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Average milliseconds of fn over n runs.
double average(int n, const std::function<void()>& fn)
{
    const double start = wallMs();
    for (int i = 0; i < n; ++i)
        fn();
    return (wallMs() - start) / n;
}

void BM_InkPieces(benchmark::State& st)
{
    const QImage ink = inks().front();
    const QByteArray png = shell::store::ImageToDataTransformer::encode(ink);
    ink::InkState state;
    state.currentState = ink::InkState::Draw;
    ink::InkCanvas canvas(state, 768, 960, 2.14f);
    canvas.layoutSubviews();
    // The picture a turn draws in: the page's ink as decoded from the store.
    state.drawImageNew = shell::store::ImageToDataTransformer::decode(png);
    for (auto _ : st) {
        gFigures.readBack = average(5, [&] { benchmark::DoNotOptimize(canvas.snapshot().constBits()); });
        gFigures.thumbnail = average(5, [&] { benchmark::DoNotOptimize(shell::store::inkThumbnail(ink).constBits()); });
        gFigures.encode = average(3, [&] { benchmark::DoNotOptimize(shell::store::ImageToDataTransformer::encode(ink).size()); });
        gFigures.decode = average(5, [&] { benchmark::DoNotOptimize(shell::store::ImageToDataTransformer::decode(png).constBits()); });
        gFigures.imageIn = average(5, [&] { canvas.imageToContext(); });
    }
    st.counters["png_kB"] = png.size() / 1024.0;
    st.SetLabel("scale 2.14, 1643 x 2054");
}
BENCHMARK(BM_InkPieces)->Iterations(1)->Unit(benchmark::kMillisecond);

// Turns forward through inked pages not shown before (as when paging through a notebook), after a
// stroke on the page left (drawnOn) or none (clean): the main thread's CPU time in each step of the
// turn and the time it was blocked in them. The virtual clock runs the delayed calls and the
// transition's steps without painting each of them; the window is painted once afterwards. Where
// the benchmark waits for the decoding or the store's writer, the application's main thread would
// be idle in its event loop: those waits count in the turn's wall time only.
void measureTurns(benchmark::State& st, bool drawOn, Turn& out)
{
    Editor e(inks());
    gFigures.scale = e.screen->drawView()->canvasScale();
    gFigures.pagePicture = average(3, [&] { benchmark::DoNotOptimize(kit::ui::snapshot(e.screen->padView())); });
    Turn sum;
    struct Mark {
        double cpu = threadMs();
        double wall = wallMs();
        double queued = waitingForACoreMs();
    };
    // The main thread's CPU time since mark goes to step; the rest of its wall time is blocked.
    const auto step = [&sum](double& slot, const Mark& since) {
        const Mark now;
        slot += now.cpu - since.cpu;
        sum.blocked += std::max(0.0, (now.wall - since.wall) - (now.cpu - since.cpu));
        sum.withoutACore += now.queued - since.queued;
    };
    for (auto _ : st) {
        st.PauseTiming();
        if (drawOn)
            e.drawOnPage();
        else
            e.run(0.6);
        st.ResumeTiming();
        const double start = wallMs();
        Mark mark;
        e.screen->turner().rightTurn();
        step(sum.call, mark);
        mark = {};
        gClock.advance(1.0);
        step(sum.delayed, mark);

        st.PauseTiming();
        e.screen->pageInk().waitForDecoding(); // the decoding's thread, when it is still at work
        st.ResumeTiming();
        mark = {};
        gClock.runPosted();
        step(sum.inkIn, mark);
        mark = {};
        processEvents();
        step(sum.repaint, mark);

        st.PauseTiming();
        e.store.waitForBlockSaves(); // the writer's encoding, off the main thread
        st.ResumeTiming();
        mark = {};
        gClock.runPosted();
        step(sum.merge, mark);
        sum.wall += wallMs() - start;
        if (!e.screen->isReadyForDrawing())
            std::abort(); // the ink never came in
        ++sum.turns;
    }
    out = sum;
    for (double* v : {&out.call, &out.delayed, &out.inkIn, &out.repaint, &out.merge, &out.blocked, &out.withoutACore, &out.wall})
        *v /= sum.turns;
    st.counters["main_cpu_ms"] = out.cpu();
    st.counters["main_blocked_ms"] = out.blocked;
    st.counters["wall_ms"] = out.wall;
    st.SetLabel("scale " + std::to_string(gFigures.scale).substr(0, 4));
}

void BM_TurnAfterAStroke(benchmark::State& st) { measureTurns(st, true, gFigures.drawnOn); }
BENCHMARK(BM_TurnAfterAStroke)->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_TurnOffACleanPage(benchmark::State& st) { measureTurns(st, false, gFigures.clean); }
BENCHMARK(BM_TurnOffACleanPage)->Iterations(8)->Unit(benchmark::kMillisecond);

// Ten turns forward through inked pages, a stroke on each, then a save of the main context (as
// leaving the editor, a new page, an insert or going to the background make).
void BM_MainSaveAfterTenTurns(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        Editor e(inks());
        for (int n = 0; n < 10; ++n) {
            e.drawOnPage();
            e.screen->turner().rightTurn();
            e.run(1.0);
            e.inkIn();
        }
        e.settle();
        int changed = 0;
        for (const auto& row : e.store.fetch(entity::Page, kit::store::Predicate("(pagePadID == %@)", {kPadId})))
            changed += row.hasChanges();
        gFigures.changesLeft = changed;
        const double w0 = wallMs();
        e.store.save();
        gFigures.mainSave = wallMs() - w0;
        st.SetIterationTime(gFigures.mainSave / 1000.0);
        st.ResumeTiming();
    }
    st.counters["page_changes_left"] = gFigures.changesLeft;
}
BENCHMARK(BM_MainSaveAfterTenTurns)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Paging through twenty inked pages (no stroke on them), then quitting as the application does:
// the editor's save of the page shown, the wait for the writer, the main context's save and the
// store's close, on the main thread by the wall clock.
void BM_QuitAfterTwentyPages(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        Editor e(inks());
        e.settle();
        const double before = residentMb();
        for (int n = 0; n < 20; ++n) {
            e.screen->turner().rightTurn();
            e.run(1.0);
            e.inkIn();
        }
        e.settle();
        gFigures.pagingMb = residentMb() - before;
        const double w0 = wallMs();
        kit::postNotification("willResignActive");
        e.store.waitForBlockSaves();
        e.store.save();
        e.store.close();
        gFigures.quit = wallMs() - w0;
        st.SetIterationTime(gFigures.quit / 1000.0);
        st.ResumeTiming();
    }
    st.counters["paging_MB"] = gFigures.pagingMb;
}
BENCHMARK(BM_QuitAfterTwentyPages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void printTurn(const char* name, const Turn& t)
{
    std::printf("%-58s %8.1f  (CPU %.1f: the turn %.1f, delayed calls %.1f, ink in %.1f, repaint %.1f, merge %.1f;"
                " blocked %.1f, %.1f of it without a core; wall %.1f)\n",
                name, t.mainThread(), t.cpu(), t.call, t.delayed, t.inkIn, t.repaint, t.merge, t.blocked, t.withoutACore,
                t.wall);
}

void printGoals()
{
    const Figures& f = gFigures;
    std::printf("\nOne page turn at canvas scale %.2f (this run)\n", f.scale);
    std::printf("%-58s %8s  %s\n", "piece", "ms", "where it runs");
    std::printf("%-58s %8.1f  %s\n", "read-back of the page left (when drawn on)", f.readBack, "main thread");
    std::printf("%-58s %8.1f  %s\n", "its 64 x 80 thumbnail", f.thumbnail, "main thread");
    std::printf("%-58s %8.1f  %s\n", "PNG encoding of its ink", f.encode, "store's writer thread");
    std::printf("%-58s %8.1f  %s\n", "PNG decoding of the next page's ink", f.decode, "a thread of its own");
    std::printf("%-58s %8.1f  %s\n", "image-in of the next page's ink", f.imageIn, "main thread");
    std::printf("%-58s %8.1f  %s\n", "picture of the page for the transition", f.pagePicture, "main thread");
    std::printf("main thread ms of a whole turn, CPU and blocked (wall: the whole turn, background work included):\n");
    printTurn("  after a stroke on the page left", f.drawnOn);
    printTurn("  off a page not drawn on", f.clean);
    const double worst = std::max(f.drawnOn.mainThread(), f.clean.mainThread());
    std::printf("goal: a whole turn at most 50 ms on the main thread, CPU and blocked time together: %s (%.1f ms at most;"
                " blocked %.1f ms)\n",
                worst <= 50 ? "met" : "NOT met", worst, std::max(f.drawnOn.blocked, f.clean.blocked));
    std::printf("main-context save after ten turns: %.1f ms, page changes left before it: %d (goal: none)\n",
                f.mainSave, f.changesLeft);
    std::printf("quitting after paging through twenty inked pages: %.1f ms (the paging added %.0f MB of resident memory)\n",
                f.quit, f.pagingMb);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Resources beside the application unless told otherwise.
    if (!std::getenv("INKWRIGHT_RESOURCES")) {
        const std::string exe = QDir(QString::fromLocal8Bit(argv[0])).absolutePath().toStdString();
        const std::string dir = exe.substr(0, exe.find_last_of('/'));
        setenv("INKWRIGHT_RESOURCES", (dir + "/../bin/resources").c_str(), 1);
    }
    // A desk screen of two device pixels per point, large enough for the window at one point per
    // pixel of its own: Qt's offscreen screen from a configuration file. The benchmark runner asks
    // for the plain offscreen platform, which has one pixel per point: that one gets the file too.
    QTemporaryDir screenDir;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "offscreen") == 0) {
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write("{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": false, \"screens\": "
                       "[{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": 3840, \"height\": 2400, "
                       "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 2}]}");
        file.close();
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.toStdString()).c_str(), 1);
    }
    QApplication app(argc, argv);
    kit::setClock(&gClock);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printGoals();
    benchmark::Shutdown();
    gInks.clear();
    kit::setClock(nullptr);
    return 0;
}
