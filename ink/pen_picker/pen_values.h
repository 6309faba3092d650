#pragma once
// The pen values the picker offers and the rules between them: the limits of the four pen
// sliders, the width snapping, the nine preset pens and how a loaded pen is recognised as one of
// them, and the stroke preview. Plain values and functions; no widgets.
//
// Every value is a single-precision float, as the sliders hold it: presets are recognised by exact
// float equality, so a value that went through the shared state (a double) and back compares equal.

#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <optional>

namespace ink {

// ---- sliders ----

// The limits of one slider. A slider holds every value it is given within them.
struct SliderRange {
    float minimum;
    float maximum;
    float clamp(float v) const { return v < minimum ? minimum : (v > maximum ? maximum : v); }
};

inline constexpr SliderRange kHueRange{0.0f, 1.0f};
inline constexpr SliderRange kLightnessRange{0.0f, 0.5f}; // the canvas draws HSL lightness up to 0.5
inline constexpr SliderRange kOpacityRange{0.2f, 1.0f};
inline constexpr SliderRange kWidthRange{2.5f, 60.0f};   // points

// Width snapping, `roundSliderValue:`: below 24 points the width moves in steps (2, 5, 8, 12, 16,
// 20), from 24 on in whole points (truncated). The snap value 2 lies below the width slider's
// minimum, which therefore keeps 2.5.
int roundSliderValue(float v);

// ---- preset pens ----

// The nine preset pens, in the order of their buttons from left to right.
enum class PenPreset { Black, Blue, Red, Green, Yellow, Orange, Purple, Pink, Highlighter };
inline constexpr std::array<PenPreset, 9> kPenPresets{PenPreset::Black, PenPreset::Blue,   PenPreset::Red,
                                                      PenPreset::Green, PenPreset::Yellow, PenPreset::Orange,
                                                      PenPreset::Purple, PenPreset::Pink,  PenPreset::Highlighter};

// What a preset sets; a value it leaves as it is is absent. So a colour chosen after the
// highlighter keeps the highlighter's opacity and width.
struct PresetValues {
    float hue;
    float lightness;
    std::optional<float> opacity;
    std::optional<float> width;
};
PresetValues presetValues(PenPreset preset);

// The button picture of a preset ("bluebrush.png" ...).
QString presetPicture(PenPreset preset);

// The preset a loaded pen is, judged by the hue and lightness sliders (and, for the highlighter,
// the opacity slider at 0.2), tried in the order blue, green, yellow, orange, purple, red, pink,
// highlighter. Black is never recognised: it is the pen raised when nothing matches.
std::optional<PenPreset> recognisePreset(float hue, float lightness, float opacity);

// ---- preview ----

inline constexpr int kPreviewWidth = 200;
inline constexpr int kPreviewHeight = 100;

// The preview's colour: hue-saturation-brightness (hue, 1, 2 x lightness) at the opacity. For a
// lightness up to 0.5 it is the HSL colour (hue, 1, lightness) the canvas draws with.
QColor previewColor(float hue, float lightness, float opacity);

// The stroke preview, 200 x 100 at scale 1: a curve from (w/2, 50) to (200 - w/2, 50) through the
// control points (33, 0) and (132, 80), stroked in colour with a line width of w/2 and round caps,
// on a transparent ground; w is the width slider's value.
QImage previewImage(const QColor& colour, float width);

} // namespace ink
