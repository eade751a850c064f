// Writing an installation from a small build tree: a fresh install, an upgrade that keeps
// every file of the user's, an old one-folder installation tidied into its sub-folders, a
// foreign folder left alone, and failures that replace nothing and never claim success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <set>

#include "SetupFixture.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/winapi/RunLock.h"
#include "setup/SetupFiles.h"
#include "testsupport/LiveChild.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/RenameFlagsShim.h"

namespace {

std::string howTo() { return HowToFileName; }

// Each test gets its own home, build tree and message recorder. scope is declared after sink and
// so is destroyed first, while the sink it was given still exists.
class Install : public ::testing::Test {
protected:
    SetupHome home;
    TempDir build;
    RecordingSink sink;
    ScopedMessageSink scope{sink};
    std::string root;

    // The root itself is not made here, so a fresh install has to make it. Its name is not ASCII
    // and it ends in '/', as InstallProgramFiles requires.
    void SetUp() override {
        MakeFakeBuildTree(build.path());
        root = home.home() + "Korvel财务/";
    }
    std::string at(const std::string& relative) const { return root + relative; }
    // The payload is read from the build folder at each call, so rebuilding or damaging that
    // folder between two runs changes what the next one installs. The temporary FolderPayload
    // lives until the call returns.
    bool run(SetupMode mode) {
        return InstallProgramFiles(root, mode, FolderPayload(build.path()));
    }
    // Every file below the root, relative, with its bytes.
    std::map<std::string, std::string> tree() const {
        std::map<std::string, std::string> files;
        namespace fs = std::filesystem;
        // Folders are not listed, so a folder put in a temporary's place does not show up when two
        // trees are compared. A link to a regular file is listed with the bytes of its target.
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file())
                files[fs::relative(e.path(), root).string()] = readFile(e.path().string());
        return files;
    }
    // Finds the suffix anywhere in the relative path of a file, in the root or a sub-folder.
    std::set<std::string> leftovers() const {
        std::set<std::string> parts;
        for (const auto& [name, bytes] : tree())
            if (name.find(".korvel-setup") != std::string::npos) parts.insert(name);
        return parts;
    }
};

// Starts with no installation folder at all and checks files, permissions, the message and the
// links of one run.
TEST_F(Install, AFreshInstallWritesEveryFileAndItsLinks) {
    ASSERT_TRUE(run(SetupMode::Install));
    for (const PayloadRow& row : PayloadTable())
        EXPECT_EQ(readFile(at(row.target)), payloadBytes(row)) << row.target;
    // With each row's bytes checked above, an equal count rules out extra files such as a
    // temporary left behind.
    EXPECT_EQ(tree().size(), PayloadTable().size()) << "nothing else";
    EXPECT_EQ(modeOf(at("Zanfeld")), 0755u);
    for (const char* sub : {"", "sysdata", "报表", "快捷报表", "其他"})
        EXPECT_EQ(modeOf(at(sub)), 0700u) << "a new folder is the user's alone: " << sub;
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].title, "Korvel财务安装、升级");
    EXPECT_EQ(
        sink.lastText(),
        "恭喜您！安装成功！\r\r●运行方法：双击电脑桌面的“Korvel财务”图标，或\r\r　直接运行文件夹 " +
            root + " 中的 Zanfeld \r\r●使用方法：请参见电脑桌面的“Korvel财务软件操作流程”");

    const std::string program = readFile(home.desktop() + "/Korvel财务.desktop");
    EXPECT_NE(program.find("Exec=\"" + root + "Zanfeld\"\n"), std::string::npos) << program;
    // The working folder is the target's folder and keeps its trailing '/'.
    EXPECT_NE(program.find("Path=" + root + "\n"), std::string::npos) << program;
    EXPECT_EQ(modeOf(home.desktop() + "/Korvel财务.desktop"), 0755u);
    // The manual is an HTML file written without execute bits, so its link starts the desktop's
    // opener instead of the file itself.
    const std::string manual = readFile(home.desktop() + "/Korvel财务软件操作流程.desktop");
    EXPECT_NE(manual.find("Exec=xdg-open \"" + root + "其他/quenbrook.html\"\n"), std::string::npos)
        << manual;
    // The menu link has the same file name and target as the first desktop link, so its text must
    // be identical.
    EXPECT_EQ(readFile(home.menu() + "/Korvel财务.desktop"), program);
}

