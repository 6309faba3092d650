/*
 * Tests for the account backup parts, each against real files in a temporary directory.
 * AccountService is built from saved settings and checked for the script, signup and FTP URLs it
 * makes and for the settings it refuses. ftpSecurityFor picks an FTP encryption mode from an
 * address. UploadList keeps per-file and whole-run progress bars. StoreFiles copies and swaps the
 * store file that is in use. getFileSize adds up sizes on disk.
 */
#include "exchange/account_backup/account_service.h"
#include "exchange/account_backup/store_files.h"
#include "exchange/account_backup/upload_list.h"

#include "kit/foundation/user_defaults.h"
#include "kit/store/store.h"
#include "shell/store/model.h"
#include "tests/support/run_events.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace exchange::account;

// A key of this length, using only lowercase letters and digits, counts as valid; the uppercase
// form is refused further down.
const QString kKey = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789abcdefghij");

// Every test starts from a full, usable set of settings, so a test only needs to change the one
// value it is checking.
class AccountServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults.setString(settings::kWebAddress, "https://service.example.com/base");
        defaults.setString(settings::kFtpAddress, "ftp://files.example.com/backups/");
        defaults.setString(settings::kAccessKey, kKey);
        defaults.setString(settings::kPdfUser, "pdfuser");
        defaults.setString(settings::kPdfPassword, "pdfpass");
        defaults.setString(settings::kStoreUser, "storeuser");
        defaults.setString(settings::kStorePassword, "storepass");
    }

    // dir has to be declared before defaults, because members are built in declaration order and
    // defaults puts its ini file inside dir.
    QTemporaryDir dir;
    kit::UserDefaults defaults{fs::path(dir.path().toStdString()) / "settings.ini"};
};

// The scripts sit below the "/base" path with key first, then email, then password. The signup
// page sits at the host root.
TEST_F(AccountServiceTest, ScriptsLieBelowTheWebHostWithTheKeyFirst)
{
    const AccountService service = AccountService::fromSettings(defaults);
    ASSERT_TRUE(service.isComplete());
    // Query values are escaped in full: '+' becomes %2B, '@' %40, '&' %26, '=' %3D and '#' %23, so
    // a password cannot add query fields or cut the URL short.
    EXPECT_EQ(service.checkUrl("a+b@example.com", "p&w=#")->toEncoded(),
              "https://service.example.com/base/fgtdh/afkjfna4673.php?key=" + kKey.toLatin1()
                  + "&email=a%2Bb%40example.com&password=p%26w%3D%23");
    EXPECT_EQ(service.backupDateUrl("a", "b")->toEncoded(),
              "https://service.example.com/base/fgtdh/backupdate.php?key=" + kKey.toLatin1() + "&email=a&password=b");
    EXPECT_EQ(service.signupUrl()->toEncoded(), "https://service.example.com/myinkwright/");

    // The null QDateTime becomes an empty CreationDate. In PadID the colons of "5:43:05" come out
    // as dashes ("5-43-05"), while spaces, commas and the '/' in the title are percent-escaped.
    const NotebookRegistration notebook{"a@b.c", "Trip / plans", "Notebook", "Dec 14, 2026, 5:43:05 PM",
                                        "NotebookLeftSpaceRed.png", QDateTime()};
    EXPECT_EQ(service.registrationUrl(notebook)->toEncoded(),
              "https://service.example.com/base/fgtdh/jfjafbnkf.php?key=" + kKey.toLatin1()
                  + "&mode=1&user=a%40b.c&Title=Trip%20%2F%20plans&Type=Notebook"
                    "&PadID=Dec%2014%2C%202026%2C%205-43-05%20PM&padIcon=NotebookLeftSpaceRed.png&CreationDate=&Version=1");
}

