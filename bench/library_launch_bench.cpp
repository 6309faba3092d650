// Launch to the library shown, against a bare Qt window of the same size, each started as a
// process of its own, one after the other in every round: the application's start on stores of
// 100, 1,000 and 10,000 notebooks, every notebook with a page of ink (and its thumbnail and text),
// in a temporary home; the bare window is a Qt Widgets program and nothing else. Each program
// says when its window has been painted for the first time (library_launch_child.cpp); the time
// counted runs from starting the process to that line. The application also says when the first
// notebook tile has been painted where it shows: the library's table is left out of the window's
// first picture and fades in later, so the window's first paint is not yet the library a user
// sees. Both are timed, from the same start.
//
// A third program shows the same bare window linked like the application: it loads the
// application's shared libraries and does nothing else, which parts the launch into what the
// process's libraries cost and what the application itself does. A fourth shows the bare window
// with one line of text: the part of the launch that any window with text pays once, for the
// font database and its first font.
//
// After the runs a table gives each launch as a multiple of the bare window's (medians), and
// whether the goal is met, for the window's first paint and for the first tile: within 1.5 times
// the bare window at every size, and flat from 100 to 10,000 notebooks (at 10,000 within 15 % of
// the time at 100).

#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"
#include "kit/store/store.h"
#include "shell/store/location.h"
#include "shell/store/model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace s = shell::store;

constexpr double kGoalRatio = 1.5;
constexpr double kFlatTolerance = 0.15;
constexpr int kRounds = 15;
const int kSizes[] = {100, 1000, 10000};

// ---- the stores ---------------------------------------------------------------------------------

QImage inkImage()
{
    QImage img(768, 960, QImage::Format_RGBA8888_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor(20, 20, 120, 200), 2 + i % 4));
        const int y = 40 + (i * 29) % 880;
        p.drawLine(30 + i % 50, y, 738 - (i * 17) % 300, y + (i % 9) - 4);
    }
    return img;
}

// Runs sql on the file; false (and a word on standard error) when it fails.
bool exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "store: %s\n", error ? error : "?");
    sqlite3_free(error);
    return false;
}

// The columns of a table other than its key, as an SQL list, with `changed` columns replaced by
// their expression.
std::string columnsOf(sqlite3* db, const char* table, const std::map<std::string, std::string>& changed,
                      std::string* names)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + std::string(table) + "\")").c_str(), -1, &st, nullptr);
    std::string values;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (name == "_pk")
            continue;
        const auto it = changed.find(name);
        *names += (names->empty() ? "" : ", ") + ("\"" + name + "\"");
        values += (values.empty() ? "" : ", ") + (it != changed.end() ? it->second : "t.\"" + name + "\"");
    }
    sqlite3_finalize(st);
    return values;
}

