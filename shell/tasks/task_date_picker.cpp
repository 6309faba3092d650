#include "shell/tasks/task_date_picker.h"

#include <QCalendarWidget>

namespace tasks {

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
    // Any way of choosing a day (a click, the arrow keys, Page Up and Down) is the picked date: the
    // form never shows one day and saves another.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] { pickDay(calendar_->selectedDate()); });
    connect(calendar_, &QCalendarWidget::clicked, this, &TaskDatePicker::pickDay);
    connect(calendar_, &QCalendarWidget::activated, this, &TaskDatePicker::pickDay);
}

void TaskDatePicker::setDate(const QDateTime& date)
{
    date_ = date;
    const QSignalBlocker quiet(calendar_);
    calendar_->setSelectedDate(date.date());
}

void TaskDatePicker::pickDay(const QDate& day)
{
    if (!day.isValid())
        return;
    QDateTime picked = date_;
    picked.setDate(day);
    const bool changed = picked != date_;
    setDate(picked);
    if (changed)
        emit valueChanged();
}

void TaskDatePicker::resizeEvent(QResizeEvent*)
{
    calendar_->setGeometry(rect());
}

} // namespace tasks