TEST_F(Install, AnUpgradeKeepsTheUsersFilesAndReplacesTheProgramAndTemplates) {
    ASSERT_TRUE(run(SetupMode::Install));
    // Two kinds of file: some were written by the first install and then edited, such as cw.ini
    // and the how-to text, others are the user's own, such as cw1.mdb. The first kind tests the
    // rules for rows that must not replace, the second that the upgrade leaves unknown files
    // alone.
    const std::map<std::string, std::string> users = {
        {"cw.ini", "[general]\r\nver=93\r\n[RunParams]\r\nShowMultiJD=0\r\n"},
        {"sysdata/cwSys.mdb", "the user's system database"},
        {"sysdata/cw1.mdb", "account set 1"},
        {"sysdata/报表定义_帐套1.xlsx", "report definition"},
        {"快捷报表/快捷表_x.xlsx", "own quick report"},
        {"快捷报表/快捷表_各账套通用测试表.xlsx", "edited shipped quick report"},
        {"其他/财务实用小表格.xlsx", "edited handy workbook"},
        {"报表/报表_帐套1_202401.xlsx", "generated report"},
        {howTo(), "edited how-to"},
    };
    for (const auto& [name, bytes] : users) writeFile(at(name), bytes);
    // With both folders gone, a link made by the upgrade would have to bring them back, which the
    // checks below would see.
    std::filesystem::remove_all(home.desktop());
    std::filesystem::remove_all(home.menu());
    // Rebuilds the payload as a newer version, so that keeping an old file and replacing it give
    // different bytes.
    MakeFakeBuildTree(build.path(), "3.94.7");
    sink.shown.clear();

    ASSERT_TRUE(run(SetupMode::Upgrade));
    for (const auto& [name, bytes] : users) EXPECT_EQ(readFile(at(name)), bytes) << name;
    // A sample of rows with rule Always, from the root, sysdata/ and 其他/; each must now hold the
    // new version's bytes.
    for (const char* replaced :
         {"Zanfeld", "sysdata/cwFrm.mdb", "sysdata/cwWrk.mdb", "sysdata/bbdy_zd1.xlsx",
          "sysdata/bbdy_zd55.xlsx", "其他/quenbrook.html"})
        EXPECT_EQ(readFile(at(replaced)), payloadBytes(RowOf(replaced), "3.94.7")) << replaced;
    EXPECT_FALSE(exists(home.desktop())) << "an upgrade makes no links";
    EXPECT_FALSE(exists(home.menu()));
    EXPECT_EQ(sink.lastText(),
              "恭喜您！升级成功！\r\r●运行方法：\r\r　直接运行文件夹 " + root + " 中的 Zanfeld ");
    EXPECT_TRUE(leftovers().empty());
}

