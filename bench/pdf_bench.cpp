// What a notebook PDF costs: a notebook whose every page has ink, a full page of typed text, two
// placed photos and an imported PDF page picture, rendered from a real store into Documents the way
// the application renders it (read on the main thread, decoded on helper threads, drawn on a
// worker). Measured against the
// floor: the same pages' stored pictures decoded and written into a PDF with no layout at all.
// Prints the 200-page time, pages a second, the peak memory (which should not grow with the page
// count) and the ratio to the floor, with the goal.
#include "exchange/pdf_renderer/notebook_pdf_renderer.h"
#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/graphics/pdf_writer.h"
#include "kit/store/store.h"
#include "shell/store/model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace model = shell::store;
const QString kPad = QStringLiteral("Dec 14, 2026, 5:43:05 PM");

QImage ink(int seed)
{
    QImage image(768, 960, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 120), 3, Qt::SolidLine, Qt::RoundCap));
    for (int stroke = 0; stroke < 40; ++stroke) {
        QPainterPath path(QPointF(40 + (stroke * 37 + seed * 13) % 680, 40 + (stroke * 53 + seed * 7) % 880));
        for (int i = 1; i < 30; ++i)
            path.lineTo(path.currentPosition() + QPointF(4 + 3 * std::sin(i + stroke), 6 * std::cos(i * 0.7 + seed)));
        p.drawPath(path);
    }
    return image;
}

// An imported page: white paper with grey text lines, the way a PDF page picture looks.
QImage importedPage()
{
    QImage image(768, 960, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(17, 0, 734, 937), Qt::white);
    for (int y = 60; y < 900; y += 18)
        p.fillRect(QRect(60, y, 520 + (y * 7) % 120, 8), QColor(60, 60, 60));
    return image;
}

