#pragma once
// The lock screen: a form sheet over the library (or the page editor) while the lock is on. It
// asks for the lock password and opens the lock only for the right one; for a forgotten password
// it asks the maker's web service to mail the password to the recovery e-mail address.
//
// When its view loads it posts "showLockBG" (an open page editor covers itself); the right
// password dismisses it and posts "lockOff" (the library and the editor take their covers away).
// The stored password comes from the credential store (lock_credentials.h); the typed text is never
// logged.
//
// While it is up it owns the keyboard, as the front-most sheet (kit/ui/key_scope.h): the password
// field has the focus when it shows, Return checks the password, keys typed behind it land in the
// password field and no shortcut of a screen behind runs, so a password typed on returning to the
// window never reaches a page. An alert shown over it takes the keys until it goes. While it is on
// its way the lock holds the keys from everything (app_lock.h).
//
// Threading: main thread only.

#include "kit/ui/view_controller.h"

class QLineEdit;

namespace kit::ui {
class Button;
}

namespace lock {

class RecoveryRequest;

class Locked : public kit::ui::ViewController {
    Q_OBJECT
public:
    explicit Locked(QObject* parent = nullptr);
    ~Locked() override;

    // The password field, once the view is loaded.
    QLineEdit* password() const { return password_; }
    kit::ui::Button* checkButton() const { return checkButton_; }
    kit::ui::Button* forgotButton() const { return forgotButton_; }

    // The check button: opens the lock for the stored password (exactly, every character and case
    // counting), else the wrong-password alert. While the stored password is being read, further
    // checks are ignored.
    void checkPass();
    // The forgotten-password button: sends the recovery request with the stored password and
    // e-mail address.
    void forgotPass();
    // Any response to the recovery request: the password has been sent.
    void connectionDidReceiveResponse();

protected:
    void loadView() override;
    void viewDidLoad() override;
    // Only the right password takes the lock screen away: Escape does nothing here.
    bool escapePressed() override { return true; }

private:
    // The lock is on but its password is gone from the store: nothing could ever open it, so it is
    // turned off, opened, and the user told to set a password again.
    void openLockWithoutPassword();
    void unlock();

    QLineEdit* password_ = nullptr;
    kit::ui::Button* checkButton_ = nullptr;
    kit::ui::Button* forgotButton_ = nullptr;
    RecoveryRequest* recovery_ = nullptr;
    bool checking_ = false;
};

} // namespace lock
