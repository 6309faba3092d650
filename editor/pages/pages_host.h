#pragma once
// What the page management needs of the page editor besides the store, the saves and the editor
// state: the open notebook's key, the text layer and the canvas of the page shown, the editor's one
// popover, and the turn road. The page editor implements it; several methods carry the same names
// as the editor's other host interfaces, so one implementation serves them all.

#include "editor/tools/tool_modes.h"

#include <QString>

#include <memory>

namespace kit::ui {
class ViewController;
}

namespace editor {

class PagesHost {
public:
    virtual ~PagesHost() = default;

    // ---- the open notebook ----
    // The shared `currentPadIndex`: the notebook's `PadID`.
    virtual QString currentPadIndex() const = 0;

    // ---- the page shown ----
    // The text layer loads the empty page HTML.
    virtual void clearPageText() = 0;
    // The canvas erases itself, keeping an undo snapshot (the user can take the clearing back).
    virtual void eraseCanvasWithUndo() = 0;

    // ---- keyboard, popover, orientation ----
    virtual void hideKeyboard() = 0;
    virtual bool isPopoverVisible() const = 0;
    // Closes the editor's popover, animated.
    virtual void dismissPopover() = 0;
    // Shows content in a popover with the placement and keeps it as the editor's popover.
    virtual void presentPagesPopover(std::unique_ptr<kit::ui::ViewController> content,
                                     const PopoverPlacement& placement) = 0;
    virtual bool isLandscape() const = 0;
    virtual bool iPenConnected() const = 0;

    // ---- the turn road ----
    // The page turner's right turn, jump and delete-turn reset.
    virtual void rightTurn() = 0;
    virtual void bookmarkTurnPage() = 0;
    virtual void resetDeletePage() = 0;
    // The shared `bookmarkTurnPage`: the page the next jump goes to.
    virtual void setBookmarkTurnPage(int n) = 0;
    // The layout pass.
    virtual void checkState() = 0;
};

} // namespace editor
