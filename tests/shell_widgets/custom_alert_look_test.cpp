#include "shell/widgets/custom_alert_look.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

QImage render(std::optional<int> style, int w = 300, int h = 200)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintCustomAlertBackground(p, QRectF(0, 0, w, h), style);
    return image;
}

struct LookCase {
    std::optional<int> style;
    QColor top;
    double borderWidth;
    QColor border;
};

TEST(CustomAlertLook, StylesOneAndTwoAreErrorAndSuccessEverythingElseIsPlain)
{
    const QColor plainTop(60, 60, 60);
    const LookCase cases[] = {
        {std::nullopt, plainTop, 1, QColor(210, 210, 210)},
        {0, plainTop, 1, QColor(210, 210, 210)},
        {1, QColor(120, 40, 60), 2, QColor(90, 30, 30)},
        {2, QColor(60, 80, 60), 2, QColor(30, 70, 30)},
        {3, plainTop, 1, QColor(210, 210, 210)},
        {-1, plainTop, 1, QColor(210, 210, 210)},
    };
    for (const LookCase& c : cases) {
        const CustomAlertLook look = CustomAlertLook::forStyle(c.style);
        EXPECT_EQ(look.stops[0], c.top) << c.style.value_or(-99);
        EXPECT_EQ(look.borderWidth, c.borderWidth);
        EXPECT_EQ(look.border, c.border);
    }
    EXPECT_EQ(CustomAlertLook::forStyle(1).stops[2], QColor(30, 22, 22));
    EXPECT_EQ(CustomAlertLook::forStyle(2).stops[1], QColor(40, 60, 40));
}

TEST(CustomAlertLook, StripesOfA300By200Alert)
{
    const auto stripes = customAlertStripes(300, 200);
    ASSERT_EQ(stripes.size(), 350u);
    EXPECT_EQ(stripes.front(), QLineF(4, 0, 0, 4));
    EXPECT_EQ(stripes.back(), QLineF(1400, 0, 0, 1400));
    EXPECT_EQ(customAlertStripes(301.9, 3.9).size(), 302u); // the fraction is dropped
    EXPECT_EQ(customAlertOutlineRect(QRectF(0, 0, 300, 200)), QRectF(6.5, 6.5, 287, 187));
}

// Drawn, the looks differ where they should: the panel's colour runs dark red, dark green or grey,
// the border sits on the outline, and nothing of the panel lies outside it but the shadow.
TEST(CustomAlertLook, DrawnPanelFollowsItsLook)
{
    const QImage plain = render(std::nullopt);
    EXPECT_EQ(render(0), plain);
    EXPECT_EQ(render(3), plain);

    const QImage error = render(1);
    const QImage success = render(2);
    EXPECT_NE(error, plain);
    EXPECT_NE(success, plain);

    // Average colour of a patch in the upper middle, stripes included.
    auto average = [](const QImage& img) {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = 30; y < 60; ++y)
            for (int x = 100; x < 200; ++x, ++n) {
                const QColor c = img.pixelColor(x, y);
                r += c.red(), g += c.green(), b += c.blue();
            }
        return std::array<long, 3>{r / n, g / n, b / n};
    };
    const auto e = average(error), s = average(success), p = average(plain);
    EXPECT_GT(e[0], e[1] + 30);
    EXPECT_GT(s[1], s[0] + 10);
    EXPECT_NEAR(p[0], p[1], 1);
    EXPECT_NEAR(p[1], p[2], 1);
    // The top is lighter than the bottom in every look.
    for (const QImage* img : {&plain, &error, &success}) {
        EXPECT_GT(qGray(img->pixel(150, 20)) + qGray(img->pixel(152, 20)),
                  qGray(img->pixel(150, 180)) + qGray(img->pixel(152, 180)));
        EXPECT_EQ(qAlpha(img->pixel(150, 100)), 255);
    }
    // Left edge of the outline (x = 6.5), half way down: the border colour.
    const QColor plainEdge = plain.pixelColor(6, 100);
    EXPECT_GT(plainEdge.red(), 150);
    const QColor errorEdge = error.pixelColor(6, 100);
    EXPECT_GT(errorEdge.red(), errorEdge.green() + 30);
    EXPECT_LT(errorEdge.red(), 150);
    // Far corner: outside the panel and its shadow.
    EXPECT_EQ(qAlpha(plain.pixel(0, 0)), 0);
    // Just below the panel: the shadow, black and partly opaque.
    const QRgb shadow = plain.pixel(150, 196);
    EXPECT_GT(qAlpha(shadow), 0);
    EXPECT_LT(qAlpha(shadow), 255);
    EXPECT_EQ(qRed(shadow), 0);
}

