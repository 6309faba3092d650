#include "exchange/account_backup/account_backup.h"
#include "exchange/pdf_renderer/pdf_render_job.h"

#include "tests/kit_net/fake_ftp_server.h"
#include "tests/kit_net/fake_http_server.h"
#include "tests/kit_net/forgotten_requests.h"
#include "tests/kit_services_share/event_loop.h"
#include "tests/support/log_capture.h"
#include "tests/support/settings_home.h"
#include "tests/support/store_with_trigger.h"

#include "exchange/pdf_renderer/notebook_pdf_renderer.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/credentials.h"
#include "kit/foundation/date_format.h"
#include "kit/foundation/paths.h"
#include "kit/services/restore_gate.h"
#include "kit/store/store.h"
#include "shell/store/location.h"
#include "shell/store/model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace names = shell::store;
using namespace exchange::account;
using Phase = AccountBackup::Phase;

const QString kEmail = QStringLiteral("me+you@example.com");
const QString kPassword = QStringLiteral("p&ss=w#rd+ %");

} // namespace

namespace exchange::account {
void PrintTo(const AccountAlert& alert, std::ostream* os)
{
    *os << alert.titleKey.toStdString() << " / " << alert.messageKey.toStdString();
}
} // namespace exchange::account

namespace {

struct RecordingPane : AccountPane {
    void accountPaneChanged(const AccountPaneState& state) override
    {
        if (states.empty() || !(states.back() == state))
            states.push_back(state);
    }
    void closeAccountScreen() override { ++closes; }

    std::vector<AccountPaneState> states;
    int closes = 0;
};

QByteArray readFile(const fs::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const fs::path& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The titles of the notebooks in the store file at path, sorted.
QStringList titlesIn(const fs::path& path)
{
    kit::store::Store store;
    if (!store.open(path, names::model()))
        return {"unreadable"};
    QStringList titles;
    for (const auto& pad : store.fetchAll(names::entity::Pad))
        titles << pad.text(names::pad::Title);
    titles.sort();
    return titles;
}

class AccountBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::setClock(&clock);
        // The PDFs are made page by page on the virtual clock, which waitFor() runs.
        exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::MainLoop);
        ASSERT_TRUE(web.isListening());
        ASSERT_TRUE(ftp.isListening());
        ASSERT_TRUE(kit::paths::ensureDirectory(kit::paths::documents()));
        ASSERT_TRUE(kit::paths::ensureDirectory(kit::paths::applicationSupport()));
        storeFile = kit::paths::applicationSupport() / names::storeFileName;
        ASSERT_TRUE(store.open(storeFile, names::model()));
        configureService();

