#pragma once
// Pictures. Image is a value: the pixels, the name it was loaded under and, for a stretchable
// picture, its cap insets. Named pictures come from the "images" folder of the bundled resources
// (kit::paths::resources()); a missing picture is logged once and gives a null Image, which draws
// nothing, so a forgotten file never stops a screen.

#include "kit/ui/geometry.h"

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;
class QTransform;

namespace kit::ui {

class Image {
public:
    Image() = default;
    explicit Image(QImage pixels, QString name = {});

    // The picture of that file name ("GrayLinen.png"), loaded once and kept for the process.
    static Image named(const QString& name);
    // Starts reading those pictures on threads of their own, for a large one that a screen about
    // to be made will ask for: named() then waits only for what is left of the read.
    static void preload(const QStringList& names);
    // Forgets every loaded picture (tests that change the resource folder).
    static void clearCache();

    bool isNull() const { return pixels_.isNull(); }
    const QImage& pixels() const { return pixels_; }
    // The file name it was loaded under; empty for pictures made in code.
    const QString& name() const { return name_; }
    // Size in points: a picture is drawn one point per pixel unless stretched.
    QSizeF size() const { return pixels_.size(); }

    // A copy that stretches only between its caps: the corners keep their size, the edges stretch
    // along their length and the middle both ways.
    Image resizable(const EdgeInsets& capInsets) const;
    bool isResizable() const { return resizable_; }
    const EdgeInsets& capInsets() const { return caps_; }

    // Draws the picture filling target: stretched between the caps when resizable, else scaled.
    void draw(QPainter& painter, const QRectF& target) const;

    friend bool operator==(const Image& a, const Image& b)
    {
        return a.name_ == b.name_ && a.resizable_ == b.resizable_ && a.caps_ == b.caps_ && a.pixels_ == b.pixels_;
    }

private:
    void drawPieces(QPainter& painter, const QRectF& target) const;
    void drawMadeSmaller(QPainter& painter, const QRectF& target, const QTransform& toDevice) const;

    QImage pixels_;
    QString name_;
    EdgeInsets caps_;
    bool resizable_ = false;
};

} // namespace kit::ui
