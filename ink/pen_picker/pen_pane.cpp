/*
 * Holds the Pen pane's slider values and working values and writes the pen into the shared editing
 * state. Construction copies the shared values raw into the working values but clamps them into
 * the sliders, so the two can differ until the first saveValues(), which reads the sliders back.
 * Presets set the sliders and then take the same saveValues() path as a slider event.
 */
#include "ink/pen_picker/pen_pane.h"

#include "shell/app_delegate/shared_editing_state.h"

namespace ink {

PenPane::PenPane(SharedEditingState& shared)
    : shared_(shared)
    , hue_(float(shared.colorHue))
    , lightness_(float(shared.colorBrightness))
    , opacity_(float(shared.colorAlpha))
    , width_(float(shared.penSize))
{
    // For example, a shared `penSize` of 1.0 gives width_ 1.0 but a width slider at 2.5 until
    // saveValues() reads the sliders back.
    setSliderValue(Hue, hue_);
    setSliderValue(Lightness, lightness_);
    setSliderValue(Opacity, opacity_);
    setSliderValue(Width, width_);
    // The load hue comes from the clamped slider, so a shared hue of 1.3 loads as 1.
    loadHue_ = sliders_[Hue];
}

SliderRange PenPane::range(Slider slider)
{
    switch (slider) {
    case Hue: return kHueRange;
    case Lightness: return kLightnessRange;
    case Opacity: return kOpacityRange;
    case Width: return kWidthRange;
    }
    // Reached only for a value outside the enum, which then gets the hue limits.
    return kHueRange;
}

std::optional<PenPreset> PenPane::recognise() const
{
    return recognisePreset(sliders_[Hue], sliders_[Lightness], sliders_[Opacity]);
}

void PenPane::setSliderValue(Slider slider, float value)
{
    sliders_[slider] = range(slider).clamp(value);
}

bool PenPane::saveValues()
{
    // For example, a width of 9.7 snaps to 8, and 3 snaps to 2, which the slider clamps back to
    // 2.5.
    setSliderValue(Width, float(roundSliderValue(sliders_[Width])));

    hue_ = sliders_[Hue];
    lightness_ = sliders_[Lightness];
    opacity_ = sliders_[Opacity];
    width_ = sliders_[Width];

    // A black pen has no hue to show: the first move of the hue slider also lifts the lightness,
    // so the user sees a colour at once.
    bool jumped = false;
    // Example: a black pen loads (hue 0, lightness 0) and the hue is dragged to 0.3; the lightness
    // slider is set to 1.0, which it clamps to 0.5. The load hue of 1 keeps this from happening
    // again.
    if (loadHue_ == 0 && hue_ != 0 && sliders_[Lightness] == 0) {
        setSliderValue(Lightness, 1.0f);
        loadHue_ = 1;
        jumped = true;
    }

    shared_.colorHue = hue_;
    shared_.colorBrightness = lightness_;
    shared_.penSize = width_;
    shared_.colorAlpha = opacity_;
    return jumped;
}

void PenPane::applyPreset(PenPreset preset)
{
    // The preset is raised before any slider moves, so raisedPen() names it even when the sliders
    // already held its values.
    raised_ = preset;
    const PresetValues p = presetValues(preset);
    setSliderValue(Hue, p.hue);
    setSliderValue(Lightness, p.lightness);
    if (p.opacity)
        setSliderValue(Opacity, *p.opacity);
    if (p.width)
        setSliderValue(Width, *p.width);
    // The result is ignored: every preset but black sets a lightness above 0 and black sets hue 0,
    // so no preset can cause the lightness jump.
    saveValues();
}

QColor PenPane::previewColor() const
{
    return ink::previewColor(hue_, lightness_, opacity_);
}

} // namespace ink
