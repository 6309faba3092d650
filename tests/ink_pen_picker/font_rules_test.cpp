// The Font pane's rules: the families and their shortest fonts, the six colours, what each font
// action writes and that each posts "updateColor"; and the picker's layout decisions.

#include "ink/pen_picker/font_list.h"
#include "ink/pen_picker/font_pane.h"
#include "ink/pen_picker/picker_layout.h"
#include "tests/ink_pen_picker/tablet_fonts.h"

#include "kit/foundation/notification_center.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// TabletFonts hands its families over in reverse map order, so the sorted result shows that
// FontList sorts them itself. Each row shows the shorter of the family name and its shortest
// font's name: Arial's fonts are "Arial-BoldMT" (12) and "ArialMT" (7), so "ArialMT" is the
// shortest, but "Arial" (5) is shorter still and is shown.
TEST(FontListTest, FamiliesSortPlainlyAndEachShowsItsShortestFont)
{
    const TabletFonts catalog;
    const ink::FontList fonts(catalog);
    // Plain text comparison: capitals before small letters.
    EXPECT_THAT(fonts.familyNames(), ElementsAre("Arial", "Courier", "Empty", "Helvetica Neue", "Zapfino", "academy"));

    EXPECT_EQ(fonts.shortest(0)->name, "ArialMT");
    EXPECT_EQ(fonts.rowText(0), "Arial"); // the font name is longer than the family's
    // Equal lengths keep the system's order.
    EXPECT_EQ(fonts.shortest(1)->name, "Courier-Bold");
    EXPECT_FALSE(fonts.shortest(2).has_value());
    EXPECT_EQ(fonts.rowText(2), "Empty");
    EXPECT_EQ(fonts.rowText(3), "HelveticaNeue"); // shorter than "Helvetica Neue"
    EXPECT_EQ(fonts.rowText(4), "Zapfino");

    // The row's font carries the chosen face's family and style at a pixel size of 16, whatever
    // the system size is.
    const QFont rowFont = fonts.rowFont(1);
    EXPECT_EQ(rowFont.family(), "Courier");
    EXPECT_EQ(rowFont.styleName(), "Bold");
    EXPECT_EQ(rowFont.pixelSize(), 16);
}

// chosenFont takes the family's shortest face at the catalog's systemFontSize, here 14. ArialMT
// has an empty style, so the font has none, and rowOfFont maps that font back to row 0.
TEST(FontListTest, ChoosingAFamilyGivesItsShortestFontAtTheSystemSize)
{
    const TabletFonts catalog;
    const ink::FontList fonts(catalog);
    const auto arial = fonts.chosenFont(0);
    ASSERT_TRUE(arial.has_value());
    EXPECT_EQ(arial->family(), "Arial");
    EXPECT_TRUE(arial->styleName().isEmpty());
    EXPECT_EQ(arial->pointSizeF(), 14.0);
    EXPECT_EQ(fonts.rowOfFont(*arial), 0);

    EXPECT_FALSE(fonts.chosenFont(2).has_value()); // a family without fonts
    // There are six families, so rows run from 0 to 5, and both -1 and 6 lie outside them.
    EXPECT_FALSE(fonts.chosenFont(-1).has_value());
    EXPECT_FALSE(fonts.chosenFont(6).has_value());
    // The launch font names no family of the list.
    EXPECT_FALSE(fonts.rowOfFont(SharedEditingState::defaultFont()).has_value());
}

// Runs against the real installed fonts: every family must have a shortest face that belongs to it
// and whose name is no shorter than the family's own name.
TEST(FontListTest, TheInstalledFontsNameTheirPlainFaceAfterTheFamily)
{
    const ink::QtFontCatalog catalog;
    EXPECT_GT(catalog.systemFontSize(), 0);
    for (const QString& family : catalog.families()) {
        const auto shortest = ink::shortestFace(catalog.faces(family));
        ASSERT_TRUE(shortest.has_value()) << family.toStdString();
        EXPECT_GE(shortest->name.size(), family.size());
        EXPECT_EQ(shortest->family, family);
    }
}

