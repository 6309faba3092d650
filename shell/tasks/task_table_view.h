#pragma once
// The task list of the task screen: one 50-point row a task, each with its done box, its priority
// stars, the days to its due date and its name, and its notes below. A tap on a row hands the task
// to the form for editing ("editTask"); a swipe to the left offers to delete it. The list writes
// new and edited tasks when the task screen's notifications come ("addTask", "editTaskSave").
//
// Which tasks are shown and every change to them are TaskList's; this class holds the widgets.
// Main thread only; observers and delayed calls go with the object.

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/table_view.h"
#include "kit/ui/view_controller.h"
#include "shell/tasks/task_list.h"
#include "shell/tasks/task_services.h"

#include <QPointer>

namespace tasks {

class TaskTableView : public kit::ui::ViewController, private kit::ui::TableViewDataSource {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kWidth = 350;
    static constexpr double kHeight = 560;
    static constexpr double kInsertRowDelay = 0.1; // creation -> the table is reloaded

    // Names of the notifications it posts and observes.
    static constexpr const char* kEditTask = "editTask";
    static constexpr const char* kAddTask = "addTask";
    static constexpr const char* kEditTaskSave = "editTaskSave";

    explicit TaskTableView(const TaskServices& services, QObject* parent = nullptr);
    ~TaskTableView() override;

    const std::vector<kit::store::Object>& taskArray() const { return list_.taskArray(); }
    const kit::store::Object& editingTask() const { return list_.editingTask(); }
    kit::ui::TableView* tableView() const { return table_; }

    // "addTask": creates the task from the shared state unless the add guard is closed; the list
    // is reloaded kInsertRowDelay later (`insertRow`).
    void addTask();
    // "editTaskSave": writes the edit into the picked task and reloads.
    void editTask();
    // A row's done box.
    void changeTask(const kit::store::Object& task, bool checked);
    void insertRow();
    // A tap on a row: the task into the shared state, then "editTask".
    void pickTask(int row);
    // The swipe's delete button: the task goes, its row slides out.
    void deleteTask(int row);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    int numberOfRows(kit::ui::TableView& table) override;
    double heightForRow(kit::ui::TableView& table, int row) override;
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;

    TaskServices services_;
    TaskList list_;
    QPointer<kit::ui::TableView> table_;
    kit::Observers observers_;
    kit::Timers timers_;
};

} // namespace tasks
