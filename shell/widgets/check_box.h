#pragma once
// The task list's done box: a button that flips between a ticked and an empty picture each time it
// is tapped ("Checked.png" / "UnChecked.png"), its picture on the left of its frame.

#include "kit/ui/button.h"

class UICheckBox : public kit::ui::Button {
    Q_OBJECT
public:
    explicit UICheckBox(QWidget* parent = nullptr);
    explicit UICheckBox(const QRectF& frame, QWidget* parent = nullptr);

    // The tap: flips the flag and shows the matching picture, then reports toggled(checked).
    void checkBoxClicked();
    // Tick / untick and show the picture, reporting nothing.
    void check();
    void unCheck();

    // The flag alone; the picture stays as it is.
    bool checked() const { return checked_; }
    void setChecked(bool checked) { checked_ = checked; }

signals:
    // After a tap has flipped the box.
    void checkedChanged(bool checked);

private:
    void showPicture();
    bool checked_ = false;
};
