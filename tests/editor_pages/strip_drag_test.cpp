// The Pages button's drag: where the page goes while the finger moves, and whether the strip opens
// or closes when the finger leaves.

#include "editor/pages/strip_drag.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using editor::StripDrag;
using Outcome = StripDrag::Outcome;

// Opens the strip with a long drag from a page at 0; returns the outcome of the release.
Outcome openByDragging(StripDrag& drag)
{
    drag.move(30, 0);
    drag.move(230, 0);
    return drag.finish(140).outcome;
}

// A press at 30 points into the page, moves to the given finger positions and the release.
struct DragCase {
    const char* name;
    double closedX;             // the page's x with the strip closed
    std::vector<double> moves;  // finger x after the press
    double lastPageX;           // where the last move leaves the page
    Outcome outcome;
    double finalPageX;          // where the page goes when the finger leaves
};

TEST(StripDrag, FromAClosedStrip)
{
    const DragCase cases[] = {
        {"a long drag stops at the strip's width", 0, {100, 230}, 140, Outcome::Open, 140},
        {"a short drag opens fully", 0, {100}, 70, Outcome::Open, 140},
        {"a drag to the left leaves the page", 0, {10}, 0, Outcome::None, 0},
        {"a tap opens it", 0, {}, 0, Outcome::Open, 140},
        {"a tap that wobbles opens it", 0, {28}, 0, Outcome::Open, 140},
        {"a drag out and back opens nothing", 0, {120, 30}, 0, Outcome::None, 0},
        {"the page beside the left menu", 256, {286 + 60}, 316, Outcome::Open, 396},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        editor::StripDragState state;
        StripDrag drag(state);
        const double pressAt = c.closedX + 30;
        double pageX = drag.move(pressAt, c.closedX)->pageX;
        for (double x : c.moves)
            pageX = drag.move(x, pageX)->pageX;
        EXPECT_EQ(pageX, c.lastPageX);
        const auto finish = drag.finish(pageX);
        EXPECT_EQ(finish.outcome, c.outcome);
        if (c.outcome != Outcome::None) {
            EXPECT_EQ(finish.pageX, c.finalPageX);
        }
        EXPECT_EQ(state.open, c.outcome == Outcome::Open);
    }
}

TEST(StripDrag, AnOpenStripClosesOnATapOrADragBackAndGoesBehindThePage)
{
    struct Case {
        const char* name;
        std::vector<double> moves;
        double lastPageX;
    };
    const Case cases[] = {
        {"tap", {}, 140},
        {"drag back part of the way", {120}, 90},
        {"drag back past the closed place", {-100}, 0},
        {"drag further right", {300}, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor::StripDragState state;
        StripDrag drag(state);
        ASSERT_EQ(openByDragging(drag), Outcome::Open);
        drag.resetDone();

        auto move = drag.move(170, 140);
        EXPECT_TRUE(move->sendStripBehind);
        for (double x : c.moves)
            move = drag.move(x, move->pageX);
        EXPECT_EQ(move->pageX, c.lastPageX);
        const auto finish = drag.finish(move->pageX);
        EXPECT_EQ(finish.outcome, Outcome::Close);
        EXPECT_EQ(finish.pageX, 0);
        EXPECT_FALSE(state.open);
    }
}

TEST(StripDrag, EventsRightAfterAReleaseAreIgnoredUntilTheGuardIsReset)
{
    editor::StripDragState state;
    StripDrag drag(state);
    openByDragging(drag);

    EXPECT_FALSE(drag.move(100, 140));
    drag.resetDone();
    EXPECT_TRUE(drag.move(100, 140));
}

TEST(StripDrag, TheLayoutPassForgetsAnOpenStrip)
{
    editor::StripDragState state;
    StripDrag drag(state);
    openByDragging(drag);
    drag.move(200, 140); // held off by the guard
    drag.reset(true);

    EXPECT_FALSE(state.open);
    EXPECT_FALSE(state.done);
    EXPECT_FALSE(state.dragStarted);
    // The page is back at 0: a new drag starts from there and opens again.
    drag.move(30, 0);
    drag.move(100, 0);
    EXPECT_EQ(drag.finish(70).outcome, Outcome::Open);
}

} // namespace
