// The object store against the same work done with plain SQLite statements: saving pages, fetching
// one notebook's pages among 10,000, counting them, and a case- and accent-blind text search. After
// the runs a table gives each store figure as a multiple of its plain-SQLite counterpart.

#include "kit/store/detail/text_fold.h"
#include "kit/store/store.h"
#include "shell/store/image_transformers.h"
#include "shell/store/model.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <memory>
#include <string>

namespace {

namespace s = shell::store;
using kit::store::Predicate;

// Each fetch and count benchmark walks the notebooks with k++ % notebooks, so successive
// iterations ask for a different notebook and wrap back to the first after 100.
constexpr int notebooks = 100;
constexpr int pagesPerNotebook = 100; // 10,000 pages in all

// Draws 40 near-level strokes; y stays within 40 to h - 41 (for h = 960, 40 to 919), so h must
// exceed 80 or the modulo has no valid range.
QImage inkImage(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        p.setPen(QPen(QColor(20, 20, 120, 200), 3));
        const int y = 40 + ((i * 23 + seed) % (h - 80));
        p.drawLine(30, y, w - 30 - (i * 17 % 200), y + (i % 7) - 3);
    }
    return img;
}

// Builds 120 words cycled from the eight below, starting at word n % 8, with a line break after
// every twelfth word, so each page carries 10 breaks.
QString pageHtml(int n)
{
    QString html;
    const char* words[] = {"note", "meeting", "idea", "draft", "review", "plan", "list", "sketch"};
    for (int i = 0; i < 120; ++i)
        html += QString::fromLatin1(words[(n + i) % 8]) + (i % 12 == 11 ? "<br />" : " ");
    // Only these pages can match the "cafe" searches, and only when accents are ignored; among the
    // 10,000 set-up pages, numbered 1 to 10,000, that is 103 of them.
    if (n % 97 == 0)
        html += QStringLiteral("Un Café au lait ");
    return QStringLiteral("<div style=\"font-family: ArialMT\">%1</div>").arg(html);
}

// Gives one distinct key per k: k = 0 yields day number 1 and k = 99 yields 100, so the 100
// notebooks never share a key.
QString padId(int k)
{
    return QStringLiteral("Dec %1, 2026, 5:43:05 PM").arg(k + 1);
}

// A file and a plain connection to it, closed at the end.
struct Raw {
    sqlite3* db = nullptr;
    explicit Raw(const std::string& path)
    {
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        // Lets this plain connection run the store's text functions, such as the one
        // SearchText_raw calls, which plain SQLite does not have.
        kit::store::detail::registerTextFunctions(db);
    }
    ~Raw() { sqlite3_close(db); }
    // The persistent flag tells SQLite the statement will be reused over many runs; the caller
    // finalizes it, and on failure the result stays null.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        return st;
    }
};

