#pragma once
// The curved segments of a stroke. Through three successive samples P0, P1, P2 the renderer fits
// a quadratic Bezier curve B(u) = (1-u)^2 P0 + 2u(1-u) C + u^2 P2 that passes through P1, picking
// the parameter t at which it does so among t = 0, 0.02, ..., 1 by how closely the curve follows
// the two straight pieces P0-P1 and P1-P2; then it walks the curve's second half, from u = 0.5 to
// just beyond P2, in steps of about half a pixel.
//
// Points are in pixels.

#include <vector>

namespace ink {

struct Vec2 {
    float x = 0;
    float y = 0;
    bool operator==(const Vec2&) const = default;
};

float distanceBetweenTwoPoints(Vec2 a, Vec2 b);

Vec2 quadraticPoint(Vec2 p0, Vec2 control, Vec2 p2, float u);

// The control point C of the best-fitting curve. The control point for a candidate t is
// C(t) = (P1 - (1-t)^2 P0 - t^2 P2) / (2 t (1-t)) (none at t = 0 and 1). Each candidate's error is
// 2 e(0.1) + e(0.3) + e(0.5) + e(0.7) + 2 e(0.9), e(u) the Manhattan distance from B(u) to the
// nearest of the 51 points dividing P0-P1 (u < 0.5) or P1-P2 (u > 0.5) into 50 steps, or to P1 at
// u = 0.5; a nearest-point search that finds nothing closer than 100 pixels counts 100. The
// smallest error below 1000 wins, the smaller t on a tie; when none scores below 1000 the curve
// through P1 at t = 0.5 is taken.
Vec2 fitControlPoint(Vec2 p0, Vec2 p1, Vec2 p2);

// The points of a straight segment from a to b (pixels): one every half pixel, n = max(1,
// ceil(2 |b - a|)) of them at a + (b - a) i / n for i = 0 .. n-1, so b itself is left to the next
// segment and a segment of length 0 is one dot. Replaces xy (x, y pairs); returns n. A length
// that is not finite gives one point; n is at most 2^20, far above any real segment.
int straightSegmentPoints(Vec2 a, Vec2 b, std::vector<float>& xy);

// Replaces params with the parameters at which the curve's points are drawn: from u = 0.5, each
// next u is found by adding up the distances |B(u + j x 0.0015) - B(u)| for j = 1, 2, ... until
// the sum exceeds 0.5 pixel and stepping to u + (j + 1) x 0.0015; the walk ends after the first u
// above 1. On a curve that does not move (all three points equal) the search gives up after
// 2000 steps, so the walk always ends. The vector keeps its capacity between calls.
void walkCurve(Vec2 p0, Vec2 control, Vec2 p2, std::vector<float>& params);

} // namespace ink
