/*
 * Checks tasks::TaskList and the task-saving helpers against a real notebook store in the task
 * fixture. It covers which tasks are listed and in what order, and how new tasks, edits, done
 * boxes and deletions are saved at once. It also covers a missing due date that must survive an
 * edit and saveNewTask's usage reports and reminder. Last, it checks how a failed save is reported
 * to the teller while the list falls back to what is stored.
 */
#include "shell/tasks/task_list.h"
#include "shell/tasks/task_services.h"

#include "kit/foundation/user_defaults.h"
#include "shell/store/save_failures.h"
#include "tests/kit_store/fault_vfs.h"
#include "tests/shell_tasks/task_fixture.h"

#include <sqlite3.h>

#include <gmock/gmock.h>

using kit::store::Object;
using testing::ElementsAre;
using testing::IsEmpty;
namespace task = shell::store::task;

namespace {

class Tasks : public task_test::TaskFixture {
protected:
    // Saves at once a task with priority 2, notes of its name plus " notes", and a due time of
    // 10:00 UTC on dueDay of March 2026.
    Object addRow(const QString& pad, const QString& name, int dueDay, int done = 0)
    {
        Object row = store.create(shell::store::entity::Tasks);
        row.setText(task::taskPadID, pad);
        row.setText(task::taskName, name);
        row.setText(task::taskNotes, name + " notes");
        row.setInteger(task::taskPriority, 2);
        row.setDate(task::taskDueDate, QDateTime(QDate(2026, 3, dueDay), QTime(10, 0), Qt::UTC));
        row.setInteger(task::taskDone, done);
        store.save();
        return row;
    }
    static QStringList names(const tasks::TaskList& list)
    {
        QStringList out;
        // Names come out in the list's current order.
        for (const Object& row : list.taskArray())
            out << row.text(task::taskName);
        return out;
    }
    void openNotebook(const QString& padID)
    {
        // currentPadIndex is what narrows the list to one notebook; the title only mirrors an open
        // notebook.
        shared.currentPadTitle = "Notebook " + padID;
        shared.currentPadIndex = padID;
    }
};

} // namespace

TEST_F(Tasks, TheLibraryListsEveryTaskAndANotebookItsOwnEarliestDueFirst)
{
    addRow("A", "a-late", 20);
    addRow("B", "b-soon", 11);
    addRow("A", "a-soon", 12);
    tasks::TaskList list(store, shared);
    list.load();
    // Before a notebook is opened, every task is listed by due day: 11, 12, then 20.
    EXPECT_THAT(names(list), ElementsAre("b-soon", "a-soon", "a-late"));
    openNotebook("A");
    list.load();
    // With notebook A open, only A's rows remain, still earliest due first.
    EXPECT_THAT(names(list), ElementsAre("a-soon", "a-late"));
}

TEST_F(Tasks, ANewTaskIsListedFirstUntilTheListIsLoadedAgain)
{
    addRow("A", "first", 12);
    addRow("A", "second", 14);
    openNotebook("A");
    tasks::TaskList list(store, shared);
    list.load();
    shared.taskTitle = "new";
    shared.taskNotes = "its notes";
    shared.taskPriority = 3;
    // wholeSeconds stores the due date as whole seconds since the epoch, the form the shared state
    // keeps.
    shared.taskDueDate = tasks::wholeSeconds(QDateTime(QDate(2026, 3, 25), QTime(8, 0), Qt::UTC));
    const Object row = list.addTask();
    // The new task goes to the front even though it is due last.
    EXPECT_THAT(names(list), ElementsAre("new", "first", "second"));
    EXPECT_FALSE(store.hasChanges()); // saved at once
    EXPECT_EQ(row.text(task::taskPadID), "A");
    EXPECT_EQ(row.text(task::taskNotes), "its notes");
    EXPECT_EQ(row.integer(task::taskPriority), 3);
    EXPECT_EQ(row.integer(task::taskDone), 0);
    EXPECT_EQ(row.date(task::taskDueDate), QDateTime(QDate(2026, 3, 25), QTime(8, 0), Qt::UTC));
    list.load();
    // A fresh load sorts by due date again, so the task due on the 25th moves behind those due on
    // the 12th and 14th.
    EXPECT_THAT(names(list), ElementsAre("first", "second", "new"));
}

