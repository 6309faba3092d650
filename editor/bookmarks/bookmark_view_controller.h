#pragma once
// The bookmark popover's content (370 x 450 points), on the popovers' gradient: a name field with
// the add button, the list of the open notebook's bookmarks, and a page slider with its page number
// and a Go button.
//
// The field proposes a name (the date and time and the page shown); the add button hands the
// field's text over through `bookmarkTitleNew` and "addBookmark", upon which the list adds the
// bookmark and closes the popover. Go hands the slider's page over through `bookmarkTurnPage` and
// "bookmarkTurnPage", upon which the page editor jumps there and closes the popover. The page
// number above the slider follows the thumb every 0.1 s while the popover is shown.
//
// The popover and its list are made anew each time the editor opens it. Main thread only; the
// store and the shared state must outlive the screen.

#include "kit/foundation/clock.h"
#include "kit/ui/view_controller.h"

#include <memory>

struct SharedEditingState;

namespace kit::store {
class Store;
}
namespace kit::ui {
class Button;
class Label;
class Slider;
} // namespace kit::ui
namespace search {
class SearchField;
}

namespace editor {

class BookmarkTableView;

class BookmarkViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 370;
    static constexpr double kHeight = 450;
    static constexpr double kRowHeight = 35;
    static constexpr double kPageLabelSeconds = 0.1; // `sliderTimer`

    BookmarkViewController(SharedEditingState& shared, kit::store::Store& store, QObject* parent = nullptr);
    ~BookmarkViewController() override;

    // The name field, the list, the slider and its page number, and the two buttons (null until the
    // view is loaded).
    search::SearchField* bookmarkname() const { return bookmarkname_; }
    BookmarkTableView* bookmarks() const { return bookmarks_.get(); }
    kit::ui::Slider* pageSlider() const { return pageSlider_; }
    kit::ui::Label* pageLabel() const { return pageLabel_; }
    kit::ui::Button* addButton() const { return addButton_; }
    kit::ui::Button* goButton() const { return goButton_; }

    // The add button: `bookmarkTitleNew` := the field's text, "addBookmark", the field emptied.
    void addBookmark();
    // The Go button: `bookmarkTurnPage` := the slider's page, "bookmarkTurnPage".
    void gotoPage();
    // `pageLabel` := the slider's page.
    void updatePage();

protected:
    void loadView() override;
    void viewWillDisappear(bool animated) override;

private:
    void buildNameRow(QWidget* root);
    void buildList(QWidget* root);
    void buildPageJump(QWidget* root);

    SharedEditingState& shared_;
    kit::store::Store& store_;
    std::unique_ptr<BookmarkTableView> bookmarks_;
    // Children of the view, which lives as long as the screen.
    search::SearchField* bookmarkname_ = nullptr;
    kit::ui::Slider* pageSlider_ = nullptr;
    kit::ui::Label* pageLabel_ = nullptr;
    kit::ui::Button* addButton_ = nullptr;
    kit::ui::Button* goButton_ = nullptr;
    kit::Timers sliderTimer_;
};

} // namespace editor
