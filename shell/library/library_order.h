#pragma once
// The two orders of the library and which notebooks it shows.
//
// Title order (the order at start): notebooks by title ascending, folders by title ascending.
// Date order: notebooks by creation date descending (newest first), folders by creation date
// ascending. Titles are compared with one pinned collation (TitleCollation). Equal keys keep the
// order the rows came in, so a sort is stable and a reload never shuffles a row.

#include "shell/store/title_collation.h"

#include <QCollatorSortKey>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace library {

enum class LibraryOrder { Title, Date };

// The one title comparison of the library.
using shell::store::TitleCollation;

// Whether a notebook with the given folder key belongs to the view of currentFolder: at the top
// level ("") those without a folder key or with an empty one; inside a folder those whose key is
// that folder's.
inline bool shownInFolder(const std::optional<QString>& padFolderID, const QString& currentFolder)
{
    const QString own = padFolderID.value_or(QString());
    return currentFolder.isEmpty() ? own.isEmpty() : own == currentFolder;
}

namespace detail {
// Sorts rows stably by a key taken once from each row: a library of thousands is sorted without
// reading every title or date again at each of its n log n comparisons.
template <class Row, class KeyOf, class Less>
void sortByKey(std::vector<Row>& rows, KeyOf keyOf, Less less)
{
    using Key = decltype(keyOf(rows.front()));
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keyed.emplace_back(keyOf(rows[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto& entry : keyed)
        sorted.push_back(std::move(rows[entry.second]));
    rows = std::move(sorted);
}

template <class Row, class TitleOf, class DateOf>
void sortRows(std::vector<Row>& rows, bool byTitle, bool newestFirst, TitleOf titleOf, DateOf dateOf)
{
    if (byTitle)
        sortByKey(rows, [&](const Row& r) { return TitleCollation::sortKey(titleOf(r)); },
                  [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
    else
        sortByKey(rows, [&](const Row& r) { return QDateTime(dateOf(r)); },
                  [newestFirst](const QDateTime& a, const QDateTime& b) { return newestFirst ? b < a : a < b; });
}
} // namespace detail

// Sorts notebook rows in place. titleOf(row) gives the title, dateOf(row) the creation date
// (an invalid date sorts as the oldest).
template <class Row, class TitleOf, class DateOf>
void sortNotebooks(std::vector<Row>& rows, LibraryOrder order, TitleOf titleOf, DateOf dateOf)
{
    detail::sortRows(rows, order == LibraryOrder::Title, true, titleOf, dateOf);
}

// Sorts folder rows in place: by title ascending, or by creation date ascending.
template <class Row, class TitleOf, class DateOf>
void sortFolders(std::vector<Row>& rows, LibraryOrder order, TitleOf titleOf, DateOf dateOf)
{
    detail::sortRows(rows, order == LibraryOrder::Title, false, titleOf, dateOf);
}

} // namespace library