        AccountBackupEnvironment environment;
        environment.store = &store;
        environment.storeFile = storeFile;
        environment.credentials = &credentials;
        environment.showAlert = [this](const AccountAlert& alert) { alerts.push_back(alert); };
        environment.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        environment.exitProcess = [this] { ++exits; };
        backup = std::make_unique<AccountBackup>(std::move(environment));
        backup->setPane(&pane);
    }

    // The service's settings, its accounts and an accepting check.
    void configureService()
    {
        auto& defaults = home.defaults();
        defaults.setString(settings::kWebAddress, web.address());
        defaults.setString(settings::kFtpAddress, ftp.address("/"));
        defaults.setString(settings::kAccessKey, "k23456789012345678901234567890123456789012345a");
        defaults.setString(settings::kPdfUser, "pdfuser");
        defaults.setString(settings::kPdfPassword, "pdfpass0123456789");
        defaults.setString(settings::kStoreUser, "storeuser");
        defaults.setString(settings::kStorePassword, "storepass0123456");
        ftp.accounts = {{"pdfuser", "pdfpass0123456789"}, {"storeuser", "storepass0123456"}};
        web.replies[kCheckScript] = FakeHttpServer::answer(200, "1");
    }

    void TearDown() override
    {
        // A run's last request (the backup date) is sent and forgotten as the run ends.
        EXPECT_TRUE(forgottenRequestsEnded());
        backup.reset();
        store.close();
        exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::Worker);
        kit::setClock(nullptr);
    }

    // Runs the servers and what the transfers post until condition holds.
    bool waitFor(const std::function<bool()>& condition)
    {
        return runUntil([&] {
            // The store's copy is made on its writer thread and told through the clock.
            store.waitForBlockSaves();
            clock.runPosted();
            return condition();
        });
    }

    // Waits until the run has come back to idle (or ended in its last state).
    bool waitForEnd()
    {
        return waitFor([&] { return backup->phase() == Phase::Idle || backup->phase() == Phase::Finishing
                                    || backup->phase() == Phase::Restored; });
    }

    void addNotebook(const QString& title, const QString& padId, const QDateTime& created, int pages)
    {
        auto pad = store.create(names::entity::Pad);
        pad.setText(names::pad::Title, title);
        pad.setText(names::pad::PadID, padId);
        pad.setText(names::pad::Type, "Notebook");
        pad.setText(names::pad::padIcon, "NotebookLeftSpace.png");
        pad.setDate(names::pad::CreationDate, created);
        for (int n = 1; n <= pages; ++n) {
            auto page = store.create(names::entity::Page);
            page.setText(names::page::pagePadID, padId);
            page.setInteger(names::page::pageNO, n);
            page.setText(names::page::text, QStringLiteral("<div>%1 page %2</div>").arg(title).arg(n));
        }
        ASSERT_TRUE(store.save());
    }

    static QDateTime day(int d) { return QDateTime(QDate(2026, 12, d), QTime(17, 43, 5)); }

    // A store file holding one notebook titled title, as bytes.
    QByteArray storeBytes(const QString& title)
    {
        QTemporaryDir dir;
        const fs::path file = fs::path(dir.path().toStdString()) / "other.sqlite";
        kit::store::Store other;
        EXPECT_TRUE(other.open(file, names::model()));
        auto pad = other.create(names::entity::Pad);
        pad.setText(names::pad::Title, title);
        EXPECT_TRUE(other.save());
        EXPECT_TRUE(other.copySnapshot(fs::path(dir.path().toStdString()) / "copy.sqlite"));
        other.close();
        return readFile(fs::path(dir.path().toStdString()) / "copy.sqlite");
    }

    void expectIdlePane(const char* status = "EnterCredentials")
    {
        const AccountPaneState& state = backup->paneState();
        EXPECT_EQ(state.statusKey, status);
        EXPECT_TRUE(state.controlsShown);
        EXPECT_FALSE(state.spinnerShown);
        EXPECT_FALSE(state.progressShown);
        EXPECT_EQ(pane.states.back(), state);
        EXPECT_EQ(backup->phase(), Phase::Idle);
        EXPECT_FALSE(backup->isPassed());
        EXPECT_FALSE(backup->isRestoring());
    }

    AccountAlert noInternet() const { return {"NoInternetTitle", "NoInternet", "Close", 1}; }

    SettingsHome home;
    kit::VirtualClock clock;
    kit::MemoryCredentialStore credentials;
    FakeHttpServer web;
    FakeFtpServer ftp;
    fs::path storeFile;
    kit::store::Store store;
    RecordingPane pane;
    std::vector<AccountAlert> alerts;
    QList<QUrl> opened;
    int exits = 0;
    std::unique_ptr<AccountBackup> backup;
};

