// The notebook's folder of recordings: made when missing, an old folder copied into it, and the old
// one removed only when that is safe.

#include "editor/persistence/notebook_folder.h"

#include "persistence_fixture.h"

#include <fstream>

namespace {

using namespace persistencetest;
namespace fs = std::filesystem;

// Parent folders are created first, so nested paths such as "more/note.m4a" can be written.
void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, which flushes the content before
    // anything reads it.
    std::ofstream(path) << content;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    // A missing file gives an empty string, because the failed stream yields no characters.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using NotebookFolder = PersistenceFixture;

TEST_F(NotebookFolder, AnOldFolderIsCopiedIntoTheNotebookFolderAndThenMayBeRemoved)
{
    // The old folder is named by the notebook key as it is. The folder openNotebookFolder uses is
    // the same key with its colons replaced by dots.
    const fs::path old = documents() / kPadId.toStdString();
    writeFile(old / "Dec 14 2026 17-50-00.m4a", "audio");
    writeFile(old / "more" / "note.m4a", "nested");

    const auto opening = editor::openNotebookFolder(kPadId);

    const fs::path expected = documents() / "Dec 14, 2026, 5.43.05 PM";
    EXPECT_EQ(opening.currentPath, expected);
    EXPECT_EQ(readFile(expected / "Dec 14 2026 17-50-00.m4a"), "audio");
    EXPECT_EQ(readFile(expected / "more" / "note.m4a"), "nested");
    ASSERT_TRUE(opening.oldFolderToRemove);
    EXPECT_EQ(*opening.oldFolderToRemove, old);
    // openNotebookFolder only copies the recordings and reports the old folder; deleting it is
    // left to a separate deleteOldDir call.
    EXPECT_TRUE(fs::exists(old)); // removed later, not now

    EXPECT_TRUE(editor::deleteOldDir(*opening.oldFolderToRemove));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(readFile(expected / "Dec 14 2026 17-50-00.m4a"), "audio");
}

// "Notebook 7" has no colon, so the old and current names are the same folder and there is nothing
// to copy or remove.
TEST_F(NotebookFolder, NothingIsCopiedOrRemovedWhenTheNamesAgreeOrThereIsNoOldFolder)
{
    const QString plainKey = QStringLiteral("Notebook 7");
    writeFile(documents() / "Notebook 7" / "a.m4a", "audio");
    const auto same = editor::openNotebookFolder(plainKey);
    EXPECT_EQ(same.currentPath, documents() / "Notebook 7");
    EXPECT_FALSE(same.oldFolderToRemove);
    EXPECT_EQ(readFile(documents() / "Notebook 7" / "a.m4a"), "audio");

    // The earlier test cases made no folder for kPadId in this fixture, so the call creates the
    // current folder and reports no old one.
    const auto fresh = editor::openNotebookFolder(kPadId);
    EXPECT_FALSE(fresh.oldFolderToRemove);
    EXPECT_TRUE(fs::is_directory(fresh.currentPath)); // made when missing
}

TEST_F(NotebookFolder, AFailedCopyLeavesTheOldFolderAndNoPartialCopy)
{
    const fs::path old = documents() / kPadId.toStdString();
    writeFile(old / "old.m4a", "old audio");
    // The notebook folder exists already (recordings made since): the copy does not go ahead.
    const fs::path current = documents() / "Dec 14, 2026, 5.43.05 PM";
    writeFile(current / "new.m4a", "new audio");

    const auto opening = editor::openNotebookFolder(kPadId);

    EXPECT_FALSE(opening.oldFolderToRemove);
    EXPECT_EQ(readFile(old / "old.m4a"), "old audio");
    EXPECT_EQ(readFile(current / "new.m4a"), "new audio");
    EXPECT_FALSE(fs::exists(current / "old.m4a"));
    // No entry in Documents may start with ".copying", so no half-finished copy folder is left
    // behind after the refusal.
    for (const auto& entry : fs::directory_iterator(documents()))
        EXPECT_EQ(entry.path().filename().string().rfind(".copying", 0), std::string::npos) << entry.path();
}

TEST_F(NotebookFolder, KeysThatNameSomethingElseThanAFolderInDocumentsAreRefused)
{
    // A key from a restored store may hold "/" or be "..": the old-folder name is never followed.
    const fs::path outside = homePath() / "Keep";
    writeFile(outside / "precious.txt", "keep");
    writeFile(documents() / "a" / "b:c" / "x.m4a", "audio");

    // Keys containing "/" or "..", or equal to "..", would point at a nested folder or outside
    // Documents. None of them is reported as an old folder to remove.
    for (const QString& key : {QStringLiteral("a/b:c"), QStringLiteral("../Keep:"), QStringLiteral("..")}) {
        SCOPED_TRACE(key.toStdString());
        const auto opening = editor::openNotebookFolder(key);
        EXPECT_FALSE(opening.oldFolderToRemove);
    }
    EXPECT_TRUE(fs::exists(documents() / "a" / "b:c" / "x.m4a"));

    // deleteOldDir refuses a folder outside Documents, a nested folder, "..", Documents itself,
    // and a link inside Documents that points elsewhere. The files in every one of them survive.
    EXPECT_FALSE(editor::deleteOldDir(outside));
    EXPECT_FALSE(editor::deleteOldDir(documents() / "a" / "b:c"));
    EXPECT_FALSE(editor::deleteOldDir(documents() / ".."));
    EXPECT_FALSE(editor::deleteOldDir(documents()));
    fs::create_symlink(outside, documents() / "link:1");
    EXPECT_FALSE(editor::deleteOldDir(documents() / "link:1"));
    EXPECT_EQ(readFile(outside / "precious.txt"), "keep");
    EXPECT_TRUE(fs::exists(documents() / "a" / "b:c" / "x.m4a"));
}

} // namespace
