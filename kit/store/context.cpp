#include "kit/store/store.h"

#include "kit/foundation/log.h"
#include "kit/store/detail/connection.h"
#include "kit/store/detail/predicate_tree.h"
#include "kit/store/detail/schema.h"
#include "kit/store/detail/state.h"

#include <algorithm>
#include <limits>

namespace kit::store {

using namespace detail;

// ---- ContextState -------------------------------------------------------------------------------

namespace {

// SELECT "_pk" and the columns of those attributes of entity, in that order.
QString selectOf(const Entity& entity, const std::vector<int>& attributes)
{
    QString columns = QStringLiteral("\"_pk\"");
    for (const int a : attributes)
        columns += QStringLiteral(", ") + quoted(entity.attributes()[size_t(a)].name);
    return QStringLiteral("SELECT %1 FROM %2").arg(columns, quoted(entity.name()));
}

// Takes the values of the current result of a select statement into row: column c + 1 holds
// attribute columns[c]. Values already loaded (or changed) are kept.
void takeColumns(Row& row, const std::vector<int>& columns, const Statement& st)
{
    for (size_t c = 0; c < columns.size(); ++c) {
        const auto a = size_t(columns[c]);
        if (row.loaded[a])
            continue;
        row.values[a] = fromStored(row.info->attributes()[a].kind, st.value(int(c) + 1));
        row.loaded[a] = 1;
    }
}

} // namespace

namespace detail {

ContextState::~ContextState()
{
    for (auto& [key, weak] : rows)
        if (auto row = weak.lock())
            row->context = nullptr;
    for (auto& [key, row] : changes)
        row->context = nullptr;
}

const Entity& ContextState::entity(int index) const
{
    return *shared->model.entities()[size_t(index)];
}

Status ContextState::setLast(Status s)
{
    if (!s.ok())
        kit::log(QStringLiteral("store: %1").arg(describe(s)));
    last = s;
    return s;
}

std::shared_ptr<Row> ContextState::live(const RowKey& key)
{
    auto it = rows.find(key);
    if (it == rows.end())
        return nullptr;
    auto row = it->second.lock();
    if (!row)
        rows.erase(it);
    return row;
}

void ContextState::remember(const std::shared_ptr<Row>& row)
{
    rows[{row->entity, row->key}] = row;
    if (rows.size() >= sweepAt) {
        std::erase_if(rows, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = std::max<size_t>(1024, rows.size() * 2);
    }
}

void ContextState::noteChanged(const std::shared_ptr<Row>& row)
{
    if (changes.emplace(RowKey{row->entity, row->key}, row).second)
        ++changesPerEntity[size_t(row->entity)];
}

void ContextState::forget(const std::shared_ptr<Row>& row)
{
    const RowKey key{row->entity, row->key};
    if (changes.erase(key))
        --changesPerEntity[size_t(row->entity)];
    rows.erase(key);
}

bool ContextState::readStoredImage(const Row& row, int a, QByteArray& data)
{
    data.clear();
    if (!connection)
        return false;
    if (row.inserted)
        return true;
    const Attribute& attr = row.info->attributes()[size_t(a)];
    Statement st(*connection, QStringLiteral("SELECT %1 FROM %2 WHERE \"_pk\" = ?")
                                  .arg(quoted(attr.name), quoted(row.info->name())));
    st.bind(1, QVariant::fromValue<qlonglong>(row.key));
    if (st.next() && !st.isNull(0))
        data = st.blob(0);
    if (!st.status().ok()) {
        setLast(st.status());
        return false;
    }
    return true;
}

bool ContextState::loadImage(Row& row, int a)
{
    if (!connection)
        return false;
    if (row.inserted) {
        row.loaded[size_t(a)] = 1;
        return true;
    }
    QByteArray data;
    if (!readStoredImage(row, a, data))
        return false;
    const Attribute& attr = row.info->attributes()[size_t(a)];
    QVariant value;
    if (!data.isEmpty())
        value = attr.transformer->reverseTransformedValue(data);
    row.values[size_t(a)] = value;
    // Bytes that cannot be decoded read as no value, but are not taken for one: they are read
    // again when wanted, and storedImage() still answers them.
    row.loaded[size_t(a)] = data.isEmpty() || !value.isNull();
    return true;
}

bool ContextState::loadPlain(Row& row)
{
    const EntitySql& sql = shared->sql[size_t(row.entity)];
    if (std::all_of(sql.plain.begin(), sql.plain.end(), [&](int a) { return row.loaded[size_t(a)]; }))
        return true;
    if (!connection)
        return false;
    if (!row.inserted) {
        Statement st(*connection, sql.select + QStringLiteral(" WHERE \"_pk\" = ?"));
        st.bind(1, QVariant::fromValue<qlonglong>(row.key));
        if (st.next())
            takeColumns(row, sql.plain, st);
        if (!st.status().ok()) {
            setLast(st.status());
            return false;
        }
    }
    // A row gone from the file since it was read has no values left to read.
    for (const int a : sql.plain)
        row.loaded[size_t(a)] = 1;
    return true;
}

void ContextState::settle(const std::shared_ptr<Row>& row)
{
    if (row->inserted || row->deleted)
        return;
    if (std::find(row->changed.begin(), row->changed.end(), 1) != row->changed.end())
        return;
    if (changes.erase({row->entity, row->key}))
        --changesPerEntity[size_t(row->entity)];
}

namespace {

bool wrote(const ChangeSet& set, const RowKey& row, int attribute)
{
    for (const auto& update : set.updates) {
        if (!(update.row == row))
            continue;
        for (const auto& [a, value] : update.values)
            if (a == attribute)
                return true;
    }
    return false;
}

} // namespace

void ContextState::merge(const ChangeSet& set, const std::vector<HandedValue>& handedValues, bool written)
{
    // This context's own values that the block carried: written, they are changes no more, unless
    // set again since (that newer value is this context's, written or still to be written by
    // it). Not written, they stay changes, for this context's next save.
    std::vector<std::pair<RowKey, int>> setSince;
    for (const auto& h : handedValues) {
        auto row = live(h.row);
        if (!row || row->deleted)
            continue;
        // The writer is done with it, written or not: nothing of this attribute is on its way
        // any more, unless a later value was handed since.
        if (row->handedOf(size_t(h.attribute)) == h.version)
            row->handed[size_t(h.attribute)] = 0;
        if (row->versionOf(size_t(h.attribute)) != h.version) {
            setSince.emplace_back(h.row, h.attribute);
            continue;
        }
        if (!written || !wrote(set, h.row, h.attribute))
            continue;
        row->changed[size_t(h.attribute)] = 0;
        settle(row);
    }
    for (const auto& update : set.updates) {
        auto row = live(update.row);
        if (!row || row->deleted)
            continue;
        for (const auto& [a, value] : update.values) {
            // This context's own unsaved change wins; it is written with its next save. So does a
            // value it set over the one this block carried, even when it has saved it since.
            if (row->changed[size_t(a)]
                || std::find(setSince.begin(), setSince.end(), std::pair{update.row, a}) != setSince.end())
                continue;
            if (row->info->attributes()[size_t(a)].kind == AttributeKind::Image) {
                // A picture is big: the file has it now, and it is read again when wanted.
                row->values[size_t(a)] = QVariant();
                row->loaded[size_t(a)] = 0;
            } else {
                row->values[size_t(a)] = value;
                row->loaded[size_t(a)] = 1;
            }
        }
    }
    for (const auto& key : set.deletions) {
        if (auto row = live(key)) {
            row->deleted = true;
            forget(row);
        }
    }
}

void StoreShared::mergeFinished()
{
    std::deque<FinishedJob> done;
    {
        std::lock_guard lock(mutex);
        done.swap(finished);
    }
    auto main = mainContext.lock();
    if (!main)
        return;
    for (const auto& job : done)
        main->merge(job.changes, job.handed, job.written);
}

// Builds and reads contexts for the store and its writer thread.
struct ContextAccess {
    static std::unique_ptr<Context> make(std::shared_ptr<StoreShared> shared, Connection* connection)
    {
        return std::unique_ptr<Context>(new Context(std::move(shared), connection));
    }
    static const std::shared_ptr<ContextState>& state(const Context& c) { return c.state_; }
};

std::unique_ptr<Context> makeContext(std::shared_ptr<StoreShared> shared, Connection* connection)
{
    return ContextAccess::make(std::move(shared), connection);
}

std::shared_ptr<ContextState> newContextState(std::shared_ptr<StoreShared> shared, Connection* connection)
{
    auto state = std::make_shared<ContextState>();
    state->connection = connection;
    if (shared)
        state->changesPerEntity.assign(shared->model.entities().size(), 0);
    state->shared = std::move(shared);
    return state;
}

std::shared_ptr<ContextState> stateOf(const Context& context)
{
    return ContextAccess::state(context);
}

} // namespace detail

// ---- Context ------------------------------------------------------------------------------------

Context::Context(std::shared_ptr<StoreShared> shared, Connection* connection)
    : state_(newContextState(std::move(shared), connection))
{
}

Context::~Context() = default;

const Status& Context::lastStatus() const
{
    return state_->last;
}

bool Context::hasChanges() const
{
    return !state_->changes.empty();
}

namespace {

Status notOpen()
{
    return Status::failure(Status::Code::NotOpen, QStringLiteral("the store is not open"));
}

// The entity's index in the model, for an open store; NotOpen or UnknownEntity otherwise.
Status entityOfOpenStore(ContextState& s, QAnyStringView entity, int& index)
{
    if (!s.connection)
        return notOpen();
    index = s.shared->model.indexOf(entity);
    if (index < 0)
        return Status::failure(Status::Code::UnknownEntity, QStringLiteral("no entity %1").arg(entity.toString()));
    return {};
}

// The row for the current result of a select statement: the held one when there is one (it may
// carry unsaved changes), else a new one filled from the columns (the attributes `columns` names,
// in select order), its other attributes read when first asked for.
std::shared_ptr<Row> materialize(ContextState& s, int entity, const Statement& st, const std::vector<int>& columns)
{
    const RowKey key{entity, st.integer(0)};
    if (auto held = s.live(key))
        return held;
    const auto& info = s.shared->model.entities()[size_t(entity)];
    auto row = std::make_shared<Row>();
    row->context = &s;
    row->info = info;
    row->entity = entity;
    row->key = key.key;
    const size_t n = info->attributes().size();
    row->values.resize(n);
    row->loaded.assign(n, 0);
    row->changed.assign(n, 0);
    takeColumns(*row, columns, st);
    s.remember(row);
    return row;
}

// " ORDER BY" the attribute, in its collation when it has one (as its index is kept).
QString orderBy(const Attribute& by, bool ascending)
{
    QString sql = QStringLiteral(" ORDER BY ") + quoted(by.name);
    if (by.collation)
        sql += QStringLiteral(" COLLATE ") + quoted(by.collation->name);
    return sql + (ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
}

// Compares two values of the attribute as the file's ORDER BY does: no value first, texts in the
// attribute's collation when it has one.
int compareSorted(const Attribute& by, const QVariant& a, const QVariant& b)
{
    if (!by.collation || a.isNull() || b.isNull())
        return compareValues(by.kind, a, b);
    const int c = by.collation->compare(a.toString(), b.toString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

struct Query {
    int entity = -1;
    int sort = -1;
    bool ascending = true;
    CompiledPredicate where;
    std::vector<int> columns; // the attributes read with each row: every one but images when empty
};

Status prepare(ContextState& s, QAnyStringView entity, const Predicate& where, QAnyStringView sortKey,
               bool ascending, Query& q)
{
    if (Status st = entityOfOpenStore(s, entity, q.entity); !st)
        return st;
    const Entity& info = s.entity(q.entity);
    if (!where.isValid())
        return Status::failure(Status::Code::InvalidPredicate, where.error());
    if (Status st = compilePredicate(where.root().get(), info, q.where); !st)
        return Status::failure(st.code, QStringLiteral("%1 in \"%2\"").arg(st.message, where.format()));
    if (!sortKey.isEmpty()) {
        q.sort = info.indexOf(sortKey);
        if (q.sort < 0 || info.attributes()[size_t(q.sort)].kind == AttributeKind::Image)
            return Status::failure(Status::Code::UnknownAttribute,
                                   QStringLiteral("%1 cannot be sorted by %2").arg(info.name(), sortKey.toString()));
    }
    q.ascending = ascending;
    return {};
}

// The rows of a prepared query, with this context's unsaved changes applied.
Status run(ContextState& s, const Query& q, bool firstOnly, std::vector<std::shared_ptr<Row>>& out)
{
    const bool pending = s.changesPerEntity[size_t(q.entity)] > 0;
    const EntitySql& entitySql = s.shared->sql[size_t(q.entity)];
    const std::vector<int>& columns = q.columns.empty() ? entitySql.plain : q.columns;
    QString sql = q.columns.empty() ? entitySql.select : selectOf(s.entity(q.entity), q.columns);
    if (!q.where.all)
        sql += QStringLiteral(" WHERE ") + q.where.sql;
    if (q.sort >= 0)
        sql += orderBy(s.entity(q.entity).attributes()[size_t(q.sort)], q.ascending) + QStringLiteral(", \"_pk\"");
    if (firstOnly && !pending)
        sql += QStringLiteral(" LIMIT 1");
    Statement st(*s.connection, sql);
    for (size_t i = 0; i < q.where.binds.size(); ++i)
        st.bind(int(i) + 1, q.where.binds[i]);
    while (st.next()) {
        auto row = materialize(s, q.entity, st, columns);
        // Rows with unsaved changes are judged below by their values in memory.
        if (pending && s.changes.contains({row->entity, row->key}))
            continue;
        if (row->deleted)
            continue;
        out.push_back(std::move(row));
    }
    if (!st.status().ok())
        return st.status();
    if (!pending)
        return {};
    const auto first = s.changes.lower_bound({q.entity, std::numeric_limits<std::int64_t>::min()});
    for (auto it = first; it != s.changes.end() && it->first.entity == q.entity; ++it) {
        const auto& row = it->second;
        if (!row->deleted && matches(q.where, row->values))
            out.push_back(row);
    }
    if (q.sort >= 0) {
        const Attribute& by = s.entity(q.entity).attributes()[size_t(q.sort)];
        const size_t a = size_t(q.sort);
        std::stable_sort(out.begin(), out.end(), [&](const auto& x, const auto& y) {
            const int c = compareSorted(by, x->values[a], y->values[a]);
            if (c != 0)
                return q.ascending ? c < 0 : c > 0;
            return x->key < y->key;
        });
    }
    if (firstOnly && out.size() > 1)
        out.resize(1);
    return {};
}

} // namespace

std::vector<Object> Context::fetchAll(QAnyStringView entity)
{
    return fetchAll(entity, {}, true, Predicate());
}

std::vector<Object> Context::fetch(QAnyStringView entity, const Predicate& where)
{
    return fetchAll(entity, {}, true, where);
}

std::vector<Object> Context::fetchAll(QAnyStringView entity, QAnyStringView sortKey, bool ascending,
                                      const Predicate& where)
{
    return fetchReading(entity, where, {}, sortKey, ascending);
}

std::vector<Object> Context::fetchReading(QAnyStringView entity, const Predicate& where, const QStringList& readNow,
                                          QAnyStringView sortKey, bool ascending)
{
    ContextState& s = *state_;
    Query q;
    std::vector<std::shared_ptr<Row>> rows;
    Status st = prepare(s, entity, where, sortKey, ascending, q);
    for (qsizetype i = 0; st && i < readNow.size(); ++i) {
        const int a = s.entity(q.entity).indexOf(readNow[i]);
        if (a < 0 || s.entity(q.entity).attributes()[size_t(a)].kind == AttributeKind::Image)
            st = Status::failure(Status::Code::UnknownAttribute,
                                 QStringLiteral("%1 has no attribute %2 to read").arg(s.entity(q.entity).name(), readNow[i]));
        else
            q.columns.push_back(a);
    }
    if (st)
        st = run(s, q, false, rows);
    s.setLast(st);
    std::vector<Object> out;
    if (!st)
        return out;
    out.reserve(rows.size());
    for (auto& r : rows)
        out.push_back(Object(std::move(r)));
    return out;
}

std::vector<ObjectId> Context::fetchIds(QAnyStringView entity, const Predicate& where, QAnyStringView sortKey,
                                        bool ascending)
{
    ContextState& s = *state_;
    Query q;
    std::vector<ObjectId> out;
    Status st = prepare(s, entity, where, sortKey, ascending, q);
    if (st && s.changesPerEntity[size_t(q.entity)] > 0) {
        // The file does not hold this context's changes: the rows are judged and sorted in memory.
        std::vector<std::shared_ptr<Row>> rows;
        if (q.sort >= 0)
            q.columns = {q.sort};
        st = run(s, q, false, rows);
        if (st) {
            out.reserve(rows.size());
            for (const auto& row : rows)
                out.push_back({row->entity, row->key});
        }
    } else if (st) {
        const Entity& info = s.entity(q.entity);
        const Attribute* by = q.sort >= 0 ? &info.attributes()[size_t(q.sort)] : nullptr;
        // Along the collation's index the rows come in order, ties in key order, with no text
        // compared; a condition on what the index holds alongside reads no row either: a list of
        // thousands takes hardly longer than one of ten.
        const bool alongIndex = by && by->collation && ascending;
        QString sql = QStringLiteral("SELECT \"_pk\" FROM ") + quoted(info.name());
        if (alongIndex)
            sql += QStringLiteral(" INDEXED BY ") + quoted(collatedIndexName(info, *by));
        if (!q.where.all)
            sql += QStringLiteral(" WHERE ") + q.where.sql;
        sql += by ? orderBy(*by, ascending) + QStringLiteral(", \"_pk\"") : QStringLiteral(" ORDER BY \"_pk\"");
        Statement stmt(*s.connection, sql);
        for (size_t i = 0; i < q.where.binds.size(); ++i)
            stmt.bind(int(i) + 1, q.where.binds[i]);
        while (stmt.next())
            out.push_back({q.entity, stmt.integer(0)});
        st = stmt.status();
    }
    s.setLast(st);
    if (!st)
        out.clear();
    return out;
}

Object Context::fetchFirst(QAnyStringView entity, const Predicate& where, QAnyStringView sortKey, bool ascending)
{
    ContextState& s = *state_;
    Query q;
    std::vector<std::shared_ptr<Row>> rows;
    Status st = prepare(s, entity, where, sortKey, ascending, q);
    if (st)
        st = run(s, q, true, rows);
    s.setLast(st);
    if (!st || rows.empty())
        return {};
    return Object(std::move(rows.front()));
}

int Context::count(QAnyStringView entity, const Predicate& where)
{
    ContextState& s = *state_;
    Query q;
    Status st = prepare(s, entity, where, {}, true, q);
    if (!st) {
        s.setLast(st);
        return -1;
    }
    if (s.changesPerEntity[size_t(q.entity)] > 0) {
        std::vector<std::shared_ptr<Row>> rows;
        st = run(s, q, false, rows);
        s.setLast(st);
        return st ? int(rows.size()) : -1;
    }
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(quoted(s.entity(q.entity).name()));
    if (!q.where.all)
        sql += QStringLiteral(" WHERE ") + q.where.sql;
    Statement stmt(*s.connection, sql);
    for (size_t i = 0; i < q.where.binds.size(); ++i)
        stmt.bind(int(i) + 1, q.where.binds[i]);
    int n = stmt.next() ? int(stmt.integer(0)) : -1;
    if (!stmt.status().ok()) {
        s.setLast(stmt.status());
        return -1;
    }
    s.setLast({});
    return n;
}

std::vector<Context::StoredSizes> Context::storedSizes(QAnyStringView entity, const QStringList& attributes)
{
    ContextState& s = *state_;
    int e = -1;
    if (Status st = entityOfOpenStore(s, entity, e); !st) {
        s.setLast(st);
        return {};
    }
    const Entity& info = s.entity(e);
    QString columns;
    for (const QString& name : attributes) {
        const int a = info.indexOf(name);
        if (a < 0) {
            s.setLast(Status::failure(Status::Code::UnknownAttribute,
                                      QStringLiteral("%1 has no attribute %2").arg(info.name(), name)));
            return {};
        }
        // length() of a blob is read from the record header; the value itself stays on disk.
        columns += QStringLiteral(", ifnull(length(%1), 0)").arg(quoted(info.attributes()[size_t(a)].name));
    }
    Statement st(*s.connection,
                 QStringLiteral("SELECT \"_pk\"%1 FROM %2 ORDER BY \"_pk\"").arg(columns, quoted(info.name())));
    std::vector<StoredSizes> out;
    while (st.next()) {
        StoredSizes row{{e, st.integer(0)}, {}};
        for (int c = 0; c < attributes.size(); ++c)
            row.sizes.push_back(st.integer(c + 1));
        out.push_back(std::move(row));
    }
    s.setLast(st.status());
    return st.status().ok() ? out : std::vector<StoredSizes>{};
}

Object Context::object(const ObjectId& id)
{
    ContextState& s = *state_;
    if (!s.connection) {
        s.setLast(notOpen());
        return {};
    }
    if (id.entity < 0 || size_t(id.entity) >= s.shared->model.entities().size()) {
        s.setLast(Status::failure(Status::Code::UnknownEntity, QStringLiteral("no such entity")));
        return {};
    }
    s.setLast({});
    if (auto row = s.live({id.entity, id.key}))
        return row->deleted ? Object() : Object(row);
    Statement st(*s.connection, s.shared->sql[size_t(id.entity)].select + QStringLiteral(" WHERE \"_pk\" = ?"));
    st.bind(1, QVariant::fromValue<qlonglong>(id.key));
    std::shared_ptr<Row> row;
    if (st.next())
        row = materialize(s, id.entity, st, s.shared->sql[size_t(id.entity)].plain);
    if (!st.status().ok()) {
        s.setLast(st.status());
        return {};
    }
    return row ? Object(row) : Object();
}

Object Context::create(QAnyStringView entity)
{
    ContextState& s = *state_;
    int e = -1;
    if (Status st = entityOfOpenStore(s, entity, e); !st) {
        s.setLast(st);
        return {};
    }
    const auto& info = s.shared->model.entities()[size_t(e)];
    auto row = std::make_shared<Row>();
    row->context = &s;
    row->info = info;
    row->entity = e;
    row->key = s.shared->allocateKey(e);
    const size_t n = info->attributes().size();
    row->values.resize(n);
    row->loaded.assign(n, 1);
    row->changed.assign(n, 0);
    row->inserted = true;
    s.remember(row);
    s.noteChanged(row);
    s.setLast({});
    return Object(row);
}

void Context::remove(const Object& object)
{
    ContextState& s = *state_;
    const auto& row = object.row_;
    if (!row || row->deleted)
        return;
    if (row->context != &s) {
        s.setLast(Status::failure(Status::Code::Invalid, QStringLiteral("a row of another context cannot be removed here")));
        return;
    }
    row->deleted = true;
    if (row->inserted) {
        // Never written: it simply goes away.
        s.forget(row);
        return;
    }
    s.noteChanged(row);
}

void Context::cancelRemoval(const Object& object)
{
    ContextState& s = *state_;
    const auto& row = object.row_;
    // Only a removal still waiting in this context can be taken back: a saved one is in the file.
    if (!row || !row->deleted || row->context != &s || !s.changes.contains({row->entity, row->key}))
        return;
    row->deleted = false;
    const bool changed = std::find(row->changed.begin(), row->changed.end(), 1) != row->changed.end();
    if (!changed && s.changes.erase({row->entity, row->key}))
        --s.changesPerEntity[size_t(row->entity)];
}

namespace {

// Whether attribute a of row holds the value it handed to the writer, which the writer writes.
bool inFlight(const Row& row, size_t a)
{
    return row.handedOf(a) != 0 && row.handedOf(a) == row.versionOf(a);
}

struct WriteOp {
    std::shared_ptr<Row> row;
    QString sql;
    std::vector<QVariant> binds;
};

// The stored form of attribute a of row, images encoded by their transformer.
Status storedValue(const Row& row, int a, QVariant& out)
{
    const Attribute& attr = row.info->attributes()[size_t(a)];
    const QVariant& v = row.values[size_t(a)];
    if (attr.kind != AttributeKind::Image) {
        out = toStored(attr.kind, v);
        return {};
    }
    if (v.isNull()) {
        out = QVariant();
        return {};
    }
    const QByteArray data = attr.transformer->transformedValue(v);
    if (data.isEmpty())
        return Status::failure(Status::Code::Error,
                               QStringLiteral("%1.%2 could not be encoded").arg(row.info->name(), attr.name));
    out = data;
    return {};
}

} // namespace

Status Context::save()
{
    ContextState& s = *state_;
    if (!s.connection)
        return s.setLast(notOpen());
    if (s.changes.empty())
        return s.setLast({});

    // A value set over one still on its way to the file through the writer is written only after
    // the writer has written that older one, which would otherwise land over it.
    if (s.shared) {
        bool overtakes = false;
        for (const auto& [key, row] : s.changes)
            for (size_t a = 0; a < row->changed.size() && !overtakes; ++a)
                overtakes = row->changed[a] && row->handedOf(a) != 0 && row->handedOf(a) != row->versionOf(a);
        if (overtakes) {
            s.shared->waitForWriter();
            s.shared->mergeFinished();
            if (s.changes.empty())
                return s.setLast({});
        }
    }

    // Encode everything before taking the write lock, so the other connection waits only for the
    // writes themselves.
    std::vector<WriteOp> ops;
    ops.reserve(s.changes.size());
    for (const auto& [key, row] : s.changes) {
        const Entity& info = *row->info;
        const QString table = quoted(info.name());
        WriteOp op{row, {}, {}};
        if (row->deleted) {
            op.sql = QStringLiteral("DELETE FROM %1 WHERE \"_pk\" = ?").arg(table);
            op.binds.push_back(QVariant::fromValue<qlonglong>(row->key));
        } else if (row->inserted) {
            op.sql = s.shared->sql[size_t(row->entity)].insert;
            op.binds.push_back(QVariant::fromValue<qlonglong>(row->key));
            for (size_t a = 0; a < info.attributes().size(); ++a) {
                QVariant v;
                if (Status st = storedValue(*row, int(a), v); !st)
                    return s.setLast(st);
                op.binds.push_back(v);
            }
        } else {
            QString sets;
            for (size_t a = 0; a < info.attributes().size(); ++a) {
                // A value handed to the writer is written there, not here again.
                if (!row->changed[a] || inFlight(*row, a))
                    continue;
                QVariant v;
                if (Status st = storedValue(*row, int(a), v); !st)
                    return s.setLast(st);
                if (!sets.isEmpty())
                    sets += QStringLiteral(", ");
                sets += quoted(info.attributes()[a].name) + QStringLiteral(" = ?");
                op.binds.push_back(v);
            }
            if (sets.isEmpty())
                continue;
            op.sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"_pk\" = ?").arg(table, sets);
            op.binds.push_back(QVariant::fromValue<qlonglong>(row->key));
        }
        ops.push_back(std::move(op));
    }

    // Nothing but values on their way through the writer: no write lock to wait for.
    if (!ops.empty()) {
        Transaction tx(*s.connection);
        if (!tx.status().ok())
            return s.setLast(tx.status());
        for (const auto& op : ops) {
            Statement st(*s.connection, op.sql);
            for (size_t i = 0; i < op.binds.size(); ++i)
                st.bind(int(i) + 1, op.binds[i]);
            if (Status r = st.run(); !r)
                return s.setLast(r); // the transaction rolls back; the changes stay here
        }
        if (Status c = tx.commit(); !c)
            return s.setLast(c);
    }

    // In the file: the rows are clean now.
    ChangeSet saved;
    std::vector<std::shared_ptr<Row>> done;
    done.reserve(s.changes.size());
    for (auto& [key, row] : s.changes)
        done.push_back(row);
    for (const auto& row : done) {
        if (row->deleted) {
            if (s.collectChanges)
                saved.deletions.push_back({row->entity, row->key});
            s.forget(row);
            continue;
        }
        if (s.collectChanges && !row->inserted) {
            ChangeSet::Update u{{row->entity, row->key}, {}};
            for (size_t a = 0; a < row->changed.size(); ++a)
                if (row->changed[a])
                    u.values.emplace_back(int(a), row->values[a]);
            saved.updates.push_back(std::move(u));
        }
        row->inserted = false;
        for (size_t a = 0; a < row->changed.size(); ++a)
            if (!inFlight(*row, a))
                row->changed[a] = 0;
    }
    // What is still on its way through the writer stays a change until the writer has written it.
    std::erase_if(s.changes, [&s](const auto& entry) {
        const auto& row = entry.second;
        if (std::find(row->changed.begin(), row->changed.end(), 1) != row->changed.end())
            return false;
        --s.changesPerEntity[size_t(row->entity)];
        return true;
    });
    if (s.collectChanges)
        s.saved = std::move(saved);
    return s.setLast({});
}

} // namespace kit::store
