#pragma once
// Deleting a page of a notebook and making room for a new one, in the store. Every row that names
// a page by its number moves with it: the Page itself, its bookmarks, its recording spots and its
// placed images (each entity names the notebook and the page in its own attributes).
//
// Each operation changes the main context and writes everything in ONE save, so the store file
// holds either the numbering from before or the one from after: an interrupted renumbering never
// leaves two pages with one number or a hole where a page was. When the save fails, the changes
// are taken back in the main context too, which then holds the numbering of the file. The numbering rules are plain
// functions below, so they can be read (and tested) apart from the store.
//
// Threading: main thread only (the main context).

#include "kit/store/status.h"

#include <QString>

#include <optional>
#include <vector>

namespace kit::store {
class Store;
}

namespace editor {

// ---- the rules ----------------------------------------------------------------------------------

// The pages above a deleted page close up by one, up to the first number that no page carries:
// pages beyond such a gap keep their numbers. Given the numbers of the notebook's remaining pages,
// the first number above `deleted` that none of them carries.
int firstFreeNumberAbove(const std::vector<int>& remaining, int deleted);

// The number a row naming page `number` carries after page `deleted` is gone and the pages up to
// `firstFree` have closed up; nothing when the row goes with the deleted page. A bookmark, spot or
// image stays with its page, also beyond a gap: pages there keep their numbers, so moving their
// rows down with every number above `deleted` would take a photo, a recording's spot or a bookmark
// off its page and onto a number no page carries.
std::optional<int> numberAfterDeletion(int number, int deleted, int firstFree);

// The number a row naming page `number` carries once room is made for a new page after `after`.
int numberAfterInsertion(int number, int after);

// ---- the store ----------------------------------------------------------------------------------

struct Renumbering {
    kit::store::Status status; // of the one save
    bool pageFound = false;    // deletion: the notebook had a page with the number
    int pagesMoved = 0;
    int rowsDeleted = 0;       // bookmarks, spots and images that went with the deleted page
    int rowsMoved = 0;         // bookmarks, spots and images that moved with their pages
};

// Deletes page `number` of notebook `padId` ("(pagePadID == %@) AND (pageNO == %i)", the first
// match) with the bookmarks, recording spots and placed images on it, closes up the pages above it
// to the first gap and moves their rows with them. The recordings' files are not touched.
Renumbering deletePageAndRenumber(kit::store::Store& store, const QString& padId, int number);

// Moves every page of notebook `padId` above `after`, with its bookmarks, recording spots and
// placed images, up by one, so that number after + 1 is free. Nothing is deleted.
Renumbering makeRoomAfter(kit::store::Store& store, const QString& padId, int after);

} // namespace editor
