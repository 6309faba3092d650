// Tool modes, the two bars, undo enabling and the popover toggles, against a fake editor.

#include "editor/tools/tool_modes.h"

#include "tests/support/settings_home.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <map>

namespace {

using namespace editor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// FakeEditor stands in for both objects ToolModes is built with. It stores each setting it is
// handed in a field the tests read back, and it logs each action as a short string so the tests
// can check which actions ran and in what order.
class FakeEditor : public ToolsHost, public LayoutSurface {
public:
    // SetUp sets this so that canvasCheckUndo can answer into the modes under test. It must be set
    // before any mode change asks the canvas to re-check undo.
    ToolModes* modes = nullptr;
    // This is an input. When true the canvas answers a re-check with enableUndo, and when false
    // with disableUndo.
    bool canvasHasSnapshots = false;
    bool penConnected = false;
    bool landscape = false;

    // The recorded outputs start as text mode leaves them: no canvas touches, editable text,
    // scrolling on, undo off and the text segment selected.
    bool canvasTouches = false;
    bool textEditable = true;
    bool pageScrolls = true;
    bool undoEnabled = false;
    int currentState = 0;
    int toolSegment = kTextSegment;
    LandscapeToolPictures pictures;
    // Only placements that carry an alpha land here. A control never given one reads back 0
    // through operator[], and a later step overwrites an earlier one for the same control.
    std::map<Control, double> alphas;
    bool popoverShown = false;
    std::optional<Popover> lastPopover;
    PopoverPlacement lastPlacement;
    QStringList log;

    // LayoutSurface
    void apply(const Step& step) override
    {
        // Positions are dropped and only each placement's alpha is kept.
        for (const auto& p : step.placements)
            if (p.alpha)
                alphas[p.control] = *p.alpha;
    }

    void setCanvasTakesTouches(bool t) override { canvasTouches = t; }
    // It answers within the call, so the undo state a test reads right after a mode change already
    // reflects canvasHasSnapshots.
    void canvasCheckUndo() override
    {
        // The canvas answers with one of the two notifications.
        canvasHasSnapshots ? modes->enableUndo() : modes->disableUndo();
    }
    void canvasUpdateColor() override { log << "updateColor"; }
    void canvasEraser() override { log << "eraser"; }
    void canvasDrawPixels() override { log << "drawPixels"; }
    void setTextEditable(bool e) override { textEditable = e; }
    void hideKeyboard() override { log << "hideKeyboard"; }
    void setPageScrollEnabled(bool e) override { pageScrolls = e; }
    void checkState() override { log << "checkState"; }
    void setCurrentState(int m) override { currentState = m; }
    bool iPenConnected() const override { return penConnected; }
    void iPenConnectedHandler() override { log << "iPenConnected"; }
    void logSignificantEvent() override { log << "significant"; }
    void logUsageEvent(const QString& name) override { log << "usage " + name; }
    void presentFirstDrawTip() override { log << "FirstDraw tip"; }
    void showFirstTaskTip() override { log << "FirstTask tip"; }
    bool isLandscape() const override { return landscape; }
    void selectToolSegment(int s) override { toolSegment = s; }
    int selectedToolSegment() const override { return toolSegment; }
    void setLandscapeToolPictures(const LandscapeToolPictures& p) override { pictures = p; }
    void setUndoEnabled(bool e) override { undoEnabled = e; }
    void photoChoicePopup() override { log << "photoChoicePopup"; }
    void audioRecord() override { log << "audioRecord"; }
    void clearPage() override { log << "clearPage"; }
    // popoverShown is set by presentPopover and cleared by dismissPopover, so a second tap on a
    // popover action sees the first tap's popover and closes it.
    bool isPopoverVisible() const override { return popoverShown; }
    void dismissPopover() override
    {
        popoverShown = false;
        log << "dismiss";
    }
    void presentPopover(Popover p, const PopoverPlacement& placement) override
    {
        popoverShown = true;
        lastPopover = p;
        lastPlacement = placement;
        log << "present";
    }
};

class ToolModesTest : public ::testing::Test {
protected:
    SettingsHome home;
    EditorState state;
    FakeEditor editor;
    // Members are built in declaration order, so home, state and editor exist before modes takes
    // references to them.
    ToolModes modes{editor, editor, state};

