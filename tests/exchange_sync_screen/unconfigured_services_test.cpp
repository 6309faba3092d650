#include "sync_screen_fixture.h"

#include "tests/support/run_events.h"

#include "kit/services/dropbox_session.h"
#include "kit/ui/button.h"
#include "shell/lock/app_lock.h"
#include "shell/lock/locked.h"
#include "shell/pickers/install_pickers.h"

#include <QLineEdit>

namespace {

using exchange::syncViewController;

// A computer where nothing is set up: no Dropbox keys, no account service settings. The library
// links Dropbox as the application does.
class UnconfiguredServices : public SyncScreenFixture {
protected:
    void SetUp() override
    {
        SyncScreenFixture::SetUp();
        kit::services::DropboxSession::setSharedSession(
            std::make_unique<kit::services::DropboxSession>(QString(), QString(), QStringLiteral("sandbox")));
        library::hooks().presentDropboxLink = [](RootViewController&) { pickers::linkDropbox(); };
        linked = false;
    }

    void TearDown() override
    {
        SyncScreenFixture::TearDown();
        kit::services::DropboxSession::setSharedSession(nullptr);
    }

    // The account pane of a new screen, with an account typed in.
    syncViewController* accountPane()
    {
        syncViewController* screen = open();
        if (!screen)
            return nullptr;
        screen->setMode(1);
        clock.advance(0.3);
        screen->email()->setText(QStringLiteral("me@example.com"));
        screen->password()->setText(QStringLiteral("secret"));
        return screen;
    }

    // The title and message of what the user was told: the account client's alert, or the one
    // alert on the screen.
    QStringList told() const
    {
        if (!accountAlerts.isEmpty()) {
            if (accountAlerts.size() != 1)
                return {QStringLiteral("%1 account alerts").arg(accountAlerts.size())};
            return {kit::localized(accountAlerts.front()), kit::localized(accountMessages.front())};
        }
        const auto shown = kit::ui::AlertView::visibleAlerts();
        if (shown.size() != 1)
            return {QStringLiteral("%1 alerts").arg(shown.size())};
        const auto* alert = dynamic_cast<const CustomAlertView*>(shown.front());
        return alert ? QStringList{alert->title(), alert->message()} : QStringList{"not a CustomAlertView"};
    }
};

// Each service that is not set up says so in its own words, never that the network failed.
TEST_F(UnconfiguredServices, EachSaysItIsNotSetUpNotThatTheNetworkFailed)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* titleKey;
        const char* messageKey;
    };
    const Case cases[] = {
        {"Dropbox link",
         [&] {
             syncViewController* screen = open();
             ASSERT_NE(screen, nullptr);
             click(screen->dropboxlink());
             settle();
             clock.advance(1);
         },
         "DropboxNotConfiguredTitle", "DropboxNotConfigured"},
        {"account upload",
         [&] {
             syncViewController* screen = accountPane();
             ASSERT_NE(screen, nullptr);
             click(screen->login());
         },
         "AccountNotConfiguredTitle", "AccountNotConfigured"},
        {"account restore",
         [&] {
             syncViewController* screen = accountPane();
             ASSERT_NE(screen, nullptr);
             click(screen->restoreBtn());
         },
         "AccountNotConfiguredTitle", "AccountNotConfigured"},
        {"password recovery",
         [&] {
             lockWith("abcd");
             launch();
             clock.advance(0.1 + lock::kPresentDelay + kit::ui::kModalTransitionDuration);
             auto* screen = qobject_cast<lock::Locked*>(presented());
             ASSERT_NE(screen, nullptr);
             click(screen->forgotButton());
             EXPECT_TRUE(test_support::runEventsUntil([] { return !kit::ui::AlertView::visibleAlerts().empty(); }));
         },
         "ForgotPassword", "RecoveryNotConfigured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(text(c.messageKey), c.messageKey); // the words are in the string table
        accountAlerts.clear();
        accountMessages.clear();
        c.act();
        EXPECT_EQ(told(), QStringList({text(c.titleKey), text(c.messageKey)}));
        dismissAlerts();
        if (presented())
            kit::ui::dismissViewController(presented(), false);
        defaults().remove(QStringLiteral("Locked"));
        launch();
    }
}

} // namespace
