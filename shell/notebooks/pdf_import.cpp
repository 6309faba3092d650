#include "shell/notebooks/pdf_import.h"

#include "kit/graphics/pdf_document.h"
#include "kit/graphics/pdf_page_picture.h"
#include "kit/store/store.h"
#include "shell/notebooks/covers.h"
#include "shell/notebooks/title_rule.h"

#include <QUrl>

#include <cmath>
#include <system_error>

namespace notebooks {

QString importErrorMessageKey(ImportError error)
{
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
    }
    return QStringLiteral("ImportPDFUnreadable");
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
    if (local.isEmpty())
        return ImportError::NotLocal;
    *file = std::filesystem::path(local.toStdString());
    return ImportError::None;
}

namespace {

bool saneSize(double side)
{
    return std::isfinite(side) && side > 0 && side <= kMaxPagePoints;
}

// Every reason to refuse the document, found before anything is stored.
ImportError check(const kit::PdfDocument& document)
{
    const int pages = document.pageCount();
    if (pages <= 0)
        return ImportError::NoPages;
    if (pages > kMaxImportPages)
        return ImportError::TooManyPages;
    for (int i = 0; i < pages; ++i) {
        const QSizeF size = document.pageSize(i);
        if (!saneSize(size.width()) || !saneSize(size.height()))
            return ImportError::PageTooLarge;
    }
    return ImportError::None;
}

} // namespace

ImportedNotebook importPdfNotebook(kit::store::Store& store, const QString& urlText, const QString& padID,
                                   const QDateTime& now, const QString& folderID, kit::store::Object* pad)
{
    std::filesystem::path file;
    if (const ImportError e = localFileOfUrl(urlText, &file); e != ImportError::None)
        return {e, 0};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {ImportError::NotFound, 0};

    kit::PdfDocument::OpenError openError = kit::PdfDocument::OpenError::None;
    const auto document = kit::PdfDocument::open(file, &openError);
    if (!document) {
        switch (openError) {
        case kit::PdfDocument::OpenError::NotFound:
            return {ImportError::NotFound, 0};
        case kit::PdfDocument::OpenError::Encrypted:
            return {ImportError::Encrypted, 0};
        default:
            return {ImportError::Unreadable, 0};
        }
    }
    if (const ImportError e = check(*document); e != ImportError::None)
        return {e, 0};

    kit::store::Object notebook = store.create("Pad");
    notebook.setDate("CreationDate", now);
    notebook.setText("PadID", padID);
    notebook.setText("Type", QStringLiteral("PDF"));
    notebook.setText("Title", titleFromFileUrl(urlText));
    notebook.setText("padIcon", coverName(kPdfKind));
    notebook.setInteger("lastPage", 1);
    notebook.setText("DefaultPageBG", QStringLiteral("WhitePaper.png"));
    notebook.setText("padFolderID", folderID);
    store.save();

    const int pages = document->pageCount();
    for (int i = 0; i < pages; ++i) {
        // Only this page's picture is alive: it is saved and dropped before the next is drawn.
        kit::store::Object page = store.create("Page");
        page.setText("pagePadID", padID);
        page.setInteger("pageNO", i + 1);
        page.setImage("pdfdata", kit::drawPdfPagePicture(*document, i));
        page.setText("background", QStringLiteral("WhitePaper.png"));
        store.save();
    }
    if (pad)
        *pad = notebook;
    return {ImportError::None, pages};
}

} // namespace notebooks
