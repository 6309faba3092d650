#include "exchange/dropbox_backup/dropbox_backup.h"

#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/store/store.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/library/dropbox_check.h"
#include "shell/library/load_schedule.h"
#include "shell/store/model.h"
#include "shell/widgets/custom_alert_view.h"

#include <QDir>
#include <QTemporaryDir>

namespace exchange {

using kit::services::DropboxClient;
using kit::services::DropboxError;
using kit::services::DropboxMetadata;
using kit::services::DropboxSession;
using kit::store::Predicate;
namespace store = shell::store;

namespace {

constexpr char kStoreFileName[] = "Tessaron.sqlite";

// A private folder for the files of one transfer (the store snapshot, a restore's download) in
// Application Support: the user never sees it, and it goes with everything in it, journal files
// included, when the transfer ends.
std::unique_ptr<QTemporaryDir> transferFolder()
{
    const std::filesystem::path base = kit::paths::applicationSupport();
    if (!kit::paths::ensureDirectory(base))
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "Dropbox-XXXXXX").string()));
    return folder->isValid() ? std::move(folder) : nullptr;
}

kit::UserDefaults& defaults()
{
    return kit::UserDefaults::standard();
}

} // namespace

QString dropboxUploadName(const QString& destPath)
{
    QString name = destPath;
    name.remove(QLatin1Char('/'));
    if (name == QLatin1String(kStoreFileName))
        return kit::localized(QStringLiteral("DBBackup"));
    return name;
}

bool storeIsDamaged(const kit::store::Status& status)
{
    return status.code == kit::store::Status::Code::Corrupt || status.code == kit::store::Status::Code::NotAStore;
}

std::pair<QString, QString> restoreFailureAlert(DropboxError::Kind kind)
{
    switch (kind) {
    case DropboxError::Kind::NotFound:
        return {};
    case DropboxError::Kind::Network:
        return {QStringLiteral("NoInternetTitle"), QStringLiteral("NoInternet")};
    default:
        return {QStringLiteral("DropBoxError"), QString()};
    }
}

DropboxBackup::DropboxBackup(SharedEditingState& state, kit::store::Store& store, Environment environment)
    : state_(state), store_(store), env_(std::move(environment))
{
}

DropboxBackup::~DropboxBackup() = default;

DropboxSession* DropboxBackup::session() const
{
    return env_.session ? env_.session() : DropboxSession::sharedSession();
}

DropboxClient* DropboxBackup::restClient()
{
    DropboxSession* current = session();
    if (!current)
        return nullptr;
    if (!client_ || clientSession_ != current) {
        client_ = std::make_unique<DropboxClient>(*current, static_cast<kit::services::DropboxClientDelegate*>(this));
        clientSession_ = current;
    }
    return client_.get();
}

// ---- sync run ----

void DropboxBackup::autosync()
{
    if (restored_ || state_.padsToSync.empty() || transferMark_)
        return;
    state_.dbProgress = 0.0;
    state_.dbFilename = QString();
    transferMark_ = true;
    // The run is a transfer from its first PDF: the library's check starts nothing beside it and
    // the backup and sync screen holds its controls while the PDFs are made.
    state_.dbUploading = 1;
    phase_ = Phase::Syncing;

    // Every PDF is made before the first upload, one after the other on a worker thread. The
    // library's "Autosyncing" overlay, shown while they are made, counts their pages and can stop
    // the run; the overlays of other work are left alone.
    kit::paths::ensureDirectory(kit::paths::documents());
    renderQueue_ = state_.padsToSync;
    renderIndex_ = 0;
    pagesRendered_ = 0;
    pagesToRender_ = 0;
    ready_.clear();
    runFiles_.clear();
    for (const kit::store::Object& pad : renderQueue_)
        pagesToRender_ += store_.count(store::entity::Page, Predicate("(pagePadID == %@) AND (pageNO >= %i)",
                                                                     {pad.text(store::pad::PadID), 1}));
    const std::vector<kit::ui::ActivityOverlay*> overlays =
        kit::ui::ActivityOverlay::overlaysOf(QString::fromLatin1(kAutosyncingWork));
    overlay_ = overlays.empty() ? nullptr : overlays.back();
    if (overlay_) {
        overlay_->setProgress(0, pagesToRender_);
        overlay_->setCancelHandler([alive = std::weak_ptr<int>(alive_), this] {
            if (!alive.expired())
                cancelRendering();
        });
    }
    renderNext();
}

