#pragma once
// Sharing's surroundings for one test: a notebook of four pages in a real store in a temporary
// home, the virtual clock, a window with an editor screen that presents the sheets, an editor
// stand-in (FakeHost) that records what it is asked, and services that record what they are handed
// and answer when the test says so.

#include "editor/persistence/editor_state.h"
#include "editor/share/share_controller.h"
#include "editor/share/share_host.h"
#include "editor/share/share_services.h"

#include "kit/foundation/credentials.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/box_client.h"
#include "kit/services/google_docs_client.h"
#include "kit/services/mail.h"
#include "kit/services/open_in.h"
#include "kit/services/printing.h"
#include "kit/ui/view_controller.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "tests/shell_store/shell_store_fixture.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace share_test {

inline const QString kPad = QStringLiteral("Dec 14, 2026, 5:43:05 PM");

class FakeHost : public editor::ShareHost {
public:
    kit::ui::ViewController& editorScreen() override { return *screen; }
    QWidget* pageView() const override { return page; }
    QWidget* canvasView() const override { return canvas; }
    QImage snapshot() override { return ink; }
    std::optional<QString> pagePlainText() const override { return plainText; }
    void hideKeyboard() override { calls << "hideKeyboard"; }
    bool isLandscape() const override { return landscape; }
    void saveBothMainThread() override { calls << QStringLiteral("saveBothMainThread clean=%1").arg(state->clean); }
    void saveBoth() override { calls << QStringLiteral("saveBoth clean=%1").arg(state->clean); }
    void reloadCurrentPage() override { calls << "reloadCurrentPage"; }
    bool isPopoverVisible() const override { return popover != nullptr; }
    void dismissPopover() override
    {
        popover.reset();
        calls << "dismissPopover";
    }
    void presentSharePopover(std::unique_ptr<kit::ui::ViewController> content, const editor::PanelPlacement& at) override
    {
        popover = std::move(content);
        popover->view();
        placement = at;
    }
    void logSignificantEvent() override { reports << "significant"; }
    void logUsageEvent(const QString& name) override { reports << "usage:" + name; }

    kit::ui::ViewController* screen = nullptr;
    editor::EditorState* state = nullptr;
    QWidget* page = nullptr;
    QWidget* canvas = nullptr;
    QImage ink;
    std::optional<QString> plainText;
    bool landscape = false;
    std::unique_ptr<kit::ui::ViewController> popover;
    editor::PanelPlacement placement{};
    QStringList calls;
    QStringList reports;
};

struct FakeMail : kit::services::MailComposer {
    bool canSendMail() const override { return canSend; }
    void compose(const kit::services::MailMessage& message, Done done) override
    {
        messages.push_back(message);
        kit::clock().postToMain([done, ok = starts] { done(ok); });
    }
    bool canSend = true;
    bool starts = true;
    std::vector<kit::services::MailMessage> messages;
};

struct FakePrinter : kit::services::PrintController {
    bool isPrintingAvailable() const override { return available; }
    void printPdf(const QString& path, const QString& jobName, QWidget*, const QRectF& anchor, Done done) override
    {
        jobs.push_back({path, jobName, anchor});
        this->done = std::move(done);
    }
    struct Job {
        QString path;
        QString jobName;
        QRectF anchor;
    };
    bool available = true;
    std::vector<Job> jobs;
    Done done;
};

struct FakeOpener : kit::services::DocumentOpener {
    void open(const QString& path, Done done) override
    {
        opened << path;
        kit::clock().postToMain([done, ok = opens] { done(ok); });
    }
    bool opens = true;
    QStringList opened;
};

struct FakeBox : kit::services::BoxService {
    bool isLoggedIn() const override { return loggedIn; }
    void logout() override
    {
        loggedIn = false;
        ++logouts;
    }
    std::unique_ptr<kit::ui::ViewController> makeLoginScreen(LoginDone done) override
    {
        loginDone = std::move(done);
        return std::make_unique<kit::ui::ViewController>();
    }
    void upload(const QByteArray& data, const QString& fileName, const QString& folderId, UploadDone done) override
    {
        uploads.push_back({data, fileName, folderId});
        uploadDone = std::move(done);
    }
    struct Upload {
        QByteArray data;
        QString fileName;
        QString folderId;
    };
    bool loggedIn = true;
    int logouts = 0;
    LoginDone loginDone;
    std::vector<Upload> uploads;
    UploadDone uploadDone;
};

struct FakeDropbox : editor::ShareDropbox {
    bool isLinked() const override { return linked; }
    void unlinkAll() override
    {
        linked = false;
        ++unlinks;
    }
    void loadNewestRevision(const QString& path, RevisionDone done) override
    {
        revisionPaths << path;
        revisionDone = std::move(done);
    }
    void uploadFile(const QString& fileName, const QString& toPath, const QString& parentRev, const QString& fromPath,
                    UploadDone done) override
    {
        uploads.push_back(QStringList{fileName, toPath, parentRev, fromPath});
        uploadDone = std::move(done);
    }
    bool linked = true;
    int unlinks = 0;
    QStringList revisionPaths;
    RevisionDone revisionDone;
    std::vector<QStringList> uploads;
    UploadDone uploadDone;
};

struct FakeGoogleDocs : kit::services::GoogleDocsService {
    void fetchDocsFeed(kit::services::GoogleDocsDone done) override { fetchDone = std::move(done); }
    void uploadPdf(const QByteArray& data, const QString& slug, const QString& title,
                   kit::services::GoogleDocsDone done) override
    {
        uploaded = {QString::fromLatin1(data.left(5)), slug, title};
        uploadDone = std::move(done);
    }
    kit::services::GoogleDocsDone fetchDone;
    kit::services::GoogleDocsDone uploadDone;
    QStringList uploaded;
};

class ShareFixture : public shelltest::NotebookStore {
protected:
    void SetUp() override;
    void TearDown() override;

    // The open notebook's pages 1 to pageCount, each with a line of text.
    void addPages(int pageCount);
    // Runs the clock on by seconds.
    void advance(double seconds) { clock.advance(seconds); }
    // The share button, then the panel.
    editor::SharePanelViewController* openPanel();
    // The alerts shown, as "title|message|style" ("plain" for the platform's own alert).
    QStringList alerts() const;
    // How alerts() shows an application alert of these keys.
    static QString alert(const QString& titleKey, const QString& messageKey, int style);
    // How alerts() shows the "PDF Saved" alert, which names the PDF and the folder it is in.
    QString savedAlert(const QString& fileName = QStringLiteral("a-b.pdf")) const;
    int overlayCount() const;
    // The screen the editor presents now (null for none).
    kit::ui::ViewController* presented() const;
    // The page count of a written PDF (-1 when it cannot be read).
    static int pdfPages(const QString& path);

    std::unique_ptr<kit::UserDefaults> defaults;
    kit::MemoryCredentialStore secrets;
    SharedEditingState shared;
    editor::EditorState state;
    kit::ui::ViewController screen;
    kit::ui::Window window;
    QWidget page;
    FakeHost host;
    FakeMail mail;
    FakePrinter printer;
    FakeOpener opener;
    FakeBox box;
    FakeDropbox* dropbox = nullptr; // owned by the controller once made
    int dropboxesMade = 0;
    FakeGoogleDocs* google = nullptr; // owned by the controller
    QStringList googleAccounts;
    bool canTweet = true;
    struct TweetSheetCall {
        QImage picture;
        QString text;
        editor::ShareServices::TweetDone done;
    };
    std::optional<TweetSheetCall> tweet;
    std::unique_ptr<editor::ShareController> controller;
};

} // namespace share_test
