/*
 * Builds the first-drawing tip on the shared help sheet: a stylus picture, the localized
 * "FirstDraw" text, the close button and a continue button that only dismisses the sheet. The tip
 * has no links, so its opener is never used.
 */
#include "shell/help/first_draw.h"

#include "kit/ui/button.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/strings.h"

namespace help {

void FirstDraw::viewDidLoad()
{
    addPicture(QStringLiteral("StylusHandDemo.png"), QRectF(100, 50, 323, 225));
    textView_ = addTextView(QRectF(100, 300, 350, 400), kit::localized(QStringLiteral("FirstDraw")), Qt::AlignHCenter);
    addCloseButton();
    continueButton_ = addWideButton(QRectF(180, 560, 200, 30), QStringLiteral("ContinueIW"),
                                    QStringLiteral("button_print.png"), [this] { closeModal(); });
    // Marked as the default button so that Return closes the tip.
    kit::ui::markDefaultButton(continueButton_);
}

std::unique_ptr<kit::ui::ViewController> makeFirstDrawTip()
{
    // Returned as the base view-controller type, so the editor needs nothing from FirstDraw
    // itself.
    return std::make_unique<FirstDraw>();
}

} // namespace help
