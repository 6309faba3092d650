// Mutated PDF files into the PDF import, as a file the user opened with the application, read the
// way the application reads it: in the PDF reader helper. The oracle: an import either makes one
// notebook whose pages are numbered 1..n with n its answer, or stores nothing at all; it always
// ends (a file the reader hangs on is refused at the time limit); and an import given up while the
// reader has the file open (the application quitting) ends the reader at once and stores nothing.
#include "fuzz/support/fuzz_support.h"

#include "kit/store/store.h"
#include "shell/notebooks/pdf_import_job.h"
#include "shell/store/model.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <optional>
#include <set>

#include <signal.h>

namespace {

struct World {
    QTemporaryDir dir;
    kit::store::Store store;
    QString pdf;
    int imports = 0;
    World()
    {
        pdf = dir.filePath(QStringLiteral("Mutated.pdf"));
        store.open(std::filesystem::path(dir.filePath(QStringLiteral("Fuzz.sqlite")).toStdString()),
                   shell::store::model());
    }
};

// Short limits (real time, the application's clock): a healthy small file is read in a fraction
// of a second, and a file the reader loops on must not hold the fuzzer for long.
kit::PdfReader::Limits limits()
{
    kit::PdfReader::Limits l;
    l.openSeconds = 3;
    l.pageSeconds = 3;
    return l;
}

bool processGone(qint64 pid)
{
    return pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 512 * 1024)
        return 0;
    fuzz::ensureApplication();
    static World world;
    {
        QFile f(world.pdf);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    namespace page = shell::store::page;
    namespace entity = shell::store::entity;
    const int padsBefore = world.store.count(entity::Pad);
    const int pagesBefore = world.store.count(entity::Page);
    const QString url = QUrl::fromLocalFile(world.pdf).toString(QUrl::FullyEncoded);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'400'000'000, Qt::UTC);

    // Quitting while the reader has the file open: the job goes at once, and the reader with it.
    {
        const QString padID = QStringLiteral("fuzz-%1").arg(++world.imports);
        qint64 reader = 0;
        {
            notebooks::PdfImportJob job(world.store, url, padID, now, QString(), limits());
            fuzz::expect(job.start() == notebooks::ImportError::None, "a local file goes to the reader");
            reader = job.readerProcessId();
            fuzz::expect(reader > 0, "the reader runs from the start");
        }
        fuzz::expect(processGone(reader), "the reader ends with the import");
        fuzz::expect(world.store.count(entity::Pad) == padsBefore, "an import given up stores no notebook");
        fuzz::expect(world.store.count(entity::Page) == pagesBefore, "an import given up stores no page");
    }

    const QString padID = QStringLiteral("fuzz-%1").arg(++world.imports);
    notebooks::PdfImportJob job(world.store, url, padID, now, QString(), limits());
    std::optional<notebooks::PdfImportJob::Outcome> outcome;
    QObject::connect(&job, &notebooks::PdfImportJob::finished,
                     [&](const notebooks::PdfImportJob::Outcome& o) { outcome = o; });
    fuzz::expect(job.start() == notebooks::ImportError::None, "a local file goes to the reader");
    fuzz::expect(fuzz::runUntil([&] { return outcome.has_value(); }), "the import ends");
    if (!outcome)
        return 0;
    fuzz::expect(job.readerProcessId() == 0, "the reader is gone once the import has ended");
    if (outcome->error != notebooks::ImportError::None) {
        fuzz::expect(outcome->pages == 0, "a failed import has no pages");
        fuzz::expect(world.store.count(entity::Pad) == padsBefore, "a failed import stores no notebook");
        fuzz::expect(world.store.count(entity::Page) == pagesBefore, "a failed import stores no page");
        return 0;
    }
    fuzz::expect(outcome->pages >= 1 && outcome->pages <= notebooks::kMaxImportPages, "1 to the most pages");
    fuzz::expect(outcome->pad && *outcome->pad, "a made notebook's row is handed back");
    std::set<qint64> numbers;
    for (const kit::store::Object& p :
         world.store.fetch(entity::Page, kit::store::Predicate("(pagePadID == %@)", {padID})))
        numbers.insert(p.integer(page::pageNO));
    fuzz::expect(int(numbers.size()) == outcome->pages && *numbers.begin() == 1 && *numbers.rbegin() == outcome->pages,
                 "pages numbered 1..n, none missing or doubled");
    // The store would grow with every import: the notebook goes again.
    for (kit::store::Object& p : world.store.fetch(entity::Page, kit::store::Predicate("(pagePadID == %@)", {padID})))
        world.store.remove(p);
    world.store.remove(*outcome->pad);
    world.store.save();
    return 0;
}
