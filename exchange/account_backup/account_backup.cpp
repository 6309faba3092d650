/*
 * AccountBackup runs one backup or restore at a time as a chain of asynchronous steps, tracked by
 * phase_. It first checks the account over HTTP. A backup then renders every notebook to a PDF in
 * a temporary folder, copies the store, and sends the PDFs and then the store copy one by one over
 * FTP. A restore downloads the store copy, swaps it in and later exits the process. Every ending
 * goes through backToIdle and endRun, which drop the jobs, transfers and timers and bump
 * runsEnded_, so callbacks of an ended run either never come or see that their run is over. pane_
 * holds what the account pane shows and is pushed to paneView_ by changed().
 */
#include "exchange/account_backup/account_backup.h"

#include "exchange/pdf_renderer/notebook_pdf_renderer.h"
#include "kit/foundation/credentials.h"
#include "kit/foundation/log.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"
#include "kit/net/ftp_transfer.h"
#include "kit/net/http_get.h"
#include "kit/net/redact.h"
#include "kit/store/store.h"
#include "shell/store/model.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace exchange::account {

namespace {

// The button label key of every alert this class raises.
const QString kClose = QStringLiteral("Close");

} // namespace

AccountBackup::AccountBackup(AccountBackupEnvironment environment)
    : env_(std::move(environment))
    , files_(*env_.store, env_.storeFile, shell::store::model(), env_.reopenStore)
{
}

AccountBackup::~AccountBackup()
{
    job_.reset(); // before its folder goes
    transfer_.reset();
    check_.reset();
    // Removes the store copy, if there is one, and the temporary folder with any PDFs still in it.
    dropSnapshot();
}

kit::UserDefaults& AccountBackup::defaults() const
{
    // The environment may leave defaults and credentials empty; the process-wide ones are used
    // then.
    return env_.defaults ? *env_.defaults : kit::UserDefaults::standard();
}

kit::CredentialStore& AccountBackup::credentials() const
{
    return env_.credentials ? *env_.credentials : kit::credentialStore();
}

void AccountBackup::setPane(AccountPane* pane)
{
    // A pane that is attached is shown the current state at once, not only at the next change.
    paneView_ = pane;
    if (paneView_)
        paneView_->accountPaneChanged(pane_);
}

void AccountBackup::changed()
{
    if (paneView_)
        paneView_->accountPaneChanged(pane_);
}

void AccountBackup::alert(const QString& titleKey, const QString& messageKey)
{
    if (env_.showAlert)
        env_.showAlert({titleKey, messageKey, kClose, 1});
}

// ---- starting a run ----

void AccountBackup::restore(const QString& email, const QString& password)
{
    // A restore starts only from Idle. It also needs restoreClaim_, which endRun releases at every
    // ending.
    if (phase_ != Phase::Idle)
        return;
    if (!restoreClaim_.acquire()) {
        kit::log(QStringLiteral("Account backup: a restore is already under way"));
        alert(QStringLiteral("RestoreBusyTitle"), QStringLiteral("RestoreBusy"));
        return;
    }
    // Set before the check, so that startRun shapes the pane for a restore and checked goes on to
    // startReceive.
    restoring_ = true;
    checkAccount(email, password);
}

void AccountBackup::checkAccount(const QString& email, const QString& password)
{
    // A call during a run is ignored; the e-mail and password of the running check stay.
    if (phase_ != Phase::Idle)
        return;
    email_ = email;
    password_ = password;
    startRun();
}

void AccountBackup::startRun()
{
    // Per-run state is reset here. The service settings are read anew for every run, so a change
    // in settings applies to the next run.
    phase_ = Phase::Checking;
    passed_ = false;
    uploads_.clear();
    service_ = AccountService::fromSettings(defaults());

    pane_.spinnerShown = true;
    pane_.controlsShown = false;
    pane_.notebookTitle.clear();
    pane_.totalProgress = 0;
    pane_.fileProgress = 0;
    // A restore shows no progress bar, only its status text.
    pane_.progressShown = !restoring_;
    pane_.statusKey = restoring_ ? QStringLiteral("RestoreMsg") : QStringLiteral("Uploading");
    changed();

    const std::optional<QUrl> url = service_.checkUrl(email_, password_);
    // Settings that are missing or unusable end the run as not configured, without any request and
    // without the "no internet" alert.
    if (!url || !service_.isComplete()) {
        kit::logOnce(QStringLiteral("account-settings"),
                     QStringLiteral("Account backup: the service's addresses, key or accounts are missing or unusable"));
        notConfigured();
        return;
    }
    check_ = std::make_unique<kit::net::HttpGet>();
    // One byte more than an acceptance is enough to tell a refusal.
    check_->get(*url, kRequestTimeout, [this](const kit::net::HttpResponse& response) { checked(response); }, 1);
}

