// The tool bar wired to the mode changes as the editor wires it: a tap runs one mode change, and
// the mode change's own selection of the segment never runs another.

#include "editor/tools/ak_segmented_control_sub.h"
#include "editor/tools/tool_modes.h"

#include "tests/support/settings_home.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace editor;

// Everything a mode change does lands nowhere, except the tool bar's selection, which goes to a
// real control, and the count of layout passes (one per mode change).
class BarEditor : public ToolsHost, public LayoutSurface {
public:
    AKSegmentedControlSub bar;
    int layoutPasses = 0;

    BarEditor()
    {
        for (const char* picture : {"Eraser.png", "DrawButtonBar.png", "TextButtonBar.png"})
            bar.insertSegment(QString::fromLatin1(picture), bar.numberOfSegments());
        bar.setGeometry(0, 0, 120, 36);
        bar.setSelectedSegmentIndex(kTextSegment);
    }

    void apply(const Step&) override {}
    void setCanvasTakesTouches(bool) override {}
    void canvasCheckUndo() override {}
    void canvasUpdateColor() override {}
    void canvasEraser() override {}
    void canvasDrawPixels() override {}
    void setTextEditable(bool) override {}
    void hideKeyboard() override {}
    void setPageScrollEnabled(bool) override {}
    void checkState() override { ++layoutPasses; }
    void setCurrentState(int) override {}
    bool iPenConnected() const override { return false; }
    void iPenConnectedHandler() override {}
    void logSignificantEvent() override {}
    void logUsageEvent(const QString&) override {}
    void presentFirstDrawTip() override {}
    void showFirstTaskTip() override {}
    bool isLandscape() const override { return false; }
    void selectToolSegment(int s) override { bar.setSelectedSegmentIndex(s); }
    int selectedToolSegment() const override { return bar.selectedSegmentIndex(); }
    void setLandscapeToolPictures(const LandscapeToolPictures&) override {}
    void setUndoEnabled(bool) override {}
    void photoChoicePopup() override {}
    void audioRecord() override {}
    void clearPage() override {}
    bool isPopoverVisible() const override { return false; }
    void dismissPopover() override {}
    void presentPopover(Popover, const PopoverPlacement&) override {}
};

void tapSegment(QWidget& bar, int segment)
{
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(20 + 40 * segment, 18));
}

TEST(ToolBar, ATapRunsOneModeChangeAndCodeSelectionsRunNone)
{
    SettingsHome home;
    home.defaults().setInteger("FirstDraw", 1);
    EditorState state;
    BarEditor editor;
    ToolModes modes(editor, editor, state);
    QObject::connect(&editor.bar, &kit::ui::SegmentedControl::valueChanged,
                     [&] { modes.segmentActionTool(editor.bar.selectedSegmentIndex()); });

    modes.setStateText(); // as the editor does when it loads: selects segment 2 again, from code
    EXPECT_EQ(editor.layoutPasses, 1);

    tapSegment(editor.bar, kPenSegment);
    EXPECT_EQ(modes.padState(), kPenMode);
    EXPECT_EQ(editor.layoutPasses, 2);

    modes.setStateEraseNoPopup(); // the stylus button
    EXPECT_EQ(editor.bar.selectedSegmentIndex(), kEraserSegment);
    EXPECT_EQ(editor.layoutPasses, 3);

    tapSegment(editor.bar, kTextSegment);
    EXPECT_EQ(modes.padState(), kTextMode);
    EXPECT_EQ(editor.layoutPasses, 4);
}

} // namespace
