#pragma once
// Internal: one connection to an SQLite file, with a statement cache keyed by SQL text, a
// statement handle that resets itself, and a transaction object that commits explicitly and rolls
// back in its destructor. The only place besides connection.cpp, text_fold.cpp and file_ops.cpp
// that would need sqlite3.h, so the engine's types are only declared here.

#include "kit/store/status.h"

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace kit::store {
struct Collation;
}

namespace kit::store::detail {

using Collations = std::vector<std::shared_ptr<const Collation>>;

class Connection {
public:
    // Inspect reads the file as it stands on disk, ignoring (and never creating) journal files
    // beside it and taking no locks: for looking at a file that holds no journal before it is
    // trusted.
    enum class Mode { ReadWrite, ReadOnly, Inspect };

    // Opens (creating when ReadWrite) file with a busy timeout, the store's SQL functions and the
    // model's collations registered: an index kept in a collation can be neither written nor
    // checked without it. On failure returns the engine's status and leaves connection null.
    static Status open(const std::filesystem::path& file, Mode mode, const Collations& collations,
                       std::unique_ptr<Connection>& connection);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Finalizes every cached statement and closes the connection.
    ~Connection();

    // True when the engine opened the file for reading only (it may not be written: permissions,
    // a read-only disk), whatever mode was asked for.
    bool isReadOnly() const;

    // Runs SQL that returns no rows (or whose rows are ignored).
    Status exec(const QString& sql);
    // The status of engine code rc, with what was being done and the engine's message.
    Status statusOf(int rc, const QString& what) const;

    sqlite3* handle() const { return db_; }

private:
    friend class Statement;
    explicit Connection(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::unordered_map<QString, sqlite3_stmt*> cache_;
    std::unordered_set<sqlite3_stmt*> inUse_;
};

// A prepared statement borrowed from the connection's cache (or prepared apart when the cached one
// is in use by an enclosing loop); reset, cleared and handed back when destroyed.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Ok when the statement was prepared.
    const Status& status() const { return status_; }

    // Binds a stored-form value (null, qint64/int/bool, double, QString, QByteArray) at index (1-based).
    void bind(int index, const QVariant& value);

    // Steps once: true while a row is available. Afterwards status() tells whether the end was
    // reached cleanly.
    bool next();
    // Runs to completion; returns status().
    Status run();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    // The column's value in stored form (as bind() takes it).
    QVariant value(int column) const;

private:
    Connection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
    Status status_;
    QString sql_;
};

// BEGIN IMMEDIATE on construction; commit() ends it; destruction without commit() rolls back.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const Status& status() const { return status_; }
    Status commit();

private:
    Connection& connection_;
    Status status_;
    bool open_ = false;
};

// SQL text of an identifier: "name" with any double quote doubled (names are checked on
// declaration, this only keeps the SQL well formed).
QString quoted(const QString& name);

} // namespace kit::store::detail
