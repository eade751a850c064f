// The running mark: absent, held by one or two running copies at once, and gone with them
// when they are killed; a copy that holds it tells the others from itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/winapi/RunLock.h"
#include "testsupport/LiveChild.h"
#include "testsupport/TempDir.h"

using namespace winapi;

TEST(RunLock, HeldWhileAnyCopyRunsAndGoneWhenTheyEnd) {
    TempDir tmp;
    const std::string path = tmp.file("Zanfeld.lock");
    EXPECT_FALSE(isRunLockHeldByAnother(path)) << "no file: nobody runs";

    auto hold = [path] { return std::string(holdRunLock(path) ? "held" : "failed"); };
    LiveChild first(hold);
    ASSERT_EQ(first.answer(), "held");
    LiveChild second(hold);
    ASSERT_EQ(second.answer(), "held") << "a second copy in the same folder is no conflict";
    EXPECT_TRUE(isRunLockHeldByAnother(path));
    first.kill();
    EXPECT_TRUE(isRunLockHeldByAnother(path)) << "one copy still runs";
    second.kill();
    EXPECT_FALSE(isRunLockHeldByAnother(path))
        << "the file stays, the lock went with the processes";
}

TEST(RunLock, ACopyHoldingTheMarkTellsTheOthersFromItself) {
    TempDir tmp;
    const std::string path = tmp.file("Zanfeld.lock");
    auto probe = [path] { return std::string(isRunLockHeldByAnother(path) ? "other" : "none"); };
    ASSERT_TRUE(holdRunLock(path));
    EXPECT_FALSE(isRunLockHeldByAnother(path)) << "its own mark is no other copy";
    EXPECT_FALSE(isRunLockHeldByAnother(path));
    {
        LiveChild asker(probe);
        EXPECT_EQ(asker.answer(), "other") << "asking lost nothing: another process sees it";
    }
    {
        LiveChild second([path] { return std::string(holdRunLock(path) ? "held" : "failed"); });
        ASSERT_EQ(second.answer(), "held");
        EXPECT_TRUE(isRunLockHeldByAnother(path)) << "a second copy of the same folder";
        second.kill();
        EXPECT_FALSE(isRunLockHeldByAnother(path)) << "the second copy ended";
    }
    releaseRunLock(path);
    // A copy of an earlier version holds only the flock; whoever holds nothing still sees it.
    LiveChild earlier([path] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        return std::string(fd >= 0 && ::flock(fd, LOCK_SH) == 0 ? "held" : "failed");
    });
    ASSERT_EQ(earlier.answer(), "held");
    EXPECT_TRUE(isRunLockHeldByAnother(path));
    earlier.kill();
    EXPECT_FALSE(isRunLockHeldByAnother(path));
}

TEST(RunLock, AFolderThatCannotBeWrittenRefusesTheMark) {
    EXPECT_FALSE(holdRunLock("/proc/korvel-no-such-folder/Zanfeld.lock"));
}
