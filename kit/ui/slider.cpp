/*
 * Moves a thumb picture over a track drawn as two pictures, and turns the pointer into a value.
 * Every change of value goes through setValue, which clamps it, then placeThumb, which moves the
 * thumb view and repaints. paintEvent splits the track at the thumb view's shown centre, so the
 * event filter repaints while that view slides. A press starts tracking, and each move and the
 * release turn pointer x back into a value with valueForThumbCentre. The tracking flag picks the
 * highlighted thumb picture.
 */
#include "kit/ui/slider.h"

#include "kit/ui/animation.h"
#include "kit/ui/image_view.h"
#include "kit/ui/view.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kit::ui {

namespace {
// The thumb of a slider without a thumb picture.
constexpr QSizeF kDefaultThumb{23, 23};
} // namespace

Slider::Slider(QWidget* parent)
    : QWidget(parent)
    , thumbView_(new ImageView(this))
{
    // The thumb is drawn by this widget's own mouse handling; it only shows the picture.
    thumbView_->setUserInteractionEnabled(false);
    thumbView_->installEventFilter(this);
    // Places the thumb for the starting value at the current size; resizeEvent places it again
    // once the widget has its width.
    placeThumb(false);
}

void Slider::setLimits(float minimum, float maximum)
{
    minimum_ = minimum;
    // A maximum below the minimum leaves a single-value range: limits 5 and 2 become 5..5.
    maximum_ = std::max(minimum, maximum);
    // Clamps the current value into the new limits and moves the thumb without reporting
    // valueChanged.
    setValue(value_);
}

void Slider::setValue(float value, bool animated)
{
    value_ = std::clamp(value, minimum_, maximum_);
    placeThumb(animated);
}

void Slider::setThumbImage(const Image& image)
{
    thumb_ = image;
    showThumbPicture();
    // The thumb size comes from this picture, so the thumb's frame must be worked out again.
    placeThumb(false);
}

void Slider::setHighlightedThumbImage(const Image& image)
{
    thumbHighlighted_ = image;
    // No new placement: the thumb's frame still takes its size from the normal picture.
    showThumbPicture();
}

void Slider::setMinimumTrackImage(const Image& image)
{
    minimumTrack_ = image;
    update();
}

void Slider::setMaximumTrackImage(const Image& image)
{
    maximumTrack_ = image;
    update();
}

QSizeF Slider::thumbSize() const
{
    return thumb_.isNull() ? kDefaultThumb : thumb_.size();
}

QRectF Slider::thumbRectForValue(float value) const
{
    const QSizeF t = thumbSize();
    // span is how far the thumb's left edge can travel; it is zero when the widget is no wider
    // than the thumb.
    const double span = std::max(0.0, width() - t.width());
    // Width 223, thumb 23: span 200. Limits 0..1 and value 0.25 give f 0.25, left edge 50 and
    // centre 61.5. Equal limits keep the thumb at the left end.
    const double f = maximum_ > minimum_ ? (std::clamp(value, minimum_, maximum_) - minimum_) / (maximum_ - minimum_) : 0.0;
    return QRectF(f * span, (height() - t.height()) / 2, t.width(), t.height());
}

float Slider::valueForThumbCentre(double x) const
{
    const QSizeF t = thumbSize();
    const double span = width() - t.width();
    if (span <= 0)
        return minimum_;
    // The inverse of thumbRectForValue: centre 61.5 gives (61.5 - 11.5) / 200 = 0.25. Points past
    // either end clamp to 0 or 1.
    const double f = std::clamp((x - t.width() / 2) / span, 0.0, 1.0);
    // Clamped once more, so float rounding cannot step past a limit.
    return std::clamp(float(minimum_ + f * (maximum_ - minimum_)), minimum_, maximum_);
}

void Slider::placeThumb(bool animated)
{
    const QRectF target = thumbRectForValue(value_);
    if (animated)
        animate(kAnimationSeconds, [this, target] { setFrame(thumbView_, target); });
    else
        setFrame(thumbView_, target);
    update();
}

void Slider::showThumbPicture()
{
    // The highlighted picture shows only while tracking, and only if one was set.
    const bool highlighted = tracking_ && !thumbHighlighted_.isNull();
    thumbView_->setImage(highlighted ? thumbHighlighted_ : thumb_);
}

void Slider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeThumb(false);
}

bool Slider::eventFilter(QObject* watched, QEvent* event)
{
    // The tracks end where the thumb is shown, also while it slides.
    if (watched == thumbView_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        update();
    return QWidget::eventFilter(watched, event);
}

void Slider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Uses the thumb view's geometry as shown now, not the value's target, so the tracks follow an
    // animated slide.
    const double centre = thumbView_->geometry().center().x();
    const auto drawTrack = [&](const Image& image, double left, double right) {
        if (image.isNull() || right <= left)
            return;
        const double h = image.size().height();
        // Each track keeps its picture's height, centred vertically, and is stretched over its
        // horizontal span.
        image.draw(painter, QRectF(left, (height() - h) / 2, right - left, h));
    };
    drawTrack(minimumTrack_, 0, centre);
    drawTrack(maximumTrack_, centre, width());
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons pass on to the parent and start no tracking.
        event->ignore();
        return;
    }
    tracking_ = true;
    // Kept so a non-continuous slider reports on release only if the value moved.
    valueAtPress_ = value_;
    const double x = event->position().x();
    const QRectF thumb = thumbRectForValue(value_);
    // A press on the thumb keeps the thumb where it was grabbed; elsewhere the thumb comes to it.
    grabOffset_ = thumb.adjusted(-4, -4, 4, 4).contains(event->position()) ? x - thumb.center().x() : 0;
    showThumbPicture();
    track(x);
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_)
        return;
    track(event->position().x());
    if (rect().contains(event->position().toPoint()))
        emit touchDragInside();
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves tracking on.
    if (!tracking_ || event->button() != Qt::LeftButton)
        return;
    track(event->position().x());
    tracking_ = false;
    showThumbPicture();
    if (!continuous_ && value_ != valueAtPress_)
        emit valueChanged();
}

void Slider::track(double x)
{
    const float v = valueForThumbCentre(x - grabOffset_);
    // An unchanged value emits nothing, so small moves inside one value send no repeated signals.
    if (v == value_)
        return;
    setValue(v);
    if (continuous_)
        emit valueChanged();
}

} // namespace kit::ui
