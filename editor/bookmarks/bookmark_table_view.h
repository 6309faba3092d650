#pragma once
// The bookmark list inside the bookmark popover (320 x 250 points): one row a bookmark with its
// title in white, over the table colour of the visual style ("UIStyle" 1 brown, 0 grey). A tap on a
// row jumps to the bookmark's page; a swipe to the left offers to delete the bookmark, and deleting
// slides its row out to the right. The list adds the bookmark the popover asks for when "addBookmark"
// comes, and 0.2 s later posts "dismissPopup", upon which the page editor closes the popover.
//
// What is listed and every change to the rows are BookmarkList's; this class holds the widgets.
// Main thread only; its observer and delayed calls go with it.

#include "editor/bookmarks/bookmark_list.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/table_view.h"
#include "kit/ui/view_controller.h"

#include <QPointer>

namespace editor {

class BookmarkTableView : public kit::ui::ViewController, private kit::ui::TableViewDataSource {
    Q_OBJECT
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 250;
    static constexpr double kDefaultRowHeight = 44;

    // store and shared must outlive the list.
    BookmarkTableView(kit::store::Store& store, SharedEditingState& shared, QObject* parent = nullptr);
    ~BookmarkTableView() override;

    const std::vector<kit::store::Object>& bookmarkArray() const { return list_.bookmarkArray(); }
    kit::ui::TableView* tableView() const { return table_; }
    void setRowHeight(double height);

    // "addBookmark": adds the bookmark unless the add guard is set; resetAddingBookMark follows
    // BookmarkAddGuard::kSeconds later.
    void addBookmark();
    // Posts "dismissPopup" (the add guard clears itself at the same moment).
    void resetAddingBookMark();
    // The row's delete button: the bookmark goes from the list at once, its row slides out.
    void commitDelete(int row);
    // A tap on a row: jump to the bookmark's page.
    void didSelectRow(kit::ui::TableView& table, int row) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    int numberOfRows(kit::ui::TableView& table) override;
    double heightForRow(kit::ui::TableView& table, int row) override;
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;
    void reloadRows();

    BookmarkList list_;
    QPointer<kit::ui::TableView> table_;
    double rowHeight_ = kDefaultRowHeight;
    kit::Observers observers_;
    kit::Timers timers_;
};

} // namespace editor
