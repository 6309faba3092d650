#pragma once
// What the search of page text finds and how a hit reads, apart from the screens that show it.
//
// The search text is whatever the user typed once it is longer than two characters. A page is a
// hit when its stored page HTML contains the search text, case and diacritics ignored, inside tags
// too. A hit row shows a snippet of the page's text (tags stripped) from the first occurrence on,
// 15 characters at the most, followed by "..."; when the stripped text does not hold the search
// text as typed (the match lay inside a tag or only without diacritics) the snippet is the search
// text itself. Below it: the notebook's title, "●", and the page label with the page number.

#include "kit/store/object.h"

#include <QString>

#include <vector>

namespace kit::store {
class Store;
}

namespace search {

// Longest field text that still searches for nothing.
inline constexpr int kMaxIgnoredLength = 2;
// Longest snippet, in characters.
inline constexpr int kSnippetLength = 15;

// The `searchString` for the field's text: the text itself, or "" when it has two characters or
// fewer.
QString searchStringFor(const QString& fieldText);

// The `Page` rows whose text contains searchString, by page number ascending (pages of different
// notebooks mixed); none for an empty searchString.
std::vector<kit::store::Object> pagesContaining(kit::store::Store& store, const QString& searchString);

// The snippet of a hit, before "..." is added.
QString hitSnippet(const QString& pageHTML, const QString& searchString);
// The row's main line: the snippet followed by "...".
QString hitLine(const QString& pageHTML, const QString& searchString);
// The row's second line: "<notebook title> ● <page label> <page number>".
QString hitDetail(const QString& notebookTitle, const QString& pageLabel, int pageNO);

} // namespace search
