#include "framework/files/FileLock.h"

#include <QString>
#include <gtest/gtest.h>

#include "support/FreshHome.h"

namespace {

class FileLockTest : public ::testing::Test {
protected:
    bwtest::FreshHome home;
    const QString path = home.path() + "/settings.lock";
};

} // namespace

// A holder that never lets go (here another lock in this process: the locks
// belong to open files) keeps a writer waiting only so long; the writer
// then holds nothing and must not write. Once the holder lets go, the lock
// is taken again.
TEST_F(FileLockTest, HolderThatDoesNotLetGoMakesTheWaitEnd)
{
    int waits = 0;
    FileLock::setWaitHookForTesting([&waits] { ++waits; });
    {
        const FileLock held(path);
        EXPECT_FALSE(held.TimedOut());
        const FileLock second(path);
        EXPECT_TRUE(second.TimedOut());
        EXPECT_EQ(waits, 1);
    }
    const FileLock again(path);
    EXPECT_FALSE(again.TimedOut());
    EXPECT_EQ(waits, 1) << "a free lock is taken at once";
    FileLock::setWaitHookForTesting({});
}

// Where no lock file can be made, no writer can hold a lock either: nothing
// waits, and the write goes ahead.
TEST_F(FileLockTest, NoLockFileMeansNothingToWaitFor)
{
    int waits = 0;
    FileLock::setWaitHookForTesting([&waits] { ++waits; });
    const FileLock lock(home.path() + "/missing/settings.lock");
    EXPECT_FALSE(lock.TimedOut());
    EXPECT_EQ(waits, 0);
    FileLock::setWaitHookForTesting({});
}
