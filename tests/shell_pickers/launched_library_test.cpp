// The pickers in the launched application: the library's new-notebook popover asks for a picker,
// the picker hands the chosen PDF over, and the library turns it into a notebook.

#include "shell/pickers/import_dropbox_popup.h"
#include "shell/pickers/import_dropbox_table_view.h"
#include "shell/pickers/import_pdf_popup.h"
#include "shell/pickers/install_pickers.h"

#include "tests/kit_graphics/test_pdfs.h"
#include "tests/kit_services_dropbox/fake_dropbox.h"
#include "tests/support/run_events.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/credentials.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/store/predicate.h"
#include "kit/ui/application.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/swipe_delete_row.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Launches the whole application delegate in a temporary home, with a virtual clock and in-memory
// credentials. A test drives the library as a user would and then reads the result back from the
// app's store.
class LaunchedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier home is kept so TearDown can restore it for later tests in the same process.
        savedHome = qgetenv("INKWRIGHT_HOME");
        qputenv("INKWRIGHT_HOME", home.path().toUtf8());
        kit::UserDefaults::resetStandard();
        kit::setClock(&clock);
        kit::setCredentialStore(&secrets);
        installPickers();

        AppEnvironment env = AppEnvironment::standard();
        // The library screen is built as a RootViewController on appDelegate(), so the tests reach
        // it through app and its navigation controller.
        env.makeLibraryScreen = [] { return std::make_unique<RootViewController>(appDelegate()); };
        app = std::make_unique<TessaronAppDelegate>(std::move(env));
        application = std::make_unique<kit::ui::Application>(*app);
        ASSERT_TRUE(application->launch({}));
        application->watchWindow(app->window());
        // One second of virtual time lets the launch's timed and posted work finish before the
        // test acts.
        wait(1.0);
        // Made after launch, because the Documents path follows the home set above.
        std::filesystem::create_directories(kit::paths::documents());
    }
    void TearDown() override
    {
        // The application is terminated and destroyed before its delegate. The posted events and
        // the clock's posted work are then drained, so nothing the app queued runs after the
        // globals below are reset.
        application->terminate();
        application.reset();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        clock.runPosted();
        kit::services::DropboxSession::setSharedSession(nullptr);
        library::resetHooks();
        kit::setCredentialStore(nullptr);
        kit::setClock(nullptr);
        qputenv("INKWRIGHT_HOME", savedHome);
        kit::UserDefaults::resetStandard();
    }

    // Moves the virtual clock in 0.05 s steps and delivers posted Qt events after each step, so
    // timers and posted work interleave as they would in real time. wait(1.0) takes about 20
    // steps.
    void wait(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            clock.advance(0.05);
            QCoreApplication::sendPostedEvents(nullptr, 0);
        }
    }
    kit::ui::ViewController* presented() { return kit::ui::presentedViewController(app->navigationController()); }
    kit::store::Object notebookTitled(const QString& title)
    {
        // Gives the first Pad whose Title equals title. It is an empty Object when there is none,
        // and the tests check that case with ASSERT_TRUE.
        return app->store().fetchFirst("Pad", kit::store::Predicate("(Title == %@)", {title}));
    }

    QTemporaryDir home;
    QByteArray savedHome;
    kit::VirtualClock clock;
    kit::MemoryCredentialStore secrets;
    std::unique_ptr<TessaronAppDelegate> app;
    std::unique_ptr<kit::ui::Application> application;
};

