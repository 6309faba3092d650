/*
 * Runs the lock screen. loadView gives it the shared sheet. viewDidLoad posts "showLockBG" and
 * builds the pictures, the caption, the password field and the two buttons. checkPass and
 * forgotPass read the credential store asynchronously and act on the result, each callback holding
 * the controller through a QPointer and doing nothing once it is gone. A right password, or a lock
 * whose password is missing from the store, ends in unlock, which dismisses the sheet and posts
 * "lockOff". forgotPass builds the recovery address from the service setting and hands it to the
 * RecoveryRequest this controller parents.
 */
#include "shell/lock/locked.h"

#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/lock/lock_credentials.h"
#include "shell/lock/lock_rules.h"
#include "shell/lock/lock_sheet_parts.h"
#include "shell/lock/recovery_request.h"
#include "shell/notebooks/dialog_parts.h"


#include <QLineEdit>
#include <QPointer>

namespace lock {

namespace {

// The image view is parented to the sheet, so no pointer to it is kept here.
void addPicture(QWidget* sheet, const QString& name, const QRectF& frame)
{
    auto* picture = new kit::ui::ImageView(kit::ui::Image::named(name), sheet);
    kit::ui::setFrame(picture, frame);
    picture->show();
}

// Passed to RecoveryRequest::send as the no-connection handler; it touches no member of the
// screen, so it needs no guard.
void showNoInternet()
{
    showAlert(QStringLiteral("NoInternetTitle"), QStringLiteral("NoInternet"), QStringLiteral("Close"), 1);
}

void showStoreUnreadable()
{
    showAlert(QStringLiteral("PasswordStoreUnavailableTitle"), QStringLiteral("PasswordStoreUnreadable"),
              QStringLiteral("OK"), 1);
}

} // namespace

Locked::Locked(QObject* parent)
    : ViewController(parent)
    , recovery_(new RecoveryRequest(this))
{
}

Locked::~Locked() = default;

void Locked::loadView()
{
    setView(makeSheet());
}

void Locked::viewDidLoad()
{
    kit::postNotification(QStringLiteral("showLockBG"));

    QWidget* sheet = view();
    // The padlock is centred on the logo: the 200 x 200 frame at (175, 50) and the 100 x 100 frame
    // at (225, 100) both have their centre at (275, 150).
    addPicture(sheet, QStringLiteral("logo-rounded.png"), QRectF(175, 50, 200, 200));
    addPicture(sheet, QStringLiteral("padlock.png"), QRectF(225, 100, 100, 100));
    makeTextView(sheet, QRectF(100, 250, 350, 400), kit::localized(QStringLiteral("Locked")), 20, Qt::AlignHCenter);

    password_ = makeTextField(sheet, QRectF(175, 300, 200, 30), true);
    password_->setObjectName(QStringLiteral("password"));
    // Return in the field runs the same check as the button, so both go through the checking_
    // guard.
    connect(password_, &QLineEdit::returnPressed, this, [this] { checkPass(); });

    checkButton_ = notebooks::makeWideButton(sheet, QRectF(175, 360, 200, 40),
                                             kit::localized(QStringLiteral("CheckPassword")), [this] { checkPass(); });
    checkButton_->setObjectName(QStringLiteral("checkPassword"));
    checkButton_->show();
    forgotButton_ = notebooks::makeWideButton(sheet, QRectF(175, 420, 200, 40),
                                              kit::localized(QStringLiteral("ForgotPassword")), [this] { forgotPass(); });
    forgotButton_->setObjectName(QStringLiteral("forgotPassword"));
    forgotButton_->show();
    // After a button clicked with the mouse, and after the alert it opens, typing goes on in the
    // password field.
    notebooks::keepKeysIn(sheet, password_);
}

void Locked::checkPass()
{
    // checking_ drops a second press while a read is outstanding. password_ is null until
    // viewDidLoad has run.
    if (checking_ || !password_)
        return;
    checking_ = true;
    // The text is captured now, so edits made while the store is read do not change what is
    // compared.
    const QString typed = password_->text();
    QPointer<Locked> self(this);
    readLockPassword([self, typed](const StoredItem& stored) {
        if (!self)
            return;
        // Cleared on every outcome before it is handled, so each result lets the next check start.
        self->checking_ = false;
        switch (stored.status) {
        case kit::CredentialStatus::Ok:
            if (passwordMatches(typed, stored.value))
                self->unlock();
            else
                showAlert(QStringLiteral("WrongPasswordTitle"), QStringLiteral("WrongPassword"), QStringLiteral("OK"), 1,
                          [field = QPointer<QLineEdit>(self->password_)] {
                              // The next try replaces the wrong one rather than being added to it.
                              if (field)
                                  field->selectAll();
                          });
            break;
        // No stored password means nothing could ever open the lock, so it is turned off instead.
        case kit::CredentialStatus::NotFound:
            self->openLockWithoutPassword();
            break;
        case kit::CredentialStatus::Unavailable:
            showStoreUnreadable();
            break;
        }
    });
}

void Locked::forgotPass()
{
    QPointer<Locked> self(this);
    readStoredLock([self](const StoredLock& stored) {
        if (!self)
            return;
        // A missing password is checked first: it opens the lock whatever the e-mail's status is.
        if (stored.password.status == kit::CredentialStatus::NotFound) {
            self->openLockWithoutPassword();
            return;
        }
        // Any other failed password read, or an unreadable address, stops here before a request is
        // built.
        if (!stored.password.ok() || stored.email.status == kit::CredentialStatus::Unavailable) {
            showStoreUnreadable();
            return;
        }
        // An empty address leaves nobody to mail the password to, so no request is sent.
        if (stored.email.value.isEmpty()) {
            showAlert(QStringLiteral("ForgotPassword"), QStringLiteral("NoRecoveryEmail"), QStringLiteral("OK"), 1);
            return;
        }
        // The password goes into the address, so recoveryUrl refuses bases other than HTTPS (or
        // HTTP to loopback) and then nothing is sent.
        const auto url = recoveryUrl(kit::UserDefaults::standard().stringForKey(QString::fromLatin1(kServiceAddressKey)),
                                     stored.email.value, stored.password.value);
        if (!url) {
            kit::logOnce(QStringLiteral("lock.recoveryAddress"),
                         QStringLiteral("Password recovery: the setting %1 holds no HTTPS address; nothing was sent")
                             .arg(QString::fromLatin1(kServiceAddressKey)));
            // Nothing went out, so the network is not to blame: the service is not set up here.
            showAlert(QStringLiteral("ForgotPassword"), QStringLiteral("RecoveryNotConfigured"), QStringLiteral("OK"),
                      1);
            return;
        }
        self->recovery_->send(*url, [self] {
            if (self)
                self->connectionDidReceiveResponse();
        }, showNoInternet);
    });
}

void Locked::connectionDidReceiveResponse()
{
    showAlert(QStringLiteral("ForgotPassword"), QStringLiteral("PasswordSent"), QStringLiteral("OK"), 2);
}

void Locked::unlock()
{
    // The sheet is dismissed first; "lockOff" then tells the screens behind to take their covers
    // away.
    kit::ui::dismissViewController(this, true);
    kit::postNotification(QStringLiteral("lockOff"));
}

void Locked::openLockWithoutPassword()
{
    auto& defaults = kit::UserDefaults::standard();
    // The locked flag is cleared and synchronized at once, before the screen goes.
    defaults.setInteger(QString::fromLatin1(kLockedKey), 0);
    defaults.synchronize();
    unlock();
    // Shown after unlock, so the alert appears as the lock screen is going.
    showAlert(QStringLiteral("LockPasswordMissingTitle"), QStringLiteral("LockPasswordMissing"), QStringLiteral("OK"), 1);
}

} // namespace lock
