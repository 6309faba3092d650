/*
 * Drives the lock preferences sheet through the launched library. Each test opens the sheet, types
 * into its fields and clicks its switches and buttons. It then checks the alert shown, the
 * settings written, the secrets in the in-memory store and the notifications posted. The fixture's
 * virtual clock is advanced by the modal transition time, so presenting and dismissing finish
 * without real waiting. open() launches the library unlocked when no navigation controller exists
 * yet, so a test may store values before opening.
 */
#include "lock_fixture.h"

#include "kit/ui/button.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/strings.h"
#include "kit/ui/switch_control.h"
#include "shell/help/sheet_text_view.h"
#include "shell/lock/password_settings.h"

#include <QLineEdit>

namespace {

class Preferences : public LockFixture {
protected:
    // Shows the library unlocked; the lock may be turned on afterwards.
    void launchUnlocked()
    {
        launch();
        // One second on the virtual clock gives anything the launch scheduled on it its time
        // before the test goes on.
        clock.advance(1);
    }

    // Opens the preferences from the library's toolbar and lets the sheet arrive.
    lock::PasswordSettings* open()
    {
        // A test that stored defaults before calling open() gets its launch here, so the sheet
        // starts from those values. A test that already launched keeps its library.
        if (!nav)
            launchUnlocked();
        library->showPassword();
        // The sheet's arrival runs on the virtual clock. The cast gives null if anything other
        // than the preferences is presented, which each test checks with ASSERT_NE.
        clock.advance(kit::ui::kModalTransitionDuration);
        return qobject_cast<lock::PasswordSettings*>(presented());
    }

    // Closes whatever the library presents and lets it go.
    void closeSheet()
    {
        // The dismissal is not animated. The short clock step lets it settle before the next open.
        kit::ui::dismissViewController(nav.get(), false);
        clock.advance(0.01);
    }

