/*
 * Wraps one SQLite connection for the store: opening it with its busy timeout, text functions and
 * collations, turning engine result codes into Status values, lending prepared statements from a
 * per-connection cache, and running write transactions. A Statement borrows from the Connection's
 * cache_ and marks the handle in inUse_ until it is destroyed, so a Connection must outlive every
 * Statement and Transaction made on it. Extended result codes are switched on at open, so every
 * code is masked to its primary value before it is mapped.
 */
#include "kit/store/detail/connection.h"

#include "kit/store/detail/text_fold.h"
#include "kit/store/model.h"

#include <sqlite3.h>

#include <QUrl>

#include <cassert>
#include <cerrno>

namespace kit::store::detail {

namespace {
// Long enough for the other connection's transaction (a page save) to end, short enough that a
// stuck file is reported rather than hanging the application.
constexpr int busyTimeoutMs = 10000;

// Masks to the low byte because extended codes are enabled at open: an extended input/output code
// such as SQLITE_IOERR_WRITE shares SQLITE_IOERR's low byte and so maps to Io.
Status::Code codeOf(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Status::Code::Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Status::Code::Busy;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return Status::Code::Io;
    case SQLITE_READONLY:
    case SQLITE_PERM: return Status::Code::ReadOnly;
    case SQLITE_FULL: return Status::Code::Full;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Status::Code::Corrupt;
    default: return Status::Code::Error;
    }
}
// The engine hands texts over in the machine's UTF-16, lengths in bytes.
int compareInCollation(void* collation, int aBytes, const void* a, int bBytes, const void* b)
{
    // The user data is the heap shared_ptr made in registerCollations; byte lengths are halved
    // into UTF-16 units, so 6 bytes give a 3-character view.
    return static_cast<const std::shared_ptr<const Collation>*>(collation)->get()->compare(
        QStringView(static_cast<const QChar*>(a), aBytes / 2), QStringView(static_cast<const QChar*>(b), bBytes / 2));
}

void releaseCollation(void* collation)
{
    // Called by the engine when it drops the collation, releasing the reference registerCollations
    // took.
    delete static_cast<std::shared_ptr<const Collation>*>(collation);
}

int registerCollations(sqlite3* db, const Collations& collations)
{
    for (const auto& c : collations) {
        // The engine holds its own reference: the connection may outlive the model it came with.
        auto* held = new std::shared_ptr<const Collation>(c);
        // On failure this reference is deleted here, the remaining collations are not registered,
        // and the failing code is returned.
        const int rc = sqlite3_create_collation_v2(db, c->name.toUtf8().constData(), SQLITE_UTF16, held,
                                                   compareInCollation, releaseCollation);
        if (rc != SQLITE_OK) {
            delete held;
            return rc;
        }
    }
    return SQLITE_OK;
}
} // namespace

// Example: a"b becomes "a""b".
QString quoted(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

Status Connection::open(const std::filesystem::path& file, Mode mode, const Collations& collations,
                        std::unique_ptr<Connection>& connection)
{
    // Cleared first so that every failure path leaves connection null.
    connection.reset();
    sqlite3* db = nullptr;
    // NOMUTEX leaves the engine's own locking off, so one Connection must not be used from two
    // threads at once.
    int flags = (mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY)
                | SQLITE_OPEN_NOMUTEX;
    const std::string name = file.string();
    std::string target = name;
    if (mode == Mode::Inspect) {
        // A file URI, so that the path is taken as it is, whatever characters it holds.
        flags |= SQLITE_OPEN_URI;
        // The immutable parameter makes the engine assume the file cannot change, so it takes no
        // locks and looks for no journal.
        target = QUrl::fromLocalFile(QString::fromStdString(name)).toEncoded().toStdString() + "?immutable=1";
    }
    const int rc = sqlite3_open_v2(target.c_str(), &db, flags, nullptr);
    // db may be set even when opening failed, so its message is preferred; it is still closed, and
    // closing a null handle does nothing.
    if (rc != SQLITE_OK) {
        Status s = Status::failure(codeOf(rc), QStringLiteral("%1 (opening %2)")
                                                   .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)),
                                                        QString::fromStdString(name)));
        sqlite3_close(db);
        return s;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (const int frc = registerTextFunctions(db); frc != SQLITE_OK) {
        sqlite3_close(db);
        return Status::failure(codeOf(frc), QStringLiteral("cannot register text functions"));
    }
    if (const int crc = registerCollations(db, collations); crc != SQLITE_OK) {
        sqlite3_close(db);
        return Status::failure(codeOf(crc), QStringLiteral("cannot register collations"));
    }
    // The Connection now owns db and closes it in its destructor.
    connection.reset(new Connection(db));
    return {};
}

