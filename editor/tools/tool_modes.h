#pragma once
// The page editor's three tool modes (text, pen, eraser), the two bars of the portrait navigation
// bar (`toolButtons` and the action bar `navButtons`), the landscape menu's tool pictures, the undo
// controls and the popovers the action bar toggles. ToolModes decides and orders; everything it
// switches goes through ToolsHost, which the page editor implements, and the scroll arrows' fades
// through the editor's LayoutSurface.
//
// Selecting a segment from code (after a mode change) never runs the bar's action, so the mode
// changes cannot call themselves.

#include "editor/layout/editor_layout.h"
#include "editor/persistence/editor_state.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace editor {

// Tool modes, as `padState` and the shared `currentState` hold them.
enum ToolMode : int { kNoMode = 0, kTextMode = 1, kPenMode = 2, kEraserMode = 3 };

// `toolButtons` segments and `navButtons` segments.
enum ToolSegment : int { kEraserSegment = 0, kPenSegment = 1, kTextSegment = 2 };
enum ActionSegment : int {
    kPaperSegment = 0,
    kBookmarkSegment = 1,
    kPhotoSegment = 2,
    kTasksSegment = 3,
    kAudioSegment = 4,
    kPenPickerSegment = 5,
    kClearSegment = 6,
    kUndoSegment = 7,
};

// The tool bar segment that shows mode, or none for a mode that is none of the three.
std::optional<int> toolSegmentFor(int mode);

// The landscape menu's three tool buttons: the active mode's plain picture, the others "Disabled".
struct LandscapeToolPictures {
    QString text;
    QString draw;
    QString erase;
    friend bool operator==(const LandscapeToolPictures&, const LandscapeToolPictures&) = default;
};
LandscapeToolPictures landscapeToolPictures(int mode);

// ---- popovers ----

enum class Popover {
    Paper,              // `editPopup`: EditPadViewController
    Bookmarks,          // `bookmarkPopup`: BookmarkViewController
    Tasks,              // `showTasks`: TaskViewController
    PenPicker,          // `colorPicker`: ColorPickerViewController
    PenPickerLandscape, // `colorPickerLandscape`: ColorPickerViewController
};

enum class PopoverArrow { Any, Left, Right };

struct PopoverPlacement {
    QSizeF contentSize;
    QRectF anchor; // a 1 x 1 rectangle in the editor's view
    PopoverArrow arrows;
    friend bool operator==(const PopoverPlacement&, const PopoverPlacement&) = default;
};

// Where a popover opens and how big it is. In landscape the menu's side decides: at the left the
// popover opens from x = 90 pointing left, at the right from x = 820 pointing right.
PopoverPlacement popoverPlacement(Popover popover, bool landscape, int toolSide, bool keyboardBar);

class ToolsHost {
public:
    virtual ~ToolsHost() = default;

    // ---- canvas ----
    virtual void setCanvasTakesTouches(bool takes) = 0;
    virtual void canvasCheckUndo() = 0;   // the canvas posts "enableUndo" or "disableUndo"
    virtual void canvasUpdateColor() = 0; // pen colour from the shared state
    virtual void canvasEraser() = 0;
    virtual void canvasDrawPixels() = 0;  // undo the last stroke

    // ---- text layer and page ----
    virtual void setTextEditable(bool editable) = 0; // `enableEdit` / `disableEdit`
    virtual void hideKeyboard() = 0;
    virtual void setPageScrollEnabled(bool enabled) = 0;
    virtual void checkState() = 0;

    // ---- shared state, pen accessory, reporting ----
    virtual void setCurrentState(int mode) = 0;
    virtual bool iPenConnected() const = 0;
    virtual void iPenConnectedHandler() = 0;
    virtual void logSignificantEvent() = 0;
    virtual void logUsageEvent(const QString& name) = 0;
    // The first-draw tip screen, as a form sheet.
    virtual void presentFirstDrawTip() = 0;
    // The tasks tip: a plain alert "FirstTaskTitle" / "FirstTask" with "OK".
    virtual void showFirstTaskTip() = 0;
    virtual bool isLandscape() const = 0;

    // ---- controls ----
    // Selects a segment of `toolButtons` without running its action.
    virtual void selectToolSegment(int segment) = 0;
    virtual int selectedToolSegment() const = 0;
    virtual void setLandscapeToolPictures(const LandscapeToolPictures& pictures) = 0;
    // Segment 7 of `navButtons` and `undoButtonLandscape`.
    virtual void setUndoEnabled(bool enabled) = 0;

    // ---- actions owned by other parts of the editor ----
    virtual void photoChoicePopup() = 0;
    virtual void audioRecord() = 0;
    virtual void clearPage() = 0;

    // ---- the editor's one popover ----
    virtual bool isPopoverVisible() const = 0;
    virtual void dismissPopover() = 0;
    // Makes the popover's content screen, shows it with the placement, and keeps it as the
    // editor's popover.
    virtual void presentPopover(Popover popover, const PopoverPlacement& placement) = 0;
};

class ToolModes {
public:
    ToolModes(ToolsHost& host, LayoutSurface& surface, EditorState& state);

    // The editor's `padState`: 0 until the first mode change.
    int padState() const { return padState_; }

    // The three mode changes. None acts while a photo is being placed, by whatever route it is
    // asked for: the mode stays and the tool bar shows it.
    void setStateText();
    void setStateDraw();
    void setStateEraseNoPopup();

    // `toolButtons` changed to segment; snaps back while an image is being placed.
    void segmentActionTool(int segment);
    // `navButtons` segment tapped; nothing while an image is being placed.
    void segmentAction(int segment);

    void enableUndo();
    void disableUndo();
    void drawPixels();

    // Popover toggles: a tap while the editor's popover is shown closes it.
    void editPopup();
    void bookmarkPopup();
    void showTasks();
    void colorPicker();
    void colorPickerLandscape();

private:
    // True while a photo is being placed; the tool bar is put back to the current mode.
    bool refusedWhilePlacing();
    // Pen and eraser: the canvas ignores fingers while the pen accessory draws.
    void takeStylusOrTouches();
    void fadeScrollArrows(double alpha);
    void setMode(int mode);
    void togglePopover(Popover popover, bool endsEditing);

    ToolsHost& host_;
    LayoutSurface& surface_;
    EditorState& state_;
    int padState_ = kNoMode;
};

} // namespace editor
