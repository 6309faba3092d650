#include "editor/page_editor/first_page.h"

#include "shell/store/model.h"

namespace editor {

namespace page = shell::store::page;

void loadFirstPage(kit::store::Store& store, PagePersistence& persistence, OpenPage& open,
                   const QString& padId, int number)
{
    open.pagePredicate = kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, number});
    open.pageArray.clear();
    if (auto found = store.fetchFirst(shell::store::entity::Page, open.pagePredicate))
        open.pageArray.push_back(found);

    if (!open.pageArray.empty()) {
        open.page = open.pageArray.front();
        if (open.page.hasValue(page::text))
            open.currentText = open.page.text(page::text).replace(QLatin1Char('\n'), QStringLiteral("<br />"));
        else
            open.currentText.reset();
    } else {
        open.page = persistence.makeAndSaveNewPage(number);
        open.currentText.reset();
    }
    persistence.updateSyncBool();
}

} // namespace editor
