#include "kit/ui/table_view.h"

#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace kit::ui {

namespace {
// Emptied cells kept for rows to come: a screenful's worth and a little more. A burst of cells
// filled off screen (cellForRow() on every row) does not stay behind as hidden widgets.
constexpr std::size_t kSpareCells = 16;
} // namespace

TableViewCell::TableViewCell(QWidget* parent)
    : View(parent)
{
}

void TableViewCell::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (pressed_ && inside && event->button() == Qt::LeftButton && row_ >= 0)
        emit tapped(row_);
    pressed_ = false;
    event->accept();
}

TableView::TableView(QWidget* parent)
    : ScrollView(parent)
{
    setShowsHorizontalScrollIndicator(false);
    // Every way of scrolling (wheel, touch, the indicator, code) moves the scroll bars.
    connect(this, &ScrollView::didScroll, this, &TableView::layoutRows);
}

void TableView::reloadData()
{
    ++generation_;
    const int rows = source_ ? std::max(0, source_->numberOfRows(*this)) : 0;
    heights_.assign(rows, 0);
    tops_.assign(rows + 1, 0);
    for (int row = 0; row < rows; ++row) {
        heights_[row] = std::max(0.0, source_->heightForRow(*this, row));
        tops_[row + 1] = tops_[row] + heights_[row];
    }
    // Every cell is emptied; the rows on screen are filled again below.
    for (const auto& [row, cell] : std::exchange(cells_, {}))
        endDisplaying(row, cell);
    // A shorter content may move the offset, which lays the rows out already.
    updateContentSize();
    layoutRows();
}

TableViewCell* TableView::cellForRow(int row)
{
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    if (const auto it = cells_.find(row); it != cells_.end())
        return it->second;
    showRow(row);
    const auto it = cells_.find(row);
    return it != cells_.end() ? it->second : nullptr;
}

std::vector<TableViewCell*> TableView::visibleCells() const
{
    std::vector<TableViewCell*> cells;
    cells.reserve(cells_.size());
    for (const auto& [row, cell] : cells_)
        cells.push_back(cell);
    return cells;
}

TableView::RowRange TableView::rowsOnScreen() const
{
    const int rows = numberOfRows();
    // The table's own height: the indicators lie over the content, and a hidden table's viewport
    // learns its size only when it is shown.
    const double shown = height();
    if (rows == 0 || shown <= 0)
        return {};
    const double top = contentOffset().y();
    const double bottom = top + shown;
    // The first row whose bottom lies below the top edge; the first row that starts at or below the
    // bottom edge.
    const int first = int(std::upper_bound(tops_.begin() + 1, tops_.end(), top) - (tops_.begin() + 1));
    const int last = int(std::lower_bound(tops_.begin(), tops_.begin() + rows, bottom) - tops_.begin());
    return {std::min(first, last), last};
}

QRectF TableView::rectForRow(int row) const
{
    if (row < 0 || row >= numberOfRows())
        return {};
    return QRectF(0, tops_[row], width(), heights_[row]);
}

void TableView::layoutRows()
{
    // A table kept out of the window has no rows on screen: they are made when it shows.
    if (isHidden())
        return;
    // A scroll while a pass runs (a fill that moves the content) is taken up by the same pass.
    if (layingOut_) {
        layoutAgain_ = true;
        return;
    }
    layingOut_ = true;
    do {
        layoutAgain_ = false;
        const RowRange shown = rowsOnScreen();
        std::vector<std::pair<int, TableViewCell*>> leaving;
        for (auto it = cells_.begin(); it != cells_.end();) {
            if (shown.contains(it->first)) {
                ++it;
                continue;
            }
            leaving.emplace_back(*it);
            it = cells_.erase(it);
        }
        for (const auto& [row, cell] : leaving)
            endDisplaying(row, cell);
        // The rows on screen follow the table's width; those without a cell get one.
        const double w = width();
        for (int row = shown.first; row < shown.last && !layoutAgain_; ++row) {
            if (const auto it = cells_.find(row); it != cells_.end())
                setFrame(it->second, QRectF(0, tops_[row], w, heights_[row]));
            else if (!showRow(row))
                layoutAgain_ = true; // the data source reloaded: start over on the new rows
        }
    } while (layoutAgain_);
    layingOut_ = false;
}

bool TableView::showRow(int row)
{
    if (!source_)
        return false;
    const unsigned generation = generation_;
    TableViewCell* cell = takeSpareCell();
    cell->row_ = row;
    setFrame(cell, QRectF(0, tops_[row], width(), heights_[row]));
    cells_[row] = cell;
    cell->show();
    QPointer<TableViewCell> guard(cell);
    source_->fillCell(*this, row, *cell);
    if (!guard) {
        // Taken away by the data source: the row has no cell until the next pass.
        if (const auto it = cells_.find(row); it != cells_.end() && it->second == cell)
            cells_.erase(it);
        return false;
    }
    return generation == generation_;
}

void TableView::endDisplaying(int row, TableViewCell* cell)
{
    if (!cell)
        return;
    if (source_)
        source_->didEndDisplayingCell(*this, row, *cell);
    const auto children = cell->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        removeFromSuperview(child);
    cell->hide();
    cell->row_ = -1;
    cell->pressed_ = false;
    // A row faded out before it went must not leave the next row it holds invisible.
    if (alpha(cell) != 1.0)
        setAlpha(cell, 1.0);
    if (spare_.size() < kSpareCells)
        spare_.push_back(cell);
    else
        removeFromSuperview(cell);
}

TableViewCell* TableView::takeSpareCell()
{
    if (!spare_.empty()) {
        TableViewCell* cell = spare_.back();
        spare_.pop_back();
        return cell;
    }
    auto* cell = new TableViewCell(contentView());
    connect(cell, &TableViewCell::tapped, this, [this](int row) {
        if (source_ && row >= 0 && row < numberOfRows())
            source_->didSelectRow(*this, row);
    });
    return cell;
}

void TableView::updateContentSize()
{
    // The indicators lie over the content, so rows take the table's whole width.
    setContentSize(QSizeF(width(), tops_.empty() ? 0.0 : tops_.back()));
}

void TableView::showEvent(QShowEvent* event)
{
    ScrollView::showEvent(event);
    layoutRows();
}

void TableView::resizeEvent(QResizeEvent* event)
{
    ScrollView::resizeEvent(event);
    updateContentSize();
    layoutRows();
}

} // namespace kit::ui
