// Crash test of the store and the page save: a child process works on a store file (creates and
// deletes notebooks, adds pages, saves pages with the page editor's own save) and writes a line
// for every operation the moment it is acknowledged; the parent kills it with SIGKILL at a random
// moment, then checks the file: the database's integrity, every acknowledged operation there (a
// deleted notebook gone), and no notebook with missing, orphan or duplicate pages. The same for
// the PDF import of a many-page PDF, killed mid-way: the application's own import job (pages drawn
// on its worker thread, some imports cancelled part-way), and after each kill the next start's
// clean-up of an import cut short, in a process of its own, before the store is checked.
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
#include "shell/store/model.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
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

#include <cstdio>
#include <map>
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
            if (save.makeAndSaveNewPage(number))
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
        screen.ink = QImage(384, 480, QImage::Format_RGBA8888_Premultiplied);
        screen.ink.fill(Qt::transparent);
        QPainter(&screen.ink).fillRect(random.bounded(300), random.bounded(400), 60, 60, QColor::fromRgb(random.generate()));
        save.saveBothMainThread();
        ack.write(QStringLiteral("S %1 %2 %3").arg(id).arg(number).arg(sequence));
    }
}

// Imports the PDF again and again the way the library does, through the import job and an event
// loop; one import in four is cancelled after a few pages, as the overlay's Cancel does.
[[noreturn]] void runPdfChild(const QString& dir, quint32 seed)
{
    kit::store::Store store;
    if (!store.open(storeFile(dir), shell::store::model()))
        _exit(3);
    AckLog ack(ackFile(dir, "pdf"));
    QRandomGenerator random(seed);
    const QString url = QUrl::fromLocalFile(pdfFile(dir)).toString(QUrl::FullyEncoded);
    for (int op = 0;; ++op) {
        const QString id = QStringLiteral("pdf-%1-%2").arg(seed).arg(op);
        const int cancelAt = random.bounded(4) == 0 ? 1 + random.bounded(kPdfPages - 1) : 0;
        notebooks::PdfImportJob job(store, url, id, QDateTime::currentDateTimeUtc(), {});
        QEventLoop loop;
        QObject::connect(&job, &notebooks::PdfImportJob::progress, &loop, [&](int done, int) {
            if (done == cancelAt)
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
        } else if (w[0] == QLatin1String("S") && w.size() == 4) {
            int& s = a.saves[{w[1], w[2].toInt()}];
            s = std::max(s, w[3].toInt());
        } else if (w[0] == QLatin1String("I") && w.size() == 3) {
            a.imports[w[1]] = w[2].toInt();
        }
    }
    return a;
}

// Everything wrong with the store against what was acknowledged, one line each.
QStringList check(const QString& dir, const Acknowledged& a)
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
        ++numbers[id][number];
        sequences[{id, number}] = sequenceOf(p.text(page::text));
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
    for (const QString& id : a.notebooks)
        if (!a.deleting.count(id) && !types.count(id))
            wrong << QStringLiteral("lost: notebook %1").arg(id);
    for (const QString& id : a.deleted)
        if (types.count(id))
            wrong << QStringLiteral("lost: the deletion of notebook %1").arg(id);
    for (const auto& [key, number] : a.pages)
        if (!a.deleting.count(key) && !numbers[key].count(number))
            wrong << QStringLiteral("lost: page %1 of notebook %2").arg(number).arg(key);
    for (const auto& [key, sequence] : a.saves)
        if (!a.deleting.count(key.first) && sequences[key] < sequence)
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
    int acknowledged = 0;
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

Round killRepeatedly(const char* self, const QString& dir, const char* mode, int kills, quint32 seed, int minMs, int maxMs,
                     bool restart)
{
    Round r;
    QRandomGenerator random(seed);
    QStringList seen;
    for (int k = 0; k < kills; ++k) {
        const pid_t child = spawn(self, dir, mode, seed + quint32(k));
        sleepMs(minMs + int(random.bounded(maxMs - minMs)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            r.wrong << QStringLiteral("kill %1: the child ended by itself (status %2)").arg(k + 1).arg(status);
        ++r.kills;
        if (restart) {
            const pid_t start = spawn(self, dir, "start", 0);
            waitpid(start, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                r.wrong << QStringLiteral("kill %1: the next start failed (status %2)").arg(k + 1).arg(status);
        }
        const Acknowledged a = readAcks(ackFile(dir, mode));
        r.acknowledged = a.count;
        for (const QString& line : check(dir, a)) {
            if (!seen.contains(line)) {
                seen << line;
                r.wrong << QStringLiteral("after kill %1: %2").arg(k + 1).arg(line);
            }
        }
        std::fprintf(stderr, "\r%s: %d kills, %d acknowledged, %lld lost, %lld incomplete or broken   ", mode, r.kills,
                     r.acknowledged, r.lost(), r.incomplete());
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    if (child == QLatin1String("pages"))
        runPagesChild(dir, seed);
    if (child == QLatin1String("pdf"))
        runPdfChild(dir, seed);
    if (child == QLatin1String("start"))
        runStartChild(dir);

    QTemporaryDir temporary;
    if (dir.isEmpty())
        dir = temporary.path();
    QDir().mkpath(dir);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) { // the children's Qt asks for one
        QDir().mkpath(dir + QStringLiteral("/runtime"));
        QFile::setPermissions(dir + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir + QStringLiteral("/runtime")));
    }
    // The children's settings (the unfinished-import mark among them) stay in the run's folder.
    qputenv("INKWRIGHT_HOME", QFile::encodeName(dir));
    std::printf("seed %u, store in %s\n", seed, qPrintable(dir));
    const Round pages = killRepeatedly(argv[0], dir, "pages", kills, seed, 30, 700, false);
    std::printf("store and page saves: %d kills, %d acknowledged operations, %lld lost, %lld incomplete or broken\n",
                pages.kills, pages.acknowledged, pages.lost(), pages.incomplete());
    report(pages.wrong);

    makePdf(pdfFile(dir));
    const Round pdf = killRepeatedly(argv[0], dir, "pdf", pdfKills, seed + 100000, 30, 1500, true);
    std::printf("PDF import (%d pages, each kill followed by the next start): %d kills, %d acknowledged imports, %lld lost, "
                "%lld incomplete or broken\n",
                kPdfPages, pdf.kills, pdf.acknowledged, pdf.lost(), pdf.incomplete());
    report(pdf.wrong);
    return pages.wrong.isEmpty() && pdf.wrong.isEmpty() ? 0 : 1;
}
