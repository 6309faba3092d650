#include "kit/ui/table_view.h"

#include <QMouseEvent>
#include <QPointer>

namespace kit::ui {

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
    if (pressed_ && inside && event->button() == Qt::LeftButton)
        emit tapped(row_);
    pressed_ = false;
    event->accept();
}

TableView::TableView(QWidget* parent)
    : ScrollView(parent)
{
    setShowsHorizontalScrollIndicator(false);
}

void TableView::reloadData()
{
    const int rows = source_ ? std::max(0, source_->numberOfRows(*this)) : 0;
    heights_.assign(rows, 0);
    for (int row = 0; row < rows; ++row)
        heights_[row] = std::max(0.0, source_->heightForRow(*this, row));

    // Surplus cells go; the rest are emptied and filled again.
    while (static_cast<int>(cells_.size()) > rows) {
        removeFromSuperview(cells_.back());
        cells_.pop_back();
    }
    while (static_cast<int>(cells_.size()) < rows) {
        auto* cell = new TableViewCell(contentView());
        connect(cell, &TableViewCell::tapped, this, [this](int row) {
            if (source_ && row >= 0 && row < numberOfRows())
                source_->didSelectRow(*this, row);
        });
        cell->show();
        cells_.push_back(cell);
    }
    for (TableViewCell* cell : cells_) {
        const auto children = cell->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            removeFromSuperview(child);
    }
    layoutCells();
    for (int row = 0; row < rows; ++row) {
        // The data source may reload from inside a fill; stop when this pass is stale.
        QPointer<TableViewCell> cell = cells_[row];
        cell->row_ = row;
        source_->fillCell(*this, row, *cell);
        if (!cell || row >= numberOfRows() || cells_[row] != cell)
            break;
    }
}

TableViewCell* TableView::cellForRow(int row) const
{
    return row >= 0 && row < numberOfRows() ? cells_[row] : nullptr;
}

QRectF TableView::rectForRow(int row) const
{
    if (row < 0 || row >= numberOfRows())
        return {};
    double y = 0;
    for (int r = 0; r < row; ++r)
        y += heights_[r];
    return QRectF(0, y, width(), heights_[row]);
}

void TableView::layoutCells()
{
    // The indicators lie over the content, so rows take the table's whole width.
    const double w = width();
    double y = 0;
    for (std::size_t row = 0; row < cells_.size(); ++row) {
        setFrame(cells_[row], QRectF(0, y, w, heights_[row]));
        y += heights_[row];
    }
    setContentSize(QSizeF(w, y));
}

void TableView::resizeEvent(QResizeEvent* event)
{
    ScrollView::resizeEvent(event);
    layoutCells();
}

} // namespace kit::ui
