// Faults injected under the store through a file layer that fails writes on demand: a save must
// either succeed or return a clean error, with the file as it was and the changes still in hand.

#include "store_fixture.h"

#include <sqlite3.h>

#include <atomic>

using kit::store::Predicate;
using kit::store::Status;
using kit::store::Store;
using storetest::StoreFixture;

namespace {

std::atomic<int> failWith{0}; // 0: pass everything through
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs faultVfs;
sqlite3_io_methods faultMethods;

struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<FaultFile*>(f)->real;
}

int fWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off)
{
    if (const int rc = failWith.load())
        return rc;
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, off);
}
int fSync(sqlite3_file* f, int flags)
{
    if (const int rc = failWith.load())
        return rc == SQLITE_FULL ? SQLITE_IOERR_FSYNC : rc;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int fClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int fRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return realOf(f)->pMethods->xRead(realOf(f), p, n, off); }
int fTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int fFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int fLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int fUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int fCheck(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int fControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int fSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int fShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** pp)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, ext, pp);
}
int fShmLock(sqlite3_file* f, int o, int n, int flags) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, flags); }
void fShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int fShmUnmap(sqlite3_file* f, int del) { return realOf(f)->pMethods->xShmUnmap(realOf(f), del); }
int fFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** pp) { return realOf(f)->pMethods->xFetch(realOf(f), off, n, pp); }
int fUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), off, p); }

int fOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* ff = reinterpret_cast<FaultFile*>(file);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    const int rc = realVfs->xOpen(realVfs, name, ff->real, flags, outFlags);
    ff->base.pMethods = (rc == SQLITE_OK && ff->real->pMethods) ? &faultMethods : nullptr;
    return rc;
}

struct FaultyDisk : StoreFixture {
    void SetUp() override
    {
        realVfs = sqlite3_vfs_find(nullptr);
        faultVfs = *realVfs;
        faultVfs.zName = "inkwright-faults";
        faultVfs.szOsFile = int(sizeof(FaultFile)) + realVfs->szOsFile;
        faultVfs.xOpen = fOpen;
        faultMethods = sqlite3_io_methods{3,       fClose,  fRead,     fWrite,    fTruncate,  fSync,
                                          fFileSize, fLock, fUnlock,   fCheck,    fControl,   fSector,
                                          fDevice,  fShmMap, fShmLock, fShmBarrier, fShmUnmap, fFetch,
                                          fUnfetch};
        sqlite3_vfs_register(&faultVfs, 1);
        failWith = 0;
        StoreFixture::SetUp();
    }
    void TearDown() override
    {
        failWith = 0;
        StoreFixture::TearDown();
        sqlite3_vfs_unregister(&faultVfs);
        sqlite3_vfs_register(realVfs, 1);
    }
};

TEST_F(FaultyDisk, AFailedSaveIsACleanTypedErrorAndLosesNothing)
{
    struct Case {
        int fault;
        Status::Code code;
    };
    const Case cases[] = {{SQLITE_IOERR_WRITE, Status::Code::Io}, {SQLITE_FULL, Status::Code::Full}};
    int round = 0;
    for (const auto& c : cases) {
        ++round;
        auto kept = addNote(QStringLiteral("kept%1").arg(round), "v1", round);
        ASSERT_TRUE(store.save().ok());

        kept.setText("body", "v2");
        addNote(QStringLiteral("new%1").arg(round));
        failWith = c.fault;
        const Status s = store.save();
        failWith = 0;
        EXPECT_EQ(s.code, c.code) << kit::store::describe(s).toStdString();
        EXPECT_TRUE(store.hasChanges());

        // The file still holds the state before the failed save, whole.
        {
            Store reader;
            ASSERT_TRUE(reader.open(file, storetest::noteModel()).ok());
            EXPECT_EQ(reader.fetchFirst("Note", Predicate("(key == %@)", {QStringLiteral("kept%1").arg(round)}))
                          .text("body"),
                      "v1");
            EXPECT_EQ(reader.count("Note", Predicate("(key == %@)", {QStringLiteral("new%1").arg(round)})), 0);
        }
        // The same changes go through once the disk recovers.
        ASSERT_TRUE(store.save().ok());
        EXPECT_FALSE(store.hasChanges());
    }
    store.close();
    EXPECT_TRUE(Store::validateFile(file, storetest::noteModel()).ok());
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.count("Note"), 4);
    EXPECT_EQ(store.count("Note", Predicate("(body == %@)", {"v2"})), 2);
}

TEST_F(FaultyDisk, AFailedBlockSaveReportsItsErrorAndTheMainContextStaysAsItWas)
{
    auto note = addNote("k", "v1");
    ASSERT_TRUE(store.save().ok());
    const auto id = note.id();
    Status seen;
    failWith = SQLITE_IOERR_WRITE;
    store.saveInBlock([id](kit::store::Context& c) { c.object(id).setText("body", "v2"); },
                      [&](const Status& s) { seen = s; });
    store.waitForBlockSaves();
    failWith = 0;
    clock.runPosted();
    EXPECT_EQ(seen.code, Status::Code::Io);
    EXPECT_EQ(note.text("body"), "v1");
    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    EXPECT_EQ(store.fetchFirst("Note").text("body"), "v1");
}

} // namespace
