#pragma once
// The app lock's decisions, in plain code that the screens call and tests check without widgets:
// whether the lock is on, how a typed password is compared with the stored one, what saving the
// preferences does with the lock, and how the look control starts for a "UIStyle" value.

#include <QColor>
#include <QString>

#include <optional>

namespace kit {
class UserDefaults;
}

namespace lock {

// Settings and credential-store keys.
inline constexpr const char* kLockedKey = "Locked";               // user default, 1 = lock on
inline constexpr const char* kUIStyleKey = "UIStyle";             // user default, 0 grey, 1 brown
inline constexpr const char* kJaJaStylusKey = "JaJaStylus";       // user default, 1 = stylus on
inline constexpr const char* kPasswordItem = "LockedPassword";    // credential store item
inline constexpr const char* kRecoveryEmailItem = "RecoveryEmail"; // credential store item

inline constexpr int kMinimumPasswordLength = 4;
inline constexpr int kMinimumEmailLength = 6;

// The lock is on only while "Locked" is exactly 1.
bool isLocked(const kit::UserDefaults& defaults);

// Whether a typed password is the stored one: every character counts, case too. The time taken
// does not depend on where the two first differ.
bool passwordMatches(const QString& typed, const QString& stored);

// What saving the preferences does with the lock.
enum class LockSave {
    TurnOn,  // store the password and e-mail, "Locked" := 1
    Refuse,  // the switch is on but the entries do not hold: error alert, nothing of the lock saved
    TurnOff, // the switch is off: "Locked" := 0, the stored password and e-mail stay
};

struct LockEntries {
    QString password;
    QString password2;
    QString email;
    bool switchOn = false;
};

// On with a password of at least 4 characters typed the same in both fields and an e-mail address
// of at least 6 characters; refused when the switch is on without them; off when the switch is off.
LockSave decideLockSave(const LockEntries& entries);

// How the look control starts for a "UIStyle" value: 0 and 1 select their segment in the bar
// style with the look's tint and set the chosen look; any other value selects nothing, keeps the
// plain style and leaves the chosen look as it was.
struct LookControlStart {
    int segment = -1; // -1: none selected
    bool barStyle = false;
    QColor tint;                   // invalid: the default tint
    std::optional<int> chosenLook; // empty: unchanged
};
LookControlStart lookControlStart(int uiStyle);

// The look a segment of the look control stands for (segment 0 gives 0, segment 1 gives 1); none
// for no segment.
std::optional<int> lookForSegment(int segment);

// The notification that restyles the bars for a saved look: "setToolbarGray" for 0,
// "setToolbarBrown" for 1.
QString toolbarNotificationForLook(int look);

// The switches' on-tint: red 40, green 40, blue 180.
QColor switchOnTint();

} // namespace lock
