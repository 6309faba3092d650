#pragma once
// The search popover's content (350 x 560 points): a text field above the list of hits, on the
// popovers' gradient. The field starts with the hint "SearchNotebooks" in grey, emptied when the
// user starts editing; every edit turns the text black, puts it in `searchString` ("" while it has
// two characters or fewer) and posts "searchStringChanged", upon which the list fills again. When
// a hit is chosen ("searchResultSelected") the keyboard goes.
//
// A new popover starts with `searchString` "" and so with an empty list. Main thread only; the
// shared state and the store must outlive the screen.

#include "kit/foundation/notification_center.h"
#include "kit/ui/view_controller.h"

#include <QColor>
#include <QLineEdit>
#include <QSizeF>

#include <memory>

struct SharedEditingState;

namespace kit::store {
class Store;
}

namespace search {

class SearchTableView;

inline constexpr QSizeF kSearchPopoverSize(350, 560);

// The search field: white with a rounded border, "ArialMT" 16 points, its text in the colour given.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    QColor textColor() const { return color_; }
    // When on, the text is emptied the first time the user comes to the field for editing; when the
    // keys come to it as its popover opens, the text is selected instead (typing replaces it, Return
    // keeps it).
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QColor color_ = Qt::black;
    bool clearsOnBeginEditing_ = false;
    bool clearedOnce_ = false;
};

class SearchViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kListTop = 85;

    SearchViewController(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent = nullptr);
    ~SearchViewController() override;

    SearchField* searchstring() const { return searchstring_; }
    SearchTableView* searchTable() const { return searchTable_.get(); }

    // After every edit of the field.
    void startSearching();
    // Hides the keyboard.
    void resignKB();

protected:
    void loadView() override;

private:
    SharedEditingState& appDelegate_;
    std::unique_ptr<SearchTableView> searchTable_;
    SearchField* searchstring_ = nullptr;
    kit::Observers observers_;
};

} // namespace search
