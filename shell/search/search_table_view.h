#pragma once
// The list of the search popover: one 50-point row for every page whose text contains the current
// `searchString` (see search_results.h for what a row shows), in page-number order. It fills
// itself when its view loads and again at every "searchStringChanged". Choosing a row puts the
// page's notebook and number in `currentPadIndex` and `currentPadPage` and posts
// "searchResultSelected", upon which the library opens that page.
//
// Main thread only; the shared state and the store must outlive the list.

#include "kit/foundation/notification_center.h"
#include "kit/store/object.h"
#include "kit/ui/table_view.h"
#include "kit/ui/view_controller.h"

#include <QColor>

#include <optional>
#include <vector>

struct SharedEditingState;

namespace kit::store {
class Store;
}

namespace search {

inline constexpr char kSearchStringChanged[] = "searchStringChanged";
inline constexpr char kSearchResultSelected[] = "searchResultSelected";

// The list's background for a "UIStyle" value: grey for 0, brown for 1, white otherwise.
QColor searchListBackground(int uiStyle);

class SearchTableView : public kit::ui::ViewController, public kit::ui::TableViewDataSource {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 50;

    SearchTableView(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent = nullptr);
    ~SearchTableView() override;

    // The matching pages, in the order shown.
    const std::vector<kit::store::Object>& searchArray() const { return searchArray_; }
    kit::ui::TableView* tableView() const { return table_; }

    // Fetches the pages matching `searchString` again and rebuilds the rows.
    void update();

    // The tag stripping of the shared state's pasteboard clean-up (the search shows the same text).
    static QString stripTags(const QString& text);

    // TableViewDataSource
    int numberOfRows(kit::ui::TableView& table) override;
    double heightForRow(kit::ui::TableView& table, int row) override;
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;
    void didSelectRow(kit::ui::TableView& table, int row) override;

protected:
    void loadView() override;

private:
    SharedEditingState& appDelegate_;
    kit::store::Store& store_;
    std::vector<kit::store::Object> searchArray_;
    kit::ui::TableView* table_ = nullptr;
    kit::Observers observers_;
};

} // namespace search
