// The real application on a desk screen of the size INKWRIGHT_TEST_SCREEN names (the test runs on
// a laptop's 1366 x 768 and on a 1920 x 1080 one, --screen=WxH): the window opens inside the screen, the whole
// screen area shows in it with the page's corners, the tool bar and the turn buttons, and a stroke
// drawn with the mouse at a point of the window lands on the page where the window showed that
// point, also on a zoomed page.

#include "tests/editor_layout/desktop_app.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using FittedWindow = test_support::DesktopApp;

TEST_F(FittedWindow, TheWholeScreenAreaShowsInsideTheScreenAndStrokesLandWhereTheyAreDrawn)
{
    editor::indPadViewCont* screen = openNotebookToDraw();
    ASSERT_NE(screen, nullptr);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize desk = QGuiApplication::primaryScreen()->size();
    RecordProperty("screen", QStringLiteral("%1x%2").arg(desk.width()).arg(desk.height()).toStdString());

    // Opened inside the screen's free area at the largest size that fits, never above one point per
    // pixel.
    EXPECT_TRUE(free.contains(window()->frameGeometry())) << "the window lies inside the screen";
    const double expected = std::min(1.0, std::min(free.width() / 768.0, free.height() / 1004.0));
    EXPECT_NEAR(window()->screenScale(), expected, 0.002);
    EXPECT_TRUE(window()->screenScale() < 1.0 || window()->size() == QSize(768, 1004));

    // The page's corners, the tools above it and the turn buttons are within the window.
    const QRectF shown(QPointF(0, 0), QSizeF(window()->size()));
    kit::ui::ScrollView* scroll = screen->padScroll();
    QWidget* page = scroll->viewport();
    for (QPointF corner : {QPointF(0, 0), QPointF(page->width() - 1, 0), QPointF(0, page->height() - 1),
                           QPointF(page->width() - 1, page->height() - 1)})
        EXPECT_TRUE(shown.contains(inWindow(page, corner))) << corner.x() << "," << corner.y();
    QWidget* bar = running->app.navigationController()->navigationBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(shown.contains(QRectF(inWindow(bar, QPointF(0, 0)), inWindow(bar, QPointF(bar->width(), bar->height())))));
    QWidget* turn = screen->rightButton();
    EXPECT_TRUE(shown.contains(inWindow(turn, QPointF(turn->width() - 1, turn->height() - 1))));

    // A stroke drawn in the window lands on the page where the window shows it.
    strokeInWindow(windowPointOfPage(scroll, QPointF(300, 400)), windowPointOfPage(scroll, QPointF(400, 400)));
    const QImage ink = screen->drawView()->snapshot();
    const double sx = ink.width() / 768.0, sy = ink.height() / 960.0;
    EXPECT_GT(ink.pixelColor(int(350 * sx), int(400 * sy)).alpha(), 0);
    EXPECT_EQ(ink.pixelColor(int(350 * sx), int(440 * sy)).alpha(), 0);

    // And on the zoomed page as well.
    scroll->setZoomScale(1.8);
    ASSERT_DOUBLE_EQ(scroll->zoomScale(), 1.8);
    strokeInWindow(windowPointOfPage(scroll, QPointF(300, 300)), windowPointOfPage(scroll, QPointF(400, 300)));
    const QImage zoomed = screen->drawView()->snapshot();
    EXPECT_GT(zoomed.pixelColor(int(350 * sx), int(300 * sy)).alpha(), 0);
    EXPECT_EQ(zoomed.pixelColor(int(350 * sx), int(340 * sy)).alpha(), 0);

    // Made larger by the user, the screen area grows with the window, still whole and centred.
    window()->resize(window()->width() * 2, window()->height() * 2);
    QCoreApplication::processEvents();
    EXPECT_NEAR(window()->screenScale(), expected * 2, 0.01);
    EXPECT_TRUE(shown.size().width() * 2 >= window()->screenRectInWindow().right() - 1);
}

TEST_F(FittedWindow, TheInkIsKeptAsFinelyAsTheWindowShowsThePage)
{
    const double deskRatio = QGuiApplication::primaryScreen()->devicePixelRatio();
    struct Case {
        double enlarge; // the window's size over the one it opened with
        const char* what;
    } cases[] = {{1.0, "as opened"}, {2.5, "enlarged past one point per pixel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launchApp();
        window()->resize((QSizeF(window()->size()) * c.enlarge).toSize());
        QCoreApplication::processEvents();
        editor::indPadViewCont* screen = openNotebookToDraw();
        ASSERT_NE(screen, nullptr);
        const double shown = window()->screenScale() * deskRatio;
        EXPECT_EQ(screen->drawView()->canvasScale(), shown > 1.0 ? 2.14f : 1.0f) << "pixels per point " << shown;
        if (c.enlarge > 1) {
            EXPECT_GT(window()->screenScale(), 1.0);
        }

        // Strokes still land where they are drawn on the finer canvas.
        kit::ui::ScrollView* scroll = screen->padScroll();
        strokeInWindow(windowPointOfPage(scroll, QPointF(300, 400)), windowPointOfPage(scroll, QPointF(400, 400)));
        const QImage ink = screen->drawView()->snapshot();
        const double sx = ink.width() / 768.0, sy = ink.height() / 960.0;
        EXPECT_GT(ink.pixelColor(int(350 * sx), int(400 * sy)).alpha(), 0);
        EXPECT_EQ(ink.pixelColor(int(350 * sx), int(440 * sy)).alpha(), 0);
        running.reset();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        clock.runPosted();
    }
}

TEST(WindowFit, TheScreenAreaKeepsItsShapeAndIsNeverClipped)
{
    struct Case {
        QSizeF area;
        QSizeF points;
        double scale;
    } cases[] = {
        {{768, 1004}, {768, 1004}, 1.0},
        {{1366, 768}, {768, 1004}, 768 / 1004.0},
        {{1366, 768}, {1024, 748}, 768 / 748.0},
        {{2000, 1004}, {768, 1004}, 1.0},
        {{384, 2000}, {768, 1004}, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(kit::ui::fitScale(c.area, c.points), c.scale);
        const QSize open = kit::ui::openingSize(c.area, c.points);
        EXPECT_LE(open.width(), c.area.width());
        EXPECT_LE(open.height(), c.area.height());
        EXPECT_LE(open.width(), c.points.width()) << "never above one point per pixel";
    }
}

} // namespace

// The desk screen comes from the command line, before the application object is made.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (QByteArray arg(argv[i]); arg.startsWith("--screen="))
            qputenv("INKWRIGHT_TEST_SCREEN", arg.mid(9));
    return RUN_ALL_TESTS();
}
