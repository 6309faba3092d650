#include "shell_fixture.h"

#include "tests/kit_store/fault_vfs.h"

#include "kit/ui/view.h"

#include <QFile>
#include <QKeyEvent>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

using test::ShellTest;

// What an opened URL leads to.
TEST_F(ShellTest, URLRoutingTable)
{
    struct Case {
        QUrl url;
        bool answer;
        bool question;  // the store-copy question is shown
        bool pdfImport; // "importPDF" at once, with launchURL
    };
    const std::vector<Case> cases = {
        {QUrl("inkwright:///importDatabase"), true, true, false},
        {QUrl("https://example.com/importDatabase"), true, true, false}, // scheme and host are not looked at
        {QUrl("inkwright:///importDatabase/"), true, false, true},       // the path must be exact
        {QUrl("inkwright:///ImportDatabase"), true, false, true},
        {QUrl("inkwright://dropbox/connect?state=1"), true, false, false}, // the Dropbox session's own
        {QUrl(), false, false, false},
        {QUrl::fromLocalFile("/home/me/Notes.pdf"), true, false, true},
    };
    launch();
    clock.advance(TessaronAppDelegate::kImportNotifyDelay); // past the hold of the launch file
    int* imports = countPosts("importPDF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        delegate->launchURL.clear();
        const int importsBefore = *imports;
        const size_t alertsBefore = kit::ui::AlertView::visibleAlerts().size();
        EXPECT_EQ(delegate->handleOpenURL(c.url), c.answer);
        EXPECT_EQ(kit::ui::AlertView::visibleAlerts().size() > alertsBefore, c.question);
        EXPECT_EQ(*imports - importsBefore, c.pdfImport ? 1 : 0);
        EXPECT_EQ(delegate->launchURL, c.pdfImport ? c.url.toString(QUrl::FullyEncoded) : QString());
        if (c.question) {
            CustomAlertView* question = lastAlert();
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->style(), 1);
            EXPECT_EQ(question->title(), kit::localized("ImportAlert"));
            EXPECT_EQ(question->buttonTitleAtIndex(0), kit::localized("ImportAlertNo"));
            EXPECT_EQ(question->buttonTitleAtIndex(1), kit::localized("ImportAlertYes"));
            EXPECT_TRUE(delegate->isImportPending());
            question->dismissWithClickedButtonIndex(0, false);
        }
    }
}

// Another program's clipboard is never rewritten: not at launch, not on any return (a paste into a
// page strips mark-up itself).
TEST_F(ShellTest, TheClipboardIsNeverChanged)
{
    const std::vector<std::pair<std::optional<QString>, bool>> contents = {
        {QStringLiteral("Copied <b>bold</b> text"), true},
        {QStringLiteral("x < 5 and y > 3"), false},
        {std::nullopt, true}, // a picture only
    };
    for (const auto& [text, rich] : contents) {
        SCOPED_TRACE(text.value_or("(none)").toStdString());
        delegate.reset();
        pasteboard.changedElsewhere(text, rich);
        launch();
        kit::ui::LifeCycle life(*delegate);
        life.launched();
        life.platformChanged(true, true);
        life.platformChanged(false, false);
        pasteboard.changedElsewhere(text, rich);
        life.platformChanged(true, true);
        life.platformChanged(false, true);
        life.platformChanged(true, true);
        EXPECT_FALSE(journal.join('|').contains("pasteboard.write"));
        EXPECT_EQ(pasteboard.text, text);
        EXPECT_EQ(pasteboard.rich, rich);
    }
}

// A store of the notebook model holding one notebook, as a run of ours leaves it.
void makeOurStore(const std::filesystem::path& file)
{
    kit::store::Store store;
    ASSERT_TRUE(store.open(file, shell::store::model()));
    store.create("Pad").setText("Title", "Mine");
    ASSERT_TRUE(store.save());
}

