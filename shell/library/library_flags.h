#pragma once
// The library's short-lived flags, all timed on the application clock so tests advance time
// instead of waiting. Each flag belongs to the one library screen, which lives for the process.

#include "kit/foundation/clock.h"

namespace library {

// A gate that lets one action through and then stays shut for a fixed time: the open guard
// (a second notebook tap within 2.0 s is ignored) and the creation guard (a doubled "create"
// within 0.2 s makes one row).
class HoldOff {
public:
    explicit HoldOff(double holdSeconds) : hold_(holdSeconds) {}

    bool isOpen() const { return open_; }
    // When open: shuts the gate, opens it again holdSeconds later and answers true. When shut:
    // answers false and changes nothing.
    bool take();
    // Opens the gate at once (the timed reopening does the same).
    void reopen();
    // Shuts the gate until reopen(), with no timed reopening.
    void shut();

private:
    double hold_;
    bool open_ = true;
    kit::Timers timers_;
    kit::TimerId pending_ = 0;
};

// Edit mode of the library and the short badge fade-out after it ends. While editing, every tile
// shows a delete badge that fades in; for 0.2 s after editing ends the badges are still built and
// fade out.
class EditMode {
public:
    static constexpr double kBadgeFadeSeconds = 0.2;

    bool editing() const { return editing_; }
    bool fadingOut() const { return fadingOut_; }
    bool badgesShown() const { return editing_ || fadingOut_; }

    // The opacity animation a badge plays when the tiles are built: 0 -> 1 while editing, 1 -> 0
    // during the fade-out.
    struct Fade {
        double from;
        double to;
    };
    Fade badgeFade() const { return editing_ ? Fade{0, 1} : Fade{1, 0}; }

    // Turns edit mode on, or off with the fade-out.
    void toggle();

private:
    bool editing_ = false;
    bool fadingOut_ = false;
    kit::Timers timers_;
    kit::TimerId pending_ = 0;
};

} // namespace library