// Each of the six rows is compared on its rgba value, and textColourRow looks the colour up again.
// Lookup needs an exact match, so a green one step off, a half-transparent black and an invalid
// QColor all find no row.
TEST(TextColourTest, SixColoursFoundAgainAsThePageStoresThem)
{
    const QColor expected[] = {Qt::black, Qt::blue, Qt::yellow, QColor(0, 128, 0), Qt::red, QColor(255, 128, 0)};
    for (int row = 0; row < ink::kTextColourCount; ++row) {
        EXPECT_EQ(ink::textColour(row).rgba(), expected[row].rgba()) << row;
        EXPECT_EQ(ink::textColourRow(expected[row]), row);
    }
    EXPECT_FALSE(ink::textColourRow(QColor(0, 127, 0)).has_value());
    EXPECT_FALSE(ink::textColourRow(QColor(0, 0, 0, 128)).has_value());
    EXPECT_FALSE(ink::textColourRow(QColor()).has_value());
}

// The fixture counts every "updateColor" notification, so each test can check how many times the
// pane posted.
class FontPaneTest : public ::testing::Test {
protected:
    TabletFonts catalog;
    ink::FontList fonts{catalog};
    SharedEditingState shared;
    int posted = 0;
    kit::Observers observers;

    FontPaneTest() { observers.on("updateColor", [this] { ++posted; }); }
};

TEST_F(FontPaneTest, LoadingTakesTheSharedStyleAndMarksTheFontAsChanging)
{
    // Stored sizes from 1 to 5 are shown as they are; 0, 6 and -2 all fall back to 5.
    for (auto [stored, shown] : {std::pair{1, 1}, {3, 3}, {5, 5}, {0, 5}, {6, 5}, {-2, 5}}) {
        shared.fontSize = stored;
        EXPECT_EQ(ink::FontPane(shared, fonts).textSize(), shown) << stored;
    }
    shared.fontSize = 2;
    shared.italicEnabled = true;
    shared.fontColor = QColor(255, 0, 0);
    // Row 3 is "Helvetica Neue", and (255, 0, 0) matches colour row 4, red.
    shared.currentFont = *fonts.chosenFont(3);
    const ink::FontPane pane(shared, fonts);
    EXPECT_TRUE(shared.changingFont);
    EXPECT_EQ(shared.fontSize, 2); // loading writes only the flag
    // Bold was never set in the shared state, so its segment loads off while italic loads on.
    EXPECT_FALSE(pane.isOn(ink::kBoldSegment));
    EXPECT_TRUE(pane.isOn(ink::kItalicSegment));
    EXPECT_EQ(pane.loadedFamilyRow(), 3);
    EXPECT_EQ(pane.loadedColourRow(), 4);
    EXPECT_EQ(posted, 0);
}

// The launch font matches no family, so no family row is loaded. The colour (12, 34, 56) matches
// no row, so the colour row falls back to 0, and neither value is overwritten.
TEST_F(FontPaneTest, AnUnknownFontOrColourLeavesTheFirstRowsWithoutWriting)
{
    shared.fontColor = QColor(12, 34, 56);
    const ink::FontPane pane(shared, fonts);
    EXPECT_FALSE(pane.loadedFamilyRow().has_value());
    EXPECT_EQ(pane.loadedColourRow(), 0);
    EXPECT_EQ(shared.currentFont, SharedEditingState::defaultFont());
    EXPECT_EQ(shared.fontColor, QColor(12, 34, 56));
}