    static void type(QLineEdit* field, const QString& text)
    {
        // Focus comes first so the key clicks reach the field as a user's typing would, including
        // the reaction that turns the lock switch on.
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    void fill(lock::PasswordSettings* screen, const QString& password, const QString& password2, const QString& email)
    {
        // Clearing all three fields before typing lets one screen be refilled for several cases
        // without earlier characters staying behind.
        for (QLineEdit* field : {screen->password(), screen->password2(), screen->email()})
            field->clear();
        type(screen->password(), password);
        type(screen->password2(), password2);
        type(screen->email(), email);
    }
};

TEST_F(Preferences, FormStartsFromTheStoredValues)
{
    launchUnlocked();
    // Stored after launch but before opening, so the form reads a locked library with these
    // values, style 1 and the stylus on.
    lockWith("abcd", "me@example.com");
    defaults().setInteger("UIStyle", 1);
    defaults().setInteger("JaJaStylus", 1);
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->locked()->isOn());
    EXPECT_EQ(screen->password()->text(), "abcd");
    EXPECT_EQ(screen->password2()->text(), "abcd");
    EXPECT_EQ(screen->email()->text(), "me@example.com");
    // The password fields hide their text, while the address shows as typed.
    EXPECT_EQ(screen->password()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(screen->email()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(screen->JaJa()->isOn());
    EXPECT_EQ(screen->lookControl()->selectedSegmentIndex(), 1);
    EXPECT_EQ(screen->lookControl()->style(), kit::ui::SegmentedControl::Style::Bar);
    EXPECT_EQ(screen->lookControl()->tintColor(), QColor(153, 102, 51));
    EXPECT_EQ(screen->locked()->onTintColor(), QColor(40, 40, 180));
    // These are fixed sheet coordinates for the switch and the two buttons; a layout change has to
    // update them.
    EXPECT_EQ(kit::ui::frame(screen->locked()).topLeft(), QPointF(320, 175));
    EXPECT_EQ(kit::ui::frame(screen->saveButton()), QRectF(155, 550, 240, 40));
    EXPECT_EQ(kit::ui::frame(screen->closeButton()), QRectF(480, 10, 30, 30));
}

// The lock switch's caption ends clear of the switch and reads level with its middle.
TEST_F(Preferences, TheLockCaptionSitsBesideItsSwitch)
{
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    help::SheetTextView* caption = nullptr;
    // The caption is found by its localized text, since the sheet holds several text views.
    for (auto* view : screen->view()->findChildren<help::SheetTextView*>())
        if (view->text() == kit::localized("passwordSwitchTitle"))
            caption = view;
    ASSERT_NE(caption, nullptr);
    // Where the caption's letters are drawn, in the sheet's points.
    QImage drawn(caption->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    caption->render(&drawn, {}, {}, QWidget::DrawChildren);
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) > 100)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // The ink box is moved by the caption's frame origin so it shares the sheet coordinates of the
    // switch frame.
    const QRectF letters = QRectF(ink).translated(kit::ui::frame(caption).topLeft());
    const QRectF lockSwitch(kit::ui::frame(screen->locked()).topLeft(), kit::ui::Switch::kSize);
    // The letters must end at least 8 points before the switch, and their vertical centre may
    // differ from the switch's by at most 2.5 points.
    EXPECT_LE(letters.right(), lockSwitch.left() - 8) << "a gap before the switch";
    EXPECT_NEAR(letters.center().y(), lockSwitch.center().y(), 2.5);
}

// With the lock off the password fields start empty, but a stored address shows.
TEST_F(Preferences, LockOffShowsOnlyTheAddress)
{
    lockWith("abcd", "me@example.com");
    // The store still holds a password, but "Locked" 0 leaves the password fields empty. Style 5
    // is unknown, so the control starts on no segment in the plain style.
    defaults().setInteger("Locked", 0);
    defaults().setInteger("UIStyle", 5);
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->locked()->isOn());
    EXPECT_TRUE(screen->password()->text().isEmpty());
    EXPECT_TRUE(screen->password2()->text().isEmpty());
    EXPECT_EQ(screen->email()->text(), "me@example.com");
    EXPECT_EQ(screen->lookControl()->selectedSegmentIndex(), -1);
    EXPECT_EQ(screen->lookControl()->style(), kit::ui::SegmentedControl::Style::Plain);
}

TEST_F(Preferences, ValidEntriesTurnTheLockOn)
{
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    fill(screen, "abcd", "abcd", "a@b.cd");
    // A fresh library starts with the switch off; the typing turned it on before the save.
    EXPECT_TRUE(screen->locked()->isOn()); // typing turned it on
    click(screen->saveButton());
    // A successful save shows style 2, while the error alerts in the other tests use style 1.
    expectAlert("PasswordSettingsSaved", "PasswordLockSaved", "OK", 2);
    EXPECT_EQ(defaults().integerForKey("Locked"), 1);
    EXPECT_EQ(secrets.value("LockedPassword"), "abcd");
    EXPECT_EQ(secrets.value("RecoveryEmail"), "a@b.cd");
    // The password and the address go only to the credential store, never to the settings file.
    EXPECT_FALSE(defaults().contains("LockedPassword"));
    EXPECT_FALSE(defaults().contains("RecoveryEmail"));
    clock.advance(kit::ui::kModalTransitionDuration);
    // After the alert the sheet goes away by itself once the transition time has passed.
    EXPECT_EQ(presented(), nullptr);
}

// Short or differing passwords, or a short address, with the switch on: the error, and nothing of the
// lock is saved, while the look and the stylus setting are.
TEST_F(Preferences, InvalidEntriesSaveOnlyTheLookAndTheStylus)
{
    struct Case {
        const char* password;
        const char* password2;
        const char* email;
    };
    // Each case breaks one rule: the password is too short, the two password fields differ, or the
    // address is too short.
    const Case cases[] = {{"abc", "abc", "a@b.cd"}, {"abcd", "abce", "a@b.cd"}, {"abcd", "abcd", "a@b.c"}};
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    int look = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password + std::string(" ") + c.password2 + " " + c.email);
        fill(screen, c.password, c.password2, c.email);
        // The look alternates 1, 0, 1, so each save stores a value different from the one before
        // and a stale value would show.
        look = 1 - look;
        screen->lookControl()->setSelectedSegmentIndex(look);
        // The index is set from code, so pickStyle is called directly to take it as the chosen
        // look.
        screen->pickStyle();
        click(screen->JaJa());
        const bool jaja = screen->JaJa()->isOn();
        // Cleared here so only the notifications of this save are compared.
        posted.clear();
        click(screen->saveButton());
        expectAlert("PasswordErrorTitle", "PasswordError", "OK", 1);
        EXPECT_EQ(defaults().integerForKey("UIStyle"), look);
        EXPECT_EQ(posted, QStringList{look == 1 ? "setToolbarBrown" : "setToolbarGray"});
        EXPECT_EQ(defaults().integerForKey("JaJaStylus"), jaja ? 1 : 0);
        // A refused save writes no "Locked" at all, not even 0, unlike a save with the switch off.
        EXPECT_FALSE(defaults().contains("Locked"));
        EXPECT_FALSE(secrets.contains("LockedPassword"));
        EXPECT_FALSE(secrets.contains("RecoveryEmail"));
        clock.advance(1);
        // After the error the sheet stays presented, so the entries can be corrected.
        EXPECT_EQ(presented(), screen);
    }
}

