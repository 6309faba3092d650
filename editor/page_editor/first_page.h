#pragma once
// The page the editor opens on: page `currentPadPage` of the notebook, fetched, or created with its
// paper when the notebook has no page of that number (so the editor never shows without a page).

#include "editor/persistence/open_page.h"
#include "editor/persistence/page_persistence.h"

#include "kit/store/store.h"

#include <QImage>
#include <QString>

namespace editor {

// Fills open (pagePredicate, pageArray, page, currentText, and through updateSyncBool padArray and
// pad) for page `number` of notebook padId, creating the page when missing, and marks the notebook
// not synced. currentText is the page's text with every "\n" written "<br />", nothing when it has
// none or was just made.
void loadFirstPage(kit::store::Store& store, PagePersistence& persistence, OpenPage& open,
                   const QString& padId, int number);

} // namespace editor
