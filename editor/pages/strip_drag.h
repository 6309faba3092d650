#pragma once
// Uncovering the thumbnail strip by dragging the Pages button: the page follows the finger to the
// right by at most the strip's width, and when the finger leaves the button the strip opens fully
// or closes. StripDrag decides where the page goes; the caller moves it and fades the controls.
//
// The drag state lives once for the process (StripDragState::shared()): the layout pass clears it
// when it puts the strip away.

#include <optional>

namespace editor {

struct StripDragState {
    bool done = false;        // a drag just ended: events are ignored until resetDone
    bool dragStarted = false;
    double startX = 0;        // the page's x when the drag started
    double closedX = 0;       // the page's x with the strip closed
    double fingerOffset = 0;  // the finger's x less the page's x, at the start
    bool open = false;
    bool moved = false;
    bool fingerTravelled = false; // the finger went further than a tap's wobble from the press

    static StripDragState& shared();
};

class StripDrag {
public:
    static constexpr double kOpenDistance = 140;
    // How far a finger may wander between press and release and still make a tap.
    static constexpr double kTapSlop = 4;

    explicit StripDrag(StripDragState& state = StripDragState::shared()) : state_(state) {}

    struct Move {
        double pageX;          // where the page goes now
        bool sendStripBehind;  // the strip is open: it goes behind the page while it is dragged
    };
    // A touch-down or drag event at fingerX (in the editor's view) with the page at pageX. Nothing
    // while a drag has just ended.
    std::optional<Move> move(double fingerX, double pageX);

    enum class Outcome { None, Open, Close };
    struct Finish {
        Outcome outcome;
        double pageX; // where the page goes when the strip opens or closes
    };
    // The finger left the button with the page at pageX: a drag to the right or a plain tap opens
    // the closed strip, a drag back to the left or a tap closes the open one. The caller undoes the
    // done guard with resetDone 0.1 s later.
    Finish finish(double pageX);
    void resetDone();

    // The layout pass put the strip away.
    void reset(bool alsoDragStarted);

    const StripDragState& state() const { return state_; }

private:
    StripDragState& state_;
};

} // namespace editor
