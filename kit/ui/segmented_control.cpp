/*
 * Shows a row of equal-width segments, each holding a title or a picture, with at most one
 * selected, and turns left clicks into selections. Segments live in one vector, and selected_ and
 * pressed_ index into it. A press records the enabled segment under the pointer in pressed_, and a
 * release over that same segment selects it through the virtual setter and may emit valueChanged.
 * Painting and hit testing both split the width evenly by segment count. Tooltips for picture-only
 * segments come from pictureTooltip.
 */
#include "kit/ui/segmented_control.h"

#include "kit/ui/shortcuts.h"

#include <QHelpEvent>
#include <QToolTip>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kit::ui {

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
{
}

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
{
    for (const QString& title : titles)
        segments_.push_back({title, {}, true});
}

void SegmentedControl::insertSegment(const QString& title, int index)
{
    // Out-of-range indexes are clamped rather than refused: with 3 segments, -5 inserts at the
    // front and 10 appends at position 3.
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{title, {}, true});
    // Keeps the selection on the same segment: with segment 2 selected, inserting at 1 moves it to
    // 3. A selection of kNoSegment (-1) is never below index, so it stays unchanged.
    if (selected_ >= index)
        ++selected_;
    update();
}

void SegmentedControl::insertSegment(const Image& image, int index)
{
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{{}, image, true});
    if (selected_ >= index)
        ++selected_;
    update();
}

void SegmentedControl::removeAllSegments()
{
    segments_.clear();
    selected_ = kNoSegment;
    update();
}

void SegmentedControl::setTitle(const QString& title, int segment)
{
    if (segment < 0 || segment >= numberOfSegments())
        return;
    segments_[segment].title = title;
    // A segment shows a title or a picture, never both, so setting one clears the other.
    segments_[segment].image = {};
    update();
}

QString SegmentedControl::titleForSegment(int segment) const
{
    return segment >= 0 && segment < numberOfSegments() ? segments_[segment].title : QString();
}

void SegmentedControl::setImage(const Image& image, int segment)
{
    if (segment < 0 || segment >= numberOfSegments())
        return;
    segments_[segment].image = image;
    segments_[segment].title.clear();
    update();
}

void SegmentedControl::setEnabled(bool enabled, int segment)
{
    if (segment < 0 || segment >= numberOfSegments())
        return;
    segments_[segment].enabled = enabled;
    update();
}

bool SegmentedControl::isEnabledForSegment(int segment) const
{
    return segment >= 0 && segment < numberOfSegments() && segments_[segment].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int segment)
{
    // kNoSegment is the one out-of-range value accepted, and it clears the selection.
    if (segment != kNoSegment && (segment < 0 || segment >= numberOfSegments()))
        return;
    selected_ = segment;
    update();
}

void SegmentedControl::setStyle(Style style)
{
    style_ = style;
    update();
}

void SegmentedControl::setTintColor(const QColor& tint)
{
    tint_ = tint;
    update();
}

QRectF SegmentedControl::segmentRect(int segment) const
{
    // Clamped to 1 so an empty control does not divide by zero.
    const int n = std::max(1, numberOfSegments());
    const double w = double(width()) / n;
    return QRectF(w * segment, 0, w, height());
}

int SegmentedControl::segmentAt(const QPointF& point) const
{
    if (!rect().contains(point.toPoint()) || segments_.empty())
        return kNoSegment;
    const int n = numberOfSegments();
    // Maps x in proportion to the width: with width 300 and 3 segments, x=150 gives 150*3/300 = 1.
    // The clamp keeps rounding from giving n.
    return std::clamp(int(point.x() * n / std::max(1, width())), 0, n - 1);
}