// The whole backup: every notebook registered newest first, the PDFs of those with pages sent one
// after the other under the PDF account, the store copy (with the latest saves) under the store
// account, the backup date told, the screen closed 3 s later.
TEST_F(AccountBackupTest, BackupSendsEveryNotebookWithPagesThenTheStore)
{
    const QString oldest = QStringLiteral("Dec 1, 2026, 5:43:05 PM");
    const QString empty = QStringLiteral("Dec 2, 2026, 5:43:05 PM");
    const QString newest = QStringLiteral("Dec 3, 2026, 5:43:05 PM");
    addNotebook("Alpha", oldest, day(1), 3);
    addNotebook("Bravo", empty, day(2), 0);
    addNotebook("Charlie", newest, day(3), 1);

    backup->checkAccount(kEmail, kPassword);
    EXPECT_EQ(backup->phase(), Phase::Checking);
    EXPECT_EQ(pane.states.back().statusKey, "Uploading");
    EXPECT_TRUE(pane.states.back().spinnerShown && pane.states.back().progressShown);
    EXPECT_FALSE(pane.states.back().controlsShown);
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(backup->phase(), Phase::Finishing);
    EXPECT_TRUE(alerts.empty());

    // The check carried the login exactly as typed.
    const QStringList checks = web.targetsOf(kCheckScript);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(FakeHttpServer::queryNames(checks[0]), QStringList({"key", "email", "password"}));
    EXPECT_EQ(FakeHttpServer::queryValue(checks[0], "email"), kEmail);
    EXPECT_EQ(FakeHttpServer::queryValue(checks[0], "password"), kPassword);
    EXPECT_EQ(credentials.value(kUserItem), kEmail);
    EXPECT_EQ(credentials.value(kPasswordItem), kPassword);
    EXPECT_EQ(backup->user(), kEmail);

    ASSERT_TRUE(waitFor([&] { return web.targetsOf(kRegistrationScript).size() == 3
                                     && web.targetsOf(kBackupDateScript).size() == 1; }));
    QStringList registered;
    for (const QString& target : web.targetsOf(kRegistrationScript)) {
        EXPECT_EQ(FakeHttpServer::queryNames(target),
                  QStringList({"key", "mode", "user", "Title", "Type", "PadID", "padIcon", "CreationDate", "Version"}));
        EXPECT_EQ(FakeHttpServer::queryValue(target, "user"), kEmail);
        registered << FakeHttpServer::queryValue(target, "Title");
        if (FakeHttpServer::queryValue(target, "Title") == "Charlie") {
            EXPECT_EQ(FakeHttpServer::queryValue(target, "PadID"), "Dec 3, 2026, 5-43-05 PM");
            EXPECT_EQ(FakeHttpServer::queryValue(target, "CreationDate"),
                      kit::formatDate(day(3), kit::DateStyle::Medium, kit::DateStyle::Medium));
        }
    }
    registered.sort();
    EXPECT_EQ(registered, QStringList({"Alpha", "Bravo", "Charlie"}));
    const QString dateTarget = web.targetsOf(kBackupDateScript).first();
    EXPECT_EQ(FakeHttpServer::queryValue(dateTarget, "password"), kPassword);

    // PDFs in order, newest notebook first, each under the PDF account; the notebook without
    // pages sends nothing.
    const QString charliePdf = exchange::accountBackupPdfFileName(kEmail, newest);
    const QString alphaPdf = exchange::accountBackupPdfFileName(kEmail, oldest);
    QStringList stored;
    for (const QString& command : ftp.commands)
        if (command.startsWith("STOR "))
            stored << command.mid(5);
    EXPECT_EQ(stored, QStringList({charliePdf, alphaPdf, kEmail + "-Tessaron.sql"}));
    EXPECT_TRUE(ftp.files[charliePdf].startsWith("%PDF"));
    EXPECT_TRUE(ftp.files[alphaPdf].startsWith("%PDF"));
    // The PDFs were the run's own: none is left in Documents for the import picker to list.
    EXPECT_FALSE(fs::exists(kit::paths::documents() / charliePdf.toStdString()));
    EXPECT_FALSE(fs::exists(kit::paths::documents() / alphaPdf.toStdString()));
    EXPECT_EQ(ftp.storedBy[alphaPdf], "pdfuser");
    EXPECT_EQ(ftp.storedBy[kEmail + "-Tessaron.sql"], "storeuser");

    // The copy is a whole store on its own (no journal beside it), with every notebook.
    QTemporaryDir received;
    const fs::path copy = fs::path(received.path().toStdString()) / "copy.sqlite";
    writeFile(copy, ftp.files[kEmail + "-Tessaron.sql"]);
    EXPECT_EQ(titlesIn(copy), QStringList({"Alpha", "Bravo", "Charlie"}));
    EXPECT_FALSE(fs::exists(storeFile.parent_path() / "Tessaron-account-upload.sqlite"));

    // What the pane showed: the titles of the notebooks actually sent, then the store; bars that
    // only grow within a file, the run's bar full at the end.
    QStringList titles;
    double lastTotal = 0;
    for (const AccountPaneState& state : pane.states) {
        if (state.statusKey == "Uploading2" && (titles.isEmpty() || titles.back() != state.notebookTitle))
            titles << state.notebookTitle;
        if (state.statusKey == "Uploading3") {
            EXPECT_TRUE(state.notebookTitle.isEmpty());
        }
        EXPECT_GE(state.totalProgress, lastTotal);
        lastTotal = state.totalProgress;
    }
    EXPECT_EQ(titles, QStringList({"Charlie", "Alpha"}));
    // While the PDFs were made the pane counted their pages, all notebooks together.
    std::vector<int> pagesMade;
    for (const AccountPaneState& state : pane.states)
        if (state.pagesToRender > 0) {
            EXPECT_EQ(state.pagesToRender, 4);
            pagesMade.push_back(state.pagesRendered);
        }
    EXPECT_EQ(pagesMade, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(pane.states.back().totalProgress, 1.0);
    EXPECT_EQ(pane.states.back().statusKey, "Uploading4");
    EXPECT_FALSE(pane.states.back().spinnerShown);

    clock.advance(2.9);
    EXPECT_EQ(pane.closes, 0);
    clock.advance(0.1);
    EXPECT_EQ(pane.closes, 1);
    expectIdlePane();
    EXPECT_EQ(exits, 0);
}

// Cancelling while the PDFs are made ends the run there: nothing is sent, no alert, the run's
// files are gone, and the next run goes through.
TEST_F(AccountBackupTest, ACancelWhileThePdfsAreMadeSendsNothingAndLeavesNoFile)
{
    addNotebook("Alpha", "Dec 1, 2026, 5:43:05 PM", day(1), 3);
    addNotebook("Bravo", "Dec 2, 2026, 5:43:05 PM", day(2), 3);
    struct CancellingPane : RecordingPane {
        AccountBackup* backup = nullptr;
        std::function<void()> beforeCancel;
        void accountPaneChanged(const AccountPaneState& state) override
        {
            RecordingPane::accountPaneChanged(state);
            if (state.pagesRendered == 4 && backup) {
                beforeCancel();
                std::exchange(backup, nullptr)->cancel();
            }
        }
    } cancelling;
    cancelling.backup = backup.get();
    backup->setPane(&cancelling);
    // A temporary folder of the test's own, so that runs of other tests beside it do not count.
    QTemporaryDir ownTemp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", ownTemp.path().toUtf8());
    const auto runFolders = [&] {
        return QDir(ownTemp.path()).entryList({QStringLiteral("account-backup-*")}, QDir::Dirs | QDir::Hidden);
    };

    int foldersWhileMaking = 0;
    cancelling.beforeCancel = [&] { foldersWhileMaking = int(runFolders().size()); };

    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(backup->phase(), Phase::Idle);
    EXPECT_EQ(foldersWhileMaking, 1);
    EXPECT_EQ(cancelling.backup, nullptr) << "the run ended before four pages were made";
    EXPECT_EQ(backup->paneState().statusKey, "EnterCredentials");
    EXPECT_EQ(backup->paneState().pagesToRender, 0);
    EXPECT_TRUE(alerts.empty());
    clock.advance(kRequestTimeout);
    EXPECT_TRUE(ftp.commands.filter("STOR ").isEmpty());
    EXPECT_EQ(runFolders(), QStringList());
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    backup->setPane(&pane);

    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(backup->phase(), Phase::Finishing);
    EXPECT_EQ(ftp.commands.filter("STOR ").size(), 3);
}

// Each PDF's bar grows from 0 to full; a second run in the same process starts again at the first
// PDF with empty bars.
TEST_F(AccountBackupTest, EveryRunStartsAgainWithEmptyBars)
{
    addNotebook("Alpha", "Dec 1, 2026, 5:43:05 PM", day(1), 2);
    addNotebook("Bravo", "Dec 2, 2026, 5:43:05 PM", day(2), 2);
    for (int run = 1; run <= 2; ++run) {
        pane.states.clear();
        backup->checkAccount(kEmail, kPassword);
        ASSERT_FALSE(pane.states.empty());
        EXPECT_EQ(pane.states.front().totalProgress, 0.0) << run;
        EXPECT_EQ(pane.states.front().fileProgress, 0.0) << run;
        ASSERT_TRUE(waitForEnd());
        ASSERT_EQ(backup->phase(), Phase::Finishing) << run;
        EXPECT_EQ(backup->uploads().fileCount(), 2);
        EXPECT_TRUE(backup->uploads().finished());
        // Every file's bar reached full before the next file began.
        QString title;
        double fileBar = 0;
        for (const AccountPaneState& state : pane.states) {
            if (state.statusKey == "Uploading2" && state.notebookTitle != title) {
                if (!title.isEmpty()) {
                    EXPECT_DOUBLE_EQ(fileBar, 1.0) << title.toStdString();
                }
                title = state.notebookTitle;
                EXPECT_DOUBLE_EQ(state.fileProgress, 0.0);
            }
            fileBar = state.fileProgress;
        }
        clock.advance(kCloseAfterBackup);
        expectIdlePane();
    }
    EXPECT_EQ(ftp.commandCount("STOR"), 6);
}

// The check's answers that are not an acceptance, checks that get no answer, and a service that is
// not set up.
TEST_F(AccountBackupTest, RefusedOrUnansweredChecksGoBackToIdle)
{
    addNotebook("Alpha", "Dec 1, 2026, 5:43:05 PM", day(1), 1);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* alertTitle;
    };
    const Case cases[] = {
        {"empty body", [&] { web.replies[kCheckScript] = FakeHttpServer::answer(200, ""); }, "AuthFailTitle"},
        {"two bytes", [&] { web.replies[kCheckScript] = FakeHttpServer::answer(200, "12"); }, "AuthFailTitle"},
        {"bad request", [&] { web.replies[kCheckScript] = FakeHttpServer::answer(400, "1"); }, "AuthFailTitle"},
        {"teapot", [&] { web.replies[kCheckScript] = FakeHttpServer::answer(418, "1"); }, "AuthFailTitle"},
        {"error page", [&] { web.replies[kCheckScript] = FakeHttpServer::answer(500, "1"); }, "AuthFailTitle"},
        {"no answer", [&] { web.replies[kCheckScript].silent = true; }, "NoInternetTitle"},
        // A service not set up here is no network fault.
        {"no web address", [&] { home.defaults().setString(settings::kWebAddress, "http://example.com"); },
         "AccountNotConfiguredTitle"},
        {"no FTP account", [&] { home.defaults().remove(settings::kStorePassword); }, "AccountNotConfiguredTitle"},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        alerts.clear();
        log.lines.clear();
        const int checks = web.targetsOf(kCheckScript).size();
        backup->checkAccount(kEmail, kPassword);
        if (web.replies[kCheckScript].silent) {
            ASSERT_TRUE(waitFor([&] { return web.targetsOf(kCheckScript).size() > checks; }));
            clock.advance(kRequestTimeout);
        }
        ASSERT_TRUE(waitForEnd());
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].titleKey, c.alertTitle);
        EXPECT_EQ(alerts[0].buttonKey, "Close");
        EXPECT_EQ(alerts[0].style, 1);
        expectIdlePane();
        // Whatever the answer, the log holds neither the login nor the service's key, plain or
        // as it travels in the query.
        const QString key = home.defaults().stringForKey(QLatin1String(settings::kAccessKey));
        QStringList secrets = {kPassword, QString::fromLatin1(QUrl::toPercentEncoding(kPassword)),
                               QString::fromLatin1(QUrl::toPercentEncoding(kEmail)), QStringLiteral("p&ss")};
        if (!key.isEmpty())
            secrets << key;
        for (const QString& line : log.lines) {
            for (const QString& secret : secrets) {
                EXPECT_FALSE(line.contains(secret)) << line.toStdString();
            }
        }
        configureService();
    }
    EXPECT_EQ(ftp.commandCount("USER"), 0);
    EXPECT_FALSE(credentials.contains(kUserItem));
    EXPECT_FALSE(credentials.contains(kPasswordItem));
}

