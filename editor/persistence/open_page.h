#pragma once
// The page the editor shows and the notebook it belongs to, as rows of the main store context, with
// the predicates they were fetched by. The editor screen owns one; the save, the turns and the page
// management read and replace its fields on the main thread.

#include "kit/store/object.h"
#include "kit/store/predicate.h"

#include <QString>

#include <optional>
#include <vector>

namespace editor {

struct OpenPage {
    kit::store::Object page;                   // the page shown
    std::vector<kit::store::Object> pageArray; // the fetched page (at most one) or the page just made
    kit::store::Predicate pagePredicate;       // "(pagePadID == %@) AND (pageNO == %i)"
    kit::store::Object pad;                    // the open notebook; null until loaded or when missing
    std::vector<kit::store::Object> padArray;  // the fetched notebook (at most one)
    kit::store::Predicate padPredicate;        // "(PadID == %@)"
    // The page HTML last loaded into or read from the text layer; nothing for an empty page.
    std::optional<QString> currentText;
};

} // namespace editor
