#pragma once
// The one order of a notebook's pages: by `pageNO`, ascending. Every list of pages that the
// application sorts itself (the PDF renderer, the thumbnail strip) sorts with it.

#include "kit/store/object.h"

#include <vector>

namespace shell::store {

// -1 when a's `pageNO` is smaller than b's, 1 when it is larger, 0 when they are equal. The
// context is ignored; it is there for sorts that pass one through.
int comparePageNumbers(const kit::store::Object& a, const kit::store::Object& b, void* context = nullptr);

// Sorts Page rows with comparePageNumbers; rows with equal numbers keep the order they came in.
void sortByPageNumber(std::vector<kit::store::Object>& pages);

} // namespace shell::store
