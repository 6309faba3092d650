#include "shell/widgets/custom_alert_look.h"

#include <QImage>
#include <QPainter>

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

} // namespace
