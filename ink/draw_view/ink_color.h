#pragma once
// The pen's colour: hue and lightness from the picker at full saturation, and the opacity turned
// into a premultiplied brush colour.

namespace ink {

struct RGB {
    float r = 0, g = 0, b = 0;
};

// Standard hue-saturation-lightness to RGB; inputs and outputs 0..1 (inputs are clamped, the hue
// wraps).
RGB convertHSLToRGB(float h, float s, float l);

// The factor k that the brush colour is premultiplied with for opacity a: k = a x a x a^(1 - a),
// so opacity 1 gives 1, 0.5 about 0.177 and the picker's lowest opacity 0.2 about 0.011. The
// steep curve makes low opacities build up slowly under the overlapping points of a stroke.
float brushOpacityFactor(float alpha);

} // namespace ink
