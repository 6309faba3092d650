#pragma once
// A vertical list of rows of custom content, one section. The data source says how many rows
// there are, how high each is and fills each row's cell; reloadData() asks it again. A cell is
// handed over empty on every reload (whatever an earlier fill put in it is removed first), so a
// data source simply builds the row's views into it, placed by frame in the cell's points. Rows
// span the table's width; when the width changes the cells follow without a reload.

#include "kit/ui/scroll_view.h"
#include "kit/ui/view.h"

#include <vector>

namespace kit::ui {

class TableView;

// One row's view. A tap on the cell itself (not on a control in it) selects the row.
class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(QWidget* parent = nullptr);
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
    // A tap on a row outside its controls. Rows are never left selected.
    virtual void didSelectRow(TableView&, int) {}
};

class TableView : public ScrollView {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);

    // Not owned; must outlive the table or be reset to null.
    void setDataSource(TableViewDataSource* source) { source_ = source; }

    // Asks the data source for every row again and rebuilds the cells.
    void reloadData();

    int numberOfRows() const { return static_cast<int>(cells_.size()); }
    // The cell of a row, or null for a row outside the table.
    TableViewCell* cellForRow(int row) const;
    // The row's rectangle in content coordinates.
    QRectF rectForRow(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutCells();

    TableViewDataSource* source_ = nullptr;
    std::vector<TableViewCell*> cells_;
    std::vector<double> heights_;
};

} // namespace kit::ui
