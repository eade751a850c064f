// The checks of 开始 over folders typed as users type them, in both modes: what is refused
// with which message, what is asked, what goes on, and the version rule of an upgrade.
#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "core/MyPubStatus.h"
#include "platform/winapi/RunLock.h"
#include "setup/SetupChecks.h"
#include "setup/SetupFiles.h"
#include "testsupport/LiveChild.h"
#include "testsupport/ProgramNamed.h"

namespace {

using Kind = StartDecision::Kind;

// Drives DecideStart with a typed folder, a mode and probes for running copies, and compares the
// kind, message and folder of the decision it returns. The StartChecks tests build small
// installations below a temporary HOME, so the outcome follows from the files and locks they put
// there. Most pass nothingRuns, while the test of running copies uses the real machine probes. The
// plain tests after them cover the pieces separately: reading a version out of a program file,
// recognising account sets, and the explanatory texts.
const std::string kInstallTail = "请重新输入，或选择一个文件夹。";
const std::string kUpgradeTail = "请重新选择一个文件夹。";

// Answers no to whatever it is asked, so the cases using it do not depend on the programs running
// on the test machine.
StartProbes nothingRuns() {
    return {[](const std::string&) { return false; }};
}

class StartChecks : public ::testing::Test {
protected:
    // Keeps HOME on a temporary folder for the length of a test, so a typed ~ leads there and not
    // to the real home.
    SetupHome home;
    // Joins without adding a separator, so relative names are given without a leading slash. An
    // empty name gives the home folder itself.
    std::string at(const std::string& relative) const { return home.home() + relative; }
    // A folder holding an installation: cwSys.mdb, the program of Version (none when
    // empty), and an account set when Sets.
    void installation(const std::string& folder, bool sets, const std::string& version = "") {
        writeFile(at(folder + "/sysdata/cwSys.mdb"), "sys");
        if (sets) writeFile(at(folder + "/sysdata/cw1.mdb"), "set");
        // The length 7 counts the byte 0x7f and the six characters after it. The literal is split
        // because E is a hex digit and would otherwise be read as part of the \x escape. The zero
        // byte at the end closes the version as it would a string inside a binary.
        if (!version.empty())
            writeFile(at(folder + "/Zanfeld"), std::string("\x7f"
                                                           "ELF...",
                                                           7) +
                                                   "KORVEL-PROGRAM-VERSION:" + version + '\0');
    }
};

TEST_F(StartChecks, FoldersAsTyped) {
    // Two desktops: 桌面 is the one named in user-dirs.dirs, Desktop is recognised by its name.
    home.tmp.mkdir("桌面");
    home.tmp.mkdir("Desktop");
    installation("withsets", true);
    installation("nosets", false);
    // A layout without sysdata, the databases lying directly in the folder, must count as an
    // installation too.
    writeFile(at("flat/cwSys.mdb"), "sys");
    writeFile(at("flat/cw12.mdb"), "set");
    // These databases make an installation but no account set, so an upgrade has nothing to work
    // on.
    writeFile(at("templatesonly/sysdata/cwSys.mdb"), "sys");
    writeFile(at("templatesonly/sysdata/cwFrm.mdb"), "frm");
    writeFile(at("templatesonly/sysdata/cwWrk.mdb"), "wrk");
    const std::string drive =
        "请不要直接安装在某个盘符下【如：/】\n\n而应该在一个具体的文件夹下【如：~/Korvel财务/"
        "】\n\n" +
        kInstallTail;
    const std::string desktop =
        "请不要安装在电脑的桌面！\n\n否则软件中的所有文件都将直接散布在电脑桌面，\n"
        "从而导致整个电脑桌面非常混乱！\n\n" +
        kInstallTail;
    const std::string notInstalled =
        "】\n里面并没有一个Korvel财务软件，无法升级！\n\n请重新选择！\n"
        "必须找到原有的Korvel财务软件所在的那个文件夹！\n\n如何找？请点击〖不明白？点击这里〗按钮查"
        "看";
    const std::string noSets =
        "】\n里面虽然有一个Korvel财务软件，但却没有任何财务账套，无法升级！\n\n处理方法：\n"
        "1、如果仍然想在该文件夹里面安装，可退出，选择“我要安装”；\n"
        "2、如果是升级，则必须找到有财务账套的那个文件夹！\n   "
        "如何找？请点击〖不明白？点击这里〗按钮查看";
    const std::string hasSets =
        "】\n里面已经有一个Korvel财务软件了，无法再安装！\n\n请重新选择！\n"
        "如果是要升级，请退出再重新选择“我要升级”。";
    struct Case {
        std::string typed;
        SetupMode mode;
        Kind kind;
        std::string message;  // whole, or (when it begins with "】") what follows the folder
        std::string folder;   // below home; "-" when the checks leave none
    };
    const SetupMode I = SetupMode::Install, U = SetupMode::Upgrade;
    const Case cases[] = {
        {"", I, Kind::Refuse, "文件夹为空，无法安装或升级！\n\n" + kInstallTail, "-"},
        {" \u3000 ", U, Kind::Refuse, "文件夹为空，无法安装或升级！\n\n" + kUpgradeTail, "-"},
        {" ~/Korvel财务 ", I, Kind::Go, "", "Korvel财务/"},
        {"~/Korvel财务/", I, Kind::Go, "", "Korvel财务/"},
        {"/", I, Kind::Refuse, drive, "/"},
        {"~", I, Kind::Refuse, drive, ""},
        {home.home(), I, Kind::Refuse, drive, ""},
        {"~/桌面/", I, Kind::Refuse, desktop, "桌面/"},
        {"~/桌面", U, Kind::Refuse, notInstalled, "桌面/"},
        {"~/Desktop", I, Kind::Refuse, desktop, "Desktop/"},
        {"~/work/DESKTOP/", I, Kind::Refuse, desktop, "work/DESKTOP/"},
        {"books", I, Kind::Refuse,
         "文件夹前要有盘符，如：/\n\n否则无法安装或升级！\n\n" + kInstallTail, "-"},
        {"withsets", U, Kind::Refuse,
         "文件夹前要有盘符，如：/\n\n否则无法安装或升级！\n\n" + kUpgradeTail, "-"},
        {"~/withsets", I, Kind::Refuse, hasSets, "withsets/"},
        {"~/flat", I, Kind::Refuse, hasSets, "flat/"},
        {"~/nosets", I, Kind::Ask, "要在你所选的文件夹里安装一个全新的Korvel财务软件吗？",
         "nosets/"},
        {"~/another", I, Kind::Ask, "要在你所选的文件夹里安装一个全新的Korvel财务软件吗？",
         "another/"},
        {"~/another", U, Kind::Refuse, notInstalled, "another/"},
        {"~/nosets", U, Kind::Refuse, noSets, "nosets/"},
        {"~/templatesonly", U, Kind::Refuse, noSets, "templatesonly/"},
        {"~/withsets", U, Kind::Go, "", "withsets/"},
        {"~/flat/", U, Kind::Go, "", "flat/"},
    };
    for (const Case& c : cases) {
        const StartDecision d = DecideStart(c.typed, c.mode, nothingRuns());
        // The root is the one expected folder not below home. For "-" the value computed here goes
        // unused.
        const std::string folder = c.folder == "/" ? "/" : at(c.folder);
        SCOPED_TRACE("typed [" + c.typed + "]");
        EXPECT_EQ(d.kind, c.kind);
        // A message starting with the closing bracket is a tail: for ~/nosets in upgrade mode the
        // expected text is the opening words, the absolute path of nosets/ and then noSets.
        if (c.message.rfind("】", 0) == 0) {
            EXPECT_EQ(d.message, "你所选的文件夹：【" + folder + c.message);
        } else {
            EXPECT_EQ(d.message, c.message);
        }
        if (c.folder != "-") {
            EXPECT_EQ(d.folder, folder);
        }
    }
}

TEST_F(StartChecks, AFolderNameTheProgramRefusesGetsItsMessage) {
    // The hyphen in my-books is the refused character. The folder does not exist, so the name
    // alone decides. Two fragments are compared, not the whole message.
    const StartDecision d = DecideStart("~/my-books/", SetupMode::Install, nothingRuns());
    EXPECT_EQ(d.kind, Kind::Refuse);
    EXPECT_NE(d.message.find("你把软件安装在以下的文件夹里：\n\n" + at("my-books/")),
              std::string::npos)
        << d.message;
    EXPECT_NE(d.message.find("但你的文件夹名称中有一个奇怪字符是  -"), std::string::npos)
        << d.message;
}

TEST_F(StartChecks, OnlyACopyRunningFromTheFolderItselfIsRefused) {
    const std::string running = "请先退出正在运行的【Korvel财务软件】，\n\n否则无法成功安装或升级";
    installation("withsets", true);
    installation("nosets", false);
    const StartProbes machine = MachineStartProbes();

    // Another user's copy, or another installation's, runs from a folder of its own.
    ProgramNamed elsewhere(at("elsewhere/"), "Zanfeld");
    // If this process were not visible, the two expectations below would pass without proving
    // anything.
    ASSERT_TRUE(elsewhere.listed()) << "what the machine-wide check refused";
    EXPECT_EQ(DecideStart("~/withsets", SetupMode::Upgrade, machine).kind, Kind::Go);
    EXPECT_EQ(DecideStart("~/nosets", SetupMode::Install, machine).kind, Kind::Ask);

    // A copy running from the installation holds its lock there: neither an upgrade nor an
    // install over it goes on, and the folder is checked before anything about it is said.
    for (const char* folder : {"withsets/", "nosets/"}) {
        SCOPED_TRACE(folder);
        const std::string lock = at(folder) + RunningLockName;
        // The lock is held by a separate process, so that killing it can release the lock the way
        // a program's end does. Waiting for the answer makes sure the lock is taken before the
        // first decision.
        LiveChild copy([lock] { return std::string(winapi::holdRunLock(lock) ? "held" : ""); });
        ASSERT_EQ(copy.answer(), "held");
        // The running copy takes precedence over what the folder holds: installing into withsets/
        // would otherwise report the existing installation, and upgrading nosets/ the lack of
        // account sets.
        for (const SetupMode mode : {SetupMode::Upgrade, SetupMode::Install}) {
            const StartDecision d = DecideStart("~/" + std::string(folder), mode, machine);
            EXPECT_EQ(d.kind, Kind::Refuse);
            EXPECT_EQ(d.message, running);
            EXPECT_EQ(d.folder, at(folder));
        }
        copy.kill();
        // Without the lock the two folders end differently, withsets/ accepted and nosets/ refused
        // for having no sets, so the check is just that the running message is gone.
        EXPECT_NE(DecideStart("~/" + std::string(folder), SetupMode::Upgrade, machine).message,
                  running)
            << "the lock file stays, the lock went with the copy";
    }
}

TEST_F(StartChecks, TheUpgradeNeverGoesBackAVersion) {
    struct Case {
        std::string installed;  // the marker's version; "" no program file, "none" no marker
        std::string refusal;    // "" accepted, else "major.minor（release.build）"
    };
    // Only major and minor are compared with 3.94, as numbers: 3.100 is higher although it sorts
    // lower as text, while 3.94.7 passes although its release is above that of 3.94.6. The major
    // part counts first, so 2.99.1 is older. Parts left out of the marker show as 0 in the
    // message.
    const Case cases[] = {
        {"3.95.0", "3.95（0.0）"},
        {"4.0.1", "4.0（1.0）"},
        {"3.100", "3.100（0.0）"},
        {"3.94.7", ""},
        {"3.94.6.2", ""},
        {"3.93.9", ""},
        {"2.99.1", ""},
        {"none", ""},
        {"", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = "inst" + std::to_string(n++);
        // The databases come first, without a program. The cases then add a script with no marker,
        // a program with a version, or nothing. A fresh folder per case keeps an earlier program
        // file out of the next one.
        installation(folder, true);
        if (c.installed == "none")
            writeFile(at(folder + "/Zanfeld"), "#!/bin/sh\necho no marker\n");
        else if (!c.installed.empty())
            installation(folder, true, c.installed);
        const StartDecision d = DecideStart("~/" + folder, SetupMode::Upgrade, nothingRuns());
        SCOPED_TRACE(c.installed);
        if (c.refusal.empty()) {
            EXPECT_EQ(d.kind, Kind::Go) << d.message;
        } else {
            EXPECT_EQ(d.kind, Kind::Refuse);
            EXPECT_EQ(d.message, "你所选择的文件夹里的财务软件版本号是：" + c.refusal +
                                     "\n\n本次用来升级的版本号是：3.94\n\n"
                                     "原有的版本号更高！故不允许降级！否则可能破坏财务数据。");
        }
    }
}

TEST(ReadFileVersion, TheMarkerIsFoundWhereverItLies) {
    TempDir tmp;
    const std::string marker = "KORVEL-PROGRAM-VERSION:";
    struct Case {
        const char* name;
        std::string bytes;
        uint16_t want[4];
    };
    const std::string filler(70000, 'x');
    // The marker is 23 bytes long. After 65526 filler bytes, 10 of them fall before the 65536
    // boundary and 13 after it. In the next case the marker ends at 65534, so "4." lies before the
    // boundary and "1.7" after it. Two fillers make 140000 bytes, which puts the marker in the
    // third block. A marker with no digits after it is passed over and the search goes on; a part
    // above 65535 is held at 65535, and absent parts are 0.
    const Case cases[] = {
        {"plain", marker + "3.94.6", {3, 94, 6, 0}},
        {"four parts", "\x01\x02" + marker + "3.94.2021.1\n", {3, 94, 2021, 1}},
        {"the search text of a reader comes first",
         marker + std::string(1, '\0') + marker + "3.93.1",
         {3, 93, 1, 0}},
        // A marker that straddles the reader's blocks of 64 KiB, and one whose version does.
        {"across blocks", std::string(65536 - 10, 'y') + marker + "3.95.2", {3, 95, 2, 0}},
        {"version across blocks",
         std::string(65536 - marker.size() - 2, 'y') + marker + "4.1.7",
         {4, 1, 7, 0}},
        {"far in", filler + filler + marker + "2.5", {2, 5, 0, 0}},
        {"none", "#!/bin/sh\n" + filler, {0, 0, 0, 0}},
        {"marker without digits", marker + "x.y", {0, 0, 0, 0}},
        {"too large a part", marker + "70000.1", {65535, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        tmp.write("f", c.bytes);
        // Starting from 9 shows whether the call really writes all four parts, zeros included.
        uint16_t v[4] = {9, 9, 9, 9};
        ReadFileVersion(tmp.file("f"), v[0], v[1], v[2], v[3]);
        EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>(c.want, c.want + 4)) << c.name;
    }
    uint16_t v[4] = {9, 9, 9, 9};
    ReadFileVersion(tmp.file("missing"), v[0], v[1], v[2], v[3]);
    EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>(4, 0)) << "no file";
}

TEST(FolderHasAccountSets, OnlyNumberedSetDatabasesCount) {
    struct Case {
        std::vector<std::string> files;
        bool sets;
    };
    // What counts is cw, a number from 1 up and .mdb in any case, in the folder itself or in its
    // sysdata. A longer ending such as .mdb.lock does not count, nor does a set lying in another
    // subfolder.
    const Case cases[] = {
        {{"sysdata/cw1.mdb"}, true},
        {{"cw9.mdb"}, true},
        {{"sysdata/CW23.MDB"}, true},
        {{"sysdata/cwSys.mdb", "sysdata/cwFrm.mdb", "sysdata/cwWrk.mdb", "sysdata/cwTmp.mdb"},
         false},
        {{"sysdata/cw0.mdb"}, false},
        {{"sysdata/cw1.mdb.lock", "sysdata/cw1.ldb"}, false},
        {{"其他/cw1.mdb"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        // The folder is made explicitly because the case with no files would otherwise test a
        // missing folder, which is checked separately after the loop.
        tmp.mkdir("f");
        for (const std::string& f : c.files) tmp.write("f/" + f, "x");
        EXPECT_EQ(FolderHasAccountSets(tmp.file("f")), c.sets) << ::testing::PrintToString(c.files);
    }
    EXPECT_FALSE(FolderHasAccountSets("/nonexistent/korvel"));
}

TEST(SetupNotes, TheThreeTextsByChoice) {
    const auto notes = SetupNotes(-1);
    // Stops before front() and back(), which must not be called on an empty list.
    ASSERT_EQ(notes.size(), 12u);
    EXPECT_EQ(notes.front(), "说明：");
    EXPECT_EQ(notes.back(), "   重复安装或升级安装都不会覆盖已有账套的数据。");
    for (const std::string& line : notes)
        EXPECT_EQ(line.find("www."), std::string::npos) << "no web site: " << line;
    EXPECT_EQ(SetupNotes(0).front(), "安装方法的说明：");
    EXPECT_EQ(SetupNotes(0)[4], "二、软件默认安装位置是：~/Korvel财务/");
    EXPECT_EQ(SetupNotes(1).front(), "升级方法的说明：");
    // The choices are -1 for none made yet, 0 for installing and 1 for upgrading; 7 stands for a
    // value outside them.
    EXPECT_EQ(SetupNotes(7), SetupNotes(1)) << "any other choice is the upgrade";
}

}  // namespace