// With the Documents copy of the store in use, that copy is the one backed up and the one a
// restore replaces; the Application Support file is left alone.
TEST_F(AccountBackupTest, TheStoreInUseIsTheOneBackedUpAndRestored)
{
    addNotebook("Support", "Dec 1, 2026, 5:43:05 PM", day(1), 1);
    store.close();
    const fs::path documentsStore = kit::paths::documents() / names::storeFileName;
    ASSERT_TRUE(store.open(documentsStore, names::model()));
    addNotebook("Documents", "Dec 2, 2026, 5:43:05 PM", day(2), 1);

    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(backup->phase(), Phase::Finishing);
    QTemporaryDir received;
    const fs::path copy = fs::path(received.path().toStdString()) / "copy.sqlite";
    writeFile(copy, ftp.files[kEmail + "-Tessaron.sql"]);
    EXPECT_EQ(titlesIn(copy), QStringList({"Documents"}));
    clock.advance(3);

    ftp.files[kEmail + "-Tessaron.sql"] = storeBytes("Restored");
    backup->restore(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(backup->phase(), Phase::Restored);
    EXPECT_EQ(titlesIn(documentsStore), QStringList({"Restored"}));
    EXPECT_EQ(titlesIn(storeFile), QStringList({"Support"}));
    fs::remove(documentsStore);
}

// One restore at a time in the process, whichever service it comes from: while the account's
// restore runs another cannot start, and while another runs the account's says so and sends
// nothing.
TEST_F(AccountBackupTest, ASecondRestoreWaitsForTheFirst)
{
    addNotebook("Local", "Dec 1, 2026, 5:43:05 PM", day(1), 1);
    ftp.files[kEmail + "-Tessaron.sql"] = storeBytes("Remote");
    web.replies[kCheckScript].silent = true;
    backup->restore(kEmail, kPassword);
    ASSERT_TRUE(waitFor([&] { return web.targetsOf(kCheckScript).size() == 1; }));
    kit::services::RestoreClaim other; // what the Dropbox restore takes
    EXPECT_FALSE(other.acquire());
    clock.advance(kRequestTimeout); // the check goes unanswered: the run ends, the claim with it
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(other.acquire());

    configureService();
    alerts.clear();
    backup->restore(kEmail, kPassword);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].titleKey, "RestoreBusyTitle");
    EXPECT_EQ(backup->phase(), Phase::Idle);
    EXPECT_FALSE(backup->isRestoring());
    EXPECT_EQ(web.targetsOf(kCheckScript).size(), 1);

    other.release();
    backup->restore(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(backup->phase(), Phase::Restored);
    EXPECT_EQ(titlesIn(storeFile), QStringList({"Remote"}));
}

