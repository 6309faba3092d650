#include "shell/library/library_grid.h"

#include <algorithm>
#include <cassert>

namespace library {

NotebookGrid::NotebookGrid(int notebookCount, int columns)
    : count_(std::max(0, notebookCount)), columns_(std::max(1, columns))
{
    assert(notebookCount >= 0 && columns >= 1);
}

int NotebookGrid::rowCount() const
{
    // ceil((n + 1) / k) == n / k + 1 in whole numbers: the add tile always needs a place.
    return 1 + (count_ + columns_) / columns_;
}

NotebookGrid::Range NotebookGrid::notebooksInRow(int row) const
{
    if (row < 1)
        return {0, 0};
    const int first = std::min((row - 1) * columns_, count_);
    const int last = std::min(row * columns_, count_);
    return {first, last};
}

QRectF NotebookGrid::titleFrame(int column, CoverLook look)
{
    // Each label as its picture draws it, in the cover's own points, less a margin.
    QRectF inCover;
    switch (look) {
    case CoverLook::Leather:
        inCover = {56, 17, 114, 70}; // the label (52, 14, 122, 76) right of the spine
        break;
    case CoverLook::Whiteboard:
        inCover = {55, 25, 116, 66}; // the dark band (50, 22, 126, 72)
        break;
    case CoverLook::Document:
        inCover = {55, 23, 116, 70}; // the red band (50, 20, 126, 76)
        break;
    }
    return inCover.translated(coverFrame(column).topLeft());
}

NotebookGrid::Slot NotebookGrid::slotOf(int index) const
{
    return {index / columns_ + 1, index % columns_};
}

} // namespace library
