#include "shell/maintenance/library_maintenance.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/activity_overlay.h"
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

    void showActivity(const QString& labelKey) override
    {
        kit::ui::ActivityOverlay::removeAll(false);
        root_.showActivity(labelKey);
    }
    void removeActivity() override { root_.removeActivity(); }
    void reloadTable() override { root_.reloadTable(); }

private:
    RootViewController& root_;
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
