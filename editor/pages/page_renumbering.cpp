/*
 * Deletes or frees a page number in one notebook and renumbers, in a single store save, the page
 * rows and every bookmark, recording and image row that names a page by number. Changes logs each
 * edit so that a failed save puts the old numbers back and cancels the removals. A deletion closes
 * up numbers only as far as the first gap above the deleted page. An insertion shifts every number
 * above `after` up by one.
 */
#include "editor/pages/page_renumbering.h"

#include "kit/store/store.h"
#include "shell/store/model.h"

#include <QVariant>

#include <unordered_set>
#include <vector>

namespace editor {

namespace model = shell::store;
using kit::store::Object;
using kit::store::Predicate;

namespace {

// The rows besides the pages that name a page of a notebook by its number.
struct PageRows {
    const char* entity;
    const char* notebookPredicate;
    const char* pageAttribute;
};
// Both operations loop over this list, so a row kind that names pages is renumbered only if it is
// listed here.
constexpr PageRows kRowsOnPages[] = {
    {model::entity::Bookmark, "(bookmarkPadID == %@)", model::bookmark::bookmarkPage},
    {model::entity::RecordingSpots, "(recordingPadID == %@)", model::recording::recordingPageNO},
    {model::entity::Image, "(imagePadID == %@)", model::image::imagePageNO},
};

std::vector<Object> notebookPages(kit::store::Store& store, const QString& padId)
{
    return store.fetch(model::entity::Page, Predicate("(pagePadID == %@)", {padId}));
}

int pageNumber(const Object& row, const char* attribute)
{
    return int(row.integer(attribute));
}

// The changes one operation makes to the main context, so that they are taken back when its save
// fails: the rows then show the numbering the file holds.
class Changes {
public:
    explicit Changes(kit::store::Store& store) : store_(store) {}

    void renumber(Object& row, const char* attribute, int number)
    {
        // The old value is kept before the write so that save() can restore it.
        numbers_.push_back({row, attribute, row.value(attribute)});
        row.setInteger(attribute, number);
    }
    void remove(const Object& row)
    {
        store_.remove(row);
        removed_.push_back(row);
    }
    kit::store::Status save()
    {
        const kit::store::Status status = store_.save();
        // On failure every logged number is set back and every logged removal cancelled, undoing
        // this operation's edits in the context.
        if (!status) {
            for (auto& [row, attribute, old] : numbers_)
                row.setValue(attribute, old);
            for (const Object& row : removed_)
                store_.context().cancelRemoval(row);
        }
        return status;
    }

private:
    struct Number {
        Object row;
        const char* attribute;
        QVariant old;
    };
    kit::store::Store& store_;
    std::vector<Number> numbers_;
    std::vector<Object> removed_;
};

} // namespace

// Example: pages 1, 2, 3 and 5 with 2 deleted leaves {1, 3, 5}. The search starts at 3, which is
// taken, and returns 4.
int firstFreeNumberAbove(const std::vector<int>& remaining, int deleted)
{
    const std::unordered_set<int> taken(remaining.begin(), remaining.end());
    int free = deleted + 1;
    while (taken.count(free))
        ++free;
    return free;
}

// With deleted 2 and firstFree 4: 2 gives nullopt, 3 becomes 2, and 1 and 5 keep their numbers, so
// the gap absorbs the shift.
std::optional<int> numberAfterDeletion(int number, int deleted, int firstFree)
{
    if (number == deleted)
        return std::nullopt;
    if (number > deleted && number < firstFree)
        return number - 1;
    return number;
}

// With after 3: 4 becomes 5 and 3 stays, leaving 4 free.
int numberAfterInsertion(int number, int after)
{
    return number > after ? number + 1 : number;
}

Renumbering deletePageAndRenumber(kit::store::Store& store, const QString& padId, int number)
{
    Renumbering result;
    Changes changes(store);
    const Object deleted = store.fetchFirst(model::entity::Page,
                                            Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, number}));
    result.pageFound = bool(deleted);
    // A missing page does not stop the renumbering; pageFound reports it to the caller.
    if (deleted)
        changes.remove(deleted);

    // The deleted row is left out of fetches from here on.
    std::vector<Object> pages = notebookPages(store, padId);
    std::vector<int> remaining;
    remaining.reserve(pages.size());
    for (const Object& row : pages)
        remaining.push_back(pageNumber(row, model::page::pageNO));
    const int firstFree = firstFreeNumberAbove(remaining, number);

    for (Object& row : pages) {
        const int old = pageNumber(row, model::page::pageNO);
        // Another row with the deleted number (a store that already had two) stays where it is.
        const int now = numberAfterDeletion(old, number, firstFree).value_or(old);
        if (now != old) {
            changes.renumber(row, model::page::pageNO, now);
            ++result.pagesMoved;
        }
    }
    for (const PageRows& kind : kRowsOnPages) {
        for (Object& row : store.fetch(kind.entity, Predicate(kind.notebookPredicate, {padId}))) {
            const int old = pageNumber(row, kind.pageAttribute);
            const auto now = numberAfterDeletion(old, number, firstFree);
            // Rows on the deleted page are removed rather than renumbered.
            if (!now) {
                changes.remove(row);
                ++result.rowsDeleted;
            } else if (*now != old) {
                changes.renumber(row, kind.pageAttribute, *now);
                ++result.rowsMoved;
            }
        }
    }
    // A failed status means every change above has been taken back.
    result.status = changes.save();
    return result;
}

Renumbering makeRoomAfter(kit::store::Store& store, const QString& padId, int after)
{
    Renumbering result;
    Changes changes(store);
    // No page row is created here; only the number after+1 is freed.
    for (Object& row : notebookPages(store, padId)) {
        const int old = pageNumber(row, model::page::pageNO);
        if (const int now = numberAfterInsertion(old, after); now != old) {
            changes.renumber(row, model::page::pageNO, now);
            ++result.pagesMoved;
        }
    }
    for (const PageRows& kind : kRowsOnPages) {
        for (Object& row : store.fetch(kind.entity, Predicate(kind.notebookPredicate, {padId}))) {
            const int old = pageNumber(row, kind.pageAttribute);
            if (const int now = numberAfterInsertion(old, after); now != old) {
                changes.renumber(row, kind.pageAttribute, now);
                ++result.rowsMoved;
            }
        }
    }
    result.status = changes.save();
    return result;
}

} // namespace editor
