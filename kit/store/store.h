#pragma once
// The object store: rows of the entities of a Model, kept in one SQLite file (journal mode WAL).
//
// How to use:
//     kit::store::Store store;
//     if (auto s = store.open(path, model); !s) kit::log(kit::store::describe(s));
//     auto page = store.create("Page");                     // a new row in the main context
//     page.setText("pagePadID", padId); page.setInteger("pageNO", 1);
//     store.save();                                         // one transaction, synchronous
//     auto pages = store.fetchAll("Page", "pageNO", true, Predicate("(pagePadID == %@)", {padId}));
//     auto one = store.fetchFirst("Page", Predicate("(pagePadID == %@) AND (pageNO == %i)", {padId, 2}));
//     const auto id = one.id();                              // capture on the main thread...
//     store.saveInBlock([id, html](Context& c) {             // ...runs on the writer thread
//         if (auto row = c.object(id)) row.setText("text", html);
//     }, [](const Status& s) { /* main thread, after the main context has the change */ });
//     store.close();
//
// Contexts. The main context (main thread) holds the rows that the application reads and changes;
// changes stay in memory until save(). Fetches see the main context's unsaved changes: new rows
// that match, changed rows judged by their changed values, deleted rows left out. Block saves run
// on one private writer thread, in the order they were requested, each in a fresh context of its
// own that sees only the file (a row the main context created and has not saved is not found
// there); its changes are written in one transaction, then merged into the main context's rows
// (attributes that the main context itself changed and has not saved keep the main context's
// value; pictures are not kept in the rows but read from the file again when wanted), then the
// completion runs on the main thread. saveValuesInBackground() hands values the main context has
// set to the writer: once written they are no longer the main context's to save.
//
// Rows of the main context are let go of when no handle holds them and they have no unsaved
// change, so memory does not grow with the rows read.
//
// While a Store has the file open it is the file's only writer: it hands out the row keys itself.
//
// Errors: every operation leaves its Status in lastStatus(); failed fetches return nothing, log
// the error and leave the file untouched. A failed save rolls its transaction back and keeps the
// context's changes, so a later save can write them.

#include "kit/store/model.h"
#include "kit/store/object.h"
#include "kit/store/predicate.h"
#include "kit/store/status.h"

#include <QAnyStringView>
#include <QStringList>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kit::store {

namespace detail {
struct BackgroundTask;
class Connection;
struct ContextAccess;
struct ContextState;
struct StoreShared;
} // namespace detail

// A set of rows being read and changed on one thread, over one connection to the file.
class Context {
public:
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context();

    // Reading. Rows come back in no particular order unless a sort key is given; sorting puts rows
    // without a value first when ascending. A default Predicate matches every row.
    std::vector<Object> fetchAll(QAnyStringView entity);
    std::vector<Object> fetchAll(QAnyStringView entity, QAnyStringView sortKey, bool ascending,
                                 const Predicate& where = {});
    std::vector<Object> fetch(QAnyStringView entity, const Predicate& where);
    // As fetchAll, reading only the attributes readNow names with each row (never images) and the
    // others when first asked for: for a long list of which only a few rows are looked at whole. A
    // row this context already holds comes back as it is.
    std::vector<Object> fetchReading(QAnyStringView entity, const Predicate& where, const QStringList& readNow,
                                     QAnyStringView sortKey = {}, bool ascending = true);
    // The identities of the matching rows, in the order of sortKey (in key order without one; ties
    // in key order), without making a row of any: for a long list whose rows are read as they come
    // into view (object()). An attribute with a collation is read along its index. With unsaved
    // changes to the entity the rows are judged and sorted in memory instead, in the same order.
    // Empty on error.
    std::vector<ObjectId> fetchIds(QAnyStringView entity, const Predicate& where, QAnyStringView sortKey = {},
                                   bool ascending = true);
    // The first matching row (in sort order when a sort key is given), or a null Object: with
    // lastStatus() Ok when no row matches, failed when the rows could not be read (a damaged file),
    // which is not "none": a caller that makes the row when there is none must look.
    Object fetchFirst(QAnyStringView entity, const Predicate& where = {}, QAnyStringView sortKey = {},
                      bool ascending = true);
    // How many rows match; -1 on error.
    int count(QAnyStringView entity, const Predicate& where = {});
    // Every saved row of entity, in key order, with how much each of the attributes named takes in
    // the file (a text's characters, anything else's bytes; 0 for no value), found without reading
    // the values or making rows, so that outsized values can be left alone. Empty on error.
    struct StoredSizes {
        ObjectId id;
        std::vector<std::int64_t> sizes; // one for each attribute named, in that order
    };
    std::vector<StoredSizes> storedSizes(QAnyStringView entity, const QStringList& attributes);
    // The row with this identity in this context (fetched from the file when this context has not
    // seen it yet), or a null Object when the file has no such row or it was deleted here.
    Object object(const ObjectId& id);

