/*
 * Checks the lock's rules as plain functions, with no screen. Inputs are built directly and the
 * returned values are compared. The tests cover which stored "Locked" values count as locked,
 * exact password comparison, what a save decides from the typed entries and the switch, and how
 * the look control starts for each stored style. A failure here points at a rule rather than at a
 * widget.
 */
#include "shell/lock/lock_rules.h"

#include "kit/foundation/user_defaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using lock::LockSave;

TEST(LockRules, OnlyOneMeansLocked)
{
    // The settings file sits in a fresh temporary directory, so the first check sees no "Locked"
    // key at all and nothing carries over from other tests.
    QTemporaryDir dir;
    kit::UserDefaults defaults(std::filesystem::path(dir.path().toStdString()) / "settings.ini");
    EXPECT_FALSE(lock::isLocked(defaults)); // absent
    // Only the integer 1 locks. 0, 2 and -1 all read as unlocked, so any other stored value
    // behaves like an unlocked library.
    for (const auto& [value, locked] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}, {-1, false}}) {
        defaults.setInteger(QStringLiteral("Locked"), value);
        EXPECT_EQ(lock::isLocked(defaults), locked) << value;
    }
}

TEST(LockRules, PasswordMustMatchEveryCharacter)
{
    struct Case {
        const char* typed;
        const char* stored;
        bool matches;
    };
    // The comparison is exact: case, length, accented letters and inner spaces all count, and two
    // empty strings match.
    const Case cases[] = {
        {"secret", "secret", true},  {"Secret", "secret", false}, {"secre", "secret", false},
        {"secrets", "secret", false}, {"", "", true},              {"", "x", false},
        {"pässwörd", "pässwörd", true}, {"passwörd", "pässwörd", false}, {"a b", "ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lock::passwordMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.matches)
            << c.typed << " / " << c.stored;
}

TEST(LockRules, SavingTheLockNeedsFourCharactersTypedTwiceAndSixForTheAddress)
{
    struct Case {
        const char* password;
        const char* password2;
        const char* email;
        bool switchOn;
        LockSave expected;
    };
    // With the switch on, every rule must hold at once to give TurnOn. With it off, the answer is
    // TurnOff whatever the entries hold, even empty or differing ones.
    const Case cases[] = {
        {"abcd", "abcd", "a@b.cd", true, LockSave::TurnOn},
        {"abc", "abc", "a@b.cd", true, LockSave::Refuse},     // password too short
        {"abcd", "abce", "a@b.cd", true, LockSave::Refuse},   // fields differ in one character
        {"abcd", "ABCD", "a@b.cd", true, LockSave::Refuse},   // case counts
        {"abcd", "abcd", "a@b.c", true, LockSave::Refuse},    // address too short
        {"🔑🔑", "🔑🔑", "a@b.cd", true, LockSave::Refuse},    // two characters, though four 16-bit units
        {"🔑🔑🔑🔑", "🔑🔑🔑🔑", "a@b.cd", true, LockSave::TurnOn},
        {"abcd", "abcd", "😀@😀.😀", true, LockSave::Refuse},  // five characters
        {"", "", "", true, LockSave::Refuse},
        {"abc", "xyz", "", false, LockSave::TurnOff},         // switch off: the entries do not matter
        {"abcd", "abcd", "a@b.cd", false, LockSave::TurnOff},
    };
    for (const Case& c : cases) {
        const lock::LockEntries entries{QString::fromUtf8(c.password), QString::fromUtf8(c.password2),
                                        QString::fromUtf8(c.email), c.switchOn};
        EXPECT_EQ(lock::decideLockSave(entries), c.expected) << c.password << " " << c.password2 << " " << c.email;
    }
}

TEST(LockRules, LookControlStartsFromTheStyle)
{
    // Styles 0 and 1 start the control on the matching segment, with the bar style, a tint and a
    // chosen look.
    const auto grey = lock::lookControlStart(0);
    EXPECT_EQ(grey.segment, 0);
    EXPECT_TRUE(grey.barStyle);
    EXPECT_EQ(grey.tint, QColor(120, 120, 200));
    EXPECT_EQ(grey.chosenLook, 0);

    const auto brown = lock::lookControlStart(1);
    EXPECT_EQ(brown.segment, 1);
    EXPECT_TRUE(brown.barStyle);
    EXPECT_EQ(brown.tint, QColor(153, 102, 51));
    EXPECT_EQ(brown.chosenLook, 1);

    // Any other stored style, negative or too large, gives segment -1, no bar style, an invalid
    // tint and no chosen look.
    for (int other : {2, -1, 7}) {
        const auto none = lock::lookControlStart(other);
        EXPECT_EQ(none.segment, -1);
        EXPECT_FALSE(none.barStyle);
        EXPECT_FALSE(none.tint.isValid());
        EXPECT_FALSE(none.chosenLook.has_value());
    }

    // lookForSegment gives no look for -1, the segment an unknown style starts on.
    EXPECT_EQ(lock::lookForSegment(0), 0);
    EXPECT_EQ(lock::lookForSegment(1), 1);
    EXPECT_FALSE(lock::lookForSegment(-1).has_value());
    // These names are among the four notifications LockFixture records into posted.
    EXPECT_EQ(lock::toolbarNotificationForLook(0), "setToolbarGray");
    EXPECT_EQ(lock::toolbarNotificationForLook(1), "setToolbarBrown");
}

} // namespace