QSize SegmentedControl::sizeHint() const
{
    int width = 0;
    for (const Segment& s : segments_)
        width += std::max(60, fontMetrics().horizontalAdvance(s.title) + 24);
    return QSize(std::max(width, 60), 30);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    // Only the left button can press a segment, and disabled segments are dropped on the next
    // line.
    pressed_ = event->button() == Qt::LeftButton ? segmentAt(event->position()) : kNoSegment;
    if (pressed_ != kNoSegment && !segments_[pressed_].enabled)
        pressed_ = kNoSegment;
    update();
    event->accept();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = pressed_;
    // Cleared before the checks so the pressed look goes away even when the release selects
    // nothing.
    pressed_ = kNoSegment;
    update();
    event->accept();
    // Releasing away from the pressed segment cancels the tap.
    if (pressed == kNoSegment || segmentAt(event->position()) != pressed)
        return;
    const int before = selected_;
    setSelectedSegmentIndex(pressed);
    // A momentary control reports every tap, even a repeat on the same segment.
    if (selected_ != before || momentary_)
        emit valueChanged();
    if (momentary_) {
        // Cleared only after the signal, so a directly connected slot can still read which segment
        // was tapped.
        selected_ = kNoSegment;
        update();
    }
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor base = tint_.isValid() ? tint_ : (style_ == Style::Bar ? QColor(120, 120, 130) : QColor(245, 245, 245));
    // Disabled as a whole, it is drawn grey and as faint as a disabled button, its selection still
    // shown, so that it never looks as if a click would choose.
    const double faint = isEnabled() ? 1.0 : 0.5;
    // A disabled control loses its tint, and the base becomes its own grey level.
    if (!isEnabled()) {
        const int grey = qGray(base.rgb());
        base = QColor(grey, grey, grey);
    }
    p.setOpacity(faint);
    // Lightness decides how much the selected segment darkens and whether text is white.
    const bool dark = base.lightnessF() < 0.6;
    // The half-pixel inset puts the 1-pixel outline on whole pixels.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = style_ == Style::Bar ? 4 : 7;
    QPainterPath shape;
    shape.addRoundedRect(outer, radius, radius);
    p.save();
    // The clip makes the square segment fills follow the rounded corners.
    p.setClipPath(shape);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRectF r = segmentRect(i);
        // In momentary mode only the pressed segment is drawn darker.
        const bool on = (i == selected_ && !momentary_) || i == pressed_;
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        const QColor c = on ? base.darker(dark ? 150 : 125) : base;
        fill.setColorAt(0, c.lighter(115));
        fill.setColorAt(1, c.darker(108));
        p.fillRect(r, fill);
        const Segment& s = segments_[i];
        // A disabled segment draws its content at 40% of the control's opacity, and the next step
        // restores it for the divider.
        p.setOpacity(faint * (s.enabled ? 1.0 : 0.4));
        if (!s.image.isNull()) {
            const QSizeF size = s.image.size();
            s.image.draw(p, QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size));
        } else {
            p.setPen(dark || on ? Qt::white : QColor(60, 60, 60));
            p.drawText(r, Qt::AlignCenter, s.title);
        }
        p.setOpacity(faint);
        // Each segment after the first draws a divider on its left edge.
        if (i > 0) {
            p.setPen(QPen(base.darker(160), 1));
            p.drawLine(r.topLeft(), r.bottomLeft());
        }
    }
    p.restore();
    // The outline is drawn after the clip is dropped, so it is not cut in half.
    p.setPen(QPen(base.darker(170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

bool SegmentedControl::event(QEvent* event)
{
    // A segment of pictures only says what it does from the string table.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // Only runs when the widget has no tooltip of its own; a set toolTip takes over through
        // QWidget::event.
        auto* help = static_cast<QHelpEvent*>(event);
        const int segment = segmentAt(help->pos());
        QString tip;
        // Only picture segments get a looked-up tip, and the kNoSegment check comes before
        // indexing.
        if (segment != kNoSegment && segments_[size_t(segment)].title.isEmpty())
            tip = pictureTooltip(segments_[size_t(segment)].image.name(), this, segment);
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip, this, segmentRect(segment).toAlignedRect());
        else
            QToolTip::hideText();
        // The event is consumed even with no tip, and hideText removes a tip left from another
        // segment.
        return true;
    }
    return QWidget::event(event);
}

} // namespace kit::ui
