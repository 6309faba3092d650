#pragma once
// Geometry shared by the widget kit. Every view is placed by a frame in points; one point is one
// logical (device-independent) pixel of the window, so the window of the tablet's screen is
// 768 x 1004 points in portrait and 1024 x 748 in landscape whatever the monitor's pixel density.

#include <QMarginsF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

namespace kit::ui {

// Distances from the four edges of a rectangle, in points (top, left, bottom, right as the
// platform orders them).
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    static EdgeInsets all(double v) { return {v, v, v, v}; }
    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

inline bool isLandscape(InterfaceOrientation o)
{
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

// The screen below the status bar, in points.
inline QSizeF screenSize(InterfaceOrientation o)
{
    return isLandscape(o) ? QSizeF(1024, 748) : QSizeF(768, 1004);
}

// The pixel rectangle a frame covers: edges rounded to the nearest whole point, so that two frames
// that share an edge in points share it on screen too.
inline QRect pixelRect(const QRectF& frame)
{
    const int left = qRound(frame.left());
    const int top = qRound(frame.top());
    const int right = qRound(frame.left() + frame.width());
    const int bottom = qRound(frame.top() + frame.height());
    return QRect(left, top, right - left, bottom - top);
}

} // namespace kit::ui
