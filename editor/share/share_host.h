#pragma once
// What sharing needs of the page editor besides the store, the shared editing state and the editor
// state: the editor screen (it presents the upload sheets and the tweet sheet, its view holds the
// activity overlays), the page view and the canvas of the page shown, the saves, the editor's one
// popover and the usage logs. The page editor implements it; the methods carry the same names as
// in the editor's other host interfaces (ToolsHost, TurningHost, the save's PageCanvas), so one
// implementation serves them all.

#include "editor/share/share_rules.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace kit::ui {
class ViewController;
}

namespace editor {

class ShareHost {
public:
    virtual ~ShareHost() = default;

    // ---- the screen ----
    // The editor screen itself.
    virtual kit::ui::ViewController& editorScreen() = 0;
    // `padView`: the page with all its layers (paper, PDF picture, text, placed images, ink).
    virtual QWidget* pageView() const = 0;
    // The ink canvas inside the page view (`drawView`).
    virtual QWidget* canvasView() const = 0;
    // The canvas read back: the page ink image; null when it cannot be read.
    virtual QImage snapshot() = 0;
    // The page text as plain text (the text layer's `text`); nullopt when it cannot be read.
    virtual std::optional<QString> pagePlainText() const = 0;
    virtual void hideKeyboard() = 0;
    virtual bool isLandscape() const = 0;

    // ---- the page saves ----
    virtual void saveBothMainThread() = 0;
    virtual void saveBoth() = 0;
    // After a rendering: the page of the editor's current number is fetched again and becomes the
    // editor's page row, and the shared `drawImageNew` is set to its `drawdata`, so the canvas keeps
    // showing the page's latest saved ink.
    virtual void reloadCurrentPage() = 0;

    // ---- the editor's one popover ----
    virtual bool isPopoverVisible() const = 0;
    // Closes the editor's popover, animated.
    virtual void dismissPopover() = 0;
    // Shows content in a popover with the placement and keeps it as the editor's popover.
    virtual void presentSharePopover(std::unique_ptr<kit::ui::ViewController> content, const PanelPlacement& placement) = 0;

    // ---- reporting ----
    virtual void logSignificantEvent() = 0;
    virtual void logUsageEvent(const QString& name) = 0;
};

} // namespace editor
