#include "kit/store/store.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/store/detail/connection.h"
#include "kit/store/detail/state.h"

#include <sqlite3.h>

#include <set>
#include <system_error>

namespace kit::store {

using namespace detail;

namespace detail {
std::unique_ptr<Context> makeContext(std::shared_ptr<StoreShared> shared, Connection* connection);
std::shared_ptr<ContextState> stateOf(const Context& context);
} // namespace detail

namespace {

const char* columnType(AttributeKind kind)
{
    switch (kind) {
    case AttributeKind::Text: return "TEXT";
    case AttributeKind::Integer:
    case AttributeKind::Boolean: return "INTEGER";
    case AttributeKind::Decimal:
    case AttributeKind::Date: return "REAL";
    case AttributeKind::Image: return "BLOB";
    }
    return "BLOB";
}

Status tableColumns(Connection& c, const QString& table, bool& exists, std::set<QString>& columns)
{
    {
        Statement st(c, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        st.bind(1, table);
        exists = st.next();
        if (!st.status().ok())
            return st.status();
    }
    columns.clear();
    if (!exists)
        return {};
    Statement info(c, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    while (info.next())
        columns.insert(info.text(1));
    return info.status();
}

// Creates missing tables, columns and indexes. Tables of this model always have the key column
// "_pk"; a table of that name without it is some other database's and is refused.
Status migrate(Connection& c, const Model& model)
{
    Transaction tx(c);
    if (!tx.status().ok())
        return tx.status();
    for (const auto& e : model.entities()) {
        bool exists = false;
        std::set<QString> columns;
        if (Status s = tableColumns(c, e->name(), exists, columns); !s)
            return s;
        const QString table = quoted(e->name());
        if (!exists) {
            QString sql = QStringLiteral("CREATE TABLE %1 (\"_pk\" INTEGER PRIMARY KEY").arg(table);
            for (const auto& a : e->attributes())
                sql += QStringLiteral(", %1 %2").arg(quoted(a.name), QLatin1String(columnType(a.kind)));
            sql += QLatin1Char(')');
            if (Status s = c.exec(sql); !s)
                return s;
        } else {
            if (!columns.contains(QStringLiteral("_pk")))
                return Status::failure(Status::Code::Corrupt,
                                       QStringLiteral("table %1 is not a table of this store").arg(e->name()));
            for (const auto& a : e->attributes()) {
                if (columns.contains(a.name))
                    continue;
                if (Status s = c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                          .arg(table, quoted(a.name), QLatin1String(columnType(a.kind))));
                    !s)
                    return s;
            }
        }
        for (const auto& a : e->attributes()) {
            if (!a.indexed)
                continue;
            if (Status s = c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                      .arg(quoted(e->name() + QLatin1Char('_') + a.name), table, quoted(a.name)));
                !s)
                return s;
        }
    }
    return tx.commit();
}

Status setWal(Connection& c)
{
    Statement st(c, QStringLiteral("PRAGMA journal_mode = WAL"));
    QString mode;
    if (st.next())
        mode = st.text(0);
    if (!st.status().ok())
        return st.status();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return Status::failure(Status::Code::Io, QStringLiteral("journal mode WAL refused (%1)").arg(mode));
    return {};
}

void buildSql(StoreShared& shared)
{
    shared.sql.clear();
    for (const auto& e : shared.model.entities()) {
        EntitySql s;
        QString cols = QStringLiteral("\"_pk\"");
        QString all = QStringLiteral("\"_pk\"");
        QString marks = QStringLiteral("?");
        for (size_t a = 0; a < e->attributes().size(); ++a) {
            const Attribute& attr = e->attributes()[a];
            all += QStringLiteral(", ") + quoted(attr.name);
            marks += QStringLiteral(", ?");
            if (attr.kind == AttributeKind::Image)
                continue;
            cols += QStringLiteral(", ") + quoted(attr.name);
            s.plain.push_back(int(a));
        }
        s.select = QStringLiteral("SELECT %1 FROM %2").arg(cols, quoted(e->name()));
        s.insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(e->name()), all, marks);
        shared.sql.push_back(std::move(s));
    }
}

// Runs an integrity pragma (integrity_check or quick_check): Corrupt with SQLite's own findings
// unless it answers a single "ok".
Status runIntegrityCheck(Connection& c, const QString& pragma)
{
    Statement st(c, pragma);
    QStringList problems;
    while (st.next())
        problems << st.text(0);
    if (!st.status().ok())
        return st.status();
    if (problems != QStringList{QStringLiteral("ok")})
        return Status::failure(Status::Code::Corrupt,
                               QStringLiteral("integrity check: %1").arg(problems.join(QStringLiteral("; "))));
    return {};
}

Status checkTables(Connection& c, const Model& model)
{
    if (Status s = runIntegrityCheck(c, QStringLiteral("PRAGMA integrity_check")); !s)
        return s;
    for (const auto& e : model.entities()) {
        bool exists = false;
        std::set<QString> columns;
        if (Status s = tableColumns(c, e->name(), exists, columns); !s)
            return s;
        if (!exists || !columns.contains(QStringLiteral("_pk")))
            return Status::failure(Status::Code::Corrupt, QStringLiteral("no table %1").arg(e->name()));
    }
    return {};
}

// Before a file that already holds data is changed in any way (journal mode, tables): it must read
// as a database, pass a quick integrity check, and be ours: tables of which none is of the model
// are another program's.
Status checkBeforeOpening(const std::filesystem::path& file, const Model& model)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0)
        return {};
    std::unique_ptr<Connection> c;
    if (Status s = Connection::open(file, Connection::Mode::ReadOnly, c); !s)
        return s;
    if (Status s = runIntegrityCheck(*c, QStringLiteral("PRAGMA quick_check")); !s)
        return s;
    Statement st(*c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    std::set<QString> tables;
    while (st.next())
        tables.insert(st.text(0));
    if (!st.status().ok())
        return st.status();
    if (tables.empty())
        return {};
    for (const auto& e : model.entities())
        if (tables.contains(e->name()))
            return {};
    return Status::failure(Status::Code::Corrupt, QStringLiteral("the file holds another program's tables, none of ours"));
}

