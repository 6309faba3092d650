// The Pen pane's rules: width snapping within the slider's limits, the one-time lightness jump, the
// preset pens and their recognition at load, the silent writes, and the preview.

#include "ink/pen_picker/pen_pane.h"
#include "ink/pen_picker/pen_values.h"

#include "kit/foundation/notification_center.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <gtest/gtest.h>

namespace {

using ink::PenPane;
using ink::PenPreset;

class PenPaneTest : public ::testing::Test {
protected:
    SharedEditingState shared;
    int posted = 0;
    kit::Observers observers;

    PenPaneTest() { observers.on("updateColor", [this] { ++posted; }); }
};

TEST(PenWidthSnapping, StepsBelow24WholePointsFromThereAndTheSliderKeepsItsMinimum)
{
    struct Case {
        float dragged;
        int snapped;
        float shown; // what the width slider then holds and the shared state gets
    };
    const Case cases[] = {{2.5f, 2, 2.5f},  {3.7f, 2, 2.5f},  {4.99f, 2, 2.5f}, {5.0f, 5, 5.0f},
                          {6.9f, 5, 5.0f},  {8.0f, 8, 8.0f},  {11.9f, 8, 8.0f}, {12.0f, 12, 12.0f},
                          {19.99f, 16, 16}, {23.99f, 20, 20}, {24.6f, 24, 24},  {59.9f, 59, 59},
                          {60.0f, 60, 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(ink::roundSliderValue(c.dragged), c.snapped) << c.dragged;
        SharedEditingState shared;
        PenPane pane(shared);
        pane.setSliderValue(PenPane::Width, c.dragged);
        pane.saveValues();
        EXPECT_EQ(pane.sliderValue(PenPane::Width), c.shown) << c.dragged;
        EXPECT_EQ(shared.penSize, double(c.shown)) << c.dragged;
    }
}

TEST_F(PenPaneTest, SlidersHoldTheirLimitsAndSavingWritesFloatsWithoutPosting)
{
    shared.colorHue = 0.4;
    shared.colorBrightness = 0.9; // beyond what the lightness slider offers
    shared.colorAlpha = 0.05;
    shared.penSize = 100;
    PenPane pane(shared);
    EXPECT_EQ(pane.sliderValue(PenPane::Lightness), 0.5f);
    EXPECT_EQ(pane.sliderValue(PenPane::Opacity), 0.2f);
    EXPECT_EQ(pane.sliderValue(PenPane::Width), 60.0f);
    EXPECT_EQ(pane.lightness(), 0.9f); // the working value is what was read
    EXPECT_EQ(shared.colorBrightness, 0.9); // loading writes nothing

    pane.setSliderValue(PenPane::Hue, 0.3f);
    pane.setSliderValue(PenPane::Opacity, 0.75f);
    pane.saveValues();
    EXPECT_EQ(shared.colorHue, double(0.3f));
    EXPECT_EQ(shared.colorBrightness, 0.5);
    EXPECT_EQ(shared.colorAlpha, double(0.75f));
    EXPECT_EQ(shared.penSize, 60.0);

    pane.applyPreset(PenPreset::Blue);
    EXPECT_EQ(posted, 0); // pen changes reach the canvas with the next "updateColor"
}

TEST_F(PenPaneTest, ABlackPenJumpsToFullLightnessOnceWhenItsHueFirstMoves)
{
    PenPane pane(shared); // the launch pen: hue 0, lightness 0
    EXPECT_EQ(pane.loadHue(), 0.0f);

    pane.setSliderValue(PenPane::Hue, 0.3f);
    EXPECT_TRUE(pane.saveValues());
    EXPECT_EQ(pane.sliderValue(PenPane::Lightness), 0.5f); // asked for 1.0, held at the maximum
    EXPECT_EQ(shared.colorBrightness, 0.0);                // the value read before the jump
    EXPECT_EQ(pane.loadHue(), 1.0f);

    pane.saveValues(); // the slider's next event writes the new lightness
    EXPECT_EQ(shared.colorBrightness, 0.5);

    pane.setSliderValue(PenPane::Lightness, 0.0f);
    pane.setSliderValue(PenPane::Hue, 0.6f);
    EXPECT_FALSE(pane.saveValues()); // once per load
    EXPECT_EQ(pane.sliderValue(PenPane::Lightness), 0.0f);
}

TEST_F(PenPaneTest, TheLightnessJumpNeedsAHueOfZeroAtLoadAndADarkPen)
{
    shared.colorHue = 0.65;
    PenPane coloured(shared);
    coloured.setSliderValue(PenPane::Hue, 0.2f);
    EXPECT_FALSE(coloured.saveValues());
    EXPECT_EQ(coloured.sliderValue(PenPane::Lightness), 0.0f);

    SharedEditingState red;
    red.colorBrightness = 0.42;
    PenPane lit(red); // hue 0 but already lit: nothing to lift
    lit.setSliderValue(PenPane::Hue, 0.2f);
    EXPECT_FALSE(lit.saveValues());
    EXPECT_EQ(lit.sliderValue(PenPane::Lightness), 0.42f);

    SharedEditingState black;
    PenPane unmoved(black);
    unmoved.setSliderValue(PenPane::Opacity, 0.5f); // another slider: the hue is still 0
    EXPECT_FALSE(unmoved.saveValues());
    EXPECT_EQ(unmoved.loadHue(), 0.0f);
}

TEST_F(PenPaneTest, PresetsSetTheirValuesAndLeaveTheRest)
{
    shared.colorAlpha = 0.6;
    shared.penSize = 12;
    PenPane pane(shared);

    pane.applyPreset(PenPreset::Highlighter);
    pane.applyPreset(PenPreset::Blue); // a coloured highlighter
    EXPECT_EQ(pane.raisedPen(), PenPreset::Blue);
    EXPECT_EQ(shared.colorHue, double(0.65f));
    EXPECT_EQ(shared.colorBrightness, double(0.42f));
    EXPECT_EQ(shared.colorAlpha, double(0.2f));
    EXPECT_EQ(shared.penSize, 60.0);

    pane.applyPreset(PenPreset::Black); // back to a plain pen, the width kept
    EXPECT_EQ(shared.colorHue, 0.0);
    EXPECT_EQ(shared.colorBrightness, 0.0);
    EXPECT_EQ(shared.colorAlpha, 1.0);
    EXPECT_EQ(shared.penSize, 60.0);
}

TEST(PenPresetRecognition, EveryColouredPresetIsRecognisedAfterAPassThroughTheSharedState)
{
    for (PenPreset preset : ink::kPenPresets) {
        SharedEditingState shared;
        PenPane(shared).applyPreset(preset);
        const PenPane reopened(shared);
        const auto recognised = reopened.recognise();
        if (preset == PenPreset::Black)
            EXPECT_FALSE(recognised.has_value());
        else
            EXPECT_EQ(recognised, preset) << int(preset);
    }
}

TEST(PenPresetRecognition, ComparesExactlyAndTheHighlighterNeedsItsOpacity)
{
    EXPECT_EQ(ink::recognisePreset(0.18f, 0.35f, 1.0f), PenPreset::Yellow);
    EXPECT_EQ(ink::recognisePreset(0.0f, 0.42f, 0.2f), PenPreset::Red);
    EXPECT_EQ(ink::recognisePreset(0.18f, 0.5f, 0.2f), PenPreset::Highlighter);
    EXPECT_FALSE(ink::recognisePreset(0.18f, 0.5f, 0.21f).has_value());
    EXPECT_FALSE(ink::recognisePreset(0.65f, 0.4200001f, 1.0f).has_value());
    EXPECT_FALSE(ink::recognisePreset(0.0f, 0.0f, 1.0f).has_value()); // black raises by default
    EXPECT_FALSE(ink::recognisePreset(0.3f, 0.42f, 1.0f).has_value());
}

TEST(PenPreview, TheColourIsTheCanvasColourAndTheStrokeFollowsTheWidth)
{
    for (float hue : {0.0f, 0.3f, 0.65f, 0.87f}) {
        for (float lightness : {0.1f, 0.25f, 0.42f, 0.5f}) {
            const QColor preview = ink::previewColor(hue, lightness, 0.5f);
            const QColor canvas = QColor::fromHslF(hue, 1.0f, lightness);
            EXPECT_NEAR(preview.redF(), canvas.redF(), 0.01) << hue << " " << lightness;
            EXPECT_NEAR(preview.greenF(), canvas.greenF(), 0.01);
            EXPECT_NEAR(preview.blueF(), canvas.blueF(), 0.01);
            EXPECT_NEAR(preview.alphaF(), 0.5, 1e-4); // 16 bits a channel
        }
    }

    const QColor red = ink::previewColor(0, 0.5f, 1);
    const QImage thin = ink::previewImage(red, 2.5f);
    const QImage thick = ink::previewImage(red, 60);
    ASSERT_EQ(thin.size(), QSize(200, 100));
    EXPECT_EQ(thin.pixelColor(0, 0).alpha(), 0);
    // Both curves pass through their middle point, (86.9, 42.5) for the thin one, whose ends lie
    // nearer the edges.
    EXPECT_GT(thin.pixelColor(86, 42).alpha(), 0);
    EXPECT_EQ(thick.pixelColor(31, 50), QColor(255, 0, 0)); // its start, at half its width
    // A 30-point line with round caps covers 12 points around its start; the thin one does not.
    EXPECT_EQ(thick.pixelColor(30, 62), QColor(255, 0, 0));
    EXPECT_EQ(thin.pixelColor(30, 62).alpha(), 0);
    EXPECT_EQ(thick.pixelColor(199, 99).alpha(), 0);
}

} // namespace
