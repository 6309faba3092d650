/*
 * Wires the task screen into the library and presents it. installTasks hands the library's
 * showTask hook to showTask and routes delivered reminders to didReceiveLocalNotification with the
 * running application's environment. showTask acts as a toggle: a visible library popover or a
 * visible task popover is closed and nothing else happens; otherwise a new task popover is built
 * and presented. The popover's object name is the state shared with taskPopoverOf: it is set when
 * the popover is made and cleared by retireLater, so a closing popover is no longer found while it
 * waits to be deleted.
 */
#include "shell/tasks/install_tasks.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/local_notifications.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/popover.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"
#include "shell/tasks/task_reminders.h"
#include "shell/tasks/task_view_controller.h"
#include "shell/widgets/custom_alert_view.h"

#include <QPointer>

namespace tasks {

namespace {

// Serves twice: as the defaults key whose value 1 means the hint was already shown, and as the
// hint's message key.
constexpr char kFirstTaskRootKey[] = "FirstTaskRoot";
constexpr char kTaskPopoverName[] = "TaskPopover";
// The library's toolbar item that shows the tasks.
constexpr char kTaskItemName[] = "checkmark.png";

// A closed task screen goes once its fade-out is over, so that no list of an earlier screen
// still answers "addTask" when the page editor's task screen posts it.
constexpr double kRetireDelay = 0.5;

void retireLater(kit::ui::PopoverController* popover)
{
    // Clearing the name first means taskPopoverOf returns null at once, so a popover opened during
    // the fade is never taken for this one.
    popover->setObjectName(QString()); // no longer the library's task popover
    // The QPointer turns to null if the popover is destroyed first (with its parent, for one), so
    // deleting it then is a no-op; a second scheduled retirement of the same popover finds null
    // too.
    kit::clock().schedule(nullptr, kRetireDelay, [gone = QPointer<kit::ui::PopoverController>(popover)] {
        delete gone.data();
    });
}

} // namespace

kit::ui::PopoverController* taskPopoverOf(RootViewController& library)
{
    // Direct children only, matching how showTask parents each popover to the library.
    return library.findChild<kit::ui::PopoverController*>(QString::fromLatin1(kTaskPopoverName),
                                                          Qt::FindDirectChildrenOnly);
}

void installTasks()
{
    library::hooks().showTask = [](RootViewController& library) { showTask(library); };
    kit::services::LocalNotificationScheduler::shared().setDeliveryHandler(
        [](const kit::services::LocalNotification& reminder) {
            didReceiveLocalNotification(reminder, ReminderEnvironment::standard());
        });
}

void showTask(RootViewController& library)
{
    // Any other popover of the library wins: the button only closes it.
    if (auto* popover = library.popoverController(); popover && popover->isPopoverVisible()) {
        library.dismissPopover();
        return;
    }
    if (auto* popover = taskPopoverOf(library); popover && popover->isPopoverVisible()) {
        popover->dismissPopoverAnimated(true);
        retireLater(popover);
        return;
    }

    auto& defaults = kit::UserDefaults::standard();
    // The flag is stored and synchronized before the hint appears, so the hint is shown once even
    // if the application quits while it is up.
    if (defaults.integerForKey(QString::fromLatin1(kFirstTaskRootKey)) != 1) {
        defaults.setInteger(QString::fromLatin1(kFirstTaskRootKey), 1);
        defaults.synchronize();
        auto* hint = new CustomAlertView(QStringLiteral("FirstTaskTitle"), QString::fromLatin1(kFirstTaskRootKey),
                                         QStringLiteral("OK"), {});
        hint->setStyle(0);
        hint->show();
    }

    // A named popover that is not visible is dropped first, so at most one child ever carries the
    // task name.
    delete taskPopoverOf(library);
    auto* popover = new kit::ui::PopoverController(makeTaskScreen(), &library);
    popover->setObjectName(QString::fromLatin1(kTaskPopoverName));
    // The popover is the connection's context, so the connection ends with it; closing by any
    // route leads to retirement.
    QObject::connect(popover, &kit::ui::PopoverController::didDismiss, popover, [popover] { retireLater(popover); });
    popover->setPopoverContentSize(TaskViewController::kContentSize);
    // Without the toolbar item the arrow points at a 1 x 1 rect at the bottom centre of the view:
    // a 1024 x 768 view gives (512, 767).
    if (auto* item = library.findChild<kit::ui::BarButtonItem*>(QString::fromLatin1(kTaskItemName)))
        popover->presentPopoverFromBarButtonItem(item, kit::ui::PopoverArrowDirection::Any, true);
    else if (QWidget* view = library.view())
        popover->presentPopoverFromRect(QRectF(view->width() / 2.0, view->height() - 1, 1, 1), view,
                                        kit::ui::PopoverArrowDirection::Any, true);
}

} // namespace tasks
