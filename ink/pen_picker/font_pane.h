#pragma once
// What the Font pane holds and does, without its widgets: the text style as loaded from the shared
// editing state, and the writes each font action makes. Every font action (family, colour, size,
// bold, italic, underline) posts "updateColor", upon which the page editor applies the style at
// the caret and has the canvas take up the pen.

#include "ink/pen_picker/font_list.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <optional>

struct SharedEditingState;

namespace ink {

inline constexpr const char* kUpdateColor = "updateColor";

// The components of the font picker.
enum FontComponent : int { kFamilyComponent = 0, kColourComponent = 1 };
// The segments of the style control.
enum StyleSegment : int { kBoldSegment = 0, kItalicSegment = 1, kUnderlineSegment = 2 };

// The style control's picture of a segment: "BoldSelected.png" while bold is on, else "Bold.png";
// likewise "Italic..." and "Underline...".
QString styleSegmentPicture(StyleSegment segment, bool on);

inline constexpr int kMinTextSize = 1;
inline constexpr int kMaxTextSize = 5;

class FontPane {
public:
    // Made at the picker's load: the text size := `fontSize` (5 when it is below 1 or above 5);
    // `selectedFont` := `currentFont`; `selectedColor` := `fontColor`; the style flags := the
    // shared ones; and `changingFont` := true, which keeps the editor from overwriting the shared
    // style until its "updateColor" handler has applied it.
    FontPane(SharedEditingState& shared, const FontList& fonts);

    int textSize() const { return textSize_; }
    const QFont& selectedFont() const { return selectedFont_; }
    const QColor& selectedColor() const { return selectedColor_; }
    bool isOn(StyleSegment segment) const { return flags_[segment]; }

    // The rows the picker shows selected at load: the family of `selectedFont` (none when it is
    // not among the families: the picker stays at its first row) and the colour of
    // `selectedColor` (row 0 when it is none of the six).
    std::optional<int> loadedFamilyRow() const;
    int loadedColourRow() const;

    // `pickerView:didSelectRow:inComponent:`: a family row writes that family's shortest font at
    // the system font size into `currentFont`; a colour row writes its colour into `fontColor`;
    // any other component writes nothing. Posts "updateColor" in every case.
    void didSelectRow(int row, int component);

    // `fontStyle:`: flips the segment's flag, writes `boldEnabled`, `italicEnabled` or
    // `underlineEnabled`, posts "updateColor"; returns the new state.
    bool toggle(StyleSegment segment);

    // `stepperPressed:`: writes the stepper's value into `fontSize` and posts "updateColor". The
    // text size loaded stays as it was (it serves the load only).
    void setFontSize(int size);

private:
    SharedEditingState& shared_;
    const FontList& fonts_;
    int textSize_;
    QFont selectedFont_;
    QColor selectedColor_;
    std::array<bool, 3> flags_;
};

} // namespace ink