void AccountBackup::checked(const kit::net::HttpResponse& response)
{
    // An answer that comes after the phase has moved on, or a second answer after a pass, is
    // dropped.
    if (phase_ != Phase::Checking || passed_)
        return;
    // No answer at all is a network failure. An answer that is not a success with a body of
    // exactly one byte is a refusal of the account.
    if (!response.received) {
        connectFail(QStringLiteral("credential check: %1").arg(response.error));
        return;
    }
    if (!response.succeeded() || response.body.size() != 1) {
        kit::log(QStringLiteral("Account backup: the account was not accepted (HTTP %1, %2 bytes)")
                     .arg(response.status)
                     .arg(response.body.size()));
        refuse();
        return;
    }
    passed_ = true;
    // user_ is the e-mail that passed the check; it names the PDFs and the store copy of this run.
    user_ = email_;
    keepCredentials();
    if (restoring_)
        startReceive();
    else
        startBackup();
}

void AccountBackup::keepCredentials()
{
    // Builds a callback for each item that only logs a failure to store it; the run goes on either
    // way.
    const auto done = [](const char* what) {
        return [what](kit::CredentialStatus status) {
            if (status != kit::CredentialStatus::Ok)
                kit::log(QStringLiteral("Account backup: the account %1 could not be kept in the credential store")
                             .arg(QLatin1String(what)));
        };
    };
    kit::writeCredential(credentials(), defaults(), QLatin1String(kUserItem), email_, done("e-mail"));
    kit::writeCredential(credentials(), defaults(), QLatin1String(kPasswordItem), password_, done("password"));
}

// ---- backup ----

void AccountBackup::startBackup()
{
    kit::store::Store& store = *env_.store;
    // A closed store ends the run as a connection failure.
    if (!store.isOpen()) {
        connectFail(QStringLiteral("the store is not open"));
        return;
    }
    // Nothing damaged goes up over the last good backup: the run goes on only once this run's full
    // check of the store has passed, and says that it waits for it.
    phase_ = Phase::CheckingStore;
    // The waiting text is shown only when the store check has no outcome yet; otherwise the
    // callback may follow at once.
    if (!store.checkOutcome()) {
        pane_.statusKey = QStringLiteral("BackupWaitsForCheck");
        changed();
    }
    store.whenChecked([this, alive = std::weak_ptr<int>(alive_), run = runsEnded_](const kit::store::Status& s) {
        // The client may have gone with the application, or the run ended, while the store was checked.
        if (alive.expired() || run != runsEnded_ || phase_ != Phase::CheckingStore)
            return;
        // A failed store check ends the run before anything is rendered or sent.
        if (!s) {
            storeNotSent(s);
            return;
        }
        pane_.statusKey = QStringLiteral("Uploading");
        changed();
        renderAllNotebooks();
    });
}

void AccountBackup::storeNotSent(const kit::store::Status& why)
{
    kit::log(QStringLiteral("Account backup: the store was not sent: %1").arg(kit::store::describe(why)));
    backToIdle(QStringLiteral("EnterCredentials"));
    // A corrupt file or one that is not a store gets the "damaged" message; any other failure gets
    // the "unchecked" one.
    const bool damaged =
        why.code == kit::store::Status::Code::Corrupt || why.code == kit::store::Status::Code::NotAStore;
    alert(QStringLiteral("BackupNotMadeTitle"),
          damaged ? QStringLiteral("BackupStoreDamaged") : QStringLiteral("BackupStoreUnchecked"));
}

void AccountBackup::renderAllNotebooks()
{
    kit::store::Store& store = *env_.store;
    const std::vector<kit::store::Object> pads =
        store.fetchAll(shell::store::entity::Pad, shell::store::pad::CreationDate, false);
    if (pads.empty()) {
        noNotebooks();
        return;
    }
    // The PDFs are the run's own: made outside Documents (where the import picker would list
    // them) and gone with the run.
    workDir_ = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("account-backup-XXXXXX")));
    if (!workDir_->isValid()) {
        connectFail(QStringLiteral("no temporary folder for the PDFs"));
        return;
    }
    renderPads_ = pads;
    renderIndex_ = 0;
    pane_.pagesRendered = 0;
    pane_.pagesToRender = 0;
    // The total counts each notebook's pages numbered 1 and up, so the progress can run over all
    // notebooks.
    for (const kit::store::Object& pad : pads)
        pane_.pagesToRender += store.count(shell::store::entity::Page,
                                           kit::store::Predicate("(pagePadID == %@) AND (pageNO >= %i)",
                                                                 {pad.text(shell::store::pad::PadID), 1}));
    phase_ = Phase::Rendering;
    changed();
    renderNextNotebook();
}

