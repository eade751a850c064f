// The running mark: absent, held by one or two running copies at once, and gone with them
// when they are killed.
#include <gtest/gtest.h>

#include "platform/winapi/RunLock.h"
#include "testsupport/LiveChild.h"
#include "testsupport/TempDir.h"

using namespace winapi;

TEST(RunLock, HeldWhileAnyCopyRunsAndGoneWhenTheyEnd) {
    TempDir tmp;
    const std::string path = tmp.file("Zanfeld.lock");
    EXPECT_FALSE(isRunLockHeld(path)) << "no file: nobody runs";

    auto hold = [path] { return std::string(holdRunLock(path) ? "held" : "failed"); };
    LiveChild first(hold);
    ASSERT_EQ(first.answer(), "held");
    LiveChild second(hold);
    ASSERT_EQ(second.answer(), "held") << "a second copy in the same folder is no conflict";
    EXPECT_TRUE(isRunLockHeld(path));
    first.kill();
    EXPECT_TRUE(isRunLockHeld(path)) << "one copy still runs";
    second.kill();
    EXPECT_FALSE(isRunLockHeld(path)) << "the file stays, the lock went with the processes";
}

TEST(RunLock, AFolderThatCannotBeWrittenRefusesTheMark) {
    EXPECT_FALSE(holdRunLock("/proc/korvel-no-such-folder/Zanfeld.lock"));
}
