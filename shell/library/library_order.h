#pragma once
// The two orders of the library and which notebooks it shows.
//
// Title order (the order at start): notebooks by title ascending, folders by title ascending.
// Date order: notebooks by creation date descending (newest first), folders by creation date
// ascending. Titles are compared with one pinned collation (ICU's for English, tertiary
// strength): the order is the same on every machine and in every locale, letters sort without
// regard to case first ("apple" < "Banana" < "banana"), accents after the plain letter. Equal keys
// keep the order the rows came in, so a sort is stable and a reload never shuffles a row.

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace library {

enum class LibraryOrder { Title, Date };

// The one title comparison of the library.
class TitleCollation {
public:
    // < 0, 0, > 0 as a sorts before, equal to or after b.
    static int compare(const QString& a, const QString& b);
    static bool less(const QString& a, const QString& b) { return compare(a, b) < 0; }
};

// Whether a notebook with the given folder key belongs to the view of currentFolder: at the top
// level ("") those without a folder key or with an empty one; inside a folder those whose key is
// that folder's.
inline bool shownInFolder(const std::optional<QString>& padFolderID, const QString& currentFolder)
{
    const QString own = padFolderID.value_or(QString());
    return currentFolder.isEmpty() ? own.isEmpty() : own == currentFolder;
}

// Sorts notebook rows in place. titleOf(row) gives the title, dateOf(row) the creation date
// (an invalid date sorts as the oldest).
template <class Row, class TitleOf, class DateOf>
void sortNotebooks(std::vector<Row>& rows, LibraryOrder order, TitleOf titleOf, DateOf dateOf)
{
    if (order == LibraryOrder::Title)
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const Row& a, const Row& b) { return TitleCollation::less(titleOf(a), titleOf(b)); });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return dateOf(b) < dateOf(a); });
}

// Sorts folder rows in place: by title ascending, or by creation date ascending.
template <class Row, class TitleOf, class DateOf>
void sortFolders(std::vector<Row>& rows, LibraryOrder order, TitleOf titleOf, DateOf dateOf)
{
    if (order == LibraryOrder::Title)
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const Row& a, const Row& b) { return TitleCollation::less(titleOf(a), titleOf(b)); });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return dateOf(a) < dateOf(b); });
}

} // namespace library
