/*
 * Holds the checks and store steps that an import job calls in turn. The URL is reduced to a local
 * regular file, the reader's page count and sizes are vetted, and the pad is marked unfinished in
 * the user defaults. Each page row is then saved on its own, and saving the notebook row last
 * clears the mark. discardImport and cleanUpUnfinishedImport remove the rows of an import that
 * never reached its notebook row, and they clear the mark only once that removal is saved.
 */
#include "shell/notebooks/pdf_import.h"

#include "kit/foundation/user_defaults.h"
#include "kit/store/predicate.h"
#include "kit/store/store.h"
#include "shell/notebooks/covers.h"
#include "shell/notebooks/title_rule.h"

#include <QUrl>

#include <cmath>
#include <system_error>

namespace notebooks {

QString importErrorMessageKey(ImportError error)
{
    // Cancelled gets an empty key like None, because the user stopped the import.
    switch (error) {
    case ImportError::None:
        return {};
    case ImportError::NotLocal:
        return QStringLiteral("ImportPDFNotLocal");
    case ImportError::NotFound:
        return QStringLiteral("ImportPDFNotFound");
    case ImportError::Unreadable:
        return QStringLiteral("ImportPDFUnreadable");
    case ImportError::Encrypted:
        return QStringLiteral("ImportPDFEncrypted");
    case ImportError::NoPages:
        return QStringLiteral("ImportPDFNoPages");
    case ImportError::TooManyPages:
        return QStringLiteral("ImportPDFTooManyPages");
    case ImportError::PageTooLarge:
        return QStringLiteral("ImportPDFPageTooLarge");
    case ImportError::SaveFailed:
        return QStringLiteral("ImportPDFSaveFailed");
    case ImportError::Cancelled:
        return {};
    case ImportError::ReaderFailed:
        return QStringLiteral("ImportPDFReaderFailed");
    case ImportError::TimedOut:
        return QStringLiteral("ImportPDFTimedOut");
    case ImportError::ReaderMissing:
        return QStringLiteral("ImportPDFReaderMissing");
    }
    return QStringLiteral("ImportPDFUnreadable");
}

QString importFileName(const QString& urlText)
{
    QString name = QUrl(urlText).fileName(QUrl::FullyDecoded);
    // A URL with no last path component, such as one ending in '/', is shown as its whole text.
    if (name.isEmpty())
        name = urlText;
    if (name.size() <= kShownNameLength)
        return name;
    const QString gap = QStringLiteral("…");
    // With 60 and a one-character gap: head = 59/2 = 29 and tail = 59 - 29 = 30, which gives 29 +
    // 1 + 30 = 60 characters before any surrogate adjustment.
    const qsizetype head = (kShownNameLength - gap.size()) / 2;
    const qsizetype tail = kShownNameLength - gap.size() - head;
    // Cut between whole characters, never inside a pair that makes one.
    qsizetype headEnd = head;
    // Pulling back a trailing high surrogate shortens the head by one, so the result can be one
    // character under the limit.
    if (name.at(headEnd - 1).isHighSurrogate())
        --headEnd;
    qsizetype tailStart = name.size() - tail;
    if (name.at(tailStart).isLowSurrogate())
        ++tailStart;
    return name.left(headEnd) + gap + name.mid(tailStart);
}

ImportError localFileOfUrl(const QString& urlText, std::filesystem::path* file)
{
    const QUrl url(urlText);
    QString local;
    if (url.scheme().isEmpty() && url.host().isEmpty() && url.path().startsWith(QLatin1Char('/')))
        local = url.path(QUrl::FullyDecoded);
    else if (url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        local = QUrl(url.adjusted(QUrl::RemoveAuthority)).toLocalFile();
    else
        return ImportError::NotLocal;
    // A relative path would be resolved against whatever the working directory happens to be, and
    // a NUL cuts the name the file system sees short of the one checked here.
    if (!local.startsWith(QLatin1Char('/')) || local.contains(QChar(0)))
        return ImportError::NotLocal;
    *file = std::filesystem::path(local.toStdString());
    return ImportError::None;
}

namespace {

bool saneSize(double side)
{
    // NaN and infinities fail isfinite, 0 or a negative side fails the positive test, and 14401
    // exceeds kMaxPagePoints.
    return std::isfinite(side) && side > 0 && side <= kMaxPagePoints;
}

} // namespace

ImportError importFileOfUrl(const QString& urlText, std::filesystem::path* file)
{
    if (const ImportError e = localFileOfUrl(urlText, file); e != ImportError::None)
        return e;
    // Only a regular file goes to the reader: a folder is no PDF, and a pipe or a device would
    // hold the reader up until its time limit.
    std::error_code ec;
    // The error_code form reports a missing or unreachable path as false instead of throwing.
    if (!std::filesystem::is_regular_file(*file, ec))
        return ImportError::NotFound;
    return ImportError::None;
}

ImportError checkPdfPages(int pageCount, const std::vector<QSizeF>& sizes)
{
    if (pageCount <= 0)
        return ImportError::NoPages;
    // This check comes before the size-count check. The reader measures at most kMaxImportPages
    // pages, so a 1001-page file would otherwise be reported as Unreadable.
    if (pageCount > kMaxImportPages)
        return ImportError::TooManyPages;
    // A size list that does not match the page count means the reader could not measure every
    // page.
    if (int(sizes.size()) != pageCount)
        return ImportError::Unreadable;
    for (const QSizeF& size : sizes)
        if (!saneSize(size.width()) || !saneSize(size.height()))
            return ImportError::PageTooLarge;
    return ImportError::None;
}

void markImportUnfinished(const QString& padID)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // The mark holds a single pad ID, and setting it again replaces the previous one. It is
    // written before the first page row is saved.
    defaults.setString(QString::fromLatin1(kUnfinishedImportKey), padID);
    defaults.synchronize();
}

kit::store::Status storeImportedPage(kit::store::Store& store, const QString& padID, int pageNO, const QImage& picture)
{
    kit::store::Object page = store.create("Page");
    page.setText("pagePadID", padID);
    page.setInteger("pageNO", pageNO);
    page.setImage("pdfdata", picture);
    page.setText("background", QStringLiteral("WhitePaper.png"));
    const kit::store::Status status = store.save();
    // A page that did not reach the file must not stay in memory waiting for the next save.
    if (!status)
        store.remove(page);
    return status;
}

kit::store::Status storeImportedNotebook(kit::store::Store& store, const QString& urlText, const QString& padID,
                                         const QDateTime& now, const QString& folderID, kit::store::Object* pad)
{
    kit::store::Object notebook = store.create("Pad");
    notebook.setDate("CreationDate", now);
    notebook.setText("PadID", padID);
    notebook.setText("Type", QStringLiteral("PDF"));
    notebook.setText("Title", titleFromFileUrl(urlText));
    notebook.setText("padIcon", coverName(kPdfKind));
    // lastPage starts at the first imported page.
    notebook.setInteger("lastPage", 1);
    notebook.setText("DefaultPageBG", QStringLiteral("WhitePaper.png"));
    notebook.setText("padFolderID", folderID);
    const kit::store::Status status = store.save();
    if (!status) {
        // Without the removal, the unsaved row would go out with a later save. The mark stays, so
        // the page rows are still cleaned up.
        store.remove(notebook);
        return status;
    }
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // The mark is cleared only after the notebook row is saved. This is what lets the next start
    // tell a whole import from one that was cut short.
    defaults.remove(QString::fromLatin1(kUnfinishedImportKey));
    defaults.synchronize();
    if (pad)
        *pad = notebook;
    return status;
}

kit::store::Status discardImport(kit::store::Store& store, const QString& padID)
{
    // Pages go first, then any notebook row with this ID, and all the removals reach the file in
    // the single save below.
    for (const kit::store::Object& page : store.fetch("Page", kit::store::Predicate("(pagePadID == %@)", {padID})))
        store.remove(page);
    for (const kit::store::Object& pad : store.fetch("Pad", kit::store::Predicate("(PadID == %@)", {padID})))
        store.remove(pad);
    const kit::store::Status status = store.save();
    // Left marked when the rows could not go: the next start tries again.
    if (status) {
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        defaults.remove(QString::fromLatin1(kUnfinishedImportKey));
        defaults.synchronize();
    }
    return status;
}

bool cleanUpUnfinishedImport(kit::store::Store& store)
{
    const QString padID = kit::UserDefaults::standard().stringForKey(QString::fromLatin1(kUnfinishedImportKey));
    // With no mark, or no open store to remove rows from, nothing happens and any mark stays for a
    // later start.
    if (padID.isEmpty() || !store.isOpen())
        return false;
    // The notebook row goes in after every page: with it there, the import was cut short only
    // before the mark was cleared, and the notebook is whole.
    if (store.fetchFirst("Pad", kit::store::Predicate("(PadID == %@)", {padID}))) {
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        defaults.remove(QString::fromLatin1(kUnfinishedImportKey));
        defaults.synchronize();
        return false;
    }
    // True only when the leftover rows were removed and saved. A failed save keeps the mark.
    return discardImport(store, padID).ok();
}

} // namespace notebooks
