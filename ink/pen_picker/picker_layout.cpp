/*
 * Holds the picker's fixed geometry: when the compact layout applies, which pane shows first, each
 * pane's popover size and frames, the Font pane's widget frames, the preset pens' frames and the
 * control tint for each UI style.
 */
#include "ink/pen_picker/picker_layout.h"

namespace ink {

bool isCompactLayout(const QSizeF& givenContentSize)
{
    // For example, the editor's 280 x 605 gives the full layout, while 280 x 500 gives the compact
    // one.
    return givenContentSize.height() < 580;
}

PickerPane firstPane(std::optional<int> currentState)
{
    // No value, or any value but 1, opens on the Pen pane.
    return currentState == 1 ? PickerPane::Font : PickerPane::Pen;
}

QSizeF paneContentSize(PickerPane pane, bool compact)
{
    if (pane == PickerPane::Pen)
        return {280, 580};
    // The Pen pane is 580 high in both layouts; only the Font pane shrinks.
    return compact ? QSizeF(280, 300) : QSizeF(280, 430);
}

PaneFrames paneFrames(PickerPane pane, const QSizeF& viewSize)
{
    const double w = viewSize.width();
    const double h = viewSize.height();
    if (pane == PickerPane::Font)
        return {QRectF(-w, 0, w, h), QRectF(0, 0, w, h)};
    return {QRectF(0, 0, w, h), QRectF(w, 0, w, h)};
}

FontPaneFrames fontPaneFrames(bool compact, double pickerHeight, const QSizeF& stepperSize)
{
    // The compact frames ignore pickerHeight and stepperSize and use fixed sizes instead.
    if (compact)
        return {QRectF(10, 20, 260, 162), QRectF(40, 250, 200, 34), QRectF(120, 200, 200, 34), QRectF(70, 200, 60, 30)};
    return {QRectF(10, 80, 260, pickerHeight), QRectF(40, 320, 200, 34), QRectF(QPointF(120, 380), stepperSize),
            QRectF(70, 380, 60, 30)};
}

QRectF presetPenFrame(int index, bool raised)
{
    // Indices 0 to 8 put the pens at x 5 through 245; a raised pen sits 20 points higher.
    return QRectF(5 + 30 * index, raised ? 340 : 360, 30, 350);
}

std::optional<QColor> controlTint(int uiStyle)
{
    switch (uiStyle) {
    case 0: return QColor(120, 120, 200);
    case 1: return QColor::fromRgbF(0.6f, 0.4f, 0.2f); // the platform's brown
    // UI styles other than 0 and 1 get no tint.
    default: return std::nullopt;
    }
}

} // namespace ink
