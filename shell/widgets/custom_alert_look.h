#pragma once
// The look of the application's one alert: a rounded grey-edged panel with a vertical gradient,
// fine diagonal stripes and a border, in three styles: 1 the error look (dark red), 2 the success
// look (dark green), anything else (0, no style at all) the plain dark grey look.
//
// The drawing is plain QPainter work, kept apart from the alert widget so that it can be drawn
// into an image and checked, and so the widget stays a thin shell around it.

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

struct CustomAlertLook {
    enum Style { Plain = 0, Error = 1, Success = 2 };

    // The gradient colours at 0, 0.57 and 1.0 of the height, top to bottom.
    QColor stops[3];
    double borderWidth;
    QColor border;

    // The look for a style number; no value and every number but 1 and 2 give the plain look.
    static CustomAlertLook forStyle(std::optional<int> style);

    // Title and message text: light grey with a black shadow one point below.
    static QColor textColor() { return QColor(210, 210, 210); }
    static QColor textShadowColor() { return Qt::black; }
    static QPointF textShadowOffset() { return {0, 1}; }
};

// The diagonal stripes of an alert of the given size: n = whole part of (w + h / 4) lines, line i
// (from 1) running from (4i, 0) to (0, 4i). They reach far past the panel and are cut by its
// outline when drawn.
std::vector<QLineF> customAlertStripes(double width, double height);

// The panel's outline: the bounds inset by 6.5 points, corners of radius 10.
QRectF customAlertOutlineRect(const QRectF& bounds);

// Strokes the stripes of an alert of the given size where the painter's clip lets them show, which
// lies within panel (the panel's rectangle, inside the alert's bounds).
void paintCustomAlertStripes(QPainter& painter, double width, double height, const QRectF& panel);

// Draws the whole alert background into bounds (the widget's rectangle, normally at (0, 0)).
void paintCustomAlertBackground(QPainter& painter, const QRectF& bounds, std::optional<int> style);

// The background of one alert, drawn once into a picture of the device's own pixels and then
// copied: an alert is painted again for every frame of its fade in and out, and its shadows are
// blurred by hand. The copy matches drawing it directly (it is drawn at the same scale and the same
// fraction of a pixel, to within a level of 255 here and there), so it stays sharp through a
// scaled stage and on a high-density screen; the picture is drawn again when the place, the look,
// the scale or the fraction changes. Where a point is at most a device pixel (drawing directly is
// cheap there) or the painter turns, the background is drawn directly.
class CustomAlertBackground {
public:
    void paint(QPainter& painter, const QRectF& bounds, std::optional<int> style);

    // The picture last drawn (null before the first paint).
    const QImage& picture() const { return picture_; }

private:
    struct Key {
        QRectF bounds;
        int look = 0;
        double scaleX = 0;
        double scaleY = 0;
        QPointF fraction;
        double deviceRatio = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    QImage picture_;
};