// Copies the whole committed content of from into to, in one step (one read transaction).
Status backup(Connection& from, Connection& to)
{
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!b)
        return to.statusOf(sqlite3_errcode(to.handle()), QStringLiteral("starting a copy"));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // The failing side's message is the useful one.
        Status s = from.statusOf(rc, QStringLiteral("copying"));
        if (s.message.startsWith(QLatin1String("not an error")))
            s = to.statusOf(rc, QStringLiteral("copying"));
        return s.ok() ? Status::failure(Status::Code::Error, QStringLiteral("copy failed")) : s;
    }
    return {};
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix)
{
    std::filesystem::path out = p;
    out += suffix;
    return out;
}

// Removes file and the journals SQLite may have left beside it; not-found is fine.
Status removeWithJournals(const std::filesystem::path& file)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ec;
        std::filesystem::remove(withSuffix(file, suffix), ec);
        if (ec)
            return Status::failure(Status::Code::Io, QStringLiteral("cannot remove %1: %2")
                                                         .arg(QString::fromStdString(withSuffix(file, suffix).string()),
                                                              QString::fromStdString(ec.message())));
    }
    return {};
}

// Writes a self-contained copy of from (no journal files) to a temporary file beside destination;
// check (optional) runs on the copy before it is closed.
Status writeCopy(Connection& from, const std::filesystem::path& temp, const std::function<Status(Connection&)>& check)
{
    if (Status s = removeWithJournals(temp); !s)
        return s;
    Status result;
    {
        std::unique_ptr<Connection> to;
        result = Connection::open(temp, Connection::Mode::ReadWrite, to);
        if (result)
            result = backup(from, *to);
        if (result && check)
            result = check(*to);
        if (result)
            result = to->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    if (!result)
        removeWithJournals(temp);
    return result;
}

Status renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec)
        return Status::failure(Status::Code::Io, QStringLiteral("cannot rename %1 to %2: %3")
                                                     .arg(QString::fromStdString(from.string()),
                                                          QString::fromStdString(to.string()),
                                                          QString::fromStdString(ec.message())));
    return {};
}

