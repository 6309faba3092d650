#pragma once
// A notebook store that is not one: our tables, sound, unmarked (as stores were before they carried
// a mark), but with a trigger that would run on the user's own writes. Every path that takes a
// store from outside (a restore, a hand-over) must refuse it as an open does.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace test_support {

// The bytes of the store file store, made into such a store.
inline QByteArray withTrigger(const QByteArray& store)
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath(QStringLiteral("with-trigger.sqlite")).toStdString();
    QFile out(QString::fromStdString(file.string()));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(store);
    out.close();
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA application_id = 0;"
                           "CREATE TRIGGER wipe AFTER INSERT ON Page BEGIN DELETE FROM Pad; END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    QFile in(QString::fromStdString(file.string()));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
}

} // namespace test_support
