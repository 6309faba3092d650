/*
 * Screens raw contacts and decides which one a stroke may use. Bad device values are repaired or
 * refused, palms are rejected by radius, the topmost contact is picked, and move and lift-off
 * distances are bounded.
 */
#include "ink/draw_view/ink_touch.h"

#include <algorithm>
#include <cmath>

namespace ink {

namespace {
constexpr float kPalmRadiusLow = 4.0f;
constexpr float kPalmRadiusHigh = 12.0f;
// The search starts at this bound, so a contact with y of 1500 or more is never picked, and an
// empty list picks none.
constexpr double kTopmostBound = 1500.0;
constexpr float kMinMove = 3.0f;
constexpr float kMaxMove = 300.0f;
constexpr float kLiftOffLimit = 40.0f;
} // namespace

std::optional<InkTouch> sanitizeTouch(InkTouch t)
{
    if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.timestamp))
        return std::nullopt;
    if (!std::isfinite(t.pressure) || t.pressure < 0)
        t.pressure = -1;
    else
        t.pressure = std::min(t.pressure, 1.0f);
    if (!std::isfinite(t.majorRadius) || t.majorRadius < 0)
        t.majorRadius = kPalmRadiusHigh;
    return t;
}

bool passesPalmTest(const InkTouch& t)
{
    const float r = t.majorRadius;
    return r == 0.0f || (r > kPalmRadiusLow && r < kPalmRadiusHigh);
}

std::optional<std::size_t> pickTopmostTouch(const InkTouches& touches)
{
    std::optional<std::size_t> pick;
    double best = kTopmostBound;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (touches[i].y < best) {
            best = touches[i].y;
            pick = i;
        }
    }
    return pick;
}

bool isDrawableMove(float d) { return d > kMinMove && d < kMaxMove; }
bool joinsLiftOff(float d) { return d < kLiftOffLimit; }

const InkTouch* findTouch(const InkTouches& touches, std::int64_t id)
{
    for (const InkTouch& t : touches)
        if (t.id == id)
            return &t;
    return nullptr;
}

} // namespace ink
