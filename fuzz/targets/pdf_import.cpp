// Mutated PDF files into the PDF import, as a file the user opened with the application. The
// oracle: an import either makes one notebook whose pages are numbered 1..n with n its answer, or
// stores nothing at all.
#include "fuzz/support/fuzz_support.h"

#include "kit/store/store.h"
#include "shell/notebooks/pdf_import.h"
#include "shell/store/model.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <set>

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
    const QString padID = QStringLiteral("fuzz-%1").arg(++world.imports);
    kit::store::Object pad;
    const notebooks::ImportedNotebook made = notebooks::importPdfNotebook(
        world.store, world.pdf, padID, QDateTime::fromSecsSinceEpoch(1'400'000'000, Qt::UTC), QString(), &pad);
    if (made.error != notebooks::ImportError::None) {
        fuzz::expect(made.pages == 0, "a failed import has no pages");
        fuzz::expect(world.store.count(entity::Pad) == padsBefore, "a failed import stores no notebook");
        fuzz::expect(world.store.count(entity::Page) == pagesBefore, "a failed import stores no page");
        return 0;
    }
    fuzz::expect(made.pages >= 1 && made.pages <= notebooks::kMaxImportPages, "1 to the most pages");
    fuzz::expect(bool(pad), "a made notebook's row is handed back");
    std::set<qint64> numbers;
    for (const kit::store::Object& p :
         world.store.fetch(entity::Page, kit::store::Predicate("(pagePadID == %@)", {padID})))
        numbers.insert(p.integer(page::pageNO));
    fuzz::expect(int(numbers.size()) == made.pages && *numbers.begin() == 1 && *numbers.rbegin() == made.pages,
                 "pages numbered 1..n, none missing or doubled");
    // The store would grow with every import: the notebook goes again.
    for (kit::store::Object& p : world.store.fetch(entity::Page, kit::store::Predicate("(pagePadID == %@)", {padID})))
        world.store.remove(p);
    world.store.remove(pad);
    world.store.save();
    return 0;
}
