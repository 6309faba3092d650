/*
 * Builds the Box, Dropbox and Google Docs upload form sheets. UploadPanel::loadView lays down the
 * shared frame (background, close button, logo, optional PDF icon and file label), then calls the
 * subclass's addControls, and only afterwards installs the root as the view. Subclasses add
 * buttons through addActionButton, which records each one under its title key so actionButton can
 * find it later. The controls each panel shows are fixed by the flags and actions it was
 * constructed with.
 */
#include "editor/share/upload_panels.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/help/form_sheet_look.h"

#include <QLineEdit>

namespace editor {

namespace {

QFont arialMT(int points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSize(points);
    return font;
}

// The upload panels lie on the platform's brown whatever the style; the style's picture goes over it.
QColor brown() { return help::formSheetBackground(1)->color; }

} // namespace

// ---- the common frame ----

UploadPanel::UploadPanel(Look look, QString fileName, std::function<void()> close, QObject* parent)
    : kit::ui::ViewController(parent), look_(std::move(look)), fileName_(std::move(fileName)), close_(std::move(close))
{
}

UploadPanel::~UploadPanel() = default;

kit::ui::Button* UploadPanel::actionButton(const QString& titleKey) const
{
    // Linear search in insertion order; with a repeated title key the first button added wins.
    for (const auto& [key, button] : buttons_)
        if (key == titleKey)
            return button;
    return nullptr;
}

void UploadPanel::loadView()
{
    auto* root = new kit::ui::View(help::kFormSheetBounds);
    // The brown goes on first; the style picture chosen by the UIStyle setting is applied over it.
    root->setBackgroundColor(brown());
    help::applyFormSheetBackground(root, kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle")));
    // The close button checks close_ first, so a panel built without a close action just ignores
    // taps.
    help::makeFormSheetCloseButton(root, [this] {
        if (close_)
            close_();
    });

    auto* logo = new kit::ui::ImageView(kit::ui::Image::named(look_.logo), root);
    kit::ui::setFrame(logo, look_.logoFrame);
    // Only panels given an icon origin get the 150 x 150 PDF icon and the file label;
    // GooglePopover passes none, so its fileLabel() stays null.
    if (look_.iconOrigin) {
        auto* icon = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("PDFImportIcon.png")), root);
        kit::ui::setFrame(icon, QRectF(*look_.iconOrigin, QSizeF(150, 150)));
        fileLabel_ = new kit::ui::Label(look_.fileLabelFrame, fileName_, root);
        fileLabel_->setObjectName(QStringLiteral("fileLabel"));
        fileLabel_->setTextFont(arialMT(20));
        fileLabel_->setTextColor(Qt::white);
        fileLabel_->setTextAlignment(Qt::AlignHCenter);
    }
    // Subclass controls are added before setView, so they exist by the time the view is installed.
    addControls(root);
    setView(root);
}

kit::ui::Button* UploadPanel::addActionButton(QWidget* root, double y, const QString& titleKey,
                                              std::function<void()> action)
{
    kit::ui::Button* button = help::makeFormSheetButton(root, QRectF(kButtonX, y, kButtonWidth, kButtonHeight),
                                                        kit::localized(titleKey), QStringLiteral("button_print.png"),
                                                        [action = std::move(action)] {
        if (action)
            action();
    });
    // The object name is the title key, so the button can be found by name as well as through
    // actionButton.
    button->setObjectName(titleKey);
    buttons_.emplace_back(titleKey, button);
    return button;
}

// ---- Box ----

BoxPopover::BoxPopover(QString fileName, bool signedIn, Actions actions, QObject* parent)
    : UploadPanel({QStringLiteral("box-logo.png"), QRectF(150, 80, 240, 127), QPointF(190, 255), QRectF(130, 400, 300, 40)},
                  std::move(fileName), actions.close, parent)
    , signedIn_(signedIn)
    , actions_(std::move(actions))
{
}

void BoxPopover::addControls(kit::ui::View* root)
{
    // Signed in: Logout at y 530 with Sync above it at 460; signed out: Login alone at 530.
    if (signedIn_) {
        addActionButton(root, 530, QStringLiteral("Logout"), actions_.logout);
        addActionButton(root, 460, QStringLiteral("Sync"), actions_.sync);
    } else {
        addActionButton(root, 530, QStringLiteral("Login"), actions_.login);
    }
}

// ---- Dropbox ----

DropboxPopover::DropboxPopover(QString fileName, bool linked, Actions actions, QObject* parent)
    : UploadPanel({QStringLiteral("DropBoxLogo.png"), QRectF(85, 20, 350, 109), QPointF(190, 165), QRectF(130, 320, 300, 40)},
                  std::move(fileName), actions.close, parent)
    , linked_(linked)
    , actions_(std::move(actions))
{
}

void DropboxPopover::addControls(kit::ui::View* root)
{
    // Linked: unlink at y 480 with upload above it at 400; not linked: link alone at 480.
    if (linked_) {
        addActionButton(root, 480, QStringLiteral("DropboxUnlink"), actions_.unlink);
        addActionButton(root, 400, QStringLiteral("DropBoxText"), actions_.upload);
    } else {
        addActionButton(root, 480, QStringLiteral("DropboxLink"), actions_.link);
    }
}

// ---- Google Docs ----

GooglePopover::GooglePopover(QString fileName, Actions actions, QObject* parent)
    : UploadPanel({QStringLiteral("GoogleDocsLogoLarge.png"), QRectF(115, 20, 311, 250), std::nullopt, QRectF()},
                  std::move(fileName), actions.close, parent)
    , actions_(std::move(actions))
{
}

QLineEdit* GooglePopover::makeField(QWidget* root, const QRectF& frame, const QString& placeholderKey)
{
    auto* field = new QLineEdit(root);
    kit::ui::setFrame(field, frame);
    field->setPlaceholderText(kit::localized(placeholderKey));
    field->setFont(arialMT(16));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setClearButtonEnabled(true);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid #888; "
                                        "border-radius: 6px; padding: 0 4px; }"));
    // Return is the panel's "Send".
    connect(field, &QLineEdit::returnPressed, this, [this] {
        if (actions_.upload)
            actions_.upload();
    });
    return field;
}

void GooglePopover::addControls(kit::ui::View* root)
{
    user_ = makeField(root, QRectF(155, 300, 250, 30), QStringLiteral("GoogleUsername"));
    user_->setObjectName(QStringLiteral("googleusername"));
    // An e-mail address: no capitals or corrections of its own.
    user_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    password_ = makeField(root, QRectF(155, 360, 250, 30), QStringLiteral("Password"));
    password_->setObjectName(QStringLiteral("googlepassword"));
    // Password echo hides the typed text; the hints ask input methods for hidden, sensitive input
    // without capitalization.
    password_->setEchoMode(QLineEdit::Password);
    password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase);

    // The upload button is kept as login_ so googlelogin() can hand it out.
    login_ = addActionButton(root, 420, QStringLiteral("GoogleUpload"), actions_.upload);
    authenticating_ = new kit::ui::Label(QRectF(160, 480, 200, 40), kit::localized(QStringLiteral("GoogleAuthenticating")), root);
    authenticating_->setObjectName(QStringLiteral("googleAuthenticating"));
    authenticating_->setTextFont(arialMT(16));
    authenticating_->setTextColor(Qt::white);
    // The authenticating label starts hidden; nothing in this class shows it again.
    authenticating_->hide();
}

} // namespace editor
