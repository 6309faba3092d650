#pragma once
// The soft shadow a view casts around its frame (a container's dark edge, a thumbnail's glow).
// A view of its own, just below the view and following it, paints it from a picture made once for
// each size and look, so a shadow costs no more than drawing a picture and looks the same at one
// point per pixel and through the scaled stage. The shadow is that of the view's rectangle and is
// only seen outside it: what the view itself shows is never darkened, also where it is clear.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include <optional>

class QWidget;

namespace kit::ui {

struct Shadow {
    QColor color;      // with the shadow's opacity as its alpha
    QPointF offset;    // of the shadow from the view, in points
    double blur = 0;   // how far the shadow spreads, in points (the blur radius)
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

// Gives view this shadow in place of any it had; nullopt takes its shadow away.
void setShadow(QWidget* view, const std::optional<Shadow>& shadow);
// The shadow view casts, if any.
std::optional<Shadow> shadowOf(const QWidget* view);

// The picture of the shadow a rectangle of viewSize casts, and where its top left lies from the
// rectangle's (origin, zero or negative). Made once for each size and look, then kept.
QImage shadowPicture(const QSize& viewSize, const Shadow& shadow, QPoint* origin = nullptr);

} // namespace kit::ui
