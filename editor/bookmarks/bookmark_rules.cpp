/*
 * Pure helpers for the bookmark popover: the proposed bookmark name, and the page range and page
 * of its slider, the last two read from the store's Page rows.
 */
#include "editor/bookmarks/bookmark_rules.h"

#include "kit/foundation/date_format.h"
#include "kit/store/predicate.h"
#include "kit/store/store.h"
#include "kit/ui/strings.h"
#include "shell/store/model.h"

#include <algorithm>

namespace editor {

QString defaultBookmarkName(const QDateTime& when, int page)
{
    return QStringLiteral("%1 \u25CF %2: %3")
        .arg(kit::formatDate(when, kit::DateStyle::Medium, kit::DateStyle::Short),
             kit::localized(QStringLiteral("Page")), QString::number(page));
}

int notebookPageCount(kit::store::Store& store, const QString& padId)
{
    const int count = store.count(shell::store::entity::Page, kit::store::Predicate("(pagePadID == %@)", {padId}));
    // A negative count from the store becomes 0.
    return std::max(count, 0);
}

int sliderLastPage(kit::store::Store& store, const QString& padId)
{
    // Example: three pages numbered 1, 2 and 5 give a count of 3, and the loop raises the result
    // to 5.
    int highest = notebookPageCount(store, padId);
    for (const auto& row : store.fetch(shell::store::entity::Page, kit::store::Predicate("(pagePadID == %@)", {padId})))
        highest = std::max(highest, int(row.integer(shell::store::page::pageNO)));
    return highest;
}

int sliderPage(float value)
{
    // Truncates toward zero, so 4.9 gives page 4.
    return static_cast<int>(value);
}

} // namespace editor
