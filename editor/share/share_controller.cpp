#include "editor/share/share_controller.h"

#include "editor/audio/audio_host.h"
#include "editor/bookmarks/bookmark_rules.h"
#include "editor/persistence/editor_state.h"
#include "editor/share/share_panel.h"
#include "editor/share/upload_panels.h"
#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/foundation/credentials.h"
#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/services/box_client.h"
#include "kit/services/google_docs_client.h"
#include "kit/services/mail.h"
#include "kit/services/open_in.h"
#include "kit/services/printing.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/widgets/custom_alert_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <system_error>

namespace editor {

namespace {

void showAlert(const QString& titleKey, const QString& messageKey, int style)
{
    auto* alert = new CustomAlertView(titleKey, messageKey, QStringLiteral("OK"), {});
    alert->setStyle(style);
    alert->show();
}

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Paints the page view as the screen shows it: its own look, then each view below the canvas
// (paper, imported page, typed text, placed photos) where it lies, as faded as it shows, with all it
// holds. The canvas is left to its read-back, and what lies above it (the pages button, the
// playback controls, the page number) is the editor's, not the page's.
void drawPageLayers(QWidget* page, const QWidget* canvas, QPainter& painter)
{
    // Never with the window's background: held by the zooming stage, the page view is a window of
    // its own, and the background would be laid over the paper by every layer.
    page->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    for (QWidget* layer : kit::ui::subviews(page)) {
        if (canvas && (layer == canvas || layer->isAncestorOf(canvas)))
            break;
        const double alpha = kit::ui::shownAlpha(layer);
        if (layer->isHidden() || alpha <= 0)
            continue;
        // render() puts the top left of what it draws at the offset it is given, and a layer with a
        // mask (the photos' layer takes clicks only on its photos) draws only the mask: the offset
        // moves with the mask's top left, or the photos would land in the page's corner.
        QRegion source(layer->rect());
        if (!layer->mask().isEmpty())
            source &= layer->mask();
        if (source.isEmpty())
            continue;
        painter.save();
        painter.setOpacity(alpha);
        layer->render(&painter, layer->pos() + source.boundingRect().topLeft(), source, QWidget::DrawChildren);
        painter.restore();
    }
}

} // namespace

ShareController::ShareController(ShareHost& host, ShareServices services, SharedEditingState& shared, EditorState& state,
                                 kit::store::Store& store)
    : host_(host), services_(std::move(services)), shared_(shared), state_(state), store_(store)
{
}

ShareController::~ShareController()
{
    // Delayed removals die with the controller: its own overlays go with it.
    for (const auto& overlay : overlays_)
        if (overlay)
            overlay->remove(false);
}

std::function<void()> ShareController::step(void (ShareController::*action)())
{
    return whileAlive([this, action] { (this->*action)(); });
}

// ---- helpers ----

void ShareController::later(double seconds, void (ShareController::*step)())
{
    timers_.after(seconds, [this, step] { (this->*step)(); });
}

bool ShareController::beginAction()
{
    if (busy_) {
        refuseAction();
        return false;
    }
    busy_ = true;
    if (panel_)
        panel_->setActionsEnabled(false);
    return true;
}

void ShareController::endAction()
{
    busy_ = false;
    if (panel_)
        panel_->setActionsEnabled(true);
}

void ShareController::refuseAction()
{
    // The panel's buttons are held while an export runs; what still reaches here (a key, a panel
    // opened before) waits for the user to try again once the export is out.
    kit::log(QStringLiteral("Share: an export is under way; another waits until it has been handed over"));
}

void ShareController::logAction(const char* usageEvent)
{
    host_.logSignificantEvent();
    host_.logUsageEvent(QString::fromLatin1(usageEvent));
}

void ShareController::showOverlay(const QString& textKey)
{
    overlays_.emplace_back(kit::ui::ActivityOverlay::show(host_.editorScreen().view(), kit::localized(textKey),
                                                          kit::ui::ActivityOverlay::Kind::Bezel));
}

void ShareController::removeActivity()
{
    // Its own, and the one of a recording that went up through it; no other work's.
    for (const auto& overlay : overlays_)
        if (overlay)
            overlay->remove(true);
    overlays_.clear();
    kit::ui::ActivityOverlay::removeOverlaysOf(QString::fromLatin1(editor::audio::kUploadFileWork), true);
}

void ShareController::presentSheet(std::unique_ptr<kit::ui::ViewController> sheet)
{
    kit::ui::ModalPresentation how;
    how.style = kit::ui::ModalPresentationStyle::FormSheet;
    how.transition = kit::ui::ModalTransitionStyle::CoverVertical;
    kit::ui::presentViewController(&host_.editorScreen(), std::move(sheet), how, true);
}

void ShareController::closeModal()
{
    if (kit::ui::presentedViewController(&host_.editorScreen()))
        kit::ui::dismissViewController(&host_.editorScreen(), true);
}

// ---- rendering ----

void ShareController::makePDF(std::function<void(const exchange::RenderResult&)> done)
{
    // The overlay shown for this step tells how far the rendering has got and can stop it.
    QPointer<kit::ui::ActivityOverlay> overlay = overlays_.empty() ? nullptr : overlays_.back();
    const auto progress = [overlay](int pagesDone, int pageCount) {
        if (overlay)
            overlay->setProgress(pagesDone, pageCount);
    };
    job_ = exchange::PdfRenderJob::start(
        store_.context(), shared_.currentPadIndex, exchange::PageSelection::range(range_.lower, range_.upper),
        exportFileName(), {}, progress,
        whileAlive([this, done = std::move(done)](const exchange::RenderResult& result) {
            // The job is over (it may be let go from its own end).
            job_.reset();
            host_.reloadCurrentPage();
            if (!result.written() && result.status != exchange::RenderResult::Status::Cancelled)
                kit::log(QStringLiteral("Share: the page range was not rendered (status %1)").arg(int(result.status)));
            done(result);
        }));
    if (overlay)
        overlay->setCancelHandler(whileAlive([this] {
            if (job_)
                job_->cancel();
        }));
}

QString ShareController::notebookPdfName() const
{
    return exchange::notebookPdfFileName(shared_.currentPadTitle);
}

QString ShareController::exportFileName() const
{
    const QString name = notebookPdfName();
    const std::optional<std::filesystem::path> destination = exchange::NotebookPDFRenderer::destination(name, {});
    if (!destination)
        return name; // refused by the rendering, which says so
    return unusedFileName(name, [folder = destination->parent_path()](const QString& candidate) {
        std::error_code error;
        // A link counts as taken even when it leads nowhere.
        return std::filesystem::exists(std::filesystem::symlink_status(folder / candidate.toStdU16String(), error));
    });
}

bool ShareController::isRendering() const
{
    return job_ && job_->isRunning();
}

void ShareController::renderForHandOver(std::function<void(const QString& path)> then)
{
    state_.clean = false;
    host_.saveBoth();
    makePDF([this, then = std::move(then)](const exchange::RenderResult& result) {
        if (result.status == exchange::RenderResult::Status::Cancelled) {
            // Stopped by the user: nothing was written and nothing goes out.
            removeActivity();
            endAction();
            return;
        }
        if (!result.written()) {
            // A file of that name from an earlier export must not go out in its place.
            removeActivity();
            endAction();
            showAlert(QStringLiteral("ExportFailedTitle"), QStringLiteral("ExportFailed"), 1);
            return;
        }
        if (!overlays_.empty() && overlays_.back())
            overlays_.back()->setCancelHandler({});
        then(pathText(result.path));
    });
}

// ---- the share panel ----

void ShareController::sendEmailDismissKB()
{
    if (state_.imagePlacing)
        return;
    host_.hideKeyboard();
    // The renderer reads the rows: they must hold the page as it is shown.
    state_.clean = false;
    host_.saveBothMainThread();
    if (host_.isPopoverVisible()) {
        host_.dismissPopover();
        return;
    }
    host_.logSignificantEvent();
    pageCount_ = std::max(1, notebookPageCount(store_, shared_.currentPadIndex));
    const double page = std::clamp(state_.currentPage, 1, pageCount_);
    range_ = {page, page};

    SharePanelActions actions;
    actions.lowerChanged = whileAlive([this](double value) { updateSharePagesLower(value); });
    actions.upperChanged = whileAlive([this](double value) { updateSharePagesUpper(value); });
    actions.allPages = step(&ShareController::selectAllPages);
    actions.mail = step(&ShareController::emailPDF);
    actions.openIn = step(&ShareController::openIn);
    actions.box = step(&ShareController::boxUpload);
    actions.dropbox = step(&ShareController::dropbox);
    actions.googleDocs = step(&ShareController::googleDocs);
    actions.tweet = step(&ShareController::sendTweet);
    actions.documents = step(&ShareController::exportPDF);
    actions.print = step(&ShareController::printPDF);

    const bool canTweet = services_.canSendTweet && services_.canSendTweet();
    auto panel = std::make_unique<SharePanelViewController>(pageCount_, range_, canTweet,
                                                            services_.printer.isPrintingAvailable(), std::move(actions));
    panel_ = panel.get();
    panel_->setActionsEnabled(!busy_);
    host_.presentSharePopover(std::move(panel), sharePanelPlacement(host_.isLandscape(), state_.toolSide));
}

void ShareController::printShownPage()
{
    // What the share button and then the panel's print button do, the panel never shown: the
    // page as it is on screen, the range at the current page.
    if (state_.imagePlacing || host_.isPopoverVisible() || !services_.printer.isPrintingAvailable())
        return;
    if (busy_) {
        refuseAction();
        return;
    }
    host_.hideKeyboard();
    state_.clean = false;
    host_.saveBothMainThread();
    host_.logSignificantEvent();
    pageCount_ = std::max(1, notebookPageCount(store_, shared_.currentPadIndex));
    const double page = std::clamp(state_.currentPage, 1, pageCount_);
    range_ = {page, page};
    printPDF();
}

SharePanelViewController* ShareController::panel() const
{
    return panel_;
}

void ShareController::updateSharePagesLower(double value)
{
    range_ = moveLower(range_, value);
    if (panel_)
        panel_->showRange(range_, false);
}

void ShareController::updateSharePagesUpper(double value)
{
    range_ = moveUpper(range_, value);
    if (panel_)
        panel_->showRange(range_, false);
}

void ShareController::selectAllPages()
{
    range_ = allPages(pageCount_);
    if (panel_)
        panel_->showRange(range_, true);
}

// ---- mail ----

void ShareController::emailPDF()
{
    if (!beginAction())
        return;
    host_.dismissPopover();
    if (!services_.mail.canSendMail()) {
        endAction();
        kit::log(QStringLiteral("Share: no mail program on this machine"));
        showAlert(QStringLiteral("MailFailedTitle"), QStringLiteral("NoMailProgram"), 1);
        return;
    }
    logAction(share_events::kEmail);
    showOverlay(QStringLiteral("Exporting"));
    later(kRenderDelay, &ShareController::emailPDF2);
}

void ShareController::emailPDF2()
{
    renderForHandOver([this](const QString& path) {
        later(kRemoveActivityDelay, &ShareController::removeActivity);

        // The mail program names an attachment by its file: the PDF waits under the attachment's name.
        std::error_code error;
        const std::filesystem::path staged = services_.mailFolder / kMailAttachmentName;
        const bool stagedOk = kit::paths::ensureDirectory(services_.mailFolder)
                              && (std::filesystem::remove(staged, error), true)
                              && QFile::copy(path, pathText(staged));

        kit::services::MailMessage message;
        message.subject = kit::localized(mailSubjectKey(range_));
        message.body = mailBody(range_, state_.currentPage, host_.pagePlainText());
        message.attachments.push_back(
            {pathText(staged), QString::fromLatin1(kPdfMimeType), QString::fromLatin1(kMailAttachmentName)});
        endAction();
        if (!stagedOk) {
            showAlert(QStringLiteral("MailFailedTitle"), QStringLiteral("MailFailed"), 1);
            return;
        }
        // The mail program's end says whether it took the message; the alert waits for it.
        services_.mail.compose(message, [this, alive = std::weak_ptr<int>(alive_)](bool handedOver) {
            if (!handedOver && !alive.expired())
                showAlert(QStringLiteral("MailFailedTitle"), QStringLiteral("MailFailed"), 1);
        });
    });
}

// ---- print ----

void ShareController::printPDF()
{
    // A second action while this one runs would replace its rendering, and the print would be
    // dropped: the panel holds its buttons until the PDF has gone to the print dialog.
    if (!beginAction())
        return;
    logAction(share_events::kPrint);
    showOverlay(QStringLiteral("Exporting"));
    later(kRenderDelay, &ShareController::printPDF2);
}

void ShareController::printPDF2()
{
    renderForHandOver([this](const QString& path) {
        later(kRemoveActivityDelay, &ShareController::removeActivity);
        timers_.after(kHandOverDelay, [this, file = path] { printPDF3(file); });
    });
}

void ShareController::printPDF3(const QString& path)
{
    endAction();
    if (!services_.printer.isPrintingAvailable())
        return;
    services_.printer.printPdf(path, QFileInfo(path).fileName(), host_.editorScreen().view(),
                               printAnchor(host_.isLandscape(), state_.toolSide),
                               whileAlive([](kit::services::PrintOutcome outcome) {
        if (outcome == kit::services::PrintOutcome::Failed)
            showAlert(QStringLiteral("PrintFailedTitle"), QStringLiteral("PrintFailed"), 1);
    }));
}

// ---- open in ----

void ShareController::openIn()
{
    if (!beginAction())
        return;
    showOverlay(QStringLiteral("Exporting"));
    host_.dismissPopover();
    logAction(share_events::kOpenIn);
    later(kRenderDelay, &ShareController::openIn2);
}

void ShareController::openIn2()
{
    renderForHandOver([this](const QString& path) {
        later(kRemoveActivityDelay, &ShareController::removeActivity);
        timers_.after(kHandOverDelay, [this, file = path] { openIn3(file); });
    });
}

void ShareController::openIn3(const QString& path)
{
    endAction();
    // Told only once the desktop has answered: whether an application took the file.
    services_.opener.open(path, whileAlive([](bool opened) {
        if (!opened)
            showAlert(QStringLiteral("OpenInFailedTitle"), QStringLiteral("OpenInFailed"), 1);
    }));
}

// ---- Documents ----

void ShareController::exportPDF()
{
    if (!beginAction())
        return;
    showOverlay(QStringLiteral("Exporting"));
    host_.dismissPopover();
    logAction(share_events::kExport);
    later(kRenderDelay, &ShareController::exportPDF2);
}

void ShareController::exportPDF2()
{
    // The file stays in the Documents folder, where the desktop reaches it.
    renderForHandOver([this](const QString& path) {
        endAction();
        // Named as they are on this computer: the data folder may lie anywhere (INKWRIGHT_HOME), and
        // the file may have taken a free name beside an earlier export.
        const QFileInfo file(path);
        const QString folder = QDir::toNativeSeparators(file.absolutePath());
        auto* alert = new CustomAlertView(
            QStringLiteral("ExportAlertTitle"),
            CustomAlertView::MessageText{kit::localized(QStringLiteral("ExportAlert")).arg(folder, file.fileName())},
            QStringLiteral("OK"), {});
        alert->setStyle(2);
        alert->show();
        later(kRemoveActivityDelay, &ShareController::removeActivity);
    });
}

// ---- Box ----

void ShareController::boxUpload()
{
    host_.dismissPopover();
    logAction(share_events::kBox);
    presentBoxPanel();
}

void ShareController::presentBoxPanel()
{
    presentSheet(std::make_unique<BoxPopover>(shared_.currentPadTitle + QStringLiteral(".pdf"),
                                              services_.box.isLoggedIn(),
                                              BoxPopover::Actions{step(&ShareController::closeModal),
                                                                  step(&ShareController::logoutPressed),
                                                                  step(&ShareController::uploadToBox),
                                                                  step(&ShareController::loginBox)}));
}

void ShareController::loginBox()
{
    closeModal();
    later(kReopenDelay, &ShareController::showLoginBox);
}

void ShareController::showLoginBox()
{
    presentSheet(services_.box.makeLoginScreen(whileAlive([this](bool signedIn) {
        closeModal();
        if (signedIn)
            later(kReopenDelay, &ShareController::presentBoxPanel);
    })));
}

void ShareController::logoutPressed()
{
    services_.box.logout();
    closeModal();
}

void ShareController::uploadToBox()
{
    closeModal();
    if (!beginAction())
        return;
    showOverlay(QStringLiteral("ExportingUploading"));
    later(kRenderDelay, &ShareController::uploadToBox2);
}

void ShareController::uploadToBox2()
{
    renderForHandOver([this](const QString& path) {
        const std::optional<QByteArray> data = readWhole(path);
        endAction();
        if (!data) {
            removeActivity();
            showAlert(QStringLiteral("ExportFailedTitle"), QStringLiteral("ExportFailed"), 1);
            return;
        }
        services_.box.upload(*data, notebookPdfName(), QString::fromLatin1(kBoxRootFolder),
                             whileAlive([this](int code) { boxFinished(code); }));
    });
}

void ShareController::boxFinished(int resultCode)
{
    // Box's answer shows in the platform's own alert, in Box's words.
    auto* alert = new kit::ui::AlertView(boxResultTitle(resultCode), boxResultMessage(resultCode), QStringLiteral("OK"), {});
    alert->show();
    removeActivity();
}

// ---- Dropbox ----

ShareDropbox* ShareController::restClient()
{
    if (!restClient_ && services_.makeDropbox)
        restClient_ = services_.makeDropbox();
    return restClient_.get();
}

void ShareController::dropbox()
{
    host_.dismissPopover();
    logAction(share_events::kDropbox);
    presentSheet(std::make_unique<DropboxPopover>(shared_.currentPadTitle + QStringLiteral(".pdf"), isDropboxLinked(),
                                                  DropboxPopover::Actions{step(&ShareController::closeModal),
                                                                          step(&ShareController::unlinkdropbox),
                                                                          step(&ShareController::uploaddropbox),
                                                                          step(&ShareController::linkdropbox)}));
}

void ShareController::linkdropbox()
{
    // The library below the editor shows the link screen.
    if (!isDropboxLinked())
        kit::postNotification(QStringLiteral("linkDropbox"));
    closeModal();
}

void ShareController::unlinkdropbox()
{
    if (ShareDropbox* client = restClient())
        client->unlinkAll();
    closeModal();
}

void ShareController::uploaddropbox()
{
    closeModal();
    if (!beginAction())
        return;
    showOverlay(QStringLiteral("ExportingUploading"));
    later(kRenderDelay, &ShareController::uploaddropbox2);
}

void ShareController::uploaddropbox2()
{
    renderForHandOver([this](const QString& path) {
        dropboxLocalPath_ = path;
        dropboxFileName_ = notebookPdfName();
        // The same file as the automatic sync of this notebook: each replaces the other.
        currentDropboxPath_ = QStringLiteral("/") + dropboxFileName_;
        ShareDropbox* client = restClient();
        if (!client) {
            endAction();
            dropboxUploadAnswered(false);
            return;
        }
        client->loadNewestRevision(currentDropboxPath_, whileAlive([this](const std::optional<QString>& newest) {
            dropboxRevisionsAnswered(newest);
        }));
    });
}

void ShareController::dropboxRevisionsAnswered(const std::optional<QString>& newestRevision)
{
    // Without the revisions the file still goes up, without a parent: it replaces the file at
    // its path. The export is over once Dropbox has answered (the upload reads the file).
    sendToDropbox(dropboxFileName_, QStringLiteral("/"), newestRevision.value_or(QString()), dropboxLocalPath_,
                  [this](bool uploaded) {
                      endAction();
                      dropboxUploadAnswered(uploaded);
                  });
}

bool ShareController::isDropboxLinked()
{
    ShareDropbox* client = restClient();
    return client && client->isLinked();
}

void ShareController::uploadFile(const QString& fileName, const QString& toPath, const QString& parentRev,
                                 const QString& fromPath)
{
    sendToDropbox(fileName, toPath, parentRev, fromPath, [this](bool uploaded) { dropboxUploadAnswered(uploaded); });
}

void ShareController::sendToDropbox(const QString& fileName, const QString& toPath, const QString& parentRev,
                                    const QString& fromPath, std::function<void(bool uploaded)> answered)
{
    ShareDropbox* client = restClient();
    if (!client) {
        answered(false);
        return;
    }
    client->uploadFile(fileName, toPath, parentRev, fromPath, whileAlive(std::move(answered)));
}

void ShareController::dropboxUploadAnswered(bool uploaded)
{
    later(kRemoveActivityDelay, &ShareController::removeActivity);
    if (uploaded)
        showAlert(QStringLiteral("GoogleFinished"), QString(), 2);
    else
        showAlert(QStringLiteral("DropBoxError"), QString(), 1);
}

// ---- Google Docs ----

void ShareController::googleDocs()
{
    host_.dismissPopover();
    logAction(share_events::kGoogleDocs);
    auto panel = std::make_unique<GooglePopover>(shared_.currentPadTitle + QStringLiteral(".pdf"),
                                                 GooglePopover::Actions{step(&ShareController::closeModal),
                                                                        step(&ShareController::googleDocs2)});
    googlePanel_ = panel.get();
    panel->view();
    // Older versions kept the account in the settings: the first read moves it into the credential store.
    for (const auto& [key, field] : {std::pair{kGoogleUserKey, panel->googleusername()},
                                     std::pair{kGooglePasswordKey, panel->googlepassword()}}) {
        kit::readCredential(services_.credentials, services_.defaults, QString::fromLatin1(key),
                            [field = QPointer<QLineEdit>(field)](kit::CredentialStatus status, const QString& value) {
            if (field && status == kit::CredentialStatus::Ok && field->text().isEmpty())
                field->setText(value);
        });
    }
    presentSheet(std::move(panel));
}

void ShareController::setGoogleFieldsEnabled(bool enabled)
{
    if (!googlePanel_)
        return;
    googlePanel_->googleusername()->setEnabled(enabled);
    googlePanel_->googlepassword()->setEnabled(enabled);
    googlePanel_->googlelogin()->setEnabled(enabled);
    googlePanel_->googleAuthenticating()->setVisible(!enabled);
}

void ShareController::googleDocs2()
{
    if (!googlePanel_ || !googlePanel_->googlelogin()->isEnabled())
        return;
    googlePanel_->googleusername()->clearFocus();
    googlePanel_->googlepassword()->clearFocus();
    setGoogleFieldsEnabled(false);
    const QString user = googlePanel_->googleusername()->text();
    const QString password = googlePanel_->googlepassword()->text();
    googleService_ = services_.makeGoogleDocs(user, password);
    googleService_->fetchDocsFeed(
        whileAlive([this, user, password](const std::optional<kit::services::GoogleDocsError>& error) {
            googleFeedAnswered(error, user, password);
        }));
}

void ShareController::googleFeedAnswered(const std::optional<kit::services::GoogleDocsError>& error, const QString& user,
                                         const QString& password)
{
    if (error) {
        setGoogleFieldsEnabled(true);
        const bool configured = error->kind != kit::services::GoogleDocsError::Kind::NotConfigured;
        showAlert(QStringLiteral("GoogleAuthFailed"),
                  configured ? QStringLiteral("GoogleAuthFailedMessage") : QStringLiteral("GoogleNotConfiguredMessage"), 1);
        return;
    }
    // Kept only now that the service has taken them.
    kit::writeCredential(services_.credentials, services_.defaults, QString::fromLatin1(kGoogleUserKey), user, {});
    kit::writeCredential(services_.credentials, services_.defaults, QString::fromLatin1(kGooglePasswordKey), password, {});
    closeModal();
    googleDocs3();
}

void ShareController::googleDocs3()
{
    if (!beginAction())
        return;
    showOverlay(QStringLiteral("GoogleUploading"));
    later(kRenderDelay, &ShareController::googleDocs4);
}

void ShareController::googleDocs4()
{
    renderForHandOver([this](const QString& path) {
        const std::optional<QByteArray> data = readWhole(path);
        endAction();
        if (!data || !googleService_) {
            removeActivity();
            showAlert(QStringLiteral("ExportFailedTitle"), QStringLiteral("ExportFailed"), 1);
            return;
        }
        const QString fileName = notebookPdfName();
        googleService_->uploadPdf(*data, fileName, fileName,
                                  whileAlive([this](const std::optional<kit::services::GoogleDocsError>& error) {
                                      googleUploadAnswered(!error);
                                  }));
    });
}

void ShareController::googleUploadAnswered(bool uploaded)
{
    later(kRemoveActivityDelay, &ShareController::removeActivity);
    if (uploaded)
        showAlert(QStringLiteral("GoogleFinished"), QString(), 2);
    else
        showAlert(QStringLiteral("GoogleUploadFailedTitle"), QStringLiteral("GoogleUploadFailed"), 1);
}

// ---- tweet ----

QImage ShareController::tweetPicture()
{
    QWidget* page = host_.pageView();
    if (!page)
        return {};
    // The page's layers as shown, without the canvas; then the canvas's own read-back over them,
    // so translucent ink is laid on once.
    QImage picture(page->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawPageLayers(page, host_.canvasView(), painter);
    const QImage ink = host_.snapshot();
    if (!ink.isNull())
        painter.drawImage(QRect(QPoint(0, 0), picture.size()), ink);
    painter.end();
    return picture;
}

void ShareController::sendTweet()
{
    host_.dismissPopover();
    logAction(share_events::kTweet);
    state_.clean = false;
    host_.saveBoth();
    if (!services_.makeTweetSheet)
        return;
    presentSheet(services_.makeTweetSheet(tweetPicture(), kit::localized(QStringLiteral("InitialTweet")),
                                          whileAlive([this](kit::services::TweetResult result) { tweetFinished(result); })));
}

void ShareController::tweetFinished(kit::services::TweetResult result)
{
    switch (result) {
    case kit::services::TweetResult::Done:
        showAlert(QStringLiteral("TweetSuccesTitle"), QStringLiteral("TweetSucces"), 2);
        break;
    case kit::services::TweetResult::Cancelled:
        showAlert(QStringLiteral("TweetErrorTitle"), QStringLiteral("TweetError"), 1);
        break;
    case kit::services::TweetResult::Failed:
        showAlert(QStringLiteral("TweetErrorTitle"), QStringLiteral("TweetSaveFailed"), 1);
        break;
    }
    closeModal();
}

} // namespace editor