    void SetUp() override
    {
        editor.modes = &modes;
        // A value of 1 marks each one-time tip as already shown. The tests that check a tip remove
        // its key first.
        home.defaults().setInteger("FirstDraw", 1);
        home.defaults().setInteger("FirstTask", 1);
    }
};

TEST_F(ToolModesTest, EachModeSwitchesTheCanvasTheTextAndTheControls)
{
    struct Case {
        const char* name;
        void (ToolModes::*change)();
        int mode;
        bool canvasTouches, textEditable, pageScrolls, undo;
        // This is the alpha both turn arrows must end at: 1 for pen and eraser, 0 for text.
        double arrows;
        int segment;
        LandscapeToolPictures pictures;
    };
    const Case cases[] = {
        {"pen", &ToolModes::setStateDraw, kPenMode, true, false, false, true, 1, kPenSegment,
         {"TextButtonLandscapeDisabled.png", "DrawButtonLandscape.png", "EraserButtonLandscapeDisabled.png"}},
        {"eraser", &ToolModes::setStateEraseNoPopup, kEraserMode, true, false, false, true, 1, kEraserSegment,
         {"TextButtonLandscapeDisabled.png", "DrawButtonLandscapeDisabled.png", "EraserButtonLandscape.png"}},
        {"text", &ToolModes::setStateText, kTextMode, false, true, true, false, 0, kTextSegment,
         {"TextButtonLandscape.png", "DrawButtonLandscapeDisabled.png", "EraserButtonLandscapeDisabled.png"}},
    };
    editor.canvasHasSnapshots = true; // text mode disables undo even so
    // Every change from every mode, so no case passes on what the previous left behind.
    for (const Case& from : cases)
        for (const Case& c : cases) {
            (modes.*from.change)();
            // The flag is set before each change so the last check can see pen and eraser clear it
            // while text mode leaves it true.
            state.textEditingActive = true;
            (modes.*c.change)();
            SCOPED_TRACE(std::string(from.name) + " -> " + c.name);
            EXPECT_EQ(modes.padState(), c.mode);
            EXPECT_EQ(editor.currentState, c.mode);
            EXPECT_EQ(editor.canvasTouches, c.canvasTouches);
            EXPECT_EQ(editor.textEditable, c.textEditable);
            EXPECT_EQ(editor.pageScrolls, c.pageScrolls);
            EXPECT_EQ(editor.undoEnabled, c.undo);
            // alphas persists across cases, so after a pen case a text case passes only if text
            // mode writes 0 itself.
            EXPECT_EQ(editor.alphas[Control::arrowUp], c.arrows);
            EXPECT_EQ(editor.alphas[Control::arrowDown], c.arrows);
            EXPECT_EQ(editor.toolSegment, c.segment);
            EXPECT_EQ(editor.pictures, c.pictures);
            // Pen and eraser end typing; text mode leaves the typing flag to the text layer.
            EXPECT_EQ(state.textEditingActive, c.mode == kTextMode);
            EXPECT_TRUE(editor.log.contains("checkState"));
            editor.log.clear();
        }
}

TEST_F(ToolModesTest, WithThePenAccessoryTheCanvasIgnoresFingers)
{
    editor.penConnected = true;
    for (auto change : {&ToolModes::setStateDraw, &ToolModes::setStateEraseNoPopup}) {
        editor.canvasTouches = true;
        editor.log.clear();
        (modes.*change)();
        // The fake started with touches on, so this shows the mode change turned them off while
        // the pen accessory is connected, after the accessory handler ran first.
        EXPECT_FALSE(editor.canvasTouches);
        EXPECT_EQ(editor.log.first(), "iPenConnected");
    }
}

TEST_F(ToolModesTest, TheFirstDrawTipShowsOnce)
{
    home.defaults().remove("FirstDraw");
    modes.setStateDraw();
    modes.setStateText();
    modes.setStateDraw();
    // The tip runs on the first setStateDraw only, and the key is written back as 1 so later draws
    // skip it.
    EXPECT_EQ(editor.log.count("FirstDraw tip"), 1);
    EXPECT_EQ(home.defaults().integerForKey("FirstDraw"), 1);
}

TEST_F(ToolModesTest, UndoFollowsTheCanvasAndTextMode)
{
    modes.enableUndo();
    // Text mode turns undo off even after enableUndo.
    modes.setStateText();
    EXPECT_FALSE(editor.undoEnabled);
    editor.canvasHasSnapshots = true;
    modes.setStateDraw(); // the canvas's re-check enables it again
    EXPECT_TRUE(editor.undoEnabled);
    modes.disableUndo();
    EXPECT_FALSE(editor.undoEnabled);
    // The undo segment still sends drawPixels to the canvas while undo is disabled.
    modes.segmentAction(kUndoSegment);
    EXPECT_EQ(editor.log.last(), "drawPixels");
}

TEST_F(ToolModesTest, TheToolBarChoosesTheModeAndSnapsBackWhileAnImageIsPlaced)
{
    const std::pair<int, int> choices[] = {{kPenSegment, kPenMode}, {kEraserSegment, kEraserMode}, {kTextSegment, kTextMode}};
    for (const auto& [segment, mode] : choices) {
        modes.segmentActionTool(segment);
        EXPECT_EQ(modes.padState(), mode);
    }

    modes.setStateDraw();
    state.imagePlacing = true;
    // While an image is placed, the tool tap is refused: the mode stays pen and the bar is moved
    // back to the pen segment.
    editor.toolSegment = kTextSegment; // the tap already moved the bar
    modes.segmentActionTool(kTextSegment);
    EXPECT_EQ(modes.padState(), kPenMode);
    EXPECT_EQ(editor.toolSegment, kPenSegment);
}

// The stylus's buttons and eraser end, the landscape menu and the pen accessory going away reach
// the mode changes directly, not through the tool bar: a photo being placed holds them all.
TEST_F(ToolModesTest, NoRouteChangesTheToolWhileAPhotoIsPlaced)
{
    struct Case {
        const char* route;
        void (ToolModes::*change)();
    };
    const Case cases[] = {{"pen", &ToolModes::setStateDraw},
                          {"eraser", &ToolModes::setStateEraseNoPopup},
                          {"text", &ToolModes::setStateText}};
    // Both a text placing mode and a pen placing mode are run, so nothing may move whichever mode
    // holds.
    for (const int placingMode : {kTextMode, kPenMode}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.route) + " while placing in mode " + std::to_string(placingMode));
            state.imagePlacing = false;
            placingMode == kTextMode ? modes.setStateText() : modes.setStateDraw();
            // The placing locks the canvas and the text.
            state.imagePlacing = true;
            // This mimics the lock the placing sets. The expectations below require the refused
            // change to leave it in place.
            editor.canvasTouches = false;
            editor.textEditable = false;
            editor.log.clear();

