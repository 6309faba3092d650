#pragma once
// Where the tasks plug into the application.
//
// installTasks() (once, at start-up, before the application launches): the library's task toolbar
// item opens the task screen (library::hooks().showTask), and reminders arriving while the
// application runs reach didReceiveLocalNotification; the reminders an earlier run left pending
// are armed again at that moment, and those that fell due while the application was closed are
// delivered once it runs.

class RootViewController;

namespace kit::ui {
class PopoverController;
}

namespace tasks {

void installTasks();

// The library's task toolbar item: the task screen of every notebook in a 350 x 560 popover from
// the item, or, while a popover of the library is visible, only its closing. The first time ever
// ("FirstTaskRoot") a hint comes first.
void showTask(RootViewController& library);
// The library's task popover, from its opening until it is closed; null otherwise.
kit::ui::PopoverController* taskPopoverOf(RootViewController& library);

} // namespace tasks