void DropboxBackup::renderNext()
{
    while (renderIndex_ < renderQueue_.size()) {
        const kit::store::Object& pad = renderQueue_[renderIndex_];
        const QString title = pad.text(store::pad::Title).replace(QLatin1Char('/'), QLatin1Char('-'));
        const QString name = notebookPdfFileName(title);
        if (!kit::services::isPlainFileName(name)) {
            kit::log(QStringLiteral("Dropbox sync: a notebook's PDF could not be made; it waits for the next sync"));
            ++renderIndex_;
            continue;
        }
        state_.dbFilename = name;
        job_ = PdfRenderJob::start(
            store_.context(), pad.text(store::pad::PadID), PageSelection::wholeNotebook(), name, {},
            [this](int done, int) {
                if (pagesToRender_ > 0)
                    state_.dbProgress = std::min(1.0, double(pagesRendered_ + done) / pagesToRender_);
                if (overlay_)
                    overlay_->setProgress(pagesRendered_ + done, pagesToRender_);
            },
            [this, name](const RenderResult& made) { rendered(made, name); });
        return;
    }
    renderingDone();
}

void DropboxBackup::rendered(const RenderResult& made, const QString& name)
{
    if (made.status == RenderResult::Status::Cancelled)
        return; // cancelRendering() has ended the run
    // A notebook whose PDF cannot be made leaves the run: an older file of the same name in
    // Documents is not its PDF, and must neither be sent nor mark the notebook as synced.
    if (made.written()) {
        ready_.push_back(renderQueue_[renderIndex_]);
        runFiles_ << name;
        pagesRendered_ += made.pageCount;
    } else {
        kit::log(QStringLiteral("Dropbox sync: a notebook's PDF could not be made; it waits for the next sync"));
    }
    ++renderIndex_;
    renderNext();
}

void DropboxBackup::renderingDone()
{
    job_.reset();
    renderQueue_.clear();
    if (overlay_)
        overlay_->setCancelHandler({});
    overlay_ = nullptr;
    state_.padsToSync = std::move(ready_);
    ready_.clear();
    state_.dbProgress = 0.0;
    state_.dbFilename = QString();

    kit::postNotification(kRemoveActivity);
    queueIndex_ = 0;
    if (state_.padsToSync.empty()) {
        finishRun();
        return;
    }
    kit::postNotification(kProgressView);
    startNotebookUpload();
}

bool DropboxBackup::isRendering() const
{
    return job_ != nullptr;
}

void DropboxBackup::cancelRendering()
{
    if (!job_)
        return;
    // Stopped by the user: nothing goes up and no notebook is marked synced; the PDFs already
    // made are whole and stay, the one being made is not written. The next check queues them
    // all again.
    job_.reset();
    renderQueue_.clear();
    ready_.clear();
    runFiles_.clear();
    overlay_ = nullptr;
    state_.padsToSync.clear();
    endTransfer();
    kit::postNotification(kRemoveActivity);
}

void DropboxBackup::startNotebookUpload()
{
    const QString name = runFiles_.value(queueIndex_);
    startParentedUpload({QLatin1Char('/') + name,
                         QString::fromStdString((kit::paths::documents() / name.toStdString()).string())});
}

