/*
 * Computes point sizes for a stroke segment. segmentSpeed turns distance and time into a bounded
 * speed, and targetSize maps that speed and the pressure to the size the stroke aims for.
 * rampSizes then steps from the size carried over from the previous segment toward that target,
 * bounded by clampFor's table, and returns the size to carry into the next segment.
 */
#include "ink/draw_view/stroke_sizing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ink {

namespace {

constexpr double kMinElapsed = 0.001;     // seconds
constexpr double kMinSpeed = 0.001;       // points per second
constexpr double kMaxSpeed = 1.0e6;       // points per second

struct Clamp {
    std::optional<float> cap;
    std::optional<float> floor;

    // The floor is applied after the cap, so where the floor exceeds the cap, the floor wins.
    float apply(float v) const
    {
        if (cap)
            v = std::min(v, *cap);
        if (floor)
            v = std::max(v, *floor);
        return v;
    }
};

enum class Direction { Shrinking, Growing, Equal };

// The clamp table.
Clamp clampFor(const SizeParams& p, SegmentKind kind, double speed, Direction dir)
{
    const float s = p.scale;
    const bool straight = kind == SegmentKind::Straight;
    if (p.tool == StrokeTool::Pen) {
        const float floor = p.penSize / 1.5f * s;
        switch (dir) {
        case Direction::Shrinking: return {std::nullopt, floor};
        case Direction::Growing: return {p.penSize * s * 1.5f, floor};
        case Direction::Equal: return straight ? Clamp{std::nullopt, floor} : Clamp{};
        }
    }
    if (dir == Direction::Equal)
        return {};
    const bool fast = speed > kEraserSpeedThreshold;
    if (fast) {
        if (dir == Direction::Shrinking)
            return {150.0f * s, straight ? 0.5f * p.eraserSize * s : p.eraserSize / 1.5f * s};
        return {straight ? 100.0f * s : 150.0f * s, std::nullopt};
    }
    if (dir == Direction::Growing)
        return {straight ? 150.0f * s : 150.0f, std::nullopt};
    return {std::nullopt, straight ? 0.5f * p.eraserSize * s : 0.5f * p.eraserSize};
}

} // namespace

double segmentSpeed(double distancePoints, double elapsedSeconds)
{
    if (!std::isfinite(distancePoints) || distancePoints < 0)
        distancePoints = 0;
    // Elapsed time is at least 1 ms, so 2 points in 0 s gives 2000 points per second instead of
    // infinity.
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < kMinElapsed)
        elapsedSeconds = kMinElapsed;
    return std::clamp(distancePoints / elapsedSeconds, kMinSpeed, kMaxSpeed);
}

float penFloor(const SizeParams& p) { return p.penSize / 1.5f * p.scale; }
float penCap(const SizeParams& p) { return p.penSize * p.scale * 1.5f; }

float targetSize(const SizeParams& p, double speed)
{
    speed = std::isfinite(speed) ? std::clamp(speed, kMinSpeed, kMaxSpeed) : kMinSpeed;
    const float v = static_cast<float>(speed);
    float size;
    if (p.tool == StrokeTool::Pen)
        size = p.penSize * (kPenSpeedConstant / v) * p.scale;
    else if (v > kEraserSpeedThreshold)
        size = p.eraserSize * kEraserSpeedFactor * v * p.scale;
    else
        size = p.eraserSize * p.scale;
    // Pressure changes the size only when one is reported; -1 or 0 leaves the speed-based size as
    // it is.
    if (p.pressure > 0)
        size = size * kPressureFactor * std::min(p.pressure, 1.0f);
    // An infinite or NaN product becomes the largest float, so the later clamps still get a number
    // to bound.
    if (!std::isfinite(size))
        size = std::numeric_limits<float>::max();
    return size;
}

float rampSizes(const SizeParams& p, SegmentKind kind, double speed, float carried, float target, float* sizes, int n)
{
    const float s = p.scale;
    if (!(carried > 0) || !std::isfinite(carried)) {
        // First segment after a colour or tool change.
        // The pen's first straight segment sits at its floor; otherwise the target, bounded as
        // when growing (the eraser's growing clamp is a cap only).
        const float value = p.tool == StrokeTool::Pen && kind == SegmentKind::Straight
            ? penFloor(p)
            : clampFor(p, kind, speed, Direction::Growing).apply(target);
        // Writes n + 1 entries, so sizes must have room for n + 1 floats.
        std::fill(sizes, sizes + n + 1, value);
        return sizes[n];
    }

    const Direction dir = carried > target ? Direction::Shrinking
        : carried < target                 ? Direction::Growing
                                           : Direction::Equal;
    const Clamp clamp = clampFor(p, kind, speed, dir);
    float step;
    // The step applies per entry: the pen moves by 0.003 x penSize x scale (penSize 2.5 at scale 2
    // gives 0.015), while the eraser shrinks by 0.005 and grows by 0.03 of its size times scale.
    if (p.tool == StrokeTool::Pen)
        step = 0.003f * p.penSize * s;
    else
        step = (dir == Direction::Shrinking ? 0.005f : 0.03f) * p.eraserSize * s;

    float previous = carried; // unclamped value of the previous entry
    for (int j = 0; j <= n; ++j) {
        float value;
        switch (dir) {
        // The value may pass the target by less than one step and then snaps to it: carried 10,
        // target 9.98, step 0.015 gives 10, 9.985, 9.97, then 9.98 onward.
        case Direction::Shrinking: value = previous > target ? carried - step * j : target; break;
        case Direction::Growing: value = previous < target ? carried + step * j : target; break;
        case Direction::Equal: value = carried; break;
        }
        previous = value;
        sizes[j] = clamp.apply(value);
    }
    return sizes[n];
}

} // namespace ink
