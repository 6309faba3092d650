// What the page editor pays for its text while the user types: the poll reads the page HTML every
// 0.3 s and the page-full rule measures the text after each change. Measured on a full page of 31
// styled lines.
#include "kit/text/page_html.h"
#include "kit/text/page_look.h"
#include "kit/text/rich_text_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Builds a heading line plus thirty div lines (i runs 1 to 30), giving 31 lines that mix entities,
// font size and colour, italic, underline and a non-ASCII bullet.
QString fullPage()
{
    QString html = "Shopping&nbsp; list for <b>Saturday</b>";
    for (int i = 1; i < 31; ++i)
        html += QString("<div>%1. <font size=\"5\" color=\"#ff0000\">item</font> with <i>some</i> words, "
                        "&nbsp; &nbsp;spaced and <u>underlined</u> ●</div>").arg(i);
    return html;
}

kit::text::PageLook editableLook()
{
    kit::text::PageLook look;
    look.editable = true;
    return look;
}

// Times a full round trip per iteration: parsing the HTML, then serializing the result back.
void BM_ReadAndWritePageHtml(benchmark::State& state)
{
    const QString html = fullPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(kit::text::serializePageHtml(kit::text::parsePageHtml(html)));
}
BENCHMARK(BM_ReadAndWritePageHtml)->Unit(benchmark::kMicrosecond);

void BM_ViewInnerHtml(benchmark::State& state)
{
    // The page is loaded once before the loop, so only reading the HTML back is timed.
    kit::text::RichTextView view;
    view.loadPage(editableLook(), fullPage());
    for (auto _ : state)
        benchmark::DoNotOptimize(view.innerHtml());
}
BENCHMARK(BM_ViewInnerHtml)->Unit(benchmark::kMicrosecond);

void BM_MeasureContentHeight(benchmark::State& state)
{
    kit::text::RichTextView view;
    view.loadPage(editableLook(), fullPage());
    for (auto _ : state) {
        // Copying into the twin sits inside the loop, so each iteration pays for the copy as well
        // as the height.
        view.copyToMeasuringTwin();
        benchmark::DoNotOptimize(view.measuringTwinHeight());
    }
}
BENCHMARK(BM_MeasureContentHeight)->Unit(benchmark::kMicrosecond);

void BM_LoadPage(benchmark::State& state)
{
    kit::text::RichTextView view;
    const QString html = fullPage();
    // The HTML is built once outside the loop, so only the reload of the same view is timed.
    for (auto _ : state)
        view.loadPage(editableLook(), html);
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // With overwrite set to 0, a platform already chosen by the caller is kept; offscreen is only
    // the default.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
