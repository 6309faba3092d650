#include "kit/store/store.h"

#include "kit/foundation/clock.h"
#include "kit/foundation/log.h"
#include "kit/store/detail/connection.h"
#include "kit/store/detail/schema.h"
#include "kit/store/detail/state.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace kit::store {

using namespace detail;

namespace detail {
std::unique_ptr<Context> makeContext(std::shared_ptr<StoreShared> shared, Connection* connection);
std::shared_ptr<ContextState> stateOf(const Context& context);
} // namespace detail

namespace detail {

// Work on a thread of its own over connections of its own (the full check, a copy): stop() ends
// it, interrupting the engine where it is busy, and waits for the thread; work stopped tells
// nothing.
struct BackgroundTask {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<sqlite3*> busy; // guarded by mutex: the connections the engine may be working on
    bool released = false;      // guarded by mutex: the work may begin
    std::atomic<bool> stopped{false};

    // On the task's thread: c may be interrupted from now on; false when the task is stopped.
    bool working(Connection& c)
    {
        std::lock_guard lock(mutex);
        if (stopped)
            return false;
        busy.push_back(c.handle());
        return true;
    }
    // On the task's thread, before c closes.
    void done(Connection& c)
    {
        std::lock_guard lock(mutex);
        std::erase(busy, c.handle());
    }
    // On the task's thread: waits until release() or stop(); false when stopped.
    bool waitForRelease()
    {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return released || stopped; });
        return !stopped;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        wake.notify_all();
    }
    // Main thread.
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopped = true;
            for (sqlite3* db : busy)
                sqlite3_interrupt(db);
        }
        wake.notify_all();
        join();
    }
    void join()
    {
        if (thread.joinable())
            thread.join();
    }
};

} // namespace detail

