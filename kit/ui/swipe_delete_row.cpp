#include "kit/ui/swipe_delete_row.h"

#include "kit/ui/animation.h"
#include "kit/ui/button.h"

#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace kit::ui {

namespace {
const QColor kDeleteRed(200, 30, 30);
}

SwipeDeleteRow::SwipeDeleteRow(const QRectF& frame, const QString& deleteTitle, QWidget* parent) : View(frame, parent)
{
    deleteButton_ = new Button(Button::Type::Custom,
                               QRectF(frame.width() - kDeleteWidth - 10, (frame.height() - kDeleteHeight) / 2,
                                      kDeleteWidth, kDeleteHeight),
                               this);
    deleteButton_->setTitle(deleteTitle);
    deleteButton_->setTitleColor(Qt::white);
    deleteButton_->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(kDeleteRed.name()));
    deleteButton_->hide();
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
    if (std::fabs(moved.x()) <= kSwipe || std::fabs(moved.x()) <= std::fabs(moved.y()))
        return;
    swiped_ = true;
    showPressed(false);
    deleteButton_->setVisible(moved.x() < 0);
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
    if (deleteButton_->isVisible())
        deleteButton_->hide();
    else if (onTap)
        onTap();
}

void SwipeDeleteRow::showPressed(bool pressed)
{
    if (selectionColor_.isValid())
        setBackgroundColor(pressed ? selectionColor_ : QColor());
}

} // namespace kit::ui
