/*
 * Checks the process functions against real processes: this test program, a renamed copy of sleep
 * and a detached touch. Programs need a moment to show up, so the tests poll for up to two seconds
 * before they judge. The name matching is checked apart, on a table of pairs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/winapi/Process.h"
#include "testsupport/TempDir.h"

using namespace winapi;

namespace {

// Takes a new snapshot at each call, so it can be polled; the comparison is exact, unlike
// programNameMatches.
int countNamed(const std::string& name) {
    auto all = listProcesses();
    return static_cast<int>(std::count_if(
        all.begin(), all.end(), [&](const ProcessEntry& p) { return p.exeName == name; }));
}

}  // namespace

TEST(Process, ListsOurselvesAndProgramsByTheirFileName) {
    auto all = listProcesses();
    ASSERT_FALSE(all.empty());
    auto self = std::find_if(all.begin(), all.end(),
                             [](const ProcessEntry& p) { return p.pid == ::getpid(); });
    ASSERT_NE(self, all.end());
    // Ties the test to the file name of its own executable; line up both when the target is
    // renamed.
    EXPECT_EQ(self->exeName, "test_platform_winapi");
    EXPECT_EQ(self->uid, ::getuid());

    // A copy of sleep under another name shows with that name, and ends on request.
    TempDir temp;
    std::string exe = temp.file("KorvelSleeper");
    std::filesystem::copy_file(findProgram("sleep"), exe,
                               std::filesystem::copy_options::overwrite_existing);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(exe.c_str(), exe.c_str(), "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until execl takes effect the child still runs this test program, so the new name appears
    // only after a while: 200 rounds of 10 ms at most.
    for (int i = 0; i < 200 && countNamed("KorvelSleeper") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(countNamed("KorvelSleeper"), 1);
    EXPECT_TRUE(terminateProcess(pid));
    EXPECT_EQ(countNamed("KorvelSleeper"), 0);
    // The process has already gone, and asking again counts as a failure, not as done.
    EXPECT_FALSE(terminateProcess(pid));
}

TEST(Process, StartsProgramsDetachedWithoutAShell) {
    TempDir temp;
    // An argument with shell characters reaches the program unchanged.
    std::string target = temp.file("a b;$(x).txt");
    // A shell would split this name at the blank and the semicolon and run x.
    ASSERT_TRUE(startDetached({"touch", target}));
    for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(target));
    std::string error;
    EXPECT_FALSE(startDetached({"korvel-no-such-program"}, &error));
    EXPECT_NE(error.find("korvel-no-such-program"), std::string::npos);
    EXPECT_FALSE(startDetached({}, &error));
    EXPECT_EQ(findProgram("korvel-no-such-program"), "");
    EXPECT_NE(findProgram("sh"), "");
}

TEST(Process, ProgramNamesAsTheWindowsProgramWroteThem) {
    // The last pair guards the edge: ".exe" without its ending is empty and must not match a
    // process without a name.
    struct Case {
        const char* name;
        const char* exe;
        bool match;
    } cases[] = {{"Zanfeld.exe", "Zanfeld", true},     {"ZANFELD.EXE", "zanfeld", true},
                 {"Zanfeld", "Zanfeld", true},         {"Excel.exe", "EXCEL.EXE", true},
                 {"Excel", "EXCEL.EXE", false},        {"Zanfeld.ex", "Zanfeld", false},
                 {"soffice.bin", "soffice.bin", true}, {".exe", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(programNameMatches(c.name, c.exe), c.match) << c.name << " " << c.exe;
    EXPECT_TRUE(isProgramRunning("test_platform_winapi.exe"));
    EXPECT_FALSE(isProgramRunning("korvel-no-such-program"));
}
