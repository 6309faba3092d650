// Crash test of the store and the page save: a child process works on a store file (creates and
// deletes notebooks, adds pages, saves pages with the page editor's own saves, the synchronous one
// and the background one) and writes a line for every operation the moment it is acknowledged,
// that is once it succeeded: a page save once the store file holds its text and its ink. The
// parent kills it with SIGKILL at a random moment, lets a fresh process do what the next start
// does with the store, then checks the file: the database's integrity, every acknowledged
// operation there (a deleted notebook gone, every other row kept, a notebook whose deletion was
// under way either whole or gone), every page's ink the one saved with its text, and no notebook
// with missing, orphan or duplicate pages. The same for the PDF import of a many-page PDF: the
// application's own import job (pages drawn by the PDF reader helper, some imports cancelled
// part-way); one uninterrupted import first, which must be acknowledged whole, then kills spread
// over twice the time it took, every second one only after the child acknowledged an import, so
// that some land after an import finished; the next start's clean-up of an import cut short runs
// before the store is checked.
//
//   inkwright_stress [--kills N] [--pdf-kills N] [--seed N] [--dir DIR]
//
// Prints the kills, the acknowledged operations and everything lost; exits 1 when anything was.
#include "editor/persistence/editor_state.h"
#include "editor/persistence/open_page.h"
#include "editor/persistence/page_persistence.h"
#include "editor/persistence/page_sources.h"
#include "kit/store/store.h"
#include "shell/notebooks/pdf_import.h"
#include "shell/notebooks/pdf_import_job.h"
#include "shell/store/image_transformers.h"
#include "shell/store/model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <time.h>

namespace {

namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace entity = shell::store::entity;
using kit::store::Object;
using kit::store::Predicate;

constexpr int kPdfPages = 12;

std::filesystem::path storeFile(const QString& dir) { return (dir + QStringLiteral("/Stress.sqlite")).toStdString(); }
QString ackFile(const QString& dir, const char* mode) { return dir + QStringLiteral("/acknowledged-%1.log").arg(mode); }
QString pdfFile(const QString& dir) { return dir + QStringLiteral("/Many pages.pdf"); }

// ---- the child ------------------------------------------------------------------------------

// One line per acknowledged operation, in one write each, so a kill never leaves half a line
// that reads as an acknowledgement.
class AckLog {
public:
    explicit AckLog(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT, 0644)) {}
    void write(const QString& line)
    {
        const QByteArray bytes = line.toUtf8() + '\n';
        (void)!::write(fd_, bytes.constData(), size_t(bytes.size()));
    }

private:
    int fd_;
};

struct Screen : editor::PageCanvas, editor::PageTextSource, editor::NotebookHandOver {
    QString padID;
    QString markup;
    QImage ink;
    QImage snapshot() override { return ink; }
    std::optional<QString> html() const override { return markup; }
    QString currentPadTitle() const override { return QStringLiteral("Stress"); }
    QString currentPadIndex() const override { return padID; }
    QString currentPadType() const override { return QStringLiteral("Notebook"); }
};

int sequenceOf(const QString& html)
{
    const qsizetype at = html.indexOf(QLatin1String("seq "));
    return at < 0 ? 0 : html.mid(at + 4).section(QLatin1Char('<'), 0, 0).toInt();
}

// The ink of save `sequence` of page `number`: a square whose place and colour differ from save to
// save, so that the ink of one save found beside the text of another shows.
QImage inkOf(int number, int sequence)
{
    QImage ink(384, 480, QImage::Format_RGBA8888_Premultiplied);
    ink.fill(Qt::transparent);
    const quint32 h = quint32(number) * 2654435761u ^ quint32(sequence) * 2246822519u;
    QPainter(&ink).fillRect(int(h % 320), int((h >> 9) % 416), 64, 64, QColor::fromRgb(0xff000000u | (h & 0xffffffu)));
    return ink;
}

bool sameImage(const QImage& stored, const QImage& expected)
{
    return !stored.isNull() && stored.convertToFormat(QImage::Format_RGBA8888_Premultiplied) == expected;
}