// A file name is one path element of the FTP area, whatever it holds.
TEST_F(AccountServiceTest, FileNamesStayInsideTheFtpArea)
{
    const AccountService service = AccountService::fromSettings(defaults);
    EXPECT_EQ(service.ftpFileUrl("a b@c.com-Tessaron.sql")->toEncoded(),
              "ftp://files.example.com/backups/a%20b%40c.com-Tessaron.sql");
    // '%' is escaped to %25, so "%41%2F" reaches the server as those literal characters and not as
    // "A/". A ".." that is only part of a name is allowed.
    EXPECT_EQ(service.ftpFileUrl("y#z%41%2F..pdf")->toEncoded(), "ftp://files.example.com/backups/y%23z%2541%252F..pdf");
    // Each of these yields nothing: empty or dot-only names, names with either path separator, and
    // names containing CR/LF.
    for (const char* name : {"", ".", "..", "../x/y.pdf", "../../other/victim", "a/b.pdf", "a\\b.pdf", "a\r\nDELE x"})
        EXPECT_FALSE(service.ftpFileUrl(QString::fromLatin1(name))) << name;
    EXPECT_EQ(service.ftpSecurity(), kit::net::FtpSecurity::ExplicitTls);
    EXPECT_EQ(service.pdfLogin().user, "pdfuser");
    EXPECT_EQ(service.storeLogin().password, "storepass");
}

