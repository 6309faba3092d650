#pragma once
// What the Pen pane holds and does, without its widgets: the four sliders' values (each held within
// its limits, as a slider holds it), the working values last read from them, the pen that stands
// raised, and the writes into the shared editing state. Pen changes are written without a
// notification; the canvas takes them up with the next "updateColor".
//
// The widgets mirror this state: a slider event sets the slider's value here and calls
// saveValues(); afterwards the widgets show sliderValue() (the width may have snapped, the
// lightness may have jumped) and previewColor().

#include "ink/pen_picker/pen_values.h"

#include <QColor>

#include <array>

struct SharedEditingState;

namespace ink {

class PenPane {
public:
    enum Slider : int { Hue = 0, Lightness = 1, Opacity = 2, Width = 3 };

    // Made at the picker's load: the working values := `colorHue`, `colorBrightness`,
    // `colorAlpha` and `penSize`; each slider takes its working value (within its limits); the load
    // hue := the hue slider's value. Nothing is written and the black pen stands raised:
    // recognition is a step of its own.
    explicit PenPane(SharedEditingState& shared);

    // The preset the loaded sliders show (recognisePreset), which the screen then applies; none
    // leaves the black pen raised.
    std::optional<PenPreset> recognise() const;

    float sliderValue(Slider slider) const { return sliders_[slider]; }
    // Moves a slider, as the user or the code does; the slider keeps the value within its limits.
    void setSliderValue(Slider slider, float value);

    // `saveValues`, run by each slider event and by each preset:
    // 1. snaps the width slider (roundSliderValue, held within the slider's limits);
    // 2. reads the four sliders into the working values;
    // 3. the one-time lightness jump: with the load hue 0, a hue that is no longer 0 and the
    //    lightness slider at 0, the lightness slider goes to its maximum and the load hue becomes 1
    //    (the lightness written below is still the one read in step 2);
    // 4. writes `colorHue`, `colorBrightness`, `penSize`, `colorAlpha`.
    // Returns true when the lightness jumped (the screen animates that slider).
    bool saveValues();

    // A preset pen: raises it, sets the sliders it names, then saveValues().
    void applyPreset(PenPreset preset);
    PenPreset raisedPen() const { return raised_; }

    // Working values.
    float hue() const { return hue_; }
    float lightness() const { return lightness_; }
    float opacity() const { return opacity_; }
    float width() const { return width_; }
    float loadHue() const { return loadHue_; }

    // The colour of the stroke preview from the working values; its width is sliderValue(Width).
    QColor previewColor() const;

private:
    static SliderRange range(Slider slider);

    SharedEditingState& shared_;
    std::array<float, 4> sliders_{};
    float hue_ = 0, lightness_ = 0, opacity_ = 1, width_ = 2.5f;
    float loadHue_ = 0;
    PenPreset raised_ = PenPreset::Black;
};

} // namespace ink