void AccountBackup::renderNextNotebook()
{
    // The index reaches the size after the last notebook has been handled. An empty list never
    // gets here, because renderAllNotebooks stops on it first.
    if (renderIndex_ == renderPads_.size()) {
        renderingDone();
        return;
    }
    const kit::store::Object& pad = renderPads_[renderIndex_];
    registerNotebook(pad);
    const QString padId = pad.text(shell::store::pad::PadID);
    // before holds the pages of the notebooks already rendered. Progress adds this notebook's
    // count and is capped at the total: with 12 done before, 5 now and a total of 15, it shows 15.
    const int before = pane_.pagesRendered;
    job_ = PdfRenderJob::start(
        env_.store->context(), padId, PageSelection::wholeNotebook(), accountBackupPdfFileName(user_, padId),
        std::filesystem::path(workDir_->path().toStdString()),
        [this, before](int done, int) {
            pane_.pagesRendered = std::min(before + done, pane_.pagesToRender);
            changed();
        },
        [this, title = pad.text(shell::store::pad::Title)](const RenderResult& pdf) { notebookRendered(pdf, title); });
}

void AccountBackup::notebookRendered(const RenderResult& pdf, const QString& title)
{
    if (pdf.status == RenderResult::Status::Cancelled)
        return; // cancel() has ended the run
    // A notebook without pages is registered but sends nothing.
    if (pdf.status != RenderResult::Status::NoPages) {
        if (!pdf.written()) {
            connectFail(QStringLiteral("a notebook's PDF could not be written"));
            return;
        }
        // Each PDF that is sent is kept with its file name, notebook title and size on disk, for
        // the sending steps and their progress.
        uploads_.addPdf({QString::fromStdString(pdf.path.filename().string()), title, getFileSize(pdf.path)});
    }
    ++renderIndex_;
    renderNextNotebook();
}

void AccountBackup::renderingDone()
{
    job_.reset();
    renderPads_.clear();
    pane_.pagesRendered = pane_.pagesToRender = 0;
    changed();
    // The list is empty when every notebook had no pages; the run then ends as having no
    // notebooks.
    if (uploads_.isEmpty()) {
        noNotebooks();
        return;
    }
    const std::filesystem::path work(workDir_->path().toStdString());
    snapshot_ = work / "Tessaron-account-upload.sqlite";
    // Copying a large store takes seconds: it is copied off the main thread, and the sending
    // starts once the copy is there (unless the run has ended meanwhile).
    files_.snapshot(snapshot_, [this, run = runsEnded_](const kit::store::Status& s) {
        // The copy may finish after the run has ended or moved on; its result is then dropped.
        if (run != runsEnded_ || phase_ != Phase::Rendering)
            return;
        if (!s) {
            // The copy is checked before it is sent: one that does not pass never goes up.
            if (s.code == kit::store::Status::Code::Corrupt || s.code == kit::store::Status::Code::NotAStore)
                storeNotSent(s);
            else
                connectFail(QStringLiteral("store snapshot: %1").arg(kit::store::describe(s)));
            return;
        }
        // The store's share of the total progress is known only once the copy exists.
        uploads_.setStoreSize(getFileSize(snapshot_));
        phase_ = Phase::Sending;
        showSendingStep();
        sendCurrent();
    });
}

void AccountBackup::cancel()
{
    if (phase_ != Phase::Rendering)
        return;
    backToIdle(QStringLiteral("EnterCredentials"));
}

void AccountBackup::registerNotebook(const kit::store::Object& pad)
{
    namespace p = shell::store::pad;
    const NotebookRegistration notebook{user_,
                                        pad.text(p::Title),
                                        pad.text(p::Type),
                                        pad.text(p::PadID),
                                        pad.text(p::padIcon),
                                        pad.date(p::CreationDate)};
    if (const std::optional<QUrl> url = service_.registrationUrl(notebook))
        kit::net::sendAndForget(*url, kRequestTimeout);
}

void AccountBackup::showSendingStep()
{
    // The PDFs are sent first. No current PDF means the store copy is being sent.
    if (const UploadItem* pdf = uploads_.currentPdf()) {
        pane_.statusKey = QStringLiteral("Uploading2");
        pane_.notebookTitle = pdf->title;
    } else {
        pane_.statusKey = QStringLiteral("Uploading3");
        pane_.notebookTitle.clear();
    }
    pane_.fileProgress = uploads_.fileProgress();
    pane_.totalProgress = uploads_.totalProgress();
    changed();
}

