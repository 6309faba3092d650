/*
 * Holds the PDF names the popup inserts and shows them as rows. A row tap goes through pickFile,
 * which sets the launch URL, starts a download into Documents and posts the picker's download
 * notification. The client's answer, or a queued failure when no download could start, clears
 * downloading_ and posts the notifications the popup and the library react to.
 */
#include "shell/pickers/import_dropbox_table_view.h"

#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/services/dropbox_session.h"
#include "shell/pickers/pdf_choices.h"
#include "shell/pickers/picker_parts.h"

#include <QFile>

namespace pickers {

ImportDropboxTableView::ImportDropboxTableView(SharedEditingState& appDelegate, QObject* parent)
    : PdfFileList(parent), appDelegate_(appDelegate)
{
}

// The download in flight (if any) ends with its client, unanswered.
ImportDropboxTableView::~ImportDropboxTableView() = default;

void ImportDropboxTableView::insertFile(const QString& name)
{
    // Names are appended as given; a name inserted twice shows twice.
    subpaths_.push_back(name);
}

void ImportDropboxTableView::loadFinish()
{
    // If the table does not exist yet, nothing is redrawn now; the names wait in subpaths_.
    if (table_)
        table_->reloadData();
}

kit::services::DropboxClient* ImportDropboxTableView::restClient()
{
    if (!restClient_) {
        if (auto* session = kit::services::DropboxSession::sharedSession())
            restClient_ = std::make_unique<kit::services::DropboxClient>(*session, this);
    }
    return restClient_.get();
}

void ImportDropboxTableView::fillCell(kit::ui::TableView&, int row, kit::ui::TableViewCell& cell)
{
    makeNameLabel(&cell, subpaths_[size_t(row)]);
}

void ImportDropboxTableView::didSelectRow(kit::ui::TableView&, int row)
{
    // A row outside the list is ignored.
    if (row >= 0 && row < int(subpaths_.size()))
        pickFile(subpaths_[size_t(row)]);
}

void ImportDropboxTableView::pickFile(const QString& name)
{
    // Guards the single download; it is cleared only by loadedFile or downloadFailed.
    if (downloading_)
        return;
    downloading_ = true;
    // Set before the download starts, so it points at Documents/name even when the download then
    // fails.
    setLaunchUrlToDocument(appDelegate_, name);
    kit::services::DropboxClient* client = restClient();
    // The name came from Dropbox: only one plain file name may become a file in Documents.
    if (client && kit::services::isPlainFileName(name) && kit::paths::ensureDirectory(kit::paths::documents())) {
        // The path is built from the name's file-system bytes and turned back into a QString for
        // the client.
        const auto target = kit::paths::documents() / QFile::encodeName(name).toStdString();
        client->loadFile(QLatin1Char('/') + name, QFile::decodeName(QByteArray::fromStdString(target.native())));
    } else {
        // Told the same way as a failed download, once the picker has shown it was asked.
        QMetaObject::invokeMethod(this, [this] { downloadFailed(); }, Qt::QueuedConnection);
    }
    // This is posted in both branches, so the popup always moves to its downloading state; a
    // queued failure arrives after it.
    kit::postNotification(QString::fromLatin1(kDownloadPDFDropbox));
}

void ImportDropboxTableView::loadedFile(kit::services::DropboxClient&, const QString&)
{
    // importPDF goes before dismissPDFModal, so the import is asked for before the picker closes.
    downloading_ = false;
    kit::postNotification(QString::fromLatin1(kImportPDF));
    kit::postNotification(QString::fromLatin1(kDismissPDFModal));
}

void ImportDropboxTableView::loadFileFailed(kit::services::DropboxClient&, const kit::services::DropboxError& error)
{
    kit::log(error.description());
    downloadFailed();
}

void ImportDropboxTableView::downloadFailed()
{
    // Clearing the flag lets a later pick start a download if the list is still shown.
    downloading_ = false;
    kit::postNotification(QString::fromLatin1(kDismissPDFModal));
    showDropboxError();
}

} // namespace pickers
