#pragma once
// What the audio notes need of the page editor screen, which implements it: its toolbar (the
// audio bar), its text layer, its one popover and its modal sheets, its usage reports and its
// Dropbox request client. Everything else (the shared editing state, the store, the editor's
// process-wide state, the audio session, the mail program) reaches AudioNotes as services.
//
// Where the editor already has an operation of the same meaning, the name and signature here are
// the same, so its one implementation serves both.

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace kit::ui {
class BarButtonItem;
class ViewController;
} // namespace kit::ui

namespace editor::audio {

// The work name of the overlay shown while a recording goes up (see uploadFile).
inline constexpr char kUploadFileWork[] = "uploadFile";

class AudioHost {
public:
    virtual ~AudioHost() = default;

    // ---- the audio bar (the navigation controller's toolbar) ----
    virtual bool isToolbarHidden() const = 0;
    // Shows or hides the toolbar, animated.
    virtual void setToolbarHidden(bool hidden) = 0;
    // The editor's toolbar items, set animated; the items' parent is the editor.
    virtual void setAudioToolbarItems(const QList<kit::ui::BarButtonItem*>& items) = 0;
    // The one layout pass of the editor.
    virtual void checkState() = 0;

    // ---- the text layer ----
    // Whether the text is being edited (`isEditing`).
    virtual bool isTextEditing() const = 0;
    // The caret position in the page text (`currentTotalRange`).
    virtual int currentTotalRange() const = 0;
    // The page HTML; nullopt when it cannot be read.
    virtual std::optional<QString> html() const = 0;

    // ---- popover and sheets ----
    virtual bool isPopoverVisible() const = 0;
    // Closes the popover, animated (nothing when none shows).
    virtual void dismissPopover() = 0;
    // Shows content in the editor's popover, contentSize big, from the toolbar item, any arrow
    // direction; the editor keeps it as `popoverController`.
    virtual void presentPopoverFromBarButtonItem(std::unique_ptr<kit::ui::ViewController> content,
                                                 const QSizeF& contentSize, kit::ui::BarButtonItem* item) = 0;
    // Presents sheet from the navigation controller as a form sheet, cover vertical, animated.
    virtual void presentFormSheet(std::unique_ptr<kit::ui::ViewController> sheet) = 0;
    // Dismisses the sheet the editor presented, animated.
    virtual void closeModal() = 0;
    // The editor's view, for activity overlays.
    virtual QWidget* overlayHost() = 0;

    // ---- reporting ----
    virtual void logSignificantEvent() = 0;
    virtual void logUsageEvent(const QString& name) = 0;

    // ---- Dropbox: the editor's link screens and request client (`restClient`) ----
    virtual bool isDropboxLinked() const = 0;
    virtual void linkdropbox() = 0;
    virtual void unlinkdropbox() = 0;
    // Uploads the local file fromPath into the Dropbox folder toPath as filename, replacing the
    // revision parentRev ("" for none). The editor's upload callbacks report the outcome and take
    // away the overlay the caller showed for the upload under the work name kUploadFileWork.
    virtual void uploadFile(const QString& filename, const QString& toPath, const QString& parentRev,
                            const QString& fromPath) = 0;
};

} // namespace editor::audio
