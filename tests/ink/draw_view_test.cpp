// The canvas widget: input turned into strokes, only the changed rectangle repainted.
#include "ink/draw_view/draw_view.h"
#include "kit/foundation/user_defaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTemporaryDir>

#include <cstdlib>

using namespace ink;

namespace {

// Records the rectangle of every paint event that reaches the object it is installed on, in order;
// returning false lets each event through, so the view still paints normally.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        return false;
    }
    std::vector<QRect> rects;
};

class DrawViewTest : public ::testing::Test {
protected:
    // argc and argv are static because QApplication requires them to stay valid for as long as it
    // exists; the application is made only if none exists yet. INKWRIGHT_HOME is pointed at a
    // temporary directory that lives until the process ends, and only then are the standard
    // defaults reset.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "ink_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        static QTemporaryDir home;
        setenv("INKWRIGHT_HOME", home.path().toLocal8Bit().constData(), 1);
        kit::UserDefaults::resetStandard();
    }

    // The view shown, its events handled, with the pen's colour taken from the state.
    static void showDrawing(DrawView& view)
    {
        view.show();
        QApplication::processEvents();
        view.updateColor();
    }

    // A press reports the left button as both the changed and the held button, a move reports no
    // changed button with the left one held, and a release reports the left button changed with
    // nothing held. The timestamp in milliseconds is set by hand so each test fixes the time
    // between samples.
    void mouse(DrawView& view, QEvent::Type type, QPointF p, quint64 ms)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, view.mapToGlobal(p), button, held, Qt::NoModifier);
        e.setTimestamp(ms);
        QApplication::sendEvent(&view, &e);
    }

    // Each test sets its fields before constructing the view from it; a fresh fixture, and so a
    // fresh state, is made for every test.
    InkState state;
};

} // namespace

// The stroke runs from (300,300) to (345,318). The checked box (290,290) to (360,330) is that span
// with about ten pixels of margin. Every repaint must touch the box and cover less than 100 x 100
// pixels, far below the 737,280 pixels of a full 768 x 960 repaint.
TEST_F(DrawViewTest, MouseDrawsAndOnlyTheChangedRectangleIsPainted)
{
    state.currentState = InkState::Draw;
    state.colorBrightness = 0.5f;
    DrawView view(QRect(0, 0, 768, 960), state);
    EXPECT_FALSE(view.isUserInteractionEnabled()); // off until the editor turns it on
    EXPECT_EQ(view.canvasScale(), 1.0f);
    view.show();
    QApplication::processEvents();
    // A 768 x 960 snapshot at canvas scale 1 agrees with backingSizeFor(768, 960, 1) in the rules
    // tests.
    ASSERT_EQ(view.snapshot().size(), QSize(768, 960));
    view.updateColor();

    // The recorder is installed only after the first show has been processed, so the full-window
    // paint of showing is not counted.
    PaintRecorder recorder;
    view.installEventFilter(&recorder);
    mouse(view, QEvent::MouseButtonPress, {300, 300}, 1000);
    mouse(view, QEvent::MouseMove, {320, 305}, 1016);
    mouse(view, QEvent::MouseMove, {340, 315}, 1032);
    mouse(view, QEvent::MouseButtonRelease, {345, 318}, 1048);
    // Lets repaints posted during the stroke arrive before their rectangles are checked.
    QApplication::processEvents();

    const QImage ink = view.snapshot();
    // (320,305) is a sampled point of the stroke and must be fully opaque; (100,100) is far from
    // it and must stay transparent.
    EXPECT_EQ(qAlpha(ink.pixel(320, 305)), 255);
    EXPECT_EQ(qAlpha(ink.pixel(100, 100)), 0);
    ASSERT_FALSE(recorder.rects.empty());
    for (const QRect& r : recorder.rects) {
        EXPECT_TRUE(r.intersects(QRect(290, 290, 70, 40))) << r.x() << "," << r.y();
        EXPECT_LT(r.width() * r.height(), 100 * 100) << "painted more than the stroke";
    }
}