TEST_F(AccountBackupTest, NothingToSendIsSaidSo)
{
    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    expectIdlePane("NoNotebooks");

    addNotebook("Empty", "Dec 1, 2026, 5:43:05 PM", day(1), 0);
    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    expectIdlePane("NoNotebooks");
    ASSERT_TRUE(waitFor([&] { return web.targetsOf(kRegistrationScript).size() == 1; }));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(ftp.commandCount("USER"), 0);
}

// Nothing damaged goes over the last good backup: the run waits for the store's check (and says
// so), finds the damage, sends nothing at all and tells the user.
TEST_F(AccountBackupTest, ADamagedStoreIsNeverSentAndTheUserIsTold)
{
    addNotebook("Big", "Dec 1, 2026, 5:43:05 PM", day(1), 0);
    for (int n = 1; n <= 300; ++n) {
        auto page = store.create(names::entity::Page);
        page.setText(names::page::pagePadID, "Dec 1, 2026, 5:43:05 PM");
        page.setInteger(names::page::pageNO, n);
        page.setText(names::page::text, QString(1500, QLatin1Char('a' + n % 26)));
    }
    ASSERT_TRUE(store.save());
    store.close();
    {
        // One page in the middle of the file: the open, which reads the schema only, does not see it.
        std::fstream f(storeFile, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(fs::file_size(storeFile) / 2 / 4096 * 4096));
        const std::string garbage(4096, '\x5a');
        f.write(garbage.data(), std::streamsize(garbage.size()));
    }
    ASSERT_TRUE(store.open(storeFile, names::model()));
    ftp.files[kEmail + "-Tessaron.sql"] = "the last good backup";

    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(std::any_of(pane.states.begin(), pane.states.end(),
                            [](const AccountPaneState& state) { return state.statusKey == "BackupWaitsForCheck"; }));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], (AccountAlert{"BackupNotMadeTitle", "BackupStoreDamaged", "Close", 1}));
    expectIdlePane();
    EXPECT_EQ(ftp.commandCount("USER"), 0);
    EXPECT_EQ(ftp.files[kEmail + "-Tessaron.sql"], "the last good backup");
    EXPECT_TRUE(web.targetsOf(kBackupDateScript).isEmpty());
}