// Members are built in order, so ink exists before thumb is scaled from it, and destroyed in
// reverse, so raw and store close before the temporary folder is removed.
struct Data {
    QTemporaryDir dir;
    std::string file;
    kit::store::Store store;
    std::unique_ptr<Raw> raw;
    QImage ink = inkImage(768, 960, 1);
    QImage thumb = ink.scaled(64, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    Data()
    {
        file = dir.path().toStdString() + "/Tessaron.sqlite";
        // Opened first so that the store creates the Page table the plain inserts below write
        // into.
        store.open(file, s::model());
        // 10,000 pages through plain statements (the store's own tables), so that setting up
        // does not take minutes of PNG encoding.
        Raw fill(file);
        // Encoded once: all 10,000 rows share the same picture bytes and differ only in key,
        // number and text.
        const QByteArray png = s::ImageToDataTransformer::encode(ink);
        const QByteArray thumbPng = s::ImageToDataTransformer::encode(thumb);
        // One transaction around all the inserts, so the file is committed once instead of per
        // row.
        sqlite3_exec(fill.db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = fill.prepare(
            "INSERT INTO Page (pagePadID, pageNO, text, drawdata, thumbdrawdata, background) VALUES (?, ?, ?, ?, ?, ?)");
        for (int k = 0; k < notebooks; ++k) {
            const QByteArray id = padId(k).toUtf8();
            for (int n = 1; n <= pagesPerNotebook; ++n) {
                const QByteArray html = pageHtml(k * pagesPerNotebook + n).toUtf8();
                // Transient binding makes SQLite copy the bytes, as html is rebuilt each pass and
                // would be gone before the next step.
                sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 2, n);
                sqlite3_bind_text(st, 3, html.constData(), int(html.size()), SQLITE_TRANSIENT);
                sqlite3_bind_blob(st, 4, png.constData(), int(png.size()), SQLITE_TRANSIENT);
                sqlite3_bind_blob(st, 5, thumbPng.constData(), int(thumbPng.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 6, "LinedPaper.png", -1, SQLITE_STATIC);
                sqlite3_step(st);
                // Reset lets the same statement run again; each bound value stays until rebound,
                // and each is rebound before the next step.
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        sqlite3_exec(fill.db, "COMMIT", nullptr, nullptr, nullptr);
        // The store hands out keys after the rows already there.
        store.close();
        store.open(file, s::model());
        // A second connection kept for the raw benchmarks; fill closes when the constructor ends.
        raw = std::make_unique<Raw>(file);
    }
};

// Built on its first call; main calls it before running, so the long set-up never lands inside a
// timed benchmark.
Data& data()
{
    static Data d;
    return d;
}

// ---- saving pages ----

void SavePage_store(benchmark::State& state)
{
    auto& d = data();
    int n = 0;
    for (auto _ : state) {
        // One page and one save per iteration, so each store figure includes a commit, as each raw
        // iteration does with its own transaction.
        auto page = d.store.create(s::entity::Page);
        page.setText(s::page::pagePadID, QStringLiteral("bench"));
        page.setInteger(s::page::pageNO, ++n);
        page.setText(s::page::text, pageHtml(n));
        page.setImage(s::page::drawdata, d.ink);
        page.setImage(s::page::thumbdrawdata, d.thumb);
        page.setText(s::page::background, QStringLiteral("LinedPaper.png"));
        d.store.save();
    }
    state.SetItemsProcessed(state.iterations());
}

void SavePage_raw(benchmark::State& state)
{
    auto& d = data();
    // Keys far above the store's, which hands out its own.
    sqlite3_stmt* st = d.raw->prepare("INSERT INTO Page (\"_pk\", pagePadID, pageNO, text, drawdata, thumbdrawdata, "
                                      "background) VALUES (1000000000000 + ?7, ?1, ?2, ?3, ?4, ?5, ?6)");
    int n = 0;
    for (auto _ : state) {
        ++n;
        // The key is 1,000,000,000,000 plus n, so the first row gets 1,000,000,000,001.
        sqlite3_bind_int(st, 7, n);
        // Encoded inside the loop because the store is handed pictures and encodes them on saving,
        // so both sides pay for it.
        const QByteArray png = s::ImageToDataTransformer::encode(d.ink);
        const QByteArray thumbPng = s::ImageToDataTransformer::encode(d.thumb);
        const QByteArray html = pageHtml(n).toUtf8();
        // IMMEDIATE takes the write lock at the start of the transaction rather than at the
        // insert.
        sqlite3_exec(d.raw->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // A notebook key unlike any padId, so these rows and the store's "bench" rows never change
        // the fetched notebooks' counts.
        sqlite3_bind_text(st, 1, "bench-raw", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, n);
        sqlite3_bind_text(st, 3, html.constData(), int(html.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 4, png.constData(), int(png.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 5, thumbPng.constData(), int(thumbPng.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, "LinedPaper.png", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_exec(d.raw->db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations());
}

// ---- the pages of one notebook among 10,000 ----

void FetchNotebookPages_store(benchmark::State& state)
{
    auto& d = data();
    int k = 0;
    for (auto _ : state) {
        const auto pages = d.store.fetchAll(s::entity::Page, s::page::pageNO, true,
                                            Predicate("(pagePadID == %@)", {padId(k++ % notebooks)}));
        // Summing text lengths makes each row's text really be read, matching the raw side's
        // decoding of column 3.
        qsizetype chars = 0;
        for (const auto& p : pages)
            chars += p.text(s::page::text).size();
        benchmark::DoNotOptimize(chars);
        // Each notebook holds exactly pagesPerNotebook pages; any other count flags the run so its
        // time is left out of the ratio table.
        if (pages.size() != pagesPerNotebook)
            state.SkipWithError("wrong page count");
    }
    state.SetItemsProcessed(state.iterations() * pagesPerNotebook);
}

void FetchNotebookPages_raw(benchmark::State& state)
{
    auto& d = data();
    // Five columns and no pictures, read in page order.
    sqlite3_stmt* st = d.raw->prepare("SELECT \"_pk\", pagePadID, pageNO, text, background FROM Page "
                                      "WHERE pagePadID = ? ORDER BY pageNO");
    int k = 0;
    for (auto _ : state) {
        const QByteArray id = padId(k++ % notebooks).toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        qsizetype chars = 0;
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                                                   sqlite3_column_bytes(st, 3));
            chars += text.size();
        }
        // Reset after the rows run out, so the next bind starts a fresh query.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(chars);
        if (rows != pagesPerNotebook)
            state.SkipWithError("wrong page count");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * pagesPerNotebook);
}

// ---- counting ----

void CountNotebookPages_store(benchmark::State& state)
{
    auto& d = data();
    int k = 0;
    // No items-processed figure here: each iteration is one count query.
    for (auto _ : state)
        benchmark::DoNotOptimize(d.store.count(s::entity::Page, Predicate("(pagePadID == %@)", {padId(k++ % notebooks)})));
}

void CountNotebookPages_raw(benchmark::State& state)
{
    auto& d = data();
    sqlite3_stmt* st = d.raw->prepare("SELECT count(*) FROM Page WHERE pagePadID = ?");
    int k = 0;
    for (auto _ : state) {
        const QByteArray id = padId(k++ % notebooks).toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        // A count query returns a single row, so one step is enough before reading column 0.
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// ---- search over the text of 10,000 pages ----

void SearchText_store(benchmark::State& state)
{
    auto& d = data();
    for (auto _ : state) {
        const auto found = d.store.fetch(s::entity::Page, Predicate("(text CONTAINS[cd] %@)", {QStringLiteral("cafe")}));
        benchmark::DoNotOptimize(found.size());
    }
    // Counts only the 10,000 set-up pages; rows committed by the save benchmarks, which run
    // earlier, stay in the file and are scanned too.
    state.SetItemsProcessed(state.iterations() * notebooks * pagesPerNotebook);
}

// The same SQL function over a plain statement: the cost of the layer alone.
void SearchText_raw(benchmark::State& state)
{
    auto& d = data();
    sqlite3_stmt* st = d.raw->prepare("SELECT \"_pk\", pagePadID, pageNO, text, background FROM Page "
                                      "WHERE inkwright_contains(text, ?, 3)");
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, "cafe", -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * notebooks * pagesPerNotebook);
}

// SQLite's own LIKE: ignores ASCII case only (so it misses "Café"), shown for scale.
void SearchText_rawLike(benchmark::State& state)
{
    auto& d = data();
    sqlite3_stmt* st = d.raw->prepare("SELECT \"_pk\", pagePadID, pageNO, text, background FROM Page "
                                      "WHERE text LIKE '%' || ? || '%' ESCAPE '\\'");
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, "cafe", -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * notebooks * pagesPerNotebook);
}

// Benchmarks run in the order registered, so the saves finish before the fetches, counts and
// searches share the file they grew.
BENCHMARK(SavePage_store)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(SavePage_raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FetchNotebookPages_store)->Unit(benchmark::kMicrosecond);
BENCHMARK(FetchNotebookPages_raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(CountNotebookPages_store)->Unit(benchmark::kMicrosecond);
BENCHMARK(CountNotebookPages_raw)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchText_store)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchText_raw)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchText_rawLike)->Unit(benchmark::kMillisecond);

// Prints the usual table, then each store figure over its plain-SQLite counterpart.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colored output only when standard output is a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    // Keeps each benchmark's real time per iteration, skipping failed and aggregate runs, then
    // prints as usual.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nstore time / plain SQLite time (1.00 = no overhead)\n");
        for (const char* name : {"SavePage", "FetchNotebookPages", "CountNotebookPages", "SearchText"}) {
            // Only names with both a _store and a _raw entry get a ratio, so SearchText_rawLike
            // appears in the table alone.
            const auto a = times_.find(std::string(name) + "_store");
            const auto b = times_.find(std::string(name) + "_raw");
            // Each pair is registered with the same time unit, so the quotient has none; 1.2 ms
            // over 1.0 ms prints 1.20.
            if (a != times_.end() && b != times_.end() && b->second > 0)
                std::printf("  %-20s %6.2f\n", name, a->second / b->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Leftover arguments the library did not take end the program with status 1 before any set-up.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    data(); // set up before timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
