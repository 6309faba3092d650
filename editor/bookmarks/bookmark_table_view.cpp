#include "editor/bookmarks/bookmark_table_view.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/store/model.h"

#include <QMouseEvent>

#include <cmath>
#include <functional>

namespace editor {

using kit::store::Object;

namespace {

const QColor kBrownTable(153, 102, 51);
const QColor kGreyTable(128, 128, 128);
const QColor kSelectionGrey(190, 190, 190);
const QColor kDeleteRed(200, 30, 30);

QFont arialMT(double points)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSizeF(points);
    return font;
}

// One bookmark's row: its title, grey while pressed. A sideways drag of more than kSwipe points is
// a swipe: to the left it shows the delete button at the row's right end, to the right it hides it.
// A click that is no swipe chooses the row, or only hides the delete button while that shows.
class BookmarkRow : public kit::ui::View {
public:
    static constexpr double kSwipe = 30;
    static constexpr double kDeleteWidth = 80;

    BookmarkRow(const QRectF& frame, const QString& title, QWidget* parent) : kit::ui::View(frame, parent)
    {
        auto* label = new kit::ui::Label(QRectF(10, 0, frame.width() - 20, frame.height()), title, this);
        label->setTextFont(arialMT(18));
        label->setTextColor(Qt::white);

        deleteButton_ = new kit::ui::Button(kit::ui::Button::Type::Custom,
                                            QRectF(frame.width() - kDeleteWidth - 6, (frame.height() - 30) / 2, kDeleteWidth, 30), this);
        deleteButton_->setObjectName(QStringLiteral("deleteBookmark"));
        deleteButton_->setTitle(kit::localized(QStringLiteral("BookmarkDelete")));
        deleteButton_->setTitleColor(Qt::white);
        deleteButton_->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(kDeleteRed.name()));
        deleteButton_->hide();
    }

    kit::ui::Button* deleteButton() const { return deleteButton_; }
    std::function<void()> onChoose;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = event->button() == Qt::LeftButton;
        swiped_ = false;
        start_ = event->position();
        showPressed(pressed_);
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        event->accept();
        if (!pressed_ || swiped_)
            return;
        const QPointF moved = event->position() - start_;
        if (std::fabs(moved.x()) <= kSwipe || std::fabs(moved.x()) <= std::fabs(moved.y()))
            return;
        swiped_ = true;
        showPressed(false);
        deleteButton_->setVisible(moved.x() < 0);
        deleteButton_->raise();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        const bool click = pressed_ && !swiped_ && rect().contains(event->position().toPoint());
        pressed_ = false;
        showPressed(false);
        if (!click)
            return;
        if (deleteButton_->isVisible())
            deleteButton_->hide();
        else if (onChoose)
            onChoose();
    }

private:
    void showPressed(bool pressed) { setBackgroundColor(pressed ? kSelectionGrey : QColor()); }

    kit::ui::Button* deleteButton_ = nullptr;
    QPointF start_;
    bool pressed_ = false;
    bool swiped_ = false;
};

} // namespace

BookmarkTableView::BookmarkTableView(kit::store::Store& store, SharedEditingState& shared, QObject* parent)
    : kit::ui::ViewController(parent), list_(store, shared)
{
}

BookmarkTableView::~BookmarkTableView()
{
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
    observers_.on(QString::fromLatin1(kAddBookmarkNotification), [this] { addBookmark(); });
    table_->setDataSource(this);
    table_->reloadData();
}

void BookmarkTableView::setRowHeight(double height)
{
    rowHeight_ = height;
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
    if (row < 0 || row >= int(bookmarkArray().size()))
        return;
    if (!list_.deleteBookmark(bookmarkArray()[std::size_t(row)]))
        return;
    QWidget* content = nullptr;
    if (table_)
        if (auto* cell = table_->cellForRow(row))
            content = cell->findChild<QWidget*>(QStringLiteral("Cell"), Qt::FindDirectChildrenOnly);
    if (!content) {
        reloadRows();
        return;
    }
    kit::ui::animate(kDeleteSlideSeconds, [content] {
        kit::ui::setFrame(content, kit::ui::frame(content).translated(kit::ui::frame(content).width(), 0));
    }, [self = QPointer<BookmarkTableView>(this)](bool) {
        if (self)
            self->reloadRows();
    });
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
    auto* view = new BookmarkRow(kit::ui::bounds(&cell), bookmark.text(shell::store::bookmark::bookmarkTitle), &cell);
    view->setObjectName(QStringLiteral("Cell"));
    view->show();
    // The row acts on the bookmark it was built for, found again when it acts: a deletion may have
    // moved it up since.
    view->onChoose = [this, &table, bookmark] { didSelectRow(table, list_.indexOf(bookmark)); };
    view->deleteButton()->setAction([this, bookmark] { commitDelete(list_.indexOf(bookmark)); });
}

} // namespace editor
