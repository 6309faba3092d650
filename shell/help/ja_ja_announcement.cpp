/*
 * Builds the stylus announcement sheet: two logos, a writing picture, the localized "JaJaIntro"
 * text and the close button. Below them are a green buy button that opens the JaJaStylus link and
 * a continue button that dismisses the sheet.
 */
#include "shell/help/ja_ja_announcement.h"

#include "kit/ui/button.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/strings.h"

namespace help {

void JaJaAnnouncement::jajaStylus()
{
    open(HelpLink::JaJaStylus);
}

void JaJaAnnouncement::viewDidLoad()
{
    addPicture(QStringLiteral("Hex3logo.png"), QRectF(100, 50, 135, 38));
    addPicture(QStringLiteral("JaJaLogo.png"), QRectF(300, 50, 135, 38));
    addPicture(QStringLiteral("JaJaWriting.png"), QRectF(90, 100, 396, 238));
    textView_ = addTextView(QRectF(100, 350, 350, 400), kit::localized(QStringLiteral("JaJaIntro")), Qt::AlignHCenter);
    addCloseButton();
    // Because the buy button has a title, linkedTo only disables it, without greying it, while the
    // stylus address setting is empty.
    buyButton_ = linkedTo(addWideButton(QRectF(180, 500, 200, 40), QStringLiteral("JaJaBuy"),
                                        QStringLiteral("button_green.png"), [this] { jajaStylus(); }),
                          HelpLink::JaJaStylus);
    continueButton_ = addWideButton(QRectF(180, 560, 200, 40), QStringLiteral("ContinueIW"),
                                    QStringLiteral("button_print.png"), [this] { closeModal(); });
    // Return goes on; the shop's page opens only when asked for.
    kit::ui::markDefaultButton(continueButton_);
}

} // namespace help
