/*
 * Orders Page rows by pageNO with one three-way comparison, which sortByPageNumber also uses.
 */
#include "shell/store/page_order.h"

#include "shell/store/model.h"

#include <algorithm>

namespace shell::store {

int comparePageNumbers(const kit::store::Object& a, const kit::store::Object& b, void*)
{
    const auto x = a.integer(page::pageNO);
    const auto y = b.integer(page::pageNO);
    // Comparing rather than subtracting keeps very large numbers from overflowing the result.
    return x < y ? -1 : (x > y ? 1 : 0);
}

void sortByPageNumber(std::vector<kit::store::Object>& pages)
{
    std::stable_sort(pages.begin(), pages.end(), [](const kit::store::Object& a, const kit::store::Object& b) {
        // The stable sort keeps equal page numbers in their input order.
        return comparePageNumbers(a, b) < 0;
    });
}

} // namespace shell::store