void DropboxBackup::finishRun()
{
    queueIndex_ = 0;
    state_.padsToSync.clear();
    runFiles_.clear();
    transferMark_ = false;
    phase_ = Phase::Idle;
    // A due store backup follows every run; when none is due this sets `dbUploading` back to 0.
    backupSQLite();
}

// ---- store backup ----

void DropboxBackup::backupSQLite()
{
    // A transfer under way is left alone: clearing its state would let a second one start beside it.
    if (restored_ || transferMark_)
        return;
    const int setting = defaults().integerForKey(QLatin1String(kBackupSettingKey));
    if (setting == 0) {
        endTransfer();
        return;
    }
    state_.dbProgress = 0.0;
    state_.dbFilename = QString();
    state_.dbUploading = 2;
    const QDateTime now = env_.now ? env_.now() : QDateTime::currentDateTimeUtc();
    if (!library::storeBackupDue(setting, defaults().dateForKey(QLatin1String(kBackupDateKey)), now)) {
        endTransfer();
        return;
    }
    transferMark_ = true;
    phase_ = Phase::BackingUp;
    kit::postNotification(kProgressView);
    // Nothing damaged goes up over the last good backup: the store is sent only once this run's
    // full check of it has passed. A backup due at launch comes before that check has ended, and
    // waits for it, saying so.
    if (!store_.checkOutcome())
        state_.dbFilename = kit::localized(QStringLiteral("BackupWaitsForCheck"));
    store_.whenChecked([this, alive = std::weak_ptr<int>(alive_), backup = ++backupsStarted_](const kit::store::Status& s) {
        if (alive.expired() || backup != backupsStarted_ || phase_ != Phase::BackingUp || upload_)
            return;
        state_.dbFilename = QString();
        if (!s) {
            storeHeldBack(s);
            return;
        }
        startParentedUpload({QLatin1String(kStoreDropboxPath), QString()});
    });
}

void DropboxBackup::storeHeldBack(const kit::store::Status& why)
{
    failTransfer(QStringLiteral("the store was not sent: %1").arg(kit::store::describe(why)));
    // Damage is told once: the backups that follow are held back for the same reason until the
    // store is restored. A check that could not run is tried again at the next backup.
    if (storeIsDamaged(why) && !toldDamage_) {
        toldDamage_ = true;
        alert(QStringLiteral("BackupNotMadeTitle"), QStringLiteral("BackupStoreDamaged"));
    }
}

// ---- uploads ----

void DropboxBackup::startParentedUpload(Upload upload)
{
    DropboxClient* client = restClient();
    if (!client) {
        failTransfer(QStringLiteral("no Dropbox session"));
        return;
    }
    upload_ = std::move(upload);
    upload_->id = ++uploadsStarted_;
    client->loadRevisions(upload_->dropboxPath, 1);
}

void DropboxBackup::uploadCurrent(const QString& parentRev)
{
    if (!upload_->localFile.isEmpty()) {
        restClient()->uploadFile(upload_->dropboxPath.mid(1), QStringLiteral("/"), parentRev, upload_->localFile);
        return;
    }
    // The store goes up as a snapshot of what it holds now: the live file may still have its
    // latest changes in the journal, and it changes while the upload reads it. A store of some
    // hundred megabytes takes seconds to copy: the copy is made off the main thread, beside the
    // saves, and checked before it is sent.
    uploadFiles_ = transferFolder();
    if (!uploadFiles_) {
        failTransfer(QStringLiteral("no folder for the store snapshot"));
        return;
    }
    const QString snapshot = uploadFiles_->filePath(QLatin1String(kStoreFileName));
    store_.copySnapshotInBackground(
        snapshot.toStdString(),
        [this, alive = std::weak_ptr<int>(alive_), id = upload_->id, parentRev, snapshot](const kit::store::Status& s) {
            // The transfer may have ended (or the service gone) while the copy was made.
            if (alive.expired() || !upload_ || upload_->id != id)
                return;
            if (!s) {
                // The copy is checked before it is sent: one that does not pass never goes up.
                if (storeIsDamaged(s))
                    storeHeldBack(s);
                else
                    failTransfer(QStringLiteral("store snapshot: %1").arg(kit::store::describe(s)));
                return;
            }
            DropboxClient* client = restClient();
            if (!client) {
                failTransfer(QStringLiteral("no Dropbox session"));
                return;
            }
            client->uploadFile(upload_->dropboxPath.mid(1), QStringLiteral("/"), parentRev, snapshot);
        });
}

