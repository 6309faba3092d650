#pragma once
// Views placed by frame. Any QWidget can be placed with setFrame() and faded with setAlpha(); both
// take part in animations (animation.h). View is the base of the kit's own views: a QWidget with a
// frame in points, a background colour and a layout pass.

#include "kit/ui/geometry.h"

#include <QColor>
#include <QFont>
#include <QWidget>

namespace kit::ui {

// The frame of a view in its parent's points. Inside animate() the change is animated.
void setFrame(QWidget* view, const QRectF& frame);
// The frame last set (the end of a running animation); the widget's geometry for widgets that were
// never placed with setFrame or were moved by other means since.
QRectF frame(const QWidget* view);
// (0, 0, width, height) of frame().
QRectF bounds(const QWidget* view);

// Opacity 0..1 of a view and everything in it. Below 0.01 a view no longer takes touches or clicks,
// as a hidden one. Inside animate() the change is animated.
void setAlpha(QWidget* view, double alpha);
// The interface draws one pixel per point: a font whose size was set in points gets that many
// pixels instead (a font without a size of its own is left as it is).
QFont interfaceFont(QFont font);
double alpha(const QWidget* view);
// The alpha the screen shows the view at now: alpha() once any fade of it has ended.
double shownAlpha(const QWidget* view);

// The views directly in view, lowest first, without the ones the kit keeps beside them to draw
// their shadows and fades.
QList<QWidget*> subviews(const QWidget* view);

// Adds view to parent, on top of its other children, and shows it.
void addSubview(QWidget* parent, QWidget* view);
// Takes view off the screen and deletes it once control returns to the event loop.
void removeFromSuperview(QWidget* view);

class View : public QWidget {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);
    explicit View(const QRectF& frame, QWidget* parent = nullptr);

    void setFrame(const QRectF& f) { kit::ui::setFrame(this, f); }
    QRectF frame() const { return kit::ui::frame(this); }
    QRectF bounds() const { return kit::ui::bounds(this); }
    void setAlpha(double a) { kit::ui::setAlpha(this, a); }
    double alpha() const { return kit::ui::alpha(this); }
    void addSubview(QWidget* view) { kit::ui::addSubview(this, view); }

    // Transparent (no colour) by default.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return background_; }

    // When false, touches and clicks pass through to what lies below.
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const;

    // Runs the layout pass now.
    void layoutIfNeeded() { layoutSubviews(); }

protected:
    // Places the children; runs whenever the view's size changes and when it is first shown.
    virtual void layoutSubviews() {}

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
};

} // namespace kit::ui