TEST_F(Preferences, TypingTurnsTheSwitchOnAndTheSwitchGovernsThePasswordFields)
{
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    for (QLineEdit* field : {screen->password(), screen->password2(), screen->email()}) {
        // Setting the switch off from code leaves the fields enabled. Only a click on the switch
        // disables the password fields.
        EXPECT_TRUE(field->isEnabled()); // enabled whatever the switch shows
        screen->locked()->setOn(false, false);
        type(field, "x");
        EXPECT_TRUE(screen->locked()->isOn());
    }
    click(screen->locked()); // off
    EXPECT_FALSE(screen->locked()->isOn());
    EXPECT_FALSE(screen->password()->isEnabled());
    EXPECT_FALSE(screen->password2()->isEnabled());
    EXPECT_TRUE(screen->email()->isEnabled());
    // The address field stays enabled with the switch off, and typing there turns the switch back
    // on and enables both password fields.
    type(screen->email(), "y"); // on again, and the fields it needs with it
    EXPECT_TRUE(screen->locked()->isOn());
    EXPECT_TRUE(screen->password()->isEnabled());
    EXPECT_TRUE(screen->password2()->isEnabled());
    click(screen->locked());
    click(screen->locked());
    EXPECT_TRUE(screen->locked()->isOn());
    EXPECT_TRUE(screen->password()->isEnabled());
}

TEST_F(Preferences, TurningTheLockOffKeepsThePasswordAndAddress)
{
    launchUnlocked();
    lockWith("abcd", "me@example.com");
    defaults().setInteger("UIStyle", 0);
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    // Turning the switch off and saving writes "Locked" 0 and shows the saved alert with no
    // message, while both secrets stay in the store.
    click(screen->locked());
    posted.clear();
    click(screen->saveButton());
    expectAlert("PasswordSettingsSaved", "", "OK", 2);
    EXPECT_EQ(defaults().integerForKey("Locked"), 0);
    // The look was not changed, yet the save still posts the notification for style 0.
    EXPECT_EQ(posted, QStringList{"setToolbarGray"});
    EXPECT_EQ(secrets.value("LockedPassword"), "abcd");
    EXPECT_EQ(secrets.value("RecoveryEmail"), "me@example.com");
    clock.advance(kit::ui::kModalTransitionDuration);
    EXPECT_EQ(presented(), nullptr);

    // When reopened with the lock off, the password fields start empty while the kept address
    // shows.
    screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->locked()->isOn());
    EXPECT_TRUE(screen->password()->text().isEmpty());
    EXPECT_EQ(screen->email()->text(), "me@example.com");
}

