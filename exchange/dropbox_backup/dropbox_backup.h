#pragma once
// The application's Dropbox service: the automatic sync of changed notebooks as PDFs, the weekly or
// daily backup of the store, and bringing that backup back (restore). Everything goes into the
// application's own Dropbox folder:
//
//     "/<title>.pdf"       a notebook's PDF ("/" in the title written as "-"); the page-range
//                          export uses the same name, so the two replace each other's file
//     "/Tessaron.sqlite"   the store backup
//
// The library decides when a sync or a backup is due (shell/library/dropbox_check.h) and calls
// autosync() or backupSQLite(); the backup and sync screen starts restoreDB() and shows the
// progress of every transfer from the shared editing state:
//
//     dbUploading   0 idle, 1 a sync run makes and uploads notebook PDFs (from its first PDF),
//                   2 a store backup uploads
//                   (0 -> 1 -> 2 or 0 -> 0 for a sync run, whose end starts a due backup;
//                    0 -> 2 -> 0 for a backup the library asked for)
//     dbProgress    0 to 1 of the file being sent or fetched (of the pages while PDFs are made)
//     dbFilename    the file being sent (or made): its Dropbox name, or the text of "DBBackup"
//                   for the store
//
// Uploads replace the newest revision of their Dropbox file (the revision is looked up first; when
// the lookup fails the file goes up without one, replacing the file at its path). "BackupDate"
// and a notebook's `synced` advance only once Dropbox reports the file stored at the path it was
// sent to. Notifications posted: "progressView" when a sync run's or a backup's upload begins,
// "removeActivity" once a sync run's PDFs are made, and "restoreSucess" / "restoreFail" at the
// end of a restore.
//
// Store files. Nothing damaged is sent over the last good backup: a backup waits for this run's
// full check of the store (`dbFilename` then says so) and is not made when the check finds damage
// (told once, "BackupNotMadeTitle" / "BackupStoreDamaged"). It uploads a consistent snapshot of
// the open store (never the live file, whose latest changes may still lie in its journal), copied
// off the main thread beside the saves and checked as a restore checks a file before it is sent;
// "BackupDate" is written only once that upload has finished. A restore downloads into a
// temporary file, checks that it is a sound notebook store, and only then replaces the store in
// use through the store's own replacement (which deals with the old file's journal files). It
// then removes the data maintenance passes' flags, so that they run again on the restored store,
// posts "restoreSucess" and ends the process 3 s later: the store is closed from then on and the
// new file is opened at the next start. A failed or partial download, or a file that is not a
// notebook store, leaves the store as it was, shows why ("NoInternetTitle" or "DropBoxError"; a
// missing backup is left to the screen's own message) and posts "restoreFail".
//
// Threading: main thread only; the Dropbox client answers there, and the PDF jobs and the store's
// snapshot tell there.

#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/foundation/clock.h"
#include "kit/services/dropbox_client.h"
#include "kit/services/restore_gate.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;
struct SharedEditingState;

namespace kit::store {
class Store;
struct Status;
}
namespace kit::services {
class DropboxSession;
}
namespace kit::ui {
class ActivityOverlay;
}

namespace exchange {

class DropboxBackup : private kit::services::DropboxClientDelegate {
public:
    static constexpr const char* kStoreDropboxPath = "/Tessaron.sqlite";
    static constexpr const char* kBackupDateKey = "BackupDate";
    static constexpr const char* kBackupSettingKey = "DropboxBackup";
    // Notifications.
    static constexpr const char* kProgressView = "progressView";
    static constexpr const char* kRemoveActivity = "removeActivity";
    // The work name of the library's overlay shown while a sync run's PDFs are made.
    static constexpr const char* kAutosyncingWork = "Autosyncing";
    static constexpr const char* kRestoreSucess = "restoreSucess";
    static constexpr const char* kRestoreFail = "restoreFail";
    // From the success of a restore to the end of the process.
    static constexpr double kEndAfterRestore = 3.0;

    struct Environment {
        // The session to talk to Dropbox through; the shared session when empty.
        std::function<kit::services::DropboxSession*()> session;
        // The time "BackupDate" is compared with and set to; the wall clock when empty.
        std::function<QDateTime()> now;
        // Ends the process once a restore has replaced the store.
        std::function<void()> endProcess;
        // Tells the user why a restore failed: a title key and a message key (may be empty).
        // A CustomAlertView with "OK" when empty.
        std::function<void(const QString& titleKey, const QString& messageKey)> showAlert;
    };

    // state is the shared editing state (its `padsToSync` queue and the progress fields); store is
    // the open notebook store. Neither is owned; both outlive this service.
    DropboxBackup(SharedEditingState& state, kit::store::Store& store, Environment environment);
    ~DropboxBackup() override;
    DropboxBackup(const DropboxBackup&) = delete;
    DropboxBackup& operator=(const DropboxBackup&) = delete;

    // The request client, made on first use on the session, then kept; null while there is no
    // session (the application has not made one yet).
    kit::services::DropboxClient* restClient();

