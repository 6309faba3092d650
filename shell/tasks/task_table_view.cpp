#include "shell/tasks/task_table_view.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "kit/ui/swipe_delete_row.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "shell/tasks/task_rules.h"
#include "shell/widgets/check_box.h"

namespace tasks {

namespace task = shell::store::task;
using kit::store::Object;

namespace {

const QColor kMarkedText = QColor::fromRgbF(0.5859375f, 0.0f, 0.0f);
const QColor kBrownTable(153, 102, 51);
const QColor kGreyTable(128, 128, 128);

std::optional<qint64> dueSeconds(const Object& row)
{
    if (!row.hasValue(task::taskDueDate))
        return std::nullopt;
    return wholeSeconds(row.date(task::taskDueDate));
}

QFont arial(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// One task row: the two texts and the done box, on a row that a swipe to the left offers to
// delete. A tap on the row (not on its box) picks the task.
class TaskRowView : public kit::ui::SwipeDeleteRow {
public:
    TaskRowView(const QRectF& frame, const TaskRowLook& look, bool done, QWidget* parent)
        : kit::ui::SwipeDeleteRow(frame, kit::localized(QStringLiteral("TaskDelete")), parent)
    {
        const QColor colour = look.marked ? kMarkedText : QColor(Qt::white);
        auto* text = new kit::ui::Label(QRectF(10, 4, frame.width() - 20, 24), look.text, this);
        text->setTextFont(arial(17, true));
        text->setTextColor(colour);
        auto* detail = new kit::ui::Label(QRectF(10, 27, frame.width() - 20, 20), look.detail, this);
        detail->setTextFont(arial(14));
        detail->setTextColor(colour);

        checkBox_ = new UICheckBox(QRectF(5, 5, 40, 40), this);
        if (done)
            checkBox_->check();

        deleteButton()->setObjectName(QStringLiteral("deleteTask"));
        deleteButton()->raise();
    }

    UICheckBox* checkBox() const { return checkBox_; }

private:
    UICheckBox* checkBox_ = nullptr;
};

// The list's view: the table over the style's colour, filling it at every size.
class TableHolder : public kit::ui::View {
public:
    using kit::ui::View::View;
    QPointer<kit::ui::TableView> table;

protected:
    void layoutSubviews() override
    {
        if (table)
            kit::ui::setFrame(table, bounds());
    }
};

} // namespace

TaskTableView::TaskTableView(const TaskServices& services, QObject* parent)
    : kit::ui::ViewController(parent)
    , services_(services)
    , list_(services.store, services.shared)
{
}

TaskTableView::~TaskTableView()
{
    if (table_)
        table_->setDataSource(nullptr);
}

void TaskTableView::loadView()
{
    auto* root = new TableHolder(QRectF(0, 0, kWidth, kHeight));
    root->setBackgroundColor(Qt::white);
    switch (kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle"))) {
    case 1: root->setBackgroundColor(kBrownTable); break;
    case 0: root->setBackgroundColor(kGreyTable); break;
    default: break;
    }
    table_ = new kit::ui::TableView(root);
    table_->setObjectName(QStringLiteral("tasktable"));
    kit::ui::setFrame(table_, root->bounds());
    root->table = table_;
    setView(root);
}

void TaskTableView::viewDidLoad()
{
    list_.load();
    observers_.on(QString::fromLatin1(kAddTask), [this] { addTask(); });
    observers_.on(QString::fromLatin1(kEditTaskSave), [this] { editTask(); });
    table_->setDataSource(this);
    table_->reloadData();
}

void TaskTableView::addTask()
{
    TaskAddGuard& guard = taskAddGuard();
    if (!guard.isOpen())
        return;
    guard.close();
    list_.addTask();
    timers_.after(kInsertRowDelay, [this] { insertRow(); });
}

void TaskTableView::editTask()
{
    if (list_.editTask() && table_)
        table_->reloadData();
}

void TaskTableView::changeTask(const Object& row, bool checked)
{
    // A box whose state could not be stored shows the stored state again (after the box's own
    // signal has returned).
    if (!list_.changeTask(row, checked))
        timers_.after(0, [this] { insertRow(); });
}

void TaskTableView::insertRow()
{
    if (table_)
        table_->reloadData();
}

void TaskTableView::pickTask(int row)
{
    if (row < 0 || row >= int(taskArray().size()))
        return;
    list_.pick(taskArray()[std::size_t(row)]);
    // The tapped row shows the grey selection until the list is filled again.
    if (table_)
        if (auto* cell = table_->cellForRow(row))
            cell->setBackgroundColor(Qt::gray);
    kit::postNotification(QString::fromLatin1(kEditTask));
}

void TaskTableView::deleteTask(int row)
{
    if (row < 0 || row >= int(taskArray().size()))
        return;
    const Object task = taskArray()[std::size_t(row)];
    if (!list_.deleteTask(task))
        return;
    // The row slides out to the right, then the rows below close the gap.
    TaskRowView* content = nullptr;
    if (table_)
        if (auto* cell = table_->cellForRow(row))
            content = cell->findChild<TaskRowView*>(QStringLiteral("Cell"), Qt::FindDirectChildrenOnly);
    if (!content) {
        insertRow();
        return;
    }
    content->slideOut([self = QPointer<TaskTableView>(this)] {
        if (self)
            self->insertRow();
    });
}

int TaskTableView::numberOfRows(kit::ui::TableView&)
{
    return int(taskArray().size());
}

double TaskTableView::heightForRow(kit::ui::TableView&, int)
{
    return kRowHeight;
}

void TaskTableView::fillCell(kit::ui::TableView&, int row, kit::ui::TableViewCell& cell)
{
    const Object task = taskArray()[std::size_t(row)];
    const TaskRowLook look = taskRowLook(task.text(task::taskName), task.text(task::taskNotes),
                                         task.integer(task::taskPriority), dueSeconds(task),
                                         services_.currentDate(), kit::localized(QStringLiteral("TaskDays")));
    auto* view = new TaskRowView(kit::ui::bounds(&cell), look, task.integer(task::taskDone) == 1, &cell);
    view->setObjectName(QStringLiteral("Cell"));
    view->show();
    // The row acts on the task it was built for, found again when it acts: a new task may have
    // moved it down since.
    view->onTap = [this, task] { pickTask(list_.indexOf(task)); };
    connect(view->checkBox(), &UICheckBox::checkedChanged, this, [this, task](bool checked) { changeTask(task, checked); });
    view->deleteButton()->setAction([this, task] { deleteTask(list_.indexOf(task)); });
}

} // namespace tasks