// An installation of an older build: most files as this payload has them, some not. The
// upgrade must end exactly as a fresh install of this payload would (bytes, kind of file,
// permissions), keep the user's files, leave alone what already holds the right bytes and
// replace the rest by a rename, never in place.
TEST_F(Install, AnUpgradeOverAnOlderBuildEndsAsAFreshInstall) {
    // Two installs from the same payload: root is then aged and upgraded, fresh stays untouched as
    // the measure.
    ASSERT_TRUE(run(SetupMode::Install));
    const std::string fresh = home.home() + "fresh/";
    ASSERT_TRUE(InstallProgramFiles(fresh, SetupMode::Install, FolderPayload(build.path())));

    // A target and the change that makes it differ from what this payload would write.
    struct Aged {
        const char* target;
        std::function<void(const std::string& path)> age;
    };
    const std::string same = payloadBytes(RowOf("sysdata/bbdy_zd6.xlsx"));
    const Aged aged[] = {
        // The older program: the same length, another version.
        {"Zanfeld",
         [](const std::string& p) {
             // The mode is set back to 0755, so neither size nor permissions give the file away
             // and only comparing the bytes can.
             writeFile(p, payloadBytes(RowOf("Zanfeld"), "3.93.6"));
             ::chmod(p.c_str(), 0755);
         }},
        {"sysdata/cwFrm.mdb",
         [](const std::string& p) {
             // One byte too long, which the size check catches without reading the file.
             writeFile(p, payloadBytes(RowOf("sysdata/cwFrm.mdb")) + "x");
         }},
        {"sysdata/cwWrk.mdb", [](const std::string& p) { writeFile(p, "short"); }},
        // The same bytes, but not what a fresh install leaves: a link, other permissions.
        {"sysdata/bbdy_zd6.xlsx",
         [&](const std::string& p) {
             // The link leads to the right bytes, so a comparison that followed links would
             // wrongly leave it in place.
             writeFile(home.home() + "elsewhere.xlsx", same);
             std::filesystem::remove(p);
             std::filesystem::create_symlink(home.home() + "elsewhere.xlsx", p);
         }},
        {"其他/quenbrook.html", [](const std::string& p) { ::chmod(p.c_str(), 0600); }},
        {"sysdata/cover_pz1.xlsx", [](const std::string& p) { std::filesystem::remove(p); }},
    };
    for (const Aged& a : aged) a.age(at(a.target));
    writeFile(at("cw.ini"), "edited ini");
    writeFile(at("sysdata/cw1.mdb"), "account set 1");
    // Uses lstat, so a link reports its own number; a missing file gives 0, as for the removed
    // cover_pz1.xlsx.
    auto inode = [&](const std::string& relative) {
        struct stat st {};
        return ::lstat(at(relative).c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    // Inode numbers tell a rename from a file left alone. The temporary and the old file exist
    // side by side until the rename, so a replaced file must end with another number.
    std::map<std::string, ino_t> before;
    for (const PayloadRow& row : PayloadTable()) before[row.target] = inode(row.target);
    std::filesystem::remove_all(home.desktop());
    sink.shown.clear();

    // A write that fails on a late file replaces none of the files that differ.
    const auto aging = tree();
    // A folder under the temporary's name is not unlinked and makes the exclusive open fail.
    std::filesystem::create_directories(at("sysdata/cover_zb2.xlsx.korvel-setup"));
    // The target has to go as well: an unchanged file is passed over before its temporary is
    // written, so the blocked name would never be tried.
    std::filesystem::remove(at("sysdata/cover_zb2.xlsx"));
    EXPECT_FALSE(run(SetupMode::Upgrade));
    EXPECT_EQ(sink.lastText().rfind("安装失败！\n\n文件：" + at("sysdata/cover_zb2.xlsx"), 0), 0u)
        << sink.lastText();
    std::filesystem::remove_all(at("sysdata/cover_zb2.xlsx.korvel-setup"));
    auto afterFailure = tree();
    // The test itself removed this file, so it is put back into the list before comparing; the
    // other entries must be just as they were.
    afterFailure["sysdata/cover_zb2.xlsx"] = aging.at("sysdata/cover_zb2.xlsx");
    EXPECT_EQ(afterFailure, aging);
    // Restored with the payload's bytes and mode 0644, so that the next upgrade has no reason to
    // write it.
    writeFile(at("sysdata/cover_zb2.xlsx"), payloadBytes(RowOf("sysdata/cover_zb2.xlsx")));
    ::chmod(at("sysdata/cover_zb2.xlsx").c_str(), 0644);
    // The restored file is a new one, so its earlier inode number no longer applies.
    before["sysdata/cover_zb2.xlsx"] = inode("sysdata/cover_zb2.xlsx");
    sink.shown.clear();

    ASSERT_TRUE(run(SetupMode::Upgrade));
    EXPECT_EQ(sink.lastText(),
              "恭喜您！升级成功！\r\r●运行方法：\r\r　直接运行文件夹 " + root + " 中的 Zanfeld ");
    // The aged targets are the ones that must be replaced; the other rows with rule Always must
    // keep their inode.
    std::set<std::string> replaced;
    for (const Aged& a : aged) replaced.insert(a.target);
    for (const PayloadRow& row : PayloadTable()) {
        const std::string path = at(row.target);
        // symlink_status does not follow links, so bbdy_zd6.xlsx passes only once the link has
        // become a real file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)))
            << row.target;
        // Checked for each row, whatever its rule; this catches the manual left at 0600.
        EXPECT_EQ(modeOf(path), modeOf(fresh + row.target)) << row.target;
        // Rows of the other rules may hold the user's bytes, as cw.ini does here, so content and
        // inode are not compared for them.
        if (row.rule != WriteRule::Always) continue;
        EXPECT_EQ(readFile(path), payloadBytes(row)) << row.target;
        if (replaced.count(row.target))
            EXPECT_NE(inode(row.target), before[row.target])
                << "replaced by a rename: " << row.target;
        else
            EXPECT_EQ(inode(row.target), before[row.target]) << "left alone: " << row.target;
    }
    EXPECT_EQ(readFile(home.home() + "elsewhere.xlsx"), same) << "a link's target is not written";
    // Apart from the user's own files the installation is the fresh one, file for file.
    auto upgraded = tree();
    EXPECT_EQ(upgraded["cw.ini"], "edited ini");
    EXPECT_EQ(upgraded["sysdata/cw1.mdb"], "account set 1");
    // Takes out the two intended differences, the added account set and the edited cw.ini. What is
    // left must equal the fresh tree, which also excludes leftover temporaries.
    upgraded.erase("sysdata/cw1.mdb");
    upgraded["cw.ini"] = readFile(fresh + "cw.ini");
    std::map<std::string, std::string> freshTree;
    // The same listing as tree(), which only looks below root.
    for (const auto& e : std::filesystem::recursive_directory_iterator(fresh))
        if (e.is_regular_file())
            freshTree[std::filesystem::relative(e.path(), fresh).string()] =
                readFile(e.path().string());
    EXPECT_EQ(upgraded, freshTree);
    EXPECT_FALSE(exists(home.desktop())) << "an upgrade makes no links";
}

TEST_F(Install, AnOldOneFolderInstallationIsTidiedIntoItsFolders) {
    // Everything lies in the root, as an old installation kept it. The names in capitals check
    // that patterns ignore ASCII case; the last entry plays a run killed before its rename.
    const std::map<std::string, std::string> flat = {
        {"cw.ini", "old ini"},
        {"Zanfeld", "old program"},
        {"cwSys.mdb", "old system"},
        {"cw1.mdb", "set 1"},
        {"CW2.MDB", "set 2"},
        {"报表定义_帐套1.xlsx", "definition"},
        {"报表_帐套1_202001.xlsx", "monthly report"},
        {"快捷表_x.xlsx", "quick"},
        {"快捷表_各账套通用测试表.xlsx", "the user's copy of a shipped one"},
        {"bbdy_zd1.xlsx", "outdated template"},
        {"BBDY_ZD7.xls", "outdated template"},
        {"cwFrm.mdb", "outdated"},
        {"quenbrook.doc", "outdated manual"},
        {"Notes.txt", "notes"},
        {"Zanfeld.lock", ""},
        {"cw.ini.korvel-setup", "a killed run's temporary"},
    };
    for (const auto& [name, bytes] : flat) writeFile(at(name), bytes);

    // cw.ini, Zanfeld and cwSys.mdb each mark the folder as an installation, so the odd files of
    // its root are tidied as well.
    ASSERT_TRUE(run(SetupMode::Upgrade));
    // cwSys.mdb reaches sysdata/ because its presence in the root kept the shipped one from being
    // planned. The user's copy of the shipped quick report is moved in before the shipped file's
    // turn, which then gives way.
    const std::map<std::string, std::string> moved = {
        {"cw.ini", "old ini"},
        {"sysdata/cwSys.mdb", "old system"},
        {"sysdata/cw1.mdb", "set 1"},
        {"sysdata/CW2.MDB", "set 2"},
        {"sysdata/报表定义_帐套1.xlsx", "definition"},
        {"报表/报表_帐套1_202001.xlsx", "monthly report"},
        {"快捷报表/快捷表_x.xlsx", "quick"},
        {"快捷报表/快捷表_各账套通用测试表.xlsx", "the user's copy of a shipped one"},
        {"其他/Notes.txt", "notes"},
        {"Zanfeld.lock", ""},
    };
    for (const auto& [name, bytes] : moved) EXPECT_EQ(readFile(at(name)), bytes) << name;
    // Looks for the killed run's temporary in 其他/ too: it must be deleted, not filed away as an
    // odd file. Since cw.ini exists, its row is not planned, so the removal falls to the tidying
    // step.
    for (const char* gone : {"cwSys.mdb", "cw1.mdb", "CW2.MDB", "bbdy_zd1.xlsx", "BBDY_ZD7.xls",
                             "cwFrm.mdb", "quenbrook.doc", "Notes.txt", "报表_帐套1_202001.xlsx",
                             "cw.ini.korvel-setup", "其他/cw.ini.korvel-setup"})
        EXPECT_FALSE(exists(at(gone))) << gone;
    EXPECT_EQ(readFile(at("Zanfeld")), payloadBytes(RowOf("Zanfeld")));
    EXPECT_EQ(readFile(at(howTo())), payloadBytes(RowOf(howTo())));
    EXPECT_TRUE(leftovers().empty());
}

// The tidying step moves unknown root files into 其他/; the two lock files are exceptions, and this
// test holds run() to them.
TEST_F(Install, AnUpgradeLeavesTheProgramsLockFilesBesideIt) {
    ASSERT_TRUE(run(SetupMode::Install));
    // The program ran: it held its running mark and wrote a setting, as every start does.
    const std::string runLock = at(RunningLockName);
    // The mark is taken in a child process that is then killed, so its file is left behind as
    // after a real run. The path is captured by value for use in the child.
    LiveChild program([runLock] { return std::string(winapi::holdRunLock(runLock) ? "ran" : ""); });
    ASSERT_EQ(program.answer(), "ran");
    program.kill();
    // Writing through the ini code makes its lock file the way the program does, instead of the
    // test inventing a name.
    ASSERT_TRUE(IniWriteString(at("cw.ini"), "RunParams", "ShowMultiJD", "1"));
    const std::string iniLock = IniWriteLockPath(at("cw.ini"));
    ASSERT_TRUE(exists(iniLock)) << "the write made its lock file";
    writeFile(at("sysdata/cw1.mdb"), "set");

    // Twice, so the second upgrade starts from the folder as the first one left it.
    for (int upgrade = 1; upgrade <= 2; ++upgrade) {
        SCOPED_TRACE(upgrade);
        ASSERT_TRUE(run(SetupMode::Upgrade));
        EXPECT_TRUE(exists(iniLock));
        EXPECT_TRUE(exists(runLock));
        for (const std::string& name : {std::string("cw.ini.lock"), std::string(RunningLockName)})
            EXPECT_FALSE(exists(at("其他/" + name))) << name;
    }
}

TEST_F(Install, MovesNeverReplaceWhatIsThere) {
    // Also on a disk that refuses the no-replace flag (a USB disk in exFAT).
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "flags refused" : "flags taken");
        // Each pass gets its own folder, so the second does not start from files that the first
        // already moved.
        root = home.home() + (refused ? "refused/" : "taken/");
        // Three depths of collision. cwSys.mdb is taken in sysdata/ and goes straight to 其他/;
        // cw1.mdb is refused by sysdata/ and tidied into 其他/ afterwards; cw2.mdb is taken in both
        // and has to stay in the root.
        writeFile(at("cwSys.mdb"), "root system");
        writeFile(at("sysdata/cwSys.mdb"), "sysdata system");
        writeFile(at("cw1.mdb"), "root set");
        writeFile(at("sysdata/cw1.mdb"), "sysdata set");
        writeFile(at("cw2.mdb"), "second root set");
        writeFile(at("sysdata/cw2.mdb"), "second sysdata set");
        writeFile(at("其他/cw2.mdb"), "already in 其他");
        // Held in an optional so that the refusal can be switched on for one pass and ended with
        // reset() before the results are read.
        std::optional<RenameFlagsRefused> disk;
        if (refused) disk.emplace();
        ASSERT_TRUE(run(SetupMode::Upgrade));
        if (refused) {
            // Shows that the run really met the refusal; otherwise the second pass could succeed
            // without testing the other way of moving.
            EXPECT_GT(disk->refusals(), 0);
        }
        disk.reset();
        EXPECT_EQ(readFile(at("sysdata/cwSys.mdb")), "sysdata system");
        EXPECT_EQ(readFile(at("其他/cwSys.mdb")), "root system");
        EXPECT_EQ(readFile(at("sysdata/cw1.mdb")), "sysdata set");
        EXPECT_EQ(readFile(at("其他/cw1.mdb")), "root set");
        EXPECT_EQ(readFile(at("sysdata/cw2.mdb")), "second sysdata set");
        EXPECT_EQ(readFile(at("其他/cw2.mdb")), "already in 其他");
        EXPECT_EQ(readFile(at("cw2.mdb")), "second root set") << "nowhere to go: it stays";
        EXPECT_EQ(readFile(at("Zanfeld")), payloadBytes(RowOf("Zanfeld")));
        EXPECT_TRUE(leftovers().empty());
    }
}