    // Starts a sync run of the notebooks queued in `padsToSync` (in queue order): makes all their
    // PDFs in Documents first, then uploads one after the other, marking each notebook `synced`
    // once its PDF is up; the end of the run asks backupSQLite() whether a backup is due. Does
    // nothing while the queue is empty or a transfer runs. A notebook whose PDF cannot be made is
    // left out of the run and stays unsynced.
    // The PDFs are made on a worker thread, one notebook after the other; the newest activity
    // overlay (the library's "Autosyncing") shows the pages made of all of them and a "Cancel",
    // which ends the run before anything goes up (the queue is emptied, nothing is marked synced,
    // "removeActivity" is posted).
    void autosync();
    // The run's PDFs are being made.
    bool isRendering() const;
    // What "Cancel" does while the PDFs are made.
    void cancelRendering();

    // Starts a store backup when "DropboxBackup" asks for one and enough time has passed since
    // "BackupDate" (library::storeBackupDue); otherwise ends quietly with `dbUploading` 0. Does
    // nothing while a transfer runs.
    void backupSQLite();

    // Downloads "/Tessaron.sqlite" and puts it in place of the store in use (see above). A restore
    // asked for while one runs is ignored.
    void restoreDB();

    // True from the start of a sync run or a due backup until its upload ends or fails.
    bool transferMark() const { return transferMark_; }
    // The position in `padsToSync` of the notebook being uploaded.
    int queueIndex() const { return queueIndex_; }
    bool isRestoring() const { return restoring_; }
    // True once a restore has replaced the store: nothing more is sent until the process ends.
    bool hasRestored() const { return restored_; }

private:
    enum class Phase { Idle, Syncing, BackingUp };
    struct Upload {
        QString dropboxPath;   // "/name"
        QString localFile;     // a notebook's PDF; empty for the store (a snapshot is taken)
        std::uint64_t id = 0;  // tells a late answer about an earlier upload from this one
    };

    kit::services::DropboxSession* session() const;
    // The revision lookup, then the upload.
    void startParentedUpload(Upload upload);
    void uploadCurrent(const QString& parentRev);
    void startNotebookUpload();
    void renderNext();
    void rendered(const RenderResult& made, const QString& name);
    void renderingDone();
    void finishRun();
    void endTransfer();
    void failTransfer(const QString& why);
    // The store was found unfit to send (damaged, or not checked): the backup ends unmade.
    void storeHeldBack(const kit::store::Status& why);

    void restoreDownloaded(const QString& file);
    void restoreFailed(const QString& titleKey, const QString& messageKey);
    void alert(const QString& titleKey, const QString& messageKey);

    // DropboxClientDelegate
    void loadedRevisions(kit::services::DropboxClient&, const std::vector<kit::services::DropboxMetadata>& revisions,
                         const QString& path) override;
    void loadRevisionsFailed(kit::services::DropboxClient&, const kit::services::DropboxError& error) override;
    void uploadProgress(kit::services::DropboxClient&, double progress, const QString& destPath,
                        const QString& srcPath) override;
    void uploadedFile(kit::services::DropboxClient&, const QString& destPath, const QString& srcPath,
                      const kit::services::DropboxMetadata& metadata) override;
    void uploadFileFailed(kit::services::DropboxClient&, const kit::services::DropboxError& error) override;
    void loadProgress(kit::services::DropboxClient&, double progress, const QString& destPath) override;
    void loadedFile(kit::services::DropboxClient&, const QString& destPath) override;
    void loadFileFailed(kit::services::DropboxClient&, const kit::services::DropboxError& error) override;

    SharedEditingState& state_;
    kit::store::Store& store_;
    Environment env_;
    std::unique_ptr<kit::services::DropboxClient> client_;
    kit::services::DropboxSession* clientSession_ = nullptr;

    Phase phase_ = Phase::Idle;
    bool transferMark_ = false;
    int queueIndex_ = 0;
    // The Dropbox file name of each notebook of this run, beside `padsToSync`.
    QStringList runFiles_;
    std::optional<Upload> upload_;
    std::uint64_t uploadsStarted_ = 0;
    // Tells the store check's answer for an earlier backup from this one's.
    std::uint64_t backupsStarted_ = 0;
    bool toldDamage_ = false;
    // The store snapshot being sent, or the restore's download; removed with the folder.
    std::unique_ptr<QTemporaryDir> uploadFiles_;
    std::unique_ptr<QTemporaryDir> restoreFiles_;
    QString restoreTarget_;
    bool restoring_ = false;
    bool restored_ = false;
    // Held from a restore's start until it fails; kept once the store is replaced.
    kit::services::RestoreClaim restoreClaim_;
    kit::Timers timers_;

    // The run's PDFs being made: the queue as it was, the position in it, the notebooks made.
    std::vector<kit::store::Object> renderQueue_;
    std::size_t renderIndex_ = 0;
    std::vector<kit::store::Object> ready_;
    int pagesRendered_ = 0;
    int pagesToRender_ = 0;
    QPointer<kit::ui::ActivityOverlay> overlay_;
    // Gone with the service: the overlay's "Cancel" then does nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Last: it stops, telling nothing, before anything above goes.
    std::unique_ptr<PdfRenderJob> job_;
};

// The text shown as `dbFilename` for an upload to destPath: the path without its "/"s, or the text
// of "DBBackup" for the store.
QString dropboxUploadName(const QString& destPath);

// Whether status says the store (or a copy of it) is not a sound store: it is never sent.
bool storeIsDamaged(const kit::store::Status& status);

// The alert (title key, message key) for a restore whose download failed with kind; no title for
// a backup that is not there, which the screen reports itself.
std::pair<QString, QString> restoreFailureAlert(kit::services::DropboxError::Kind kind);

} // namespace exchange