void writerLoop(std::shared_ptr<StoreShared> shared)
{
    for (;;) {
        BlockJob job;
        std::weak_ptr<ContextState> main;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
            if (shared->jobs.empty())
                return;
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            shared->busy = true;
            main = shared->mainContext;
        }
        Status status;
        ChangeSet changes;
        {
            auto context = makeContext(shared, shared->writerConnection.get());
            auto state = stateOf(*context);
            state->collectChanges = true;
            try {
                job.block(*context);
                if (context->hasChanges())
                    status = context->save();
            } catch (const std::exception& e) {
                status = Status::failure(Status::Code::Error, QStringLiteral("block save failed: %1").arg(QString::fromUtf8(e.what())));
            } catch (...) {
                status = Status::failure(Status::Code::Error, QStringLiteral("block save failed"));
            }
            if (status)
                changes = std::move(state->saved);
            else
                kit::log(QStringLiteral("store: block save: %1").arg(describe(status)));
            job.block = nullptr; // whatever it captured goes here, not on the main thread
        }
        kit::clock().postToMain([main, changes = std::move(changes), handed = std::move(job.handed),
                                 completion = std::move(job.completion), status] {
            if (auto m = main.lock())
                m->merge(changes, handed, status.ok());
            if (completion)
                completion(status);
        });
        {
            std::lock_guard lock(shared->mutex);
            shared->busy = false;
            if (shared->jobs.empty())
                shared->idle.notify_all();
        }
    }
}

} // namespace

Store::Store() : main_(makeContext(nullptr, nullptr)) {}

Store::~Store()
{
    close();
}

bool Store::isOpen() const
{
    return shared_ != nullptr;
}

const std::filesystem::path& Store::path() const
{
    return path_;
}

const Model& Store::model() const
{
    static const Model empty;
    return shared_ ? shared_->model : empty;
}

Context& Store::context()
{
    return *main_;
}

Status Store::open(const std::filesystem::path& file, const Model& model)
{
    close();
    auto shared = std::make_shared<StoreShared>();
    shared->model = model;
    Status s = checkBeforeOpening(file, shared->model);
    if (s)
        s = Connection::open(file, Connection::Mode::ReadWrite, shared->mainConnection);
    if (s)
        s = setWal(*shared->mainConnection);
    if (s)
        s = migrate(*shared->mainConnection, shared->model);
    const size_t n = shared->model.entities().size();
    shared->nextKey.reset(new std::atomic<std::int64_t>[n]);
    for (size_t e = 0; e < n && s; ++e) {
        Statement st(*shared->mainConnection,
                     QStringLiteral("SELECT max(\"_pk\") FROM %1").arg(quoted(shared->model.entities()[e]->name())));
        const std::int64_t last = st.next() ? st.integer(0) : 0;
        s = st.status();
        shared->nextKey[e] = last + 1;
    }
    if (s)
        s = Connection::open(file, Connection::Mode::ReadWrite, shared->writerConnection);
    if (!s) {
        kit::log(QStringLiteral("store: cannot open %1: %2").arg(QString::fromStdString(file.string()), describe(s)));
        return s;
    }
    buildSql(*shared);
    shared_ = shared;
    // The main context object stays the same across close and open, so references to it do not
    // dangle; only its state is renewed.
    main_->state_ = newContextState(shared, shared->mainConnection.get());
    shared->mainContext = main_->state_;
    shared->writer = std::thread(writerLoop, shared);
    path_ = file;
    return {};
}

void Store::close()
{
    if (!shared_)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    if (shared_->writer.joinable())
        shared_->writer.join();
    // The rows keep their loaded values but lose their way to the file.
    main_->state_ = newContextState(nullptr, nullptr);
    shared_->writerConnection.reset();
    shared_->mainConnection.reset();
    shared_.reset();
    path_.clear();
}

void Store::saveInBlock(std::function<void(Context&)> block, std::function<void(const Status&)> completion)
{
    if (!shared_) {
        const Status s = Status::failure(Status::Code::NotOpen, QStringLiteral("the store is not open"));
        kit::log(QStringLiteral("store: block save: %1").arg(describe(s)));
        if (completion)
            kit::clock().postToMain([completion = std::move(completion), s] { completion(s); });
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.push_back({std::move(block), std::move(completion), {}});
    }
    shared_->wake.notify_one();
}