[[noreturn]] void runPagesChild(const QString& dir, quint32 seed)
{
    kit::store::Store store;
    if (!store.open(storeFile(dir), shell::store::model()))
        _exit(3);
    AckLog ack(ackFile(dir, "pages"));
    QRandomGenerator random(seed);
    for (int op = 0;; ++op) {
        const std::vector<Object> pads = store.fetchAll(entity::Pad);
        const int roll = random.bounded(100);
        if (pads.empty() || roll < 12) {
            const QString id = QStringLiteral("nb-%1-%2").arg(seed).arg(op);
            Object notebook = store.create(entity::Pad);
            notebook.setText(pad::PadID, id);
            notebook.setText(pad::Title, QStringLiteral("Stress"));
            notebook.setText(pad::Type, QStringLiteral("Notebook"));
            notebook.setInteger(pad::lastPage, 1);
            Object first = store.create(entity::Page);
            first.setText(page::pagePadID, id);
            first.setInteger(page::pageNO, 1);
            if (store.save())
                ack.write(QStringLiteral("N %1").arg(id));
            continue;
        }
        const QString id = pads[size_t(random.bounded(int(pads.size())))].text(pad::PadID);
        const std::vector<Object> pages = store.fetch(entity::Page, Predicate("(pagePadID == %@)", {id}));
        if (roll < 16 && pads.size() > 2) {
            // Said before the save: a kill between the save and its acknowledgement leaves the
            // notebook gone without a "D", which is no loss.
            ack.write(QStringLiteral("d %1").arg(id));
            for (const Object& p : pages)
                store.remove(p);
            store.remove(pads.front().text(pad::PadID) == id ? pads.front() : store.fetchFirst(entity::Pad, Predicate("(PadID == %@)", {id})));
            if (store.save())
                ack.write(QStringLiteral("D %1").arg(id));
            continue;
        }
        Screen screen;
        screen.padID = id;
        editor::EditorState state;
        editor::OpenPage open;
        open.padPredicate = Predicate("(PadID == %@)", {id});
        editor::PagePersistence save(store, state, open, screen, screen, screen);
        if (roll < 40) {
            const int number = int(pages.size()) + 1;
            save.makeAndSaveNewPage(number);
            if (store.lastStatus())
                ack.write(QStringLiteral("P %1 %2").arg(id).arg(number));
            continue;
        }
        if (pages.empty())
            continue;
        const Object shown = pages[size_t(random.bounded(int(pages.size())))];
        const int number = int(shown.integer(page::pageNO));
        const int sequence = sequenceOf(shown.text(page::text)) + 1;
        open.page = shown;
        open.pageArray = {shown};
        open.pagePredicate = Predicate("(pagePadID == %@) AND (pageNO == %i)", {id, number});
        state.currentPage = number;
        state.clean = false;
        screen.markup = QStringLiteral("page %1<div>seq %2</div>").arg(number).arg(sequence);
        screen.ink = inkOf(number, sequence);
        // The editor's two saves: the synchronous one (leaving, going to the background) and the
        // background one (turns, the autosave), which hands the page to the store's writer.
        const bool background = random.bounded(2) == 0;
        if (background)
            save.saveBoth();
        else
            save.saveBothMainThread();
        // Acknowledged once the file holds it: the writer runs blocks in order, so this one reads
        // the file after the save's own block, whatever that save returned or left unsaid.
        auto inFile = std::make_shared<std::atomic<bool>>(false);
        store.saveInBlock([id = shown.id(), number, sequence, inFile](kit::store::Context& context) {
            const Object row = context.object(id);
            *inFile = row && !row.isDeleted() && sequenceOf(row.text(page::text)) == sequence &&
                      sameImage(row.image(page::drawdata), inkOf(number, sequence));
        });
        store.waitForBlockSaves();
        QCoreApplication::processEvents(); // the writer's changes reach the main context, as in the editor
        if (*inFile)
            ack.write(QStringLiteral("S %1 %2 %3 %4").arg(id).arg(number).arg(sequence).arg(background ? "b" : "m"));
    }
}

