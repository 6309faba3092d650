#include "shell/tasks/task_table_view.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "shell/tasks/task_rules.h"
#include "shell/widgets/check_box.h"

#include <QMouseEvent>

#include <cmath>

namespace tasks {

namespace task = shell::store::task;
using kit::store::Object;

namespace {

const QColor kMarkedText = QColor::fromRgbF(0.5859375f, 0.0f, 0.0f);
const QColor kBrownTable(153, 102, 51);
const QColor kGreyTable(128, 128, 128);
const QColor kDeleteRed(200, 30, 30);

// A horizontal drag longer than this, and more sideways than up or down, is a swipe.
constexpr double kSwipeDistance = 30;
constexpr double kDeleteButtonWidth = 80;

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

// One task row: the two texts, the done box and, after a swipe to the left, the delete button. A
// click that is not part of a swipe picks the row; one while the delete button shows hides it.
class TaskRowView : public kit::ui::View {
public:
    TaskRowView(const QRectF& frame, const TaskRowLook& look, bool done, QWidget* parent)
        : kit::ui::View(frame, parent)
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

        deleteButton_ = new kit::ui::Button(kit::ui::Button::Type::Custom,
                                            QRectF(frame.width() - kDeleteButtonWidth - 10, 10, kDeleteButtonWidth, 30), this);
        deleteButton_->setObjectName(QStringLiteral("deleteTask"));
        deleteButton_->setTitle(kit::localized(QStringLiteral("TaskDelete")));
        deleteButton_->setTitleColor(Qt::white);
        deleteButton_->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3); border-radius: 5px;")
                                         .arg(kDeleteRed.red())
                                         .arg(kDeleteRed.green())
                                         .arg(kDeleteRed.blue()));
        deleteButton_->hide();
    }

    UICheckBox* checkBox() const { return checkBox_; }
    kit::ui::Button* deleteButton() const { return deleteButton_; }
    std::function<void()> onPick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = event->button() == Qt::LeftButton;
        swiping_ = false;
        start_ = event->position();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!pressed_)
            return;
        const QPointF d = event->position() - start_;
        if (!swiping_ && std::fabs(d.x()) > kSwipeDistance && std::fabs(d.x()) > std::fabs(d.y())) {
            swiping_ = true;
            deleteButton_->setVisible(d.x() < 0);
            if (d.x() < 0)
                deleteButton_->raise();
        }
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool click = pressed_ && !swiping_ && event->button() == Qt::LeftButton &&
                           rect().contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        if (!click)
            return;
        if (deleteButton_->isVisible()) {
            deleteButton_->hide();
            return;
        }
        if (onPick)
            onPick();
    }

private:
    UICheckBox* checkBox_ = nullptr;
    kit::ui::Button* deleteButton_ = nullptr;
    QPointF start_;
    bool pressed_ = false;
    bool swiping_ = false;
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
    list_.changeTask(row, checked);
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
    QWidget* content = nullptr;
    if (table_)
        if (auto* cell = table_->cellForRow(row))
            content = cell->findChild<QWidget*>(QStringLiteral("Cell"), Qt::FindDirectChildrenOnly);
    if (!content) {
        insertRow();
        return;
    }
    kit::ui::animate(kDeleteSlide, [content] {
        kit::ui::setFrame(content, kit::ui::frame(content).translated(kit::ui::frame(content).width(), 0));
    }, [self = QPointer<TaskTableView>(this)](bool) {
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
    view->onPick = [this, task] { pickTask(list_.indexOf(task)); };
    connect(view->checkBox(), &UICheckBox::checkedChanged, this, [this, task](bool checked) { changeTask(task, checked); });
    view->deleteButton()->setAction([this, task] { deleteTask(list_.indexOf(task)); });
}

} // namespace tasks