void AccountBackup::sendCurrent()
{
    const UploadItem* pdf = uploads_.currentPdf();
    // The store copy's remote name comes from user_, the same name that startReceive fetches.
    const QString name = pdf ? pdf->fileName : storeCopyName(user_);
    const std::optional<QUrl> url = service_.ftpFileUrl(name);
    if (!url) {
        connectFail(QStringLiteral("no FTP address for a file"));
        return;
    }
    const std::filesystem::path source =
        pdf ? std::filesystem::path(workDir_->path().toStdString()) / pdf->fileName.toStdString() : snapshot_;
    // PDFs and the store copy go up with different logins of the service.
    transfer_ = kit::net::FtpTransfer::upload(*url, pdf ? service_.pdfLogin() : service_.storeLogin(),
                                              service_.ftpSecurity(), source);
    transfer_->setProgressHandler([this](qint64 bytes, qint64) {
        // A negative byte count is taken as 0 before it reaches the progress.
        uploads_.setSent(static_cast<quint64>(std::max<qint64>(bytes, 0)));
        pane_.fileProgress = uploads_.fileProgress();
        pane_.totalProgress = uploads_.totalProgress();
        changed();
    });
    transfer_->start([this](const kit::net::FtpResult& result) { sent(result); });
}

void AccountBackup::sent(const kit::net::FtpResult& result)
{
    if (!result.ok()) {
        connectFail(QStringLiteral("sending %1: %2")
                        .arg(uploads_.sendingStore() ? QStringLiteral("the store") : QStringLiteral("a PDF"),
                             result.detail));
        return;
    }
    // Each PDF is removed from the folder once it is sent; a failed removal is ignored.
    if (const UploadItem* pdf = uploads_.currentPdf(); pdf && workDir_) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(workDir_->path().toStdString()) / pdf->fileName.toStdString(), ec);
    }
    uploads_.advance();
    // After the last file, the progress is brought to its end values before the closing step shows
    // them.
    if (uploads_.finished()) {
        pane_.fileProgress = uploads_.fileProgress();
        pane_.totalProgress = uploads_.totalProgress();
        closeModal();
        return;
    }
    showSendingStep();
    sendCurrent();
}

void AccountBackup::closeModal()
{
    transfer_.reset();
    dropSnapshot();
    // The backup date is reported only after a check that passed, and without waiting for an
    // answer.
    if (passed_) {
        if (const std::optional<QUrl> url = service_.backupDateUrl(email_, password_))
            kit::net::sendAndForget(*url, kRequestTimeout);
    }
    phase_ = Phase::Finishing;
    pane_.statusKey = QStringLiteral("Uploading4");
    pane_.spinnerShown = false;
    changed();
    // endRun cancels this timer if the run ends some other way first.
    timers_.after(kCloseAfterBackup, [this] { closeModal2(); });
}

void AccountBackup::closeModal2()
{
    // The next screen starts from the pane's first state.
    backToIdle(QStringLiteral("EnterCredentials"));
    if (paneView_)
        paneView_->closeAccountScreen(); // last: it may take the pane away
}

// ---- restore ----

void AccountBackup::startReceive()
{
    // The restore fetches the file that a backup sends as the store copy, logged in with the store
    // login.
    const std::optional<QUrl> url = service_.ftpFileUrl(storeCopyName(user_));
    if (!url) {
        connectFail(QStringLiteral("no FTP address for the store copy"));
        return;
    }
    phase_ = Phase::Downloading;
    transfer_ = kit::net::FtpTransfer::download(*url, service_.storeLogin(), service_.ftpSecurity(),
                                                files_.downloadFile());
    transfer_->start([this](const kit::net::FtpResult& result) { received(result); });
}

void AccountBackup::received(const kit::net::FtpResult& result)
{
    // The download file is removed, with its journals, whether the transfer failed or the file was
    // taken into the store.
    transfer_.reset();
    const std::filesystem::path downloaded = files_.downloadFile();
    if (!result.ok()) {
        StoreFiles::removeWithJournals(downloaded);
        connectFail(QStringLiteral("fetching the store copy: %1").arg(result.detail));
        return;
    }
    const kit::store::Status replaced = files_.replaceWith(downloaded);
    StoreFiles::removeWithJournals(downloaded);
    // restoring_ is cleared here; backToIdle would clear it too, but the success path does not go
    // through it.
    restoring_ = false;
    if (!replaced) {
        kit::log(QStringLiteral("Unable to move file: %1").arg(kit::store::describe(replaced)));
        backToIdle(QStringLiteral("EnterCredentials"));
        alert(QStringLiteral("AccountRestoreFailTitle"), QStringLiteral("AccountRestoreFail"));
        return;
    }
    phase_ = Phase::Restored;
    pane_.statusKey = QStringLiteral("RestoreMsg2");
    changed();
    // The store is closed or no longer the file on disk: nothing may use it until the process ends.
    timers_.after(kExitAfterRestore, [this] {
        if (env_.exitProcess)
            env_.exitProcess();
    });
}

