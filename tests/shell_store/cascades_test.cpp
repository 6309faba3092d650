/*
 * Tests the store's cascade deletions. deletePad should remove a notebook's rows in every
 * dependent entity and its recordings folder. deleteFolder should remove the folder's notebooks
 * but keep their recordings. The fixture builds a notebook with three pages, two rows each of
 * bookmarks, tasks, recording spots and images, and optionally an audio file in its folder. rowsOf
 * counts those rows by each entity's own pad key and is compared with full() or none(). A
 * fault-injecting subclass makes writes fail, to check that a failed deletion leaves file, context
 * and disk as they were.
 */
#include "shell_store_fixture.h"

#include "../kit_store/fault_vfs.h"
#include "shell/store/cascades.h"
#include "shell/store/identifiers.h"
#include "tests/support/log_capture.h"

#include <fstream>
#include <map>

using kit::store::Object;
using kit::store::Predicate;
using shelltest::NotebookStore;
namespace s = shell::store;

namespace {

struct Cascades : NotebookStore {
    // A null folderId leaves padFolderID unset, while an empty one stores an empty id, as the
    // "top" notebook does.
    Object makeNotebook(const QString& padId, const QString& folderId = {}, bool withRecordings = true)
    {
        auto pad = store.create(s::entity::Pad);
        pad.setText(s::pad::PadID, padId);
        pad.setText(s::pad::Title, "Title");
        if (!folderId.isNull())
            pad.setText(s::pad::padFolderID, folderId);
        for (int n = 1; n <= 3; ++n) {
            auto page = store.create(s::entity::Page);
            page.setText(s::page::pagePadID, padId);
            page.setInteger(s::page::pageNO, n);
        }
        // Each dependent entity is paired with the field that holds the pad id, and two rows of
        // each are made.
        const std::pair<const char*, const char*> dependents[] = {{s::entity::Bookmark, s::bookmark::bookmarkPadID},
                                                                  {s::entity::Tasks, s::task::taskPadID},
                                                                  {s::entity::RecordingSpots, s::recording::recordingPadID},
                                                                  {s::entity::Image, s::image::imagePadID}};
        for (const auto& [entity, key] : dependents)
            for (int i = 0; i < 2; ++i)
                store.create(entity).setText(key, padId);
        if (withRecordings) {
            // The audio file gives deletePad a folder with content to remove, and deleteFolder a
            // folder to keep.
            const auto folder = s::notebookFolder(padId);
            std::filesystem::create_directories(*folder);
            std::ofstream(*folder / "Dec 14 2026 17-43-05.m4a") << "audio";
        }
        return pad;
    }

    // How many rows of each entity name padId.
    std::map<std::string, int> rowsOf(const QString& padId)
    {
        return {{"Pad", store.count(s::entity::Pad, Predicate("(PadID == %@)", {padId}))},
                {"Page", store.count(s::entity::Page, Predicate("(pagePadID == %@)", {padId}))},
                {"Bookmark", store.count(s::entity::Bookmark, Predicate("(bookmarkPadID == %@)", {padId}))},
                {"Tasks", store.count(s::entity::Tasks, Predicate("(taskPadID == %@)", {padId}))},
                {"RecordingSpots", store.count(s::entity::RecordingSpots, Predicate("(recordingPadID == %@)", {padId}))},
                {"Image", store.count(s::entity::Image, Predicate("(imagePadID == %@)", {padId}))}};
    }