// A press that comes while the mouse's stroke is still on means its release was lost (the grab
// went elsewhere): the new press starts a new stroke instead of being dropped.
TEST_F(DrawViewTest, APressAfterALostReleaseDrawsANewStroke)
{
    state.currentState = InkState::Draw;
    state.colorBrightness = 0.5f;
    DrawView view(QRect(0, 0, 768, 960), state);
    showDrawing(view);
    // The first stroke gets a press and a move but never a release.
    mouse(view, QEvent::MouseButtonPress, QPointF(200, 300), 1000);
    mouse(view, QEvent::MouseMove, QPointF(300, 300), 1100); // no release follows
    mouse(view, QEvent::MouseButtonPress, QPointF(200, 500), 2000);
    mouse(view, QEvent::MouseMove, QPointF(300, 500), 2100);
    mouse(view, QEvent::MouseButtonRelease, QPointF(300, 500), 2200);
    const QImage ink = view.snapshot();
    // (250,300) and (250,500) are the midpoints of the first and second strokes.
    EXPECT_GT(qAlpha(ink.pixel(250, 300)), 0);
    EXPECT_GT(qAlpha(ink.pixel(250, 500)), 0) << "the stroke after the lost release was dropped";
    // After the final release no stroke is left open, so the stroke whose release was lost was
    // closed as well.
    EXPECT_FALSE(view.canvas().strokeActive());
}

TEST_F(DrawViewTest, TabletPressureIsClampedAtTheBoundary)
{
    // The setting is written before the view is constructed and removed at the end, so later tests
    // in this suite do not inherit it.
    kit::UserDefaults::standard().setInteger("JaJaStylus", 1);
    state.currentState = InkState::Draw;
    DrawView view(QRect(0, 0, 768, 960), state);
    view.show();
    QApplication::processEvents();
    // -1 is the value for no known pressure, the same value sanitizeTouch gives for negative or
    // NaN pressure.
    EXPECT_EQ(view.lastPressure(), -1.0f);

    const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
    // A pressure of 1.7 lies above the range and is clamped to 1; the move's -0.3 lies below zero
    // and becomes -1, not 0.
    QTabletEvent press(QEvent::TabletPress, device, QPointF(100, 100), QPointF(100, 100), 1.7, 0, 0, 0, 0, 0,
                       Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(&view, &press);
    EXPECT_EQ(view.lastPressure(), 1.0f);
    QTabletEvent move(QEvent::TabletMove, device, QPointF(120, 100), QPointF(120, 100), -0.3, 0, 0, 0, 0, 0,
                      Qt::NoModifier, Qt::NoButton, Qt::LeftButton);
    QApplication::sendEvent(&view, &move);
    EXPECT_EQ(view.lastPressure(), -1.0f);
    kit::UserDefaults::standard().remove("JaJaStylus");
}

// Two strokes go through one helper and differ only in the button: the right button at y = 300
// must leave nothing, and the left button at y = 500 must draw.
TEST_F(DrawViewTest, OnlyThePenTipDrawsNotABarrelButton)
{
    state.currentState = InkState::Draw;
    state.colorBrightness = 0.5f;
    DrawView view(QRect(0, 0, 768, 960), state);
    showDrawing(view);

    const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
    auto pen = [&](QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
        QTabletEvent e(type, device, p, view.mapToGlobal(p), 0.8, 0, 0, 0, 0, 0, Qt::NoModifier, button, held);
        QApplication::sendEvent(&view, &e);
    };
    // Each stroke presses at x = 200, moves in steps of 20 up to x = 400 (ten moves at pressure
    // 0.8), then releases with nothing held. Pending events are processed after each stroke.
    auto stroke = [&](int y, Qt::MouseButton button) {
        pen(QEvent::TabletPress, QPointF(200, y), button, button);
        for (int x = 220; x <= 400; x += 20)
            pen(QEvent::TabletMove, QPointF(x, y), Qt::NoButton, button);
        pen(QEvent::TabletRelease, QPointF(400, y), button, Qt::NoButton);
        QApplication::processEvents();
    };

    stroke(300, Qt::RightButton);
    stroke(500, Qt::LeftButton);

    const QImage ink = view.snapshot();
    // x = 300 lies midway along both strokes.
    EXPECT_EQ(qAlpha(ink.pixel(300, 300)), 0) << "a barrel button drew";
    EXPECT_GT(qAlpha(ink.pixel(300, 500)), 0) << "the tip did not draw";
}
