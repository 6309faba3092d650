#pragma once
// A file layer under SQLite that fails writes on demand, for tests that inject disk faults:
// install() makes it the default (before the store opens: a connection keeps the layer it was
// opened with), failWith = code arms it, failWith = 0 disarms it. With readOnlyOpens set, a
// database file asked for reading and writing is opened for reading only, as the system does for a
// file the user may not write: SQLite itself then refuses every write; readOnlyJournalOpens does
// the same to the journal (-wal) alone. refuseWritingJournals has the system itself refuse to open
// a database's journal files (-wal, -shm) for writing, as it does for another user's files, in the
// engine's own system call: whoever runs the test, root included. hold stops each write to a
// file whose name ends in its suffix until it is let go, for tests that catch a writer part-way.

#include <sqlite3.h>

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace storetest::faults {

inline std::atomic<int> failWith{0}; // 0: pass everything through
inline std::atomic<int> failShmWith{0}; // fails mapping the WAL index (the -shm file) instead
inline std::atomic<int> failErrno{0};   // what the system says the failure met (ENOSPC...)
inline std::atomic<bool> readOnlyOpens{false};
inline std::atomic<bool> readOnlyJournalOpens{false};
inline std::atomic<bool> refuseWritingJournals{false};
inline std::string refuseOpening; // a database file name (the last part of its path) that cannot be opened

// Holds the writes to files whose names end in suffix until release().
struct WriteHold {
    explicit WriteHold(std::string holding) : suffix(std::move(holding)) {}

    const std::string suffix;
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;

    void pass(std::string_view name)
    {
        if (suffix.empty() || !name.ends_with(suffix))
            return;
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    }
    // Whether a write has come to the hold (a minute at most).
    bool waitUntilReached()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(1), [&] { return reached; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};
inline WriteHold* hold = nullptr;

inline sqlite3_vfs* realVfs = nullptr;
inline sqlite3_syscall_ptr realOpenCall = nullptr;
inline sqlite3_vfs faultVfs;
inline sqlite3_io_methods faultMethods;

struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name; // the engine keeps it until the file is closed
};

inline sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<FaultFile*>(f)->real;
}

inline int fWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off)
{
    if (WriteHold* h = hold; h && reinterpret_cast<FaultFile*>(f)->name)
        h->pass(reinterpret_cast<FaultFile*>(f)->name);
    if (const int rc = failWith.load())
        return rc;
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, off);
}
inline int fSync(sqlite3_file* f, int flags)
{
    if (const int rc = failWith.load())
        return rc == SQLITE_FULL ? SQLITE_IOERR_FSYNC : rc;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
inline int fClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
inline int fRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return realOf(f)->pMethods->xRead(realOf(f), p, n, off); }
inline int fTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
inline int fFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
inline int fLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
inline int fUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
inline int fCheck(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
inline int fControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
inline int fSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
inline int fDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
inline int fShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** pp)
{
    if (const int rc = failShmWith.load())
        return rc;
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, ext, pp);
}
inline int fShmLock(sqlite3_file* f, int o, int n, int flags) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, flags); }
inline void fShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
inline int fShmUnmap(sqlite3_file* f, int del) { return realOf(f)->pMethods->xShmUnmap(realOf(f), del); }
inline int fFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** pp) { return realOf(f)->pMethods->xFetch(realOf(f), off, n, pp); }
inline int fUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), off, p); }

inline int fOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* ff = reinterpret_cast<FaultFile*>(file);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->name = name;
    if (name && (flags & SQLITE_OPEN_MAIN_DB) && !refuseOpening.empty()
        && std::string_view(name).ends_with("/" + refuseOpening)) {
        ff->base.pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    const bool readOnly = (readOnlyOpens && (flags & SQLITE_OPEN_MAIN_DB))
                          || (readOnlyJournalOpens && (flags & SQLITE_OPEN_WAL));
    if (readOnly && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = realVfs->xOpen(realVfs, name, ff->real, flags, outFlags);
    ff->base.pMethods = (rc == SQLITE_OK && ff->real->pMethods) ? &faultMethods : nullptr;
    return rc;
}

// The engine's system call for opening a file, with another user's journal files standing in.
inline int faultyOpenCall(const char* path, int flags, int mode)
{
    const std::string_view name(path);
    if (refuseWritingJournals && (flags & O_ACCMODE) != O_RDONLY && (name.ends_with("-wal") || name.ends_with("-shm"))) {
        errno = EACCES;
        return -1;
    }
    return reinterpret_cast<int (*)(const char*, int, int)>(realOpenCall)(path, flags, mode);
}

// The system's error of the last failure, as the engine asks for it: failErrno while armed.
inline int fLastError(sqlite3_vfs*, int n, char* text)
{
    if ((failWith.load() || failShmWith.load()) && failErrno.load())
        return failErrno.load();
    return realVfs->xGetLastError ? realVfs->xGetLastError(realVfs, n, text) : 0;
}

// Makes the faulty layer the default file layer (disarmed).
inline void install()
{
    realVfs = sqlite3_vfs_find(nullptr);
    faultVfs = *realVfs;
    faultVfs.zName = "inkwright-faults";
    faultVfs.szOsFile = int(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.xOpen = fOpen;
    faultVfs.xGetLastError = fLastError;
    faultMethods = sqlite3_io_methods{3,         fClose,  fRead,    fWrite,      fTruncate, fSync,
                                      fFileSize, fLock,   fUnlock,  fCheck,      fControl,  fSector,
                                      fDevice,   fShmMap, fShmLock, fShmBarrier, fShmUnmap, fFetch,
                                      fUnfetch};
    sqlite3_vfs_register(&faultVfs, 1);
    realOpenCall = realVfs->xGetSystemCall(realVfs, "open");
    realVfs->xSetSystemCall(realVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(faultyOpenCall));
    failWith = 0;
    failShmWith = 0;
    failErrno = 0;
    readOnlyOpens = false;
    readOnlyJournalOpens = false;
    refuseWritingJournals = false;
    refuseOpening.clear();
    hold = nullptr;
}

// Puts the real file layer back as the default.
inline void uninstall()
{
    failWith = 0;
    failShmWith = 0;
    failErrno = 0;
    readOnlyOpens = false;
    readOnlyJournalOpens = false;
    refuseWritingJournals = false;
    refuseOpening.clear();
    hold = nullptr;
    realVfs->xSetSystemCall(realVfs, "open", nullptr); // the system's own again
    sqlite3_vfs_unregister(&faultVfs);
    sqlite3_vfs_register(realVfs, 1);
}

} // namespace storetest::faults
