#include "shell/search/library_search.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/popover.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"
#include "shell/search/search_table_view.h"
#include "shell/search/search_view_controller.h"

#include <QPointer>

namespace search {

namespace {

const char kName[] = "librarySearch";
const char kSearchButton[] = "searchicon.png";

// The search popover of one library screen, shown in the library's one popover slot; made with the
// first search and gone with the screen.
class LibrarySearch : public QObject {
public:
    explicit LibrarySearch(RootViewController& root) : QObject(&root), root_(root)
    {
        setObjectName(QString::fromLatin1(kName));
        observers_.on(QString::fromLatin1(kSearchResultSelected), [this] {
            if (shown_ && shown_->isPopoverVisible())
                shown_->dismissPopoverAnimated(true);
        });
    }

    static LibrarySearch& of(RootViewController& root)
    {
        auto* existing = dynamic_cast<LibrarySearch*>(
            root.findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
        return existing ? *existing : *new LibrarySearch(root);
    }

    // The toolbar's search button: a popover shown in the slot (this one or another) only closes.
    void search()
    {
        if (kit::ui::PopoverController* open = root_.popoverController(); open && open->isPopoverVisible()) {
            root_.dismissPopover();
            if (open == shown_)
                abandon();
            return;
        }
        kit::ui::BarButtonItem* button = searchButton();
        if (!button)
            return;
        TessaronAppDelegate& app = appDelegate();
        root_.openPopoverFromBarItem(std::make_unique<SearchViewController>(app, app.store()), kSearchPopoverSize,
                                     button);
        shown_ = root_.popoverController();
        if (shown_)
            connect(shown_, &kit::ui::PopoverController::didDismiss, this, [] { abandon(); });
    }

private:
    kit::ui::BarButtonItem* searchButton() const
    {
        for (kit::ui::BarButtonItem* item : root_.toolbarItems())
            if (item && item->objectName() == QLatin1String(kSearchButton))
                return item;
        return nullptr;
    }

    // Closed without a hit: no page is to show the search text.
    static void abandon() { appDelegate().searchString.clear(); }

    RootViewController& root_;
    // The slot's popover while it is the search's (it goes when the slot takes another).
    QPointer<kit::ui::PopoverController> shown_;
    kit::Observers observers_;
};

} // namespace

} // namespace search

void installSearch()
{
    library::hooks().search = [](RootViewController& root) { search::LibrarySearch::of(root).search(); };
}
