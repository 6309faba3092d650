/*
 * Shows BookmarkList's rows in a table, building each row's widget when the table fills a cell and
 * wiring its tap and delete button back through the list. loadView builds the widgets. viewDidLoad
 * loads the list and attaches the data source before the first reloadData, so the first draw
 * already has rows. Adds arrive through the "addBookmark" observer and deletes through a row's
 * button. Both go to the list, and this class only redraws and schedules the popover's dismissal.
 */
#include "editor/bookmarks/bookmark_table_view.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "kit/ui/swipe_delete_row.h"
#include "shell/store/model.h"

namespace editor {

using kit::store::Object;

namespace {

const QColor kBrownTable(153, 102, 51);
const QColor kGreyTable(128, 128, 128);
const QColor kSelectionGrey(190, 190, 190);

// One bookmark's row: its title in white "ArialMT" 18, grey while pressed.
kit::ui::SwipeDeleteRow* makeRow(const QRectF& frame, const QString& title, QWidget* parent)
{
    auto* row = new kit::ui::SwipeDeleteRow(frame, kit::localized(QStringLiteral("BookmarkDelete")), parent);
    row->setObjectName(QStringLiteral("Cell"));
    row->setSelectionColor(kSelectionGrey);
    row->deleteButton()->setObjectName(QStringLiteral("deleteBookmark"));
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSize(18);
    auto* label = new kit::ui::Label(QRectF(10, 0, frame.width() - 20, frame.height()), title, row);
    label->setTextFont(font);
    label->setTextColor(Qt::white);
    label->lower(); // beneath the delete button
    return row;
}

} // namespace

BookmarkTableView::BookmarkTableView(kit::store::Store& store, SharedEditingState& shared, QObject* parent)
    : kit::ui::ViewController(parent), list_(store, shared)
{
}

BookmarkTableView::~BookmarkTableView()
{
    // The table is held through a QPointer and may outlive this object; dropping the data source
    // stops it from calling back into a destroyed controller.
    if (table_)
        table_->setDataSource(nullptr);
}

void BookmarkTableView::loadView()
{
    const QRectF bounds(0, 0, kWidth, kHeight);
    auto* root = new kit::ui::View(bounds);
    root->setBackgroundColor(Qt::white);
    // The table's own colour, where the visual style gives one.
    auto* tableBackground = new kit::ui::View(bounds, root);
    // Style values other than 1 and 0 leave the background uncoloured, so the root's white shows.
    switch (kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle"))) {
    case 1: tableBackground->setBackgroundColor(kBrownTable); break;
    case 0: tableBackground->setBackgroundColor(kGreyTable); break;
    default: break;
    }
    table_ = new kit::ui::TableView(root);
    table_->setObjectName(QStringLiteral("bookmarkTable"));
    kit::ui::setFrame(table_, bounds);
    setView(root);
}

void BookmarkTableView::viewDidLoad()
{
    list_.load();
    // A delete whose save failed puts the row back in the list, so the table must be drawn again.
    list_.setOnRestored([this] { reloadRows(); });
    observers_.on(QString::fromLatin1(kAddBookmarkNotification), [this] { addBookmark(); });
    table_->setDataSource(this);
    table_->reloadData();
}

void BookmarkTableView::setRowHeight(double height)
{
    rowHeight_ = height;
    // Row heights come from heightForRow, so a new value shows only after a reload.
    reloadRows();
}

void BookmarkTableView::addBookmark()
{
    if (!list_.addBookmark())
        return;
    // The list is not drawn again: the new bookmark shows, in page order, the next time the popover
    // opens, and the popover closes in a moment anyway.
    timers_.after(BookmarkAddGuard::kSeconds, [this] { resetAddingBookMark(); });
}

void BookmarkTableView::resetAddingBookMark()
{
    bookmarkAddGuard().clear();
    kit::postNotification(QString::fromLatin1(kDismissPopupNotification));
}

void BookmarkTableView::commitDelete(int row)
{
    // A -1 from indexOf, for a bookmark no longer listed, ends here.
    if (row < 0 || row >= int(bookmarkArray().size()))
        return;
    if (!list_.deleteBookmark(bookmarkArray()[std::size_t(row)]))
        return;
    // The swipe row is found by its "Cell" object name. When there is none, the table is reloaded
    // at once instead of animating.
    auto* content = table_ && table_->cellForRow(row)
                        ? table_->cellForRow(row)->findChild<kit::ui::SwipeDeleteRow*>(QStringLiteral("Cell"))
                        : nullptr;
    if (content)
        content->slideOut([this] { reloadRows(); });
    else
        reloadRows();
}

void BookmarkTableView::didSelectRow(kit::ui::TableView&, int row)
{
    if (row >= 0 && row < int(bookmarkArray().size()))
        list_.chooseBookmark(bookmarkArray()[std::size_t(row)]);
}

void BookmarkTableView::reloadRows()
{
    if (table_)
        table_->reloadData();
}

int BookmarkTableView::numberOfRows(kit::ui::TableView&)
{
    return int(bookmarkArray().size());
}

double BookmarkTableView::heightForRow(kit::ui::TableView&, int)
{
    return rowHeight_;
}

void BookmarkTableView::fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell)
{
    const Object bookmark = bookmarkArray()[std::size_t(row)];
    auto* view = makeRow(kit::ui::bounds(&cell), bookmark.text(shell::store::bookmark::bookmarkTitle), &cell);
    view->show();
    // The row acts on the bookmark it was built for, found again when it acts: a deletion may have
    // moved it up since.
    view->onTap = [this, &table, bookmark] { didSelectRow(table, list_.indexOf(bookmark)); };
    view->deleteButton()->setAction([this, bookmark] { commitDelete(list_.indexOf(bookmark)); });
}

} // namespace editor
