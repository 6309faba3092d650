#pragma once
// The account backup service client: backs the user's notebooks and store up to the account
// backup service (account_service.h) and restores the store from it. The backup and sync screen's
// account pane drives it and shows its state; the run itself belongs to the process, so it goes on
// (and is shown again) when the screen is closed and opened again.
//
// A backup run (`checkAccount`):
//   checking   the credential check script is asked with the typed e-mail and password (60 s);
//              a body of exactly one byte, with a success status, accepts the account; anything
//              else refuses it ("AuthFailTitle" / "AuthFail"), no answer is no connection
//   accepted   the e-mail and password go to the credential store; nothing goes on until this
//              run's full check of the store has passed ("BackupWaitsForCheck" meanwhile): a
//              damaged store is never sent ("BackupNotMadeTitle" / "BackupStoreDamaged", and the
//              run ends); then every notebook, newest first,
//              is registered with the service, and each that has pages is rendered on a worker
//              thread into "<e-mail>-<PadID>.pdf" in a temporary folder of the run, the pages
//              made counted on the pane (cancel() ends the run there); a consistent snapshot of
//              the store is taken off the main thread and checked before anything is sent
//   sending    the PDFs go up one after the other (PDF account), then the snapshot as
//              "<e-mail>-Tessaron.sql" (store account), with both bars
//   finishing  the service is told the backup date; "Uploading4" for 3 s, then the screen closes
// No notebook, or none with pages: "NoNotebooks" and back to idle.
//
// A restore run (`restore`): the same check, then "<e-mail>-Tessaron.sql" comes down into
// "Tessaron**.sqlite" beside the store; only a whole download that is a sound notebook store
// replaces the Application Support store (store_files.h), after which the pane reads "RestoreMsg2"
// and the process ends 5 s later. A failed or partial download, or a file that is no notebook
// store, leaves the store as it was.
//
// A service that is not set up on this computer (its settings missing or unusable) ends the run at
// once, before anything is sent, with "AccountNotConfiguredTitle" / "AccountNotConfigured". Any
// failure to reach the service (no connection, a transfer that fails) ends the run with
// "NoInternetTitle" / "NoInternet"; files already sent stay on the service. One run at a time: a
// run asked for while one goes on is ignored.
//
// Threading: main thread only; replies and transfer reports arrive there.

#include "exchange/account_backup/account_service.h"
#include "exchange/account_backup/store_files.h"
#include "exchange/account_backup/upload_list.h"

#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/foundation/clock.h"

#include <QString>
#include <QUrl>

#include "kit/services/restore_gate.h"

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {
class CredentialStore;
class UserDefaults;
} // namespace kit
namespace kit::net {
class FtpTransfer;
class HttpGet;
struct FtpResult;
struct HttpResponse;
} // namespace kit::net
namespace kit::store {
class Object;
class Store;
} // namespace kit::store

namespace exchange::account {

// Credential store items of the account (also the settings keys older versions kept them under).
inline constexpr const char* kUserItem = "user";
inline constexpr const char* kPasswordItem = "password";

inline constexpr double kRequestTimeout = 60;
inline constexpr double kCloseAfterBackup = 3.0;
inline constexpr double kExitAfterRestore = 5.0;

// What the account pane shows.
struct AccountPaneState {
    QString statusKey = QStringLiteral("EnterCredentials"); // `textDesc`: a string-table key
    QString notebookTitle;                                   // `NBTitle`: the notebook being sent
    double totalProgress = 0;                                // `progressBar`: the whole run
    double fileProgress = 0;                                 // `progressBar2`: the file being sent
    bool progressShown = false;                              // both bars
    bool spinnerShown = false;                               // `uploading`
    // `create`, `login`, `password`, `email`, `restoreBtn` and `redX` shown, the fields enabled.
    bool controlsShown = true;
    // While the PDFs are made: the pages made of all of them (pagesToRender 0 at other times).
    // The screen shows them on an activity overlay whose "Cancel" calls AccountBackup::cancel().
    int pagesRendered = 0;
    int pagesToRender = 0;

    bool operator==(const AccountPaneState&) const = default;
};

// An alert of the run: string-table keys and the alert's style.
struct AccountAlert {
    QString titleKey;
    QString messageKey;
    QString buttonKey;
    int style = 1;