    // Writing. create() returns a new row with no values; remove() deletes a row at the next save
    // (a row created and removed before a save never reaches the file).
    Object create(QAnyStringView entity);
    void remove(const Object& object);
    // Takes back a remove() not saved yet, as after a save that failed: the row stays in the file
    // and in fetches, with its other unsaved changes. Does nothing for any other row.
    void cancelRemoval(const Object& object);

    // Writes every change of this context to the file in one transaction and returns when it is
    // there. Returns Ok at once when there is nothing to write.
    Status save();
    bool hasChanges() const;

    // The outcome of the last operation of this context.
    const Status& lastStatus() const;

private:
    friend class Store;
    friend struct detail::ContextAccess;
    Context(std::shared_ptr<detail::StoreShared> shared, detail::Connection* connection);
    std::shared_ptr<detail::ContextState> state_;
};

class Store {
public:
    Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    // Closes the store (see close()).
    ~Store();

    // Opening and closing. open() creates the file when missing, adds missing tables and columns,
    // marks the file as a store and sets journal mode WAL; the folder must exist. The model is
    // copied. Before anything is written, and reading no more than the file's header and schema,
    // it refuses (with the file left as it was and nothing left beside it):
    //   Invalid    the path is longer than the engine can open;
    //   NotAFile   the path names a folder, a pipe or a device;
    //   ReadOnly   the file, the journal files beside it or its folder may not be written, or the
    //              engine itself would only read them (another owner, a read-only disk); found by
    //              beginning a write that is taken back, and Status::files names what blocks it;
    //   Corrupt    the file is not a database (no header);
    //   NotAStore  the file is another program's database. Only our stores are taken: a file with
    //              our mark (whatever a later version added to it, but no trigger or view), an
    //              unmarked one holding exactly the model's tables (made before stores were
    //              marked), and a fresh database with nothing in it and no schema version;
    //   Io, Full, Busy and the like, from the engine or the system.
    // Damage inside the content is not looked for here: see checkIntegrityInBackground().
    Status open(const std::filesystem::path& file, const Model& model);
    bool isOpen() const;
    // The path given to open() (empty when closed): the file actually in use.
    const std::filesystem::path& path() const;
    const Model& model() const;
    // Waits for every requested block save to be written, then closes the file. Unsaved changes of
    // the main context are dropped; save() first to keep them. Rows held by callers stay readable
    // (values already loaded) but can no longer be saved.
    void close();

    // The main context (main thread only; one object for the life of the Store, closed while the
    // store is closed) and shorthands for its operations.
    Context& context();
    std::vector<Object> fetchAll(QAnyStringView entity) { return context().fetchAll(entity); }
    std::vector<Object> fetchAll(QAnyStringView entity, QAnyStringView sortKey, bool ascending,
                                 const Predicate& where = {})
    {
        return context().fetchAll(entity, sortKey, ascending, where);
    }
    std::vector<Object> fetch(QAnyStringView entity, const Predicate& where) { return context().fetch(entity, where); }
    std::vector<Object> fetchReading(QAnyStringView entity, const Predicate& where, const QStringList& readNow)
    {
        return context().fetchReading(entity, where, readNow);
    }
    std::vector<ObjectId> fetchIds(QAnyStringView entity, const Predicate& where, QAnyStringView sortKey = {},
                                   bool ascending = true)
    {
        return context().fetchIds(entity, where, sortKey, ascending);
    }
    Object object(const ObjectId& id) { return context().object(id); }
    Object fetchFirst(QAnyStringView entity, const Predicate& where = {}, QAnyStringView sortKey = {},
                      bool ascending = true)
    {
        return context().fetchFirst(entity, where, sortKey, ascending);
    }
    int count(QAnyStringView entity, const Predicate& where = {}) { return context().count(entity, where); }
    Object create(QAnyStringView entity) { return context().create(entity); }
    void remove(const Object& object) { context().remove(object); }
    Status save() { return context().save(); }
    bool hasChanges() { return context().hasChanges(); }
    const Status& lastStatus() { return context().lastStatus(); }

