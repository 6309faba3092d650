#pragma once
// Plugs the search into the library's toolbar: the search button opens the search popover
// (350 x 560 points, any arrow direction, animated) from the button, or closes the library's
// popover when one is shown. Choosing a hit closes the popover while the library opens the page
// (it observes "searchResultSelected" itself). A popover closed without a hit leaves `searchString`
// empty, so the next notebook opened highlights nothing. Called once at start-up, before the
// library loads.

void installSearch();
