/*
 * Builds a wheel picker from a data source. reloadAllComponents() makes one Column per component,
 * sets the columns side by side and fills each with the source's row views, each wrapped in a
 * holder view. A Column slides a strip of fixed-height rows so that the selected row sits across
 * its middle, under the indicator bar. Clicks, drags and wheel notches in a Column go through its
 * callback to userSelected(), which moves the selection with animation and tells the data source
 * only when the row changed. paintEvent draws the wheels' shaded ground and a rounded border,
 * which Qt paints before the child columns.
 */
#include "ink/pen_picker/picker_view.h"

#include "kit/ui/animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ink {

// One wheel: a strip of rows that slides up and down behind the middle of the column.
class PickerView::Column : public QWidget {
public:
    Column(QWidget* parent, std::function<void(int)> chosen)
        : QWidget(parent)
        , strip_(new kit::ui::View(this))
        , chosen_(std::move(chosen))
    {
    }

    // rowView() answers the source's view, which is the holder's first direct child. It is null
    // for a row out of range or for a holder that got a null view.
    int rowCount() const { return int(rows_.size()); }
    // selected_ itself stays clamped to 0 while there are no rows; only the answer becomes -1.
    int selected() const { return rows_.empty() ? -1 : selected_; }
    QWidget* rowView(int row) const
    {
        return row >= 0 && row < rowCount() ? rows_[std::size_t(row)]->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }

    // Puts the rows' views in, replacing the old holders; a view handed back for reuse stays.
    void setRows(const std::vector<QWidget*>& views)
    {
        std::vector<kit::ui::View*> old;
        old.swap(rows_);
        for (std::size_t i = 0; i < views.size(); ++i) {
            // Holders take their width from the column, so the column must already be laid out.
            // reloadAllComponents() does this by calling layoutSubviews() first.
            auto* holder = new kit::ui::View(QRectF(0, i * kRowHeight, width(), kRowHeight), strip_);
            if (views[i]) {
                views[i]->setParent(holder);
                views[i]->show();
            }
            holder->show();
            rows_.push_back(holder);
        }
        for (kit::ui::View* holder : old)
            delete holder;
        // This keeps the selection where rows still exist. For example, row 7 with 5 rows now left
        // becomes row 4, and with no rows left it becomes 0.
        selected_ = std::clamp(selected_, 0, std::max(0, rowCount() - 1));
        place(false);
    }

    void select(int row, bool animated)
    {
        if (rows_.empty())
            return;
        selected_ = std::clamp(row, 0, rowCount() - 1);
        place(animated);
    }

    void place(bool animated)
    {
        // With a 216-point column, row 3 gives a strip top of (216 - 32) / 2 - 3 * 32 = -4. Row 3
        // then spans 92..124, centred on 108.
        const QRectF target(0, stripTop(selected_), width(), rowCount() * kRowHeight);
        if (animated)
            kit::ui::animate(kScrollSeconds, [this, target] { kit::ui::setFrame(strip_, target); });
        else
            kit::ui::setFrame(strip_, target);
    }

    void relayout()
    {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            kit::ui::setFrame(rows_[i], QRectF(0, i * kRowHeight, width(), kRowHeight));
        place(false);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || rows_.empty()) {
            event->ignore();
            return;
        }
        // A pressY_ of -1 means no press is in progress, so moves and releases without a left
        // press are ignored.
        pressY_ = event->position().y();
        pressTop_ = kit::ui::frame(strip_).top();
        dragged_ = false;
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (pressY_ < 0)
            return;
        const double dy = event->position().y() - pressY_;
        // Moving more than 4 points turns the press into a drag and keeps it one until the next
        // press. Smaller jitter still counts as a click.
        if (std::abs(dy) > 4)
            dragged_ = true;
        if (dragged_)
            kit::ui::setFrame(strip_, QRectF(0, pressTop_ + dy, width(), rowCount() * kRowHeight));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (pressY_ < 0)
            return;
        pressY_ = -1;
        int row = 0;
        if (dragged_) {
            // The row whose middle lies nearest the column's middle.
            const double top = kit::ui::frame(strip_).top();
            // With stripTop(0) = 92 and the strip dragged to top -70, this gives (92 + 70) / 32 =
            // 5.06, which rounds to row 5.
            row = int(std::lround((stripTop(0) - top) / kRowHeight));
        } else {
            // A click takes the row under the pointer. A click above or below the strip is clamped
            // to the first or last row.
            row = int(std::floor((event->position().y() - kit::ui::frame(strip_).top()) / kRowHeight));
        }
        // The column does not select the row itself. userSelected() does so with animation, which
        // also snaps back a strip dragged past either end.
        choose(std::clamp(row, 0, rowCount() - 1));
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // Deltas add up, so high-resolution wheels that send pieces of a 120-unit notch still
        // step. A positive delta (wheel up) moves to earlier rows.
        wheel_ += event->angleDelta().y();
        const int notches = wheel_ / 120;
        if (notches == 0 || rows_.empty())
            return;
        wheel_ -= notches * 120;
        choose(std::clamp(selected_ - notches, 0, rowCount() - 1));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        relayout();
    }

