/*
 * The grey track is painted directly in paintEvent, while the blue fill is a child view. The
 * fill's frame is recomputed from progress_ at construction, on each setProgress and on every
 * layout, so a resize keeps the filled share.
 */
#include "exchange/sync_screen/progress_view.h"

#include "kit/ui/animation.h"

#include <QPainter>

#include <algorithm>

namespace exchange::sync {

namespace {

const QColor kTrack(184, 184, 184);
const QColor kFill(0, 122, 255);

} // namespace

ProgressView::ProgressView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    fill_ = new kit::ui::View(this);
    fill_->setBackgroundColor(kFill);
    fill_->setUserInteractionEnabled(false);
    kit::ui::setFrame(fill_, fillFrame());
    fill_->show();
}

QRectF ProgressView::fillFrame() const
{
    // Example: 200 points wide at progress 0.4 gives an 80-point fill, capped at 9 high even in a
    // taller frame.
    return QRectF(0, 0, bounds().width() * progress_, std::min(kHeight, bounds().height()));
}

void ProgressView::setProgress(double progress, bool animated)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    const QRectF target = fillFrame();
    if (animated)
        kit::ui::animate(kSlideSeconds, [this, target] { kit::ui::setFrame(fill_, target); });
    else
        kit::ui::setFrame(fill_, target);
}

void ProgressView::layoutSubviews()
{
    kit::ui::setFrame(fill_, fillFrame());
}

void ProgressView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kTrack);
    const QRectF track(0, 0, width(), std::min<double>(kHeight, height()));
    // A corner radius of half the height gives round ends.
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
}

} // namespace exchange::sync