// Settings that cannot be trusted with a login leave the service unusable.
TEST_F(AccountServiceTest, UnusableSettingsMakeTheServiceIncomplete)
{
    struct Case {
        const char* key;
        const char* value;
    };
    // Each case breaks one thing: a non-https web address, an FTP folder with no trailing slash, a
    // non-FTP scheme, credentials inside the URL, a bad key, or an empty login field.
    const Case cases[] = {
        {settings::kWebAddress, "http://service.example.com"},
        {settings::kWebAddress, ""},
        {settings::kFtpAddress, "ftp://files.example.com/backups"},
        {settings::kFtpAddress, "http://files.example.com/"},
        {settings::kFtpAddress, "ftp://user:pw@files.example.com/"},
        {settings::kAccessKey, "short"},
        {settings::kAccessKey, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJ"},
        {settings::kPdfPassword, ""},
        {settings::kStoreUser, ""},
    };
    // Each value is put back after its check, so every case fails only because of its own setting.
    for (const Case& c : cases) {
        const QString old = defaults.stringForKey(c.key);
        defaults.setString(c.key, c.value);
        EXPECT_FALSE(AccountService::fromSettings(defaults).isComplete()) << c.key << " " << c.value;
        defaults.setString(c.key, old);
    }
    // On the loopback address, http for the web host and plain FTP are both accepted.
    defaults.setString(settings::kWebAddress, "http://127.0.0.1:8080");
    defaults.setString(settings::kFtpAddress, "ftp://127.0.0.1:2121/");
    const AccountService local = AccountService::fromSettings(defaults);
    EXPECT_TRUE(local.isComplete());
    EXPECT_EQ(local.ftpSecurity(), kit::net::FtpSecurity::Plain);
    defaults.setString(settings::kFtpAddress, "ftps://files.example.com/");
    EXPECT_EQ(AccountService::fromSettings(defaults).ftpSecurity(), kit::net::FtpSecurity::ImplicitTls);
}

TEST(FtpSecurityFor, EncryptedUnlessTheServerIsThisComputer)
{
    struct Case {
        const char* address;
        std::optional<kit::net::FtpSecurity> expected;
    };
    const Case cases[] = {
        {"ftps://files.example.com/", kit::net::FtpSecurity::ImplicitTls},
        {"ftp://files.example.com/", kit::net::FtpSecurity::ExplicitTls},
        {"FTP://files.example.com/", kit::net::FtpSecurity::ExplicitTls},
        {"ftp://127.0.0.1:2121/", kit::net::FtpSecurity::Plain},
        {"ftp://127.8.0.1/", kit::net::FtpSecurity::Plain},
        {"ftp://localhost/", kit::net::FtpSecurity::Plain},
        {"ftp://[::1]/", kit::net::FtpSecurity::Plain},
        {"ftp://128.0.0.1/", kit::net::FtpSecurity::ExplicitTls},
        {"http://files.example.com/", std::nullopt},
        {"files.example.com", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ftpSecurityFor(QUrl(c.address)), c.expected) << c.address;
}

// Bars of one run: each PDF's bar from 0 to full, the run's bar full only when the store is sent.
TEST(UploadList, BarsFollowTheFilesAndTheRun)
{
    UploadList list;
    list.addPdf({"a.pdf", "A", 100});
    list.addPdf({"b.pdf", "B", 300});
    list.setStoreSize(600);
    // The run size is 100 + 300 + 600 = 1000.
    EXPECT_EQ(list.totalSize(), 1000u);
    EXPECT_EQ(list.currentPdf()->title, "A");

    list.setSent(50);
    EXPECT_DOUBLE_EQ(list.fileProgress(), 0.5);
    // 50 of A's 100 bytes fill the file bar to 0.5 and the run bar to 50 / 1000 = 0.05.
    EXPECT_DOUBLE_EQ(list.totalProgress(), 0.05);
    list.setSent(100);
    EXPECT_DOUBLE_EQ(list.fileProgress(), 1.0);
    list.advance();
    EXPECT_EQ(list.currentPdf()->title, "B");
    EXPECT_DOUBLE_EQ(list.fileProgress(), 0.0);
    list.setSent(300);
    list.advance();
    EXPECT_TRUE(list.sendingStore());
    EXPECT_EQ(list.currentPdf(), nullptr);
    // Once both PDFs are done and nothing of the store is sent yet, the run bar stands at (100 +
    // 300) / 1000 = 0.4.
    EXPECT_DOUBLE_EQ(list.totalProgress(), 0.4);
    list.setSent(300);
    // 300 of the 600 store bytes gives 0.5.
    EXPECT_DOUBLE_EQ(list.fileProgress(), 0.5);
    list.setSent(200); // a transfer never counts backwards
    EXPECT_DOUBLE_EQ(list.fileProgress(), 0.5);
    list.advance();
    // Moving past the store finishes the run, and only then does the run bar reach 1.0.
    EXPECT_TRUE(list.finished());
    EXPECT_DOUBLE_EQ(list.totalProgress(), 1.0);

    // clear also resets the index and the progress, not only the file list.
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.index(), 0);
    EXPECT_DOUBLE_EQ(list.totalProgress(), 0.0);
}

class StoreFilesTest : public ::testing::Test {
protected:
    fs::path path(const char* name) const { return fs::path(dir.path().toStdString()) / name; }

    // A store file at file holding one notebook titled title.
    void makeStore(const fs::path& file, const QString& title)
    {
        // The store is saved and closed, so the whole file is on disk before another Store opens
        // it.
        kit::store::Store store;
        ASSERT_TRUE(store.open(file, shell::store::model()));
        auto pad = store.create(shell::store::entity::Pad);
        pad.setText(shell::store::pad::Title, title);
        ASSERT_TRUE(store.save());
        store.close();
    }

    // The copy StoreFiles makes, waited for (it is made on a store's writer thread).
    static kit::store::Status snapshot(StoreFiles& files, const fs::path& destination)
    {
        std::optional<kit::store::Status> copied;
        files.snapshot(destination, [&](const kit::store::Status& s) { copied = s; });
        // The callback can come later, so events are pumped until it arrives. If pumping gives up,
        // an Io failure is returned and the test does not hang.
        if (!test_support::runEventsUntil([&] { return copied.has_value(); }))
            return kit::store::Status::failure(kit::store::Status::Code::Io, QStringLiteral("the copy never ended"));
        return *copied;
    }

    static QString titleIn(const fs::path& file)
    {
        kit::store::Store store;
        // "unreadable" is kept apart from an empty title, which means the file opened but held no
        // pad.
        if (!store.open(file, shell::store::model()))
            return "unreadable";
        const auto pad = store.fetchFirst(shell::store::entity::Pad);
        return pad ? pad.text(shell::store::pad::Title) : QString();
    }

    QTemporaryDir dir;
};

// The account backup works on the file the application has open, wherever it lies; the Application
// Support file only while no store is open.
TEST_F(StoreFilesTest, TheFileInUseIsCopiedAndReplaced)
{
    makeStore(path("support.sqlite"), "Support");
    makeStore(path("incoming.sqlite"), "Incoming");
    fs::create_directories(path("Documents"));
    makeStore(path("Documents/documents.sqlite"), "Documents");
    kit::store::Store documents;
    ASSERT_TRUE(documents.open(path("Documents/documents.sqlite"), shell::store::model()));

    // While a store is open, StoreFiles works on that store's file and not on the Application
    // Support path it is given.
    StoreFiles files(documents, path("support.sqlite"), shell::store::model());
    // The download target goes next to the file in use, and the asterisks are literal characters
    // in its name.
    EXPECT_EQ(files.downloadFile(), path("Documents/Tessaron**.sqlite"));
    ASSERT_TRUE(snapshot(files, path("copy.sqlite")));
    EXPECT_EQ(titleIn(path("copy.sqlite")), "Documents");

    // Replacing closes the open store and writes the incoming content into its path. The
    // Application Support file stays untouched.
    ASSERT_TRUE(files.replaceWith(path("incoming.sqlite")));
    EXPECT_FALSE(documents.isOpen());
    EXPECT_EQ(titleIn(path("Documents/documents.sqlite")), "Incoming");
    EXPECT_EQ(titleIn(path("support.sqlite")), "Support");

    // Nothing open: the Application Support file.
    EXPECT_EQ(files.downloadFile(), path("Tessaron**.sqlite"));
    ASSERT_TRUE(snapshot(files, path("copy2.sqlite")));
    EXPECT_EQ(titleIn(path("copy2.sqlite")), "Support");
}

TEST_F(StoreFilesTest, OnlyASoundStoreReplacesTheOpenOne)
{
    kit::store::Store open;
    ASSERT_TRUE(open.open(path("support.sqlite"), shell::store::model()));
    auto pad = open.create(shell::store::entity::Pad);
    pad.setText(shell::store::pad::Title, "Mine");
    ASSERT_TRUE(open.save());
    QFile junk(QString::fromStdString(path("junk.sqlite").string()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 5000 'x' bytes make a file that exists but is not a store.
    junk.write(QByteArray(5000, 'x'));
    junk.close();

    StoreFiles files(open, path("support.sqlite"), shell::store::model());
    EXPECT_FALSE(files.replaceWith(path("junk.sqlite")));
    EXPECT_FALSE(files.replaceWith(path("missing.sqlite")));
    // After a failed replace the store is still open and still holds its saved data.
    ASSERT_TRUE(open.isOpen());
    EXPECT_EQ(open.fetchFirst(shell::store::entity::Pad).text(shell::store::pad::Title), "Mine");

    makeStore(path("incoming.sqlite"), "Incoming");
    ASSERT_TRUE(files.replaceWith(path("incoming.sqlite")));
    EXPECT_FALSE(open.isOpen());
    EXPECT_EQ(titleIn(path("support.sqlite")), "Incoming");
}

TEST(GetFileSize, FilesFoldersAndNothing)
{
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    fs::create_directories(root / "a" / "b");
    // No explicit close is needed: QFile flushes and closes when f goes out of scope at the end of
    // the lambda.
    const auto write = [](const fs::path& p, int size) {
        QFile f(QString::fromStdString(p.string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    };
    write(root / "one", 10);
    write(root / "a" / "two", 20);
    write(root / "a" / "b" / "three", 30);
    EXPECT_EQ(getFileSize(root / "one"), 10u);
    // A folder counts everything below it: a = 20 + 30 = 50 and root = 10 + 50 = 60. A missing
    // path counts as 0.
    EXPECT_EQ(getFileSize(root / "a"), 50u);
    EXPECT_EQ(getFileSize(root), 60u);
    EXPECT_EQ(getFileSize(root / "missing"), 0u);
}

} // namespace
