#pragma once
// An on/off switch as the tablet draws it: a rounded track, filled with the on-tint while on, and a
// white knob that slides to the side of the state. Like the platform's switch it keeps its own
// size (79 x 27 points) at the top left of whatever frame it is given. A click flips it, sliding
// the knob, and then runs the action (the platform's "touch up inside"); setOn() in code runs
// nothing.

#include "kit/ui/view.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

namespace kit::ui {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSizeF kSize{79, 27};
    static constexpr double kSlideSeconds = 0.2;

    explicit Switch(const QRectF& frame, QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    // Sets the state, sliding the knob when animated; runs no action.
    void setOn(bool on, bool animated);

    void setOnTintColor(const QColor& tint);
    QColor onTintColor() const { return onTint_; }

    // Runs after a click has flipped the switch. One action; a new one replaces it.
    void setAction(std::function<void()> action) { action_ = std::move(action); }

    // Where the knob rests for a state, in the switch's points.
    static QRectF knobFrame(bool on);
    // The knob's view (its frame() is where it is going).
    QWidget* knob() const { return knob_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;

private:
    void placeKnob(bool animated);

    QColor onTint_{0, 122, 255};
    QPointer<View> knob_;
    std::function<void()> action_;
    bool animateNext_ = false;
};

} // namespace kit::ui
