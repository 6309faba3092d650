// The canvas's decisions that need no surface: geometry, colour, sizes, palm rejection, curves.
#include "ink/draw_view/canvas_geometry.h"
#include "ink/draw_view/curve_fit.h"
#include "ink/draw_view/ink_color.h"
#include "ink/draw_view/draw_view.h"
#include "ink/draw_view/ink_touch.h"
#include "ink/draw_view/stroke_sizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ink;

namespace {
// Used to check that each rule treats non-finite input without returning non-finite results.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

// Ratios 0.5 and 1 give scale 1, and ratios 1.25 and 2 give 2.14. The cases do not show where
// between 1 and 1.25 the value changes.
TEST(CanvasGeometry, ScaleAndBackingSize)
{
    EXPECT_EQ(canvasScaleFor(1.0), 1.0f);
    EXPECT_EQ(canvasScaleFor(0.5), 1.0f);
    EXPECT_EQ(canvasScaleFor(1.25), 2.14f);
    EXPECT_EQ(canvasScaleFor(2.0), 2.14f);

    struct Case {
        double w, h;
        float scale;
        PixelSize expected;
    };
    // The backing size is the logical size times the scale, truncated: 768 x 2.14 = 1643.52 gives
    // 1643. A zero, negative, NaN, infinite or very large (1e9) width gives an empty size.
    const Case cases[] = {
        {768, 960, 1.0f, {768, 960}},
        {768, 960, 2.14f, {1643, 2054}}, // 1643.52 x 2054.4, truncated
        {100.9, 50.2, 1.0f, {100, 50}},
        {0, 960, 1.0f, {}},
        {-5, 960, 1.0f, {}},
        {kNaN, 960, 1.0f, {}},
        {kInf, 960, 1.0f, {}},
        {1e9, 960, 1.0f, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backingSizeFor(c.w, c.h, c.scale), c.expected) << c.w << "x" << c.h << " at " << c.scale;
}

// The hue is given in turns and wraps, so 1.5 acts as 0.5 and gives cyan. At full saturation,
// lightness 0.25 gives half-intensity red.
TEST(InkColor, HslTableAndOpacityFactor)
{
    struct Case {
        float h, s, l;
        RGB expected;
    };
    const Case cases[] = {
        {0.0f, 1, 0.0f, {0, 0, 0}},      // lightness 0 is black whatever the hue
        {0.7f, 1, 0.0f, {0, 0, 0}},
        {0.0f, 1, 0.5f, {1, 0, 0}},      // pure red
        {1.0f / 3, 1, 0.5f, {0, 1, 0}},
        {2.0f / 3, 1, 0.5f, {0, 0, 1}},
        {1.0f, 1, 0.5f, {1, 0, 0}},      // the hue wraps
        {1.5f, 1, 0.5f, {0, 1, 1}},
        {0.0f, 1, 0.25f, {0.5f, 0, 0}},
        {0.0f, 1, 1.0f, {1, 1, 1}},
        {0.3f, 0, 0.4f, {0.4f, 0.4f, 0.4f}}, // no saturation: grey
        {0.0f, 1, 2.0f, {1, 1, 1}},      // out-of-range lightness is clamped
    };
    for (const Case& c : cases) {
        const RGB rgb = convertHSLToRGB(c.h, c.s, c.l);
        EXPECT_NEAR(rgb.r, c.expected.r, 1e-5) << c.h << " " << c.l;
        EXPECT_NEAR(rgb.g, c.expected.g, 1e-5) << c.h << " " << c.l;
        EXPECT_NEAR(rgb.b, c.expected.b, 1e-5) << c.h << " " << c.l;
    }

    // The expected values follow b^(3 - b): 1 at b = 1, 0.5^2.5 ≈ 0.177, and 0.2^2.8 ≈ 0.011.
    // Zero, negative and NaN brightness give 0.
    EXPECT_EQ(brushOpacityFactor(1.0f), 1.0f);
    EXPECT_NEAR(brushOpacityFactor(0.5f), 0.5 * 0.5 * std::sqrt(0.5), 1e-6); // about 0.177
    EXPECT_NEAR(brushOpacityFactor(0.2f), 0.2 * 0.2 * std::pow(0.2, 0.8), 1e-6); // about 0.011
    EXPECT_EQ(brushOpacityFactor(0.0f), 0.0f);
    EXPECT_EQ(brushOpacityFactor(-1.0f), 0.0f);
    EXPECT_EQ(brushOpacityFactor(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// The pen's size falls in inverse proportion to speed: 2.5 at 400, 1.25 at 800, 10 at 100. It is
// multiplied by the scale, and pressure 0.5 scales it by 0.75. Above speed 15 the eraser's size is
// 0.002 x speed x 25, and at 15 or below it is 25. Both are multiplied by the scale.
TEST(StrokeSizing, TargetSizeTable)
{
    struct Case {
        StrokeTool tool;
        float scale, pressure;
        double speed;
        float expected;
    };
    const Case cases[] = {
        {StrokeTool::Pen, 1.0f, -1, 400, 2.5f},
        {StrokeTool::Pen, 1.0f, -1, 800, 1.25f},
        {StrokeTool::Pen, 1.0f, -1, 100, 10.0f},
        {StrokeTool::Pen, 2.14f, -1, 400, 2.5f * 2.14f},
        {StrokeTool::Pen, 1.0f, 0.5f, 400, 2.5f * 0.75f}, // pressure 0.5 scales by 0.75
        {StrokeTool::Pen, 1.0f, 0.0f, 400, 2.5f},         // pressure 0: unchanged
        {StrokeTool::Eraser, 1.0f, -1, 20, 1.0f},         // 0.002 x 20 x 25
        {StrokeTool::Eraser, 1.0f, -1, 15, 25.0f},        // at the threshold: slow formula
        {StrokeTool::Eraser, 1.0f, -1, 10, 25.0f},
        {StrokeTool::Eraser, 2.14f, -1, 600, 25 * 0.002f * 600 * 2.14f},
    };
    for (const Case& c : cases) {
        // The second and third fields are the pen and eraser base sizes (2.5 and 25), followed by
        // the scale and the pressure.
        SizeParams p{c.tool, 2.5f, 25.0f, c.scale, c.pressure};
        EXPECT_NEAR(targetSize(p, c.speed), c.expected, 1e-4) << c.speed;
    }
    // Speeds made from zero time or zero distance stay usable.
    for (double speed : {segmentSpeed(10, 0), segmentSpeed(0, 0), segmentSpeed(0, 0.1), segmentSpeed(5, -1), segmentSpeed(kNaN, kNaN)}) {
        EXPECT_TRUE(std::isfinite(speed));
        EXPECT_GT(speed, 0);
        EXPECT_TRUE(std::isfinite(targetSize(SizeParams{StrokeTool::Pen, 2.5f, 25, 1, -1}, speed)));
        EXPECT_TRUE(std::isfinite(targetSize(SizeParams{StrokeTool::Eraser, 2.5f, 25, 1, -1}, speed)));
    }
    // Zero time is replaced by 0.001, so 10 units over no time gives a speed of 10,000.
    EXPECT_DOUBLE_EQ(segmentSpeed(10, 0), 10 / 0.001);
}

// rampSizes fills n + 1 sizes starting from the carried size. Each entry moves toward the target
// by a fixed step (0.0075 for the pen, 0.75 for the eraser) and is clamped to a floor and a cap. A
// carried size of 0 marks a stroke's first segment. The pen's floor is 2.5 / 1.5 ≈ 1.667 and its
// cap is 3.75.
TEST(StrokeSizing, RampAndClampTable)
{
    const SizeParams pen{StrokeTool::Pen, 2.5f, 25.0f, 1.0f, -1};
    const SizeParams eraser{StrokeTool::Eraser, 2.5f, 25.0f, 1.0f, -1};
    const float floorPen = 2.5f / 1.5f, capPen = 3.75f;
    struct Case {
        const char* what;
        SizeParams p;
        SegmentKind kind;
        double speed;
        float carried;
        std::vector<float> expected; // n + 1 entries
    };
    // In the undershoot case, 2.504 steps down to 2.4965, below the 2.5 target, and the next entry
    // holds at 2.5. The eraser caps at 100 on fast straight segments and 150 on curved ones, and
    // its fast straight floor is 12.5.
    const Case cases[] = {
        {"pen first straight: all at the floor", pen, SegmentKind::Straight, 400, 0, {floorPen, floorPen, floorPen}},
        {"pen first curved: target clamped", pen, SegmentKind::Curved, 100, 0, {capPen, capPen}},
        {"pen growing by 0.0075", pen, SegmentKind::Straight, 400, floorPen, {floorPen, floorPen + 0.0075f, floorPen + 0.015f}},
        {"pen growing stops at the cap", pen, SegmentKind::Straight, 100, 3.74f, {3.74f, 3.7475f, 3.75f}},
        {"pen shrinking to the floor", pen, SegmentKind::Curved, 800, 1.68f, {1.68f, 1.6725f, floorPen}},
        {"pen shrink undershoots, then holds", pen, SegmentKind::Straight, 400, 2.504f, {2.504f, 2.4965f, 2.5f, 2.5f}},
        {"pen equal curved: no clamp", SizeParams{StrokeTool::Pen, 2.5f, 25, 1, -1}, SegmentKind::Curved, 400, 2.5f, {2.5f, 2.5f}},
        {"eraser first: target capped (100 straight fast)", eraser, SegmentKind::Straight, 3000, 0, {100, 100}},
        {"eraser first curved fast: cap 150", eraser, SegmentKind::Curved, 4000, 0, {150, 150}},
        {"eraser fast shrinking straight: floor 12.5", eraser, SegmentKind::Straight, 20, 12.6f, {12.6f, 12.5f, 12.5f}},
        {"eraser growing by 0.75", eraser, SegmentKind::Straight, 10, 20, {20, 20.75f, 21.5f}},
    };
    for (const Case& c : cases) {
        std::vector<float> sizes(c.expected.size());
        // n steps give n + 1 sizes, the first being the carried size.
        const int n = static_cast<int>(sizes.size()) - 1;
        const float carried = rampSizes(c.p, c.kind, c.speed, c.carried, targetSize(c.p, c.speed), sizes.data(), n);
        for (std::size_t j = 0; j < sizes.size(); ++j)
            EXPECT_NEAR(sizes[j], c.expected[j], 1e-4) << c.what << " entry " << j;
        // The returned size is the last entry, which becomes the carried size of the next segment.
        EXPECT_EQ(carried, sizes.back()) << c.what;
    }

    // Scaled, the unscaled clamps of slow curved eraser segments stay in pixels.
    const SizeParams big{StrokeTool::Eraser, 2.5f, 25.0f, 2.14f, -1};
    float sizes[3];
    rampSizes(big, SegmentKind::Curved, 10, 149.5f, 1e6f, sizes, 2);
    // 149.5 plus a 0.75 step would be 150.25, so the size is clamped at 150 itself and not at 150
    // x 2.14.
    EXPECT_FLOAT_EQ(sizes[2], 150.0f);
}

TEST(InkTouchRules, PalmTestPickAndGating)
{
    struct Radius {
        float r;
        bool passes;
    };
    // A radius of 0, meaning none reported, passes. Otherwise only radii strictly between 4 and 12
    // pass, so 4 and 12 themselves fail.
    for (const Radius c : {Radius{0, true}, Radius{2, false}, Radius{4, false}, Radius{4.01f, true}, Radius{8, true},
                           Radius{11.99f, true}, Radius{12, false}, Radius{30, false}}) {
        InkTouch t;
        t.majorRadius = c.r;
        EXPECT_EQ(passesPalmTest(t), c.passes) << c.r;
    }

    auto at = [](std::int64_t id, double y) {
        InkTouch t;
        t.id = id;
        t.y = y;
        return t;
    };
    // The touch with the smallest y is picked and its index returned, with ties going to the
    // earlier touch. If every touch lies as low as y = 1500 or lower, or there are none, no touch
    // is picked.
    EXPECT_EQ(pickTopmostTouch({at(1, 500), at(2, 300), at(3, 400)}), 1u);
    EXPECT_EQ(pickTopmostTouch({at(1, 300), at(2, 300)}), 0u); // a tie keeps the earlier
    EXPECT_EQ(pickTopmostTouch({at(1, 1500), at(2, 1600)}), std::nullopt);
    EXPECT_EQ(pickTopmostTouch({}), std::nullopt);

    // A move draws only if its length is strictly between 3 and 300; a lift-off joins only if it
    // is under 40.
    EXPECT_FALSE(isDrawableMove(3.0f));
    EXPECT_TRUE(isDrawableMove(3.01f));
    EXPECT_TRUE(isDrawableMove(299.9f));
    EXPECT_FALSE(isDrawableMove(300.0f));
    EXPECT_TRUE(joinsLiftOff(39.9f));
    EXPECT_FALSE(joinsLiftOff(40.0f));
}

// Touchscreens report contact diameters in points; the palm test's limits are radii on the glass in
// millimetres. A real fingertip (8 to 20 mm across) draws on screens of any density; a palm, a
// knuckle's edge or a pin does not.
TEST(InkTouchRules, PalmTestReadsSizesOnTheGlass)
{
    struct Case {
        double diameterMm;
        double pointsPerInch;
        bool draws;
    };
    // For example, 10 mm at 96 points per inch is about 37.8 points, which reads back as a radius
    // of 5 mm and passes. 30 mm gives a radius of 15 and fails, 5 mm gives 2.5 and fails, and 8.5
    // mm gives 4.25 and passes. A zero or NaN density is taken as 96.
    for (const Case c : {Case{10, 96, true}, Case{10, 160, true}, Case{20, 96, true}, Case{8.5, 220, true},
                         Case{30, 96, false}, Case{40, 160, false}, Case{5, 96, false}, Case{0, 96, true},
                         Case{10, 0, true}, Case{10, kNaN, true}}) {
        const double density = std::isfinite(c.pointsPerInch) && c.pointsPerInch > 0 ? c.pointsPerInch : 96;
        InkTouch t;
        t.majorRadius = contactRadiusMillimetres(c.diameterMm / 25.4 * density, c.pointsPerInch);
        EXPECT_EQ(passesPalmTest(t), c.draws) << c.diameterMm << " mm at " << c.pointsPerInch;
    }
}

// Pressure above 1 is clamped to 1 and in-range pressure is kept; negative or NaN pressure becomes
// -1. An infinite radius is kept but fails the palm test. A NaN position or an infinite timestamp
// rejects the whole touch.
TEST(InkTouchRules, BoundarySanitising)
{
    InkTouch t;
    t.pressure = 1.7f;
    EXPECT_EQ(sanitizeTouch(t)->pressure, 1.0f);
    t.pressure = 0.4f;
    EXPECT_EQ(sanitizeTouch(t)->pressure, 0.4f);
    t.pressure = -0.2f;
    EXPECT_EQ(sanitizeTouch(t)->pressure, -1.0f);
    t.pressure = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(sanitizeTouch(t)->pressure, -1.0f);
    t.majorRadius = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(passesPalmTest(*sanitizeTouch(t)));
    t.majorRadius = 0;
    t.x = kNaN;
    EXPECT_FALSE(sanitizeTouch(t));
    t.x = 1;
    t.timestamp = kInf;
    EXPECT_FALSE(sanitizeTouch(t));
}

// The output vector holds interleaved x,y pairs, and the function returns the number of points.
TEST(SegmentGeometry, StraightSegmentPoints)
{
    std::vector<float> xy;
    // 200 points long at scale 1: 400 points, half a pixel apart, the end point not included.
    ASSERT_EQ(straightSegmentPoints({10, 20}, {210, 20}, xy), 400);
    for (int i = 0; i < 400; ++i) {
        ASSERT_FLOAT_EQ(xy[2 * i], 10 + 0.5f * i);
        ASSERT_FLOAT_EQ(xy[2 * i + 1], 20);
    }
    // Segments too short for a second point, or with a NaN end, still give one dot at the start.
    EXPECT_EQ(straightSegmentPoints({5, 5}, {5, 5}, xy), 1); // a tap: one dot
    EXPECT_EQ(xy[0], 5);
    EXPECT_EQ(straightSegmentPoints({0, 0}, {0.2f, 0}, xy), 1);
    EXPECT_EQ(straightSegmentPoints({0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, xy), 1);
}

TEST(CurveFit, FitsThroughTheMiddleSample)
{
    struct Case {
        Vec2 p0, p1, p2;
    };
    const Case cases[] = {
        {{0, 0}, {50, 0}, {100, 0}},    // straight, evenly spaced
        {{0, 0}, {80, 0}, {100, 0}},    // straight, uneven
        {{0, 0}, {60, 0}, {60, 60}},    // right angle
        {{10, 10}, {40, 60}, {90, 20}}, // a bend
    };
    // The curve is sampled at 1001 values of t; its nearest sample must come within half a pixel
    // of the middle point.
    for (const Case& c : cases) {
        const Vec2 control = fitControlPoint(c.p0, c.p1, c.p2);
        // Some t among the candidates puts the curve through the middle sample.
        float closest = 1e9f;
        for (int i = 0; i <= 1000; ++i) {
            const Vec2 q = quadraticPoint(c.p0, control, c.p2, i / 1000.0f);
            closest = std::min(closest, distanceBetweenTwoPoints(q, c.p1));
        }
        EXPECT_LT(closest, 0.5f) << c.p1.x << "," << c.p1.y;
    }
    // Evenly spaced collinear samples: the control point is the middle sample, a straight line.
    const Vec2 c = fitControlPoint({0, 0}, {50, 0}, {100, 0});
    EXPECT_NEAR(c.x, 50, 1e-3);
    EXPECT_NEAR(c.y, 0, 1e-3);
}

// Parameters start one step past 0.5 and run until the first value beyond 1. For 100 pixels, each
// step is 0.006: the first value is 0.506, and there are about 0.5 / 0.006 ≈ 83 of them. For 1000
// pixels the step is 0.003.
TEST(CurveFit, WalkSpacingAndEnd)
{
    std::vector<float> params;
    // A straight curve 100 pixels long: points about 0.6 pixel apart (u steps of 0.006).
    walkCurve({0, 0}, {50, 0}, {100, 0}, params);
    ASSERT_FALSE(params.empty());
    EXPECT_NEAR(params[0], 0.506f, 1e-4);
    EXPECT_GT(params.back(), 1.0f);
    EXPECT_LE(params[params.size() - 2], 1.0f);
    EXPECT_NEAR(static_cast<double>(params.size()), 0.5 / 0.006, 2);
    // 1000 pixels long: about 3 pixels apart.
    walkCurve({0, 0}, {500, 0}, {1000, 0}, params);
    EXPECT_NEAR(params[0], 0.503f, 1e-4);
    // A curve that does not move still ends.
    walkCurve({7, 7}, {7, 7}, {7, 7}, params);
    EXPECT_FALSE(params.empty());
    EXPECT_GT(params.back(), 1.0f);
}