void Store::saveValuesInBackground(const Object& row, Values values, std::function<void(const Status&)> completion)
{
    if (!row)
        return;
    Object target = row;
    for (const auto& [name, value] : values)
        target.setValue(name, value);
    if (!shared_) {
        saveInBlock({}, std::move(completion)); // tells of the closed store
        return;
    }
    const auto& r = row.row_;
    std::vector<HandedValue> handed;
    // Only a row the file has can be written by the writer; a row not yet saved, or one of
    // another context, keeps the values as changes of its own context.
    if (r->context == main_->state_.get() && !r->inserted && !r->deleted) {
        for (const auto& [name, value] : values) {
            const int a = r->info->indexOf(name);
            if (a < 0)
                continue;
            r->handed[size_t(a)] = r->version[size_t(a)];
            handed.push_back({{r->entity, r->key}, a, r->version[size_t(a)]});
        }
    }
    BlockJob job;
    job.block = [id = row.id(), values = std::move(values)](Context& context) {
        auto copy = context.object(id);
        if (!copy || copy.isDeleted())
            return;
        for (const auto& [name, value] : values)
            copy.setValue(name, value);
    };
    job.completion = std::move(completion);
    job.handed = std::move(handed);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.push_back(std::move(job));
    }
    shared_->wake.notify_one();
}

void Store::waitForBlockSaves()
{
    if (shared_)
        shared_->waitForWriter();
}

Status Store::copySnapshot(const std::filesystem::path& destination)
{
    if (!shared_)
        return Status::failure(Status::Code::NotOpen, QStringLiteral("the store is not open"));
    const auto temp = withSuffix(destination, ".partial");
    Status s = writeCopy(*shared_->mainConnection, temp, {});
    if (s)
        s = renameOver(temp, destination);
    if (!s)
        kit::log(QStringLiteral("store: snapshot: %1").arg(describe(s)));
    return s;
}

Status Store::validateFile(const std::filesystem::path& file, const Model& model)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return Status::failure(Status::Code::Io, QStringLiteral("no file %1").arg(QString::fromStdString(file.string())));
    std::unique_ptr<Connection> c;
    Status s = Connection::open(file, Connection::Mode::ReadOnly, c);
    if (s)
        s = checkTables(*c, model);
    return s;
}

Status Store::replaceFile(const std::filesystem::path& target, const std::filesystem::path& incoming, const Model& model)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(incoming, ec))
        return Status::failure(Status::Code::Io, QStringLiteral("no file %1").arg(QString::fromStdString(incoming.string())));
    const auto staged = withSuffix(target, ".incoming");
    Status s;
    {
        std::unique_ptr<Connection> from;
        s = Connection::open(incoming, Connection::Mode::ReadOnly, from);
        // What is checked is the copy that will be installed.
        if (s)
            s = writeCopy(*from, staged, [&](Connection& c) { return checkTables(c, model); });
    }
    // The old journal must never be applied to the new file.
    if (s) {
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::remove(withSuffix(target, suffix), ec);
            if (ec) {
                s = Status::failure(Status::Code::Io, QStringLiteral("cannot remove %1: %2")
                                                          .arg(QString::fromStdString(withSuffix(target, suffix).string()),
                                                               QString::fromStdString(ec.message())));
                break;
            }
        }
    }
    if (s)
        s = renameOver(staged, target);
    if (!s) {
        removeWithJournals(staged);
        kit::log(QStringLiteral("store: replacing %1: %2").arg(QString::fromStdString(target.string()), describe(s)));
    }
    return s;
}

Status Store::replaceWith(const std::filesystem::path& incoming)
{
    if (!shared_)
        return Status::failure(Status::Code::NotOpen, QStringLiteral("the store is not open"));
    if (Status s = validateFile(incoming, shared_->model); !s) {
        kit::log(QStringLiteral("store: refusing replacement: %1").arg(describe(s)));
        return s;
    }
    const Model model = shared_->model;
    const auto target = path_;
    close();
    return replaceFile(target, incoming, model);
}

} // namespace kit::store