namespace {

// The mark our stores carry in their header (application_id, "Inkw"): a file that carries it is
// ours whatever tables a later version added; one that carries another program's is never ours.
constexpr std::uint32_t kStoreMark = 0x496E6B77;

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

// What a file's schema holds, read in one statement.
struct FileSchema {
    struct Table {
        std::set<QString> columns;
        bool keyed = false; // "_pk" is its primary key
    };
    std::map<QString, Table> tables;
    std::map<QString, QString> indexes; // name -> table
    QStringList others;                 // "type name" of views, triggers and the like
    std::int64_t mark = 0;              // the application id
    std::int64_t version = 0;           // the user version, which other programs number their schemas by
};

Status readSchema(Connection& c, FileSchema& schema)
{
    {
        Statement st(c, QStringLiteral("PRAGMA application_id"));
        schema.mark = st.next() ? st.integer(0) : 0;
        if (!st.status().ok())
            return st.status();
    }
    {
        Statement st(c, QStringLiteral("PRAGMA user_version"));
        schema.version = st.next() ? st.integer(0) : 0;
        if (!st.status().ok())
            return st.status();
    }
    Statement st(c, QStringLiteral("SELECT m.type, m.name, m.tbl_name, p.name, p.pk FROM sqlite_master AS m "
                                   "LEFT JOIN pragma_table_info(m.name) AS p ON m.type = 'table' "
                                   "WHERE m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    while (st.next()) {
        const QString type = st.text(0);
        const QString name = st.text(1);
        if (type == QLatin1String("table")) {
            FileSchema::Table& table = schema.tables[name];
            if (st.isNull(3))
                continue;
            table.columns.insert(st.text(3));
            if (st.text(3) == QLatin1String("_pk"))
                table.keyed = st.integer(4) == 1;
        } else if (type == QLatin1String("index")) {
            schema.indexes[name] = st.text(2);
        } else {
            schema.others << QStringLiteral("%1 %2").arg(type, name);
        }
    }
    return st.status();
}

// Whether the file holds everything the model declares: our mark, every table and column, every
// index in its current form. Then opening it writes nothing.
bool schemaIsCurrent(const FileSchema& schema, const Model& model)
{
    if (schema.mark != kStoreMark)
        return false;
    for (const auto& e : model.entities()) {
        const auto table = schema.tables.find(e->name());
        if (table == schema.tables.end() || !table->second.keyed)
            return false;
        for (const Attribute& a : e->attributes()) {
            if (!table->second.columns.contains(a.name))
                return false;
            if (!a.indexed)
                continue;
            const QString index = a.collation ? collatedIndexName(*e, a) : e->name() + QLatin1Char('_') + a.name;
            if (!schema.indexes.contains(index))
                return false;
            if (a.collation)
                for (const auto& [name, on] : schema.indexes)
                    if (isStaleCollatedIndex(name, *e, a))
                        return false;
        }
    }
    return true;
}

// Adds to stale the file's indexes of the collated attribute a in another version of its collation.
Status staleCollatedIndexes(Connection& c, const Entity& e, const Attribute& a, QStringList& stale)
{
    Statement st(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"));
    st.bind(1, e.name());
    while (st.next())
        if (const QString index = st.text(0); isStaleCollatedIndex(index, e, a))
            stale << index;
    return st.status();
}

// Makes the index of a collated attribute in its collation's current version, dropping the one of
// an earlier version (its order may no longer be the collation's).
Status keepCollatedIndex(Connection& c, const Entity& e, const Attribute& a)
{
    const QString name = collatedIndexName(e, a);
    QStringList stale;
    if (Status s = staleCollatedIndexes(c, e, a, stale); !s)
        return s;
    for (const QString& index : stale)
        if (Status s = c.exec(QStringLiteral("DROP INDEX %1").arg(quoted(index))); !s)
            return s;
    // In order, ties by key, then what it holds alongside.
    QString columns = QStringLiteral("%1 COLLATE %2, \"_pk\"").arg(quoted(a.name), quoted(a.collation->name));
    for (const QString& other : a.alongside) {
        if (!e.find(other))
            return Status::failure(Status::Code::UnknownAttribute,
                                   QStringLiteral("%1 has no attribute %2 to index with %3").arg(e.name(), other, a.name));
        columns += QStringLiteral(", ") + quoted(other);
    }
    return c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(quoted(name), quoted(e.name()), columns));
}

// Creates missing tables, columns and indexes. Tables of this model always have the key column
// "_pk"; a table of that name without it is some other database's and is refused.
Status migrate(Connection& c, const Model& model)
{
    Transaction tx(c);
    if (!tx.status().ok())
        return tx.status();
    {
        Statement st(c, QStringLiteral("PRAGMA application_id"));
        const std::int64_t mark = st.next() ? st.integer(0) : 0;
        if (!st.status().ok())
            return st.status();
        if (mark != kStoreMark)
            if (Status s = c.exec(QStringLiteral("PRAGMA application_id = %1").arg(kStoreMark)); !s)
                return s;
    }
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
            if (a.collation) {
                if (Status s = keepCollatedIndex(c, *e, a); !s)
                    return s;
                continue;
            }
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
Status runIntegrityCheck(Connection& c, const QString& pragma, const QStringList& staleIndexes = {})
{
    Statement st(c, pragma);
    QStringList problems;
    while (st.next())
        problems << st.text(0);
    if (!st.status().ok())
        return st.status();
    // An index kept in an earlier version of its collation may well be out of today's order: it is
    // built again when the store opens, and says nothing of the file's health.
    problems.removeIf([&](const QString& problem) {
        return std::any_of(staleIndexes.begin(), staleIndexes.end(),
                           [&](const QString& index) { return problem.contains(index); });
    });
    if (!problems.isEmpty() && problems != QStringList{QStringLiteral("ok")})
        return Status::failure(Status::Code::Corrupt,
                               QStringLiteral("integrity check: %1").arg(problems.join(QStringLiteral("; "))));
    return {};
}

Status checkTables(Connection& c, const Model& model)
{
    QStringList stale;
    for (const auto& e : model.entities())
        for (const Attribute& a : e->attributes())
            if (a.collation)
                if (Status s = staleCollatedIndexes(c, *e, a, stale); !s)
                    return s;
    if (Status s = runIntegrityCheck(c, QStringLiteral("PRAGMA integrity_check"), stale); !s)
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

QString pathText(const std::filesystem::path& p)
{
    return QString::fromStdString(p.string());
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix)
{
    std::filesystem::path out = p;
    out += suffix;
    return out;
}

std::filesystem::path folderOf(const std::filesystem::path& file)
{
    const auto folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Whether path may be opened for writing: 0, or the system's reason. Tried through the engine's
// own file layer (its system call for opening), so that what is named here is what the engine
// would meet; nothing is created, truncated or written.
int writeRefusal(const std::filesystem::path& path)
{
    using OpenCall = int (*)(const char*, int, int);
    OpenCall openCall = nullptr;
    if (sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr); vfs && vfs->iVersion >= 3 && vfs->xGetSystemCall)
        openCall = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    // Not blocking: a pipe where a journal should be must not hold the start.
    const int flags = O_RDWR | O_NONBLOCK | O_CLOEXEC;
    const int fd = openCall ? openCall(path.c_str(), flags, 0) : ::open(path.c_str(), flags);
    if (fd < 0)
        return errno ? errno : EACCES;
    ::close(fd);
    return 0;
}

// What keeps the store at file from being written: the file, the journal and the journal's index
// the engine keeps beside it (when they are there: another user's run may have left them), and
// the folder, where the engine makes them. ReadOnly (Io for reasons other than permissions or a
// read-only disk) naming each of them with the system's reason; Ok when nothing does.
Status checkWritableFiles(const std::filesystem::path& file)
{
    QStringList blocking;
    QStringList reasons;
    bool permissions = true;
    const auto blocked = [&](const std::filesystem::path& path, int error) {
        blocking << pathText(path);
        reasons << QStringLiteral("%1 (%2)").arg(pathText(path), QString::fromLocal8Bit(std::strerror(error)));
        permissions = permissions && (error == EROFS || error == EACCES || error == EPERM);
    };
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path path = withSuffix(file, suffix);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            continue;
        if (const int error = writeRefusal(path))
            blocked(path, error);
    }
    const std::filesystem::path folder = folderOf(file);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        blocked(folder, errno);
    if (blocking.isEmpty())
        return {};
    return Status::failure(permissions ? Status::Code::ReadOnly : Status::Code::Io,
                           QStringLiteral("cannot be written: %1").arg(reasons.join(QStringLiteral(", "))),
                           blocking);
}

// What lay beside the file before it was opened, so that a refusal takes away only what opening
// it left there.
struct FileBefore {
    bool exists = false; // the file itself, empty or not
    bool wal = false;
    bool shm = false;
    bool journal = false;
};

FileBefore lookBeside(const std::filesystem::path& file)
{
    auto there = [](const std::filesystem::path& p) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
    };
    return {there(file), there(withSuffix(file, "-wal")), there(withSuffix(file, "-shm")),
            there(withSuffix(file, "-journal"))};
}

// Removes what opening left beside the file (and the file itself when opening made it). Only
// called once every connection to the file is closed.
void tidyAfterRefusal(const std::filesystem::path& file, const FileBefore& before)
{
    std::error_code ec;
    const struct {
        const char* suffix;
        bool existed;
    } extras[] = {{"-wal", before.wal}, {"-shm", before.shm}, {"-journal", before.journal}};
    for (const auto& extra : extras)
        if (!extra.existed)
            std::filesystem::remove(withSuffix(file, extra.suffix), ec);
    if (!before.exists)
        std::filesystem::remove(file, ec);
}

// Whether a file with this schema may be taken as a store of model: ours, or a fresh database.
//   marked    our mark: ours whatever a later version added (tables, columns, indexes on either),
//             so long as the model's tables are keyed as we key them and nothing in it runs by
//             itself on our writes (no trigger) or stands in for a table (no view);
//   unmarked  a store of a version that did not mark its stores yet: every table of the model, each
//             keyed so, no column, table, index, view or trigger the model does not know, and no
//             schema version number (other programs number their schemas in user_version);
//   fresh     no application id, no schema version number, nothing in the schema at all.
// Anything else is another program's database: NotAStore, with what gave it away.
Status recognise(const FileSchema& schema, const Model& model)
{
    if (schema.mark != 0 && schema.mark != kStoreMark)
        return Status::failure(Status::Code::NotAStore,
                               QStringLiteral("the file is another program's database (application id %1)").arg(schema.mark));
    const bool marked = schema.mark == kStoreMark;
    QStringList foreign = schema.others;
    if (!marked && schema.version != 0)
        foreign << QStringLiteral("schema version %1").arg(schema.version);
    for (const auto& [name, table] : schema.indexes)
        if (!marked && !model.find(table))
            foreign << QStringLiteral("index %1").arg(name);
    for (const auto& [name, table] : schema.tables) {
        const Entity* entity = model.find(name);
        if (!entity) {
            if (!marked)
                foreign << QStringLiteral("table %1").arg(name);
            continue;
        }
        if (!marked)
            for (const QString& column : table.columns)
                if (column != QLatin1String("_pk") && !entity->find(column))
                    foreign << QStringLiteral("column %1.%2").arg(name, column);
        if (!table.keyed)
            foreign << QStringLiteral("table %1 without our key").arg(name);
    }
    // A table or two of our names is not a store of ours: a store always had all of them.
    if (!marked && !schema.tables.empty())
        for (const auto& e : model.entities())
            if (!schema.tables.contains(e->name()))
                foreign << QStringLiteral("no table %1").arg(e->name());
    if (!foreign.isEmpty())
        return Status::failure(Status::Code::NotAStore,
                               QStringLiteral("the file is another program's database (%1)").arg(foreign.join(QStringLiteral(", "))));
    return {};
}

// Whether the file on connection c is a sound store of model: recognised as ours (as open() would),
// undamaged (integrity check) and holding every table of the model. What a restored or copied
// file must be before it takes the store's place.
Status checkSound(Connection& c, const Model& model)
{
    FileSchema schema;
    if (Status s = readSchema(c, schema); !s)
        return s;
    if (Status s = recognise(schema, model); !s)
        return s;
    return checkTables(c, model);
}

// Before a file is changed in any way (journal mode, mark, tables), with reads bounded by the
// size of its header and schema, never by the size of its content: the path must name a regular
// file (or nothing, for a new store) that may be written, in a folder that may be written; a file
// with content must start with a database header and hold our schema. Damage inside the content is
// left to the full check (checkIntegrityInBackground, validateFile).
Status checkBeforeOpening(const std::filesystem::path& file, const Model& model, const FileBefore& before)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The engine opens no path longer than its file layer takes, counting the longest name it
    // gives a journal beside the file ("-journal"): said as it is, not as a file it cannot open.
    if (const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr)) {
        const std::string full = fs::absolute(file, ec).string();
        constexpr std::size_t kJournalSuffix = sizeof("-journal") - 1;
        if (!ec && full.size() + kJournalSuffix > std::size_t(vfs->mxPathname))
            return Status::failure(Status::Code::Invalid,
                                   QStringLiteral("the path %1 is longer than the %2 bytes the engine can open")
                                       .arg(pathText(file))
                                       .arg(std::size_t(vfs->mxPathname) - kJournalSuffix));
        ec.clear();
    }
    const fs::file_status status = fs::status(file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return Status::failure(Status::Code::Io,
                               QStringLiteral("cannot look at %1: %2").arg(pathText(file), QString::fromStdString(ec.message())));
    if (!fs::exists(status))
        return checkWritableFiles(file);
    // A folder reads as "disk I/O error", and a pipe or a device would block the start for good.
    if (!fs::is_regular_file(status))
        return Status::failure(Status::Code::NotAFile, QStringLiteral("%1 is not a regular file").arg(pathText(file)));
    if (fs::file_size(file, ec) > 0) {
        std::ifstream in(file, std::ios::binary);
        std::array<unsigned char, 100> header{};
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
            if (!in.is_open())
                return Status::failure(Status::Code::Io, QStringLiteral("%1 cannot be read: %2")
                                                             .arg(pathText(file), QString::fromLocal8Bit(std::strerror(errno))));
            return Status::failure(Status::Code::Corrupt, QStringLiteral("%1 is too short for a database").arg(pathText(file)));
        }
        if (std::memcmp(header.data(), "SQLite format 3", 16) != 0)
            return Status::failure(Status::Code::Corrupt, QStringLiteral("%1 has no database header").arg(pathText(file)));
        const std::uint32_t mark = std::uint32_t(header[68]) << 24 | std::uint32_t(header[69]) << 16
                                   | std::uint32_t(header[70]) << 8 | std::uint32_t(header[71]);
        if (mark != 0 && mark != kStoreMark)
            return Status::failure(Status::Code::NotAStore,
                                   QStringLiteral("the file is another program's database (application id %1)").arg(mark));
        // A file with our mark is ours: its schema is looked at on the store's own connection
        // before anything is written (Store::open).
        if (mark == kStoreMark)
            return checkWritableFiles(file);
        // Without a journal beside it, the file on disk is the whole database: it is read as it is,
        // so that nothing (no -wal, no -shm) is made beside a file that may not be ours. Else the
        // journal must be read too.
        std::unique_ptr<Connection> c;
        Status s = Connection::open(file, before.wal ? Connection::Mode::ReadOnly : Connection::Mode::Inspect,
                                    model.collations(), c);
        FileSchema schema;
        if (s)
            s = readSchema(*c, schema);
        if (s)
            s = recognise(schema, model);
        if (!s && s.code == Status::Code::Io) {
            // Reading the journal needs its index beside the file: a folder that may not be
            // written is the cause then.
            if (Status w = checkWritableFiles(file); !w)
                return w;
        }
        if (!s)
            return s;
    }
    return checkWritableFiles(file);
}