// A transfer that fails ends the run; what was sent stays sent; "Sync" then starts a new run.
TEST_F(AccountBackupTest, AFailedTransferEndsTheRunAndSyncStartsAgain)
{
    addNotebook("Alpha", "Dec 1, 2026, 5:43:05 PM", day(1), 1);
    addNotebook("Bravo", "Dec 2, 2026, 5:43:05 PM", day(2), 1);
    const QString second = exchange::accountBackupPdfFileName(kEmail, "Dec 1, 2026, 5:43:05 PM");
    ftp.refusedNames = {second};
    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], noInternet());
    expectIdlePane();
    EXPECT_EQ(ftp.files.count(exchange::accountBackupPdfFileName(kEmail, "Dec 2, 2026, 5:43:05 PM")), 1u);
    EXPECT_EQ(ftp.files.count(kEmail + "-Tessaron.sql"), 0u);
    EXPECT_FALSE(fs::exists(storeFile.parent_path() / "Tessaron-account-upload.sqlite"));

    ftp.refusedNames.clear();
    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(backup->phase(), Phase::Finishing);
    EXPECT_EQ(ftp.files.count(kEmail + "-Tessaron.sql"), 1u);
}

// A restore puts the account's store copy in place of the Application Support store and ends the
// process 5 s after saying so.
TEST_F(AccountBackupTest, RestoreReplacesTheStoreThenEndsTheProcess)
{
    addNotebook("Local", "Dec 1, 2026, 5:43:05 PM", day(1), 1);
    ftp.files[kEmail + "-Tessaron.sql"] = storeBytes("Remote");

    backup->restore(kEmail, kPassword);
    EXPECT_TRUE(backup->isRestoring());
    EXPECT_EQ(pane.states.back().statusKey, "RestoreMsg");
    EXPECT_FALSE(pane.states.back().progressShown);
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(backup->phase(), Phase::Restored);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(pane.states.back().statusKey, "RestoreMsg2");
    EXPECT_EQ(ftp.storedBy.size(), 0u);
    EXPECT_TRUE(ftp.commands.contains("USER storeuser"));
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(fs::exists(storeFile.parent_path() / "Tessaron**.sqlite"));
    EXPECT_EQ(titlesIn(storeFile), QStringList({"Remote"}));

    // Nothing else runs while the process ends.
    backup->checkAccount(kEmail, kPassword);
    EXPECT_EQ(backup->phase(), Phase::Restored);
    clock.advance(kExitAfterRestore - 0.1);
    EXPECT_EQ(exits, 0);
    clock.advance(0.1);
    EXPECT_EQ(exits, 1);
}