// Only the look changed: it is saved and pushed to the bars, and with the switch off "Locked" is
// written as 0.
TEST_F(Preferences, ChangingOnlyTheLookSavesItAndTellsTheBars)
{
    defaults().setInteger("UIStyle", 0);
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    QWidget* look = screen->lookControl();
    // The click at three quarters of the width lands in the second of the two segments, which
    // picks look 1 at once.
    QTest::mouseClick(look, Qt::LeftButton, {}, QPoint(look->width() * 3 / 4, look->height() / 2));
    EXPECT_EQ(lock::PasswordSettings::chosenLook(), 1);
    click(screen->saveButton());
    expectAlert("PasswordSettingsSaved", "", "OK", 2);
    EXPECT_EQ(defaults().integerForKey("UIStyle"), 1);
    EXPECT_TRUE(posted.contains("setToolbarBrown"));
    EXPECT_TRUE(defaults().contains("Locked"));
    EXPECT_EQ(defaults().integerForKey("Locked"), 0);
    // The stylus setting is written as 1 even though this test never touched it.
    EXPECT_EQ(defaults().integerForKey("JaJaStylus"), 1); // never written counts as on
}

// A look control that starts on no segment leaves the look the last screen chose.
TEST_F(Preferences, UnknownStyleKeepsTheLastChosenLook)
{
    defaults().setInteger("UIStyle", 1);
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    // The first open recorded look 1 as chosen. Style 9 then starts the control on no segment, so
    // the save leaves "UIStyle" at 1.
    closeSheet();
    defaults().setInteger("UIStyle", 9);
    screen = open();
    ASSERT_NE(screen, nullptr);
    click(screen->saveButton());
    dismissAlerts();
    EXPECT_EQ(defaults().integerForKey("UIStyle"), 1);
}

// The lock is only turned on once the store has kept the password and the address.
TEST_F(Preferences, UnreachableStoreLeavesTheLockAsItWas)
{
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    // With the store unreachable, the save shows its own alert, sets the switch back off and
    // writes nothing.
    secrets.setAvailable(false);
    fill(screen, "abcd", "abcd", "a@b.cd");
    click(screen->saveButton());
    expectAlert("PasswordStoreUnavailableTitle", "PasswordStoreUnavailable", "OK", 1);
    EXPECT_FALSE(screen->locked()->isOn()) << "the switch says what was saved";
    EXPECT_FALSE(defaults().contains("Locked"));
    EXPECT_FALSE(defaults().contains("LockedPassword"));
    clock.advance(1);
    EXPECT_EQ(presented(), screen);

    // The store answering later, the user typing meanwhile: the typing stays, the answer fills the rest.
    closeSheet();
    secrets.setAvailable(true);
    lockWith("abcd", "me@example.com");
    // The store now delivers its reads only when posted work runs, which lets the user type before
    // the stored values arrive.
    secrets.setAnswersLater(true);
    library->showPassword();
    screen = qobject_cast<lock::PasswordSettings*>(presented());
    ASSERT_NE(screen, nullptr);
    type(screen->email(), "new@example.com");
    // Running the posted work delivers the stored values. The typed address is kept and only the
    // empty password field is filled.
    clock.runPosted();
    EXPECT_EQ(screen->email()->text(), "new@example.com");
    EXPECT_EQ(screen->password()->text(), "abcd");
}

TEST_F(Preferences, CloseSavesNothing)
{
    lock::PasswordSettings* screen = open();
    ASSERT_NE(screen, nullptr);
    fill(screen, "abcd", "abcd", "a@b.cd");
    click(screen->JaJa());
    // Closing discards the typed entries and the stylus click: no setting or secret is written.
    click(screen->closeButton());
    clock.advance(kit::ui::kModalTransitionDuration);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_FALSE(defaults().contains("Locked"));
    EXPECT_FALSE(defaults().contains("JaJaStylus"));
    EXPECT_FALSE(defaults().contains("UIStyle"));
    EXPECT_FALSE(secrets.contains("LockedPassword"));
}

} // namespace
