/*
 * Runs the preferences sheet. viewDidLoad lays out the captions, the lock switch, the three text
 * fields, the look control, the stylus switch and the save and close buttons from the stored
 * settings, then fillFromStore fills the fields asynchronously from the credential store. Typing
 * in any field turns the lock switch on, and the switch enables the password fields. Saving writes
 * the look and the stylus setting, then lets decideLockSave choose between refusing, turning the
 * lock off at once, or saveLock, which sets the locked flag only when the store succeeds. The
 * chosen look lives in one file-level variable shared by every instance.
 */
#include "shell/lock/password_settings.h"

#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/strings.h"
#include "kit/ui/switch_control.h"
#include "kit/ui/view.h"
#include "shell/help/form_sheet_look.h"
#include "shell/lock/lock_credentials.h"
#include "shell/lock/lock_rules.h"
#include "shell/lock/lock_sheet_parts.h"
#include "shell/notebooks/dialog_parts.h"

#include <QLineEdit>
#include <QPointer>

namespace lock {

namespace {

// The look the next save writes. Kept for the process, as a look control that starts on no segment
// (a "UIStyle" other than 0 and 1) leaves it as the last screen set it.
int chosenLookValue = 0;

// Turns the Latin-1 settings key constants into the QStrings UserDefaults takes.
QString key(const char* name)
{
    return QString::fromLatin1(name);
}

kit::ui::Label* makeLabel(QWidget* parent, const QRectF& frame, const QString& text)
{
    auto* label = new kit::ui::Label(frame, text, parent);
    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(20);
    label->setTextFont(font);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    label->show();
    return label;
}

kit::ui::Switch* makeSwitch(QWidget* parent, const QRectF& frame, bool on)
{
    auto* control = new kit::ui::Switch(frame, parent);
    control->setOnTintColor(switchOnTint());
    // Set without animation, as this is the starting state.
    control->setOn(on, false);
    control->show();
    return control;
}

} // namespace

PasswordSettings::PasswordSettings(QObject* parent) : ViewController(parent) {}

PasswordSettings::~PasswordSettings() = default;

int PasswordSettings::chosenLook()
{
    return chosenLookValue;
}

void PasswordSettings::loadView()
{
    setView(makeSheet());
}

void PasswordSettings::viewDidLoad()
{
    const auto& defaults = kit::UserDefaults::standard();
    QWidget* sheet = view();
    auto* logo = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("logo-rounded.png")), sheet);
    kit::ui::setFrame(logo, QRectF(225, 20, 100, 100));
    logo->show();
    // Closing dismisses the sheet without writing anything from the form.
    closeButton_ = help::makeFormSheetCloseButton(sheet, [this] { closeModal(); });
    closeButton_->setObjectName(QStringLiteral("close"));
    closeButton_->show();

    // Every caption here is an 18-point localized text view on the sheet; only frame, key and
    // alignment vary.
    auto caption = [sheet](const QRectF& frame, const char* textKey, Qt::Alignment alignment) {
        makeTextView(sheet, frame, kit::localized(QString::fromLatin1(textKey)), 18, alignment);
    };
    caption(QRectF(25, 120, 500, 100), "PasswordSettingsTitle", Qt::AlignHCenter);
    // A text view draws its line a margin inside its frame: this one is placed so that its
    // letters end clear of the switch and read level with the switch's middle.
    caption(QRectF(33, 175, 280, 40), "passwordSwitchTitle", Qt::AlignRight);

    // isLocked reads the stored settings, so the switch starts as the lock stands now.
    locked_ = makeSwitch(sheet, QRectF(320, 175, 80, 40), isLocked(defaults));
    locked_->setObjectName(QStringLiteral("locked"));
    // The switch's action only enables or disables the password fields; nothing is written until
    // save.
    locked_->setAction([this] { disablePWords(); });

    caption(QRectF(175, 200, 200, 40), "NewPassword", Qt::AlignLeft);
    password_ = makeTextField(sheet, QRectF(175, 230, 200, 30), true);
    caption(QRectF(175, 260, 200, 40), "NewPasswordAgain", Qt::AlignLeft);
    password2_ = makeTextField(sheet, QRectF(175, 290, 200, 30), true);
    caption(QRectF(175, 320, 200, 40), "RecoveryEmail", Qt::AlignLeft);
    email_ = makeTextField(sheet, QRectF(175, 350, 200, 30), false);
    password_->setObjectName(QStringLiteral("password"));
    password2_->setObjectName(QStringLiteral("password2"));
    email_->setObjectName(QStringLiteral("email"));
    // textEdited fires only for user edits, not for the setText in fillFromStore, so filling from
    // the store never turns the switch on.
    for (QLineEdit* field : {password_, password2_, email_})
        connect(field, &QLineEdit::textEdited, this, [this] { lockOn(); });

    makeLabel(sheet, QRectF(120, 400, 300, 20), kit::localized(QStringLiteral("UIStyleLabel")));
    lookControl_ = new kit::ui::SegmentedControl(
        {kit::localized(QStringLiteral("BrushedMetal")), kit::localized(QStringLiteral("WoodLeather"))}, sheet);
    lookControl_->setObjectName(QStringLiteral("look"));
    kit::ui::setFrame(lookControl_, QRectF(75, 430, 400, 30));
    // chosenLookValue changes only when the start names a look; otherwise the look left by the
    // last screen stays.
    const LookControlStart start = lookControlStart(defaults.integerForKey(key(kUIStyleKey)));
    lookControl_->setSelectedSegmentIndex(start.segment);
    if (start.barStyle) {
        lookControl_->setStyle(kit::ui::SegmentedControl::Style::Bar);
        lookControl_->setTintColor(start.tint);
    }
    if (start.chosenLook)
        chosenLookValue = *start.chosenLook;
    connect(lookControl_, &kit::ui::SegmentedControl::valueChanged, this, [this] { pickStyle(); });
    lookControl_->show();

    makeLabel(sheet, QRectF(90, 495, 300, 20), QStringLiteral("JaJa Stylus:"));
    // The stylus switch shows on when the key was never written or holds 1; any other stored value
    // shows it off.
    jaja_ = makeSwitch(sheet, QRectF(310, 490, 80, 40), !defaults.contains(key(kJaJaStylusKey)) || defaults.integerForKey(key(kJaJaStylusKey)) == 1);
    jaja_->setObjectName(QStringLiteral("JaJa"));

    saveButton_ = notebooks::makeWideButton(sheet, QRectF(155, 550, 240, 40),
                                            kit::localized(QStringLiteral("SavePWordSettings")), [this] { checkPass(); });
    saveButton_->setObjectName(QStringLiteral("save"));
    saveButton_->show();

    // Runs last, once every field exists, because its callback writes into password_, password2_
    // and email_.
    fillFromStore();
}