// A store of n notebooks in the application's place under the current INKWRIGHT_HOME, as a
// library in use has it: one notebook with a page of ink made through the store, then copied n
// times with their own keys and titles (in no order) by the file's own engine, which is much faster
// than encoding the same picture n times.
bool makeStore(int n)
{
    kit::UserDefaults::resetStandard();
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // Past the first-use screens and the one-time passes, as a library of that size is.
    for (const char* flag : {"FirstStart2", "FirstStart", "JaJaAnnouncement", "MakeThumbnails3", "ChangeLineReturns2",
                             "AddTitlesToNotebooks"})
        defaults.setInteger(QString::fromLatin1(flag), 1);
    defaults.synchronize();

    const std::filesystem::path file = s::storeLocation();
    {
        kit::store::Store store;
        if (!store.open(file, s::model()))
            return false;
        kit::store::Object pad = store.create(s::entity::Pad);
        pad.setText(s::pad::PadID, QStringLiteral("template"));
        pad.setText(s::pad::Title, QStringLiteral("template"));
        pad.setText(s::pad::Type, QStringLiteral("Notebook"));
        pad.setText(s::pad::padIcon, QStringLiteral("NotebookLeftSpaceGreen.png"));
        pad.setText(s::pad::DefaultPageBG, QStringLiteral("LinedPaper.png"));
        pad.setInteger(s::pad::lastPage, 1);
        pad.setDate(s::pad::CreationDate, QDateTime(QDate(2026, 1, 5), QTime(9, 30)));
        const QImage ink = inkImage();
        kit::store::Object page = store.create(s::entity::Page);
        page.setText(s::page::pagePadID, QStringLiteral("template"));
        page.setInteger(s::page::pageNO, 1);
        page.setText(s::page::text, QStringLiteral("<div>A page of notes, with ink over it.</div>"));
        page.setText(s::page::background, QStringLiteral("LinedPaper.png"));
        page.setImage(s::page::drawdata, ink);
        page.setImage(s::page::thumbdrawdata, ink.scaled(64, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        if (!store.save())
            return false;
        store.close();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return false;
    const std::string count = std::to_string(n);
    const std::string rows = "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < " + count + ") ";
    std::string padNames, pageNames;
    const std::string padValues = columnsOf(
        db, "Pad",
        {{"PadID", "'Notebook key ' || k"},
         {"Title", "printf('Notes %05d', (k * 7919) % " + count + ")"}},
        &padNames);
    const std::string pageValues = columnsOf(db, "Page", {{"pagePadID", "'Notebook key ' || k"}}, &pageNames);
    // The copies are made by an engine that does not know the store's collations: the indexes
    // kept in one are dropped here and built again by the store below.
    std::vector<std::string> collated;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%COLLATE%'", -1, &st,
                       nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        collated.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    bool dropped = true;
    for (const std::string& index : collated)
        dropped = dropped && exec(db, "DROP INDEX \"" + index + "\"");
    const bool ok = dropped && exec(db, "BEGIN")
                    && exec(db, rows + "INSERT INTO \"Pad\" (" + padNames + ") SELECT " + padValues
                                    + " FROM \"Pad\" AS t, n WHERE t.\"PadID\" = 'template'")
                    && exec(db, rows + "INSERT INTO \"Page\" (" + pageNames + ") SELECT " + pageValues
                                    + " FROM \"Page\" AS t, n WHERE t.\"pagePadID\" = 'template'")
                    && exec(db, "DELETE FROM \"Page\" WHERE \"pagePadID\" = 'template'")
                    && exec(db, "DELETE FROM \"Pad\" WHERE \"PadID\" = 'template'") && exec(db, "COMMIT")
                    && exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    kit::store::Store store;
    return ok && store.open(file, s::model());
}

// ---- the launches --------------------------------------------------------------------------------

struct Launch {
    double ms = 0;     // to the window's first paint
    double tileMs = 0; // to the first notebook tile painted, when it was awaited
    int width = 0;
    int height = 0;
    bool ok = false;
};

// The next line of fd, waiting at most two minutes for each character.
std::string readLine(int fd)
{
    std::string line;
    char c;
    pollfd waitFor{fd, POLLIN, 0};
    while (poll(&waitFor, 1, 120000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Starts program with arguments in the environment env and waits for its "shown W H" line, and
// with untilTile for its "tile" line after it.
Launch launch(const std::string& program, const std::vector<std::string>& arguments, const std::vector<std::string>& env,
              bool untilTile = false)
{
    Launch result;
    int out[2];
    if (pipe(out) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The programs' own words (services without keys, the platform's notes) are not the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    const std::string line = readLine(out[0]);
    const auto shown = std::chrono::steady_clock::now();
    result.ok = std::sscanf(line.c_str(), "shown %d %d", &result.width, &result.height) == 2;
    result.ms = std::chrono::duration<double, std::milli>(shown - start).count();
    if (result.ok && untilTile) {
        result.ok = readLine(out[0]) == "tile";
        result.tileMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    close(out[0]);
    if (!result.ok)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ok = result.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

struct Fixture {
    QTemporaryDir dir;
    std::map<int, std::string> homes; // notebooks -> INKWRIGHT_HOME
    std::string plainHome;            // HOME of every child: empty, never the real one
    int width = 0;
    int height = 0;

    std::vector<std::string> environment(const std::string& home) const
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("INKWRIGHT_HOME=", 0) != 0
                && entry.rfind("INKWRIGHT_RESOURCES=", 0) != 0 && entry.rfind("XDG_", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("HOME=" + plainHome);
        env.push_back("XDG_RUNTIME_DIR=" + plainHome);
        env.push_back("INKWRIGHT_HOME=" + home);
        env.push_back(std::string("INKWRIGHT_RESOURCES=") + RESOURCES_DIR);
        if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
            env.push_back("QT_QPA_PLATFORM=offscreen");
        return env;
    }
    Launch library(int notebooks) const { return launch(LIBRARY_CHILD, {}, environment(homes.at(notebooks)), true); }
    Launch bare(const char* program = BARE_CHILD) const
    {
        return launch(program, {std::to_string(width), std::to_string(height)}, environment(plainHome));
    }
};

Fixture* fixture = nullptr;

struct Figures {
    std::vector<double> bare;
    std::vector<double> linked;
    std::vector<double> text;
    std::vector<double> library; // the window's first paint
    std::vector<double> tile;    // the first notebook tile painted
    bool failed = false;
};
std::map<int, Figures> figures;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One round: the bare window, the bare window linked like the application, the bare window with
// text, then the library, each started afresh. The time counted is the library's first tile; all
// go into the table.
void BM_LaunchToLibraryShown(benchmark::State& state)
{
    const int notebooks = int(state.range(0));
    Figures& f = figures[notebooks];
    for (auto _ : state) {
        const Launch bare = fixture->bare();
        const Launch linked = fixture->bare(LINKED_CHILD);
        const Launch text = fixture->bare(TEXT_CHILD);
        const Launch library = fixture->library(notebooks);
        if (!bare.ok || !linked.ok || !text.ok || !library.ok) {
            f.failed = true;
            state.SkipWithError("a launch did not show its window");
            break;
        }
        f.bare.push_back(bare.ms);
        f.linked.push_back(linked.ms);
        f.text.push_back(text.ms);
        f.library.push_back(library.ms);
        f.tile.push_back(library.tileMs);
        state.SetIterationTime(library.tileMs / 1000.0);
    }
    state.counters["bare_ms"] = median(f.bare);
    state.counters["linked_ms"] = median(f.linked);
    state.counters["text_ms"] = median(f.text);
    state.counters["library_ms"] = median(f.library);
    state.counters["tile_ms"] = median(f.tile);
    state.counters["ratio"] = median(f.bare) > 0 ? median(f.library) / median(f.bare) : 0;
    state.counters["tile_ratio"] = median(f.bare) > 0 ? median(f.tile) / median(f.bare) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Fixture f;
    fixture = &f;
    if (!f.dir.isValid())
        return 1;
    f.plainHome = (f.dir.path() + QStringLiteral("/home")).toStdString();
    std::filesystem::create_directories(f.plainHome);
    std::filesystem::permissions(f.plainHome, std::filesystem::perms::owner_all);
    for (int n : kSizes) {
        const std::string home = (f.dir.path() + QStringLiteral("/ink-%1").arg(n)).toStdString();
        std::filesystem::create_directories(home);
        qputenv("INKWRIGHT_HOME", QByteArray::fromStdString(home));
        if (!makeStore(n)) {
            std::fprintf(stderr, "could not make the store of %d notebooks\n", n);
            return 1;
        }
        f.homes[n] = home;
        std::printf("store of %d notebooks: %.1f MB\n", n,
                    double(std::filesystem::file_size(s::storeLocation())) / (1024.0 * 1024.0));
    }
    // The library's window size, for the bare window; and every file read once, so that no
    // first round pays for a cold disk.
    for (int n : kSizes) {
        const Launch warm = f.library(n);
        if (!warm.ok) {
            std::fprintf(stderr, "the application did not show its window\n");
            return 1;
        }
        f.width = warm.width;
        f.height = warm.height;
    }
    f.bare();
    f.bare(LINKED_CHILD);
    f.bare(TEXT_CHILD);
    std::printf("window: %d x %d pixels\n", f.width, f.height);

    benchmark::RegisterBenchmark("LaunchToLibraryShown", BM_LaunchToLibraryShown)
        ->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])
        ->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-10s %10s %12s %10s %12s %7s %14s %12s %10s %11s\n", "notebooks", "bare (ms)", "linked (ms)",
                "text (ms)", "window (ms)", "ratio", "over linked", "over text", "tile (ms)", "tile ratio");
    bool windowMet = true, tileMet = true;
    for (int n : kSizes) {
        const Figures& fig = figures[n];
        const double bare = median(fig.bare);
        const double linked = median(fig.linked);
        const double text = median(fig.text);
        const double window = median(fig.library);
        const double tile = median(fig.tile);
        const double ratio = bare > 0 ? window / bare : 0;
        const double tileRatio = bare > 0 ? tile / bare : 0;
        std::printf("%-10d %10.1f %12.1f %10.1f %12.1f %7.2f %14.2f %12.2f %10.1f %11.2f\n", n, bare, linked, text, window,
                    ratio, linked > 0 ? window / linked : 0.0, text > 0 ? window / text : 0.0, tile, tileRatio);
        const bool measured = !fig.failed && !fig.library.empty();
        windowMet = windowMet && measured && ratio <= kGoalRatio;
        tileMet = tileMet && measured && tileRatio <= kGoalRatio;
    }
    std::printf("(window: the application's window painted for the first time, before any notebook shows, as the\n"
                " library's table fades in after it; ratio: the window against the bare window; over linked: against\n"
                " the bare window in a program linked like the application, which loads the same shared libraries;\n"
                " over text: against the bare window with one line of text, whose first text sets up the font\n"
                " database and a font; tile: the first notebook tile painted, the library as a user first sees it,\n"
                " from the same start, which takes in the 0.2 s the library waits before its table fades in; tile\n"
                " ratio: the tile against the bare window)\n");
    std::vector<double> allBare, allText;
    for (int n : kSizes) {
        allBare.insert(allBare.end(), figures[n].bare.begin(), figures[n].bare.end());
        allText.insert(allText.end(), figures[n].text.begin(), figures[n].text.end());
    }
    if (median(allBare) > 0)
        std::printf("one line of text alone: %.2fx the bare window (every round)\n", median(allText) / median(allBare));
    // Flat from the smallest to the largest store, for one figure (its medians).
    const auto flatness = [](std::vector<double> Figures::*figure, bool& met) {
        const double small = median(figures[kSizes[0]].*figure);
        const double large = median(figures[kSizes[2]].*figure);
        met = met && small > 0 && large <= small * (1 + kFlatTolerance);
        return small > 0 ? (large / small - 1) * 100 : 0.0;
    };
    const double windowGrowth = flatness(&Figures::library, windowMet);
    const double tileGrowth = flatness(&Figures::tile, tileMet);
    std::printf("from %d to %d notebooks: window %+.0f %%, tile %+.0f %%\n", kSizes[0], kSizes[2], windowGrowth, tileGrowth);
    std::printf("goal (within %.1fx a bare Qt window, flat within %.0f %% from %d to %d notebooks)\n", kGoalRatio,
                kFlatTolerance * 100, kSizes[0], kSizes[2]);
    std::printf("  the window's first paint: %s\n", windowMet ? "met" : "NOT met");
    std::printf("  the first notebook tile, the library shown: %s\n", tileMet ? "met" : "NOT met");
    return 0;
}
