/*
 * Lets the user pick a folder for a notebook. MoveToFolderTable fetches every Folder row, sorted
 * by title, when its view loads, and acts as its own table data source. A tap writes the folder's
 * key into the shared editing state and posts kMoveToFolder. MoveToFolder owns that table
 * controller and builds the popover around it: a gradient, a caption, and a container holding the
 * table's view.
 */
#include "shell/notebooks/move_to_folder.h"

#include "kit/foundation/notification_center.h"
#include "kit/store/store.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/notebook_manager.h"
#include "shell/notebooks/popover_gradient.h"
#include "shell/store/model.h"

namespace notebooks {

namespace {
// Used for both the table's own frame and the container MoveToFolder puts it in, so the two always
// match.
const QSizeF kTableSize(350, 225);
}

MoveToFolderTable::MoveToFolderTable(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent)
    : kit::ui::ViewController(parent), appDelegate_(appDelegate), store_(store)
{
    setTitle(QStringLiteral("Folders"));
}

void MoveToFolderTable::loadView()
{
    // Fetched only here, so the rows are the folders that existed when this view was built; a
    // folder added or deleted later is not reflected until the view loads again.
    folders_ = store_.fetchAll(shell::store::entity::Folder, shell::store::folder::title, true);
    table_ = new kit::ui::TableView;
    kit::ui::setFrame(table_, QRectF(QPointF(0, 0), kTableSize));
    table_->setAutoFillBackground(true);
    table_->setStyleSheet(QStringLiteral("background: white;"));
    // The data source is set before reloadData() so the first fill already asks this controller
    // for rows.
    table_->setDataSource(this);
    table_->reloadData();
    setView(table_);
}

int MoveToFolderTable::numberOfRows(kit::ui::TableView&)
{
    return int(folders_.size());
}

double MoveToFolderTable::heightForRow(kit::ui::TableView&, int)
{
    return kRowHeight;
}

void MoveToFolderTable::fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell)
{
    auto* icon = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("FolderMove.png")), &cell);
    icon->setContentMode(kit::ui::ImageView::ContentMode::ScaleAspectFit);
    kit::ui::setFrame(icon, QRectF(10, 6, 33, 33));
    // The label starts at x 55, past the icon (10 + 33 = 43, plus a gap). It is 65 points narrower
    // than the table, which leaves a 10-point right margin: a 350-point table gives a 285-point
    // label.
    auto* label = new kit::ui::Label(QRectF(55, 0, table.width() - 65, kRowHeight),
                                     folders_[size_t(row)].text(shell::store::folder::title), &cell);
    QFont font = label->textFont();
    font.setBold(true);
    font.setPointSizeF(18);
    label->setTextFont(font);
    label->setTextColor(Qt::black);
}

void MoveToFolderTable::didSelectRow(kit::ui::TableView&, int row)
{
    // A row outside the fetched list is ignored, so no key is written and nothing is posted.
    if (row < 0 || row >= int(folders_.size()))
        return;
    // The key is handed over, not the row index, so the manager can look the folder up again and
    // find it missing if it was deleted meanwhile.
    appDelegate_.moveToFolder = folders_[size_t(row)].text(shell::store::folder::folderID);
    kit::postNotification(kMoveToFolder);
}

MoveToFolder::MoveToFolder(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent)
    : kit::ui::ViewController(parent), appDelegate_(appDelegate),
      folders_(std::make_unique<MoveToFolderTable>(appDelegate, store))
{
}

MoveToFolder::~MoveToFolder() = default;

void MoveToFolder::loadView()
{
    const QSizeF size(kMoveToFolderPopoverSize);
    auto* root = new kit::ui::View(QRectF(QPointF(0, 0), size));
    auto* gradient = new PopoverGradientView(root);
    kit::ui::setFrame(gradient, QRectF(QPointF(0, 0), size));
    makeCaption(root, QRectF(90, 10, 220, 40), kit::localized(QStringLiteral("SelectFolder")), 18);
    auto* container = new kit::ui::View(QRectF(QPointF(25, 60), kTableSize), root);
    QWidget* list = folders_->view();
    // The table controller's view is reparented into the container, so it is positioned at (25,
    // 60) inside the popover.
    list->setParent(container);
    kit::ui::setFrame(list, QRectF(QPointF(0, 0), kTableSize));
    list->show();
    setView(root);
}

} // namespace notebooks
