#pragma once
// The tasks a task list shows (`taskArray`) and every change the list makes to the `Tasks` rows,
// without widgets. In a notebook (a non-empty `currentPadTitle`) the list holds that notebook's
// tasks, in the library every task; both sorted by due date, earliest first (tasks without a due
// date first of all). A task created while the list is shown goes to the top, whatever its due
// date, until the list is loaded again. Every change is saved at once, synchronously; a change that
// cannot be saved is told to the user (shell::store::reportSave) and taken back, so the list shows
// what the store holds.
//
// Rows are named by the row itself, never by a position that may have moved since the caller
// looked (a new task goes first).

#include "kit/store/object.h"

#include <QString>

#include <vector>

struct SharedEditingState;

namespace kit::store {
class Store;
}

namespace tasks {

class TaskList {
public:
    TaskList(kit::store::Store& store, SharedEditingState& shared);

    // Fills the list as the shared state's open notebook asks.
    void load();
    const std::vector<kit::store::Object>& taskArray() const { return taskArray_; }
    // The row's place in the list, or -1.
    int indexOf(const kit::store::Object& task) const;

    // `addTask` of the list: a new row from the shared state (the open notebook, `taskTitle`,
    // `taskNotes`, `taskPriority`, `taskDueDate`, not done), first in the list. Returns the row, or
    // a null row when it could not be stored.
    kit::store::Object addTask();

    // Picking a task: the task into the shared state (`taskTitle`, `taskNotes`, `taskPriority`,
    // `currentPadIndex`, `taskDueDate`) and remembered as `editingTask`.
    void pick(const kit::store::Object& task);
    const kit::store::Object& editingTask() const { return editingTask_; }

    // `editTask` of the list: the shared `taskTitle`, `taskNotes`, `taskDueDate` and `taskPriority`
    // into `editingTask`. False (nothing written) when no task was picked or it is gone; when the
    // save fails the task keeps its stored values.
    bool editTask();

    // `changeTask:`: done 1 or 0. False when it was not stored (the task keeps its stored value).
    bool changeTask(const kit::store::Object& task, bool done);

    // Swipe deletion: the row goes from the store and the list. False when it is not in the list
    // or could not be deleted (it then stays in both).
    bool deleteTask(const kit::store::Object& task);

private:
    kit::store::Store& store_;
    SharedEditingState& shared_;
    std::vector<kit::store::Object> taskArray_;
    kit::store::Object editingTask_;
};

} // namespace tasks