// Picking a task in the library makes its notebook the one of the shared state; saving the form's
// edit changes the name, notes and priority and leaves the due date and the done flag.
TEST_F(Tasks, AnEditChangesNameNotesAndPriorityOnly)
{
    addRow("A", "keep", 12);
    addRow("B", "change", 15, 1);
    tasks::TaskList list(store, shared);
    list.load();
    // With nothing picked, editTask does nothing and reports false.
    EXPECT_FALSE(list.editTask()); // nothing picked yet
    // Index 1 is "change", because it is due on the 15th, after "keep" on the 12th.
    const Object picked = list.taskArray()[1];
    list.pick(picked);
    EXPECT_EQ(shared.currentPadIndex, "B");
    EXPECT_EQ(shared.taskTitle, "change");
    EXPECT_EQ(shared.taskNotes, "change notes");
    EXPECT_EQ(shared.taskPriority, 2);
    EXPECT_EQ(shared.taskDueDate, tasks::wholeSeconds(QDateTime(QDate(2026, 3, 15), QTime(10, 0), Qt::UTC)));

    // saveTaskEdit writes the form's name, notes and priority into the shared state; editTask then
    // applies them to the picked row and saves.
    tasks::saveTaskEdit("changed", "new notes", 1, shared);
    ASSERT_TRUE(list.editTask());
    EXPECT_FALSE(store.hasChanges());
    EXPECT_EQ(picked.text(task::taskName), "changed");
    EXPECT_EQ(picked.text(task::taskNotes), "new notes");
    EXPECT_EQ(picked.integer(task::taskPriority), 1);
    EXPECT_EQ(picked.date(task::taskDueDate), QDateTime(QDate(2026, 3, 15), QTime(10, 0), Qt::UTC));
    // The done flag of 1 set by addRow is untouched by the edit.
    EXPECT_EQ(picked.integer(task::taskDone), 1);
    EXPECT_EQ(list.taskArray()[0].text(task::taskName), "keep");
}

TEST_F(Tasks, DoneBoxesAndDeletionsAreSavedAtOnce)
{
    const Object a = addRow("A", "a", 12);
    const Object b = addRow("A", "b", 13);
    tasks::TaskList list(store, shared);
    list.load();
    // changeTask writes the done flag as 1 or 0 and saves each time, so nothing is left pending.
    list.changeTask(b, true);
    EXPECT_EQ(b.integer(task::taskDone), 1);
    EXPECT_FALSE(store.hasChanges());
    list.changeTask(b, false);
    EXPECT_EQ(b.integer(task::taskDone), 0);

    list.pick(a);
    // Deleting the picked task removes it from the list and the store and forgets the pick, so a
    // second delete of it fails.
    ASSERT_TRUE(list.deleteTask(a));
    EXPECT_THAT(names(list), ElementsAre("b"));
    EXPECT_EQ(store.count(shell::store::entity::Tasks), 1);
    EXPECT_FALSE(store.hasChanges());
    EXPECT_FALSE(list.editTask()); // the picked task is gone
    EXPECT_FALSE(list.deleteTask(a));
}

// A task whose row lost its due date (a restored store) keeps having none through an edit.
TEST_F(Tasks, ATaskWithoutADueDateKeepsHavingNone)
{
    Object row = addRow("A", "undated", 12);
    // An empty QVariant clears the due date, and the save stores the row without one.
    row.setValue(task::taskDueDate, QVariant());
    store.save();
    tasks::TaskList list(store, shared);
    list.load();
    list.pick(row);
    // Picking the undated row leaves the shared due date empty instead of filling in some default.
    EXPECT_FALSE(shared.taskDueDate.has_value());
    ASSERT_TRUE(list.editTask());
    EXPECT_FALSE(row.hasValue(task::taskDueDate));
}

