#include "editor/pages/strip_drag.h"

#include <cmath>

namespace editor {

StripDragState& StripDragState::shared()
{
    static StripDragState state;
    return state;
}

std::optional<StripDrag::Move> StripDrag::move(double fingerX, double pageX)
{
    if (state_.done)
        return std::nullopt;
    if (!state_.dragStarted) {
        state_.startX = pageX;
        if (!state_.open)
            state_.closedX = pageX;
        state_.fingerOffset = fingerX - pageX;
        state_.dragStarted = true;
        state_.fingerTravelled = false;
    }
    if (std::abs(fingerX - (state_.startX + state_.fingerOffset)) > kTapSlop)
        state_.fingerTravelled = true;
    // Where the page's left edge would be if it followed the finger.
    const double d = fingerX - state_.fingerOffset;
    Move m{state_.startX, false};
    if (!state_.open) {
        if (d > state_.startX) {
            m.pageX = d - state_.startX <= kOpenDistance ? d : state_.startX + kOpenDistance;
            state_.moved = true;
        }
    } else {
        m.sendStripBehind = true;
        if (d > state_.closedX && d <= state_.startX) {
            m.pageX = d;
            state_.moved = true;
        } else if (d > state_.startX) {
            state_.moved = true;
        } else {
            m.pageX = state_.closedX;
        }
    }
    return m;
}

StripDrag::Finish StripDrag::finish(double pageX)
{
    state_.dragStarted = false;
    state_.done = true;
    const bool travelled = state_.fingerTravelled;
    state_.fingerTravelled = false;
    // A drag to the right opens the strip, and so does a plain tap on the closed strip's button.
    const bool tap = !state_.moved && !travelled;
    if (!state_.open && ((state_.moved && pageX > state_.startX) || tap)) {
        state_.open = true;
        return {Outcome::Open, state_.startX + kOpenDistance};
    }
    // A plain tap closes an open strip as well as a drag back to the left.
    if (state_.open && (!state_.moved || pageX <= state_.startX)) {
        state_.open = false;
        return {Outcome::Close, state_.closedX};
    }
    return {Outcome::None, pageX};
}

void StripDrag::resetDone()
{
    state_.done = false;
    state_.moved = false;
}

void StripDrag::reset(bool alsoDragStarted)
{
    state_.done = false;
    state_.open = false;
    state_.moved = false;
    if (alsoDragStarted)
        state_.dragStarted = false;
}

} // namespace editor