private:
    double stripTop(int row) const { return (height() - kRowHeight) / 2 - row * kRowHeight; }
    void choose(int row)
    {
        if (chosen_)
            chosen_(row);
    }

    kit::ui::View* strip_;
    std::vector<kit::ui::View*> rows_;
    int selected_ = 0;
    std::function<void(int)> chosen_;
    double pressY_ = -1;
    double pressTop_ = 0;
    bool dragged_ = false;
    int wheel_ = 0;
};

PickerView::PickerView(QWidget* parent)
    : kit::ui::View(parent)
    , indicatorView_(new kit::ui::View(this))
{
    indicatorView_->setBackgroundColor(QColor(90, 110, 190, 70));
    indicatorView_->setUserInteractionEnabled(false);
    indicatorView_->setVisible(false);
}

PickerView::~PickerView() = default;

// Columns are only removed from or added at the end, so the index each callback captured stays
// that column's index.
void PickerView::reloadAllComponents()
{
    if (!source_)
        return;
    const int count = std::max(0, source_->numberOfComponentsInPickerView());
    while (int(columns_.size()) > count) {
        delete columns_.back();
        columns_.pop_back();
    }
    while (int(columns_.size()) < count) {
        const int component = int(columns_.size());
        auto* column = new Column(this, [this, component](int row) { userSelected(component, row); });
        column->show();
        columns_.push_back(column);
    }
    // Layout runs before the rows are set, so that new columns have their width when setRows()
    // sizes the holders.
    layoutSubviews();
    for (int c = 0; c < count; ++c) {
        Column* column = columns_[std::size_t(c)];
        const int rows = std::max(0, source_->numberOfRowsInComponent(c));
        std::vector<QWidget*> views;
        views.reserve(std::size_t(rows));
        for (int r = 0; r < rows; ++r)
            views.push_back(source_->viewForRow(r, c, column->rowView(r)));
        column->setRows(views);
    }
}

int PickerView::numberOfRows(int component) const
{
    return component >= 0 && component < numberOfComponents() ? columns_[std::size_t(component)]->rowCount() : 0;
}

int PickerView::selectedRowInComponent(int component) const
{
    return component >= 0 && component < numberOfComponents() ? columns_[std::size_t(component)]->selected() : -1;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (component >= 0 && component < numberOfComponents())
        columns_[std::size_t(component)]->select(row, animated);
}

QWidget* PickerView::viewForRow(int row, int component) const
{
    return component >= 0 && component < numberOfComponents() ? columns_[std::size_t(component)]->rowView(row) : nullptr;
}

void PickerView::setShowsSelectionIndicator(bool shows)
{
    indicator_ = shows;
    indicatorView_->setVisible(shows);
}

void PickerView::userSelected(int component, int row)
{
    Column* column = columns_[std::size_t(component)];
    const int before = column->selected();
    column->select(row, true);
    // Clicking the row already selected reports nothing.
    if (row != before && source_)
        source_->didSelectRow(row, component);
}

void PickerView::layoutSubviews()
{
    // The components side by side, centred as a group.
    double total = 0;
    // For example, widths 100 and 60 in a 280-point picker give a total of 165. The first column
    // then starts at 57.5 and the second at 162.5.
    for (int c = 0; c < numberOfComponents(); ++c)
        total += (source_ ? source_->widthForComponent(c) : 0) + (c > 0 ? kComponentGap : 0);
    double x = (width() - total) / 2;
    for (int c = 0; c < numberOfComponents(); ++c) {
        const double w = source_ ? source_->widthForComponent(c) : 0;
        kit::ui::setFrame(columns_[std::size_t(c)], QRectF(x, 0, w, height()));
        x += w + kComponentGap;
    }
    // The bar is 2 points taller than a row on each side. Raising it keeps it above columns
    // created after it.
    kit::ui::setFrame(indicatorView_, QRectF(0, (height() - kRowHeight) / 2 - 2, width(), kRowHeight + 4));
    indicatorView_->raise();
}

void PickerView::paintEvent(QPaintEvent* event)
{
    kit::ui::View::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The wheels' ground, darker towards their top and bottom edges, drawn behind the rows.
    for (const Column* column : columns_) {
        const QRectF r = column->geometry();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(150, 150, 155));
        g.setColorAt(0.3, QColor(245, 245, 245));
        g.setColorAt(0.7, QColor(245, 245, 245));
        g.setColorAt(1, QColor(150, 150, 155));
        p.fillRect(r, g);
    }
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace ink
