/*
 * Builds the welcome screen's texts from two one-time flags in the user defaults. welcomeTexts
 * reads the flags and picks the text and button keys; viewDidLoad lays out the logo, the chosen
 * text, the close button, a guided-tour picture button and the closing wide button. The tour
 * button passes through linkedTo, so it is disabled and greyed while no web-site address is set.
 */
#include "shell/help/first_start.h"

#include "shell/help/sheet_text_view.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/strings.h"

namespace help {

WelcomeTexts welcomeTexts(const kit::UserDefaults& defaults)
{
    const int firstStart2 = defaults.integerForKey(QStringLiteral("FirstStart2"));
    const int firstStart = defaults.integerForKey(QStringLiteral("FirstStart"));
    WelcomeTexts texts;
    if (firstStart2 == 1)
        texts.textKey = QStringLiteral("Welcome");
    // Checked after FirstStart2, so it overrides that text: FirstStart2 = 1 with FirstStart = 2
    // gives "FirstNotebook" and "ContinueIW".
    if (firstStart == 2)
        texts.textKey = QStringLiteral("FirstNotebook");
    texts.buttonKey = firstStart == 1 ? QStringLiteral("StartIW") : QStringLiteral("ContinueIW");
    return texts;
}

void FirstStart::tour()
{
    open(HelpLink::Tour);
}

void FirstStart::viewDidLoad()
{
    const WelcomeTexts texts = welcomeTexts(kit::UserDefaults::standard());
    addPicture(QStringLiteral("logo-rounded.png"), QRectF(200, 50, 150, 150));
    // An empty key gives an empty text view instead of a lookup of an empty key.
    textView_ = addTextView(QRectF(50, 200, 450, 400), texts.textKey.isEmpty() ? QString() : kit::localized(texts.textKey),
                            Qt::AlignHCenter);
    addCloseButton();
    tourButton_ = linkedTo(addPictureButton(QRectF(150, 400, 250, 142), QStringLiteral("GuidedTourSmallScreen.png"),
                                            false, [this] { tour(); }),
                           HelpLink::Tour);
    startButton_ = addWideButton(QRectF(180, 560, 200, 30), texts.buttonKey, QStringLiteral("button_print.png"),
                                 [this] { closeModal(); });
    kit::ui::markDefaultButton(startButton_);
}

} // namespace help
