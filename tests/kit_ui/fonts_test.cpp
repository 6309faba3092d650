// The interface draws one pixel per point: fonts given in points to labels and buttons come out at
// that many pixels, and a font without a size of its own keeps the application's.

#include "kit/ui/view.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

TEST(InterfaceFont, PointsBecomeAsManyPixels)
{
    struct Case {
        std::function<QFont()> make;
        int pixels; // -1: left as it was
    } cases[] = {
        {[] { QFont f("Arial"); f.setPointSize(18); return f; }, 18},
        {[] { QFont f("Arial"); f.setPointSizeF(16.4); return f; }, 16},
        {[] { QFont f("Arial"); f.setPixelSize(15); return f; }, 15},
        {[] { return QFont("Arial"); }, -1},
    };
    for (const Case& c : cases) {
        const QFont given = c.make();
        const QFont shown = kit::ui::interfaceFont(given);
        if (c.pixels < 0)
            EXPECT_EQ(shown, given);
        else
            EXPECT_EQ(shown.pixelSize(), c.pixels);
        EXPECT_EQ(shown.family(), given.family());
    }
}

} // namespace
