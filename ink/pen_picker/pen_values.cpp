/*
 * Supplies the plain pen rules behind the Pen pane: width snapping, the nine presets' values and
 * pictures, recognising a loaded pen as a preset, and the preview's colour and image.
 * recognisePreset() matches against presetValues() by exact float comparison. previewColor() and
 * previewImage() together draw the stroke the preview shows.
 */
#include "ink/pen_picker/pen_values.h"

#include <QPainter>
#include <QPainterPath>

namespace ink {

int roundSliderValue(float v)
{
    // For example, 4.9 gives 2, 10 gives 8, 23.9 gives 20, and 30.7 is truncated to 30.
    if (v < 5)
        return 2;
    if (v < 8)
        return 5;
    if (v < 12)
        return 8;
    if (v < 16)
        return 12;
    if (v < 20)
        return 16;
    if (v < 24)
        return 20;
    return static_cast<int>(v);
}

PresetValues presetValues(PenPreset preset)
{
    switch (preset) {
    // Only black and the highlighter set an opacity, so black resets the highlighter's 0.2 to 1;
    // only the highlighter sets a width.
    case PenPreset::Black: return {0.0f, 0.0f, 1.0f, std::nullopt};
    case PenPreset::Blue: return {0.65f, 0.42f, std::nullopt, std::nullopt};
    case PenPreset::Red: return {0.0f, 0.42f, std::nullopt, std::nullopt};
    case PenPreset::Green: return {0.32f, 0.30f, std::nullopt, std::nullopt};
    case PenPreset::Yellow: return {0.18f, 0.35f, std::nullopt, std::nullopt};
    case PenPreset::Orange: return {0.10f, 0.40f, std::nullopt, std::nullopt};
    case PenPreset::Purple: return {0.80f, 0.40f, std::nullopt, std::nullopt};
    case PenPreset::Pink: return {0.87f, 0.45f, std::nullopt, std::nullopt};
    case PenPreset::Highlighter: return {0.18f, 0.50f, 0.2f, 60.0f};
    }
    return {0.0f, 0.0f, std::nullopt, std::nullopt};
}

QString presetPicture(PenPreset preset)
{
    switch (preset) {
    case PenPreset::Black: return QStringLiteral("blackbrush.png");
    case PenPreset::Blue: return QStringLiteral("bluebrush.png");
    case PenPreset::Red: return QStringLiteral("redbrush.png");
    case PenPreset::Green: return QStringLiteral("greenbrush.png");
    case PenPreset::Yellow: return QStringLiteral("yellowbrush.png");
    case PenPreset::Orange: return QStringLiteral("orangebrush.png");
    case PenPreset::Purple: return QStringLiteral("purplebrush.png");
    case PenPreset::Pink: return QStringLiteral("pinkbrush.png");
    case PenPreset::Highlighter: return QStringLiteral("highlighterbrush.png");
    }
    return {};
}

std::optional<PenPreset> recognisePreset(float hue, float lightness, float opacity)
{
    // Black is left out. Red shares hue 0 with black and tells itself apart by lightness 0.42;
    // yellow and the highlighter share hue 0.18 and differ in lightness.
    static constexpr std::array order{PenPreset::Blue,   PenPreset::Green, PenPreset::Yellow,
                                      PenPreset::Orange, PenPreset::Purple, PenPreset::Red,
                                      PenPreset::Pink,   PenPreset::Highlighter};
    for (PenPreset preset : order) {
        const PresetValues p = presetValues(preset);
        // Exact comparison: 0.42f stored in the shared state as a double and narrowed back to
        // float gives the same value.
        if (hue != p.hue || lightness != p.lightness)
            continue;
        // The highlighter's preset always carries an opacity (0.2), so it is read directly.
        if (preset == PenPreset::Highlighter && opacity != *p.opacity)
            continue;
        return preset;
    }
    return std::nullopt;
}

QColor previewColor(float hue, float lightness, float opacity)
{
    // Values outside the colour's range come only from a shared state written elsewhere; the
    // colour takes the nearest one it can show.
    const auto unit = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    // For example, the blue preset (hue 0.65, lightness 0.42, opacity 1) gives HSV brightness
    // 0.84. At lightness 0.5 the brightness is 1, the pure hue, which equals HSL (hue, 1, 0.5).
    return QColor::fromHsvF(float(unit(hue)), 1.0f, float(unit(2.0 * lightness)), float(unit(opacity)));
}

QImage previewImage(const QColor& colour, float width)
{
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32_Premultiplied);
    // A QImage starts with uninitialised pixels, so it is cleared to transparent before the stroke
    // is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = width;
    // For example, w = 60 runs from (30, 50) to (170, 50) with a pen 30 wide.
    QPainterPath path(QPointF(s / 2, 50));
    path.cubicTo(QPointF(33, 0), QPointF(132, 80), QPointF(kPreviewWidth - s / 2, 50));
    QPen pen(colour, s / 2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPath(path);
    return image;
}

} // namespace ink