TEST(CustomAlertLook, TinyOrEmptyBoundsDrawNothing)
{
    const QImage img = render(1, 12, 12);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(img.pixel(x, y), 0u);
}

// Where and how an alert is painted: the device's pixel ratio, then the world transform the window's
// stage (or nothing) sets: a scale and a move, often by a fraction of a pixel. Where a point is at
// most a device pixel the background is drawn directly, else copied from its picture.
struct Placement {
    double ratio;
    double scale;
    QPointF offset;
    bool fromPicture;
};

const Placement kPlacements[] = {
    {1, 1, {0, 0}, false},
    {1, 0.78125, {31.3, 47.7}, false}, // a 1280 x 800 window
    {2, 0.78125, {31.3, 47.7}, true},  // a 2560 x 1600 window at scale 2
    {2, 1, {0, 0}, true},
    {1.5, 1, {3.25, 1}, true},
    {2, 1.37, {0.41, 0.93}, true},
    {1, 2.5, {-3.7, 5.2}, true},
};

QImage deviceImage(const Placement& at, QSizeF points)
{
    QImage image((points * at.scale + QSizeF(at.offset.x(), at.offset.y()) + QSizeF(2, 2)).toSize() * at.ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(at.ratio);
    image.fill(Qt::transparent);
    return image;
}

void place(QPainter& painter, const Placement& at)
{
    painter.translate(at.offset);
    painter.scale(at.scale, at.scale);
}

// How far two pictures of one size are apart: the largest difference in a channel of a pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

QString describe(const Placement& at)
{
    return QString("ratio %1, scale %2, at %3, %4").arg(at.ratio).arg(at.scale).arg(at.offset.x()).arg(at.offset.y());
}

// Wider than a device pixel, the stripes are drawn in pieces over the panel; they show as the whole
// lines do through the panel's clip. Ends moved along a line may move its edges by a fraction of
// the rasteriser's grid: a pixel may come out one level of 255 apart, never more.
TEST(CustomAlertLook, StripesShowAsTheWholeLinesThroughTheClip)
{
    const QRectF bounds(0, 0, 64, 47);
    QPainterPath outline;
    outline.addRoundedRect(customAlertOutlineRect(bounds), 10, 10);
    for (const Placement& at : kPlacements) {
        auto draw = [&](auto stripes) {
            QImage image = deviceImage(at, bounds.size());
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            place(p, at);
            p.setClipPath(outline);
            p.setClipRect(QRectF(0, 0, bounds.width(), bounds.height() + 1), Qt::IntersectClip);
            stripes(p);
            return image;
        };
        const QImage whole = draw([&](QPainter& p) {
            QPainterPath lines;
            for (const QLineF& line : customAlertStripes(bounds.width(), bounds.height())) {
                lines.moveTo(line.p1());
                lines.lineTo(line.p2());
            }
            QPen pen(QColor(0, 0, 0, 64), 1);
            pen.setCapStyle(Qt::RoundCap);
            p.strokePath(lines, pen);
        });
        const QImage drawn = draw([&](QPainter& p) {
            paintCustomAlertStripes(p, bounds.width(), bounds.height(), outline.boundingRect());
        });
        EXPECT_LE(largestDifference(drawn, whole), 1) << describe(at).toStdString();
        EXPECT_GT(largestDifference(whole, deviceImage(at, bounds.size())), 10) << "stripes drawn";
    }
}

// The background copied from its picture is the background drawn directly, also at a fraction of a
// pixel through a scaled stage on a high-density screen: no blur, no shift. The gradient and the
// edges are worked out in floating point from a transform moved by whole pixels, so a pixel may
// come out one level of 255 apart, never more.
TEST(CustomAlertBackground, CopyMatchesDrawingDirectly)
{
    const QRectF bounds(0, 0, 150, 110);
    for (const Placement& at : kPlacements) {
        QImage direct = deviceImage(at, bounds.size());
        QImage copied = direct;
        CustomAlertBackground background;
        {
            QPainter p(&direct);
            place(p, at);
            // As a widget's painter is.
            p.setClipRect(bounds);
            paintCustomAlertBackground(p, bounds, 1);
        }
        for (int frame = 0; frame < 2; ++frame) {
            copied.fill(Qt::transparent);
            QPainter p(&copied);
            place(p, at);
            p.setClipRect(bounds);
            background.paint(p, bounds, 1);
        }
        EXPECT_LE(largestDifference(copied, direct), 1) << describe(at).toStdString();
        EXPECT_EQ(background.picture().isNull(), !at.fromPicture) << describe(at).toStdString();
    }
}

// Painted again where nothing changed, the picture is reused; a new size, look, scale or
// fraction of a pixel makes a new one.
TEST(CustomAlertBackground, PictureIsMadeAgainOnlyWhenWhatItShowsChanges)
{
    struct Paint {
        const char* what;
        QRectF bounds;
        std::optional<int> style;
        Placement at;
        bool madeAgain;
    };
    const QRectF bounds(0, 0, 284, 200);
    const Placement stage{2, 0.78125, {31.3, 47.7}};
    const Paint paints[] = {
        {"first", bounds, 1, stage, true},
        {"same again", bounds, 1, stage, false},
        {"moved by whole pixels", bounds, 1, {2, 0.78125, {32.3, 49.7}}, false},
        {"moved by a fraction", bounds, 1, {2, 0.78125, {32.5, 49.7}}, true},
        {"another look", bounds, 2, {2, 0.78125, {32.5, 49.7}}, true},
        {"style 3, the plain look", bounds, 3, {2, 0.78125, {32.5, 49.7}}, true},
        {"no style, the same plain look", bounds, std::nullopt, {2, 0.78125, {32.5, 49.7}}, false},
        {"taller", QRectF(0, 0, 284, 260), std::nullopt, {2, 0.78125, {32.5, 49.7}}, true},
        {"another stage scale", QRectF(0, 0, 284, 260), std::nullopt, {2, 1, {32.5, 49.7}}, true},
        {"another screen", QRectF(0, 0, 284, 260), std::nullopt, {1, 2, {32.5, 49.7}}, true},
    };
    CustomAlertBackground background;
    qint64 last = 0;
    for (const Paint& paint : paints) {
        QImage image = deviceImage(paint.at, paint.bounds.size());
        QPainter p(&image);
        place(p, paint.at);
        background.paint(p, paint.bounds, paint.style);
        EXPECT_EQ(background.picture().cacheKey() != last, paint.madeAgain) << paint.what;
        last = background.picture().cacheKey();
    }
}

// A painter that turns draws the background directly, as it should look.
TEST(CustomAlertBackground, TurnedPainterDrawsDirectly)
{
    const QRectF bounds(0, 0, 120, 90);
    auto draw = [&](auto paint) {
        QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(150, 20);
        p.rotate(30);
        paint(p);
        return image;
    };
    CustomAlertBackground background;
    EXPECT_EQ(draw([&](QPainter& p) { background.paint(p, bounds, 1); }),
              draw([&](QPainter& p) { paintCustomAlertBackground(p, bounds, 1); }));
    EXPECT_TRUE(background.picture().isNull());
}

} // namespace
