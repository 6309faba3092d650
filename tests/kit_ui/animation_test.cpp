/*
 * Tests view animations against a virtual clock. animate() sets the model values (frame, alpha) at
 * once, while geometry, which is what the screen shows, follows the clock. The completion callback
 * receives whether the animation reached its end. Each test builds a 400 x 400 parent with a 100 x
 * 100 child and moves time only through clock.advance.
 */
#include "kit/ui/animation.h"
#include "kit/ui/view.h"

#include "ui_fixture.h"

namespace {

using kit::ui::View;

class Animations : public test::VirtualClockTest {
protected:
    View parent{QRectF(0, 0, 400, 400)};
    // The view is a child of parent, which deletes it along with itself; the deletion test deletes
    // it early and sets the pointer to null.
    View* view = new View(QRectF(0, 0, 100, 100), &parent);
};

TEST_F(Animations, EndStateIsTheViewsValueAtOnceTheScreenGetsThereOnTheClock)
{
    bool done = false;
    kit::ui::animate(1.0, [&] {
        view->setFrame(QRectF(200, 100, 100, 100));
        view->setAlpha(0);
    }, [&](bool finished) { done = finished; }, 0, kit::ui::AnimationCurve::Linear);

    EXPECT_EQ(view->frame(), QRectF(200, 100, 100, 100));
    EXPECT_EQ(view->alpha(), 0.0);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 100, 100)); // not moved yet

    // With the Linear curve, half of the 1 s from (0,0) to (200,100) gives (100,50); the tolerance
    // of 2 allows for rounding to whole pixels.
    clock.advance(0.5);
    EXPECT_NEAR(view->geometry().x(), 100, 2);
    EXPECT_NEAR(view->geometry().y(), 50, 2);
    EXPECT_TRUE(kit::ui::isAnimating(view));
    EXPECT_FALSE(done);

    clock.advance(0.5);
    EXPECT_EQ(view->geometry(), QRect(200, 100, 100, 100));
    EXPECT_EQ(kit::ui::shownAlpha(view), 0.0);
    EXPECT_TRUE(done);
    EXPECT_FALSE(kit::ui::isAnimating(view));
    // A view at alpha 0 takes no clicks.
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Animations, DelayHoldsTheStartAndCompletionComesAfterDelayPlusDuration)
{
    int completions = 0;
    // The delay is 0.5 and the duration 0.2, so the end comes at 0.7: at 0.4 the view is still
    // waiting at x 0, at 0.69 there is no completion yet, and at 0.71 there is one. The extra 5
    // seconds check that it completes only once.
    kit::ui::animate(0.2, [&] { view->setFrame(QRectF(50, 0, 100, 100)); }, [&](bool) { ++completions; }, 0.5);
    clock.advance(0.4);
    EXPECT_EQ(view->geometry().x(), 0);
    clock.advance(0.29);
    EXPECT_EQ(completions, 0);
    clock.advance(0.02);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(view->geometry().x(), 50);
    clock.advance(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(Animations, ZeroDurationShowsTheEndAtOnceAndCompletesFromTheClock)
{
    bool done = false;
    // With zero duration the geometry jumps at once, but the completion still waits for a clock
    // turn, even one of zero length.
    kit::ui::animate(0, [&] { view->setFrame(QRectF(10, 20, 30, 40)); }, [&](bool) { done = true; });
    EXPECT_EQ(view->geometry(), QRect(10, 20, 30, 40));
    EXPECT_FALSE(done);
    clock.advance(0);
    EXPECT_TRUE(done);
}

TEST_F(Animations, ANewChangeTakesOverFromWhereTheScreenIs)
{
    // It starts true so that the final check proves the callback ran and was told false.
    bool firstFinished = true;
    kit::ui::animate(1.0, [&] { view->setFrame(QRectF(100, 0, 100, 100)); }, [&](bool f) { firstFinished = f; }, 0,
                     kit::ui::AnimationCurve::Linear);
    clock.advance(0.5);
    const int halfway = view->geometry().x();
    EXPECT_NEAR(halfway, 50, 2);
    // An immediate change stops the animation of that property.
    view->setFrame(QRectF(0, 300, 100, 100));
    EXPECT_EQ(view->geometry(), QRect(0, 300, 100, 100));
    clock.advance(1.0);
    EXPECT_EQ(view->geometry(), QRect(0, 300, 100, 100));
    EXPECT_FALSE(firstFinished);
}

TEST_F(Animations, FinishShowsTheEndAndCompletesNow)
{
    int completions = 0;
    const auto id = kit::ui::animate(3.0, [&] { view->setAlpha(0.5); }, [&](bool) { ++completions; });
    // Jumps to the end values and runs the completion before returning, not on a later clock turn.
    kit::ui::finishAnimation(id);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(kit::ui::isAnimationRunning(id));
    EXPECT_DOUBLE_EQ(kit::ui::shownAlpha(view), 0.5);
    clock.advance(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(Animations, AViewDeletedWhileAnimatedIsLeftAlone)
{
    bool done = false;
    // The completion still runs at the end time after its view is gone.
    kit::ui::animate(1.0, [&] { view->setFrame(QRectF(100, 0, 100, 100)); }, [&](bool) { done = true; });
    delete view;
    view = nullptr;
    clock.advance(1.0);
    EXPECT_TRUE(done);
}

TEST(Frames, FractionalFramesKeepTheirValueAndShareEdgesOnScreen)
{
    View parent(QRectF(0, 0, 100, 100));
    // 0.4 + 10.3 = 10.7, so the frames touch; QRect::right() is left + width - 1, hence the + 1 on
    // the next line.
    View left(QRectF(0.4, 0, 10.3, 10), &parent);
    View right(QRectF(10.7, 0, 10, 10), &parent);
    EXPECT_EQ(left.frame(), QRectF(0.4, 0, 10.3, 10));
    EXPECT_EQ(left.geometry().right() + 1, right.geometry().left());
    // Moved by other means: the widget's own geometry counts.
    left.setGeometry(50, 50, 5, 5);
    EXPECT_EQ(left.frame(), QRectF(50, 50, 5, 5));
}

} // namespace