QImage photo(QColor color)
{
    QImage image(320, 240, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    p.fillRect(image.rect(), color);
    p.fillRect(QRect(40, 40, 240, 160), color.darker());
    return image;
}

QString fullPageText()
{
    QString html = QStringLiteral("Meeting notes for <b>Tuesday</b>");
    for (int i = 1; i < 31; ++i)
        html += QStringLiteral("<div>%1. <font color=\"#ff0000\">item</font> with <i>some</i> words and a longer tail</div>").arg(i);
    return html;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The current resident memory, KiB.
long residentKiB()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One notebook store per page count, made once for every benchmark that needs it.
struct Notebook {
    QTemporaryDir home;
    kit::store::Store store;
};

Notebook& notebook(int pageCount)
{
    static std::map<int, std::unique_ptr<Notebook>> made;
    auto& slot = made[pageCount];
    if (slot)
        return *slot;
    slot = std::make_unique<Notebook>();
    Notebook& n = *slot;
    qputenv("INKWRIGHT_HOME", n.home.path().toUtf8());
    const std::filesystem::path root(n.home.path().toStdString());
    std::filesystem::create_directories(root / "Documents");
    n.store.open(root / "Tessaron.sqlite", model::model());
    const QImage picture = importedPage();
    for (int p = 1; p <= pageCount; ++p) {
        auto page = n.store.create(model::entity::Page);
        page.setText(model::page::pagePadID, kPad);
        page.setInteger(model::page::pageNO, p);
        page.setText(model::page::text, fullPageText());
        page.setImage(model::page::drawdata, ink(p));
        page.setImage(model::page::pdfdata, picture);
        for (int i = 0; i < 2; ++i) {
            auto image = n.store.create(model::entity::Image);
            image.setText(model::image::imagePadID, kPad);
            image.setInteger(model::image::imagePageNO, p);
            image.setReal(model::image::xPos, 80 + 300 * i);
            image.setReal(model::image::yPos, 500.5);
            image.setReal(model::image::width, 280);
            image.setReal(model::image::height, 210);
            image.setImage(model::image::image, photo(i ? Qt::darkGreen : Qt::darkCyan));
        }
        // Saved page by page, so that setting up does not hold every picture at once.
        n.store.save();
    }
    // Read back from the file, as a notebook is when it is rendered.
    n.store.close();
    n.store.open(root / "Tessaron.sqlite", model::model());
    return n;
}

struct Figures {
    double seconds = 0;
    long peakKiB = 0;
    long growthKiB = 0;
};
std::map<std::pair<std::string, int>, Figures>& figures()
{
    static std::map<std::pair<std::string, int>, Figures> all;
    return all;
}

// The floor: every stored picture of every page decoded and drawn into a PDF, no text, no layout,
// no filter.
bool writeFloor(kit::store::Context& context, const std::filesystem::path& path)
{
    auto writer = kit::PdfWriter::create(path, QSizeF(608, 760));
    if (!writer)
        return false;
    auto pages = context.fetch(model::entity::Page, kit::store::Predicate("(pagePadID == %@)", {kPad}));
    for (auto& page : pages) {
        QPainter& p = writer->beginPage();
        const auto images = context.fetch(model::entity::Image,
                                          kit::store::Predicate("(imagePadID == %@) AND (imagePageNO == %i)",
                                                                {kPad, qint64(page.integer(model::page::pageNO))}));
        for (const auto& row : images)
            p.drawImage(QRectF(row.real(model::image::xPos), row.real(model::image::yPos), row.real(model::image::width),
                               row.real(model::image::height)),
                        row.image(model::image::image));
        p.drawImage(QRectF(0, 0, 608, 760), page.image(model::page::pdfdata));
        p.drawImage(QRectF(0, 0, 608, 760), page.image(model::page::drawdata));
        page = kit::store::Object();
    }
    return writer->commit() == kit::PdfWriter::Status::Ok;
}

// The application's way: the job, its worker and the main thread's event loop.
bool renderWithJob(kit::store::Context& context)
{
    std::optional<exchange::RenderResult> result;
    auto job = exchange::PdfRenderJob::start(context, kPad, exchange::PageSelection::wholeNotebook(),
                                             QStringLiteral("Bench.pdf"), {}, {},
                                             [&](const exchange::RenderResult& r) { result = r; });
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return result->written();
}

void run(benchmark::State& state, const std::string& what, const std::function<bool(Notebook&)>& once)
{
    const int pageCount = int(state.range(0));
    Notebook& n = notebook(pageCount);
    qputenv("INKWRIGHT_HOME", n.home.path().toUtf8());
    Figures f;
    for (auto _ : state) {
        const long before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        if (!once(n)) {
            state.SkipWithError("the PDF was not written");
            break;
        }
        f.seconds = double(timer.nsecsElapsed()) / 1e9;
        f.growthKiB = std::max(f.growthKiB, residentKiB() - before);
    }
    f.peakKiB = peakResidentKiB();
    figures()[{what, pageCount}] = f;
    state.counters["pages/s"] = benchmark::Counter(double(pageCount) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak RSS MiB"] = double(f.peakKiB) / 1024;
}

void BM_Floor(benchmark::State& state)
{
    run(state, "floor", [](Notebook& n) {
        return writeFloor(n.store.context(), std::filesystem::path(n.home.path().toStdString()) / "Documents" / "Floor.pdf");
    });
}
void BM_RenderNotebook(benchmark::State& state)
{
    run(state, "render", [](Notebook& n) { return renderWithJob(n.store.context()); });
}
BENCHMARK(BM_Floor)->Arg(50)->Arg(200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderNotebook)->Arg(50)->Arg(200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void printSummary()
{
    const auto render = figures().find({"render", 200});
    const auto floor = figures().find({"floor", 200});
    const auto render50 = figures().find({"render", 50});
    if (render == figures().end() || floor == figures().end())
        return;
    const double pagesPerSecond = 200 / render->second.seconds;
    const double ratio = render->second.seconds / floor->second.seconds;
    std::printf("\nNotebook PDF, 200 pages: %.2f s, %.1f pages/s, peak memory %.0f MiB", render->second.seconds,
                pagesPerSecond, double(render->second.peakKiB) / 1024);
    if (render50 != figures().end())
        std::printf(" (growth while rendering: 50 pages %.0f MiB, 200 pages %.0f MiB)",
                    double(render50->second.growthKiB) / 1024, double(render->second.growthKiB) / 1024);
    std::printf("\nFloor (pictures only), 200 pages: %.2f s; ratio %.2fx\n", floor->second.seconds, ratio);
    std::printf("Goal (>= 40 pages/s, <= 1.5x the floor): %s\n",
                pagesPerSecond >= 40 && ratio <= 1.5 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
