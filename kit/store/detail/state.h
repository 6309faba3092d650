#pragma once
// Internal: the records behind Object, Context and Store.

#include "kit/store/detail/connection.h"
#include "kit/store/model.h"
#include "kit/store/object.h"
#include "kit/store/status.h"

#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kit::store {
class Context;
}

namespace kit::store::detail {

struct ContextState;

// One row as a context holds it. values are typed (see fromStored); image values are the
// transformer's reverse value and are loaded on first read (loaded[i] false until then).
struct Row {
    ContextState* context = nullptr; // null once the context has gone
    std::shared_ptr<const Entity> info;
    int entity = -1;
    std::int64_t key = 0;
    std::vector<QVariant> values;
    std::vector<std::uint8_t> loaded;
    std::vector<std::uint8_t> changed; // changed since the last save
    // Per attribute: how many times it was set (so a value handed to the writer can be told from
    // one set since), and the count of the value handed to the writer that it has not yet written
    // (0 for none). Only the main context hands values over. Both stay empty until the row is
    // first set or handed over: most rows are only read, and a library of thousands holds one each.
    std::vector<std::uint64_t> version;
    std::vector<std::uint64_t> handed;
    bool inserted = false;             // not in the file yet
    bool deleted = false;              // removed (pending when still in the context's changes)

    std::uint64_t versionOf(size_t a) const { return version.empty() ? 0 : version[a]; }
    std::uint64_t handedOf(size_t a) const { return handed.empty() ? 0 : handed[a]; }
    // Makes room for the counts, before one is set.
    void track()
    {
        if (version.empty()) {
            version.assign(values.size(), 0);
            handed.assign(values.size(), 0);
        }
    }
};

struct RowKey {
    int entity;
    std::int64_t key;
    friend bool operator==(const RowKey&, const RowKey&) = default;
    friend bool operator<(const RowKey& a, const RowKey& b)
    {
        return a.entity != b.entity ? a.entity < b.entity : a.key < b.key;
    }
};

struct RowKeyHash {
    size_t operator()(const RowKey& k) const noexcept
    {
        return std::hash<std::int64_t>()(k.key * 31 + k.entity);
    }
};

// A value of a main-context row handed to the writer: the row, the attribute and the row's version
// of that attribute when it was handed.
struct HandedValue {
    RowKey row;
    int attribute;
    std::uint64_t version;
};

// What a saved block changed, to be merged into the main context's rows.
struct ChangeSet {
    struct Update {
        RowKey row;
        std::vector<std::pair<int, QVariant>> values; // attribute index, typed value
    };
    std::vector<Update> updates;
    std::vector<RowKey> deletions;
};

struct StoreShared;

struct ContextState {
    std::shared_ptr<StoreShared> shared;
    Connection* connection = nullptr; // null when closed
    std::unordered_map<RowKey, std::weak_ptr<Row>, RowKeyHash> rows;
    size_t sweepAt = 1024;
    std::map<RowKey, std::shared_ptr<Row>> changes; // inserted, changed or deleted rows, in key order
    std::vector<int> changesPerEntity;
    Status last;
    ChangeSet saved; // what the last save wrote (kept only when collecting for a merge)
    bool collectChanges = false;

    ~ContextState();

    const Entity& entity(int index) const;
    Status setLast(Status s);
    // The row held for key, or null.
    std::shared_ptr<Row> live(const RowKey& key);
    void remember(const std::shared_ptr<Row>& row);
    void noteChanged(const std::shared_ptr<Row>& row);
    void forget(const std::shared_ptr<Row>& row);
    // Loads image attribute a of row from the file; false when it could not be read.
    bool loadImage(Row& row, int a);
    // Loads every attribute but the images that row has not read yet (a row fetched with only some
    // of its attributes); false when the file could not be read.
    bool loadPlain(Row& row);
    // The stored bytes of image attribute a of row, left out of the row; false when unreadable.
    bool readStoredImage(const Row& row, int a, QByteArray& data);
    // Takes in what a block save wrote (changes) and what of this context's own values it carried
    // (handed; written tells whether the save went through). A value the writer has written is no
    // longer a change of this context unless it was set again since; image values written are let
    // go of, to be read from the file again when next wanted.
    void merge(const ChangeSet& changes, const std::vector<HandedValue>& handed, bool written);
    // Drops row from the changes when nothing of it is left to write.
    void settle(const std::shared_ptr<Row>& row);
};

// A fresh state for a context over connection (null: closed).
std::shared_ptr<ContextState> newContextState(std::shared_ptr<StoreShared> shared, Connection* connection);

struct BlockJob {
    std::function<void(Context&)> block;
    std::function<void(const Status&)> completion;
    std::vector<HandedValue> handed; // main-context values the block writes
};

// What a finished block save has to tell the main context: what it wrote, and whether the values
// handed to it were written.
struct FinishedJob {
    ChangeSet changes;
    std::vector<HandedValue> handed;
    bool written = false;
};

// SQL that depends only on the entity, written once at open.
struct EntitySql {
    QString select;             // SELECT "_pk", <plain columns> FROM "E"
    QString insert;             // INSERT INTO "E" ("_pk", <all columns>) VALUES (?, ...)
    std::vector<int> plain;     // attributes in select order (every kind but images)
};

struct StoreShared {
    Model model;
    std::vector<EntitySql> sql;
    std::unique_ptr<std::atomic<std::int64_t>[]> nextKey; // per entity
    std::unique_ptr<Connection> mainConnection;
    std::unique_ptr<Connection> writerConnection;

    // Writer thread.
    std::thread writer;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<BlockJob> jobs;
    bool busy = false;
    bool stopping = false;
    std::weak_ptr<ContextState> mainContext;
    // Block saves written (or failed) and not yet merged into the main context, oldest first.
    std::deque<FinishedJob> finished;

    std::int64_t allocateKey(int entity) { return nextKey[size_t(entity)].fetch_add(1); }
    // Blocks until every block save requested so far has been written.
    void waitForWriter()
    {
        std::unique_lock lock(mutex);
        idle.wait(lock, [&] { return jobs.empty() && !busy; });
    }
    // Main thread only: merges every finished block save into the main context, in order. Run
    // after each block save and by whoever waited for the writer, so that a save of the main
    // context that follows the wait knows which of its values the writer wrote and which it could
    // not write (those it writes itself).
    void mergeFinished();
};

} // namespace kit::store::detail