// The engine would only read the store at file: ReadOnly naming what blocks it (the system's
// reasons when it gives them, else the file itself).
Status refusedAsReadOnly(const std::filesystem::path& file)
{
    if (Status s = checkWritableFiles(file); !s)
        return s;
    return Status::failure(Status::Code::ReadOnly, QStringLiteral("%1 may only be read").arg(pathText(file)),
                           {pathText(file)});
}

// Whether the engine may change the file, found without changing it: a write transaction begun
// and rolled back. The engine opens a journal, or a journal index, that it may not write (another
// user's run left them, say) for reading only, and then refuses each change only as it is made.
Status probeWriting(Connection& c)
{
    if (Status s = c.exec(QStringLiteral("BEGIN IMMEDIATE")); !s)
        return s;
    return c.exec(QStringLiteral("ROLLBACK"));
}

Status stoppedStatus()
{
    return Status::failure(Status::Code::Invalid, QStringLiteral("stopped"));
}

// Copies the whole committed content of from into to. One read transaction of from spans the
// whole copy, so that it is of one state of the file however long it takes and whatever is
// written meanwhile; it goes a step at a time, and gives up between steps once stopped is set.
Status backup(Connection& from, Connection& to, const std::atomic<bool>* stopped)
{
    constexpr int kPagesPerStep = 1024;
    if (Status s = from.exec(QStringLiteral("BEGIN")); !s)
        return s;
    Status s;
    {
        Statement read(from, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        read.next();
        s = read.status();
    }
    int rc = SQLITE_OK;
    if (s) {
        sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
        if (!b) {
            s = to.statusOf(sqlite3_errcode(to.handle()), QStringLiteral("starting a copy"));
        } else {
            do
                rc = sqlite3_backup_step(b, kPagesPerStep);
            while (rc == SQLITE_OK && !(stopped && *stopped));
            sqlite3_backup_finish(b);
        }
    }
    from.exec(QStringLiteral("ROLLBACK")); // ends the read transaction; nothing was written
    if (!s)
        return s;
    if (rc == SQLITE_OK)
        return stoppedStatus();
    if (rc != SQLITE_DONE) {
        // The failing side's message is the useful one.
        s = from.statusOf(rc, QStringLiteral("copying"));
        if (s.message.startsWith(QLatin1String("not an error")))
            s = to.statusOf(rc, QStringLiteral("copying"));
        return s.ok() ? Status::failure(Status::Code::Error, QStringLiteral("copy failed")) : s;
    }
    return {};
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
// check (optional) runs on the copy before it is closed. A copy for a background task stops with
// it, and its connection can be interrupted meanwhile.
Status writeCopy(Connection& from, const std::filesystem::path& temp, const Model& model,
                 const std::function<Status(Connection&)>& check, BackgroundTask* task = nullptr)
{
    if (Status s = removeWithJournals(temp); !s)
        return s;
    Status result;
    {
        std::unique_ptr<Connection> to;
        result = Connection::open(temp, Connection::Mode::ReadWrite, model.collations(), to);
        const bool interruptible = result && task && task->working(*to);
        if (result && task && !interruptible)
            result = stoppedStatus();
        if (result)
            result = backup(from, *to, task ? &task->stopped : nullptr);
        if (result && check)
            result = check(*to);
        if (result)
            result = to->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (interruptible)
            task->done(*to);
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

// The copy a background task makes of file: what one read transaction of a connection of its
// own sees, checked as a restore checks a file (checkSound), and put at destination only when it
// is sound.
Status copyForSending(BackgroundTask& task, const std::filesystem::path& file, const Model& model,
                      const std::filesystem::path& destination)
{
    const auto temp = withSuffix(destination, ".partial");
    Status s;
    {
        std::unique_ptr<Connection> from;
        s = Connection::open(file, Connection::Mode::ReadOnly, model.collations(), from);
        const bool interruptible = s && task.working(*from);
        if (s && !interruptible)
            s = stoppedStatus();
        if (s)
            s = writeCopy(*from, temp, model, [&](Connection& c) { return checkSound(c, model); }, &task);
        if (interruptible)
            task.done(*from);
    }
    if (s)
        s = renameOver(temp, destination);
    if (!s && !task.stopped)
        kit::log(QStringLiteral("store: snapshot: %1").arg(describe(s)));
    return s;
}

void writerLoop(std::shared_ptr<StoreShared> shared)
{
    for (;;) {
        BlockJob job;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
            if (shared->jobs.empty())
                return;
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            shared->busy = true;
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
        kit::clock().postToMain([weak = std::weak_ptr(shared), completion = std::move(job.completion), status] {
            if (auto s = weak.lock())
                s->mergeFinished();
            if (completion)
                completion(status);
        });
        {
            std::lock_guard lock(shared->mutex);
            shared->finished.push_back({std::move(changes), std::move(job.handed), status.ok()});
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
    const FileBefore before = lookBeside(file);
    Status s = checkBeforeOpening(file, shared->model, before);
    if (s)
        s = Connection::open(file, Connection::Mode::ReadWrite, shared->model.collations(), shared->mainConnection);
    // The engine falls back to reading only when it may not write (another owner, a read-only
    // disk): such a store would take every change and keep none of them.
    if (s && shared->mainConnection->isReadOnly())
        s = refusedAsReadOnly(file);
    // Nothing has been written yet: a file of ours (by its mark) is looked at here, once.
    FileSchema schema;
    if (s)
        s = readSchema(*shared->mainConnection, schema);
    if (s && schema.mark == kStoreMark)
        s = recognise(schema, shared->model);
    if (s)
        s = setWal(*shared->mainConnection);
    if (s) {
        s = probeWriting(*shared->mainConnection);
        if (s.code == Status::Code::ReadOnly)
            s = refusedAsReadOnly(file);
    }
    if (s && !schemaIsCurrent(schema, shared->model))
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
        s = Connection::open(file, Connection::Mode::ReadWrite, shared->model.collations(), shared->writerConnection);
    if (!s) {
        kit::log(QStringLiteral("store: cannot open %1: %2").arg(pathText(file), describe(s)));
        shared->writerConnection.reset();
        shared->mainConnection.reset();
        tidyAfterRefusal(file, before);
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

namespace {
// Tells completion, later on the main thread, that the store is closed.
void tellNotOpen(std::function<void(const Status&)> completion)
{
    if (completion)
        kit::clock().postToMain([completion = std::move(completion)] {
            completion(Status::failure(Status::Code::NotOpen, QStringLiteral("the store is not open")));
        });
}
} // namespace

void Store::checkIntegrityInBackground(std::function<void(const Status&)> completion)
{
    if (!shared_) {
        tellNotOpen(std::move(completion));
        return;
    }
    checkWaiters_.push_back(std::move(completion));
    if (!checking_)
        startCheck();
}

void Store::whenChecked(std::function<void(const Status&)> completion)
{
    if (shared_ && checked_) {
        kit::clock().postToMain([completion = std::move(completion), outcome = *checked_] {
            if (completion)
                completion(outcome);
        });
        return;
    }
    checkIntegrityInBackground(std::move(completion));
}

std::optional<Status> Store::checkOutcome() const
{
    return checked_;
}

void Store::startCheck()
{
    if (check_)
        check_->join(); // an earlier check, ended
    auto task = std::make_shared<BackgroundTask>();
    check_ = task;
    checking_ = true;
    task->thread = std::thread([this, task, file = path_, collations = shared_->model.collations()] {
        std::unique_ptr<Connection> c;
        Status status = Connection::open(file, Connection::Mode::ReadOnly, collations, c);
        if (status && task->working(*c)) {
            status = runIntegrityCheck(*c, QStringLiteral("PRAGMA quick_check"));
            task->done(*c);
        }
        c.reset();
        if (task->stopped)
            return;
        // The store outlives a task that is not stopped: close() stops its tasks first.
        kit::clock().postToMain([this, task, status] {
            if (!task->stopped)
                checkEnded(status);
        });
    });
}

void Store::checkEnded(const Status& status)
{
    checking_ = false;
    // Only a check that ran to its end says anything of the file.
    if (status.ok() || status.code == Status::Code::Corrupt)
        checked_ = status;
    for (auto& completion : std::exchange(checkWaiters_, {}))
        if (completion)
            completion(status);
}

void Store::stopBackgroundWork()
{
    if (check_)
        check_->stop();
    check_.reset();
    checking_ = false;
    checked_.reset();
    checkWaiters_.clear();
    for (const auto& copy : std::exchange(copies_, {}))
        copy->stop();
}

void Store::close()
{
    stopBackgroundWork();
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
            r->track();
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
    if (!shared_)
        return;
    shared_->waitForWriter();
    shared_->mergeFinished();
}

Status Store::copySnapshot(const std::filesystem::path& destination)
{
    if (!shared_)
        return Status::failure(Status::Code::NotOpen, QStringLiteral("the store is not open"));
    const auto temp = withSuffix(destination, ".partial");
    Status s = writeCopy(*shared_->mainConnection, temp, shared_->model, {});
    if (s)
        s = renameOver(temp, destination);
    if (!s)
        kit::log(QStringLiteral("store: snapshot: %1").arg(describe(s)));
    return s;
}

void Store::copySnapshotInBackground(const std::filesystem::path& destination,
                                     std::function<void(const Status&)> completion)
{
    if (!shared_) {
        tellNotOpen(std::move(completion));
        return;
    }
    auto task = std::make_shared<BackgroundTask>();
    copies_.push_back(task);
    // The copy holds what was asked to be saved before it: it begins once the writer has come this
    // far, and the writer only lets it go, never waiting for it.
    saveInBlock([task](Context&) { task->release(); });
    task->thread = std::thread([this, task, file = path_, model = shared_->model, destination,
                                completion = std::move(completion)]() mutable {
        const Status s = task->waitForRelease() ? copyForSending(*task, file, model, destination) : stoppedStatus();
        if (task->stopped)
            return;
        kit::clock().postToMain([this, task, s, completion = std::move(completion)] {
            if (task->stopped)
                return;
            task->join();
            std::erase(copies_, task);
            if (completion)
                completion(s);
        });
    });
}

Status Store::validateFile(const std::filesystem::path& file, const Model& model)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return Status::failure(Status::Code::Io, QStringLiteral("no file %1").arg(QString::fromStdString(file.string())));
    std::unique_ptr<Connection> c;
    Status s = Connection::open(file, Connection::Mode::ReadOnly, model.collations(), c);
    if (s)
        s = checkSound(*c, model);
    return s;
}

Status Store::replaceFile(const std::filesystem::path& target, const std::filesystem::path& incoming, const Model& model)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(incoming, ec))
        return Status::failure(Status::Code::Io, QStringLiteral("no file %1").arg(QString::fromStdString(incoming.string())));
    const auto staged = withSuffix(target, ".incoming");
    Status s;
    {
        std::unique_ptr<Connection> from;
        s = Connection::open(incoming, Connection::Mode::ReadOnly, model.collations(), from);
        // What is checked is the copy that will be installed.
        if (s)
            s = writeCopy(*from, staged, model, [&](Connection& c) { return checkSound(c, model); });
    }
    // The file replaced is kept aside with its journal until the new one has opened; should the
    // new one not open, the old one goes back. Its journal goes with it, under the kept name, so
    // that it is never applied to the new file; the journal's index is made again from the journal.
    const auto kept = withSuffix(target, ".replaced");
    const auto exists = [](const fs::path& p) {
        std::error_code e;
        return fs::exists(fs::symlink_status(p, e));
    };
    bool keptFile = false;
    bool keptJournal = false;
    bool installed = false;
    if (s)
        s = removeWithJournals(kept);
    if (s && exists(target)) {
        s = renameOver(target, kept);
        keptFile = s.ok();
        if (s && exists(withSuffix(target, "-wal"))) {
            s = renameOver(withSuffix(target, "-wal"), withSuffix(kept, "-wal"));
            keptJournal = s.ok();
        }
        if (s) {
            fs::remove(withSuffix(target, "-shm"), ec);
            if (ec)
                s = Status::failure(Status::Code::Io, QStringLiteral("cannot remove %1: %2")
                                                          .arg(pathText(withSuffix(target, "-shm")),
                                                               QString::fromStdString(ec.message())));
        }
    }
    if (s) {
        s = renameOver(staged, target);
        installed = s.ok();
    }
    if (s) {
        Store opened;
        s = opened.open(target, model);
        opened.close();
        if (!s)
            s.message = QStringLiteral("the new file does not open: %1").arg(s.message);
    }
    if (!s) {
        removeWithJournals(staged);
        if (installed)
            removeWithJournals(target);
        if (keptJournal)
            renameOver(withSuffix(kept, "-wal"), withSuffix(target, "-wal"));
        if (keptFile)
            renameOver(kept, target);
        kit::log(QStringLiteral("store: replacing %1: %2").arg(pathText(target), describe(s)));
        return s;
    }
    removeWithJournals(kept);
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
