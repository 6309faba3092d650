/*
 * Drives the task screen through its real widgets. The fixture makes a shown window with a host
 * controller, seeds rows straight into the store, and opens a TaskViewController inside a popover
 * presented from the host's view. Tests click, type and tap segments with QTest, then advance the
 * fixture's clock so that delayed work runs. They check the store, the shared state, the reports
 * and the scheduler's reminders. open must run before any helper that reaches screen.
 */
#include "shell/tasks/task_table_view.h"
#include "shell/tasks/task_view_controller.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/animation.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/popover.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"
#include "shell/widgets/check_box.h"
#include "tests/shell_tasks/task_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QCalendarWidget>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>

using kit::store::Object;
using tasks::TaskTableView;
using tasks::TaskViewController;
using testing::ElementsAre;
namespace task = shell::store::task;

namespace {

// The task screen in a popover over a screen of the window, on the virtual clock.
class TaskScreen : public task_test::TaskFixture {
protected:
    // Every popover is presented from host's view, so host becomes the window's root and the
    // window is shown before any test opens the screen.
    TaskScreen()
    {
        window.setRootViewController(&host);
        window.makeKeyAndVisible();
    }
    // Drops the popover first, then moves the clock one second and delivers every posted event of
    // every type, so timers and deletions the screen queued run before the window and host go.
    ~TaskScreen() override
    {
        popover.reset();
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }

    // Every seeded row has priority 1 and is saved at once. The returned Object is read again
    // after the screen edits it, as the update test does with its name and priority.
    Object addRow(const QString& pad, const QString& name, QDateTime due, int done = 0)
    {
        Object row = store.create(shell::store::entity::Tasks);
        row.setText(task::taskPadID, pad);
        row.setText(task::taskName, name);
        row.setInteger(task::taskPriority, 1);
        row.setDate(task::taskDueDate, due);
        row.setInteger(task::taskDone, done);
        store.save();
        return row;
    }

    // An empty name leaves the pad title null and the index empty, which gives the library screen
    // with every pad's tasks and no add button; "A" gives "Notebook A". The popover owns the
    // controller, and screen stays a raw pointer only until popover is reset.
    void open(const QString& notebook = "A")
    {
        shared.currentPadTitle = notebook.isEmpty() ? QString() : "Notebook " + notebook;
        shared.currentPadIndex = notebook;
        auto content = std::make_unique<TaskViewController>(services());
        screen = content.get();
        popover = std::make_unique<kit::ui::PopoverController>(std::move(content));
        popover->setPopoverContentSize(TaskViewController::kContentSize);
        popover->presentPopoverFromRect(QRectF(300, 40, 1, 1), host.view(), kit::ui::PopoverArrowDirection::Any, false);
    }

    // A negative point means none was given, so the click lands on the widget's centre. The ASSERT
    // returns from this helper only, not from the calling test.
    static void click(QWidget* w, QPointF at = {-1, -1})
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, at.x() < 0 ? w->rect().center() : at.toPoint());
    }
    // Clicks the middle of the segment's equal-width slice: on a 300-wide control of 3 segments,
    // segment 2 is hit at x = 250.
    static void tapSegment(kit::ui::SegmentedControl* control, int segment)
    {
        ASSERT_NE(control, nullptr);
        const double w = control->width() / double(control->numberOfSegments());
        click(control, QPointF(w * (segment + 0.5), control->height() / 2.0));
    }
    // save clicks addtask2, the form's button that adds a new task or updates a tapped one.
    void tapAddTask() { click(screen->addTaskButton()); }
    void save() { click(screen->addtask2()); }

    // Names in taskArray order, which is the order the list draws its rows.
    QStringList listed() const
    {
        QStringList out;
        for (const Object& row : screen->tasktable()->taskArray())
            out << row.text(task::taskName);
        return out;
    }
    // The child named "Cell" inside the row's cell, or nullptr when the table has no cell for that
    // row.
    QWidget* rowView(int row) const
    {
        auto* cell = screen->tasktable()->tableView()->cellForRow(row);
        return cell ? cell->findChild<QWidget*>("Cell") : nullptr;
    }
    // rowView is used unchecked here, so the row must exist.
    QList<kit::ui::Label*> labels(int row) const { return rowView(row)->findChildren<kit::ui::Label*>(); }
    // One more second ends running animations; only deferred deletions are then delivered, so
    // views removed by them are gone.
    void finishAnimations()
    {
        clock.advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    kit::ui::Window window;
    kit::ui::ViewController host;
    std::unique_ptr<kit::ui::PopoverController> popover;
    TaskViewController* screen = nullptr;
};

} // namespace

