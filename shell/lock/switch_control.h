#pragma once
// The lock's switch is the widget kit's (kit/ui/switch_control.h). This name of it stays for the
// backup and sync screen, which still declares its switch as the lock's; new code takes
// kit::ui::Switch.

#include "kit/ui/switch_control.h"

namespace lock {

class Switch : public kit::ui::Switch {
public:
    using kit::ui::Switch::Switch;
};

} // namespace lock
