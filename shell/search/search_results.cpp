/*
 * Holds the search logic that needs no screen: the search string for a field text, the matching
 * `Page` rows, and the two text lines of a hit row, which SearchTableView combines.
 */
#include "shell/search/search_results.h"

#include "kit/store/predicate.h"
#include "kit/store/store.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/store/model.h"

namespace search {

QString searchStringFor(const QString& fieldText)
{
    // The count is in UTF-16 units: "ab" searches for nothing, while "abc" searches as typed.
    return fieldText.size() <= kMaxIgnoredLength ? QString() : fieldText;
}

std::vector<kit::store::Object> pagesContaining(kit::store::Store& store, const QString& searchString)
{
    // An empty string would be contained in every page, so it fetches nothing instead.
    if (searchString.isEmpty())
        return {};
    return store.fetchAll(shell::store::entity::Page, shell::store::page::pageNO, true,
                          kit::store::Predicate("(text CONTAINS[cd] %@)", {searchString}));
}

QString hitSnippet(const QString& pageHTML, const QString& searchString)
{
    const QString text = TessaronAppDelegate::stripTags(pageHTML);
    // This match ignores case but not diacritics, so it can fail where the store's [cd] match
    // succeeded.
    const qsizetype at = searchString.isEmpty() ? -1 : text.indexOf(searchString, 0, Qt::CaseInsensitive);
    QString snippet;
    if (at < 0) {
        snippet = searchString;
    } else {
        qsizetype length = kSnippetLength;
        // A character outside the basic plane is two units: never show half of one.
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            ++length;
        snippet = text.mid(at, length);
    }
    // This replacement runs after the cut, so an entity inside the snippet is counted as six
    // characters toward the 15.
    snippet.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return snippet;
}

QString hitLine(const QString& pageHTML, const QString& searchString)
{
    return hitSnippet(pageHTML, searchString) + QStringLiteral("...");
}

QString hitDetail(const QString& notebookTitle, const QString& pageLabel, int pageNO)
{
    // One pass, so a "%1" in a title stays as it is.
    return QStringLiteral("%1 \u25CF %2 %3").arg(notebookTitle, pageLabel, QString::number(pageNO));
}

} // namespace search