Connection::~Connection()
{
    // Every Statement must already be destroyed, or its handle would be finalized under it.
    assert(inUse_.empty());
    for (auto& [sql, stmt] : cache_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

bool Connection::isReadOnly() const
{
    // The engine returns -1 for an unknown database name, so only 1 counts as read-only.
    return sqlite3_db_readonly(db_, "main") == 1;
}

Status Connection::statusOf(int rc, const QString& what) const
{
    Status::Code code = codeOf(rc);
    if (code == Status::Code::Ok)
        return {};
    // The engine reports some writes that found no room (the journal's index, a quota) as an
    // input/output error; the system's own error says what it was.
    if (code == Status::Code::Io && (sqlite3_system_errno(db_) == ENOSPC || sqlite3_system_errno(db_) == EDQUOT))
        code = Status::Code::Full;
    return Status::failure(code, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(db_)), what));
}

Status Connection::exec(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, nullptr);
    return statusOf(rc, sql);
}

Statement::Statement(Connection& connection, const QString& sql) : connection_(connection), sql_(sql)
{
    // Three cases: a free cached handle is borrowed; a cached handle already borrowed (the same
    // SQL run inside its own loop) gets a separate, uncached handle that is finalized at
    // destruction; unseen SQL is prepared as persistent and cached.
    auto it = connection.cache_.find(sql);
    if (it != connection.cache_.end() && !connection.inUse_.contains(it->second)) {
        stmt_ = it->second;
        cached_ = true;
    } else {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(connection.db_, text.constData(), int(text.size()),
                                          it == connection.cache_.end() ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_,
                                          nullptr);
        if (rc != SQLITE_OK) {
            status_ = connection.statusOf(rc, sql);
            // stmt_ may already be null here, and finalizing null does nothing.
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            return;
        }
        if (it == connection.cache_.end()) {
            connection.cache_.emplace(sql, stmt_);
            cached_ = true;
        }
    }
    // Marked so that a nested Statement with the same SQL prepares its own handle instead of
    // resetting this one.
    if (cached_)
        connection.inUse_.insert(stmt_);
}

Statement::~Statement()
{
    if (!stmt_)
        return;
    if (cached_) {
        // Reset and cleared so that the next borrower starts with no row and no bindings.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        connection_.inUse_.erase(stmt_);
    } else {
        sqlite3_finalize(stmt_);
    }
}

void Statement::bind(int index, const QVariant& value)
{
    // After the first failure, bind and next do nothing, so status_ keeps the first error.
    if (!stmt_ || !status_.ok())
        return;
    int rc;
    switch (value.typeId()) {
    case QMetaType::UnknownType: rc = sqlite3_bind_null(stmt_, index); break;
    case QMetaType::Bool: rc = sqlite3_bind_int(stmt_, index, value.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort: rc = sqlite3_bind_int64(stmt_, index, value.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        // A null QByteArray binds NULL, while an empty non-null one binds a zero-length blob;
        // TRANSIENT makes the engine copy the local bytes.
        rc = b.isNull() ? sqlite3_bind_null(stmt_, index)
                        : sqlite3_bind_blob64(stmt_, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Any other type, such as QString, is bound as UTF-8 text unless the variant is null.
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt_, index);
            break;
        }
        const QByteArray t = value.toString().toUtf8();
        rc = sqlite3_bind_text64(stmt_, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (rc != SQLITE_OK)
        status_ = connection_.statusOf(rc, sql_);
}

bool Statement::next()
{
    if (!stmt_ || !status_.ok())
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // Only an error is recorded; DONE leaves status_ Ok, so callers tell the end from a failure
    // through status().
    if (rc != SQLITE_DONE)
        status_ = connection_.statusOf(rc, sql_);
    return false;
}

Status Statement::run()
{
    // Rows are stepped through and discarded.
    while (next()) {
    }
    return status_;
}

bool Statement::isNull(int column) const
{
    // The column accessors read the current row, so they are valid only after next() returned
    // true; columns count from 0, while binds count from 1.
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

QString Statement::text(int column) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The text is fetched before its byte count, so the count is the length of the UTF-8 form.
    return QString::fromUtf8(t, sqlite3_column_bytes(stmt_, column));
}

QByteArray Statement::blob(int column) const
{
    const void* b = sqlite3_column_blob(stmt_, column);
    return QByteArray(static_cast<const char*>(b), sqlite3_column_bytes(stmt_, column));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    // NULL falls to the default and gives an invalid QVariant, which bind() turns back into NULL.
    case SQLITE_INTEGER: return QVariant::fromValue<qlonglong>(integer(column));
    case SQLITE_FLOAT: return real(column);
    case SQLITE_TEXT: return text(column);
    case SQLITE_BLOB: return blob(column);
    default: return {};
    }
}

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    // IMMEDIATE takes the write lock at once, so contention shows up here, after the busy timeout,
    // rather than in a later write.
    status_ = connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    open_ = status_.ok();
}

Transaction::~Transaction()
{
    if (open_)
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr); // never throws; failure leaves the engine to roll back
}

Status Transaction::commit()
{
    // Returns the BEGIN failure when the transaction never opened, or Ok when it was already
    // committed.
    if (!open_)
        return status_;
    status_ = connection_.exec(QStringLiteral("COMMIT"));
    // A failed COMMIT leaves open_ set, so the destructor still rolls back.
    if (status_.ok())
        open_ = false;
    return status_;
}

} // namespace kit::store::detail
