#pragma once
// Where the picker's panes and controls go, and the tint of its segmented controls. The picker has two panes, Pen and Font, of the view's
// size, that slide sideways past each other; the popover grows or shrinks with the pane shown.
// A presenter that gives the picker a popover lower than 580 points gets the compact layout (no
// Pen/Font control, a shorter Font pane); the page editor gives 280 x 605, the normal layout.

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace ink {

// The content size the page editor gives the picker.
inline constexpr QSizeF kEditorPickerSize{280, 605};

// The panes, as the segments of the Pen/Font control number them.
enum class PickerPane : int { Pen = 0, Font = 1 };

bool isCompactLayout(const QSizeF& givenContentSize);

// The pane shown first: Font in text mode (`currentState` 1), Pen otherwise.
PickerPane firstPane(std::optional<int> currentState);

// The popover content size for a pane: Pen 280 x 580; Font 280 x 430 (280 x 300 in the compact
// layout at load; the Pen/Font control, which the compact layout lacks, always gives 430).
QSizeF paneContentSize(PickerPane pane, bool compact);

struct PaneFrames {
    QRectF pen;
    QRectF font;
    friend bool operator==(const PaneFrames&, const PaneFrames&) = default;
};
// The panes' frames with pane shown in a view of viewSize: the hidden Pen pane waits at the left,
// the hidden Font pane at the right.
PaneFrames paneFrames(PickerPane pane, const QSizeF& viewSize);

// The Font pane's controls.
struct FontPaneFrames {
    QRectF picker;
    QRectF style;
    QRectF stepper;
    QRectF sizeLabel;
};
// pickerHeight and stepperSize are the natural sizes of the font picker and the stepper.
FontPaneFrames fontPaneFrames(bool compact, double pickerHeight, const QSizeF& stepperSize);

// The Pen/Font control, above both panes (normal layout only).
inline constexpr QRectF kPaneControlFrame{40, 20, 200, 34};

// A preset pen's button (index 0..8, left to right), raised or lowered.
QRectF presetPenFrame(int index, bool raised);

// The segmented controls' bar-style tint by "UIStyle": 0 red 120, green 120, blue 200; 1 the
// platform's brown; none (the platform's default look) for any other value.
std::optional<QColor> controlTint(int uiStyle);

} // namespace ink
