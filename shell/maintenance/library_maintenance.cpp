#include "shell/maintenance/library_maintenance.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"
#include "shell/maintenance/maintenance_runner.h"

namespace maintenance {

namespace {

const char kName[] = "libraryMaintenance";

// The passes of one library screen: made with its first pass and gone with the screen, so nothing
// scheduled outlives it.
class LibraryMaintenance : public QObject, public MaintenanceScreen {
public:
    explicit LibraryMaintenance(RootViewController& root)
        : QObject(&root), root_(root), runner_(*this, appDelegate().store(), kit::UserDefaults::standard())
    {
        setObjectName(QString::fromLatin1(kName));
    }

    static MaintenanceRunner& of(RootViewController& root)
    {
        auto* existing = dynamic_cast<LibraryMaintenance*>(
            root.findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
        return (existing ? existing : new LibraryMaintenance(root))->runner_;
    }

    // The passes' own overlay over the library: each pass's start replaces it, and the other
    // overlays of the library stay.
    void showActivity(const QString& labelKey) override
    {
        overlay_.show(root_.view(), kit::localized(labelKey), kit::ui::ActivityOverlay::Kind::Bezel);
    }
    void removeActivity() override { overlay_.remove(true); }
    void reloadTable() override { root_.reloadTable(); }

private:
    RootViewController& root_;
    kit::ui::OwnedActivityOverlay overlay_;
    MaintenanceRunner runner_;
};

} // namespace

} // namespace maintenance

void installMaintenance()
{
    library::hooks().startMaintenancePass = [](RootViewController& root, library::MaintenancePass pass) {
        maintenance::LibraryMaintenance::of(root).start(pass);
    };
}
