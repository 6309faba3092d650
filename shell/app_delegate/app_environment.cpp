/*
 * Builds the running application's environment. Platform calls go to the shared application
 * object. Every service is a local client writing to the standard service log, and the keys are
 * read from the user settings. The store opener and the library screen are handed over as
 * functions, to be run later.
 */
#include "shell/app_delegate/app_environment.h"

#include "kit/foundation/user_defaults.h"
#include "kit/services/service_log.h"
#include "kit/ui/application.h"
#include "kit/ui/view_controller.h"
#include "shell/store/location.h"

namespace {

class ApplicationPlatform final : public AppPlatform {
public:
    // Each platform call does nothing while there is no shared application object.
    void setApplicationIconBadgeNumber(int number) override
    {
        if (auto* app = kit::ui::Application::shared())
            app->setApplicationIconBadgeNumber(number);
    }
    void registerForRemoteNotificationTypes(int types) override
    {
        if (auto* app = kit::ui::Application::shared())
            app->registerForRemoteNotificationTypes(types);
    }
    void exit(int status) override
    {
        if (auto* app = kit::ui::Application::shared())
            app->exit(status);
    }
};

} // namespace

AppEnvironment AppEnvironment::standard()
{
    auto& log = kit::services::ServiceLog::standard();
    AppEnvironment env;
    env.platform = std::make_unique<ApplicationPlatform>();
    env.generalPasteboard = &kit::Pasteboard::general();
    env.namedPasteboard = [](const QString& name, const QString& type) { return kit::Pasteboard::named(name, type); };
    // All four service clients share the one standard log.
    env.push = std::make_unique<kit::services::LocalPushNotifications>(log);
    env.analytics = std::make_unique<kit::services::LocalUsageAnalytics>(log);
    env.rating = std::make_unique<kit::services::LocalRatingPrompt>(log);
    env.crashReporter = std::make_unique<kit::services::LocalCrashReporter>(log);
    env.keys = kit::services::ServiceKeys::fromSettings(kit::UserDefaults::standard());
    // No accessory connects here; the entry point may replace this with the pen's events.
    env.accessories = std::make_unique<NoAccessories>();
    // The file is passed by address, so openNotebookStore can write back the file it opened or
    // refused.
    env.openStore = [](kit::store::Store& store, std::filesystem::path& file) {
        return shell::store::openNotebookStore(store, &file);
    };
    env.makeLibraryScreen = [] { return std::make_unique<kit::ui::ViewController>(); };
    return env;
}
