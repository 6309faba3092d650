#include "shell/library/library_grid.h"

#include <gtest/gtest.h>

#include <vector>

using library::FolderStrip;
using library::NotebookGrid;

namespace {

struct GridCase {
    int notebooks;
    int columns;
    int rows;              // table rows, folder row included
    NotebookGrid::Slot add; // where the add tile goes
};

class NotebookGridTable : public ::testing::TestWithParam<GridCase> {};

TEST_P(NotebookGridTable, RowsAndAddTile)
{
    const GridCase c = GetParam();
    const NotebookGrid grid(c.notebooks, c.columns);
    EXPECT_EQ(grid.rowCount(), c.rows);
    EXPECT_EQ(grid.addTileSlot(), c.add);
    // The add tile always lies in the last row, and every notebook in exactly one row before it.
    EXPECT_EQ(grid.addTileSlot().row, grid.rowCount() - 1);
    std::vector<int> seen(c.notebooks, 0);
    for (int row = 0; row < grid.rowCount(); ++row) {
        const auto range = grid.notebooksInRow(row);
        EXPECT_LE(range.last - range.first, c.columns);
        for (int i = range.first; i < range.last; ++i) {
            ++seen[i];
            EXPECT_EQ(grid.slotOf(i).row, row);
        }
    }
    for (int count : seen)
        EXPECT_EQ(count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    PortraitAndLandscape, NotebookGridTable,
    ::testing::Values(
        // No notebooks: one notebook row holding only the add tile at column 0.
        GridCase{0, 4, 2, {1, 0}}, GridCase{0, 5, 2, {1, 0}},
        GridCase{1, 4, 2, {1, 1}}, GridCase{3, 4, 2, {1, 3}},
        // Exactly a full row in portrait: the add tile starts a new row at column 0.
        GridCase{4, 4, 3, {2, 0}}, GridCase{4, 5, 2, {1, 4}},
        GridCase{5, 5, 3, {2, 0}}, GridCase{5, 4, 3, {2, 1}},
        GridCase{9, 4, 4, {3, 1}}, GridCase{9, 5, 3, {2, 4}},
        GridCase{10, 5, 4, {3, 0}}, GridCase{11, 4, 4, {3, 3}}));

TEST(NotebookGrid, RowsShowTheirSliceOfTheList)
{
    const NotebookGrid grid(7, 4);
    EXPECT_EQ(grid.notebooksInRow(0).last - grid.notebooksInRow(0).first, 0); // the folder row
    EXPECT_EQ(grid.notebooksInRow(1).first, 0);
    EXPECT_EQ(grid.notebooksInRow(1).last, 4);
    EXPECT_EQ(grid.notebooksInRow(2).first, 4);
    EXPECT_EQ(grid.notebooksInRow(2).last, 7);
    EXPECT_EQ(NotebookGrid::rowHeight(0), 180);
    EXPECT_EQ(NotebookGrid::rowHeight(1), 250);
    EXPECT_EQ(NotebookGrid::columnsFor(false), 4);
    EXPECT_EQ(NotebookGrid::columnsFor(true), 5);
}

// Every element of the last column stays inside the window's width: 768 points in portrait with
// 4 a row, 1024 in landscape with 5.
TEST(NotebookGrid, LastColumnFitsTheWindowInBothOrientations)
{
    for (const auto& [landscape, width] : {std::pair{false, 768.0}, std::pair{true, 1024.0}}) {
        const int last = NotebookGrid::columnsFor(landscape) - 1;
        using Look = NotebookGrid::CoverLook;
        for (const QRectF& r : {NotebookGrid::coverFrame(last), NotebookGrid::deleteBadgeFrame(last),
                                NotebookGrid::titleFrame(last, Look::Leather),
                                NotebookGrid::titleFrame(last, Look::Whiteboard),
                                NotebookGrid::titleFrame(last, Look::Document), NotebookGrid::editButtonFrame(last),
                                NotebookGrid::moveButtonFrame(last)}) {
            EXPECT_GE(r.left(), 0);
            EXPECT_LE(r.right(), width) << "landscape " << landscape;
            EXPECT_LE(r.bottom(), NotebookGrid::kNotebookRowHeight);
        }
        // A sixth tile would not fit in landscape, a fifth not in portrait.
        EXPECT_GT(NotebookGrid::coverFrame(last + 1).right(), width);
    }
    EXPECT_EQ(NotebookGrid::coverFrame(2), QRectF(380, 25, 200, 210));
    EXPECT_EQ(NotebookGrid::moveButtonFrame(1), QRectF(300, 155, 44, 44));
}

TEST(FolderStrip, TilesTitlesAndTheAddFolderTile)
{
    EXPECT_EQ(FolderStrip::tileFrame(0), QRectF(20, 5, 180, 180));
    EXPECT_EQ(FolderStrip::tileFrame(2), QRectF(380, 5, 180, 180));
    EXPECT_EQ(FolderStrip::deleteBadgeFrame(1), QRectF(200, 30, 44, 44));
    EXPECT_EQ(FolderStrip::titleFrame(1, false), QRectF(230, 55, 115, 70));
    EXPECT_EQ(FolderStrip::titleFrame(1, true), QRectF(230, 62, 115, 70));
    EXPECT_EQ(FolderStrip::editButtonFrame(1, true), QRectF(270, 112, 44, 44));
    // The add-folder tile follows the last folder and the content reaches past it.
    for (int f : {0, 1, 6}) {
        EXPECT_EQ(FolderStrip::addFolderFrame(f), QRectF(180.0 * f + 20, 5, 180, 180));
        EXPECT_GE(FolderStrip::contentSize(f).width(), FolderStrip::addFolderFrame(f).right());
        if (f > 0) {
            EXPECT_LE(FolderStrip::tileFrame(f - 1).right(), FolderStrip::addFolderFrame(f).left()); // no overlap
        }
    }
    EXPECT_EQ(FolderStrip::contentSize(3), QSizeF(760, 200));
}

} // namespace
