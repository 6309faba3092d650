/*
 * Builds the task screen and the task form over it, and passes a saved form on to the list.
 * viewDidLoad lays out the gradient, the optional AddTask button and the embedded TaskTableView,
 * and resets the shared editing state. addTask builds a fresh sheet with makeForm on every opening
 * and puts it in new-task or update mode, as the shared formChoices say. A save writes through
 * task_services, marks a PendingSave, closes the form and posts the matching notification
 * kSaveNotifyDelay later.
 */
#include "shell/tasks/task_view_controller.h"

#include "kit/foundation/log.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/shadow.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/help/form_sheet_look.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/popover_gradient.h"
#include "shell/notebooks/title_field.h"
#include "shell/tasks/task_rules.h"
#include "shell/tasks/task_table_view.h"

#include <utility>

namespace tasks {

namespace {

// 50 points: the button sits at y 10 and is 30 high, so it ends at 40, and 10 points are left as a
// gap below it.
constexpr double kAddButtonBand = 50; // the list starts below the "AddTask" button
const QColor kSwitchOnTint(40, 40, 180);

QFont arialMT(double points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSizeF(points);
    return font;
}

kit::ui::Label* makeLabel(QWidget* parent, const QRectF& frame, const char* key, double points, bool centred)
{
    auto* label = new kit::ui::Label(frame, kit::localized(QString::fromLatin1(key)), parent);
    label->setTextFont(arialMT(points));
    label->setTextColor(Qt::white);
    if (centred)
        label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

// The field gets taskFieldEditAllowed as its edit rule, so both text fields share the
// kTaskFieldLimit check.
QLineEdit* makeField(QWidget* parent, const QRectF& frame, const char* placeholderKey)
{
    auto* field = new notebooks::TitleField(&taskFieldEditAllowed, parent);
    kit::ui::setFrame(field, frame);
    field->setFont(arialMT(16));
    field->setPlaceholderText(kit::localized(QString::fromLatin1(placeholderKey)));
    field->setClearButtonEnabled(true);
    return field;
}

// Segment i is titled with the number i, so with kLongestLead + 1 = 6 segments the titles run from
// 0 to 5 and the selected index equals the lead in days.
kit::ui::SegmentedControl* makeSegments(QWidget* parent, const QRectF& frame, int count)
{
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles << QString::number(i);
    auto* control = new kit::ui::SegmentedControl(titles, parent);
    kit::ui::setFrame(control, frame);
    control->setSelectedSegmentIndex(0);
    return control;
}

} // namespace

// ---- AddTaskPopover ----

void AddTaskPopover::loadView()
{
    auto* sheet = new kit::ui::View(help::kFormSheetBounds);
    help::applyFormSheetBackground(sheet, kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle")));
    setView(sheet);
}

// ---- TaskViewController ----

TaskViewController::TaskViewController(TaskServices services, QObject* parent)
    : kit::ui::ViewController(parent)
    , services_(std::move(services))
{
}

TaskViewController::~TaskViewController()
{
    // Replaced by another popover within the save's delay: the list below still lives for the
    // rest of this destructor, so it takes the saved task now rather than never.
    sendPendingSave();
}

void TaskViewController::loadView()
{
    auto* root = new kit::ui::View(QRectF(QPointF(0, 0), kContentSize));
    setView(root);
}

void TaskViewController::viewDidLoad()
{
    QWidget* root = view();
    const QRectF bounds = kit::ui::bounds(root);
    // pickTask in the list posts editTask, and this observer answers it by opening the form in
    // update mode.
    observers_.on(QString::fromLatin1(TaskTableView::kEditTask), [this] { editTask(); });
    kit::ui::setFrame(new notebooks::PopoverGradientView(root), bounds);

    SharedEditingState& shared = services_.shared;
    const bool inNotebook = !shared.currentPadTitle.isEmpty();
    if (inNotebook) {
        addTaskButton_ = notebooks::makeWideButton(root, QRectF(75, 10, 200, 30),
                                                   kit::localized(QStringLiteral("AddTask")), [this] { addTask(); });
        addTaskButton_->setObjectName(QStringLiteral("AddTask"));
    }

    // The list fills the rest of the screen, so its last row can always be scrolled into view.
    const double top = inNotebook ? kAddButtonBand : 0;
    auto* container = new kit::ui::View(QRectF(0, top, bounds.width(), bounds.height() - top), root);
    kit::ui::setShadow(container, kit::ui::Shadow{QColor(0, 0, 0, 204), QPointF(-1, 0), 10});
    tasktable_ = std::make_unique<TaskTableView>(services_);
    QWidget* list = tasktable_->view();
    list->setParent(container);
    kit::ui::setFrame(list, kit::ui::bounds(container));
    list->show();

    // The form's starting state, kept from one opening to the next.
    shared.taskTitle.clear();
    shared.taskNotes.clear();
    shared.taskPriority = 1;
    formChoices().priority = 1;
    formChoices().reminderLead = 0;
    // The date comes from the injected clock when one is set; after this, only selectDate changes
    // it, so the picker reopens on the date picked last.
    selectedDate_ = services_.currentDate();
    // Only a stored 1 starts the switch on; any other stored value starts it off.
    pushOn_ = kit::UserDefaults::standard().integerForKey(QString::fromLatin1(kPushNotifyKey)) == 1;
}

// Each opening builds a new sheet and points the QPointer members at its controls; they become
// null once that sheet's widgets are destroyed, and addTask2, editTask2, pickOne, pickTwo and
// selectDate check for that.
std::unique_ptr<AddTaskPopover> TaskViewController::makeForm()
{
    auto form = std::make_unique<AddTaskPopover>();
    QWidget* sheet = form->view();
    makeLabel(sheet, QRectF(150, 20, 250, 30), "NewTask", 25, true);
    taskTitle_ = makeField(sheet, QRectF(25, 60, 500, 30), "TaskTitle");
    taskTitle_->setObjectName(QStringLiteral("taskTitle"));
    taskNotes_ = makeField(sheet, QRectF(25, 105, 500, 30), "TaskNotes");
    taskNotes_->setObjectName(QStringLiteral("taskNotes"));

    makeLabel(sheet, QRectF(250, 140, 100, 20), "Priority", 16, false);
    priorityControl_ = new kit::ui::SegmentedControl({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, sheet);
    kit::ui::setFrame(priorityControl_, QRectF(150, 165, 250, 30));
    priorityControl_->setSelectedSegmentIndex(0);
    connect(priorityControl_, &kit::ui::SegmentedControl::valueChanged, this, &TaskViewController::pickOne);

    makeLabel(sheet, QRectF(200, 210, 150, 20), "DueDate", 16, true);
    datePicker_ = new TaskDatePicker(selectedDate_, sheet);
    kit::ui::setFrame(datePicker_, QRectF(150, 230, 250, 162));
    connect(datePicker_, &TaskDatePicker::valueChanged, this, &TaskViewController::selectDate);

    makeLabel(sheet, QRectF(25, 405, 500, 20), "DaysBefore", 14, true);
    daysBeforeControl_ = makeSegments(sheet, QRectF(150, 430, 250, 30), kLongestLead + 1);
    connect(daysBeforeControl_, &kit::ui::SegmentedControl::valueChanged, this, &TaskViewController::pickTwo);

    makeLabel(sheet, QRectF(150, 480, 150, 20), "PushNotification", 16, false);
    pushSwitch_ = new kit::ui::Switch(QRectF(270, 475, 50, 30), sheet);
    pushSwitch_->setOnTintColor(kSwitchOnTint);
    pushSwitch_->setOn(pushOn_, false);
    connect(pushSwitch_, &kit::ui::Switch::toggled, this, [this](bool on) { pushOn_ = on; });

    // The title and action are left empty here; addTask sets them once it knows whether the form
    // adds or updates.
    saveButton_ = notebooks::makeWideButton(sheet, QRectF(175, 520, 200, 30), QString(), {});
    saveButton_->setObjectName(QStringLiteral("addtask2"));
    kit::ui::markDefaultButton(saveButton_);
    kit::ui::Button* cancelButton = help::makeFormSheetButton(
        sheet, QRectF(175, 560, 200, 30), kit::localized(QStringLiteral("CancelTask")), QStringLiteral("button_gray.png"),
        [this] { cancel(); });
    cancelButton->setObjectName(QStringLiteral("CancelTask"));
    kit::ui::markCancelButton(cancelButton);
    return form;
}

void TaskViewController::addTask()
{
    std::unique_ptr<AddTaskPopover> form = makeForm();
    TaskFormChoices& choices = formChoices();
    const bool update = choices.mode == FormMode::Update;
    choices.mode = FormMode::NewTask; // an edit request counts for one opening

    const SharedEditingState& shared = services_.shared;
    if (update) {
        taskTitle_->setText(shared.taskTitle);
        taskNotes_->setText(shared.taskNotes);
        // Clamping before choosing a segment keeps the index in 0..2: a stored 0 shows segment 0
        // (priority 1), and a stored 7 shows segment 2 (priority 3).
        choices.priority = std::clamp(shared.taskPriority, 1, 3);
        priorityControl_->setSelectedSegmentIndex(choices.priority - 1);
        // The due date, the lead and the switch are locked in update mode because saveTaskEdit
        // writes only the name, notes and priority.
        daysBeforeControl_->QWidget::setEnabled(false);
        pushSwitch_->setEnabled(false);
        datePicker_->setEnabled(false);
        kit::ui::setAlpha(datePicker_, 0.5);
        saveButton_->setTitle(kit::localized(QStringLiteral("UpdateTask")));
        saveButton_->setAction([this] { editTask2(); });
    } else {
        // A new task starts with empty fields, priority 1 and a 0-day lead, both in the controls
        // and in formChoices. The picker keeps selectedDate_ and the switch keeps pushOn_.
        emptyFields();
        choices.priority = 1;
        priorityControl_->setSelectedSegmentIndex(0);
        daysBeforeControl_->setSelectedSegmentIndex(0);
        daysBeforeControl_->QWidget::setEnabled(true);
        choices.reminderLead = 0;
        datePicker_->setEnabled(true);
        kit::ui::setAlpha(datePicker_, 1.0);
        pushSwitch_->setEnabled(true);
        saveButton_->setTitle(kit::localized(QStringLiteral("AddTask")));
        saveButton_->setAction([this] { addTask2(); });
    }

    // The raw pointer is taken before the unique_ptr is moved into the presentation.
    taskNew_ = form.get();
    if (!kit::ui::presentViewController(this, std::move(form),
                                        {kit::ui::ModalPresentationStyle::FormSheet,
                                         kit::ui::ModalTransitionStyle::CrossDissolve},
                                        true))
        kit::log(QStringLiteral("Task form not shown: the task screen is not on screen or shows another sheet"));
}

void TaskViewController::editTask()
{
    formChoices().mode = FormMode::Update;
    addTask();
}

// The priority and lead come from formChoices, kept current by pickOne and pickTwo. The due date
// comes from selectedDate_, and the reminder state is read from the switch itself.
void TaskViewController::addTask2()
{
    if (!taskTitle_ || !taskNotes_ || !pushSwitch_)
        return;
    NewTask task;
    task.title = taskTitle_->text();
    task.notes = taskNotes_->text();
    task.priority = formChoices().priority;
    task.dueDate = selectedDate_;
    task.reminderLead = formChoices().reminderLead;
    task.reminderOn = pushSwitch_->isOn();
    saveNewTask(task, services_);
    emptyFields();
    // The mark is set before the timer starts, so the destructor can still post the save if the
    // screen goes away before the timer fires.
    pendingSave_ = PendingSave::Add;
    timers_.after(kSaveNotifyDelay, [this] { sendPendingSave(); });
    closeForm();
}

void TaskViewController::editTask2()
{
    if (!taskTitle_ || !taskNotes_)
        return;
    saveTaskEdit(taskTitle_->text(), taskNotes_->text(), formChoices().priority, services_.shared);
    emptyFields();
    pendingSave_ = PendingSave::Edit;
    timers_.after(kSaveNotifyDelay, [this] { sendPendingSave(); });
    closeForm();
}

void TaskViewController::sendPendingSave()
{
    // std::exchange clears the mark before posting, so the timer and the destructor together post
    // a save at most once.
    switch (std::exchange(pendingSave_, PendingSave::None)) {
    case PendingSave::Add: addTask3(); break;
    case PendingSave::Edit: editTask3(); break;
    case PendingSave::None: break;
    }
}

void TaskViewController::addTask3()
{
    kit::postNotification(QString::fromLatin1(TaskTableView::kAddTask));
}

void TaskViewController::editTask3()
{
    kit::postNotification(QString::fromLatin1(TaskTableView::kEditTaskSave));
}

// Only closes the form: the fields, formChoices and the shared state keep what they held.
void TaskViewController::cancel()
{
    closeForm();
}

void TaskViewController::pickOne()
{
    // The index is clamped to 0..2 and then raised by one: index 2 gives priority 3, and a
    // negative index gives 1.
    if (priorityControl_)
        formChoices().priority = std::clamp(priorityControl_->selectedSegmentIndex(), 0, 2) + 1;
}

void TaskViewController::pickTwo()
{
    // The index is the lead in days, clamped to 0..kLongestLead: index 4 gives a 4-day lead.
    if (daysBeforeControl_)
        formChoices().reminderLead = std::clamp(daysBeforeControl_->selectedSegmentIndex(), 0, kLongestLead);
}

void TaskViewController::selectDate()
{
    // Reading the picker on each change keeps the last date in selectedDate_ after the form
    // closes.
    if (datePicker_)
        selectedDate_ = datePicker_->date();
}

void TaskViewController::emptyFields()
{
    if (taskTitle_)
        taskTitle_->clear();
    if (taskNotes_)
        taskNotes_->clear();
}

void TaskViewController::closeForm()
{
    kit::ui::dismissViewController(this, true);
}

std::unique_ptr<TaskViewController> makeTaskScreen()
{
    return std::make_unique<TaskViewController>(TaskServices::fromApplication());
}

} // namespace tasks
