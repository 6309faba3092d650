#pragma once
// The open notebook's bookmarks as the bookmark popover lists them (`bookmarkArray`), and every
// change the popover makes to the `Bookmark` rows, without widgets.
//
// Loading lists the notebook's bookmarks by page, lowest first. Adding and deleting are written by
// block saves of the store, with the values taken when the user asks:
// - an add creates the row in its save and, once the save is written, puts the new bookmark first
//   in the list (the list is sorted again only when it is next loaded);
// - a delete takes the bookmark out of the list at once; its save deletes the row.
// A save that fails is told to the user (shell::store::reportSave): an add leaves the list as it
// was, a delete puts the bookmark back where it was in the list.
// Choosing a bookmark hands its page to the page editor through the shared `bookmarkTurnPage` and
// the "bookmarkTurnPage" notification.
//
// Main thread only. The store and the shared state must outlive the list; a save that finishes
// after the list has gone leaves the list alone.

#include "kit/foundation/clock.h"
#include "kit/store/object.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct SharedEditingState;

namespace kit::store {
class Store;
}

namespace editor {

// Names of the notifications of the bookmark popover.
inline constexpr char kAddBookmarkNotification[] = "addBookmark";
inline constexpr char kBookmarkTurnPageNotification[] = "bookmarkTurnPage";
inline constexpr char kDismissPopupNotification[] = "dismissPopup";

// The process-wide bookmark add guard: set by an accepted add, cleared kSeconds later, so that a
// doubled tap adds one bookmark. It clears itself even when the popover that set it has gone.
class BookmarkAddGuard {
public:
    static constexpr double kSeconds = 0.2;

    bool isSet() const { return set_; }
    // Sets the guard and schedules its clearing kSeconds from now.
    void set();
    void clear() { set_ = false; }
    // Clear, with no clearing pending (tests, whose clocks come and go).
    void reset();

private:
    bool set_ = false;
    kit::Timers timers_;
};
BookmarkAddGuard& bookmarkAddGuard();

class BookmarkList {
public:
    BookmarkList(kit::store::Store& store, SharedEditingState& shared);

    // The bookmarks of the shared `currentPadIndex`, "(bookmarkPadID == %@)", by `bookmarkPage`.
    void load();
    const std::vector<kit::store::Object>& bookmarkArray() const { return *bookmarkArray_; }
    // The bookmark's place in the list, or -1.
    int indexOf(const kit::store::Object& bookmark) const;

    // `addBookmark:`: unless the add guard is set, sets it and schedules the save of a bookmark
    // for the shared `currentPadIndex`, `currentPadPage` and `bookmarkTitleNew` (an empty title
    // stays empty). Returns whether the add was accepted.
    bool addBookmark();

    // Swipe deletion: schedules the save that deletes the row and takes it out of the list. False
    // (nothing done) when it is not in the list.
    bool deleteBookmark(const kit::store::Object& bookmark);
    // Called when a bookmark whose deletion could not be stored is back in the list.
    void setOnRestored(std::function<void()> restored);

    // A tap on a bookmark: `bookmarkTurnPage` := its page, then "bookmarkTurnPage".
    void chooseBookmark(const kit::store::Object& bookmark);

private:
    kit::store::Store& store_;
    SharedEditingState& shared_;
    // Shared with the completions of the add saves, which find it gone once the list has gone.
    std::shared_ptr<std::vector<kit::store::Object>> bookmarkArray_;
    std::shared_ptr<std::function<void()>> restored_;
};

} // namespace editor
