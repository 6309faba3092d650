/*
 * Fits and samples quadratic curves through three stroke points. fitControlPoint tries 49
 * parameters for the middle point and keeps the control point whose curve lies closest to the
 * chords p0-p1 and p1-p2. straightSegmentPoints samples a straight piece at two points per unit of
 * length. walkCurve steps along a quadratic from u = 0.5 and records the parameters where it
 * stops.
 */
#include "ink/draw_view/curve_fit.h"

#include <algorithm>
#include <cmath>

namespace ink {

namespace {

constexpr int kCandidates = 50;     // t = i / 50, i = 0..50
constexpr int kChordDivisions = 50; // 51 points per straight piece
constexpr float kNearestBound = 100.0f;
// A candidate scoring 1000 or more is never chosen, which leaves the t = 0.5 control point.
constexpr float kErrorStart = 1000.0f;
constexpr float kWalkStart = 0.5f;
constexpr float kWalkStep = 0.0015f;
constexpr float kWalkSpacing = 0.5f;
constexpr int kWalkGiveUp = 2000;

float manhattan(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// Manhattan distance from q to the nearest of the 51 points from a to b; the bound when none is
// strictly closer than it.
float nearestOnChord(Vec2 q, Vec2 a, Vec2 b)
{
    float best = kNearestBound;
    for (int k = 0; k <= kChordDivisions; ++k) {
        const float f = static_cast<float>(k) / kChordDivisions;
        const Vec2 c{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
        const float d = manhattan(q, c);
        if (d < best)
            best = d;
    }
    return best;
}

} // namespace

float distanceBetweenTwoPoints(Vec2 a, Vec2 b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

Vec2 quadraticPoint(Vec2 p0, Vec2 c, Vec2 p2, float u)
{
    const float a = (1 - u) * (1 - u), b = 2 * u * (1 - u), d = u * u;
    return {a * p0.x + b * c.x + d * p2.x, a * p0.y + b * c.y + d * p2.y};
}

Vec2 fitControlPoint(Vec2 p0, Vec2 p1, Vec2 p2)
{
    auto controlAt = [&](float t) {
        const float a = (1 - t) * (1 - t), d = t * t, k = 2 * t * (1 - t);
        // Solves B(t) = p1 for the control point, so the curve passes through p1 at t. For
        // example, t = 0.5 gives 2*p1 - (p0+p2)/2; k is 0 at t = 0 and t = 1.
        return Vec2{(p1.x - a * p0.x - d * p2.x) / k, (p1.y - a * p0.y - d * p2.y) / k};
    };
    float bestError = kErrorStart;
    Vec2 best = controlAt(0.5f);
    for (int i = 1; i < kCandidates; ++i) { // t = 0 and t = 1 have no finite control point
        const float t = static_cast<float>(i) / kCandidates;
        const Vec2 c = controlAt(t);
        // The samples at 0.1 and 0.9 count double. The samples at 0.1 and 0.3 are measured against
        // the first chord, those at 0.7 and 0.9 against the second, and the one at 0.5 directly
        // against p1.
        const float error = 2 * nearestOnChord(quadraticPoint(p0, c, p2, 0.1f), p0, p1)
            + nearestOnChord(quadraticPoint(p0, c, p2, 0.3f), p0, p1)
            + manhattan(quadraticPoint(p0, c, p2, 0.5f), p1)
            + nearestOnChord(quadraticPoint(p0, c, p2, 0.7f), p1, p2)
            + 2 * nearestOnChord(quadraticPoint(p0, c, p2, 0.9f), p1, p2);
        // Strictly less keeps the earliest t among equal errors.
        if (error < bestError) {
            bestError = error;
            best = c;
        }
    }
    return best;
}

int straightSegmentPoints(Vec2 a, Vec2 b, std::vector<float>& xy)
{
    constexpr double kMaxPoints = 1 << 20;
    const double length = distanceBetweenTwoPoints(a, b);
    const double wanted = std::isfinite(length) ? std::ceil(2.0 * length) : 1.0;
    // Length 3 gives 6 points, while length 0 or a non-finite length gives 1, and the count is
    // capped at 2^20.
    const int n = static_cast<int>(std::clamp(wanted, 1.0, kMaxPoints));
    xy.resize(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
        // f runs from 0 to (n-1)/n, so b itself is not included.
        const float f = static_cast<float>(i) / static_cast<float>(n);
        xy[2 * i] = a.x + (b.x - a.x) * f;
        xy[2 * i + 1] = a.y + (b.y - a.y) * f;
    }
    return n;
}

void walkCurve(Vec2 p0, Vec2 control, Vec2 p2, std::vector<float>& params)
{
    params.clear();
    float u = kWalkStart;
    while (true) {
        const Vec2 r = quadraticPoint(p0, control, p2, u);
        float sum = 0;
        int j = 0;
        // Sums the distances from r to each step point (not arc length) until the sum passes 0.5,
        // giving up after 2000 steps.
        while (sum <= kWalkSpacing && j < kWalkGiveUp) {
            ++j;
            sum += distanceBetweenTwoPoints(quadraticPoint(p0, control, p2, u + j * kWalkStep), r);
        }
        // The next parameter is one step past where the sum crossed, so even the first entry is
        // above 0.5.
        u = u + (j + 1) * kWalkStep;
        params.push_back(u);
        // The last parameter, above 1 or non-finite, is still kept in params.
        if (u > 1.0f || !std::isfinite(u))
            break;
    }
}

} // namespace ink
