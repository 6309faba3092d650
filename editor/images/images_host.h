#pragma once
// What the placed photos and the image placing need of the page editor besides the store, the
// shared editing state and the editor state: the page's layers, the controls they lock, the page
// shown, the text layer, canvas and scrolling switches, the audio bar and the editor's one
// popover. The page editor implements it; most methods carry the same names as in the editor's
// other host interfaces (ToolsHost, LayoutSurface), so one implementation serves them all.

#include "editor/layout/layout_table.h"
#include "editor/persistence/open_page.h"
#include "editor/tools/tool_modes.h"

#include <memory>

class QWidget;

namespace kit::ui {
class ViewController;
}

namespace editor {

class ImagesHost {
public:
    virtual ~ImagesHost() = default;

    // ---- the screen ----
    // The editor screen's own view: the Insert and Cancel buttons lie there and the popovers point
    // into it.
    virtual QWidget* editorView() = 0;
    // `padView`: the page, holding every layer; the photo being placed and its handles lie there,
    // above the ink.
    virtual QWidget* pageView() const = 0;
    // `imagesView`: the placed-images layer over the typed text, below the ink.
    virtual QWidget* imagesLayer() const = 0;
    // A control of the editor (`leftButton`, `rightButton`, the landscape buttons, `bigArrow`,
    // `insertImageBtn`, `cancelImageBtn`), or null.
    virtual QWidget* control(Control c) const = 0;
    // The frames and alphas of controls (the scroll arrows' fades).
    virtual void apply(const Step& step) = 0;

    // ---- the page shown ----
    virtual const OpenPage& openPage() const = 0;
    // `padState`: the tool mode, 1 text, 2 pen, 3 eraser.
    virtual int padState() const = 0;

    // ---- switches ----
    virtual void setCanvasTakesTouches(bool takes) = 0;
    virtual void setTextEditable(bool editable) = 0; // `enableEdit` / `disableEdit`
    virtual void hideKeyboard() = 0;
    virtual void setPageScrollEnabled(bool enabled) = 0;
    // Toggles the audio bar (`audioRecord`).
    virtual void audioRecord() = 0;
    virtual bool isLandscape() const = 0;

    // ---- the editor's one popover ----
    virtual bool isPopoverVisible() const = 0;
    // Closes the editor's popover, animated.
    virtual void dismissPopover() = 0;
    // Shows content in a popover with the placement and keeps it as the editor's popover.
    virtual void presentImagesPopover(std::unique_ptr<kit::ui::ViewController> content,
                                      const PopoverPlacement& placement) = 0;
};

} // namespace editor