// Only pad A's row is listed. The frames put the 200-wide button at the top and the list container
// below it from y 50, with rows 50 high.
TEST_F(TaskScreen, InANotebookItListsItsTasksUnderTheAddButton)
{
    addRow("A", "mine", start.addDays(2));
    addRow("B", "other", start.addDays(1));
    open("A");
    ASSERT_NE(screen->addTaskButton(), nullptr);
    EXPECT_EQ(kit::ui::frame(screen->addTaskButton()), QRectF(75, 10, 200, 30));
    EXPECT_EQ(screen->addTaskButton()->title(kit::ui::Button::State::Normal), kit::localized("AddTask"));
    EXPECT_THAT(listed(), ElementsAre("mine"));
    QWidget* list = screen->tasktable()->view();
    EXPECT_EQ(kit::ui::frame(list->parentWidget()), QRectF(0, 50, 350, 510));
    EXPECT_EQ(kit::ui::frame(list), QRectF(0, 0, 350, 510));
    EXPECT_EQ(screen->tasktable()->tableView()->rectForRow(0).height(), 50);
}

// Both pads' rows show, soonest due first, and with no button the list fills the whole 560 height
// from y 0.
TEST_F(TaskScreen, InTheLibraryItListsEveryTaskAndOffersNoAdding)
{
    addRow("A", "late", start.addDays(2));
    addRow("B", "soon", start.addDays(1));
    open("");
    EXPECT_EQ(screen->addTaskButton(), nullptr);
    EXPECT_THAT(listed(), ElementsAre("soon", "late"));
    EXPECT_EQ(kit::ui::frame(screen->tasktable()->view()->parentWidget()), QRectF(0, 0, 350, 560));
}

// A day chosen with the keyboard is the day saved, as one chosen with the mouse.
TEST_F(TaskScreen, TheDatePickerDrivenByKeysSetsTheDate)
{
    open("A");
    tapAddTask();
    auto* calendar = screen->datePicker()->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    const QDate shownBefore = calendar->selectedDate();
    // Right moves one day and Down one week: 1 + 7 = 8 days, as the assert below expects.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Down);
    const QDate shown = calendar->selectedDate();
    ASSERT_EQ(shown, shownBefore.addDays(8));
    EXPECT_EQ(screen->datePicker()->date().date(), shown);
    save();
    // The shared due date holds whole seconds of the picker's value.
    EXPECT_EQ(shared.taskDueDate, screen->datePicker()->date().toSecsSinceEpoch());
}

