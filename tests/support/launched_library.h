#pragma once
// A launched library for tests of what plugs into it: the application delegate with local service
// clients and its store in a temporary home, the library at the bottom of a navigation controller
// in the delegate's window, on a virtual clock. The first-use screens are marked seen; the
// maintenance flags are left as the test sets them.

#include "kit/foundation/clock.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/clients.h"
#include "kit/services/service_log.h"
#include "kit/store/store.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"
#include "shell/store/model.h"
#include "tests/support/settings_home.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace test_support {

// The application object's side for a delegate that is not launched: the badge and the remote
// notifications go nowhere, and nothing ends the test process.
class QuietPlatform : public AppPlatform {
public:
    void setApplicationIconBadgeNumber(int) override {}
    void registerForRemoteNotificationTypes(int) override {}
    void exit(int) override {}
};

class LaunchedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* flag : {"FirstStart2", "FirstStart", "JaJaAnnouncement"})
            kit::UserDefaults::standard().setInteger(flag, 1);
        kit::setClock(&clock);
        library::resetHooks();
        library::hooks().dropboxLinked = [] { return false; };

        AppEnvironment env;
        env.platform = std::make_unique<QuietPlatform>();
        env.analytics = std::make_unique<kit::services::LocalUsageAnalytics>(serviceLog);
        env.rating = std::make_unique<kit::services::LocalRatingPrompt>(serviceLog);
        env.crashReporter = std::make_unique<kit::services::LocalCrashReporter>(serviceLog);
        app = std::make_unique<TessaronAppDelegate>(std::move(env));
        ASSERT_TRUE(app->store().open(storeFile(), shell::store::model()));
    }

    void TearDown() override
    {
        nav.reset();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, 0);
        library::resetHooks();
        kit::setClock(nullptr);
    }

    std::filesystem::path storeFile() const { return home.root() / "Tessaron.sqlite"; }
    kit::store::Store& store() { return app->store(); }

    // Shows a new library in the delegate's window (the one before goes); its load-time steps run
    // as the test advances the clock.
    void launch()
    {
        auto screen = std::make_unique<RootViewController>(*app);
        library = screen.get();
        nav = std::make_unique<kit::ui::NavigationController>(std::move(screen));
        app->window()->setRootViewController(nav.get());
        app->window()->makeKeyAndVisible();
    }

    kit::store::Object addNotebook(const QString& id, const QString& title)
    {
        namespace pad = shell::store::pad;
        kit::store::Object row = store().create(shell::store::entity::Pad);
        row.setText(pad::PadID, id);
        row.setText(pad::Title, title);
        row.setText(pad::Type, QStringLiteral("Notebook"));
        row.setText(pad::padIcon, QStringLiteral("NotebookLeftSpace.png"));
        row.setInteger(pad::lastPage, 1);
        row.setDate(pad::CreationDate, QDateTime(QDate(2013, 5, 1), QTime(9, 0), Qt::UTC));
        store().save();
        return row;
    }

    kit::store::Object addPage(const QString& padID, int number, const QString& html)
    {
        namespace page = shell::store::page;
        kit::store::Object row = store().create(shell::store::entity::Page);
        row.setText(page::pagePadID, padID);
        row.setInteger(page::pageNO, number);
        row.setText(page::text, html);
        store().save();
        return row;
    }

    SettingsHome home;
    kit::VirtualClock clock;
    kit::services::ServiceLog serviceLog{home.root() / "services.log"};
    std::unique_ptr<TessaronAppDelegate> app;
    std::unique_ptr<kit::ui::NavigationController> nav;
    RootViewController* library = nullptr;
};

} // namespace test_support
