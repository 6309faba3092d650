#include "shell_fixture.h"

#include "kit/foundation/paths.h"
#include "tests/support/store_with_trigger.h"

#include <QDir>
#include <QFile>


namespace {

namespace fs = std::filesystem;

// The store-copy hand-over: another edition puts its store file on the named pasteboard and opens
// this application with "/importDatabase"; after "ImportAlertYes" the store is replaced only by a
// checked store, the old one is kept beside it, and the process ends 5 s later.
class StoreHandOver : public test::ShellTest {
protected:
    static constexpr const char* kType = TessaronAppDelegate::kCopyPasteboardType;

    void SetUp() override
    {
        launch();
        auto pad = delegate->store().create("Pad");
        pad.setText("PadID", "original");
        pad.setText("Title", "Mine");
        ASSERT_TRUE(delegate->store().save());
        storeFile = delegate->store().path();
    }

    // The bytes of a store of the notebook model holding one notebook titled title.
    QByteArray storeBytes(const QString& title)
    {
        const fs::path file = fs::path(home.path().toStdString()) / "other-edition.sqlite";
        {
            kit::store::Store other;
            EXPECT_TRUE(other.open(file, shell::store::model()));
            auto pad = other.create("Pad");
            pad.setText("PadID", "handed");
            pad.setText("Title", title);
            EXPECT_TRUE(other.save());
            other.close();
        }
        QFile f(QString::fromStdString(file.string()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    void askAndAgree()
    {
        ASSERT_TRUE(delegate->handleOpenURL(QUrl("inkwright:///importDatabase")));
        CustomAlertView* question = lastAlert();
        ASSERT_NE(question, nullptr);
        question->clickButton(1);
    }

    // The titles of the notebooks in the store file, read with a connection of its own.
    QStringList titlesOnDisk()
    {
        kit::store::Store reader;
        if (!reader.open(storeFile, shell::store::model()))
            return {"<unreadable>"};
        QStringList titles;
        for (const auto& pad : reader.fetchAll("Pad"))
            titles << pad.text("Title");
        return titles;
    }

    fs::path backupFile() const { return storeFile.parent_path() / "Tessaron-before-import.sqlite"; }

    void expectNothingChanged()
    {
        CustomAlertView* failed = lastAlert();
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->style(), 1);
        EXPECT_EQ(failed->title(), kit::localized("ImportFailed"));
        EXPECT_EQ(failed->buttonTitleAtIndex(0), "OK");
        EXPECT_FALSE(delegate->isImportPending());
        EXPECT_TRUE(delegate->store().isOpen());
        EXPECT_EQ(delegate->store().count("Pad"), 1);
        EXPECT_EQ(titlesOnDisk(), QStringList{"Mine"});
        clock.advance(10);
        EXPECT_FALSE(journal.contains("platform.exit 0"));
        // Nothing was left behind beside the store.
        const QStringList left = QDir(QString::fromStdString(storeFile.parent_path().string())).entryList({"Tessaron-incoming*"});
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }

    fs::path storeFile;
};

TEST_F(StoreHandOver, AValidStoreReplacesTheOldOneWhichIsKeptAndTheProcessEnds)
{
    pasteboard.data[kType] = storeBytes("Handed over");
    askAndAgree();
    CustomAlertView* done = lastAlert();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->style(), 2);
    EXPECT_EQ(done->title(), kit::localized("ImportComplete"));
    EXPECT_EQ(done->numberOfButtons(), 0);
    EXPECT_EQ(titlesOnDisk(), QStringList{"Handed over"});
    EXPECT_TRUE(QDir(QString::fromStdString(storeFile.parent_path().string())).entryList({"Tessaron-incoming*"}).isEmpty());

    kit::store::Store backup;
    ASSERT_TRUE(backup.open(backupFile(), shell::store::model()));
    ASSERT_EQ(backup.count("Pad"), 1);
    EXPECT_EQ(backup.fetchAll("Pad").front().text("Title"), "Mine");

    // Nothing of the old store reaches the new file on the way out.
    delegate->applicationDidEnterBackground();
    clock.advance(4.9);
    EXPECT_FALSE(journal.contains("platform.exit 0"));
    clock.advance(0.1);
    EXPECT_TRUE(journal.contains("platform.exit 0"));
    EXPECT_EQ(titlesOnDisk(), QStringList{"Handed over"});
}

TEST_F(StoreHandOver, GarbageIsRefused)
{
    pasteboard.data[kType] = QByteArray("this is not a notebook store").repeated(100);
    askAndAgree();
    expectNothingChanged();
    EXPECT_FALSE(fs::exists(backupFile()));
}

TEST_F(StoreHandOver, ASQLiteFileWithoutTheNotebookEntitiesIsRefused)
{
    const fs::path file = fs::path(home.path().toStdString()) / "unrelated.sqlite";
    {
        kit::store::Model model;
        model.entity("Other").text("x");
        kit::store::Store other;
        ASSERT_TRUE(other.open(file, model));
        other.close();
    }
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    pasteboard.data[kType] = f.readAll();
    askAndAgree();
    expectNothingChanged();
}

// Checked as strictly as an open checks a store: the notebook tables, sound, unmarked (as stores
// were before they carried a mark), but with a trigger that would run on the user's own writes.
TEST_F(StoreHandOver, AStoreWithATriggerIsRefused)
{
    pasteboard.data[kType] = test_support::withTrigger(storeBytes("Handed over"));
    askAndAgree();
    expectNothingChanged();
    EXPECT_FALSE(fs::exists(backupFile()));
}

TEST_F(StoreHandOver, NoDataOnThePasteboardChangesNothing)
{
    askAndAgree();
    expectNothingChanged();
    EXPECT_TRUE(journal.contains("pasteboard.named InkwrightCopySQLITE"));
}

TEST_F(StoreHandOver, AFailedWriteLeavesTheStoreAsItWasAndOpen)
{
    pasteboard.data[kType] = storeBytes("Handed over");
    // Where the new file would be staged stands a folder that cannot be replaced.
    fs::path blocker = storeFile;
    blocker += ".incoming";
    fs::create_directories(blocker / "inside");
    askAndAgree();
    expectNothingChanged();
    auto pad = delegate->store().create("Pad");
    pad.setText("PadID", "after");
    EXPECT_TRUE(delegate->store().save()) << "the store works on";
}

TEST_F(StoreHandOver, NoLeavesEverythingAndAFreshQuestionCanStillProceed)
{
    pasteboard.data[kType] = storeBytes("Handed over");
    ASSERT_TRUE(delegate->handleOpenURL(QUrl("inkwright:///importDatabase")));
    lastAlert()->clickButton(0);
    EXPECT_TRUE(delegate->isImportPending());
    EXPECT_EQ(titlesOnDisk(), QStringList{"Mine"});
    // A tap that arrives with no question pending does nothing either.
    delegate->alertViewClickedButtonAtIndex(2);
    EXPECT_EQ(titlesOnDisk(), QStringList{"Mine"});

    askAndAgree();
    EXPECT_EQ(titlesOnDisk(), QStringList{"Handed over"});
}

TEST_F(StoreHandOver, TheStoreInUseIsTheOneReplaced)
{
    EXPECT_EQ(delegate->sqliteStoredWhere(), 1);
    EXPECT_EQ(storeFile, kit::paths::applicationSupport() / "Tessaron.sqlite");
}

} // namespace
