#pragma once
// What the help and first-use screens share. Each is a form sheet of 540 x 620 points built in
// code when its view loads: the background of the visual style, pictures, read-only texts, wide
// buttons, picture buttons and the close button (form_sheet_look.h). The user closes the screen
// with the close button or a button that says so; nothing is saved when it goes, because the
// screens that present it set their one-time flags themselves. Links open in the desktop's browser
// and leave the screen open; a page the desktop does not open is told, with its address.
//
// Threading: main thread only.

#include "shell/help/help_links.h"

#include "kit/ui/view_controller.h"

#include <QRectF>
#include <QString>

#include <functional>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace kit::ui

namespace help {

class SheetTextView;

class HelpSheet : public kit::ui::ViewController {
    Q_OBJECT
public:
    // opener opens the links; the desktop's browser unless a test gives another.
    explicit HelpSheet(UrlOpener opener = desktopBrowser(), QObject* parent = nullptr);

    // Dismisses the screen, animated.
    void closeModal();

    // The close button, once the view is loaded.
    kit::ui::Button* closeButton() const { return closeButton_; }

protected:
    // The sheet with the background of the user's "UIStyle".
    void loadView() override;

    // Opens link in the browser; the screen stays as it is. When the desktop did not open the
    // page, an alert names its address.
    void open(HelpLink link);
    // A button that opens link is shown disabled while the link's address is not configured, so
    // that it never looks as if it should do something: a title faded, a picture alone in grey and
    // faint. Returns button.
    kit::ui::Button* linkedTo(kit::ui::Button* button, HelpLink link);

    // ---- building blocks for viewDidLoad(), each laid on top of what is there ----
    kit::ui::ImageView* addPicture(const QString& name, const QRectF& frame);
    SheetTextView* addTextView(const QRectF& frame, const QString& text, Qt::Alignment alignment);
    // A wide button titled by the text of titleKey.
    kit::ui::Button* addWideButton(const QRectF& frame, const QString& titleKey, const QString& picture,
                                   std::function<void()> action);
    // A button that is only a picture: stretched over the frame as its background, or (asImage)
    // shown as its image.
    kit::ui::Button* addPictureButton(const QRectF& frame, const QString& picture, bool asImage,
                                      std::function<void()> action);
    // A caption in white "ArialMT" at 16 points.
    kit::ui::Label* addCaption(const QRectF& frame, const QString& text);
    void addCloseButton();

private:
    // What the opener answered for address: an alert that names it when it was not opened.
    static void linkOpened(const QUrl& address, bool opened);

    kit::ui::View* sheet_ = nullptr;
    kit::ui::Button* closeButton_ = nullptr;
    UrlOpener opener_;
};

} // namespace help
