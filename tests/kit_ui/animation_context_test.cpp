/*
 * Tests that an animation's completion is tied to an object and never runs once that object is
 * gone, and that screens torn down mid-transition leave nothing to run later. The VirtualClockTest
 * fixture supplies a clock that the tests step forward by hand, so an animation ends either when
 * the clock passes its duration or when finishAnimation is called. Each case counts completion
 * runs and expects none after the object dies.
 */
#include "kit/ui/animation.h"
#include "kit/ui/modal.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/view.h"
#include "kit/ui/view_controller.h"
#include "kit/ui/window.h"

#include "ui_fixture.h"

#include <memory>

namespace {

using kit::ui::View;

class AnimationContext : public test::VirtualClockTest {
protected:
    View parent{QRectF(0, 0, 400, 400)};
    View* view = new View(QRectF(0, 0, 100, 100), &parent);
};

// A completion made for an object never runs once that object is gone, however the animation ends.
TEST_F(AnimationContext, CompletionIsDroppedWhenItsObjectDiesFirst)
{
    struct Case {
        const char* name;
        bool destroyContext;
        bool finishNow; // end through finishAnimation rather than the clock
    };
    // Four cases cross whether the owner dies with whether the animation ends by the clock or by
    // finishAnimation.
    for (const Case c : {Case{"alive, clock", false, false}, Case{"alive, finished", false, true},
                         Case{"destroyed, clock", true, false}, Case{"destroyed, finished", true, true}}) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<QObject>();
        int runs = 0;
        const kit::ui::AnimationId id =
            kit::ui::animate(owner.get(), 0.3, [&] { view->setAlpha(view->alpha() > 0.5 ? 0 : 1); },
                             [&runs](bool) { ++runs; });
        // 0.1 s leaves the animation halfway through when the owner is dropped or it is finished.
        clock.advance(0.1);
        if (c.destroyContext)
            owner.reset();
        if (c.finishNow)
            kit::ui::finishAnimation(id);
        else
            clock.advance(0.3);
        // The completion runs once, and only while the owner lives.
        EXPECT_EQ(runs, c.destroyContext ? 0 : 1);
        // In all four cases the animation no longer runs, and the view is no longer animating.
        EXPECT_FALSE(kit::ui::isAnimationRunning(id));
        EXPECT_FALSE(kit::ui::isAnimating(view)); // the view still reaches its end
    }
}

TEST_F(AnimationContext, DestroyedAnimatedViewAndContextLeaveNothingRunning)
{
    // doomed is both the context and the animated view, and it is deleted before the clock moves.
    auto* doomed = new View(QRectF(0, 0, 10, 10), &parent);
    int runs = 0;
    kit::ui::animate(doomed, 0.3, [&] { doomed->setFrame(QRectF(50, 50, 10, 10)); }, [&](bool) { ++runs; });
    delete doomed;
    clock.advance(1);
    EXPECT_EQ(runs, 0);
}

// A screen whose presentations and bars are still moving when it goes: nothing of it runs later.
TEST_F(AnimationContext, ScreensGoneMidAnimationRunNoCompletion)
{
    class Screen : public kit::ui::ViewController {
    protected:
        void loadView() override { setView(new View(QRectF(0, 0, 768, 1004))); }
    };
    enum class Step { Present, Dismiss, HideToolbar, Push };
    // Each step leaves something moving: an animated presentation with a completion, an animated
    // dismissal with a completion, an animated toolbar hide, or an animated push.
    for (const Step step : {Step::Present, Step::Dismiss, Step::HideToolbar, Step::Push}) {
        SCOPED_TRACE(int(step));
        kit::ui::Window window;
        auto nav = std::make_unique<kit::ui::NavigationController>(std::make_unique<Screen>());
        window.setRootViewController(nav.get());
        window.makeKeyAndVisible();
        kit::ui::ViewController* host = nav->topViewController();
        int runs = 0;
        switch (step) {
        case Step::Present:
            ASSERT_TRUE(kit::ui::presentViewController(host, std::make_unique<Screen>(),
                                                       {kit::ui::ModalPresentationStyle::FormSheet}, true,
                                                       [&runs] { ++runs; }));
            break;
        case Step::Dismiss:
            ASSERT_TRUE(kit::ui::presentViewController(host, std::make_unique<Screen>(),
                                                       {kit::ui::ModalPresentationStyle::FormSheet}, false));
            // The unanimated presentation settles first, so only the dismissal is in motion.
            clock.advance(1);
            kit::ui::dismissViewController(host, true, [&runs] { ++runs; });
            break;
        case Step::HideToolbar:
            // Showing the toolbar without animation first means only the hide is animated.
            nav->setToolbarHidden(false, false);
            clock.advance(1);
            nav->setToolbarHidden(true, true);
            break;
        case Step::Push:
            nav->pushViewController(std::make_unique<Screen>(), true);
            break;
        }
        clock.advance(0.1);
        // 0.1 s into the movement, the window drops its root and the navigation controller is
        // destroyed.
        window.setRootViewController(nullptr);
        nav.reset();
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        // Only Present and Dismiss attach a counting completion; for the other two steps, runs
        // staying 0 shows only that the run got this far.
        EXPECT_EQ(runs, 0);
    }
}

} // namespace
