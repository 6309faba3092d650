#pragma once
// Where the page editor's controls stand, as data. Every frame the editor uses for an orientation,
// a side of the landscape tool menu, the keyboard and the audio bar is in this file, and the layout
// passes below are pure functions from that state to the frames, alphas and animations: the page
// editor's layout collaborator (editor_layout.h) only reads the state and hands the result over.
//
// Frames are (x, y, width, height) in points, in the editor's view (the page view's frame is in the
// page scroll view). Portrait and portrait upside down share one layout, and so do the two
// landscape orientations. Tool side 0 puts the landscape menu at the right, 1 at the left.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace editor {

// The controls the layout places, named as the editor's fields.
enum class Control {
    zoomEnableDisable,
    iPenButton,
    insertImageBtn,
    cancelImageBtn,
    undoButtonLandscape,
    returnButtonLandscape,
    textButtonLandscape,
    drawButtonLandscape,
    eraseButtonLandscape,
    colorButtonLandscape,
    recordButtonLandscape,
    mailLandscape,
    deleteLandscape,
    bookmarkButtonLandscape,
    tasklandscape,
    imageInsertLandscape,
    pagebglandscape,
    arrowUp,
    arrowDown,
    bigArrow,
    menuBG,
    wordCountBox,
    wordCountLeft,  // the arrows inside the word-count box
    wordCountRight,
    leftButton,     // the page-turn arrows
    rightButton,
    padScroll,
    padView,
    pagesScrollView, // the thumbnail strip
    kbView,          // the accessory key row's keys
    kbHolder,        // the accessory key row
};
inline constexpr int kControlCount = static_cast<int>(Control::kbHolder) + 1;
const char* controlName(Control control);

// ---- the frame table ---------------------------------------------------------------------------

// Which pass places a row in landscape: the layout pass itself, or the menu pass (`checkSide`).
// In portrait the layout pass places every row; the menu rows then lie beyond the right edge of
// the 768-point-wide view and are not seen.
enum class RowOwner { Layout, Menu };

struct ControlRow {
    Control control;
    QRectF portrait;
    QRectF menuRight; // landscape, tool side 0
    QRectF menuLeft;  // landscape, tool side 1
    RowOwner landscapeOwner;
};

extern const std::array<ControlRow, 21> kControlRows;

// The frame of a table row for the orientation and the side.
QRectF rowFrame(const ControlRow& row, bool landscape, int toolSide);

// The word-count box, above the key row and clear of the turn arrows: 0 pushed off the left edge
// (30 points stay on screen), 1 centred, 2 pushed off the right edge.
QRectF wordCountFrame(int position, bool landscape);
// The accessory key row while it shows: along the bottom edge of the editor's view, as wide as the
// view (where the keyboard's rise brings it).
QRectF keyRowFrame(bool landscape);

// The page-turn arrows, 50 x 50, at height y.
QRectF leftTurnButtonFrame(bool landscape, int toolSide, double y);
QRectF rightTurnButtonFrame(bool landscape, int toolSide, double y);

// The x of the page view: beside the menu at the left, else at the left edge.
double padViewX(bool landscape, int toolSide);

// The big arrow's picture for the side and the look; none when "UIStyle" is neither 0 nor 1.
std::optional<QString> bigArrowPicture(int toolSide, int uiStyle);

// ---- passes ------------------------------------------------------------------------------------

enum class Curve { EaseInOut, EaseIn, EaseOut };

// One change of a control: a new frame, a new x (the rest of the frame kept), a new alpha.
struct Placement {
    Control control;
    std::optional<QRectF> frame;
    std::optional<double> x;
    std::optional<double> alpha;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// Changes made together: at once when duration is 0, else in one animation.
struct Step {
    double duration = 0;
    Curve curve = Curve::EaseInOut;
    std::vector<Placement> placements;
    friend bool operator==(const Step&, const Step&) = default;
};

// What a pass does, in order: its steps, and the changes that are not frames.
struct LayoutPass {
    std::vector<Step> steps;
    std::optional<bool> navigationBarHidden; // animated
    std::optional<bool> toolbarHidden;       // the audio bar; animated
    std::optional<QString> bigArrowPicture;
    std::optional<QSizeF> keyRowContentSize;
    // Closes the thumbnail strip's state: its done guard, open flag and moved flag, and with
    // resetStripDragStart its drag-started flag too.
    bool resetStrip = false;
    bool resetStripDragStart = false;
    // The word-count box position the pass leaves (the layout pass corrects it in landscape).
    std::optional<int> wordCountPosition;
    friend bool operator==(const LayoutPass&, const LayoutPass&) = default;
};

// The state the layout pass places the controls by.
struct LayoutInput {
    bool landscape = false;
    int toolSide = 0;
    int uiStyle = 0;
    int currentPage = 1;
    bool textEditingActive = false;
    bool keyboardBar = false;
    bool keyboardUp = false;
    bool audioBar = false;
    int wordCountPosition = 1;
    // The pen accessory is connected: its button stands where the zoom button would.
    bool penAccessory = false;
};

// `checkState`: the one layout pass (with `checkSide` in landscape).
LayoutPass layoutPass(const LayoutInput& in);
// `checkSide`: the landscape menu on the current side.
LayoutPass menuPass(int toolSide, int uiStyle);
// `switchSide`, from the moment the side has flipped to newSide: the menu, the page and the strip
// move over.
LayoutPass switchSidePass(int newSide, int wordCountPosition, int uiStyle);

// `moveWCLeft` / `moveWCRight` from position: the position after and the 0.2 s move.
struct WordCountMove {
    int position;
    Step step;
};
WordCountMove moveWordCount(bool toLeft, int position, bool landscape);

// The rectangle the page scroll view is asked to show for an arrow tap at vertical offset o (whole
// points), or none when the page is already at that end.
inline constexpr int kScrollStep = 75;
std::optional<QRectF> scrollDownTarget(int offset);
std::optional<QRectF> scrollUpTarget(int offset);

// Zoom: the page's scale runs from 1 to 1.8 while zooming is on, and stays 1 while it is off.
inline constexpr double kMaximumZoom = 1.8;
inline constexpr double kZoomOff = 1.0;
// With the menu at the left the zoomed page keeps beside it until it grows wider than 960 points,
// then moves left as it grows until it reaches the left edge.
double zoomedPadViewX(double zoomedWidth);

} // namespace editor
