/*
 * A row view that takes the mouse itself to tell taps from sideways swipes. It keeps the delete
 * button as a hidden child at its right end. A press records its start and shows the selection
 * colour. The first move that goes more than kSwipe sideways, and more sideways than vertically,
 * makes the press a swipe, which shows the button for leftward moves and hides it for rightward
 * ones. slideOut animates the frame to the right and calls done through a QPointer guard.
 */
#include "kit/ui/swipe_delete_row.h"

#include "kit/ui/animation.h"
#include "kit/ui/button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace kit::ui {

namespace {
const QColor kDeleteRed(200, 30, 30);

// The button's red, drawn as its background picture: the button paints itself, so a style sheet's
// background would never show, and its white title would vanish on a white list.
Image deleteBackground(bool pressed)
{
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A 20-by-20 rounded square; its corner radius 5 lies within the insets of 6 given below.
    path.addRoundedRect(QRectF(0.5, 0.5, 19, 19), 5, 5);
    p.fillPath(path, pressed ? kDeleteRed.darker(130) : kDeleteRed);
    p.end();
    return Image(img).resizable(EdgeInsets::all(6));
}
} // namespace

SwipeDeleteRow::SwipeDeleteRow(const QRectF& frame, const QString& deleteTitle, QWidget* parent) : View(parent)
{
    // Starts with an empty frame; layoutSubviews places it.
    deleteButton_ = new Button(Button::Type::Custom, QRectF(), this);
    deleteButton_->setTitle(deleteTitle);
    deleteButton_->setTitleColor(Qt::white);
    deleteButton_->setBackgroundImage(deleteBackground(false));
    deleteButton_->setBackgroundImage(deleteBackground(true), Button::State::Highlighted);
    deleteButton_->hide();
    setFrame(frame);
    // Called directly so the button sits at the row's current width right away.
    layoutSubviews();
}

void SwipeDeleteRow::layoutSubviews()
{
    // At the right end of the row as it is now: a row is often built before its table has its
    // width.
    const QRectF b = bounds();
    // A row 320 wide and 44 high puts the button at x 230, y 7, 80 by 30.
    kit::ui::setFrame(deleteButton_, QRectF(b.width() - kDeleteWidth - 10, (b.height() - kDeleteHeight) / 2,
                                            kDeleteWidth, kDeleteHeight));
}

void SwipeDeleteRow::slideOut(std::function<void()> done)
{
    animate(kSlideSeconds, [this] { setFrame(frame().translated(frame().width(), 0)); },
            [self = QPointer<SwipeDeleteRow>(this), done = std::move(done)](bool) {
                if (self && done)
                    done();
            });
}

void SwipeDeleteRow::mousePressEvent(QMouseEvent* event)
{
    // A press of another button is never a tap or a swipe, but the event is still accepted.
    pressed_ = event->button() == Qt::LeftButton;
    swiped_ = false;
    start_ = event->position();
    showPressed(pressed_);
    event->accept();
}

void SwipeDeleteRow::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressed_ || swiped_)
        return;
    const QPointF moved = event->position() - start_;
    // A move of (35, 10) is a swipe; (35, 40) and (25, 0) are not.
    if (std::fabs(moved.x()) <= kSwipe || std::fabs(moved.x()) <= std::fabs(moved.y()))
        return;
    // Once set, later moves of this press are ignored, so the first qualifying move decides the
    // direction.
    swiped_ = true;
    showPressed(false);
    deleteButton_->setVisible(moved.x() < 0);
    // Raised so it stays above content children added after it.
    deleteButton_->raise();
}

void SwipeDeleteRow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool tap = pressed_ && !swiped_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    showPressed(false);
    if (!tap)
        return;
    // A tap while the button shows only hides it and does not run onTap.
    if (deleteButton_->isVisible())
        deleteButton_->hide();
    else if (onTap)
        onTap();
}

void SwipeDeleteRow::showPressed(bool pressed)
{
    // Without a selection colour the background is never touched.
    if (selectionColor_.isValid())
        setBackgroundColor(pressed ? selectionColor_ : QColor());
}

} // namespace kit::ui
