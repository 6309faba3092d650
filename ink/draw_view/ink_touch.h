#pragma once
// One contact on the canvas, whatever device it came from: every mouse, touch and tablet event
// becomes a list of these before the stroke logic sees it. Positions are in the canvas view's
// points, y downwards; a mouse or pen has radius 0; pressure is 0..1 or -1 when the device has
// none.

#include <cstdint>
#include <optional>
#include <vector>

namespace ink {

struct InkTouch {
    enum class Device { Mouse, Finger, Pen };

    std::int64_t id = 0; // the same for one contact from landing to lifting
    Device device = Device::Mouse;
    double x = 0;
    double y = 0;
    float majorRadius = 0; // points
    double timestamp = 0;  // seconds
    float pressure = -1;
};

// The touches of one event, in the event's order, every contact currently on the canvas.
using InkTouches = std::vector<InkTouch>;

// The boundary rule for raw device values: refuses a contact whose position or time stamp is not
// finite, clamps pressure to 0..1 (a missing or non-finite pressure becomes -1) and a negative or
// non-finite radius to the rejected value 12 (treated as a palm).
std::optional<InkTouch> sanitizeTouch(InkTouch raw);

// Palm rejection: a contact counts when its major radius is exactly 0 (mouse, pen, or a screen
// that reports none) or lies strictly between 4 and 12 points (a fingertip).
bool passesPalmTest(const InkTouch& t);

// The contact that starts a stroke: the topmost (smallest y, y < 1500) in the event's order, a
// later one replacing the pick only when strictly higher. Index into touches, or none.
std::optional<std::size_t> pickTopmostTouch(const InkTouches& touches);

// A move is drawn only when it lies strictly between 3 and 300 points from the last sample; a
// lift-off is joined to the stroke only when it lies less than 40 points away.
bool isDrawableMove(float distancePoints);
bool joinsLiftOff(float distancePoints);

const InkTouch* findTouch(const InkTouches& touches, std::int64_t id);

} // namespace ink
