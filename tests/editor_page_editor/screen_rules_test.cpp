// The editor screen's small rules, without widgets: what going off screen means, and the looks.

#include "editor/page_editor/editor_looks.h"
#include "editor/page_editor/leaving.h"

#include <gtest/gtest.h>

namespace {

using editor::Disappearance;

TEST(EditorLeaving, TheNavigationStackTellsAPopFromAScreenOnTop)
{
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
    for (const Case& c : cases)
        EXPECT_EQ(editor::disappearance(c.stack, &editorScreen), c.expected) << c.stack.size();
}

TEST(EditorLooks, TheUserStyleChoosesThePictureAndTheTint)
{
    EXPECT_EQ(editor::lookPicture(1, "MenuBG.png", "MenuGray.png"), QStringLiteral("MenuBG.png"));
    EXPECT_EQ(editor::lookPicture(0, "MenuBG.png", "MenuGray.png"), QStringLiteral("MenuGray.png"));
    EXPECT_FALSE(editor::lookPicture(2, "MenuBG.png", "MenuGray.png"));
    EXPECT_TRUE(editor::barTint(1));
    EXPECT_TRUE(editor::barTint(0));
    EXPECT_FALSE(editor::barTint(-1));
}

} // namespace