            (modes.*c.change)();
            EXPECT_EQ(modes.padState(), placingMode);
            EXPECT_EQ(editor.currentState, placingMode);
            EXPECT_FALSE(editor.canvasTouches);
            EXPECT_FALSE(editor.textEditable);
            // The bar and the landscape pictures must still show the placing mode's, as the same
            // helpers that ToolModes uses compute them.
            EXPECT_EQ(editor.toolSegment, *toolSegmentFor(placingMode));
            EXPECT_EQ(editor.pictures, landscapeToolPictures(placingMode));
            EXPECT_THAT(editor.log, IsEmpty());
        }
    }
}

TEST_F(ToolModesTest, BeforeTheFirstModeThePlacingSnapBackLeavesTheBar)
{
    state.imagePlacing = true;
    editor.toolSegment = kEraserSegment;
    modes.segmentActionTool(kEraserSegment);
    // With no mode chosen yet there is no segment to snap back to, so the bar stays on the tapped
    // eraser segment.
    EXPECT_EQ(modes.padState(), kNoMode);
    EXPECT_EQ(editor.toolSegment, kEraserSegment);
}

TEST_F(ToolModesTest, TheActionBarRunsItsSegmentsActionUnlessAnImageIsPlaced)
{
    // Each pair is an action segment and the last log entry its action leaves: popovers log
    // "present", undo logs the canvas's drawPixels.
    const std::pair<int, QString> cases[] = {
        {kPaperSegment, "present"}, {kBookmarkSegment, "present"}, {kPhotoSegment, "photoChoicePopup"},
        {kTasksSegment, "present"}, {kAudioSegment, "audioRecord"}, {kPenPickerSegment, "present"},
        {kClearSegment, "clearPage"}, {kUndoSegment, "drawPixels"},
    };
    for (const auto& [segment, action] : cases) {
        // The popover is closed first so that popover segments present instead of dismissing.
        editor.popoverShown = false;
        editor.log.clear();
        modes.segmentAction(segment);
        EXPECT_EQ(editor.log.last(), action) << segment;

        state.imagePlacing = true;
        editor.popoverShown = false;
        editor.log.clear();
        modes.segmentAction(segment);
        // While placing, not even hideKeyboard runs.
        EXPECT_THAT(editor.log, IsEmpty()) << segment;
        state.imagePlacing = false;
    }
}

