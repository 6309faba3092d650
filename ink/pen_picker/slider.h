#pragma once
// The pen picker's slider is the widget kit's (kit/ui/slider.h). This name of it stays for the
// share panel, which still declares and makes its sliders as the picker's; new code takes
// kit::ui::Slider.

#include "kit/ui/slider.h"

namespace ink {

class Slider : public kit::ui::Slider {
public:
    using kit::ui::Slider::Slider;
};

} // namespace ink