// None of the four names that mark an installation is present, so run() skips the tidying and the
// odd files stay in the root.
TEST_F(Install, AForeignFolderKeepsItsOwnFiles) {
    writeFile(at("notes.txt"), "mine");
    writeFile(at("photo.jpg"), "jpg");
    ASSERT_TRUE(run(SetupMode::Install));
    EXPECT_EQ(readFile(at("notes.txt")), "mine");
    EXPECT_EQ(readFile(at("photo.jpg")), "jpg");
    EXPECT_FALSE(exists(at("其他/notes.txt")));
}

TEST_F(Install, AFailedWriteReplacesNothingAndSaysWhichFile) {
    // Needs a complete installation first, so that there is something a failed upgrade could
    // damage.
    ASSERT_TRUE(run(SetupMode::Install));
    writeFile(at("sysdata/cw1.mdb"), "set");
    const auto before = tree();
    // Zanfeld is the first row and now differs, so its temporary is already written when cwFrm.mdb
    // fails and has to be removed again.
    MakeFakeBuildTree(build.path(), "3.94.9");
    // cwFrm.mdb's temporary cannot be made: a folder is in its place.
    std::filesystem::create_directories(at("sysdata/cwFrm.mdb.korvel-setup"));
    sink.shown.clear();

    EXPECT_FALSE(run(SetupMode::Upgrade));
    // Exactly one message: the failure is reported once and nothing follows it.
    ASSERT_EQ(sink.shown.size(), 1u);
    // Compares the beginning only, since the reason after it is the system's own text.
    EXPECT_EQ(
        sink.lastText().rfind("安装失败！\n\n文件：" + at("sysdata/cwFrm.mdb") + "\n\n原因：", 0),
        0u)
        << sink.lastText();
    EXPECT_FALSE(sink.anyContains("成功"));
    EXPECT_EQ(tree(), before) << "nothing replaced, no temporary left";

    // A file missing from the payload: the same, naming its target.
    std::filesystem::remove_all(at("sysdata/cwFrm.mdb.korvel-setup"));
    // Now the source fails instead of the target. The temporaries of earlier rows exist by then,
    // so the tree comparison also checks their removal.
    std::filesystem::remove(build.file(RowOf("sysdata/bbdy_zd9.xlsx").source));
    sink.shown.clear();
    EXPECT_FALSE(run(SetupMode::Upgrade));
    // The message names the file in the installation folder, not the missing one in the build
    // tree.
    EXPECT_EQ(sink.lastText().rfind("安装失败！\n\n文件：" + at("sysdata/bbdy_zd9.xlsx"), 0), 0u)
        << sink.lastText();
    EXPECT_EQ(tree(), before);
}

