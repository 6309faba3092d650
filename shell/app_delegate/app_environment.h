#pragma once
// Everything the application delegate talks to outside itself: the application object, the
// pasteboards, the service clients and their keys, the accessory notifications, how the store is
// opened and which screen is the library. standard() gives the running application's; tests build
// one of fakes.

#include "kit/services/clients.h"
#include "kit/services/service_settings.h"
#include "kit/store/status.h"
#include "kit/ui/pasteboard.h"
#include "shell/app_delegate/accessory_events.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace kit::store {
class Store;
}
namespace kit::ui {
class ViewController;
}

// What the delegate asks of the application object.
class AppPlatform {
public:
    virtual ~AppPlatform() = default;
    virtual void setApplicationIconBadgeNumber(int number) = 0;
    // kit::ui::Application::RemoteNotificationType flags.
    virtual void registerForRemoteNotificationTypes(int types) = 0;
    // Ends the process with status.
    virtual void exit(int status) = 0;
};

struct AppEnvironment {
    std::unique_ptr<AppPlatform> platform;
    kit::Pasteboard* generalPasteboard = nullptr;
    // The named pasteboard with its data type, when it exists (never created by asking).
    std::function<std::unique_ptr<kit::Pasteboard>(const QString& name, const QString& dataType)> namedPasteboard;
    std::unique_ptr<kit::services::PushNotifications> push;
    std::unique_ptr<kit::services::UsageAnalytics> analytics;
    std::unique_ptr<kit::services::RatingPrompt> rating;
    std::unique_ptr<kit::services::CrashReporter> crashReporter;
    kit::services::ServiceKeys keys;
    std::unique_ptr<AccessoryEvents> accessories;
    // Opens the notebook store at launch, and names the file it opened or refused.
    std::function<kit::store::Status(kit::store::Store&, std::filesystem::path& file)> openStore;
    // Makes the library screen, the root of the navigation stack.
    std::function<std::unique_ptr<kit::ui::ViewController>()> makeLibraryScreen;

    // The running application's: kit::ui::Application, the clipboard, the local service clients
    // with their keys from the settings, the notebook store at its usual place, and an empty
    // screen in place of the library until makeLibraryScreen is set.
    static AppEnvironment standard();
};