TEST_F(ToolModesTest, PopoverPlacements)
{
    struct Case {
        Popover popover;
        bool landscape;
        int side;
        bool keyBar;
        PopoverPlacement placement;
    };
    // For example, the paper popover is anchored at the top at x 167 in portrait. In landscape it
    // moves to x 90 with a left arrow on tool side 1, or to x 820 with a right arrow on side 0.
    // With the keyboard bar on, the landscape pen picker shrinks from 605 to 300 high.
    const Case cases[] = {
        {Popover::Paper, false, 1, false, {{250, 600}, {167, 0, 1, 1}, PopoverArrow::Any}},
        {Popover::Paper, true, 1, false, {{250, 600}, {90, 595, 1, 1}, PopoverArrow::Left}},
        {Popover::Paper, true, 0, false, {{250, 600}, {820, 595, 1, 1}, PopoverArrow::Right}},
        {Popover::Bookmarks, false, 0, false, {{370, 450}, {208, 0, 1, 1}, PopoverArrow::Any}},
        {Popover::Bookmarks, true, 0, false, {{370, 450}, {820, 460, 1, 1}, PopoverArrow::Right}},
        {Popover::Tasks, false, 0, false, {{350, 560}, {291, 0, 1, 1}, PopoverArrow::Any}},
        {Popover::Tasks, true, 1, false, {{350, 560}, {90, 505, 1, 1}, PopoverArrow::Left}},
        {Popover::PenPicker, true, 1, true, {{280, 605}, {371, 0, 1, 1}, PopoverArrow::Any}},
        {Popover::PenPickerLandscape, false, 1, false, {{280, 605}, {90, 255, 1, 1}, PopoverArrow::Left}},
        {Popover::PenPickerLandscape, true, 0, true, {{280, 300}, {820, 255, 1, 1}, PopoverArrow::Right}},
    };
    for (const Case& c : cases) {
        // The popover is closed so each call presents rather than dismisses.
        editor.popoverShown = false;
        editor.landscape = c.landscape;
        state.toolSide = c.side;
        state.keyboardBar = c.keyBar;
        switch (c.popover) {
        case Popover::Paper: modes.editPopup(); break;
        case Popover::Bookmarks: modes.bookmarkPopup(); break;
        case Popover::Tasks: modes.showTasks(); break;
        case Popover::PenPicker: modes.colorPicker(); break;
        case Popover::PenPickerLandscape: modes.colorPickerLandscape(); break;
        }
        EXPECT_EQ(editor.lastPopover, c.popover);
        EXPECT_EQ(editor.lastPlacement, c.placement) << int(c.popover) << c.landscape << c.side << c.keyBar;
    }
}

TEST_F(ToolModesTest, ASecondTapClosesThePopoverAndEndsEditingWhereTheActionDoes)
{
    modes.editPopup();
    modes.editPopup();
    // Both taps hide the keyboard first. The second tap then dismisses where the first presented.
    EXPECT_THAT(editor.log, ElementsAre("hideKeyboard", "present", "hideKeyboard", "dismiss"));
    editor.log.clear();
    modes.colorPicker();
    modes.bookmarkPopup(); // another action while a popover is shown only closes it
    // colorPicker presents without hiding the keyboard. The bookmark action that follows while a
    // popover is shown hides the keyboard and dismisses, with no usage events.
    EXPECT_THAT(editor.log, ElementsAre("present", "hideKeyboard", "dismiss"));
    editor.log.clear();
    modes.bookmarkPopup();
    modes.colorPickerLandscape();
    // With nothing shown, bookmarks logs both events before presenting. colorPickerLandscape, with
    // a popover up, only dismisses and does not hide the keyboard.
    EXPECT_THAT(editor.log, ElementsAre("hideKeyboard", "significant", "usage Show Bookmarks", "present", "dismiss"));
}

TEST_F(ToolModesTest, TheTasksTipShowsOnceAndThePopoverOpensAnyway)
{
    home.defaults().remove("FirstTask");
    modes.showTasks();
    // The tip comes before the popover opens, and the popover opens anyway.
    EXPECT_THAT(editor.log, ElementsAre("hideKeyboard", "FirstTask tip", "present"));
    // This call closes the first popover. The log is cleared afterwards, so only the third call's
    // entries are checked.
    modes.showTasks();
    editor.log.clear();
    modes.showTasks();
    EXPECT_THAT(editor.log, ElementsAre("hideKeyboard", "present"));
    EXPECT_EQ(home.defaults().integerForKey("FirstTask"), 1);
}

} // namespace