TEST_F(Install, AFolderThatCannotBeMadeWritesNothing) {
    // A regular file where a parent folder is needed makes mkdir fail, whatever the user's rights.
    writeFile(home.home() + "afile", "x");
    root = home.home() + "afile/Korvel财务/";
    EXPECT_FALSE(run(SetupMode::Install));
    ASSERT_EQ(sink.shown.size(), 1u);
    // This failure comes before the first temporary and has its own caption and text, not the
    // "安装失败！" message.
    EXPECT_EQ(sink.shown[0].title, "信息");
    EXPECT_EQ(sink.lastText(),
              "文件夹无法建立！\r\r系统没有被安装。\r\r请检查您所输入或选择的文件夹是否正确。");
    EXPECT_FALSE(exists(home.desktop() + "/Korvel财务.desktop"));
}

TEST_F(Install, ALinkThatCannotBeMadeIsNoSuccess) {
    // A file in the desktop folder's place makes create_directories report an error. The program
    // files are in place by then, yet the run must return false and show the failure.
    writeFile(home.desktop(), "a file where the desktop folder should be");
    EXPECT_FALSE(run(SetupMode::Install));
    EXPECT_EQ(
        sink.lastText().rfind("安装失败！\n\n文件：" + home.desktop() + "/Korvel财务.desktop", 0),
        0u)
        << sink.lastText();
}

