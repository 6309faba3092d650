#pragma once
// The two controls of the task form the widget kit does not have yet: a date picker in date mode
// and an on/off switch.

#include <QAbstractButton>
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

// An on/off switch: a rounded track, tinted when on, with a round knob at the side of its state.
class TaskSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TaskSwitch(QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    QSize sizeHint() const override { return {50, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tasks
