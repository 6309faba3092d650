#pragma once
// Where everything sits on the library screen. The screen is a table: row 0 holds the horizontal
// strip of folder tiles, every later row holds up to one row of notebook tiles, and the trailing
// "+" tile takes the place right after the last notebook. All frames are in points, relative to
// the row (notebook tiles) or to the strip's content (folder tiles), exactly as the screen lays
// them out; the widget code only copies them.

#include <QRectF>
#include <QSizeF>

namespace library {

// The notebook grid for n notebooks and k tiles a row.
class NotebookGrid {
public:
    static constexpr int kPortraitColumns = 4;
    static constexpr int kLandscapeColumns = 5;
    static constexpr double kFolderRowHeight = 180;
    static constexpr double kNotebookRowHeight = 250;

    // 4 tiles a row in either portrait orientation, 5 in either landscape one.
    static int columnsFor(bool landscape) { return landscape ? kLandscapeColumns : kPortraitColumns; }

    NotebookGrid(int notebookCount, int columns);

    int notebookCount() const { return count_; }
    int columns() const { return columns_; }

    // Table rows: the folder row plus enough notebook rows for the notebooks and the add tile,
    // 1 + ceil((n + 1) / k).
    int rowCount() const;
    static double rowHeight(int row) { return row == 0 ? kFolderRowHeight : kNotebookRowHeight; }

    // The notebooks of notebook row r (r >= 1): indexes [first, last). Empty for the folder row
    // and for a row that holds only the add tile.
    struct Range {
        int first;
        int last;
    };
    Range notebooksInRow(int row) const;

    // Row and column of tile index i; index n is the add tile.
    struct Slot {
        int row;
        int column;
        bool operator==(const Slot&) const = default;
    };
    Slot slotOf(int index) const;
    Slot addTileSlot() const { return slotOf(count_); }

    // The three kinds of cover picture; each has the label its title is written on in a place of
    // its own.
    enum class CoverLook { Leather, Whiteboard, Document };

    // Frames inside a notebook row, for the tile in column c.
    static QRectF coverFrame(int column) { return {185.0 * column + 10, 25, 200, 210}; }
    static QRectF deleteBadgeFrame(int column) { return {185.0 * column + 20, 10, 44, 44}; }
    // The title lies a few points inside its cover's label, so white text never runs onto the
    // light paper of a document or whiteboard, nor onto a leather cover's spine.
    static QRectF titleFrame(int column, CoverLook look);
    static QRectF editButtonFrame(int column) { return {185.0 * column + 60, 155, 44, 44}; }
    static QRectF moveButtonFrame(int column) { return {185.0 * column + 115, 155, 44, 44}; }
    static QRectF addTileFrame(int column) { return coverFrame(column); }

private:
    int count_;
    int columns_;
};

// The folder strip of row 0 for f folders. Folder j is centred on x = 90 + 180 j; an open folder
// (the one whose key equals the current folder) draws its title and edit button a little lower.
struct FolderStrip {
    static constexpr double kHeight = 200;

    static double centre(int index) { return 90.0 + 180.0 * index; }
    static QRectF tileFrame(int index) { return {centre(index) - 70, 5, 180, 180}; }
    static QRectF deleteBadgeFrame(int index) { return {centre(index) - 70, 30, 44, 44}; }
    static double titleTop(bool open) { return open ? 62 : 55; }
    static QRectF titleFrame(int index, bool open) { return {centre(index) - 40, titleTop(open), 115, 70}; }
    static QRectF editButtonFrame(int index, bool open) { return {centre(index), titleTop(open) + 50, 44, 44}; }
    static QRectF addFolderFrame(int folderCount) { return {180.0 * folderCount + 20, 5, 180, 180}; }
    static QSizeF contentSize(int folderCount) { return {180.0 * folderCount + 220, kHeight}; }
};

} // namespace library
