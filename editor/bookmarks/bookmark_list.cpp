/*
 * Keeps the open notebook's bookmark rows in a shared vector and changes them through the store's
 * block saves. In each save, the first block runs against a store Context and the second receives
 * the Status. The completions hold the vector and the restore callback only through weak pointers,
 * so they do nothing once the list is gone. Adds are gated by one process-wide guard that a timer
 * clears. Deletes change the vector at once and undo that only when the save fails.
 */
#include "editor/bookmarks/bookmark_list.h"

#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/store/predicate.h"
#include "kit/store/store.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "shell/store/save_failures.h"

#include <algorithm>

namespace editor {

namespace bookmark = shell::store::bookmark;
using kit::store::Context;
using kit::store::Object;
using kit::store::ObjectId;
using kit::store::Status;

// ---- the add guard ----

void BookmarkAddGuard::set()
{
    set_ = true;
    // Cancelling first leaves exactly one clearing pending, so an earlier timer cannot clear the
    // guard before kSeconds have passed since this set.
    timers_.cancelAll();
    timers_.after(kSeconds, [this] { clear(); });
}

void BookmarkAddGuard::reset()
{
    // Cancelling before clearing keeps a pending clearing from running after this call.
    timers_.cancelAll();
    set_ = false;
}

BookmarkAddGuard& bookmarkAddGuard()
{
    // Never destroyed: a clearing still pending at exit must not reach a destroyed guard.
    static auto* guard = new BookmarkAddGuard;
    return *guard;
}

// ---- the list ----

BookmarkList::BookmarkList(kit::store::Store& store, SharedEditingState& shared)
    : store_(store)
    , shared_(shared)
    , bookmarkArray_(std::make_shared<std::vector<Object>>())
    , restored_(std::make_shared<std::function<void()>>())
{
}

void BookmarkList::setOnRestored(std::function<void()> restored)
{
    *restored_ = std::move(restored);
}

// Replaces the vector's contents rather than the pointer, so completions already holding it see
// the reloaded rows.
void BookmarkList::load()
{
    *bookmarkArray_ = store_.fetchAll(shell::store::entity::Bookmark, bookmark::bookmarkPage, true,
                                      kit::store::Predicate("(bookmarkPadID == %@)", {shared_.currentPadIndex}));
}

int BookmarkList::indexOf(const Object& row) const
{
    // Objects are compared with ==. A row that is not found gives -1, which every caller treats as
    // not listed.
    const auto it = std::find(bookmarkArray_->begin(), bookmarkArray_->end(), row);
    return it == bookmarkArray_->end() ? -1 : int(it - bookmarkArray_->begin());
}

bool BookmarkList::addBookmark()
{
    BookmarkAddGuard& guard = bookmarkAddGuard();
    // A second tap within kSeconds of an accepted add is refused and schedules no save.
    if (guard.isSet())
        return false;
    guard.set();

    // Taken now: the user may turn the page or type another name before the save runs.
    const QString padId = shared_.currentPadIndex;
    // A page that is not known yet is saved as 0.
    const int page = shared_.currentPadPage.value_or(0);
    const QString title = shared_.bookmarkTitleNew;
    // Written by the save on the store's writer thread, read by its completion on the main thread.
    auto created = std::make_shared<ObjectId>();
    store_.saveInBlock(
        [padId, page, title, created](Context& context) {
            Object row = context.create(shell::store::entity::Bookmark);
            row.setText(bookmark::bookmarkPadID, padId);
            row.setInteger(bookmark::bookmarkPage, page);
            row.setText(bookmark::bookmarkTitle, title);
            *created = row.id();
        },
        [&store = store_, list = std::weak_ptr(bookmarkArray_), created](const Status& status) {
            // The outcome is reported before anything else, so a failure is told to the user even
            // when the list has gone.
            shell::store::reportSave(shell::store::Unsaved::Bookmark, status);
            auto array = list.lock();
            // A failed add leaves the list untouched. A successful one looks the row up again in
            // the main context, by the id the save recorded.
            if (!status || !array)
                return;
            // The row goes to the front, not to its page's place; page order returns on the next
            // load.
            if (Object row = store.context().object(*created))
                array->insert(array->begin(), row);
        });
    return true;
}

bool BookmarkList::deleteBookmark(const Object& row)
{
    const int index = indexOf(row);
    if (index < 0)
        return false;
    const ObjectId id = row.id();
    store_.saveInBlock(
        [id](Context& context) {
            if (Object found = context.object(id))
                context.remove(found);
        },
        [&store = store_, id, index, list = std::weak_ptr(bookmarkArray_),
         restored = std::weak_ptr(restored_)](const Status& status) {
            shell::store::reportSave(shell::store::Unsaved::BookmarkDeletion, status);
            auto array = list.lock();
            // Success needs nothing more: the row already left the list when the delete was asked.
            if (status || !array)
                return;
            const Object row = store.context().object(id);
            // Nothing is put back when the row has gone from the store anyway, or is already
            // listed again, for example after a reload.
            if (!row || std::find(array->begin(), array->end(), row) != array->end())
                return;
            // Still in the store: back in the list where it was.
            array->insert(array->begin() + std::min<std::ptrdiff_t>(index, std::ssize(*array)), row);
            // The callback runs only when its holder still exists and a callback was set.
            if (auto onRestored = restored.lock(); onRestored && *onRestored)
                (*onRestored)();
        });
    // The row leaves the list before the save completes, so the table can be drawn without it at
    // once.
    bookmarkArray_->erase(bookmarkArray_->begin() + index);
    return true;
}

void BookmarkList::chooseBookmark(const Object& row)
{
    shared_.bookmarkTurnPage = int(row.integer(bookmark::bookmarkPage));
    // The page is stored before the post, so observers read the chosen page.
    kit::postNotification(QString::fromLatin1(kBookmarkTurnPageNotification));
}

} // namespace editor