// A store that cannot be used stops the application before anything runs on it, and before
// anything is written to it: an alert that fits the screen names the file and the cause in words,
// its cancel button (Escape) quits, and the file is left exactly as it was with nothing beside it.
TEST_F(ShellTest, AStoreThatCannotBeUsedIsLeftUntouchedAndTheApplicationSaysWhyAndQuits)
{
    namespace fs = std::filesystem;
    namespace faults = storetest::faults;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* messageKey;
        bool needsUserOtherThanRoot = false;
    };
    const auto sql = [](const fs::path& file, const char* statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const fs::path& file) {
             QFile f(QString::fromStdString(file.string()));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         },
         "StoreUnusableCorrupt"},
        {"another program's database",
         [&](const fs::path& file) {
             sql(file, "CREATE TABLE invoices (id INTEGER PRIMARY KEY, total REAL); INSERT INTO invoices (total) VALUES (12.5);");
         },
         "StoreUnusableNotAStore"},
        {"another program's database with a Page table, in WAL mode",
         [&](const fs::path& file) {
             sql(file, "PRAGMA journal_mode = WAL; CREATE TABLE Page (id INTEGER PRIMARY KEY, text TEXT);"
                       "INSERT INTO Page (text) VALUES ('theirs');");
         },
         "StoreUnusableNotAStore"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "StoreUnusableNotAFile"},
        {"a named pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "StoreUnusableNotAFile"},
        {"a store the user may only read",
         [&](const fs::path& file) {
             makeOurStore(file);
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "StoreUnusableReadOnly", true},
        {"a store the engine opens for reading only",
         [&](const fs::path& file) {
             makeOurStore(file);
             faults::readOnlyOpens = true;
         },
         "StoreUnusableReadOnly"},
        {"a full disk at the first start", [](const fs::path&) { faults::failWith = SQLITE_FULL; }, "StoreUnusableFull"},
    };
    faults::install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsUserOtherThanRoot && ::geteuid() == 0)
            continue; // root may write any file: the engine's own refusal is the case after it
        delegate.reset();
        for (auto* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        const fs::path storeFile = shell::store::storeLocation();
        const fs::path folder = storeFile.parent_path();
        fs::remove_all(storeFile);
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(fs::path(storeFile).concat(suffix));
        c.make(storeFile);
        const auto listFolder = [&] {
            QStringList names;
            for (const auto& entry : fs::directory_iterator(folder))
                names << QString::fromStdString(entry.path().filename().string());
            names.sort();
            return names;
        };
        const QStringList besideBefore = listFolder();
        const auto bytes = [&] {
            QFile f(QString::fromStdString(storeFile.string()));
            return fs::is_regular_file(storeFile) && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray bytesBefore = bytes();

        makeDelegate();
        journal.clear();
        EXPECT_FALSE(delegate->didFinishLaunchingWithOptions({}));
        faults::failWith = 0;
        faults::readOnlyOpens = false;
        EXPECT_TRUE(delegate->isStoreUnusable());
        EXPECT_FALSE(journal.contains("library.make")) << "nothing runs without a store";
        EXPECT_FALSE(delegate->store().isOpen());
        CustomAlertView* alert = lastAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), kit::localized("StoreUnusableTitle"));
        const QString path = QString::fromStdString(storeFile.string());
        EXPECT_EQ(alert->message(), kit::localized(c.messageKey).replace("%1", path));
        // Over the window, whole, in either orientation.
        const QRectF frame = kit::ui::frame(alert);
        EXPECT_LE(frame.height(), 748 - 40) << alert->message().toStdString();
        EXPECT_TRUE(kit::ui::bounds(alert->parentWidget()).contains(frame));

        EXPECT_EQ(bytes(), bytesBefore);
        EXPECT_EQ(listFolder(), besideBefore);

        // Nothing handed over is taken, and the one who handed it over hears so.
        int* imports = countPosts("importPDF");
        EXPECT_FALSE(delegate->handleOpenURL(QUrl::fromLocalFile("/home/me/Notes.pdf")));
        EXPECT_EQ(*imports, 0);

        // Escape quits; Return tries again, which loses nothing.
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->defaultButtonIndex()), kit::localized("StoreUnusableRetry"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(alert, &escape);
        EXPECT_TRUE(journal.contains("platform.exit 1"));
        fs::permissions(folder, fs::perms::owner_all);
        if (fs::is_regular_file(storeFile))
            fs::permissions(storeFile, fs::perms::owner_read | fs::perms::owner_write);
    }
    faults::uninstall();
}

