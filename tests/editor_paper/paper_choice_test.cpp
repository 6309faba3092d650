// The papers and the paper choice, without widgets.

#include "editor/paper/paper_choice.h"

#include <gtest/gtest.h>

namespace {

using editor::PaperChoice;

// paperPicture hands back the stored name only when it is exactly one of the known paper files; a
// different case, a path before the name, a longer name, a non-paper type or an empty name all
// give an empty string.
TEST(PaperKinds, OnlyTheEightPapersArePictures)
{
    const std::pair<QString, QString> cases[] = {
        {"LinedPaper.png", "LinedPaper.png"},
        {"LinedPaperYellow.png", "LinedPaperYellow.png"},
        {"Soccer.png", "Soccer.png"},
        {"Whiteboard", ""},
        {"", ""},
        {"linedpaper.png", ""},
        {"../LinedPaper.png", ""},
        {"/etc/passwd", ""},
        {"LinedPaperClip.png", ""},
    };
    for (const auto& [stored, picture] : cases)
        EXPECT_EQ(editor::paperPicture(stored), picture) << stored.toStdString();
}

// The marker rows are 55 points apart from y 20, so the index times 55 plus 20 gives the top. For
// example, Music.png at index 5 is 20 + 5 × 55 = 295.
TEST(PaperChoice, TheMarkerStandsOnThePagesPaper)
{
    const std::pair<QString, double> marked[] = {
        {"LinedPaper.png", 20}, {"LinedPaperYellow.png", 75}, {"GraphPaper.png", 130}, {"WhitePaper.png", 185},
        {"Parchment.png", 240}, {"Music.png", 295},           {"Football.png", 350},   {"Soccer.png", 405},
    };
    for (const auto& [paper, y] : marked) {
        const PaperChoice choice(paper, "Notebook");
        EXPECT_EQ(choice.markerFrame(), QRectF(20, y, 210, 59)) << paper.toStdString();
        // 5 points above and to the left of its button.
        EXPECT_EQ(choice.markerFrame().topLeft() + QPointF(5, 5), editor::paperButtonFrame(*choice.markedKind()).topLeft());
    }
    // A name that is not one of the papers marks no kind and gives an empty frame, yet type()
    // still returns it unchanged.
    for (const QString& unknown : {QString("Whiteboard"), QString(), QString("Plaid.png")}) {
        const PaperChoice choice(unknown, "Notebook");
        EXPECT_FALSE(choice.markedKind());
        EXPECT_TRUE(choice.markerFrame().isEmpty());
        EXPECT_EQ(choice.type(), unknown);
    }
}

TEST(PaperChoice, ChoosingMovesTheMarkerAndApplyingHandsItOver)
{
    // choose takes a paper index in the marker order above. Index 5 is Music.png, so the marker
    // moves to y 295 even though the page was stored with LinedPaper.png.
    PaperChoice choice("LinedPaper.png", "PDF");
    choice.choose(5);
    EXPECT_EQ(choice.type(), "Music.png");
    EXPECT_EQ(choice.markerFrame(), QRectF(20, 295, 210, 59));

    // apply only reports the paper and which persistence call should store it: "saveChanges" for
    // this page, "saveChangesAll" for every page. Both scopes carry the same paper.
    const auto page = choice.apply(PaperChoice::Scope::ThisPage);
    EXPECT_EQ(page.paper, "Music.png");
    EXPECT_EQ(page.notification, "saveChanges");
    const auto all = choice.apply(PaperChoice::Scope::AllPages);
    EXPECT_EQ(all.paper, "Music.png");
    EXPECT_EQ(all.notification, "saveChangesAll");
}

TEST(PaperChoice, ApplyingWithoutChoosingStoresTheSameNameAgain)
{
    // Without choose, apply returns the stored name even when it is not a known paper.
    const PaperChoice choice("Plaid.png", "Notebook");
    EXPECT_EQ(choice.apply(PaperChoice::Scope::AllPages).paper, "Plaid.png");
}

TEST(PaperChoice, AWhiteboardHasOnlyItsOwnPaper)
{
    // A Whiteboard type overrides the stored paper: type() answers "Whiteboard", nothing is
    // marked, and choose(2) has no effect on what apply returns.
    PaperChoice choice("LinedPaper.png", "Whiteboard");
    EXPECT_TRUE(choice.isWhiteboard());
    EXPECT_EQ(choice.type(), "Whiteboard");
    EXPECT_FALSE(choice.markedKind());
    choice.choose(2);
    EXPECT_EQ(choice.apply(PaperChoice::Scope::ThisPage).paper, "Whiteboard");
}

} // namespace
