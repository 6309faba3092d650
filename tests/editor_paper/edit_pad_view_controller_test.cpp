// The paper chooser screen: its buttons, the marker, and what applying writes and posts.

#include "editor/paper/edit_pad_view_controller.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// Installs a virtual clock and records the names of the posted notifications saveChanges and
// saveChangesAll, in the order they arrive.
class EditPadViewControllerTest : public ::testing::Test {
protected:
    kit::VirtualClock clock;
    SharedEditingState shared;
    QStringList posted;
    kit::Observers observers;

    EditPadViewControllerTest()
    {
        kit::setClock(&clock);
        for (const char* name : {"saveChanges", "saveChangesAll"})
            observers.on(name, [this, name] { posted << name; });
    }
    ~EditPadViewControllerTest() override
    {
        // Delivers any queued Qt event while the virtual clock is still installed, before it is
        // removed.
        QCoreApplication::sendPostedEvents(nullptr, 0);
        kit::setClock(nullptr);
    }

    static void tap(QWidget* button)
    {
        // A failed ASSERT here returns only from this helper, not from the calling test.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    static QList<kit::ui::Button*> buttons(editor::EditPadViewController& chooser)
    {
        // Direct children only, so buttons nested deeper in the view are not counted.
        return chooser.view()->findChildren<kit::ui::Button*>(Qt::FindDirectChildrenOnly);
    }
};

TEST_F(EditPadViewControllerTest, TheMarkerFollowsTheTappedPaperAndApplyAllWritesIt)
{
    shared.currentPageBackground = "GraphPaper.png";
    shared.currentPadType = "Notebook";
    editor::EditPadViewController chooser(shared);
    chooser.view()->show();

    EXPECT_EQ(buttons(chooser).size(), 10); // eight papers, two apply buttons
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(kit::ui::frame(chooser.paperButton(kind)), editor::paperButtonFrame(kind));
    EXPECT_EQ(kit::ui::frame(chooser.editselector()), QRectF(20, 130, 210, 59));

    tap(chooser.paperButton(6));
    // 0.2 s lets the marker reach the tapped paper before its frame is checked.
    clock.advance(0.2);
    EXPECT_EQ(chooser.type(), "Football.png");
    EXPECT_EQ(kit::ui::frame(chooser.editselector()), QRectF(20, 350, 210, 59));
    EXPECT_EQ(shared.currentPageBackground, "GraphPaper.png"); // nothing stored yet
    EXPECT_TRUE(posted.isEmpty());

    // saveDefault writes the chosen paper into the shared state and posts saveChangesAll. save
    // posts saveChanges instead.
    chooser.saveDefault();
    EXPECT_EQ(shared.currentPageBackground, "Football.png");
    EXPECT_THAT(posted, ElementsAre("saveChangesAll"));
}

TEST_F(EditPadViewControllerTest, ApplyThisPageAndAnUnknownPaper)
{
    shared.currentPageBackground = "Whiteboard"; // a whiteboard page moved into a normal notebook
    shared.currentPadType = "Notebook";
    editor::EditPadViewController chooser(shared);
    chooser.view()->show();
    // A paper that matches no button leaves the marker with an empty frame.
    EXPECT_TRUE(kit::ui::frame(chooser.editselector()).isEmpty());

    chooser.save();
    EXPECT_EQ(shared.currentPageBackground, "Whiteboard");
    EXPECT_THAT(posted, ElementsAre("saveChanges"));
}

TEST_F(EditPadViewControllerTest, AWhiteboardShowsOnlyTheSaveButton)
{
    shared.currentPageBackground = "LinedPaper.png";
    shared.currentPadType = "Whiteboard";
    editor::EditPadViewController chooser(shared);
    chooser.view()->show();
    const auto all = buttons(chooser);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(chooser.editselector(), nullptr);
    EXPECT_EQ(kit::ui::frame(all[0]).topLeft(), QPointF(25, 85));

    // A whiteboard pad writes Whiteboard even though the page's background was LinedPaper.png.
    tap(all[0]);
    EXPECT_EQ(shared.currentPageBackground, "Whiteboard");
    EXPECT_THAT(posted, ElementsAre("saveChanges"));
}

} // namespace