// ---- ends ----

void AccountBackup::noNotebooks()
{
    backToIdle(QStringLiteral("NoNotebooks"));
}

void AccountBackup::refuse()
{
    backToIdle(QStringLiteral("EnterCredentials"));
    alert(QStringLiteral("AuthFailTitle"), QStringLiteral("AuthFail"));
}

void AccountBackup::connectFail(const QString& why)
{
    kit::log(QStringLiteral("Account backup: %1").arg(kit::net::redacted(why)));
    backToIdle(QStringLiteral("EnterCredentials"));
    alert(QStringLiteral("NoInternetTitle"), QStringLiteral("NoInternet"));
}

void AccountBackup::notConfigured()
{
    // Nothing was sent: the network is not the cause, and the user must not be sent to look for it.
    kit::log(QStringLiteral("Account backup: no usable service settings; nothing was sent"));
    backToIdle(QStringLiteral("EnterCredentials"));
    alert(QStringLiteral("AccountNotConfiguredTitle"), QStringLiteral("AccountNotConfigured"));
}

void AccountBackup::backToIdle(const QString& statusKey)
{
    // endRun goes first: it resets the phase and the jobs, and the pane is then shaped for the
    // idle state.
    endRun();
    pane_.statusKey = statusKey;
    pane_.spinnerShown = false;
    pane_.controlsShown = true;
    pane_.progressShown = false;
    changed();
}

void AccountBackup::endRun()
{
    // Raising runsEnded_ makes each callback that captured the old value return without acting.
    ++runsEnded_;
    job_.reset();
    renderPads_.clear();
    pane_.pagesRendered = pane_.pagesToRender = 0;
    check_.reset();
    transfer_.reset();
    timers_.cancelAll();
    dropSnapshot();
    phase_ = Phase::Idle;
    passed_ = false;
    restoring_ = false;
    // Released at every ending, including a backup run that never acquired it.
    restoreClaim_.release();
}

void AccountBackup::dropSnapshot()
{
    // The folder is reset either way. A store copy and its journals are removed first when one was
    // made.
    if (snapshot_.empty()) {
        workDir_.reset();
        return;
    }
    StoreFiles::removeWithJournals(snapshot_);
    snapshot_.clear();
    workDir_.reset();
}

// ---- the pane's other buttons ----

bool AccountBackup::newAccount() const
{
    // The sign-up address is read from the settings at each call. The answer is false when there
    // is no address, no openUrl, or openUrl fails.
    const std::optional<QUrl> url = AccountService::fromSettings(defaults()).signupUrl();
    if (!url) {
        kit::logOnce(QStringLiteral("account-signup"), QStringLiteral("Account backup: no usable sign-up address"));
        return false;
    }
    return env_.openUrl && env_.openUrl(*url);
}

bool AccountBackup::canSignUp() const
{
    return AccountService::fromSettings(defaults()).signupUrl().has_value();
}

void AccountBackup::readStoredAccount(std::function<void(const QString& email, const QString& password)> done) const
{
    // Both reads share one Answers. tell calls done only once both values have come in, and
    // std::exchange clears done, so it runs at most once. A read's status is ignored: its value
    // counts as an answer even when the read failed.
    struct Answers {
        std::optional<QString> email;
        std::optional<QString> password;
        std::function<void(const QString&, const QString&)> done;
        void tell()
        {
            if (email && password && done)
                std::exchange(done, nullptr)(*email, *password);
        }
    };
    auto answers = std::make_shared<Answers>();
    answers->done = std::move(done);
    kit::readCredential(credentials(), defaults(), QLatin1String(kUserItem),
                        [answers](kit::CredentialStatus, const QString& value) {
                            answers->email = value;
                            answers->tell();
                        });
    kit::readCredential(credentials(), defaults(), QLatin1String(kPasswordItem),
                        [answers](kit::CredentialStatus, const QString& value) {
                            answers->password = value;
                            answers->tell();
                        });
}

} // namespace exchange::account
