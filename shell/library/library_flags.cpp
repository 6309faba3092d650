#include "shell/library/library_flags.h"

namespace library {

bool HoldOff::take()
{
    if (!open_)
        return false;
    open_ = false;
    timers_.cancel(pending_);
    pending_ = timers_.after(hold_, [this] { reopen(); });
    return true;
}

void HoldOff::reopen()
{
    timers_.cancel(pending_);
    pending_ = 0;
    open_ = true;
}

void HoldOff::shut()
{
    timers_.cancel(pending_);
    pending_ = 0;
    open_ = false;
}

void EditMode::toggle()
{
    // A fade-out still running from an earlier toggle must not end the next one early.
    timers_.cancel(pending_);
    pending_ = 0;
    if (!editing_) {
        editing_ = true;
        fadingOut_ = false;
        return;
    }
    editing_ = false;
    fadingOut_ = true;
    pending_ = timers_.after(kBadgeFadeSeconds, [this] {
        fadingOut_ = false;
        pending_ = 0;
    });
}

} // namespace library
