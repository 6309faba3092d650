#pragma once
// A vertical list of rows of custom content, one section. The data source says how many rows
// there are, how high each is and fills each row's cell; reloadData() asks it again. Only the rows
// on screen have cells: a row that scrolls into view is filled then, and the cell of a row that
// leaves it is emptied (whatever its fill put in it is removed) and kept for the next row that
// comes into view, so a list of ten thousand rows costs what a screenful costs. A cell is always
// handed over empty, so a data source simply builds the row's views into it, placed by frame in
// the cell's points. Rows span the table's width; when the width changes the cells follow without
// a reload.

#include "kit/ui/scroll_view.h"
#include "kit/ui/view.h"

#include <map>
#include <vector>

namespace kit::ui {

class TableView;

// One row's view. A tap on the cell itself (not on a control in it) selects the row.
class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(QWidget* parent = nullptr);
    // The row the cell shows; -1 while it waits, empty, for a row to come into view.
    int row() const { return row_; }

signals:
    void tapped(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TableView;
    int row_ = -1;
    bool pressed_ = false;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRows(TableView& table) = 0;
    virtual double heightForRow(TableView& table, int row) = 0;
    // Builds the content of row into cell, which is empty and already framed
    // (0, 0, table width, row height).
    virtual void fillCell(TableView& table, int row, TableViewCell& cell) = 0;
    // The row's cell is about to be emptied: the row left the screen or the table reloads. A view
    // the data source keeps and only lent to the cell is taken back here, or it goes with the rest.
    virtual void didEndDisplayingCell(TableView&, int, TableViewCell&) {}
    // A tap on a row outside its controls. Rows are never left selected.
    virtual void didSelectRow(TableView&, int) {}
};

class TableView : public ScrollView {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    // Not owned; must outlive the table or be reset to null.
    void setDataSource(TableViewDataSource* source) { source_ = source; }

    // Asks the data source for the rows and their heights again, empties every cell and fills
    // those of the rows on screen anew.
    void reloadData();

    int numberOfRows() const { return static_cast<int>(heights_.size()); }
    // The cell of a row: the one on screen, or, for a row off screen, one filled now (it is
    // emptied again when the table next lays out its rows, at the next scroll). Null for a row
    // outside the table.
    TableViewCell* cellForRow(int row);
    // The cells that hold a row, top to bottom: those on screen (and any cellForRow() filled).
    std::vector<TableViewCell*> visibleCells() const;
    // The rows that intersect the shown part of the content: [first, last), empty when none do.
    struct RowRange {
        int first = 0;
        int last = 0;
        bool contains(int row) const { return row >= first && row < last; }
    };
    RowRange rowsOnScreen() const;
    // The row's rectangle in content coordinates.
    QRectF rectForRow(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Gives cells to the rows on screen and takes them from the rows that left it.
    void layoutRows();
    // Fills a cell for row at its place. False when the data source reloaded from inside the fill
    // (what this pass was placing is stale then).
    bool showRow(int row);
    // Empties the cell of row and keeps it for another row.
    void endDisplaying(int row, TableViewCell* cell);
    TableViewCell* takeSpareCell();
    void updateContentSize();

    TableViewDataSource* source_ = nullptr;
    std::vector<double> heights_;
    std::vector<double> tops_; // tops_[r] = top of row r; tops_[rows] = the content height
    std::map<int, TableViewCell*> cells_; // row -> its cell, for the rows that have one
    std::vector<TableViewCell*> spare_;   // emptied, hidden, waiting for a row
    unsigned generation_ = 0;             // one more at every reload
    bool layingOut_ = false;
    bool layoutAgain_ = false;
};

} // namespace kit::ui
