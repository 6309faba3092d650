#pragma once
// A stepper in the platform's manner: a "−" half and a "+" half that step a value between its
// limits. Each tap that changes the value reports valueChanged() (a held press does not repeat);
// setting the value in code reports nothing. Without wrapping, a tap past a limit does nothing and that half shows disabled.

#include <QSizeF>
#include <QWidget>

namespace ink {

class Stepper : public QWidget {
    Q_OBJECT
public:
    // The size the platform gives a stepper.
    static constexpr QSizeF kNaturalSize{94, 27};

    explicit Stepper(QWidget* parent = nullptr);

    void setMinimumValue(double v);
    void setMaximumValue(double v);
    void setStepValue(double v) { step_ = v > 0 ? v : step_; }
    void setWraps(bool wraps) { wraps_ = wraps; }

    double value() const { return value_; }
    // Held within the limits.
    void setValue(double v);

    // One step down or up, as a tap on that half; reports valueChanged() when the value moved.
    void decrement();
    void increment();

    QSize sizeHint() const override;

signals:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stepBy(double delta);

    double minimum_ = 0;
    double maximum_ = 100;
    double step_ = 1;
    double value_ = 0;
    bool wraps_ = false;
    int pressedHalf_ = -1; // 0 minus, 1 plus
};

} // namespace ink
