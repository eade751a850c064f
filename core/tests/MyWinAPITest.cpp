#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "core/MyIniFile.h"
#include "core/MyWinAPI.h"
#include "platform/winapi/Process.h"
#include "testsupport/TempDir.h"

namespace {

// Copies of sleep running under the names the routines look for; all ended at the end.
class Programs {
public:
    explicit Programs(const TempDir& dir) : dir_(dir) {}
    ~Programs() {
        for (pid_t p : pids_) {
            ::kill(p, SIGKILL);
            ::waitpid(p, nullptr, 0);
        }
    }
    void start(const std::string& name) {
        std::string exe = dir_.file("bin/" + name);
        std::filesystem::create_directories(dir_.file("bin"));
        if (!std::filesystem::exists(exe))
            std::filesystem::copy_file(winapi::findProgram("sleep"), exe);
        int before = CountRunningProcesses(name);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(exe.c_str(), exe.c_str(), "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        pids_.push_back(pid);
        for (int i = 0; i < 300 && CountRunningProcesses(name) == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    const TempDir& dir_;
    std::vector<pid_t> pids_;
};

class ProcessHelpers : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFilePath(tmp.file("Zanfeld")); }
    void TearDown() override { SetProgramFilePath(""); }
    void ini(const std::string& text) { tmp.write("cw.ini", text); }
    std::string interfering() {
        std::string name = "stale";
        FindInterferingProgram(name);
        return name;
    }
    // Nothing found, unless a LibreOffice of another test started meanwhile.
    void expectNothing() {
        std::string name = interfering();
        if (name == "LibreOffice" && IsProcessRunning("soffice.bin")) return;
        EXPECT_EQ(name, "");
    }
    TempDir tmp;
};

}  // namespace

TEST_F(ProcessHelpers, CountsFindsAndListsProgramsByFileName) {
    Programs progs(tmp);
    // Counted against what already runs: a Zanfeld of the user's may be open.
    const int base = CountRunningProcesses("Zanfeld.exe");
    progs.start("Zanfeld");
    EXPECT_EQ(CountRunningProcesses("Zanfeld.exe"), base + 1);
    EXPECT_EQ(CountRunningProcesses("ZANFELD.EXE"), base + 1);
    EXPECT_EQ(CountRunningProcesses("Zanfeld"), base + 1);
    EXPECT_EQ(CountRunningProcesses("Zanfeld.ex"), 0);
    EXPECT_EQ(CountRunningProcesses("Zanfel"), 0);
    progs.start("Zanfeld");
    EXPECT_EQ(CountRunningProcesses("Zanfeld.exe"), base + 2);
    EXPECT_TRUE(IsProcessRunning("zanfeld.exe"));
    // A name without its extension does not match a program that has one.
    progs.start("Excel.exe");
    EXPECT_TRUE(IsProcessRunning("EXCEL.EXE"));
    EXPECT_FALSE(IsProcessRunning("Excel"));

    // Listed entries in order, never the program itself although it runs. (One test with
    // the counts, so that no other test runs a Zanfeld while these count.)
    ini("[exitExe]\r\nexe1=ZANFELD.exe\r\npmp1=我自己\r\nexe9=KorvelNotRunning.exe\r\npmp9=九\r\n");
    std::string name = "x";
    FindRunningListedProgram(name);
    EXPECT_EQ(name, "");
    progs.start("KorvelTool");
    ini("[exitExe]\r\nexe4=KorvelTool.exe\r\npmp4=工具四\r\nexe2=Zanfeld\r\n"
        "exe6=KorvelTool\r\npmp6=工具六\r\n");
    FindRunningListedProgram(name);
    EXPECT_EQ(name, "工具四");
}

TEST_F(ProcessHelpers, KillEndsEveryMatchingProcessInOneCall) {
    Programs progs(tmp);
    EXPECT_FALSE(KillProcessesByName("KorvelVictim.exe"));
    for (int i = 0; i < 3; ++i) progs.start("KorvelVictim");
    ASSERT_EQ(CountRunningProcesses("KorvelVictim.exe"), 3);
    EXPECT_TRUE(KillProcessesByName("korvelvictim.exe"));
    EXPECT_EQ(CountRunningProcesses("KorvelVictim.exe"), 0);
}

TEST_F(ProcessHelpers, InterferingProgramFromTheListThenTheProgramsHoldingOurFiles) {
    // Other tests convert workbooks with LibreOffice for a second or two at a time.
    for (int i = 0; i < 300 && (IsProcessRunning("soffice.bin") || IsProcessRunning("et")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (IsProcessRunning("soffice.bin") || IsProcessRunning("et"))
        GTEST_SKIP() << "a spreadsheet program of the machine is running";
    Programs progs(tmp);
    ini(DefaultIniText());
    expectNothing();
    EXPECT_TRUE(IsExeInExitList("360tray.exe"));
    EXPECT_FALSE(IsExeInExitList(" 360Tray.exe"));
    progs.start("QQPCTray.exe");
    EXPECT_EQ(interfering(), "电脑管家");  // entry 2 of the installer's list

    // Without the section the list is empty; LibreOffice holding a file is reported.
    ini("[general]\r\nver=94\r\n");
    EXPECT_FALSE(IsExeInExitList("qqpctray.exe"));
    expectNothing();
    progs.start("soffice.bin");
    EXPECT_EQ(interfering(), "LibreOffice");
    // Listed by the user with a blank display name: the exe value as written.
    ini("[exitExe]\r\nexe3= soffice.bin \r\npmp3=  \r\n");
    EXPECT_EQ(interfering(), "soffice.bin");
}
