/*
 * Builds the support screen in two sections divided by line pictures. The first holds the
 * application's manual, questions and guided-tour links; the second holds the stylus pictures with
 * their captions. Each link button calls one of the small wrappers above, which hands its HelpLink
 * to open. Every link button passes through linkedTo, so it is disabled while its setting holds no
 * usable address.
 */
#include "shell/help/support.h"

#include "shell/help/sheet_text_view.h"

#include "kit/ui/label.h"
#include "kit/ui/strings.h"

namespace help {

void Support::tour()
{
    open(HelpLink::Tour);
}

void Support::manual()
{
    open(HelpLink::Manual);
}

void Support::faq()
{
    open(HelpLink::Faq);
}

void Support::jajaStylus()
{
    open(HelpLink::JaJaStylus);
}

void Support::bamboo()
{
    open(HelpLink::Bamboo);
}

void Support::boxwave()
{
    open(HelpLink::Boxwave);
}

void Support::viewDidLoad()
{
    addCloseButton();
    addPicture(QStringLiteral("logo-rounded.png"), QRectF(75, 25, 150, 150));
    addPicture(QStringLiteral("logotext.png"), QRectF(220, 20, 250, 150));

    // The application: manual, questions, tour.
    addPicture(QStringLiteral("linebreak.png"), QRectF(20, 220, 500, 10));
    addTextView(QRectF(50, 180, 150, 40), kit::localized(QStringLiteral("Support")), Qt::AlignLeft);
    // With this picture, makeFormSheetButton keeps the button exactly as makeWideButton made it.
    const QString wide = QStringLiteral("button_print.png");
    linkedTo(addWideButton(QRectF(20, 260, 200, 35), QStringLiteral("Manual"), wide, [this] { manual(); }), HelpLink::Manual);
    // The "EmailBtn" title opens the Faq link.
    linkedTo(addWideButton(QRectF(20, 330, 200, 35), QStringLiteral("EmailBtn"), wide, [this] { faq(); }), HelpLink::Faq);
    // asImage is false, so the tour picture is the button's stretched background, which linkedTo
    // greys when disabled.
    linkedTo(addPictureButton(QRectF(250, 245, 250, 142), QStringLiteral("GuidedTourSmallScreen.png"), false, [this] { tour(); }), HelpLink::Tour);

    // The styluses.
    addPicture(QStringLiteral("linebreak.png"), QRectF(20, 430, 500, 10));
    addTextView(QRectF(50, 390, 300, 40), kit::localized(QStringLiteral("Stylus")), Qt::AlignLeft);
    // This caption is taken as Latin-1 text, not localized like the others, and its lines are left
    // to the label's setting below.
    kit::ui::Label* jaja = addCaption(QRectF(50, 435, 150, 60), QString::fromLatin1(kJaJaCaption));
    jaja->setTextAlignment(Qt::AlignRight);
    jaja->setNumberOfLines(0);
    // asImage is true for the stylus pictures, so each is the button's image rather than a
    // stretched background.
    linkedTo(addPictureButton(QRectF(70, 465, 92, 146), QStringLiteral("JaJaStylus.png"), true, [this] { jajaStylus(); }), HelpLink::JaJaStylus);
    addCaption(QRectF(230, 440, 250, 30), kit::localized(QStringLiteral("Boxwave")));
    linkedTo(addPictureButton(QRectF(230, 470, 101, 150), QStringLiteral("boxwave.png"), true, [this] { boxwave(); }), HelpLink::Boxwave);
    addCaption(QRectF(350, 440, 250, 30), kit::localized(QStringLiteral("Bamboo")));
    linkedTo(addPictureButton(QRectF(360, 470, 78, 148), QStringLiteral("bamboo.png"), true, [this] { bamboo(); }), HelpLink::Bamboo);
}

} // namespace help
