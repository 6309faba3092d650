// Widgets shown through a scaled stage may go in their own handlers, as they may in a window of
// their own: a button that rebuilds the bar it sits in, a row that closes its list, an alert's
// button. The stage delivers every kind of input so that nothing on the way is left pointing at a
// widget that went, and it goes on delivering afterwards.

#include "kit/ui/scaled_stage.h"
#include "kit/ui/view.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTouchEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kit::ui::ScaledStage;
using kit::ui::View;

constexpr double kScale = 0.75;

// A widget that takes the mouse, the wheel and touches, and runs what it is told on each.
class Target : public View {
public:
    using Hook = std::function<void(Target*)>;
    Target(const QRectF& frame, QWidget* parent)
        : View(frame, parent)
    {
        setAttribute(Qt::WA_AcceptTouchEvents);
    }
    Hook onPress, onRelease, onDoubleClick, onWheel, onTouch;
    int released = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override { run(onPress, event); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ++released;
        run(onRelease, event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { run(onDoubleClick, event); }
    // Passed on to the parent: what lies beneath gets its turn.
    void wheelEvent(QWheelEvent* event) override { run(onWheel, event, false); }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::TouchBegin) {
            run(onTouch, event, false);
            return true;
        }
        return View::event(event);
    }

private:
    void run(const Hook& hook, QEvent* event, bool take = true)
    {
        event->setAccepted(take);
        if (hook)
            hook(this); // last: it may delete this
    }
};

class Stage : public ::testing::Test {
public:
    void TearDown() override { takeDown(); }

    // A stage at three quarters, holding a view with a row, the doomed widget in the row and a
    // bystander beside it that must still be reached.
    void build()
    {
        stage = std::make_unique<ScaledStage>(nullptr);
        stage->resize(int(400 * kScale), int(300 * kScale));
        auto* view = new View(QRectF(0, 0, 400, 300));
        view->setBackgroundColor(Qt::white);
        stage->hold(view);
        stage->frameHeld(kScale);
        stage->show();
        root = view;
        row = new View(QRectF(0, 0, 400, 100), root);
        doomed = new Target(QRectF(20, 20, 100, 60), row);
        bystander = new Target(QRectF(200, 150, 100, 60), root);
        row->show();
        doomed->show();
        bystander->show();
    }
    void takeDown()
    {
        stage.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The centre of a view of the held view, as a point of the stage's viewport.
    static QPoint onStage(const QRectF& frameInRoot) { return (frameInRoot.center() * kScale).toPoint(); }
    void click(QPoint at) { QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, at); }

    std::unique_ptr<ScaledStage> stage;
    QPointer<View> root;
    QPointer<View> row;
    QPointer<Target> doomed;
    QPointer<Target> bystander;
};

TEST_F(Stage, AWidgetThatGoesInItsOwnMouseHandlerLeavesTheStageWorking)
{
    const QPoint at = onStage(QRectF(20, 20, 100, 60));
    struct Case {
        const char* what;
        std::function<void(Target&)> arm;
        std::function<void(Stage&)> act;
    };
    const Case cases[] = {
        {"deletes itself as the button comes up", [](Target& t) { t.onRelease = [](Target* w) { delete w; }; },
         [at](Stage& s) { s.click(at); }},
        {"deletes the row it sits in as the button comes up",
         [](Target& t) { t.onRelease = [](Target* w) { delete w->parentWidget(); }; }, [at](Stage& s) { s.click(at); }},
        {"deletes itself as the button goes down", [](Target& t) { t.onPress = [](Target* w) { delete w; }; },
         [at](Stage& s) { s.click(at); }},
        {"leaves the view as the button goes down and is deleted as it comes up",
         [](Target& t) {
             t.onPress = [](Target* w) {
                 w->hide();
                 w->setParent(nullptr);
             };
             t.onRelease = [](Target* w) { delete w; };
         },
         [at](Stage& s) { s.click(at); }},
        {"deletes itself on a double click", [](Target& t) { t.onDoubleClick = [](Target* w) { delete w; }; },
         [at](Stage& s) { QTest::mouseDClick(s.stage->viewport(), Qt::LeftButton, {}, at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        c.arm(*doomed);
        c.act(*this);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(doomed.isNull());
        // The stage keeps no hold on what went: the next click reaches the widget it lands on.
        ASSERT_FALSE(bystander.isNull());
        click(onStage(QRectF(200, 150, 100, 60)));
        EXPECT_EQ(bystander->released, 1);
        takeDown();
    }
}

TEST_F(Stage, AWidgetThatTakesItsParentsAwayBeforePassingInputOnIsNotReachedThroughThem)
{
    struct Case {
        const char* what;
        std::function<void(Stage&)> act;
    };
    const QPoint at = onStage(QRectF(20, 20, 100, 60));
    const Case cases[] = {
        {"a wheel step",
         [at](Stage& s) {
             s.doomed->onWheel = [](Target* w) { delete w->parentWidget(); };
             QWheelEvent step(at, s.stage->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(s.stage->viewport(), &step);
         }},
        {"a touch",
         [at](Stage& s) {
             s.doomed->onTouch = [](Target* w) { delete w->parentWidget(); };
             static QPointingDevice* screen = QTest::createTouchDevice();
             QTest::touchEvent(s.stage->viewport(), screen).press(0, at);
             QTest::touchEvent(s.stage->viewport(), screen).release(0, at);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        c.act(*this);
        EXPECT_TRUE(row.isNull());
        EXPECT_FALSE(root.isNull());
        takeDown();
    }
}

} // namespace