// Imports the PDF again and again the way the library does, through the import job and an event
// loop; one import in four is cancelled after a few pages, as the overlay's Cancel does.
[[noreturn]] void runPdfChild(const QString& dir, quint32 seed, bool once)
{
    kit::store::Store store;
    if (!store.open(storeFile(dir), shell::store::model()))
        _exit(3);
    AckLog ack(ackFile(dir, "pdf"));
    QRandomGenerator random(seed);
    const QString url = QUrl::fromLocalFile(pdfFile(dir)).toString(QUrl::FullyEncoded);
    for (int op = 0;; ++op) {
        const QString id = QStringLiteral("pdf-%1-%2").arg(seed).arg(op);
        // The job reports 0 pages done before its first page, so "never" cannot be 0.
        const std::optional<int> cancelAt =
            !once && random.bounded(4) == 0 ? std::optional<int>(1 + random.bounded(kPdfPages - 1)) : std::nullopt;
        notebooks::PdfImportJob job(store, url, id, QDateTime::currentDateTimeUtc(), {});
        QEventLoop loop;
        QObject::connect(&job, &notebooks::PdfImportJob::progress, &loop, [&](int done, int) {
            if (cancelAt && done == *cancelAt)
                job.cancel();
        });
        QObject::connect(&job, &notebooks::PdfImportJob::finished, &loop,
                         [&](const notebooks::PdfImportJob::Outcome& outcome) {
                             if (outcome.error == notebooks::ImportError::None)
                                 ack.write(QStringLiteral("I %1 %2").arg(id).arg(outcome.pages));
                             else if (outcome.error != notebooks::ImportError::Cancelled)
                                 _exit(4);
                             loop.quit();
                         });
        if (job.start() != notebooks::ImportError::None)
            _exit(4);
        loop.exec();
        if (once)
            _exit(0);
    }
}

// What the application does with the store at its next start before the library shows.
[[noreturn]] void runStartChild(const QString& dir)
{
    kit::store::Store store;
    if (!store.open(storeFile(dir), shell::store::model()))
        _exit(3);
    notebooks::cleanUpUnfinishedImport(store);
    _exit(0);
}

// ---- the parent -----------------------------------------------------------------------------

struct Acknowledged {
    std::set<QString> notebooks, deleted;
    std::set<QString> deleting; // deletions asked, perhaps not acknowledged
    std::set<std::pair<QString, int>> pages;
    std::map<std::pair<QString, int>, int> saves; // the highest acknowledged sequence
    std::map<QString, int> imports;
    int count = 0;
    int backgroundSaves = 0;
};

Acknowledged readAcks(const QString& path)
{
    Acknowledged a;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return a;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList w = QString::fromUtf8(raw).split(QLatin1Char(' '));
        if (w.size() < 2)
            continue;
        if (w[0] == QLatin1String("d")) {
            a.deleting.insert(w[1]);
            continue;
        }
        ++a.count;
        if (w[0] == QLatin1String("N")) {
            a.notebooks.insert(w[1]);
            a.pages.insert({w[1], 1});
        } else if (w[0] == QLatin1String("D")) {
            a.deleted.insert(w[1]);
        } else if (w[0] == QLatin1String("P") && w.size() == 3) {
            a.pages.insert({w[1], w[2].toInt()});
        } else if (w[0] == QLatin1String("S") && w.size() >= 4) {
            int& s = a.saves[{w[1], w[2].toInt()}];
            s = std::max(s, w[3].toInt());
            if (w.size() > 4 && w[4] == QLatin1String("b"))
                ++a.backgroundSaves;
        } else if (w[0] == QLatin1String("I") && w.size() == 3) {
            a.imports[w[1]] = w[2].toInt();
        }
    }
    return a;
}

// The stored ink of every page already found right, by its sequence and the digest of its stored
// bytes: only what changed since is decoded again.
using InkChecked = std::map<std::pair<QString, int>, std::pair<int, std::size_t>>;