void DropboxBackup::loadedRevisions(DropboxClient&, const std::vector<DropboxMetadata>& revisions, const QString&)
{
    if (upload_)
        uploadCurrent(revisions.empty() ? QString() : revisions.front().rev);
}

void DropboxBackup::loadRevisionsFailed(DropboxClient&, const DropboxError&)
{
    // Not knowing the newest revision does not stop the upload: it goes up without a parent,
    // replacing the file at its path.
    if (upload_)
        uploadCurrent(QString());
}

void DropboxBackup::uploadProgress(DropboxClient&, double progress, const QString& destPath, const QString&)
{
    if (!upload_)
        return;
    state_.dbProgress = progress;
    state_.dbFilename = dropboxUploadName(destPath);
}

void DropboxBackup::uploadedFile(DropboxClient&, const QString&, const QString&, const DropboxMetadata& stored)
{
    if (!upload_)
        return;
    // Only a file stored where it was sent counts: a restore, the next sync and the page-range
    // export look for it there. One Dropbox kept beside a newer file under a name of its own is
    // not the backup or the notebook's PDF, and the next check tries again.
    if (!kit::services::sameDropboxPath(stored.path, upload_->dropboxPath)) {
        failTransfer(QStringLiteral("Dropbox stored the file under another name"));
        return;
    }
    upload_.reset();
    uploadFiles_.reset();

    if (phase_ == Phase::BackingUp) {
        defaults().setDate(QLatin1String(kBackupDateKey), env_.now ? env_.now() : QDateTime::currentDateTimeUtc());
        defaults().synchronize();
        endTransfer();
        return;
    }
    if (phase_ != Phase::Syncing)
        return;
    if (queueIndex_ < int(state_.padsToSync.size())) {
        state_.padsToSync[size_t(queueIndex_)].setBoolean(store::pad::synced, true);
        if (const kit::store::Status s = store_.save(); !s)
            kit::log(QStringLiteral("Dropbox sync: %1").arg(kit::store::describe(s)));
    }
    ++queueIndex_;
    if (queueIndex_ < int(state_.padsToSync.size())) {
        startNotebookUpload();
        return;
    }
    finishRun();
}

void DropboxBackup::uploadFileFailed(DropboxClient&, const DropboxError& error)
{
    if (upload_)
        failTransfer(error.description());
}

void DropboxBackup::endTransfer()
{
    job_.reset();
    transferMark_ = false;
    phase_ = Phase::Idle;
    state_.dbUploading = 0;
    upload_.reset();
    uploadFiles_.reset();
}

void DropboxBackup::failTransfer(const QString& why)
{
    // The queue keeps its notebooks and "BackupDate" stays: the next check tries again.
    kit::log(QStringLiteral("Dropbox upload failed: %1").arg(why));
    endTransfer();
}

// ---- restore ----

void DropboxBackup::restoreDB()
{
    if (restoring_ || restored_)
        return;
    if (!restoreClaim_.acquire()) {
        kit::log(QStringLiteral("Dropbox restore: a restore is already under way"));
        timers_.after(0, [this] { restoreFailed(QStringLiteral("RestoreBusyTitle"), QStringLiteral("RestoreBusy")); });
        return;
    }
    restoring_ = true;
    state_.dbProgress = 0.0;
    DropboxClient* client = restClient();
    restoreFiles_ = client ? transferFolder() : nullptr;
    if (!restoreFiles_) {
        // Answered later, as a download would be.
        timers_.after(0, [this] { restoreFailed(QStringLiteral("DropBoxError"), QString()); });
        return;
    }
    client->loadFile(QLatin1String(kStoreDropboxPath), restoreFiles_->filePath(QLatin1String(kStoreFileName)));
}