    // These counts must match what makeNotebook creates: one pad, three pages and two of each
    // dependent.
    static std::map<std::string, int> full()
    {
        return {{"Pad", 1}, {"Page", 3}, {"Bookmark", 2}, {"Tasks", 2}, {"RecordingSpots", 2}, {"Image", 2}};
    }
    static std::map<std::string, int> none()
    {
        return {{"Pad", 0}, {"Page", 0}, {"Bookmark", 0}, {"Tasks", 0}, {"RecordingSpots", 0}, {"Image", 0}};
    }
};

TEST_F(Cascades, DeletingANotebookTakesAllItsRowsAndItsRecordingsButNothingOfAnother)
{
    const QString a = "Dec 14, 2026, 5:43:05 PM";
    // b begins with all of a, so a prefix match on a would also take b's rows.
    const QString b = "Dec 14, 2026, 5:43:05 PM (2)"; // same second, made unique
    auto padA = makeNotebook(a);
    makeNotebook(b);
    ASSERT_TRUE(store.save().ok());

    LogCapture log;
    ASSERT_TRUE(s::deletePad(store.context(), padA).ok());
    // deletePad saves its own changes, leaving nothing pending.
    EXPECT_FALSE(store.hasChanges());
    EXPECT_EQ(rowsOf(a), none());
    EXPECT_EQ(rowsOf(b), full());
    EXPECT_FALSE(std::filesystem::exists(*s::notebookFolder(a)));
    EXPECT_TRUE(std::filesystem::exists(*s::notebookFolder(b) / "Dec 14 2026 17-43-05.m4a"));
    EXPECT_FALSE(log.lines.join("\n").contains("Error;"));

    // Reopening the file shows that the deletion was written, not only held in the context.
    store.close();
    ASSERT_TRUE(store.open(homePath() / "Tessaron.sqlite", s::model()).ok());
    EXPECT_EQ(rowsOf(a), none());
    EXPECT_EQ(rowsOf(b), full());
}

// This notebook has no pages, dependents or folder. Its folder is missing, so an error line is
// logged, yet deletePad still succeeds.
TEST_F(Cascades, ANotebookWithNothingElseLosesJustItsRowAndTheMissingFolderIsLogged)
{
    auto pad = store.create(s::entity::Pad);
    pad.setText(s::pad::PadID, "Dec 1, 2026, 9:00:00 AM");
    makeNotebook("other");
    ASSERT_TRUE(store.save().ok());
    LogCapture log;
    ASSERT_TRUE(s::deletePad(store.context(), pad).ok());
    EXPECT_EQ(store.count(s::entity::Pad), 1);
    EXPECT_EQ(rowsOf("other"), full());
    EXPECT_TRUE(log.lines.join("\n").contains("Error;")) << log.lines.join("\n").toStdString();
}

// A pad with no PadID must not match other rows that also lack a key, so the keyless page
// survives.
TEST_F(Cascades, ANotebookWithoutAKeyDoesNotTakeRowsWithoutOne)
{
    auto keyless = store.create(s::entity::Pad); // no PadID
    store.create(s::entity::Page).setInteger(s::page::pageNO, 1); // no pagePadID either
    ASSERT_TRUE(store.save().ok());
    ASSERT_TRUE(s::deletePad(store.context(), keyless).ok());
    EXPECT_EQ(store.count(s::entity::Pad), 0);
    EXPECT_EQ(store.count(s::entity::Page), 1);
}

TEST_F(Cascades, DeletingAFolderTakesItsNotebooksButKeepsTheirRecordings)
{
    auto folder = store.create(s::entity::Folder);
    folder.setText(s::folder::folderID, "F1");
    folder.setText(s::folder::title, "Title");
    makeNotebook("in-1", "F1");
    makeNotebook("in-2", "F1");
    // "top" has an empty folder id and "elsewhere" names another folder, so neither belongs to F1.
    makeNotebook("top", "");
    makeNotebook("elsewhere", "F2");
    ASSERT_TRUE(store.save().ok());

    ASSERT_TRUE(s::deleteFolder(store.context(), folder).ok());
    EXPECT_EQ(store.count(s::entity::Folder), 0);
    EXPECT_EQ(rowsOf("in-1"), none());
    EXPECT_EQ(rowsOf("in-2"), none());
    EXPECT_EQ(rowsOf("top"), full());
    EXPECT_EQ(rowsOf("elsewhere"), full());
    for (const char* kept : {"in-1", "in-2", "top", "elsewhere"})
        EXPECT_TRUE(std::filesystem::exists(*s::notebookFolder(kept))) << kept;
}

// Faults are installed before the base SetUp and removed after the base TearDown, so the whole
// fixture runs over the fault layer.
struct CascadesOnAFailingDisk : Cascades {
    void SetUp() override
    {
        storetest::faults::install();
        Cascades::SetUp();
    }
    void TearDown() override
    {
        Cascades::TearDown();
        storetest::faults::uninstall();
    }
};

TEST_F(CascadesOnAFailingDisk, AFailedDeletionLeavesTheNotebookWholeInTheFileAndOnDisk)
{
    auto pad = makeNotebook("victim");
    ASSERT_TRUE(store.save().ok());
    const auto whole = rowsOf("victim");
    LogCapture log;
    // Writes fail while this is set. It is reset right after the call so that later saves succeed.
    storetest::faults::failWith = SQLITE_IOERR_WRITE;
    EXPECT_FALSE(s::deletePad(store.context(), pad).ok());
    storetest::faults::failWith = 0;
    EXPECT_TRUE(log.lines.join("\n").contains("deleting a notebook failed"));
    EXPECT_TRUE(std::filesystem::exists(*s::notebookFolder("victim")));
    {
        // A second store on the same path reads only what was committed to the file.
        kit::store::Store reader; // what the file holds: everything, not some of it
        ASSERT_TRUE(reader.open(store.path(), s::model()).ok());
        EXPECT_EQ(reader.count(s::entity::Pad), 1);
        EXPECT_EQ(reader.count(s::entity::Page), 3);
        EXPECT_EQ(reader.count(s::entity::Image), 2);
    }
    // The deletion is taken back: the context holds the notebook whole, as the file does, and the
    // next save deletes nothing.
    EXPECT_EQ(rowsOf("victim"), whole);
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(rowsOf("victim"), whole);
    // With faults off, the same pad object can still be deleted in full.
    ASSERT_TRUE(s::deletePad(store.context(), pad).ok());
    EXPECT_EQ(rowsOf("victim"), none());
}

} // namespace
