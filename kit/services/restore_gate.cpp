/*
 * Every RestoreClaim shares one process-wide flag; acquire sets it only when it is clear, and
 * release clears it only from the claim that set it.
 */
#include "kit/services/restore_gate.h"

namespace kit::services {

namespace {
bool& taken()
{
    static bool value = false;
    return value;
}
} // namespace

bool RestoreClaim::acquire()
{
    if (held_)
        return true;
    if (taken())
        return false;
    taken() = true;
    held_ = true;
    return true;
}

void RestoreClaim::release()
{
    if (!held_)
        return;
    held_ = false;
    taken() = false;
}

bool RestoreClaim::restoreRunning()
{
    return taken();
}

} // namespace kit::services