    bool operator==(const AccountAlert&) const = default;
};

// The screen's side: it shows the state and closes itself when told (`closeModal2`: the screen
// posts "syncDropbox" when its sync request is set, then goes).
class AccountPane {
public:
    virtual ~AccountPane() = default;
    virtual void accountPaneChanged(const AccountPaneState& state) = 0;
    virtual void closeAccountScreen() = 0;
};

struct AccountBackupEnvironment {
    // The store the application has open (not owned; outlives the client).
    kit::store::Store* store = nullptr;
    // The Application Support copy of the store file, used only while no store is open (the open
    // store's own file is the one backed up and restored otherwise).
    std::filesystem::path storeFile;
    // Opens the store again after a replacement that failed half-way; the store file itself when empty.
    std::function<kit::store::Status(kit::store::Store&)> reopenStore;
    // Settings and credential store (not owned); the application's own (looked up at each use)
    // when null.
    kit::UserDefaults* defaults = nullptr;
    kit::CredentialStore* credentials = nullptr;
    // Shows an alert (a CustomAlertView in the application).
    std::function<void(const AccountAlert&)> showAlert;
    // Opens an address in the desktop's browser.
    std::function<bool(const QUrl&)> openUrl;
    // Ends the process (status 0).
    std::function<void()> exitProcess;
};

class AccountBackup {
public:
    enum class Phase { Idle, Checking, CheckingStore, Rendering, Sending, Finishing, Downloading, Restored };

    explicit AccountBackup(AccountBackupEnvironment environment);
    ~AccountBackup();
    AccountBackup(const AccountBackup&) = delete;
    AccountBackup& operator=(const AccountBackup&) = delete;

    // The pane told of every change (not owned; null when no screen shows it). Told the current
    // state at once.
    void setPane(AccountPane* pane);
    const AccountPaneState& paneState() const { return pane_; }

    // `checkAccount`: the "Sync" button and the fields' return key. Starts a backup run, or a
    // restore run after `restore`.
    void checkAccount(const QString& email, const QString& password);
    // Stops a backup run while its PDFs are made: back to the first state, no alert, nothing sent
    // and the run's files gone.
    void cancel();
    // `restore`: the "Restore" button.
    void restore(const QString& email, const QString& password);
    // `newAccount`: the "Signup" button opens the sign-up page; false when there is no usable
    // address or the desktop refused it.
    bool newAccount() const;
    // Whether the settings hold a usable sign-up address (the screen draws "Signup" disabled
    // otherwise, as a button that can do nothing).
    bool canSignUp() const;
    // The stored e-mail and password for the fields (empty when none is stored); older versions'
    // settings copies are moved into the credential store on the way. done runs once both answered.
    void readStoredAccount(std::function<void(const QString& email, const QString& password)> done) const;

    Phase phase() const { return phase_; }
    // The account was accepted in the run going on.
    bool isPassed() const { return passed_; }
    // The run going on is a restore.
    bool isRestoring() const { return restoring_; }
    // `user`: the e-mail of the account last accepted.
    const QString& user() const { return user_; }
    const UploadList& uploads() const { return uploads_; }

private:
    void startRun();
    void checked(const kit::net::HttpResponse& response);
    void keepCredentials();
    void startBackup();
    void renderAllNotebooks();
    void storeNotSent(const kit::store::Status& why);
    void registerNotebook(const kit::store::Object& pad);
    void renderNextNotebook();
    void notebookRendered(const RenderResult& pdf, const QString& title);
    void renderingDone();
    void sendCurrent();
    void sent(const kit::net::FtpResult& result);
    void showSendingStep();
    void closeModal();
    void closeModal2();
    void startReceive();
    void received(const kit::net::FtpResult& result);
    void noNotebooks();
    void refuse();
    void notConfigured();
    void connectFail(const QString& why);

    kit::UserDefaults& defaults() const;
    kit::CredentialStore& credentials() const;
    void backToIdle(const QString& statusKey);
    void endRun();
    void dropSnapshot();
    void changed();
    void alert(const QString& titleKey, const QString& messageKey);

    AccountBackupEnvironment env_;
    StoreFiles files_;
    AccountService service_;
    AccountPane* paneView_ = nullptr;
    AccountPaneState pane_;

    Phase phase_ = Phase::Idle;
    bool passed_ = false;
    bool restoring_ = false;
    // Held from a restore's start until it fails; kept once the store is replaced.
    kit::services::RestoreClaim restoreClaim_;
    QString email_;
    QString password_;
    QString user_;
    UploadList uploads_;
    std::filesystem::path snapshot_;
    // Counts the runs that have ended: the store copy's answer belongs to the run it was made for.
    std::uint64_t runsEnded_ = 0;
    // The run's PDFs and store copy, in a folder of their own that goes with the run.
    std::unique_ptr<QTemporaryDir> workDir_;

    std::unique_ptr<kit::net::HttpGet> check_;
    std::unique_ptr<kit::net::FtpTransfer> transfer_;
    kit::Timers timers_;
    // The notebooks of the run, newest first, and the one being made.
    std::vector<kit::store::Object> renderPads_;
    std::size_t renderIndex_ = 0;
    // Gone with the client: an answer that comes later (the store's check) does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Last: it stops, telling nothing, before anything above goes.
    std::unique_ptr<PdfRenderJob> job_;
};

} // namespace exchange::account
