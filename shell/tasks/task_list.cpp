/*
 * Keeps the tasks a list shows and makes every change to them through the store, with the shared
 * editing state as the form's values in both directions. load fills taskArray_ from the store;
 * pick copies a row into the shared state and remembers it, and editTask writes the shared state
 * back to that remembered row, so pick must come first. Each change saves at once: on failure the
 * row's earlier values, its creation or its removal are undone in memory and reportSave tells the
 * user, so taskArray_ and the rows match what is stored.
 */
#include "shell/tasks/task_list.h"

#include "kit/store/predicate.h"
#include "kit/store/store.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "shell/store/save_failures.h"
#include "shell/store/stored_values.h"
#include "shell/tasks/task_rules.h"

#include <algorithm>

namespace tasks {

namespace task = shell::store::task;
using kit::store::Object;

namespace {

// An empty optional writes a null value, clearing any due date the row had.
void writeDueDate(Object& row, const std::optional<qint64>& seconds)
{
    // A task picked without a due date keeps having none.
    row.setValue(task::taskDueDate, seconds ? QVariant(dateFromWholeSeconds(*seconds)) : QVariant());
}

} // namespace

TaskList::TaskList(kit::store::Store& store, SharedEditingState& shared)
    : store_(store)
    , shared_(shared)
{
}

void TaskList::load()
{
    const char* entity = shell::store::entity::Tasks;
    // The title only chooses between one notebook and all tasks; the filter itself uses
    // currentPadIndex. Both fetches sort by due date ascending.
    if (!shared_.currentPadTitle.isEmpty())
        taskArray_ = store_.fetchAll(entity, task::taskDueDate, true,
                                     kit::store::Predicate("(taskPadID == %@)", {shared_.currentPadIndex}));
    else
        taskArray_ = store_.fetchAll(entity, task::taskDueDate, true);
}

int TaskList::indexOf(const Object& task) const
{
    // Matched by Object equality, not by position.
    const auto it = std::find(taskArray_.begin(), taskArray_.end(), task);
    return it == taskArray_.end() ? -1 : int(it - taskArray_.begin());
}

Object TaskList::addTask()
{
    Object row = store_.create(shell::store::entity::Tasks);
    row.setText(task::taskPadID, shared_.currentPadIndex);
    row.setText(task::taskName, shared_.taskTitle);
    row.setText(task::taskNotes, shared_.taskNotes);
    row.setInteger(task::taskPriority, shared_.taskPriority);
    writeDueDate(row, shared_.taskDueDate);
    row.setInteger(task::taskDone, 0);
    // Removing the unsaved row keeps a later save of something else from writing it; the caller
    // gets a null Object.
    if (const kit::store::Status saved = store_.save(); !saved) {
        // Never shown, and never written by a later save either.
        store_.remove(row);
        shell::store::reportSave(shell::store::Unsaved::Task, saved);
        return {};
    }
    // Placed first whatever its due date; the sorted order returns only at the next load.
    taskArray_.insert(taskArray_.begin(), row);
    return row;
}

void TaskList::pick(const Object& row)
{
    shared_.taskTitle = row.text(task::taskName);
    shared_.taskNotes = row.text(task::taskNotes);
    shared_.taskPriority = int(row.integer(task::taskPriority));
    shared_.currentPadIndex = row.text(task::taskPadID);
    // Stored as whole seconds so the form round-trips through writeDueDate unchanged; a row
    // without a due date gives nullopt.
    shared_.taskDueDate = row.hasValue(task::taskDueDate)
                              ? std::optional<qint64>(wholeSeconds(row.date(task::taskDueDate)))
                              : std::nullopt;
    editingTask_ = row;
}

bool TaskList::editTask()
{
    if (!editingTask_ || editingTask_.isDeleted())
        return false;
    // Snapshot taken before any write, so a failed save puts back exactly these four attributes;
    // the method still returns true then, as the picked task existed.
    const shell::store::StoredValues before(editingTask_, {task::taskName, task::taskNotes, task::taskDueDate, task::taskPriority});
    editingTask_.setText(task::taskName, shared_.taskTitle);
    editingTask_.setText(task::taskNotes, shared_.taskNotes);
    writeDueDate(editingTask_, shared_.taskDueDate);
    editingTask_.setInteger(task::taskPriority, shared_.taskPriority);
    if (const kit::store::Status saved = store_.save(); !saved) {
        before.restore(editingTask_);
        shell::store::reportSave(shell::store::Unsaved::TaskChange, saved);
    }
    return true;
}

bool TaskList::changeTask(const Object& row, bool done)
{
    if (!row || row.isDeleted())
        return false;
    Object target = row;
    // Only taskDone is saved for restoring, since it is the only attribute written here.
    const shell::store::StoredValues before(target, {task::taskDone});
    target.setInteger(task::taskDone, done ? 1 : 0);
    if (const kit::store::Status saved = store_.save(); !saved) {
        before.restore(target);
        shell::store::reportSave(shell::store::Unsaved::TaskChange, saved);
        return false;
    }
    return true;
}

bool TaskList::deleteTask(const Object& row)
{
    // A row not in this list is refused before the store is touched.
    const int index = indexOf(row);
    if (index < 0)
        return false;
    store_.remove(row);
    if (const kit::store::Status saved = store_.save(); !saved) {
        // Undoing the removal keeps the row in the store while it also stays in taskArray_, which
        // is left as it was.
        store_.context().cancelRemoval(row);
        shell::store::reportSave(shell::store::Unsaved::TaskDeletion, saved);
        return false;
    }
    taskArray_.erase(taskArray_.begin() + index);
    // Forgetting the deleted row makes a later editTask return false instead of writing to it.
    if (editingTask_ == row)
        editingTask_ = {};
    return true;
}

} // namespace tasks