    // Block saves. block runs later on the store's writer thread with a fresh context; whatever it
    // changes there is saved in one transaction (nothing is written when it changes nothing). Then,
    // on the main thread (kit::clock().postToMain), the changes are merged into the main context
    // and completion (optional) runs with the save's status. Blocks run in request order. block
    // must capture values, not main-thread objects: use Object::id() and Context::object().
    void saveInBlock(std::function<void(Context&)> block, std::function<void(const Status&)> completion = {});
    // Values for one row of the main context, written in the background: they are set on row at
    // once, so every reader on the main thread sees them, and the writer thread writes the same
    // values into the file's row of that identity (nothing when the file has no such row), in
    // request order with the block saves. Once written they are no longer changes of the main
    // context, unless set again since, and image values are let go of (read from the file again
    // when next wanted). save() of the main context leaves such a value to the writer while it is
    // on its way, and writes a value set over it only once the writer has written the older one.
    // When the write fails the values stay changes of the main context, for its next save(). A
    // row not yet saved, or not of the main context, keeps the values as its context's changes.
    using Values = std::vector<std::pair<QString, QVariant>>;
    void saveValuesInBackground(const Object& row, Values values, std::function<void(const Status&)> completion = {});
    // Main thread only. Blocks until every block save requested so far has been written (or has
    // failed) and takes what they wrote into the main context, so that a save() of the main
    // context after it writes whatever the writer could not; their completions then wait on the
    // main thread's queue.
    void waitForBlockSaves();

    // The full check of the file's content (every page read), on a thread and a read-only
    // connection of its own, so that the main thread goes on meanwhile. completion runs on the main
    // thread with Ok, or Corrupt with the engine's findings, or the error that stopped the check.
    // Asked for while a check is under way, it is told that check's outcome. Closing the store
    // stops a check under way; its completions then never run.
    void checkIntegrityInBackground(std::function<void(const Status&)> completion);
    // For whoever must not go on with a damaged store (a backup): completion runs on the main
    // thread with the outcome of the full check since the file was opened, at once (posted) when
    // one has ended, else at the end of the check under way or of one started now. A check that
    // could not run to its end is no outcome: the next call checks again.
    void whenChecked(std::function<void(const Status&)> completion);
    // The outcome of the full check since the file was opened (Ok or Corrupt), or none yet.
    std::optional<Status> checkOutcome() const;

    // Whole-file operations.
    // Writes a consistent copy of the file's committed content to destination (replaced
    // atomically when it exists), while the store stays open and in use.
    Status copySnapshot(const std::filesystem::path& destination);
    // A copy to send away (a backup), made on a thread and a read-only connection of its own in one
    // read transaction, so that neither the main thread nor the block saves wait for it; it holds
    // every block save requested before it. The copy is checked as validateFile() checks a file and
    // is put at destination only when it passes, so that nothing damaged leaves the store.
    // completion runs on the main thread with the copy's status (Corrupt or NotAStore for a copy
    // that did not pass, NotOpen when the store is closed); closing the store stops the copy, and its
    // completion then never runs.
    void copySnapshotInBackground(const std::filesystem::path& destination,
                                  std::function<void(const Status&)> completion);
    // Replaces this store's file by incoming: incoming is validated first (validateFile); when it
    // is bad nothing changes and the store stays open. Otherwise the store is closed (as close())
    // and the file replaced as replaceFile() does. The store is closed afterwards; open it again to
    // use the new content.
    Status replaceWith(const std::filesystem::path& incoming);

    // Replaces the (closed) store file target by a validated copy of incoming: the copy is made and
    // checked beside target, the old file is put aside with its journal (so that the old journal
    // is never applied to the new file), the copy is renamed over target, and the old file goes
    // only once the new one has opened; should it not open, the old file comes back as it was.
    // incoming is left as it was.
    static Status replaceFile(const std::filesystem::path& target, const std::filesystem::path& incoming,
                              const Model& model);
    // Checks that file is a sound store of model: recognised as ours as open() recognises a file,
    // undamaged (the integrity check) and holding every table of the model.
    static Status validateFile(const std::filesystem::path& file, const Model& model);

private:
    void startCheck();
    void checkEnded(const Status& status);
    // Stops the full check and the copies under way (their completions never run).
    void stopBackgroundWork();

    std::shared_ptr<detail::StoreShared> shared_;
    std::shared_ptr<detail::BackgroundTask> check_;
    bool checking_ = false;
    std::optional<Status> checked_;
    std::vector<std::function<void(const Status&)>> checkWaiters_;
    std::vector<std::shared_ptr<detail::BackgroundTask>> copies_;
    std::unique_ptr<Context> main_;
    std::filesystem::path path_;
};

} // namespace kit::store
