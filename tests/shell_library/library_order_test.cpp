/*
 * Tests the ordering helpers. sortNotebooks and sortFolders reorder rows through a title accessor
 * and a date accessor, and shownInFolder decides whether a notebook belongs in the current folder
 * view. Rows are plain key, title and date triples, and keys() reads back the resulting order so
 * each test compares keys only. The title test runs under several default locales to show that
 * changing QLocale's default never changes the result.
 */
#include "shell/library/library_order.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace library;

namespace {

struct Row {
    QString key;
    QString title;
    QDateTime created;
};

// Only the day varies, at a fixed UTC hour, so date order follows the day number with no time-zone
// shift.
QDateTime at(int day) { return QDateTime(QDate(2013, 3, day), QTime(10, 0), Qt::UTC); }

QStringList keys(const std::vector<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.key;
    return out;
}

const auto titleOf = [](const Row& r) { return r.title; };
const auto dateOf = [](const Row& r) { return r.created; };

// The title order must not follow the machine's language: in Swedish "Ä" sorts after "Z", in the
// pinned collation next to "A".
class TitleOrder : public ::testing::TestWithParam<const char*> {
protected:
    // The default locale is process-wide, so TearDown resets it to C so that it cannot leak into
    // later tests.
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()))); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(TitleOrder, IsPinnedCaseAndAccentAware)
{
    // Keys are plain ASCII so expectations avoid accents. Traced results: "10" before "9" shows
    // character-by-character comparison, not numeric; "Äpfel" sits with A and precedes "apple"
    // because f < p; lowercase "banana" precedes "Banana"; "Éclair" follows "Eagle" because a < c.
    std::vector<Row> rows{{"zebra", "zebra", at(1)}, {"Banana", "Banana", at(2)}, {"banana", "banana", at(3)},
                          {"Eclair", "Éclair", at(4)}, {"apple", "apple", at(5)}, {"Apfel", "Äpfel", at(6)},
                          {"Eagle", "Eagle", at(7)}, {"10", "10", at(8)}, {"9", "9", at(9)}};
    sortNotebooks(rows, LibraryOrder::Title, titleOf, dateOf);
    EXPECT_EQ(keys(rows), (QStringList{"10", "9", "Apfel", "apple", "banana", "Banana", "Eagle", "Eclair", "zebra"}));
}

INSTANTIATE_TEST_SUITE_P(MachineLocales, TitleOrder, ::testing::Values("en_US", "sv_SE", "de_DE", "C"));

TEST(LibraryOrder, DateOrderIsNewestNotebookFirstAndOldestFolderFirst)
{
    // The invalid date sorts as the oldest: it comes last newest-first and first oldest-first,
    // while folder title order ignores dates.
    const std::vector<Row> rows{{"b", "B", at(2)}, {"c", "C", at(3)}, {"a", "A", at(1)}, {"none", "N", QDateTime()}};
    auto notebooks = rows;
    sortNotebooks(notebooks, LibraryOrder::Date, titleOf, dateOf);
    EXPECT_EQ(keys(notebooks), (QStringList{"c", "b", "a", "none"}));
    auto folders = rows;
    sortFolders(folders, LibraryOrder::Date, titleOf, dateOf);
    EXPECT_EQ(keys(folders), (QStringList{"none", "a", "b", "c"}));
    auto byTitle = rows;
    sortFolders(byTitle, LibraryOrder::Title, titleOf, dateOf);
    EXPECT_EQ(keys(byTitle), (QStringList{"a", "b", "c", "none"}));
}

TEST(LibraryOrder, EqualKeysKeepTheirIncomingOrder)
{
    // Identical titles and dates, so any reordering would mean the sort is not stable.
    std::vector<Row> rows{{"1", "Same", at(5)}, {"2", "Same", at(5)}, {"3", "Same", at(5)}};
    sortNotebooks(rows, LibraryOrder::Title, titleOf, dateOf);
    EXPECT_EQ(keys(rows), (QStringList{"1", "2", "3"}));
    sortNotebooks(rows, LibraryOrder::Date, titleOf, dateOf);
    EXPECT_EQ(keys(rows), (QStringList{"1", "2", "3"}));
}

TEST(LibraryOrder, FolderViewShowsTopLevelOrThatFoldersNotebooks)
{
    struct Case {
        std::optional<QString> padFolderID;
        QString currentFolder;
        bool shown;
    } cases[] = {
        {std::nullopt, "", true}, {QString(""), "", true}, {QString("F1"), "", false},
        {std::nullopt, "F1", false}, {QString(""), "F1", false}, {QString("F1"), "F1", true},
        {QString("F2"), "F1", false},
    };
    // A missing or empty folder ID both mean top level; a notebook shows only when its folder ID
    // equals the current folder, with an empty current folder meaning top level.
    for (const Case& c : cases)
        EXPECT_EQ(shownInFolder(c.padFolderID, c.currentFolder), c.shown)
            << c.padFolderID.value_or("<none>").toStdString() << " in '" << c.currentFolder.toStdString() << "'";
}

} // namespace
