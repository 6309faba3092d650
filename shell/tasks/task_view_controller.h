#pragma once
// The task screen (shown in a 350 x 560 popover) and the form that adds or edits a task over it.
//
// In a notebook (a non-empty `currentPadTitle`) the screen lists that notebook's tasks under an
// "AddTask" button; in the library it lists every task and offers no adding. The form is a form
// sheet (`AddTaskPopover`) that the screen fills: title, notes, priority, due date, the number of
// days the reminder comes early and the reminder switch. Saving hands the task over through the
// shared editing state and, 0.3 s later, a notification the list acts on ("addTask" for a new
// task, "editTaskSave" for an edit); a tap on a task in the list ("editTask") opens the form for
// that task.
//
// How another screen opens it, as a popover of kContentSize:
//     std::make_unique<tasks::TaskViewController>(
//         tasks::TaskServices{shared, store, logUsageEvent, logSignificantEvent});
// or, in the running application, tasks::makeTaskScreen().
//
// Main thread only; the form's controls exist while the form is open (null otherwise).

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/button.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/switch_control.h"
#include "kit/ui/view_controller.h"
#include "shell/tasks/task_date_picker.h"
#include "shell/tasks/task_services.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QSizeF>

#include <memory>

namespace tasks {

class TaskTableView;

// The form sheet that holds the form's controls: the style's background and nothing else of its
// own. It turns with the interface in every orientation.
class AddTaskPopover : public kit::ui::ViewController {
    Q_OBJECT
public:
    using kit::ui::ViewController::ViewController;

protected:
    void loadView() override;
};

class TaskViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr QSizeF kContentSize{350, 560};
    static constexpr double kSaveNotifyDelay = 0.3; // save -> "addTask" / "editTaskSave"

    explicit TaskViewController(TaskServices services, QObject* parent = nullptr);
    ~TaskViewController() override;

    // ---- the screen ----
    TaskTableView* tasktable() const { return tasktable_.get(); }
    // The "AddTask" button; null in the library.
    kit::ui::Button* addTaskButton() const { return addTaskButton_; }

    // ---- the form (null while it is closed) ----
    AddTaskPopover* taskNew() const { return taskNew_; }
    QLineEdit* taskTitle() const { return taskTitle_; }
    QLineEdit* taskNotes() const { return taskNotes_; }
    kit::ui::SegmentedControl* taskPrioritySegemntedControl() const { return priorityControl_; }
    TaskDatePicker* datePicker() const { return datePicker_; }
    kit::ui::SegmentedControl* daysBeforeSegmentedControl() const { return daysBeforeControl_; }
    kit::ui::Switch* pushSwitch() const { return pushSwitch_; }
    kit::ui::Button* addtask2() const { return saveButton_; }
    // The date last picked (kept while the screen lives, from one opening of the form to the next).
    QDateTime selectedDate() const { return selectedDate_; }

    // ---- operations ----
    // Opens the form: for a new task, or for the picked task when an edit request came first.
    void addTask();
    // "editTask": the form for the task the list put into the shared state.
    void editTask();
    // The form's save button, new-task and update mode.
    void addTask2();
    void editTask2();
    void addTask3();
    void editTask3();
    void cancel();
    // The priority control (segment 0..2 -> priority 1..3), the reminder-lead control (segment
    // 0..5 -> 0..5 days) and the date picker changed.
    void pickOne();
    void pickTwo();
    void selectDate();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Builds a form sheet with every control of the form, in the state the screen keeps.
    std::unique_ptr<AddTaskPopover> makeForm();
    void emptyFields();
    void closeForm();
    // Hands a saved form to the list: "addTask" or "editTaskSave", once.
    void sendPendingSave();

    enum class PendingSave { None, Add, Edit };
    PendingSave pendingSave_ = PendingSave::None;

    TaskServices services_;
    std::unique_ptr<TaskTableView> tasktable_;
    kit::ui::Button* addTaskButton_ = nullptr;

    QPointer<AddTaskPopover> taskNew_;
    QPointer<QLineEdit> taskTitle_;
    QPointer<QLineEdit> taskNotes_;
    QPointer<kit::ui::SegmentedControl> priorityControl_;
    QPointer<TaskDatePicker> datePicker_;
    QPointer<kit::ui::SegmentedControl> daysBeforeControl_;
    QPointer<kit::ui::Switch> pushSwitch_;
    QPointer<kit::ui::Button> saveButton_;

    QDateTime selectedDate_;
    bool pushOn_ = false;

    kit::Observers observers_;
    kit::Timers timers_;
};

// The task screen of the running application (its delegate's shared state, store and reports).
std::unique_ptr<TaskViewController> makeTaskScreen();

} // namespace tasks