// Everything wrong with the store against what was acknowledged, one line each.
QStringList check(const QString& dir, const Acknowledged& a, InkChecked& inkChecked)
{
    QStringList wrong;
    if (const auto s = kit::store::Store::validateFile(storeFile(dir), shell::store::model()); !s)
        return {QStringLiteral("integrity: %1").arg(s.message)};
    kit::store::Store store;
    if (!store.open(storeFile(dir), shell::store::model()))
        return {QStringLiteral("the store does not open")};
    std::map<QString, QString> types;
    for (const Object& p : store.fetchAll(entity::Pad)) {
        const QString id = p.text(pad::PadID);
        if (types.count(id))
            wrong << QStringLiteral("notebook %1 twice").arg(id);
        types[id] = p.text(pad::Type);
    }
    std::map<QString, std::map<int, int>> numbers; // notebook -> page number -> rows
    std::map<std::pair<QString, int>, int> sequences;
    for (const Object& p : store.fetchAll(entity::Page)) {
        const QString id = p.text(page::pagePadID);
        const int number = int(p.integer(page::pageNO));
        const int sequence = sequenceOf(p.text(page::text));
        ++numbers[id][number];
        sequences[{id, number}] = sequence;
        // The ink is the one saved with the text: a save writes both or neither.
        const kit::store::StoredImage ink = p.storedImage(page::drawdata);
        const kit::store::StoredImage thumbnail = p.storedImage(page::thumbdrawdata);
        const std::size_t digest = qHash(ink.data) ^ (qHash(thumbnail.data) * 31u);
        auto& known = inkChecked[{id, number}];
        if (known == std::pair{sequence, digest})
            continue;
        known = {sequence, digest};
        if (sequence == 0) {
            if (!ink.data.isEmpty() || !thumbnail.data.isEmpty())
                wrong << QStringLiteral("page %1 of notebook %2 has ink but no saved text").arg(number).arg(id);
            continue;
        }
        const QImage expected = inkOf(number, sequence);
        if (!sameImage(ink.decode(), expected))
            wrong << QStringLiteral("the ink of page %1 of notebook %2 is not that of its save %3").arg(number).arg(id).arg(sequence);
        if (!sameImage(thumbnail.decode(), shell::store::inkThumbnail(expected).convertToFormat(QImage::Format_RGBA8888_Premultiplied)))
            wrong << QStringLiteral("the thumbnail of page %1 of notebook %2 is not that of its save %3").arg(number).arg(id).arg(sequence);
    }
    for (const auto& [id, pages] : numbers) {
        if (!types.count(id))
            wrong << QStringLiteral("orphan pages of notebook %1").arg(id);
        int expected = 1;
        for (const auto& [number, rows] : pages) {
            if (rows > 1)
                wrong << QStringLiteral("notebook %1 has page %2 %3 times").arg(id).arg(number).arg(rows);
            if (number != expected)
                wrong << QStringLiteral("notebook %1 misses page %2").arg(id).arg(expected);
            expected = number + 1;
        }
    }
    for (const auto& [id, type] : types) {
        if (type != QLatin1String("PDF") && !numbers.count(id))
            wrong << QStringLiteral("notebook %1 has no page").arg(id);
        if (type == QLatin1String("PDF") && int(numbers[id].size()) != kPdfPages)
            wrong << QStringLiteral("imported notebook %1 has %2 of the %3 pages").arg(id).arg(numbers[id].size()).arg(kPdfPages);
    }
    // A deletion writes the notebook's rows away in one transaction: a notebook whose deletion was
    // asked but not acknowledged is whole or gone, and while it is there every row of it counts.
    const auto gone = [&](const QString& id) { return a.deleting.count(id) && !types.count(id); };
    for (const QString& id : a.notebooks)
        if (!gone(id) && !types.count(id))
            wrong << QStringLiteral("lost: notebook %1").arg(id);
    for (const QString& id : a.deleted)
        if (types.count(id))
            wrong << QStringLiteral("lost: the deletion of notebook %1").arg(id);
    for (const auto& [id, number] : a.pages)
        if (!gone(id) && !numbers[id].count(number))
            wrong << QStringLiteral("lost: page %1 of notebook %2").arg(number).arg(id);
    for (const auto& [key, sequence] : a.saves)
        if (!gone(key.first) && sequences[key] < sequence)
            wrong << QStringLiteral("lost: save %1 of page %2 of notebook %3").arg(sequence).arg(key.second).arg(key.first);
    for (const auto& [id, pages] : a.imports)
        if (int(numbers[id].size()) != pages)
            wrong << QStringLiteral("lost: imported notebook %1 (%2 of %3 pages)").arg(id).arg(numbers[id].size()).arg(pages);
    return wrong;
}

void makePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int i = 0; i < kPdfPages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(200, 200 + 300 * i, 2000, 600), QColor::fromHsv(i * 30, 200, 200));
    }
}

