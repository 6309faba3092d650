/*
 * Runs the Dropbox picker sheet. loadView builds the logo, the loading caption, a hidden folder
 * caption and the indicator. viewDidLoad subscribes to the two picker notifications and then asks
 * for the root listing. The answer either builds the file list and replaces the indicator with it,
 * or goes to listingFailed, which closes the sheet and shows the error. When a file is picked,
 * hideTable changes the status, and after kHideTableDelay hideTable2 hides the cross, the folder
 * name and the list while the indicator spins again.
 */
#include "shell/pickers/import_dropbox_popup.h"

#include "kit/foundation/log.h"
#include "kit/services/dropbox_session.h"
#include "kit/ui/image_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/pickers/import_dropbox_table_view.h"
#include "shell/pickers/pdf_choices.h"

namespace pickers {

ImportDropboxPopup::ImportDropboxPopup(SharedEditingState& appDelegate, QObject* parent)
    : kit::ui::ViewController(parent), appDelegate_(appDelegate)
{
}

ImportDropboxPopup::~ImportDropboxPopup() = default;

kit::services::DropboxClient* ImportDropboxPopup::restClient()
{
    // Made once and kept. With no shared session it stays null, and each later call tries again.
    if (!restClient_) {
        if (auto* session = kit::services::DropboxSession::sharedSession())
            restClient_ = std::make_unique<kit::services::DropboxClient>(*session, this);
    }
    return restClient_.get();
}

void ImportDropboxPopup::loadView()
{
    kit::ui::Button* cross = nullptr;
    kit::ui::View* sheet = makePickerSheet([this] { closeModal(); }, &cross);
    // Kept so that hideTable2 can take away the only way to close the sheet while a download runs.
    redX_ = cross;
    status_ = notebooks::makeCaption(sheet, QRectF(150, 300, 240, 40), kit::localized(QStringLiteral("LoadingDBFiles")), 18);
    directory_ = notebooks::makeCaption(sheet, QRectF(150, 150, 240, 40), QString::fromLatin1(kFolderName), 18);
    // Shown only once a listing has arrived.
    directory_->hide();
    auto* logo = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("DropBoxLogo.png")), sheet);
    kit::ui::setFrame(logo, QRectF(85, 20, 350, 109));
    uploading_ = new ActivityIndicator(QPointF(270, 290), sheet);
    setView(sheet);
}

void ImportDropboxPopup::viewDidLoad()
{
    // Subscribed before the listing is requested, so a pick or a dismissal is never missed.
    observers_.on(QString::fromLatin1(kDismissPDFModal), [this] { closeModal(); });
    observers_.on(QString::fromLatin1(kDownloadPDFDropbox), [this] { hideTable(); });
    if (kit::services::DropboxClient* client = restClient()) {
        // The answer comes back in loadedMetadata or loadMetadataFailed.
        client->loadMetadata(QStringLiteral("/"));
    } else {
        // No Dropbox at all: answered as a failed listing, once the sheet is up.
        QMetaObject::invokeMethod(this, [this] { listingFailed(QStringLiteral("Dropbox: not set up")); },
                                  Qt::QueuedConnection);
    }
}

void ImportDropboxPopup::loadedMetadata(kit::services::DropboxClient&, const kit::services::DropboxMetadata& folder)
{
    // The list is made only when a listing arrives, so pdffiles() is null until then.
    pdffiles_ = std::make_unique<ImportDropboxTableView>(appDelegate_);
    // The container is kept so that hideTable2 can hide the list during the download.
    listContainer_ = placeList(view(), pdffiles_->view());
    for (const QString& name : dropboxPdfNames(folder))
        pdffiles_->insertFile(name);
    // All names are inserted first, then the table is shown once in full.
    pdffiles_->loadFinish();
    directory_->show();
    uploading_->stopAnimating();
    uploading_->hide();
    status_->hide();
}

void ImportDropboxPopup::loadMetadataFailed(kit::services::DropboxClient&, const kit::services::DropboxError& error)
{
    listingFailed(error.description());
}

void ImportDropboxPopup::listingFailed(const QString& reason)
{
    kit::log(QStringLiteral("Error loading metadata: %1").arg(reason));
    // The sheet is dismissed first, and the error alert is shown after it.
    closeModal();
    showDropboxError();
}

void ImportDropboxPopup::closeModal()
{
    observers_.removeAll(); // one dismissal, however many notifications follow
    kit::ui::dismissViewController(this, true);
}

void ImportDropboxPopup::hideTable()
{
    status_->setText(kit::localized(QStringLiteral("DownloadImportDB")));
    // The status change shows at once; the layout change follows kHideTableDelay (0.3 s) later.
    timers_.after(kHideTableDelay, [this] { hideTable2(); });
}

void ImportDropboxPopup::hideTable2()
{
    redX_->hide();
    directory_->hide();
    // This is null when no listing ever arrived, for example if the download notification comes
    // before it.
    if (listContainer_)
        listContainer_->hide();
    uploading_->show();
    uploading_->startAnimating();
    status_->show();
}

} // namespace pickers