// A restore that does not bring a whole notebook store leaves the store as it was; "Sync" then
// backs up instead of restoring.
TEST_F(AccountBackupTest, AFailedRestoreLeavesTheStoreAlone)
{
    addNotebook("Local", "Dec 1, 2026, 5:43:05 PM", day(1), 1);
    const QString copyName = kEmail + "-Tessaron.sql";
    const QByteArray remote = storeBytes("Remote");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        AccountAlert alert;
    };
    const Case cases[] = {
        {"no copy on the service", [&] { ftp.files.erase(copyName); }, noInternet()},
        {"download cut short",
         [&] {
             ftp.files[copyName] = remote;
             ftp.cutDownloadsAfter = remote.size() / 2;
         },
         noInternet()},
        {"cut short without a word",
         [&] {
             ftp.files[copyName] = remote;
             ftp.cutDownloadsAfter = remote.size() / 2;
             ftp.tellsSizes = false;
             ftp.admitsCuts = false;
         },
         {"AccountRestoreFailTitle", "AccountRestoreFail", "Close", 1}},
        {"not a store", [&] { ftp.files[copyName] = QByteArray(8192, 'x'); },
         {"AccountRestoreFailTitle", "AccountRestoreFail", "Close", 1}},
        {"a store of our tables, unmarked, with a trigger",
         [&] { ftp.files[copyName] = test_support::withTrigger(remote); },
         {"AccountRestoreFailTitle", "AccountRestoreFail", "Close", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ftp.cutDownloadsAfter.reset();
        ftp.tellsSizes = true;
        ftp.admitsCuts = true;
        c.arrange();
        alerts.clear();
        backup->restore(kEmail, kPassword);
        ASSERT_TRUE(waitForEnd());
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], c.alert);
        expectIdlePane();
        ASSERT_TRUE(store.isOpen());
        EXPECT_EQ(store.fetchFirst(names::entity::Pad).text(names::pad::Title), "Local");
        EXPECT_FALSE(fs::exists(storeFile.parent_path() / "Tessaron**.sqlite"));
    }
    clock.advance(10);
    EXPECT_EQ(exits, 0);

    backup->checkAccount(kEmail, kPassword);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(backup->phase(), Phase::Finishing);
    EXPECT_EQ(ftp.storedBy[copyName], "storeuser");
}

// The fields are filled from the credential store; values older versions left in the settings are
// moved there. The sign-up page lies on the web host, and there is none without it.
TEST_F(AccountBackupTest, StoredAccountAndSignUp)
{
    home.defaults().setString(kUserItem, "old@example.com");
    home.defaults().setString(kPasswordItem, "oldpass");
    QString email, password;
    backup->readStoredAccount([&](const QString& e, const QString& p) {
        email = e;
        password = p;
    });
    EXPECT_EQ(email, "old@example.com");
    EXPECT_EQ(password, "oldpass");
    EXPECT_EQ(credentials.value(kUserItem), "old@example.com");
    EXPECT_FALSE(home.defaults().contains(kUserItem));
    EXPECT_FALSE(home.defaults().contains(kPasswordItem));

    EXPECT_TRUE(backup->canSignUp());
    EXPECT_TRUE(backup->newAccount());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), web.address("/myinkwright/"));

    // No web host, no sign-up page.
    home.defaults().remove(settings::kWebAddress);
    EXPECT_FALSE(backup->canSignUp());
    EXPECT_FALSE(backup->newAccount());
    EXPECT_EQ(opened.size(), 1);
}

} // namespace
