#pragma once
// How big the points of a stroke segment are. The tool and the drawing speed give a target size
// (a fast pen thins out, a fast eraser widens); the sizes ramp per point from the size at which
// the previous segment ended (the carried size) towards it, and are clamped by a table that
// depends on the tool, the speed, the direction of the ramp and the kind of segment.
//
// All sizes are in pixels (points times the canvas scale s); speeds in points per second.

#include <vector>

namespace ink {

enum class StrokeTool { Pen, Eraser };
enum class SegmentKind { Straight, Curved };

struct SizeParams {
    StrokeTool tool = StrokeTool::Pen;
    float penSize = 2.5f;    // points
    float eraserSize = 25.f; // points
    float scale = 1.0f;      // canvas scale s
    float pressure = -1.0f;  // stylus pressure 0..1, or -1 for none
};

inline constexpr float kPenSpeedConstant = 400.0f;
inline constexpr float kEraserSpeedFactor = 0.002f;
inline constexpr float kEraserSpeedThreshold = 15.0f;
inline constexpr float kPressureFactor = 1.5f;

// Speed of a segment, made safe for the size formulas: never negative, NaN or infinite. A sample
// with no time since the previous one counts as 1 ms later (pointer events can share a time
// stamp), and a standing pointer moves at the lowest speed rather than 0.
double segmentSpeed(double distancePoints, double elapsedSeconds);

// The size a segment aims for at that speed (pressure applied). Always finite.
float targetSize(const SizeParams& p, double speed);

// Fills sizes with n + 1 entries ramping from carried towards target (see the class comment);
// the first n are drawn and the last is the new carried size, which it also returns. A carried
// size of 0 (after a colour or tool change) starts the ramp at the target, or for the pen's first
// straight segment at the pen's floor.
float rampSizes(const SizeParams& p, SegmentKind kind, double speed, float carried, float target, float* sizes, int n);

// Lowest and highest pen sizes, for callers that show them.
float penFloor(const SizeParams& p);
float penCap(const SizeParams& p);

} // namespace ink
