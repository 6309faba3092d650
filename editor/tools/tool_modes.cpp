/*
 * Drives the editor's tool modes. Free functions map a mode to its tool-bar segment and landscape
 * pictures and compute where each popover opens. ToolModes switches the editor between pen, eraser
 * and text through ToolsHost, fades the scroll arrows through LayoutSurface, and reads and writes
 * the shared EditorState. Every mode setter first asks refusedWhilePlacing, which uses padState_,
 * the mode last set by setMode, to put the tool segment back while a photo is being placed.
 */
#include "editor/tools/tool_modes.h"

#include "kit/foundation/user_defaults.h"

namespace editor {

// Modes without a tool segment give nullopt, which leaves the segment untouched in
// refusedWhilePlacing.
std::optional<int> toolSegmentFor(int mode)
{
    switch (mode) {
    case kTextMode: return kTextSegment;
    case kPenMode: return kPenSegment;
    case kEraserMode: return kEraserSegment;
    default: return std::nullopt;
    }
}

LandscapeToolPictures landscapeToolPictures(int mode)
{
    // Only the current mode's button gets its plain picture; e.g. kPenMode yields the draw picture
    // plain and the text and eraser ones disabled.
    const auto pick = [mode](int own, const char* plain, const char* disabled) {
        return QString::fromLatin1(mode == own ? plain : disabled);
    };
    return {pick(kTextMode, "TextButtonLandscape.png", "TextButtonLandscapeDisabled.png"),
            pick(kPenMode, "DrawButtonLandscape.png", "DrawButtonLandscapeDisabled.png"),
            pick(kEraserMode, "EraserButtonLandscape.png", "EraserButtonLandscapeDisabled.png")};
}

namespace {

// One table row per popover; a negative coordinate marks a side that is never used for that
// popover.
struct PopoverRow {
    QSizeF size;
    double portraitX;      // portrait anchor (x, 0), any arrow
    double landscapeY;     // landscape anchor y; negative: anchored as in portrait everywhere
};

PopoverRow popoverRow(Popover popover)
{
    switch (popover) {
    case Popover::Paper: return {{250, 600}, 167, 595};
    case Popover::Bookmarks: return {{370, 450}, 208, 460};
    case Popover::Tasks: return {{350, 560}, 291, 505};
    case Popover::PenPicker: return {{280, 605}, 371, -1};
    case Popover::PenPickerLandscape: return {{280, 605}, -1, 255};
    }
    // Reached only for a value outside the enum; it yields a zero-size row.
    return {};
}

} // namespace

PopoverPlacement popoverPlacement(Popover popover, bool landscape, int toolSide, bool keyboardBar)
{
    const PopoverRow row = popoverRow(popover);
    PopoverPlacement placement;
    placement.contentSize = row.size;
    if (popover == Popover::PenPickerLandscape) {
        // Opened from the landscape menu only: it stays anchored there in every orientation, and
        // keeps clear of the keyboard while the key row is up.
        landscape = true;
        if (keyboardBar)
            placement.contentSize = QSizeF(280, 300);
    }
    // Trace: PenPickerLandscape in portrait with toolSide 1 and the key row up is forced to
    // landscape, sized 280 x 300 and anchored at (90, 255) pointing left. PenPicker, with
    // landscapeY -1, stays at (371, 0) in any orientation.
    if (!landscape || row.landscapeY < 0) {
        placement.anchor = QRectF(row.portraitX, 0, 1, 1);
        placement.arrows = PopoverArrow::Any;
    } else if (toolSide == 1) {
        placement.anchor = QRectF(90, row.landscapeY, 1, 1);
        placement.arrows = PopoverArrow::Left;
    } else {
        placement.anchor = QRectF(820, row.landscapeY, 1, 1);
        placement.arrows = PopoverArrow::Right;
    }
    return placement;
}

ToolModes::ToolModes(ToolsHost& host, LayoutSurface& surface, EditorState& state)
    : host_(host), surface_(surface), state_(state)
{
}

void ToolModes::takeStylusOrTouches()
{
    // With a stylus connected, the host's connect handler runs and the canvas stops taking
    // touches; without one, the canvas takes touches.
    if (host_.iPenConnected()) {
        host_.iPenConnectedHandler();
        host_.setCanvasTakesTouches(false);
    } else {
        host_.setCanvasTakesTouches(true);
    }
}

void ToolModes::fadeScrollArrows(double alpha)
{
    // A 0.2 ease-in-out step that changes only the alpha of the two scroll arrows: 1 in draw and
    // erase, 0 in text mode.
    Step fade{0.2, Curve::EaseInOut, {}};
    fade.placements.push_back({Control::arrowUp, {}, {}, alpha});
    fade.placements.push_back({Control::arrowDown, {}, {}, alpha});
    surface_.apply(fade);
}

void ToolModes::setMode(int mode)
{
    padState_ = mode;
    host_.setCurrentState(mode);
}

bool ToolModes::refusedWhilePlacing()
{
    // A photo being placed holds the canvas, the text and the tools still, whoever asks: the bars,
    // the landscape menu, the stylus's buttons and eraser end, the pen accessory going away.
    if (!state_.imagePlacing)
        return false;
    // During placement the tool bar is put back on the current mode's segment, undoing a tap on
    // another one, and the request is refused.
    if (const auto current = toolSegmentFor(padState_); current && host_.selectedToolSegment() != *current)
        host_.selectToolSegment(*current);
    return true;
}

void ToolModes::setStateDraw()
{
    if (refusedWhilePlacing())
        return;
    takeStylusOrTouches();
    host_.logSignificantEvent();
    auto& defaults = kit::UserDefaults::standard();
    // A FirstDraw value other than 1 shows the first-draw tip once; the flag is written and
    // synchronized at once so the tip does not come back.
    if (defaults.integerForKey(QStringLiteral("FirstDraw")) != 1) {
        host_.presentFirstDrawTip();
        defaults.setInteger(QStringLiteral("FirstDraw"), 1);
        defaults.synchronize();
    }
    fadeScrollArrows(1);
    host_.canvasCheckUndo();
    state_.textEditingActive = false;
    host_.checkState();
    setMode(kPenMode);
    host_.canvasUpdateColor();
    host_.setTextEditable(false);
    host_.hideKeyboard();
    host_.setPageScrollEnabled(false);
    host_.selectToolSegment(kPenSegment);
    host_.setLandscapeToolPictures(landscapeToolPictures(kPenMode));
}

void ToolModes::setStateEraseNoPopup()
{
    if (refusedWhilePlacing())
        return;
    takeStylusOrTouches();
    host_.logSignificantEvent();
    fadeScrollArrows(1);
    host_.canvasCheckUndo();
    setMode(kEraserMode);
    host_.canvasEraser();
    state_.textEditingActive = false;
    host_.checkState();
    host_.setTextEditable(false);
    host_.hideKeyboard();
    host_.setPageScrollEnabled(false);
    // Unlike draw and text mode, the eraser segment is selected only when it is not already
    // selected.
    if (host_.selectedToolSegment() != kEraserSegment)
        host_.selectToolSegment(kEraserSegment);
    host_.setLandscapeToolPictures(landscapeToolPictures(kEraserMode));
}

void ToolModes::setStateText()
{
    if (refusedWhilePlacing())
        return;
    host_.logSignificantEvent();
    fadeScrollArrows(0);
    disableUndo();
    host_.checkState();
    setMode(kTextMode);
    // Text mode: the text takes edits, the page scrolls and the canvas takes no touches, the
    // reverse of draw and erase.
    host_.setTextEditable(true);
    host_.setPageScrollEnabled(true);
    host_.setCanvasTakesTouches(false);
    host_.selectToolSegment(kTextSegment);
    host_.setLandscapeToolPictures(landscapeToolPictures(kTextMode));
}

void ToolModes::segmentActionTool(int segment)
{
    // Checked here as well as in each setter, so even an unknown segment during placement gets the
    // segment restored.
    if (refusedWhilePlacing())
        return;
    switch (segment) {
    case kPenSegment: setStateDraw(); break;
    case kTextSegment: setStateText(); break;
    case kEraserSegment: setStateEraseNoPopup(); break;
    default: break;
    }
}

void ToolModes::segmentAction(int segment)
{
    // While a photo is placed these segments are ignored outright, without the segment restore the
    // tool bar gets.
    if (state_.imagePlacing)
        return;
    switch (segment) {
    case kPaperSegment: editPopup(); break;
    case kBookmarkSegment: bookmarkPopup(); break;
    case kPhotoSegment: host_.photoChoicePopup(); break;
    case kTasksSegment: showTasks(); break;
    case kAudioSegment: host_.audioRecord(); break;
    case kPenPickerSegment: colorPicker(); break;
    case kClearSegment: host_.clearPage(); break;
    case kUndoSegment: drawPixels(); break;
    default: break;
    }
}

void ToolModes::enableUndo()
{
    host_.setUndoEnabled(true);
}

void ToolModes::disableUndo()
{
    host_.setUndoEnabled(false);
}

void ToolModes::drawPixels()
{
    host_.canvasDrawPixels();
}

void ToolModes::togglePopover(Popover popover, bool endsEditing)
{
    if (endsEditing)
        host_.hideKeyboard();
    // With any popover showing, a tap only dismisses it, even when it asks for a different
    // popover.
    if (host_.isPopoverVisible()) {
        host_.dismissPopover();
        return;
    }
    switch (popover) {
    case Popover::Bookmarks:
        host_.logSignificantEvent();
        host_.logUsageEvent(QStringLiteral("Show Bookmarks"));
        break;
    case Popover::Tasks: {
        auto& defaults = kit::UserDefaults::standard();
        // FirstTask is saved before the tip is shown, so the tip appears once.
        if (defaults.integerForKey(QStringLiteral("FirstTask")) != 1) {
            defaults.setInteger(QStringLiteral("FirstTask"), 1);
            defaults.synchronize();
            host_.showFirstTaskTip();
        }
        break;
    }
    case Popover::PenPickerLandscape:
        host_.logSignificantEvent();
        host_.logUsageEvent(QStringLiteral("Change Pencil Color"));
        break;
    case Popover::Paper:
    case Popover::PenPicker:
        break;
    }
    // Placement reads the current orientation, toolSide and keyboard-bar state at each opening.
    host_.presentPopover(popover,
                         popoverPlacement(popover, host_.isLandscape(), state_.toolSide, state_.keyboardBar));
}

void ToolModes::editPopup() { togglePopover(Popover::Paper, true); }
void ToolModes::bookmarkPopup() { togglePopover(Popover::Bookmarks, true); }
void ToolModes::showTasks() { togglePopover(Popover::Tasks, true); }
// The pen pickers pass false, so opening them leaves the keyboard up; the other popovers hide it.
void ToolModes::colorPicker() { togglePopover(Popover::PenPicker, false); }
void ToolModes::colorPickerLandscape() { togglePopover(Popover::PenPickerLandscape, false); }

} // namespace editor
