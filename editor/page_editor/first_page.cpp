/*
 * Finds or makes the page the editor opens on, and fills the open page's fields for it. lookUpPage
 * tells a read failure, seen in the store's status after the fetch, apart from a missing row. On a
 * failure, loadFirstPage asks nearestPageToShow for another number and looks that one up again so
 * found holds its row. It then keeps the fetched row, makes a new page through the persistence, or
 * leaves the page empty when nothing can be read. The predicate is set in every case, and
 * updateSyncBool runs last.
 */
#include "editor/page_editor/first_page.h"

#include "shell/store/model.h"

namespace editor {

namespace page = shell::store::page;

PageLookup lookUpPage(kit::store::Store& store, const QString& padId, int number, kit::store::Object& found)
{
    found = store.fetchFirst(shell::store::entity::Page,
                             kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, number}));
    // The status, not the fetched object, decides: a null object with a good status is Absent,
    // never Unreadable.
    if (!store.lastStatus())
        return PageLookup::Unreadable;
    return found ? PageLookup::Found : PageLookup::Absent;
}

int pageRowCount(kit::store::Store& store, const QString& padId)
{
    return store.count(shell::store::entity::Page, kit::store::Predicate("(pagePadID == %@)", {padId}));
}

FirstPage loadFirstPage(kit::store::Store& store, PagePersistence& persistence, OpenPage& open,
                        const QString& padId, int number)
{
    FirstPage first{number, false};
    kit::store::Object found;
    PageLookup lookup = lookUpPage(store, padId, number, found);
    if (lookup == PageLookup::Unreadable) {
        first.unreadable = true;
        // The fallback probes candidate numbers with the same lookup, and each probe overwrites
        // found, so the chosen number is looked up once more below.
        const auto instead = nearestPageToShow(number, pageRowCount(store, padId), [&](int n) {
            return lookUpPage(store, padId, n, found);
        });
        first.number = instead ? std::optional(instead->number) : std::nullopt;
        if (instead)
            lookup = lookUpPage(store, padId, instead->number, found);
    }

    open.pageArray.clear();
    open.currentText.reset();
    // Also reached when the fallback number's second lookup itself fails to read, so a page is
    // never made over an unreadable row.
    if (!first.number || lookup == PageLookup::Unreadable) {
        // Nothing of this notebook can be shown: no page is made where one may be.
        first.number.reset();
        open.page = kit::store::Object();
    } else if (lookup == PageLookup::Found) {
        open.pageArray.push_back(found);
        open.page = found;
        // A page made new or with no text leaves currentText unset, which the text view shows as
        // empty.
        if (open.page.hasValue(page::text))
            open.currentText = open.page.text(page::text).replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    } else {
        open.page = persistence.makeAndSaveNewPage(*first.number);
    }
    // With no page to show, the predicate still names the number that was asked for.
    open.pagePredicate = kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)",
                                               {padId, first.number.value_or(number)});
    persistence.updateSyncBool();
    return first;
}

} // namespace editor
