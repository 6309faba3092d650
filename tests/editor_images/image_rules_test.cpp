// The geometry of placed photos and of the photo being placed, without widgets.

#include "editor/images/image_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QPointF& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
QT_END_NAMESPACE

namespace {

using namespace editor;

TEST(NewPhoto, IsPlacedAt128By200WithinTheWidthThenTheHeightLimit)
{
    struct Case {
        QSizeF picture;
        QSizeF placed;
    } cases[] = {
        {{2048, 1536}, {512, 384}},
        {{1536, 2048}, {288, 384}},     // first 512 x 682.67, then 288 x 384
        {{400, 300}, {400, 300}},       // within both limits
        {{512, 300}, {512, 300}},       // exactly 512 wide: not scaled
        {{1024, 200}, {512, 100}},      // only the width binds
        {{100, 768}, {50, 384}},        // only the height binds
        {{4000, 10}, {512, 1.28}},
    };
    for (const Case& c : cases) {
        const QRectF frame = fittedPhotoFrame(c.picture);
        EXPECT_EQ(frame.topLeft(), QPointF(128, 200));
        EXPECT_DOUBLE_EQ(frame.width(), c.placed.width()) << c.picture.width() << "x" << c.picture.height();
        EXPECT_DOUBLE_EQ(frame.height(), c.placed.height()) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(NewPhoto, StoredPictureIsTheFrameRoundedUpToWholePixels)
{
    EXPECT_EQ(storedPictureSize({288, 384}), QSize(288, 384));
    EXPECT_EQ(storedPictureSize({512, 382.4}), QSize(512, 383));
    EXPECT_EQ(storedPictureSize({512, 682.0000000000001}), QSize(512, 682)) << "division noise is not a pixel";
    EXPECT_EQ(storedPictureSize({76.01, 0.2}), QSize(77, 1));
}

TEST(PlacedPhoto, CurledShadowHangsBelowAsWideAsThePhotoAtLeast8Tall)
{
    struct Case {
        double width;
        double height;
    } cases[] = {{100, 8}, {629, 24}, {300, 12}, {1, 8}, {1258, 48}};
    for (const Case& c : cases)
        EXPECT_EQ(curledShadowFrame({c.width, 200}), QRectF(0, 200, c.width, c.height)) << c.width;
}

TEST(PlacedPhoto, DragMovesEachAxisOnlyWithinTenPointsOfThePage)
{
    const QRectF photo(100, 100, 200, 150);
    const QPointF start(50, 50);
    struct Case {
        QPointF touch;
        QPointF origin;
    } cases[] = {
        {{80, 70}, {130, 120}},   // free move
        {{-45, 50}, {100, 100}},  // x would be 5: x stays
        {{-40, 50}, {100, 100}},  // x would be 10: the window is strict
        {{-39, 50}, {11, 100}},
        {{80, -45}, {130, 100}},  // y would be 5: only x moves
        {{50, 750}, {100, 100}},  // y would be 800 = 950 - 150: stays
        {{50, 749}, {100, 799}},
        {{508, 50}, {100, 100}},  // x would be 558 = 758 - 200: stays
        {{507, 50}, {557, 100}},
    };
    for (const Case& c : cases) {
        const QRectF moved = draggedPhotoFrame(photo, c.touch, start);
        EXPECT_EQ(moved.topLeft(), c.origin) << c.touch.x() << ", " << c.touch.y();
        EXPECT_EQ(moved.size(), photo.size());
    }
}

TEST(CornerHandles, DiagonalIsTheLineThroughBothPointsAndSurvivesAVerticalPair)
{
    const Diagonal d = lineThrough({106, 178}, {618, 562}, {});
    EXPECT_DOUBLE_EQ(d.slope, 0.75);
    EXPECT_DOUBLE_EQ(d.intercept, 178 - 0.75 * 106);
    // Two handles on one vertical line have no slope: the last diagonal stays.
    EXPECT_EQ(lineThrough({300, 100}, {300, 400}, d), d);
    EXPECT_EQ(lineThrough({300, 100}, {300, 100}, d), d);
}

TEST(CornerHandles, RatioCornersSlideOnTheDiagonalTheOthersFollowTheFinger)
{
    // A 4:3 photo's top-left and bottom-right handles.
    const Diagonal d = lineThrough({106, 178}, {618, 562}, {});
    const QPointF topLeft(106, 178);
    const QPointF start(22, 22);
    // Ten points to the right take the top-left handle 7.5 down, raised to 8, whatever the finger
    // does vertically.
    EXPECT_EQ(draggedHandleOrigin(kUpdatingTopLeft, topLeft, {32, 22}, start, d), QPointF(116, 186));
    EXPECT_EQ(draggedHandleOrigin(kUpdatingTopLeft, topLeft, {32, -60}, start, d), QPointF(116, 186));
    EXPECT_EQ(draggedHandleOrigin(kUpdatingBottomRight, {618, 562}, {12, 22}, start, d), QPointF(608, 555));
    // The other two follow the finger on both axes.
    EXPECT_EQ(draggedHandleOrigin(kUpdatingTopRight, {618, 178}, {40, 10}, start, d), QPointF(636, 166));
    EXPECT_EQ(draggedHandleOrigin(kUpdatingBottomLeft, {106, 562}, {2, 50}, start, d), QPointF(86, 590));
    // A handle without its number yet moves sideways only.
    EXPECT_EQ(draggedHandleOrigin(0, {106, 562}, {2, 50}, start, d), QPointF(86, 562));
    // A diagonal that is not a line never sends a handle to a place that is not a number.
    const Diagonal broken{std::numeric_limits<double>::infinity(), 0};
    const QPointF stays = draggedHandleOrigin(kUpdatingTopLeft, {0, 178}, {32, 22}, start, broken);
    EXPECT_TRUE(std::isfinite(stays.y()));
    EXPECT_EQ(stays, QPointF(10, 178));
}

TEST(CornerHandles, StartOnTheCornersOfANewPhotoWithTheFractionDropped)
{
    const Handles h = initialHandles({512, 382.67});
    EXPECT_EQ(h.topLeft, QPointF(106, 178));
    EXPECT_EQ(h.topRight, QPointF(618, 178));
    EXPECT_EQ(h.bottomLeft, QPointF(106, 560));
    EXPECT_EQ(h.bottomRight, QPointF(618, 560));
    EXPECT_EQ(handlesAround(QRectF(128, 200, 512, 384)),
              (Handles{{106, 178}, {618, 178}, {106, 562}, {618, 562}}));
}

TEST(Framing, AcceptsWidthsStrictlyBetween75And600AndHeightsFrom20ToBelow800)
{
    EXPECT_TRUE(isAcceptableSize(76, 20));
    EXPECT_FALSE(isAcceptableSize(75, 300));
    EXPECT_TRUE(isAcceptableSize(599.9, 799.9));
    EXPECT_FALSE(isAcceptableSize(600, 300));
    EXPECT_FALSE(isAcceptableSize(300, 800));
    // A photo keeps a real size: a handle dragged past the opposite edge is not a photo of no height.
    EXPECT_FALSE(isAcceptableSize(76, 0));
    EXPECT_FALSE(isAcceptableSize(300, 19.9));
    EXPECT_FALSE(isAcceptableSize(300, -5));
}

// A 512 x 384 photo at (128, 200) with its handles on its corners.
Framing placedPhoto()
{
    const QRectF photo(128, 200, 512, 384);
    return {handlesAround(photo), photo};
}

TEST(Framing, EachCornerReshapesThePhotoAndDragsItsNeighbours)
{
    struct Case {
        int updating;
        Handles moved;    // the touched handle already moved by the finger
        Handles handles;  // after the timer run
        QRectF photo;
    };
    const Handles at = placedPhoto().handles; // tl (106,178) tr (618,178) bl (106,562) br (618,562)
    const Case cases[] = {
        {kUpdatingTopLeft,
         {{206, 253}, at.topRight, at.bottomLeft, at.bottomRight},
         {{206, 253}, {618, 253}, {206, 562}, {618, 562}},
         {228, 275, 412, 309}},
        {kUpdatingTopRight,
         {at.topLeft, {500, 100}, at.bottomLeft, at.bottomRight},
         {{106, 100}, {500, 100}, {106, 562}, {500, 562}},
         {128, 122, 394, 462}},
        {kUpdatingBottomLeft,
         {at.topLeft, at.topRight, {50, 700}, at.bottomRight},
         {{50, 178}, {618, 178}, {50, 700}, {618, 700}},
         {72, 200, 568, 522}},
        {kUpdatingBottomRight,
         {at.topLeft, at.topRight, at.bottomLeft, {418, 412}},
         {{106, 178}, {418, 178}, {106, 412}, {418, 412}},
         {128, 200, 312, 234}},
    };
    for (const Case& c : cases) {
        const Framing next = updateImageDragger(c.updating, {c.moved, placedPhoto().photo});
        EXPECT_EQ(next.handles, c.handles) << "corner " << c.updating;
        EXPECT_EQ(next.photo, c.photo) << "corner " << c.updating;
        // A stable state changes nothing at the next run.
        EXPECT_EQ(updateImageDragger(c.updating, next), next) << "corner " << c.updating;
    }
}

TEST(Framing, AnUnacceptableCornerSnapsBackAndThePhotoStays)
{
    const Handles at = placedPhoto().handles;
    struct Case {
        int updating;
        Handles moved;
    } cases[] = {
        {kUpdatingTopLeft, {{560, 178}, at.topRight, at.bottomLeft, at.bottomRight}},    // 58 wide
        {kUpdatingTopLeft, {{0, 178}, at.topRight, at.bottomLeft, at.bottomRight}},      // 618 wide
        {kUpdatingTopRight, {at.topLeft, {181, 178}, at.bottomLeft, at.bottomRight}},    // exactly 75 wide
        {kUpdatingBottomLeft, {at.topLeft, at.topRight, {106, 978}, at.bottomRight}},    // exactly 800 tall
        {kUpdatingBottomRight, {at.topLeft, at.topRight, at.bottomLeft, {706, 562}}},    // exactly 600 wide
        {kUpdatingBottomLeft, {at.topLeft, at.topRight, {106, 78}, at.bottomRight}},     // past the top edge
        {kUpdatingTopRight, {at.topLeft, {618, 662}, at.bottomLeft, at.bottomRight}},    // past the bottom edge
        {kUpdatingBottomLeft, {at.topLeft, at.topRight, {106, 197}, at.bottomRight}},    // 19 tall
    };
    for (const Case& c : cases) {
        const Framing next = updateImageDragger(c.updating, {c.moved, placedPhoto().photo});
        EXPECT_EQ(next.handles, at) << "corner " << c.updating << " is back on its corner";
        EXPECT_EQ(next.photo, placedPhoto().photo);
    }
}

TEST(Framing, AFlatPictureKeepsTheHeightItCameWithButNeverLoses)
{
    // A 400 x 10 panorama: its width can change; its height can grow, never shrink.
    const QRectF flat(128, 200, 400, 10);
    const Handles at = handlesAround(flat);
    const Framing wider = updateImageDragger(kUpdatingTopRight, {{at.topLeft, at.topRight + QPointF(50, 0), at.bottomLeft, at.bottomRight}, flat});
    EXPECT_EQ(wider.photo, QRectF(128, 200, 450, 10));
    const Framing flatter = updateImageDragger(kUpdatingBottomLeft, {{at.topLeft, at.topRight, at.bottomLeft - QPointF(0, 4), at.bottomRight}, flat});
    EXPECT_EQ(flatter.photo, flat);
    EXPECT_EQ(flatter.handles, at);
}

TEST(Framing, ThePhotoTakesItsHandlesAlongAndOtherValuesDoNothing)
{
    Framing moved = placedPhoto();
    moved.photo.moveTo(300, 400);
    EXPECT_EQ(updateImageDragger(kUpdatingPhoto, moved).handles, handlesAround(moved.photo));
    for (int value : {0, 6, -1})
        EXPECT_EQ(updateImageDragger(value, moved), moved) << value;
}

} // namespace
