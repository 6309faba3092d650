#pragma once
// The task form's date picker in date mode, which the widget kit does not have.

#include <QDateTime>
#include <QWidget>

class QCalendarWidget;

namespace tasks {

// Picks a day. The date it holds keeps the time of day it was given: choosing another day changes
// only the day, so the hour of a task's reminder is the hour the picker started with.
class TaskDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit TaskDatePicker(const QDateTime& date, QWidget* parent = nullptr);

    QDateTime date() const { return date_; }
    // Shows date, reporting nothing.
    void setDate(const QDateTime& date);

    // The user's choice of a day, as a tap on the calendar makes it.
    void pickDay(const QDate& day);

signals:
    void valueChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCalendarWidget* calendar_;
    QDateTime date_;
};

} // namespace tasks