TEST_F(FontPaneTest, EveryFontActionWritesItsValueAndPosts)
{
    ink::FontPane pane(shared, fonts);

    // Row 4 is Zapfino, taken at the system size of 14.
    pane.didSelectRow(4, ink::kFamilyComponent);
    EXPECT_EQ(shared.currentFont.family(), "Zapfino");
    EXPECT_EQ(shared.currentFont.pointSizeF(), 14.0);
    EXPECT_EQ(posted, 1);

    pane.didSelectRow(2, ink::kFamilyComponent); // no font to take: only the notification
    EXPECT_EQ(shared.currentFont.family(), "Zapfino");
    EXPECT_EQ(posted, 2);

    // Colour row 3 is the green (0, 128, 0).
    pane.didSelectRow(3, ink::kColourComponent);
    EXPECT_EQ(shared.fontColor.rgba(), QColor(0, 128, 0).rgba());
    EXPECT_EQ(posted, 3);

    pane.didSelectRow(1, 7); // any other component
    EXPECT_EQ(shared.fontColor.rgba(), QColor(0, 128, 0).rgba());
    EXPECT_EQ(posted, 4);

    // toggle returns the segment's new state and flips only that segment's flag. Three toggles add
    // three posts, taking the count from 4 to 7.
    EXPECT_TRUE(pane.toggle(ink::kBoldSegment));
    EXPECT_TRUE(shared.boldEnabled);
    EXPECT_FALSE(pane.toggle(ink::kBoldSegment));
    EXPECT_FALSE(shared.boldEnabled);
    EXPECT_TRUE(pane.toggle(ink::kUnderlineSegment));
    EXPECT_TRUE(shared.underlineEnabled);
    EXPECT_FALSE(shared.italicEnabled);
    EXPECT_EQ(posted, 7);

    // The shared size changes, but textSize still gives the value worked out when the pane loaded.
    pane.setFontSize(2);
    EXPECT_EQ(shared.fontSize, 2);
    EXPECT_EQ(pane.textSize(), 5); // the loaded size serves the load only
    EXPECT_EQ(posted, 8);

    // A picture is named after its segment, with "Selected" added when the segment is on.
    EXPECT_EQ(ink::styleSegmentPicture(ink::kBoldSegment, true), "BoldSelected.png");
    EXPECT_EQ(ink::styleSegmentPicture(ink::kItalicSegment, false), "Italic.png");
    EXPECT_EQ(ink::styleSegmentPicture(ink::kUnderlineSegment, true), "UnderlineSelected.png");
}

TEST(PickerLayoutTest, PanesSizesAndLooks)
{
    // The compact layout starts below a height of 580: 580 itself is not compact, 579.5 is.
    EXPECT_FALSE(ink::isCompactLayout(ink::kEditorPickerSize));
    EXPECT_FALSE(ink::isCompactLayout({280, 580}));
    EXPECT_TRUE(ink::isCompactLayout({280, 579.5}));

    // Only a stored state of 1 opens on the Font pane; no value at all, 0, 2 and 3 all open on
    // Pen.
    EXPECT_EQ(ink::firstPane(1), ink::PickerPane::Font);
    for (std::optional<int> state : {std::optional<int>(), std::optional<int>(0), std::optional<int>(2), std::optional<int>(3)})
        EXPECT_EQ(ink::firstPane(state), ink::PickerPane::Pen);

    EXPECT_EQ(ink::paneContentSize(ink::PickerPane::Font, false), QSizeF(280, 430));
    EXPECT_EQ(ink::paneContentSize(ink::PickerPane::Font, true), QSizeF(280, 300));
    EXPECT_EQ(ink::paneContentSize(ink::PickerPane::Pen, true), QSizeF(280, 580));

    // The two panes sit side by side, each as wide as the given size. The pane shown sits at x 0,
    // with Pen to the left of Font: Pen at -280 when Font is shown, Font at +280 when Pen is
    // shown.
    const ink::PaneFrames font = ink::paneFrames(ink::PickerPane::Font, {280, 605});
    EXPECT_EQ(font.pen, QRectF(-280, 0, 280, 605));
    EXPECT_EQ(font.font, QRectF(0, 0, 280, 605));
    const ink::PaneFrames pen = ink::paneFrames(ink::PickerPane::Pen, {280, 605});
    EXPECT_EQ(pen.pen, QRectF(0, 0, 280, 605));
    EXPECT_EQ(pen.font, QRectF(280, 0, 280, 605));

    // Frames are 30 wide and step 30 per index, starting at x 5, so index 8 sits at 5 + 8 × 30 =
    // 245. True places the frame at y 340, false at y 360.
    EXPECT_EQ(ink::presetPenFrame(0, true), QRectF(5, 340, 30, 350));
    EXPECT_EQ(ink::presetPenFrame(8, false), QRectF(245, 360, 30, 350));

    // Only indexes 0 and 1 have a tint; any other index gives none.
    EXPECT_EQ(ink::controlTint(0), QColor(120, 120, 200));
    EXPECT_EQ(ink::controlTint(1)->rgb(), QColor(153, 102, 51).rgb());
    EXPECT_FALSE(ink::controlTint(2).has_value());
    EXPECT_FALSE(ink::controlTint(-1).has_value());
}

} // namespace
