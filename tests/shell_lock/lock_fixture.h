#pragma once
// A library with the lock installed (test_support::LaunchedLibrary: the application delegate, its
// store in a temporary home, the library in a navigation controller, a virtual clock), with the
// lock's secrets in a store in memory and the lock's notifications recorded.

#include "tests/support/launched_library.h"

#include "kit/foundation/credentials.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "shell/lock/app_lock.h"
#include "shell/widgets/custom_alert_view.h"

#include <QTest>

class LockFixture : public test_support::LaunchedLibrary {
protected:
    void SetUp() override
    {
        LaunchedLibrary::SetUp();
        kit::setCredentialStore(&secrets);
        installLock();
        for (const char* name : {"showLockBG", "lockOff", "setToolbarGray", "setToolbarBrown"})
            observers.on(QString::fromLatin1(name), [this, name] { posted << QString::fromLatin1(name); });
    }

    void TearDown() override
    {
        dismissAlerts();
        LaunchedLibrary::TearDown();
        kit::setCredentialStore(nullptr);
    }

    kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }

    // Turns the lock on with a password and address in the store, as a save in the preferences does.
    void lockWith(const QString& password, const QString& email = QStringLiteral("me@example.com"))
    {
        secrets.write(QStringLiteral("LockedPassword"), password, {});
        secrets.write(QStringLiteral("RecoveryEmail"), email, {});
        defaults().setInteger(QStringLiteral("Locked"), 1);
    }

    // The screen the library presents now (through its navigation controller).
    kit::ui::ViewController* presented() const { return kit::ui::presentedViewController(nav.get()); }

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    static void dismissAlerts()
    {
        for (kit::ui::AlertView* shown : kit::ui::AlertView::visibleAlerts())
            shown->dismissWithClickedButtonIndex(0, false);
    }
    // Expects exactly one alert with these keys (an empty message key: no message), button and
    // style, and dismisses it.
    static void expectAlert(const char* titleKey, const char* messageKey, const char* button, int style)
    {
        const auto alerts = kit::ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        auto* shown = dynamic_cast<CustomAlertView*>(alerts.front());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->title(), kit::localized(QString::fromLatin1(titleKey)));
        EXPECT_EQ(shown->message(), *messageKey ? kit::localized(QString::fromLatin1(messageKey)) : QString());
        EXPECT_EQ(shown->buttonTitleAtIndex(0), CustomAlertView::buttonText(QString::fromLatin1(button)));
        EXPECT_EQ(shown->style(), style);
        dismissAlerts();
    }

    kit::MemoryCredentialStore secrets;
    kit::Observers observers;
    QStringList posted;
};