void sleepMs(int ms)
{
    const timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

struct Round {
    int kills = 0;
    int killsAfterAnAck = 0; // kills of a child that had acknowledged something
    Acknowledged acknowledged;
    QStringList wrong;
    long long lost() const { return wrong.filter(QStringLiteral(": lost: ")).size(); }
    long long incomplete() const { return wrong.size() - lost(); }
};

// Starts this program again in the given child mode.
pid_t spawn(const char* self, const QString& dir, const char* mode, quint32 seed)
{
    const pid_t child = fork();
    if (child == 0) {
        const std::string d = dir.toStdString(), s = std::to_string(seed);
        execl(self, self, "--child", mode, "--dir", d.c_str(), "--seed", s.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Runs a child to its end; its exit status, or -1 when it did not end by itself.
int runToEnd(const char* self, const QString& dir, const char* mode, quint32 seed)
{
    int status = 0;
    waitpid(spawn(self, dir, mode, seed), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until the ack file of mode grows past `before` bytes, the child ends or a minute passes;
// whether it grew.
bool waitForAck(const QString& dir, const char* mode, qint64 before, pid_t child)
{
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo(ackFile(dir, mode)).size() == before && clock.elapsed() < 60000 && waitpid(child, nullptr, WNOHANG) == 0)
        sleepMs(5);
    return QFileInfo(ackFile(dir, mode)).size() > before;
}

// How long a child of mode takes from its start to its first acknowledgement, measured on one
// that is killed right then (at most a minute; what it left is checked with the next kill).
int msToFirstAck(const char* self, const QString& dir, const char* mode, quint32 seed)
{
    const qint64 before = QFileInfo(ackFile(dir, mode)).size();
    QElapsedTimer clock;
    clock.start();
    const pid_t child = spawn(self, dir, mode, seed);
    waitForAck(dir, mode, before, child);
    const int ms = int(clock.elapsed());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return ms;
}

// Kills the child of `mode` kills times, each after a random wait between minMs and maxMs; with
// afterAnAck, every second kill first waits for the child's first acknowledgement, so that some
// kills land after a finished operation whatever the machine's speed. After each kill a fresh
// process does what the application's next start does with the store, and then the store is
// checked: what counts is what a user finds at that start, not the state the kill left (a kill
// during the very first open leaves a journal without tables, which the start makes).
Round killRepeatedly(const char* self, const QString& dir, const char* mode, int kills, quint32 seed, int minMs, int maxMs,
                     bool afterAnAck = false)
{
    Round r;
    QRandomGenerator random(seed);
    QStringList seen;
    InkChecked inkChecked;
    r.acknowledged = readAcks(ackFile(dir, mode));
    for (int k = 0; k < kills; ++k) {
        const qint64 before = QFileInfo(ackFile(dir, mode)).size();
        const pid_t child = spawn(self, dir, mode, seed + quint32(k));
        if (afterAnAck && k % 2 == 1) {
            if (!waitForAck(dir, mode, before, child))
                r.wrong << QStringLiteral("kill %1: the child acknowledged nothing within a minute").arg(k + 1);
            sleepMs(int(random.bounded(maxMs / 2 + 1)));
        } else {
            sleepMs(minMs + int(random.bounded(maxMs - minMs)));
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            r.wrong << QStringLiteral("kill %1: the child ended by itself (status %2)").arg(k + 1).arg(status);
        ++r.kills;
        if (QFileInfo(ackFile(dir, mode)).size() > before)
            ++r.killsAfterAnAck;
        if (const int start = runToEnd(self, dir, "start", 0); start != 0)
            r.wrong << QStringLiteral("kill %1: the next start failed (status %2)").arg(k + 1).arg(start);
        r.acknowledged = readAcks(ackFile(dir, mode));
        for (const QString& line : check(dir, r.acknowledged, inkChecked)) {
            if (!seen.contains(line)) {
                seen << line;
                r.wrong << QStringLiteral("after kill %1: %2").arg(k + 1).arg(line);
            }
        }
        std::fprintf(stderr, "\r%s: %d kills, %d acknowledged, %lld lost, %lld incomplete or broken   ", mode, r.kills,
                     r.acknowledged.count, r.lost(), r.incomplete());
    }
    std::fprintf(stderr, "\n");
    return r;
}

void report(const QStringList& wrong)
{
    for (qsizetype i = 0; i < wrong.size() && i < 10; ++i)
        std::printf("  %s\n", qPrintable(wrong[i]));
    if (wrong.size() > 10)
        std::printf("  ... and %lld more\n", static_cast<long long>(wrong.size() - 10));
}

// The run's own folders: the children's settings (the unfinished-import mark among them), Qt's
// and the font cache's files all stay in the run's folder, out of the home of whoever runs it.
void keepOutOfHome(const QString& dir)
{
    const auto put = [&](const char* name, const QString& sub, bool privateFolder = false) {
        const QString path = dir + sub;
        QDir().mkpath(path);
        if (privateFolder)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    };
    put("HOME", QStringLiteral("/home"));
    put("XDG_CONFIG_HOME", QStringLiteral("/home/.config"));
    put("XDG_CACHE_HOME", QStringLiteral("/home/.cache"));
    put("XDG_DATA_HOME", QStringLiteral("/home/.local/share"));
    put("XDG_STATE_HOME", QStringLiteral("/home/.local/state"));
    put("XDG_RUNTIME_DIR", QStringLiteral("/runtime"), true);
    qputenv("INKWRIGHT_HOME", QFile::encodeName(dir));
}

} // namespace

int main(int argc, char** argv)
{
    int kills = 200, pdfKills = 50;
    quint32 seed = quint32(time(nullptr));
    QString dir, child;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray key = argv[i], value = argv[i + 1];
        if (key == "--kills") kills = value.toInt();
        else if (key == "--pdf-kills") pdfKills = value.toInt();
        else if (key == "--seed") seed = value.toUInt();
        else if (key == "--dir") dir = QString::fromLocal8Bit(value);
        else if (key == "--child") child = QString::fromLatin1(value);
    }
    // Made before the application object, which reads the home's folders.
    QTemporaryDir temporary;
    if (child.isEmpty()) {
        if (dir.isEmpty())
            dir = temporary.path();
        QDir().mkpath(dir);
        keepOutOfHome(dir);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (child == QLatin1String("pages"))
        runPagesChild(dir, seed);
    if (child == QLatin1String("pdf") || child == QLatin1String("pdf-once"))
        runPdfChild(dir, seed, child == QLatin1String("pdf-once"));
    if (child == QLatin1String("start"))
        runStartChild(dir);

    std::printf("seed %u, store in %s\n", seed, qPrintable(dir));
    // The kills spread from half the time a child takes to acknowledge its first operation (its
    // start and the store's first open) to twice that and 1.5 s more, whatever the build's speed.
    const int firstAckMs = msToFirstAck(argv[0], dir, "pages", seed - 1);
    const Round pages = killRepeatedly(argv[0], dir, "pages", kills, seed, std::max(10, firstAckMs / 2), 2 * firstAckMs + 1500);
    std::printf("store and page saves (%d ms to the first acknowledgement, each kill followed by the next start): %d kills "
                "(%d after an acknowledged operation), %d acknowledged operations (%zu pages saved, %d saves in the "
                "background), %lld lost, %lld incomplete or broken\n",
                firstAckMs, pages.kills, pages.killsAfterAnAck, pages.acknowledged.count, pages.acknowledged.saves.size(),
                pages.acknowledged.backgroundSaves, pages.lost(), pages.incomplete());
    report(pages.wrong);

    // One import as long as it takes, measured and checked, then kills spread over twice that,
    // every second one only once the child has acknowledged an import.
    makePdf(pdfFile(dir));
    QElapsedTimer clock;
    clock.start();
    const quint32 onceSeed = seed + 99999;
    const int once = runToEnd(argv[0], dir, "pdf-once", onceSeed);
    const int importMs = int(clock.elapsed());
    QStringList pdfWrong;
    const QString onceId = QStringLiteral("pdf-%1-0").arg(onceSeed);
    const auto onceAck = readAcks(ackFile(dir, "pdf")).imports;
    const bool onceAcknowledged = onceAck.count(onceId) != 0;
    if (once != 0)
        pdfWrong << QStringLiteral("the uninterrupted import failed (status %1)").arg(once);
    else if (!onceAcknowledged)
        pdfWrong << QStringLiteral("the uninterrupted import was not acknowledged");
    else if (const int pages = onceAck.at(onceId); pages != kPdfPages)
        pdfWrong << QStringLiteral("the uninterrupted import acknowledged %1 of the %2 pages").arg(pages).arg(kPdfPages);
    const Round pdf = killRepeatedly(argv[0], dir, "pdf", pdfKills, seed + 100000, std::max(30, importMs / 10),
                                     std::max(60, 2 * importMs), true);
    pdfWrong << pdf.wrong;
    std::printf("PDF import (%d pages, %d ms uninterrupted, each kill followed by the next start): %d kills (%d after an "
                "acknowledged import), %d acknowledged imports (the uninterrupted one %s), %lld lost, %lld incomplete or "
                "broken\n",
                kPdfPages, importMs, pdf.kills, pdf.killsAfterAnAck, pdf.acknowledged.count,
                onceAcknowledged ? "among them" : "NOT among them", pdf.lost(), pdfWrong.size() - pdf.lost());
    report(pdfWrong);
    return pages.wrong.isEmpty() && pdfWrong.isEmpty() ? 0 : 1;
}