TEST_F(LaunchedLibrary, APdfPickedInTheDocumentsFolderBecomesANotebook)
{
    // Two pages with a letter-size media box, so the import has a page count to check.
    test_pdfs::writePages(QString::fromStdString((kit::paths::documents() / "My Notes.pdf").string()),
                          {{.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = ""},
                           {.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = ""}});
    // The library answers this notification by presenting the Documents picker, which the cast
    // below checks.
    kit::postNotification("importPDFPopup");
    wait(0.5);
    auto* picker = dynamic_cast<pickers::ImportPDFPopup*>(presented());
    ASSERT_NE(picker, nullptr);

    // The new Documents folder holds only My Notes.pdf, so the first swipe row is that file. The
    // click at x = 60 lands on the row body and not on a delete button.
    auto* row = picker->view()->findChild<kit::ui::SwipeDeleteRow*>();
    ASSERT_NE(row, nullptr);
    int imported = 0;
    kit::Observers observers;
    // Either notification ends the wait; the checks that follow tell which one came.
    observers.on("importPDFDone", [&] { ++imported; });
    observers.on("importPDFFailed", [&] { ++imported; });
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 20));
    wait(1.0);
    // The pages are drawn off the main thread.
    ASSERT_TRUE(test_support::runEventsUntil([&] { return imported > 0; }));

    // A finished import leaves nothing presented, so the picker has closed.
    EXPECT_EQ(presented(), nullptr);
    const kit::store::Object notebook = notebookTitled("My Notes.pdf");
    ASSERT_TRUE(notebook);
    EXPECT_EQ(notebook.text("Type"), "PDF");
    // Pages belong to the notebook through pagePadID matching its PadID: one row for each of the
    // two PDF pages.
    EXPECT_EQ(app->store().count("Page", kit::store::Predicate("(pagePadID == %@)", {notebook.text("PadID")})), 2);
}

TEST_F(LaunchedLibrary, APdfPickedInDropboxIsDownloadedAndBecomesANotebook)
{
    FakeDropbox fake;
    test_pdfs::writePages(home.filePath("source.pdf"), {{.mediaBox = "0 0 612 792", .cropBox = "", .rotate = 0, .content = ""}});
    QFile source(home.filePath("source.pdf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The name has a non-ASCII letter, a space and '#', so both the download path and the title
    // must survive encoding.
    fake.addFile(QString::fromUtf8("/Réunion #3.pdf"), source.readAll());
    const QJsonObject token{{"access_token", fake.accessToken}, {"refresh_token", fake.refreshToken}};
    // The stored token is what the session reads as an account that is already linked.
    secrets.write(kit::services::DropboxSession::kTokenCredential, QString::fromUtf8(QJsonDocument(token).toJson()), {});
    // The session talks to the fake's addresses and is made shared, so the picker finds it.
    kit::services::DropboxSession::setSharedSession(std::make_unique<kit::services::DropboxSession>(
        "abcdefghijklmno", "onmlkjihgfedcba", "sandbox", fake.addresses()));

    QStringList posted;
    kit::Observers observers;
    observers.on("importPDF", [&] { posted << "importPDF"; });
    observers.on("importPDFDone", [&] { posted << "importPDFDone"; });
    observers.on("importPDFFailed", [&] { posted << "importPDFFailed"; });
    kit::postNotification("importDropboxPopup");
    wait(0.5);
    auto* picker = dynamic_cast<pickers::ImportDropboxPopup*>(presented());
    ASSERT_NE(picker, nullptr);
    // The file list exists only once the folder listing has come back.
    runUntil([&] { return picker->pdffiles() != nullptr; });
    kit::ui::TableView* table = picker->pdffiles()->tableView();
    ASSERT_EQ(table->numberOfRows(), 1);
    QTest::mouseClick(table->cellForRow(0), Qt::LeftButton, {}, QPoint(60, 20));
    runUntil([&] { return !posted.isEmpty(); });
    wait(1.0);
    // The pages are drawn by the PDF reader.
    ASSERT_TRUE(test_support::runEventsUntil([&] { return posted.size() >= 2; }));
    // Exactly the start and done notifications are posted, with no failure in between.
    EXPECT_EQ(posted, (QStringList{"importPDF", "importPDFDone"}));

    EXPECT_EQ(presented(), nullptr);
    // The downloaded file is looked for under the name QFile::encodeName gives, which is how the
    // local file system spells it.
    EXPECT_TRUE(std::filesystem::exists(kit::paths::documents() / QFile::encodeName(QString::fromUtf8("Réunion #3.pdf")).toStdString()));
    const kit::store::Object notebook = notebookTitled(QString::fromUtf8("Réunion #3.pdf"));
    ASSERT_TRUE(notebook);
    EXPECT_EQ(notebook.text("Type"), "PDF");
}

} // namespace
