/*
 * Checks the notebook key and file-name rules. Keys made from one timestamp get a numbered suffix
 * once taken, counting unsaved rows, and each entity keeps its own keys. fileNameForKey turns a
 * key into a single file name or refuses it. notebookFolder and documentsChild only ever give
 * paths directly inside Documents.
 */
#include "shell_store_fixture.h"

#include "shell/store/identifiers.h"

using shelltest::HomeFixture;
using shelltest::NotebookStore;
namespace s = shell::store;

namespace {

TEST_F(NotebookStore, KeysMadeInTheSameSecondAreStillUnique)
{
    // Every key below is made from this one moment, so each new key collides with the earlier ones
    // and must take the next number.
    const QDateTime when = QDateTime::currentDateTime();
    const QString base = s::keyText(when);
    ASSERT_FALSE(base.isEmpty());

    // Unsaved rows count: two notebooks created before any save differ.
    const QString first = s::newPadID(store.context(), when);
    store.create(s::entity::Pad).setText(s::pad::PadID, first);
    // The first row exists only in memory at this point, yet it already holds base, so this key
    // becomes base + " (2)".
    const QString second = s::newPadID(store.context(), when);
    store.create(s::entity::Pad).setText(s::pad::PadID, second);
    ASSERT_TRUE(store.save().ok());
    // After the save both earlier keys are stored, so the next free one is base + " (3)".
    const QString third = s::newPadID(store.context(), when);

    EXPECT_EQ(first, base);
    EXPECT_EQ(second, base + " (2)");
    EXPECT_EQ(third, base + " (3)");
    // Each entity has its own keys.
    EXPECT_EQ(s::newFolderID(store.context(), when), base);
    EXPECT_EQ(s::newImageID(store.context(), when), base);
}

TEST(FileNames, KeysBecomeOneSafeFileNameOrNone)
{
    // A null name means fileNameForKey must return no value for that key.
    struct Case {
        const char16_t* key;
        const char16_t* name; // null: refused
    };
    const Case cases[] = {
        {u"Dec 14, 2026, 5:43:05 PM", u"Dec 14, 2026, 5.43.05 PM"},
        {u"14.12.2026, 17:43:05", u"14.12.2026, 17.43.05"},
        {u"2026/12/14 17:43:05", u"2026-12-14 17.43.05"},
        {u"a\\b", u"a-b"},
        {u"tab\there\nnewline", u"tab_here_newline"},
        {u"Dec 14, 2026, 5:43:05 PM (2)", u"Dec 14, 2026, 5.43.05 PM (2)"},
        {u"", nullptr},
        {u".", nullptr},
        {u"..", nullptr},
        {u":", nullptr},  // would be "."
        {u"::", nullptr}, // would be ".."
        {u"../..", u"..-.."},
        {u"/", u"-"},
    };
    for (const auto& c : cases) {
        const auto got = s::fileNameForKey(QString::fromUtf16(c.key));
        if (!c.name) {
            EXPECT_FALSE(got.has_value()) << QString::fromUtf16(c.key).toStdString();
        } else {
            ASSERT_TRUE(got.has_value()) << QString::fromUtf16(c.key).toStdString();
            EXPECT_EQ(*got, QString::fromUtf16(c.name));
        }
    }
    // A key of 300 'x' characters is refused as well.
    EXPECT_FALSE(s::fileNameForKey(QString(300, u'x')).has_value());
}

TEST_F(HomeFixture, FoldersAreOnlyEverDirectChildrenOfDocuments)
{
    const auto folder = s::notebookFolder("Dec 14, 2026, 5:43:05 PM");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->parent_path(), documents());
    EXPECT_EQ(folder->filename(), "Dec 14, 2026, 5.43.05 PM");
    // Each of these is refused: empty, the dot names, both slash kinds, a parent step and a
    // newline.
    for (const char* bad : {"", ".", "..", "a/b", "../x", "a\\b", "x\ny"})
        EXPECT_FALSE(s::documentsChild(bad)) << bad;
    // documentsChild takes the key unchanged, colons included, and still yields a direct child of
    // Documents.
    const auto raw = s::documentsChild("Dec 14, 2026, 5:43:05 PM");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->parent_path(), documents());
}

} // namespace