TEST(DesktopEntry, ExecAndPathAreQuotedAsTheRulesAsk) {
    struct Case {
        std::string target;
        bool executable;
        std::string exec, path;
    };
    // Exec is escaped twice: quoting puts a backslash before ", $, ` and \, then each backslash is
    // doubled as in any entry value. So a quote becomes two backslashes and a quote, and a single
    // backslash becomes four. Path gets the second step alone, so its backslash becomes two; a
    // percent sign is doubled in Exec but not in Path.
    const Case cases[] = {
        {"/home/u/Korvel财务/Zanfeld", true, "Exec=\"/home/u/Korvel财务/Zanfeld\"",
         "Path=/home/u/Korvel财务/"},
        {"/home/u/my books/Zanfeld", true, "Exec=\"/home/u/my books/Zanfeld\"",
         "Path=/home/u/my books/"},
        {"/h/a\"b$c`d/Zanfeld", true, "Exec=\"/h/a\\\\\"b\\\\$c\\\\`d/Zanfeld\"",
         "Path=/h/a\"b$c`d/"},
        {"/h/a\\b/Zanfeld", true, "Exec=\"/h/a\\\\\\\\b/Zanfeld\"", "Path=/h/a\\\\b/"},
        {"/h/100%/Zanfeld", true, "Exec=\"/h/100%%/Zanfeld\"", "Path=/h/100%/"},
        {"/h/其他/quenbrook.html", false, "Exec=xdg-open \"/h/其他/quenbrook.html\"",
         "Path=/h/其他/"},
    };
    for (const Case& c : cases) {
        const std::string text = DesktopEntryText("Korvel财务", c.target, c.executable);
        // The line breaks on both sides force a match of the whole line, so extra text before or
        // after it would fail.
        EXPECT_NE(text.find("\n" + c.exec + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n" + c.path + "\n"), std::string::npos) << text;
        EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=Korvel财务\n", 0), 0u);
    }
}

TEST(PayloadTable, OneRowPerFileInWritingOrder) {
    const auto& rows = PayloadTable();
    // The counts here and below are fixed, so adding or removing a payload file means changing
    // them too.
    ASSERT_EQ(rows.size(), 37u);
    EXPECT_EQ(rows.front().target, "Zanfeld");
    EXPECT_EQ(rows.front().type, "EXE");
    std::set<std::string> targets, names;
    int templates = 0;
    for (const PayloadRow& row : rows) {
        EXPECT_TRUE(targets.insert(row.target).second) << row.target;
        // ResourcePayload returns the first entry that matches without regard to case, so two keys
        // differing only in case would hide one file behind the other.
        std::string key = row.type + "/" + row.name;
        // toupper is undefined for negative values, which the bytes of Chinese names are where
        // char is signed; hence the cast.
        for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(key).second)
            << "resource names are looked up without case: " << key;
        if (row.target.rfind("sysdata/bbdy_zd", 0) == 0) ++templates;
    }
    EXPECT_EQ(templates, 20);
    // One row for each rule, plus a shipped quick report: an edited cw.ini or report is kept, the
    // system database depends on both its places, and cwFrm.mdb is replaced.
    EXPECT_EQ(RowOf("cw.ini").rule, WriteRule::Absent);
    EXPECT_EQ(RowOf("sysdata/cwSys.mdb").rule, WriteRule::System);
    EXPECT_EQ(RowOf("sysdata/cwFrm.mdb").rule, WriteRule::Always);
    EXPECT_EQ(RowOf("快捷报表/快捷表_Korvel财务自演示报表.xlsx").rule, WriteRule::Absent);
}

TEST(PayloadTable, MalformedLinesAreRefused) {
    // One fault per line: an unknown rule word, an absolute target, a target with "..", four
    // fields instead of five, and an empty name.
    const char* bad[] = {
        "EXE\tA\tZanfeld\tsometimes\tx", "EXE\tA\t/etc/passwd\talways\tx",
        "EXE\tA\t../up\talways\tx",      "EXE\tA\tZanfeld\talways",
        "EXE\t\tZanfeld\talways\tx",
    };
    for (const char* line : bad) {
        std::vector<PayloadRow> rows;
        std::string error;
        // The comment line in front makes the bad line number 2, which shows that skipped lines
        // are counted.
        EXPECT_FALSE(ParsePayloadTable(std::string("# comment\n") + line + "\n", rows, &error))
            << line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
        // Nothing of a refused table may remain for the caller to install.
        EXPECT_TRUE(rows.empty());
    }
    std::vector<PayloadRow> rows;
    // Covers a comment, a blank line, a CRLF ending and a null error pointer in one go. If the
    // '\r' were not cut, the last field would be "install/b.xlsx\r".
    EXPECT_TRUE(ParsePayloadTable("# c\n\nXLS\tB\tsysdata/b.xlsx\tabsent\tinstall/b.xlsx\r\n", rows,
                                  nullptr));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].source, "install/b.xlsx");
}

}  // namespace
