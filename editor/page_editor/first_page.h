#pragma once
// The page the editor opens on: page `currentPadPage` of the notebook, fetched, or created with its
// paper when the notebook has no page of that number (so the editor never shows without a page).
// A page whose row cannot be read is never created anew (see page_lookup.h): the notebook opens at
// the nearest page that can be read instead, and the user is told.

#include "editor/persistence/open_page.h"
#include "editor/persistence/page_persistence.h"
#include "editor/turning/page_lookup.h"

#include "kit/store/store.h"

#include <QImage>
#include <QString>

#include <optional>

namespace editor {

// Page number of notebook padId, by "(pagePadID == %@) AND (pageNO == %i)": Found with the row in
// found, Absent, or Unreadable when the store failed to read it (found is then null).
PageLookup lookUpPage(kit::store::Store& store, const QString& padId, int number, kit::store::Object& found);

// How many page rows notebook padId has; -1 when they cannot be counted.
int pageRowCount(kit::store::Store& store, const QString& padId);

struct FirstPage {
    // The page opened: `number`, or another when that one cannot be read; none when no page of the
    // notebook can be read nor made.
    std::optional<int> number;
    // The page asked for could not be read.
    bool unreadable = false;
};

// Fills open (pagePredicate, pageArray, page, currentText, and through updateSyncBool padArray and
// pad) for page `number` of notebook padId, creating the page when missing, and marks the notebook
// not synced. currentText is the page's text with every "\n" written "<br />", nothing when it has
// none or was just made.
FirstPage loadFirstPage(kit::store::Store& store, PagePersistence& persistence, OpenPage& open,
                        const QString& padId, int number);

} // namespace editor