// Another user's run, killed, left the store's journal and its index beside it, which this user
// may not write: the store is refused at launch, naming the two files, rather than taking every
// change and keeping none. Try Again (Return) opens it once they are given back, and the launch
// goes on, with the work that run left in the journal.
TEST_F(ShellTest, AStoreBlockedByAnotherUsersJournalOpensOnTryAgainOnceTheFilesAreGivenBack)
{
    namespace fs = std::filesystem;
    namespace faults = storetest::faults;
    const fs::path storeFile = shell::store::storeLocation();
    {
        makeOurStore(storeFile);
        // The killed run's last folder, committed to the journal and never checkpointed.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storeFile.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; INSERT INTO Folder (title) VALUES ('Theirs');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const fs::path left = fs::path(home.path().toStdString()) / "left";
        fs::create_directories(left);
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::copy_file(fs::path(storeFile).concat(suffix), left / (std::string("Tessaron.sqlite") + suffix));
        sqlite3_close(db);
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::copy_file(left / (std::string("Tessaron.sqlite") + suffix), fs::path(storeFile).concat(suffix),
                          fs::copy_options::overwrite_existing);
    }
    faults::install();
    faults::refuseWritingJournals = true;
    makeDelegate();
    EXPECT_FALSE(delegate->didFinishLaunchingWithOptions({}));
    CustomAlertView* alert = lastAlert();
    ASSERT_NE(alert, nullptr);
    const QString named = QStringLiteral("Tessaron.sqlite-wal, Tessaron.sqlite-shm");
    EXPECT_EQ(alert->message(),
              kit::localized("StoreUnusableReadOnlyFiles").arg(QString::fromStdString(storeFile.string()), named));

    const auto tryAgain = [&] {
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(lastAlert(), &ret);
        clock.advance(0);
    };
    tryAgain(); // the files are still not ours
    EXPECT_TRUE(delegate->isStoreUnusable());
    EXPECT_FALSE(journal.contains("library.make"));
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->message(), alert->message());

    faults::refuseWritingJournals = false;
    tryAgain();
    faults::uninstall();
    EXPECT_FALSE(delegate->isStoreUnusable());
    EXPECT_TRUE(journal.contains("library.make"));
    EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
    ASSERT_TRUE(delegate->store().isOpen());
    EXPECT_EQ(delegate->store().count("Pad"), 1);
    EXPECT_EQ(delegate->store().count("Folder"), 1);
    delegate->store().create("Pad").setText("Title", "After");
    EXPECT_TRUE(delegate->store().save());
    EXPECT_FALSE(journal.contains("platform.exit 1"));
}

// A store path of some six hundred characters, longer than the database opens: the refusal says
// so, and the path is shortened in the middle, so that the alert still shows the file's name, the
// cause and the advice whole, over the window.
TEST_F(ShellTest, ATooLongStorePathIsToldWithTheCauseAndTheAdviceInTheAlert)
{
    namespace fs = std::filesystem;
    const fs::path deep = fs::path(home.path().toStdString()) / std::string(200, 'a') / std::string(200, 'b')
                          / std::string(150, 'c');
    fs::create_directories(deep);
    qputenv("INKWRIGHT_HOME", QByteArray::fromStdString(deep.string()));
    const fs::path storeFile = shell::store::storeLocation();
    ASSERT_GE(storeFile.string().size(), 600u);

    makeDelegate();
    EXPECT_FALSE(delegate->didFinishLaunchingWithOptions({}));
    EXPECT_FALSE(fs::exists(storeFile));
    CustomAlertView* alert = lastAlert();
    ASSERT_NE(alert, nullptr);
    const QString message = alert->message();
    const QString text = kit::localized("StoreUnusablePathTooLong");
    EXPECT_TRUE(message.startsWith(text.left(text.indexOf("%1")) + home.path())) << message.toStdString();
    EXPECT_TRUE(message.endsWith(text.mid(text.indexOf("%1") + 2))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("/Inkwright/Tessaron.sqlite"))) << message.toStdString();
    EXPECT_LT(message.size(), text.size() + 100);
    const QRectF frame = kit::ui::frame(alert);
    EXPECT_LE(frame.height(), 748 - 40);
    EXPECT_TRUE(kit::ui::bounds(alert->parentWidget()).contains(frame));
}

} // namespace
