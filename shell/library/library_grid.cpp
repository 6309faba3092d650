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

NotebookGrid::Slot NotebookGrid::slotOf(int index) const
{
    return {index / columns_ + 1, index % columns_};
}

} // namespace library
