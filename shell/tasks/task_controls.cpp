/*
 * Two controls for the task form. TaskDatePicker wraps a QCalendarWidget that fills it, but date_
 * is the value it holds: a click or activation goes through pickDay, which replaces only the day,
 * keeps the time, and emits valueChanged only when the value really changed, while setDate updates
 * quietly. TaskSwitch is a checkable button that paints itself as a rounded track with a knob.
 */
#include "shell/tasks/task_controls.h"

#include <QCalendarWidget>
#include <QPainter>

namespace tasks {

namespace {
const QColor kSwitchOnTint(40, 40, 180);
const QColor kSwitchOffTrack(225, 225, 225);
} // namespace

TaskDatePicker::TaskDatePicker(const QDateTime& date, QWidget* parent)
    : QWidget(parent)
    , calendar_(new QCalendarWidget(this))
    , date_(date)
{
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar_->setGridVisible(false);
    QFont small = calendar_->font();
    small.setPointSizeF(9);
    calendar_->setFont(small);
    calendar_->setStyleSheet(QStringLiteral("QCalendarWidget QWidget { background: white; color: black; }"));
    calendar_->setSelectedDate(date_.date());
    connect(calendar_, &QCalendarWidget::clicked, this, &TaskDatePicker::pickDay);
    connect(calendar_, &QCalendarWidget::activated, this, &TaskDatePicker::pickDay);
}

void TaskDatePicker::setDate(const QDateTime& date)
{
    date_ = date;
    // Blocked so the calendar's signals do not come back into the picker while the shown day is
    // moved.
    const QSignalBlocker quiet(calendar_);
    calendar_->setSelectedDate(date.date());
}

void TaskDatePicker::pickDay(const QDate& day)
{
    if (!day.isValid())
        return;
    QDateTime picked = date_;
    picked.setDate(day);
    // Compared before setDate, which overwrites date_; picking the day already held emits nothing.
    const bool changed = picked != date_;
    setDate(picked);
    if (changed)
        emit valueChanged();
}

void TaskDatePicker::resizeEvent(QResizeEvent*)
{
    calendar_->setGeometry(rect());
}

TaskSwitch::TaskSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void TaskSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    // With the 50 x 30 size hint the track is 48 x 28 from (1, 1), radius 14, knob 26; the knob's
    // left edge is 22 when on (49 - 26 - 1) and 2 when off.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(isOn() ? kSwitchOnTint : kSwitchOffTrack);
    p.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2;
    const double x = isOn() ? track.right() - knob - 1 : track.left() + 1;
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
}

} // namespace tasks