void PasswordSettings::fillFromStore()
{
    // Taken before the asynchronous read, so the stored password fills the fields only if the lock
    // was on when the screen opened.
    const bool startedOn = locked_->isOn();
    QPointer<PasswordSettings> self(this);
    readStoredLock([self, startedOn](const StoredLock& stored) {
        if (!self)
            return;
        // What the user typed meanwhile stays.
        auto fill = [](QLineEdit* field, const QString& value) {
            // isModified is set by user edits and not by setText, so anything typed before the
            // read returned is kept.
            if (field->isModified())
                return;
            field->setText(value);
            // The cursor goes to the start, so a long value shows its beginning.
            field->setCursorPosition(0);
        };
        if (startedOn && stored.password.ok()) {
            fill(self->password_, stored.password.value);
            fill(self->password2_, stored.password.value);
        }
        // A failed read or an empty stored address leaves the field as it is.
        if (stored.email.ok() && !stored.email.value.isEmpty())
            fill(self->email_, stored.email.value);
    });
}

void PasswordSettings::pickStyle()
{
    // A segment with no look leaves the remembered look unchanged.
    if (const auto look = lookForSegment(lookControl_->selectedSegmentIndex()))
        chosenLookValue = *look;
}

void PasswordSettings::lockOn()
{
    // Returning early keeps a switch that is already on from being set again on every keystroke.
    if (locked_->isOn())
        return;
    locked_->setOn(true, true);
    // The password fields go with the switch, so that a switch turned on by typing the address is
    // never left with the fields it needs disabled.
    disablePWords();
}

void PasswordSettings::disablePWords()
{
    const bool on = locked_->isOn();
    password_->setEnabled(on);
    password2_->setEnabled(on);
}

void PasswordSettings::checkPass()
{
    // While saveLock waits for the store, the whole save is dropped, look and stylus included.
    if (saving_)
        return;
    auto& defaults = kit::UserDefaults::standard();
    // The look and its toolbar notification go out before the lock decision, so they are saved
    // even when the lock entries are refused.
    const int look = chosenLookValue;
    defaults.setInteger(key(kUIStyleKey), look);
    defaults.synchronize();
    kit::postNotification(toolbarNotificationForLook(look));

    // decideLockSave gets the two passwords, the address and the switch state, in that order.
    switch (decideLockSave({password_->text(), password2_->text(), email_->text(), locked_->isOn()})) {
    case LockSave::TurnOn:
        saveLock();
        break;
    case LockSave::Refuse:
        showAlert(QStringLiteral("PasswordErrorTitle"), QStringLiteral("PasswordError"), QStringLiteral("OK"), 1);
        break;
    case LockSave::TurnOff:
        // Turning off dismisses at once and clears the flag without touching the credential store;
        // the alert has no message.
        kit::ui::dismissViewController(this, true);
        defaults.setInteger(key(kLockedKey), 0);
        defaults.synchronize();
        showAlert(QStringLiteral("PasswordSettingsSaved"), QString(), QStringLiteral("OK"), 2);
        break;
    }

    // Written after every one of the three outcomes, including a refusal and a saveLock still
    // waiting for the store.
    defaults.setInteger(key(kJaJaStylusKey), jaja_->isOn() ? 1 : 0);
    defaults.synchronize();
}

void PasswordSettings::saveLock()
{
    // saving_ blocks further saves until the store calls back, whether it succeeded or failed.
    saving_ = true;
    QPointer<PasswordSettings> self(this);
    storeLock(password_->text(), email_->text(), [self](kit::CredentialStatus status) {
        // The result is handled even if the screen is gone; only the member updates are guarded by
        // self.
        if (self)
            self->saving_ = false;
        if (status != kit::CredentialStatus::Ok) {
            // Nothing was turned on: the switch must not say otherwise.
            if (self && self->locked_)
                self->locked_->setOn(false, true);
            showAlert(QStringLiteral("PasswordStoreUnavailableTitle"), QStringLiteral("PasswordStoreUnavailable"),
                      QStringLiteral("OK"), 1);
            return;
        }
        auto& defaults = kit::UserDefaults::standard();
        defaults.setInteger(key(kLockedKey), 1);
        defaults.synchronize();
        // The message says what was saved, not the title again.
        showAlert(QStringLiteral("PasswordSettingsSaved"), QStringLiteral("PasswordLockSaved"), QStringLiteral("OK"), 2);
        // Dismissed only after the store succeeded; on a failure the form stays open for another
        // try.
        if (self)
            kit::ui::dismissViewController(self, true);
    });
}

void PasswordSettings::closeModal()
{
    kit::ui::dismissViewController(this, true);
}

} // namespace lock
