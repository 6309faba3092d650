#pragma once
// Notebook covers. A notebook's cover is its `padIcon`, a picture name; five of them are chosen
// with the colour buttons of the new-notebook popover and the notebook editor, the last two belong
// to the older "Whiteboard" notebooks and to notebooks made from a PDF and are never chosen.

#include <QString>

#include <array>

namespace notebooks {

struct Cover {
    int kind;
    const char* cover;    // the `padIcon` picture
    const char* button;   // its colour button, nullptr when it has none
    int addPopoverX;      // the button's x in the new-notebook popover (y 200), -1 when none
    int editorX;          // the button's x in the notebook editor (y 100), -1 when none
};

inline constexpr std::array<Cover, 7> kCovers{{
    {0, "NotebookLeftSpace.png", "BlueBtn.png", 45, 85},
    {1, "NotebookLeftSpaceRed.png", "RedBtn.png", 95, 135},
    {2, "NotebookLeftSpaceOrange.png", "OrangeBtn.png", 145, 185},
    {3, "NotebookLeftSpaceYellow.png", "YellowBtn.png", 195, 235},
    {4, "NotebookLeftSpaceGreen.png", "GreenBtn.png", 245, 285},
    {5, "WhiteboardLeftSpace.png", nullptr, -1, -1},
    {6, "PDFLeftSpace.png", nullptr, -1, -1},
}};

// The kinds that a colour button chooses.
inline constexpr int kColourKinds = 5;
inline constexpr int kWhiteboardKind = 5;
inline constexpr int kPdfKind = 6;
inline constexpr int kColourButtonSize = 30;
inline constexpr const char* kSelectorPicture = "Selector.png";

// The kind of a cover picture name, or -1 for a name that is none of the seven.
int coverKind(const QString& padIcon);

// The cover picture of a kind; empty for a kind outside 0 to 6.
QString coverName(int kind);

} // namespace notebooks
