#include "shell_fixture.h"

#include <QFile>

#include <sqlite3.h>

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

// A store that cannot be used stops the application before anything runs on it, says which file
// and why, and leaves the file exactly as it was.
TEST_F(ShellTest, AStoreThatCannotBeOpenedIsLeftUntouchedAndTheApplicationQuits)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> write;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         }},
        {"another program's database",
         [](const QString& file) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE invoices (id INTEGER PRIMARY KEY, total REAL);"
                                        "INSERT INTO invoices (total) VALUES (12.5);",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delegate.reset();
        for (auto* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        const std::filesystem::path storeFile = shell::store::storeLocation();
        std::filesystem::remove(storeFile);
        c.write(QString::fromStdString(storeFile.string()));
        QFile before(QString::fromStdString(storeFile.string()));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        makeDelegate();
        journal.clear();
        EXPECT_FALSE(delegate->didFinishLaunchingWithOptions({}));
        EXPECT_TRUE(delegate->isStoreUnusable());
        EXPECT_FALSE(journal.contains("library.make")) << "nothing runs without a store";
        EXPECT_FALSE(delegate->store().isOpen());
        CustomAlertView* alert = lastAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), kit::localized("StoreUnusableTitle"));
        EXPECT_TRUE(alert->message().contains(QString::fromStdString(storeFile.string()))) << alert->message().toStdString();

        QFile after(QString::fromStdString(storeFile.string()));
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(storeFile).concat("-wal")));

        alert->clickButton(0);
        EXPECT_TRUE(journal.contains("platform.exit 1"));
    }
}

} // namespace
