#include "sync_screen_fixture.h"

#include "tests/kit_net/fake_http_server.h"
#include "tests/kit_net/forgotten_requests.h"
#include "tests/kit_services_share/event_loop.h"

#include "exchange/account_backup/account_service.h"
#include "exchange/sync_screen/progress_view.h"
#include "kit/ui/button.h"
#include "shell/help/sheet_text_view.h"
#include "shell/pickers/picker_parts.h"

#include <QLineEdit>

namespace {

using exchange::syncViewController;
namespace settings = exchange::account::settings;

const QString kEmail = QStringLiteral("me+you@example.com");
const QString kPassword = QStringLiteral("p&ss=w#rd");

// The account pane on a service of our own whose credential check the test scripts.
class AccountPane : public SyncScreenFixture {
protected:
    void SetUp() override
    {
        SyncScreenFixture::SetUp();
        ASSERT_TRUE(web.isListening());
        defaults().setString(settings::kWebAddress, web.address());
        defaults().setString(settings::kFtpAddress, QStringLiteral("ftp://127.0.0.1:21/"));
        defaults().setString(settings::kAccessKey, QStringLiteral("k23456789012345678901234567890123456789012345a"));
        defaults().setString(settings::kPdfUser, QStringLiteral("pdfuser"));
        defaults().setString(settings::kPdfPassword, QStringLiteral("pdfpass0123456789"));
        defaults().setString(settings::kStoreUser, QStringLiteral("storeuser"));
        defaults().setString(settings::kStorePassword, QStringLiteral("storepass0123456"));
    }

    static void type(QLineEdit* field, const QString& value)
    {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, value);
    }

    // The controls a run hides, the close button among them.
    static std::vector<QWidget*> runControls(syncViewController* screen)
    {
        return {screen->create(), screen->login(), screen->password(),
                screen->email(),  screen->restoreBtn(), screen->closeButton()};
    }

    bool waitForCheck()
    {
        return runUntil([&] {
            clock.runPosted();
            return account->phase() == exchange::account::AccountBackup::Phase::Idle;
        });
    }

    void TearDown() override
    {
        EXPECT_TRUE(forgottenRequestsEnded());
        SyncScreenFixture::TearDown();
    }

    FakeHttpServer web;
};

// "Sync" and "Restore" send the typed account to the check and show the run while it is asked: the
// fields and buttons (and the close button) go, the spinner turns, and a backup shows its bars.
// A refusal gives everything back with the service's alert and keeps no credentials.
TEST_F(AccountPane, ARunShowsItselfAndARefusalGivesThePaneBack)
{
    web.replies[exchange::account::kCheckScript] = FakeHttpServer::answer(200, "");
    for (const bool restoring : {false, true}) {
        SCOPED_TRACE(restoring ? "restore" : "sync");
        web.targets.clear();
        accountAlerts.clear();
        syncViewController* screen = open();
        ASSERT_NE(screen, nullptr);
        screen->setMode(1);
        clock.advance(0.3);
        type(screen->email(), kEmail);
        type(screen->password(), kPassword);

        click(restoring ? screen->restoreBtn() : screen->login());
        EXPECT_FALSE(screen->email()->hasFocus());
        EXPECT_FALSE(screen->password()->hasFocus());
        for (QWidget* control : runControls(screen))
            EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
        EXPECT_TRUE(screen->uploading()->isVisible());
        EXPECT_TRUE(screen->uploading()->isAnimating());
        EXPECT_EQ(kit::ui::frame(screen->uploading()).center(), QPointF(270, 290));
        EXPECT_EQ(screen->textDesc()->text(), text(restoring ? "RestoreMsg" : "Uploading"));
        EXPECT_EQ(screen->progressBar()->isVisible(), !restoring);
        EXPECT_EQ(screen->progressBar2()->isVisible(), !restoring);

        ASSERT_TRUE(waitForCheck());
        const QStringList checks = web.targetsOf(exchange::account::kCheckScript);
        ASSERT_EQ(checks.size(), 1);
        EXPECT_EQ(FakeHttpServer::queryValue(checks.front(), "email"), kEmail);
        EXPECT_EQ(FakeHttpServer::queryValue(checks.front(), "password"), kPassword);
        EXPECT_EQ(accountAlerts, QStringList{"AuthFailTitle"});
        for (QWidget* control : runControls(screen))
            EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_TRUE(screen->email()->isEnabled());
        EXPECT_TRUE(screen->uploading()->isHidden());
        EXPECT_TRUE(screen->progressBar()->isHidden());
        EXPECT_EQ(screen->textDesc()->text(), text("EnterCredentials"));
        EXPECT_FALSE(secrets.contains("user"));
        EXPECT_FALSE(secrets.contains("password"));

        click(screen->closeButton());
        settle();
    }
}

// The return key of a field runs the check; an accepted account is kept and fills the fields of
// the next screen. With no notebook there is nothing to send.
TEST_F(AccountPane, AnAcceptedAccountIsKeptForTheNextScreen)
{
    web.replies[exchange::account::kCheckScript] = FakeHttpServer::answer(200, "1");
    syncViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->email()->text().isEmpty());
    screen->setMode(1);
    clock.advance(0.3);
    type(screen->email(), kEmail);
    type(screen->password(), kPassword);
    QTest::keyClick(screen->password(), Qt::Key_Return);
    EXPECT_TRUE(screen->uploading()->isVisible());
    ASSERT_TRUE(waitForCheck());
    EXPECT_EQ(screen->textDesc()->text(), text("NoNotebooks"));
    EXPECT_TRUE(accountAlerts.isEmpty());
    EXPECT_EQ(secrets.value("user"), kEmail);
    EXPECT_EQ(secrets.value("password"), kPassword);
    click(screen->closeButton());
    settle();

    screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->email()->text(), kEmail);
    EXPECT_EQ(screen->password()->text(), kPassword);
    // A pane opened anew between runs starts from its first state.
    EXPECT_EQ(screen->textDesc()->text(), text("EnterCredentials"));
}

// "Signup" opens the service's page; with no address to open it is drawn disabled.
TEST_F(AccountPane, SignupOpensTheServicesPageOrIsDisabledWithoutOne)
{
    for (const bool withAddress : {true, false}) {
        SCOPED_TRACE(withAddress ? "address" : "none");
        if (!withAddress)
            defaults().remove(settings::kWebAddress);
        opened.clear();
        syncViewController* screen = open();
        ASSERT_NE(screen, nullptr);
        screen->setMode(1);
        clock.advance(0.3);
        EXPECT_EQ(screen->create()->isEnabled(), withAddress);
        click(screen->create());
        ASSERT_EQ(opened.size(), withAddress ? 1 : 0);
        if (withAddress)
            EXPECT_EQ(opened.front().path(), "/myinkwright/");
        EXPECT_EQ(presented(), screen);
        EXPECT_TRUE(kit::ui::AlertView::visibleAlerts().empty());
        click(screen->closeButton());
        settle();
    }
}

} // namespace
