/*
 * Tests kit::InstanceLock, which guards a folder with a lock file that records its holder's
 * process id. A lock is acquired with tryLock and released when its object is destroyed. A lock
 * left by a process that died is taken over, and a folder that cannot be written reports Unusable.
 */
#include "kit/foundation/instance_lock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::filesystem::path pathOf(const QTemporaryDir& dir)
{
    return std::filesystem::path(dir.path().toStdString());
}

// A lock is held while its holder runs, and taken over once the holder is gone.
TEST(InstanceLock, HeldWhileTheHolderRunsTakenOverWhenItIsGone)
{
    QTemporaryDir dir;
    // Neither folder level exists yet; tryLock has to create them.
    const auto folder = pathOf(dir) / "data" / "Inkwright"; // made on the way
    {
        kit::InstanceLock first(folder);
        ASSERT_EQ(first.tryLock(), kit::InstanceLock::Result::Acquired);
        // A second lock object in the same process is refused, so locking is per object, not per
        // process, yet it reports this process as the owner.
        kit::InstanceLock second(folder);
        EXPECT_EQ(second.tryLock(), kit::InstanceLock::Result::HeldByAnother);
        EXPECT_EQ(second.ownerPid(), QCoreApplication::applicationPid());
        EXPECT_FALSE(second.isLocked());
    }
    kit::InstanceLock after(folder);
    EXPECT_EQ(after.tryLock(), kit::InstanceLock::Result::Acquired) << "released with its holder";
}

// A holder that ends without letting go (killed) leaves the file behind; the next start takes it.
TEST(InstanceLock, ALockLeftByAKilledProcessIsRecovered)
{
    QTemporaryDir dir;
    const auto folder = pathOf(dir);
    // The child takes the lock and leaves through _exit, which runs no destructors, so the lock is
    // never released and its file stays behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kit::InstanceLock held(folder);
        ::_exit(held.tryLock() == kit::InstanceLock::Result::Acquired ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(folder / kit::InstanceLock::kFileName));
    // ownerPid reads the file without calling tryLock and names the dead child.
    EXPECT_EQ(kit::InstanceLock(folder).ownerPid(), child);

    kit::InstanceLock lock(folder);
    EXPECT_EQ(lock.tryLock(), kit::InstanceLock::Result::Acquired);
    // Taking over rewrites the file with this process's id.
    EXPECT_EQ(lock.ownerPid(), QCoreApplication::applicationPid());
}

TEST(InstanceLock, AFolderThatCannotBeWrittenIsUnusable)
{
    // The superuser could write into the read-only folder anyway, so the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    const auto folder = pathOf(dir) / "locked";
    std::filesystem::create_directory(folder);
    // Read and search only, with no write permission, so no lock file can be made inside.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    kit::InstanceLock lock(folder);
    EXPECT_EQ(lock.tryLock(), kit::InstanceLock::Result::Unusable);
    // Write permission comes back so the temporary directory can delete the folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

} // namespace
