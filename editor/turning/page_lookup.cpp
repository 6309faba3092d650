/*
 * Searches outward from an unreadable page number for a page to show, returning the first readable
 * one at once and keeping the nearest absent number as the fallback.
 */
#include "editor/turning/page_lookup.h"

#include <algorithm>

namespace editor {

std::optional<PageFound> nearestPageToShow(int unreadable, int rows, const std::function<PageLookup(int)>& lookUp)
{
    const int highest = unreadable + std::max(rows, 0) + 1;
    std::optional<PageFound> free;
    // For example, with unreadable 3 and rows 2, highest is 6 and the numbers tried are 2, 4, 1, 5
    // and 6.
    for (int distance = 1; unreadable - distance >= 1 || unreadable + distance <= highest; ++distance) {
        for (const int n : {unreadable - distance, unreadable + distance}) {
            if (n < 1 || n > highest)
                continue;
            const PageLookup lookup = lookUp(n);
            if (lookup == PageLookup::Found)
                return PageFound{n, lookup};
            if (lookup == PageLookup::Absent && !free)
                free = PageFound{n, lookup};
        }
    }
    return free;
}

} // namespace editor
