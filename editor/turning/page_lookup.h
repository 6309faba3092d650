#pragma once
// Looking a page up by its number, where the store may be damaged: a page whose row cannot be read
// is not a page that is missing. Making a missing page is how the editor goes on past the last
// page; making one beside a row that cannot be read would leave two rows of one number, the
// damaged one found first, so that what the user wrote on the new one is never shown again.

#include <functional>
#include <optional>

namespace editor {

// What looking a page up found.
enum class PageLookup {
    Found,      // the page's row was read
    Absent,     // the notebook has no page of that number
    Unreadable, // the store could not read it: there may well be a page, so none is made
};

struct PageFound {
    int number = 0;
    PageLookup lookup = PageLookup::Absent;
};

// The page to show instead of page `unreadable`: the nearest page that can be read (the lower one
// first at equal distance), or when none can, the nearest number the notebook has no page of, to be
// made. Numbers from 1 to unreadable + rows + 1 are looked at, rows being how many page rows the
// notebook has (a notebook of contiguous pages has a free number within them; a negative count is
// taken as 0). None when every number looked at fails to be read.
std::optional<PageFound> nearestPageToShow(int unreadable, int rows, const std::function<PageLookup(int)>& lookUp);

} // namespace editor
