// What a notebook PDF costs: a notebook whose every page has ink, a full page of typed text, two
// placed photos and an imported PDF page picture, rendered from a real store into Documents. Reports
// pages a second, the file size and the peak resident memory (which should not grow with the
// page count, since pages are written out one at a time).
#include "exchange/pdf_renderer/notebook_pdf_renderer.h"
#include "kit/store/store.h"
#include "shell/store/model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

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

void BM_RenderNotebook(benchmark::State& state)
{
    const int pageCount = int(state.range(0));
    QTemporaryDir home;
    qputenv("INKWRIGHT_HOME", home.path().toUtf8());
    std::filesystem::create_directories(std::filesystem::path(home.path().toStdString()) / "Documents");

    kit::store::Store store;
    if (!store.open(std::filesystem::path(home.path().toStdString()) / "Tessaron.sqlite", model::model())) {
        state.SkipWithError("store did not open");
        return;
    }
    const QImage picture = importedPage();
    for (int n = 1; n <= pageCount; ++n) {
        auto page = store.create(model::entity::Page);
        page.setText(model::page::pagePadID, kPad);
        page.setInteger(model::page::pageNO, n);
        page.setText(model::page::text, fullPageText());
        page.setImage(model::page::drawdata, ink(n));
        page.setImage(model::page::pdfdata, picture);
        for (int i = 0; i < 2; ++i) {
            auto image = store.create(model::entity::Image);
            image.setText(model::image::imagePadID, kPad);
            image.setInteger(model::image::imagePageNO, n);
            image.setReal(model::image::xPos, 80 + 300 * i);
            image.setReal(model::image::yPos, 500.5);
            image.setReal(model::image::width, 280);
            image.setReal(model::image::height, 210);
            image.setImage(model::image::image, photo(i ? Qt::darkGreen : Qt::darkCyan));
        }
        // Saved page by page, so that setting up does not hold every picture at once.
        store.save();
    }
    // Read back from the file, as a notebook is when it is rendered.
    store.close();
    store.open(std::filesystem::path(home.path().toStdString()) / "Tessaron.sqlite", model::model());

    exchange::RenderResult result;
    for (auto _ : state) {
        result = exchange::renderNotebook(store.context(), kPad, QStringLiteral("Bench"));
        if (!result.written()) {
            state.SkipWithError("the PDF was not written");
            break;
        }
    }
    state.counters["pages/s"] = benchmark::Counter(double(pageCount) * double(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code ec;
    state.counters["file KiB"] = double(std::filesystem::file_size(result.path, ec)) / 1024;
    state.counters["peak RSS MiB"] = double(peakResidentKiB()) / 1024;
    store.close();
    qunsetenv("INKWRIGHT_HOME");
}
BENCHMARK(BM_RenderNotebook)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
