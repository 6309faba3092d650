#pragma once
// A horizontal slider in the platform's manner: a thumb picture that moves along a track drawn as
// two pictures (the minimum track left of the thumb, the maximum track right of it). A press
// anywhere on it takes the thumb along with the pointer.
//
// It reports valueChanged() while the thumb moves when continuous, else once when it is let go
// having moved; touchDragInside() for every move of a press that stays over the slider. Setting
// the value in code reports nothing; an animated set slides the thumb over 0.2 s on the kit clock.
// The value is a float held within the limits, so a value outside them ends at the nearest one.

#include "kit/ui/image.h"

#include <QWidget>

namespace kit::ui {

class ImageView;

class Slider : public QWidget {
    Q_OBJECT
public:
    static constexpr double kAnimationSeconds = 0.2;

    explicit Slider(QWidget* parent = nullptr);

    // Limits; the value is held within them (the maximum is raised to the minimum if below it).
    void setLimits(float minimum, float maximum);
    float minimumValue() const { return minimum_; }
    float maximumValue() const { return maximum_; }

    float value() const { return value_; }
    void setValue(float value, bool animated = false);

    void setContinuous(bool continuous) { continuous_ = continuous; }
    bool isContinuous() const { return continuous_; }

    void setThumbImage(const Image& image);            // the normal state
    void setHighlightedThumbImage(const Image& image); // while pressed
    void setMinimumTrackImage(const Image& image);
    void setMaximumTrackImage(const Image& image);

    // Where the thumb stands for value, in the slider's points.
    QRectF thumbRectForValue(float value) const;
    // The value for a thumb centre at x.
    float valueForThumbCentre(double x) const;

    bool isTracking() const { return tracking_; }

signals:
    void valueChanged();
    void touchDragInside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSizeF thumbSize() const;
    void placeThumb(bool animated);
    void track(double x);
    void showThumbPicture();

    float minimum_ = 0;
    float maximum_ = 1;
    float value_ = 0;
    bool continuous_ = true;
    Image thumb_;
    Image thumbHighlighted_;
    Image minimumTrack_;
    Image maximumTrack_;
    ImageView* thumbView_;

    bool tracking_ = false;
    double grabOffset_ = 0; // pointer x minus the thumb centre at the press
    float valueAtPress_ = 0;
};

} // namespace kit::ui
