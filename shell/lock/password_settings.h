#pragma once
// The preferences screen, a form sheet opened from the library's toolbar: the password lock (a
// switch, the password typed twice and the recovery e-mail address), the look of the whole
// application (grey brushed metal or brown wood and leather) and the JaJa stylus support.
//
// The form starts from the stored values: the switch shows "Locked", the password fields hold the
// stored password while the lock is on, the e-mail field the stored address. Saving writes the
// look and the stylus setting whatever happens to the lock; the lock itself is turned on only with
// valid entries and only once the credential store has kept the password and the address (see
// lock_rules.h for the rule).
//
// Threading: main thread only.

#include "kit/ui/view_controller.h"

class QLineEdit;

namespace kit::ui {
class Button;
class SegmentedControl;
class Switch;
} // namespace kit::ui

namespace lock {

class PasswordSettings : public kit::ui::ViewController {
    Q_OBJECT
public:
    explicit PasswordSettings(QObject* parent = nullptr);
    ~PasswordSettings() override;

    // The look that saving writes: the last one picked or shown by any preferences screen since
    // the application started (0 at first).
    static int chosenLook();

    // ---- the form, once the view is loaded ----
    QLineEdit* password() const { return password_; }
    QLineEdit* password2() const { return password2_; }
    QLineEdit* email() const { return email_; }
    kit::ui::Switch* locked() const { return locked_; }
    kit::ui::Switch* JaJa() const { return jaja_; }
    kit::ui::SegmentedControl* lookControl() const { return lookControl_; }
    kit::ui::Button* saveButton() const { return saveButton_; }
    kit::ui::Button* closeButton() const { return closeButton_; }

    // The look control's value changed: remembers the look of the selected segment.
    void pickStyle();
    // Any edit of a text field: turns the lock switch on (animated) when it is off.
    void lockOn();
    // The lock switch: the two password fields are enabled while it is on.
    void disablePWords();
    // The save button.
    void checkPass();
    // The close button: goes without saving anything.
    void closeModal();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Puts the stored password and address into the fields the user has not typed in yet.
    void fillFromStore();
    void saveLock();

    QLineEdit* password_ = nullptr;
    QLineEdit* password2_ = nullptr;
    QLineEdit* email_ = nullptr;
    kit::ui::Switch* locked_ = nullptr;
    kit::ui::Switch* jaja_ = nullptr;
    kit::ui::SegmentedControl* lookControl_ = nullptr;
    kit::ui::Button* saveButton_ = nullptr;
    kit::ui::Button* closeButton_ = nullptr;
    bool saving_ = false;
};

} // namespace lock
