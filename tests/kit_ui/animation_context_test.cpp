#include "kit/ui/animation.h"
#include "kit/ui/view.h"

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
    for (const Case c : {Case{"alive, clock", false, false}, Case{"alive, finished", false, true},
                         Case{"destroyed, clock", true, false}, Case{"destroyed, finished", true, true}}) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<QObject>();
        int runs = 0;
        const kit::ui::AnimationId id =
            kit::ui::animate(owner.get(), 0.3, [&] { view->setAlpha(view->alpha() > 0.5 ? 0 : 1); },
                             [&runs](bool) { ++runs; });
        clock.advance(0.1);
        if (c.destroyContext)
            owner.reset();
        if (c.finishNow)
            kit::ui::finishAnimation(id);
        else
            clock.advance(0.3);
        EXPECT_EQ(runs, c.destroyContext ? 0 : 1);
        EXPECT_FALSE(kit::ui::isAnimationRunning(id));
        EXPECT_FALSE(kit::ui::isAnimating(view)); // the view still reaches its end
    }
}

TEST_F(AnimationContext, DestroyedAnimatedViewAndContextLeaveNothingRunning)
{
    auto* doomed = new View(QRectF(0, 0, 10, 10), &parent);
    int runs = 0;
    kit::ui::animate(doomed, 0.3, [&] { doomed->setFrame(QRectF(50, 50, 10, 10)); }, [&](bool) { ++runs; });
    delete doomed;
    clock.advance(1);
    EXPECT_EQ(runs, 0);
}

} // namespace