void DropboxBackup::loadProgress(DropboxClient&, double progress, const QString&)
{
    if (restoring_)
        state_.dbProgress = progress;
}

void DropboxBackup::loadedFile(DropboxClient&, const QString& destPath)
{
    if (restoring_)
        restoreDownloaded(destPath);
}

void DropboxBackup::loadFileFailed(DropboxClient&, const DropboxError& error)
{
    if (!restoring_)
        return;
    kit::log(QStringLiteral("Dropbox restore: %1").arg(error.description()));
    const auto [title, message] = restoreFailureAlert(error.kind);
    restoreFailed(title, message);
}

void DropboxBackup::restoreDownloaded(const QString& file)
{
    const std::filesystem::path downloaded = file.toStdString();
    if (const kit::store::Status s = kit::store::Store::validateFile(downloaded, store::model()); !s) {
        kit::log(QStringLiteral("Dropbox restore: the backup is not a notebook store: %1").arg(kit::store::describe(s)));
        restoreFailed(QStringLiteral("DropBoxError"), QStringLiteral("RestoreNotAStore"));
        return;
    }
    if (!store_.isOpen()) {
        kit::log(QStringLiteral("Dropbox restore: the store is not open"));
        restoreFailed(QStringLiteral("DropBoxError"), QStringLiteral("RestoreCannotWrite"));
        return;
    }
    // The store in use (the file `sqliteStoredWhere` names) is the one replaced.
    const std::filesystem::path target = store_.path();
    if (const kit::store::Status s = store_.replaceWith(downloaded); !s) {
        kit::log(QStringLiteral("Dropbox restore: %1").arg(kit::store::describe(s)));
        // The replacement closes the store before it writes; the old file is still whole.
        if (!store_.isOpen())
            if (const kit::store::Status reopened = store_.open(target, store::model()); !reopened)
                kit::log(QStringLiteral("Store: %1").arg(kit::store::describe(reopened)));
        restoreFailed(QStringLiteral("DropBoxError"), QStringLiteral("RestoreCannotWrite"));
        return;
    }

    restoring_ = false;
    restored_ = true;
    restoreFiles_.reset();
    // The store is closed now: nothing more is read from it or sent until the process ends.
    if (client_)
        client_->cancelAllRequests();
    if (phase_ != Phase::Idle || transferMark_)
        endTransfer();

    // The maintenance passes run again on the restored store at the next start.
    for (const auto pass : {library::MaintenancePass::MakeThumbnails, library::MaintenancePass::ChangeReturns,
                            library::MaintenancePass::AddTitlesToNotebooks})
        defaults().remove(QLatin1String(library::maintenanceFlag(pass)));
    defaults().synchronize();
    kit::postNotification(kRestoreSucess);
    timers_.after(kEndAfterRestore, [this] {
        if (env_.endProcess)
            env_.endProcess();
    });
}

void DropboxBackup::restoreFailed(const QString& titleKey, const QString& messageKey)
{
    restoring_ = false;
    restoreClaim_.release();
    restoreFiles_.reset();
    if (!titleKey.isEmpty())
        alert(titleKey, messageKey);
    kit::postNotification(kRestoreFail);
}

void DropboxBackup::alert(const QString& titleKey, const QString& messageKey)
{
    if (env_.showAlert) {
        env_.showAlert(titleKey, messageKey);
        return;
    }
    auto* view = new CustomAlertView(titleKey, messageKey, QStringLiteral("OK"), {});
    view->setStyle(1);
    view->show();
}

} // namespace exchange