TEST_F(Tasks, SavingANewTaskReportsItAndSchedulesItsReminder)
{
    // With the badge at 2, the new reminder is expected to carry badge 3.
    badge = 2;
    // With 2 in the fifth field, the reminder is expected 172800 seconds (two days) before the due
    // date; the last field turns the reminder switch on.
    tasks::NewTask t{"Pay rent", "by transfer", 3, QDateTime(QDate(2026, 4, 2), QTime(9, 30, 15, 700), Qt::UTC), 2, true};
    tasks::saveNewTask(t, services());
    // The significant event is reported before the "Add Task" usage event.
    EXPECT_THAT(reports, ElementsAre("significant", "usage:Add Task"));
    EXPECT_EQ(shared.taskTitle, "Pay rent");
    EXPECT_EQ(shared.taskNotes, "by transfer");
    EXPECT_EQ(shared.taskPriority, 3);
    // The 700 milliseconds are dropped: the shared due date holds whole seconds.
    EXPECT_EQ(shared.taskDueDate, QDateTime(QDate(2026, 4, 2), QTime(9, 30, 15), Qt::UTC).toSecsSinceEpoch());
    ASSERT_EQ(scheduler->scheduledLocalNotifications().size(), 1u);
    const auto& reminder = scheduler->scheduledLocalNotifications()[0];
    // The fire date comes from the unrounded due date, milliseconds included.
    EXPECT_EQ(reminder.fireDate, t.dueDate.addSecs(-172800));
    EXPECT_EQ(reminder.alertBody, "Pay rent");
    EXPECT_EQ(reminder.applicationIconBadgeNumber, 3);
    // The switch's state is on disk at once.
    kit::UserDefaults::resetStandard();
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey("pushnotify"), 1);
}

TEST_F(Tasks, SavingWithTheSwitchOffRemovesEveryPendingReminder)
{
    // The first two saves have the switch on, and each schedules a reminder.
    tasks::saveNewTask({"one", "", 1, wallNow().addDays(3), 0, true}, services());
    tasks::saveNewTask({"two", "", 1, wallNow().addDays(4), 1, true}, services());
    ASSERT_EQ(scheduler->scheduledLocalNotifications().size(), 2u);
    // A save with the switch off removes every pending reminder, including the two scheduled
    // earlier, and writes 0 for pushnotify.
    tasks::saveNewTask({"three", "", 1, wallNow().addDays(5), 0, false}, services());
    EXPECT_THAT(scheduler->scheduledLocalNotifications(), IsEmpty());
    kit::UserDefaults::resetStandard();
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey("pushnotify"), 0);
}

// A task change the store cannot save (a full disk) is told to the user and taken back: the list
// shows what the store holds.
TEST_F(Tasks, AChangeThatCannotBeSavedIsToldAndTheListShowsWhatIsStored)
{
    namespace faults = storetest::faults;
    using shell::store::Unsaved;
    std::vector<Unsaved> told;
    // Each failed save is recorded by kind, and the teller checks that the status is a full disk.
    shell::store::setSaveFailureTeller([&](Unsaved what, const kit::store::Status& s) {
        EXPECT_EQ(s.code, kit::store::Status::Code::Full);
        told.push_back(what);
    });
    store.close();
    // The store is reopened with the fault layer installed so that failWith can make its writes
    // fail.
    faults::install();
    ASSERT_TRUE(store.open(homeDir() / "Tessaron.sqlite", shell::store::model()));
    const Object a = addRow("A", "a", 12);
    openNotebook("A");
    tasks::TaskList list(store, shared);
    list.load();

    // From here, every save fails as if the disk were full.
    faults::failWith = SQLITE_FULL;
    shared.taskTitle = "lost";
    // A failed add gives an empty object.
    EXPECT_FALSE(list.addTask());
    list.pick(a);
    shared.taskTitle = "renamed";
    // editTask still returns true here, while the teller receives a TaskChange for it.
    EXPECT_TRUE(list.editTask());
    EXPECT_FALSE(list.changeTask(a, true));
    EXPECT_FALSE(list.deleteTask(a));
    faults::failWith = 0;

    // Four failures, reported in order: the add, the edit, the done box and the deletion.
    EXPECT_THAT(told, ElementsAre(Unsaved::Task, Unsaved::TaskChange, Unsaved::TaskChange, Unsaved::TaskDeletion));
    // The list and the row are back to what the store holds: the name is not "renamed" and done is
    // 0.
    EXPECT_THAT(names(list), ElementsAre("a"));
    EXPECT_EQ(a.integer(task::taskDone), 0);
    list.load();
    EXPECT_THAT(names(list), ElementsAre("a"));
    // With faults off, a save succeeds.
    ASSERT_TRUE(store.save().ok());
    store.close();
    faults::uninstall();
    // Reopened without faults, the file holds exactly the one original task.
    ASSERT_TRUE(store.open(homeDir() / "Tessaron.sqlite", shell::store::model()));
    const auto stored = store.fetchAll(shell::store::entity::Tasks);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].text(task::taskName), "a");
    // Clearing the teller keeps this test's capture out of later tests.
    shell::store::setSaveFailureTeller({});
}