// The whole road of a new task: the form, the shared state, the reminder, and 0.3 s later the row
// at the top of the list.
TEST_F(TaskScreen, ANewTaskGoesFromTheFormToTheTopOfTheList)
{
    addRow("A", "existing", start.addDays(1));
    open("A");
    clock.advance(3600); // the picker keeps the time of day the screen was loaded at
    // With the badge at 1, the reminder carries the next number, 2.
    badge = 1;
    tapAddTask();
    ASSERT_NE(screen->taskNew(), nullptr);
    EXPECT_EQ(kit::ui::presentedViewController(screen), screen->taskNew());
    EXPECT_EQ(kit::ui::frame(screen->taskTitle()), QRectF(25, 60, 500, 30));
    EXPECT_EQ(screen->addtask2()->title(kit::ui::Button::State::Normal), kit::localized("AddTask"));

    screen->taskTitle()->setFocus();
    QTest::keyClicks(screen->taskTitle(), "Buy paper");
    QTest::keyClicks(screen->taskNotes(), "A4, white");
    // Segment 2 is the third priority, stored as 3.
    tapSegment(screen->taskPrioritySegemntedControl(), 2);
    screen->datePicker()->pickDay(QDate(2026, 3, 20));
    // Segment 2 of the lead is two days: 2 × 86400 = 172800 s before the due date.
    tapSegment(screen->daysBeforeSegmentedControl(), 2);
    // Tapped only when off, so the reminder is on whatever the switch starts at.
    if (!screen->pushSwitch()->isOn())
        click(screen->pushSwitch());
    save();

    const QDateTime due(QDate(2026, 3, 20), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(shared.taskTitle, "Buy paper");
    EXPECT_EQ(shared.taskNotes, "A4, white");
    EXPECT_EQ(shared.taskPriority, 3);
    EXPECT_EQ(shared.taskDueDate, due.toSecsSinceEpoch());
    EXPECT_THAT(reports, ElementsAre("significant", "usage:Add Task"));
    ASSERT_EQ(scheduler->scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(scheduler->scheduledLocalNotifications()[0].fireDate, due.addSecs(-172800));
    EXPECT_EQ(scheduler->scheduledLocalNotifications()[0].applicationIconBadgeNumber, 2);

    // The new row reaches the list only at 0.3 s: at 0.29 the old list remains, and 0.01 later the
    // new task comes first.
    clock.advance(0.29);
    EXPECT_THAT(listed(), ElementsAre("existing"));
    clock.advance(0.01);
    EXPECT_THAT(listed(), ElementsAre("Buy paper", "existing"));
    const Object added = screen->tasktable()->taskArray()[0];
    EXPECT_EQ(added.text(task::taskPadID), "A");
    EXPECT_EQ(added.integer(task::taskDone), 0);
    // Once animations end, the form is dismissed and the table draws both rows.
    finishAnimations();
    EXPECT_EQ(kit::ui::presentedViewController(screen), nullptr);
    EXPECT_EQ(screen->tasktable()->tableView()->numberOfRows(), 2);
}

TEST_F(TaskScreen, EachNewTaskStartsWithTheFirstPriorityAndNoLead)
{
    open("A");
    tapAddTask();
    // Non-default choices are made and then cancelled; the next opening must be back at segment 0,
    // priority 1, lead 0 and an empty title.
    tapSegment(screen->taskPrioritySegemntedControl(), 1);
    tapSegment(screen->daysBeforeSegmentedControl(), 3);
    EXPECT_EQ(tasks::formChoices().reminderLead, 3);
    click(screen->taskNew()->view()->findChild<kit::ui::Button*>("CancelTask"));
    finishAnimations();

    tapAddTask();
    EXPECT_EQ(screen->daysBeforeSegmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(screen->taskPrioritySegemntedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(tasks::formChoices().reminderLead, 0);
    EXPECT_EQ(tasks::formChoices().priority, 1);
    EXPECT_TRUE(screen->taskTitle()->text().isEmpty());
}

// A tap on a task opens the form for it; saving changes name, notes and priority and keeps the due
// date, the done flag and every reminder.
TEST_F(TaskScreen, ATappedTaskIsEditedInTheFormInUpdateMode)
{
    const QDateTime due = start.addDays(4);
    const Object row = addRow("A", "Draft", due, 1);
    // One reminder is already scheduled, so the count of 1 after the save shows that an update
    // neither adds nor drops one.
    scheduler->scheduleLocalNotification(tasks::makeReminder(due, 0, "Draft", 0));
    open("A");
    // x 200 lies past the check box, which spans x 5 to 45, so the tap opens the row.
    click(rowView(0), QPointF(200, 25));
    EXPECT_EQ(screen->tasktable()->tableView()->cellForRow(0)->backgroundColor(), QColor(Qt::gray));
    ASSERT_NE(screen->taskNew(), nullptr);
    EXPECT_EQ(screen->taskTitle()->text(), "Draft");
    // In update mode the lead, the switch and the date are locked, and the picker is drawn at half
    // opacity.
    EXPECT_FALSE(screen->daysBeforeSegmentedControl()->isEnabled());
    EXPECT_FALSE(screen->pushSwitch()->isEnabled());
    EXPECT_FALSE(screen->datePicker()->isEnabled());
    EXPECT_DOUBLE_EQ(kit::ui::alpha(screen->datePicker()), 0.5);
    EXPECT_EQ(screen->addtask2()->title(kit::ui::Button::State::Normal), kit::localized("UpdateTask"));

    screen->taskTitle()->selectAll();
    QTest::keyClicks(screen->taskTitle(), "Final");
    // Segment 1 is stored as priority 2.
    tapSegment(screen->taskPrioritySegemntedControl(), 1);
    save();
    clock.advance(0.3);
    EXPECT_EQ(row.text(task::taskName), "Final");
    EXPECT_EQ(row.integer(task::taskPriority), 2);
    EXPECT_EQ(row.date(task::taskDueDate), due);
    EXPECT_EQ(row.integer(task::taskDone), 1);
    EXPECT_EQ(scheduler->scheduledLocalNotifications().size(), 1u);
    // Unlike adding, an update reports nothing.
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_THAT(listed(), ElementsAre("Final"));

    finishAnimations();
    tapAddTask(); // the next opening is for a new task again
    EXPECT_EQ(screen->addtask2()->title(kit::ui::Button::State::Normal), kit::localized("AddTask"));
    EXPECT_TRUE(screen->daysBeforeSegmentedControl()->isEnabled());
}

// Another popover may take the task screen's place right after a save: the save is kept.
TEST_F(TaskScreen, ASaveIsKeptWhenTheScreenGoesBeforeTheListTookIt)
{
    const Object row = addRow("A", "Draft", start.addDays(4));
    open("A");
    tapAddTask();
    screen->taskTitle()->setFocus();
    QTest::keyClicks(screen->taskTitle(), "Buy paper");
    save();
    // The popover is dropped 0.1 s after the save, before the 0.3 s step that hands the row to the
    // list, yet the store holds both rows.
    clock.advance(0.1);
    popover.reset();
    EXPECT_EQ(store.count(shell::store::entity::Tasks), 2);

    clock.advance(1); // the add guard opens again
    open("A");
    click(rowView(1), QPointF(200, 25));
    ASSERT_EQ(screen->taskTitle()->text(), "Draft");
    screen->taskTitle()->selectAll();
    QTest::keyClicks(screen->taskTitle(), "Final");
    save();
    // This popover goes straight after the save, with no clock step, and the rename still reaches
    // the row.
    popover.reset();
    EXPECT_EQ(row.text(task::taskName), "Final");
}

TEST_F(TaskScreen, ADoubledAddNotificationCreatesOneTask)
{
    open("A");
    shared.taskTitle = "once";
    // Two posts at one instant and a third at 0.05 s make one task. A fourth at 0.1 s makes
    // another, so the guard is still closed at 0.05 s and open again by 0.1 s.
    kit::postNotification(TaskTableView::kAddTask);
    kit::postNotification(TaskTableView::kAddTask);
    clock.advance(0.05);
    kit::postNotification(TaskTableView::kAddTask);
    EXPECT_EQ(store.count(shell::store::entity::Tasks), 1);
    clock.advance(0.05);
    kit::postNotification(TaskTableView::kAddTask);
    EXPECT_EQ(store.count(shell::store::entity::Tasks), 2);
}

TEST_F(TaskScreen, TheFortySixthCharacterIsRefusedButAPasteOverASelectionIsTaken)
{
    open("A");
    tapAddTask();
    QLineEdit* title = screen->taskTitle();
    title->setFocus();
    // Of 50 typed characters, 45 are kept.
    QTest::keyClicks(title, QString(50, 'a'));
    EXPECT_EQ(title->text().size(), 45);
    title->setSelection(0, 5);
    title->insert(QString(20, 'b')); // as a paste does
    // 45 − 5 + 20 = 60: replacing a selection may go past the limit.
    EXPECT_EQ(title->text().size(), 60);
}

TEST_F(TaskScreen, RowsShowTheirDaysAndDoneBoxesAndSwipeToDelete)
{
    // Overdue by 30 hours, this row shows 0 days in dark red; the row 2.6 days ahead shows 3 days
    // in white.
    addRow("A", "overdue", start.addSecs(-30 * 3600));
    addRow("A", "ahead", start.addSecs(qint64(2.6 * 86400)));
    open("A");
    ASSERT_THAT(listed(), ElementsAre("overdue", "ahead"));
    const QString days = kit::localized("TaskDays");
    EXPECT_EQ(labels(0)[0]->text(), QString("        ★ ● 0 %1 ● overdue").arg(days));
    EXPECT_EQ(labels(0)[0]->textColor(), QColor::fromRgbF(0.5859375f, 0, 0));
    EXPECT_EQ(labels(1)[0]->text(), QString("        ★ ● 3 %1 ● ahead").arg(days));
    EXPECT_EQ(labels(1)[0]->textColor(), QColor(Qt::white));

    auto* box = rowView(1)->findChild<UICheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(kit::ui::frame(box), QRectF(5, 5, 40, 40));
    // Ticking sets taskDone on the row, and no unsaved changes remain, so the tick is stored at
    // once.
    click(box);
    EXPECT_EQ(screen->tasktable()->taskArray()[1].integer(task::taskDone), 1);
    EXPECT_FALSE(store.hasChanges());

    // A drag to the left shows the delete button and picks nothing.
    QWidget* row = rowView(0);
    const auto send = [row](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, row->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(row, &e);
    };
    // Press at x 300, drag 100 to the left and release: a left swipe.
    send(QEvent::MouseButtonPress, {300, 25}, Qt::LeftButton);
    send(QEvent::MouseMove, {200, 28}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {200, 28}, Qt::NoButton);
    auto* remove = row->findChild<kit::ui::Button*>("deleteTask");
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(screen->taskNew(), nullptr);
    click(remove);
    EXPECT_THAT(listed(), ElementsAre("ahead"));
    EXPECT_EQ(store.count(shell::store::entity::Tasks), 1);
    EXPECT_FALSE(store.hasChanges());
    // An x of 350, the list's width, puts the row just beyond its right edge.
    EXPECT_EQ(kit::ui::frame(row).x(), 350); // sliding out to the right
    finishAnimations();
    // After the animation the table no longer draws the removed row.
    EXPECT_EQ(screen->tasktable()->tableView()->numberOfRows(), 1);
}
