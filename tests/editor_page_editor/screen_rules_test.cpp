// The editor screen's small rules, without widgets: what going off screen means, the looks and the
// two-finger swipe.

#include "editor/page_editor/editor_looks.h"
#include "editor/page_editor/leaving.h"
#include "editor/page_editor/two_finger_swipe.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using editor::Disappearance;

// The editor screen missing from the stack counts as popped. Below the top, it was covered by a
// push. Still on top while disappearing, it was covered modally.
TEST(EditorLeaving, TheNavigationStackTellsAPopFromAScreenOnTop)
{
    // Only the addresses of these ints are used; each stands for a screen on the stack.
    int root = 0, editorScreen = 0, other = 0;
    struct Case {
        std::vector<const void*> stack;
        Disappearance expected;
    };
    const Case cases[] = {
        {{&root}, Disappearance::Popped},
        {{&root, &other}, Disappearance::Popped},
        {{&root, &editorScreen, &other}, Disappearance::CoveredByPush},
        {{&root, &editorScreen}, Disappearance::CoveredModally},
    };
    // The stack size in the message tells which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(editor::disappearance(c.stack, &editorScreen), c.expected) << c.stack.size();
}

// Style 1 picks the first picture and 0 the second, while style 2 gets no picture; styles 0 and 1
// have a tint, -1 none.
TEST(EditorLooks, TheUserStyleChoosesThePictureAndTheTint)
{
    EXPECT_EQ(editor::lookPicture(1, "MenuBG.png", "MenuGray.png"), QStringLiteral("MenuBG.png"));
    EXPECT_EQ(editor::lookPicture(0, "MenuBG.png", "MenuGray.png"), QStringLiteral("MenuGray.png"));
    EXPECT_FALSE(editor::lookPicture(2, "MenuBG.png", "MenuGray.png"));
    EXPECT_TRUE(editor::barTint(1));
    EXPECT_TRUE(editor::barTint(0));
    EXPECT_FALSE(editor::barTint(-1));
}

// A finger moved 49 points sideways falls short while 55 is enough; 30 points up or down on 60
// sideways still counts, 31 does not.
TEST(TwoFingerSwipe, BothFingersFarEnoughSidewaysTheSameWay)
{
    using editor::SwipeDirection;
    using editor::SwipeTouch;
    // Two fingers starting at x 300, 100 points apart, each moved by its own offset.
    auto two = [](QPointF moveA, QPointF moveB) {
        return std::vector<SwipeTouch>{{QPointF(300, 400), QPointF(300, 400) + moveA},
                                       {QPointF(300, 500), QPointF(300, 500) + moveB}};
    };
    struct Case {
        const char* name;
        std::vector<SwipeTouch> touches;
        std::optional<SwipeDirection> expected;
    };
    // Only exactly two fingers make a swipe, and a NaN movement makes none.
    const Case cases[] = {
        {"left", two({-60, 5}, {-55, -10}), SwipeDirection::Left},
        {"right", two({80, 0}, {70, 20}), SwipeDirection::Right},
        {"one finger short", two({-60, 0}, {-49, 0}), std::nullopt},
        {"opposite ways", two({-60, 0}, {60, 0}), std::nullopt},
        {"too steep", two({60, 31}, {60, 0}), std::nullopt},
        {"just steep enough", two({60, 30}, {60, -30}), SwipeDirection::Right},
        {"one finger", {{QPointF(0, 0), QPointF(-200, 0)}}, std::nullopt},
        {"three fingers", {{QPointF(0, 0), QPointF(-90, 0)}, {QPointF(0, 9), QPointF(-90, 9)}, {QPointF(0, 20), QPointF(-90, 20)}},
         std::nullopt},
        {"not a number", two({NAN, 0}, {-60, 0}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::twoFingerSwipe(c.touches), c.expected) << c.name;
}

} // namespace
