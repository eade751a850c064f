/*
 * Exercises how the program finds its folders from its own path and from cw.ini, and how it judges
 * and repairs names. Each folder test works in a temporary tree with the program placed in Prog,
 * while a recording sink catches the messages. The results land in global strings such as
 * DataRootDir, so a test sets or loads that value before reading what depends on it. The name
 * routines at the end need no folders and run without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace {

class FoldersTest : public ::testing::Test {
protected:
    TempDir tmp;
    RecordingSink rec;
    // Declared after rec, so it is destroyed first and the sink outlives its registration.
    ScopedMessageSink scope{rec};
    void SetUp() override {
        tmp.mkdir("Prog");
        // Only the path is set and no program file is created; its folder part is where cw.ini is
        // looked for.
        SetProgramFilePath(tmp.file("Prog/Zanfeld"));
    }
    void TearDown() override { SetProgramFilePath(""); }
};

}  // namespace

TEST_F(FoldersTest, ProgramFolderWithoutDataSection) {
    tmp.write("Prog/cw.ini", DefaultIniText());
    InitExeDir();
    LoadDataRootFromIni();
    EXPECT_EQ(ExeDir, tmp.file("Prog/"));
    EXPECT_EQ(DataRootDir, tmp.file("Prog/"));
    EXPECT_EQ(VoucherTitle, "记  账  凭  证");
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(FoldersTest, ConfiguredDataFolderKeepsItsCase) {
    tmp.mkdir("Books/Data账");
    tmp.write("Prog/cw.ini", "[DATA]\r\nDataRootDir= " + tmp.file("Books/Data账") +
                                 " \r\n[PzSr]\r\nTitle=记账凭证\r\n");
    LoadDataRootFromIni();
    EXPECT_EQ(DataRootDir, tmp.file("Books/Data账/"));
    EXPECT_EQ(VoucherTitle, "记账凭证");
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(FoldersTest, RelativeDataFolderResolvesAgainstTheProgramFolder) {
    tmp.mkdir("Prog/data");
    tmp.write("Prog/cw.ini", "[DATA]\r\nDataRootDir=data\r\n");
    LoadDataRootFromIni();
    EXPECT_EQ(DataRootDir, tmp.file("Prog/data/"));
}

TEST_F(FoldersTest, MissingDataFolderWarnsAndUsesTheProgramFolder) {
    tmp.write("Prog/cw.ini", "[DATA]\r\nDataRootDir=/no/such/folder\r\n");
    LoadDataRootFromIni();
    EXPECT_EQ(DataRootDir, tmp.file("Prog/"));
    ASSERT_EQ(rec.shown.size(), 1u);
    const std::string& msg = rec.shown[0].text;
    // rfind from position 0 can match only at the start, so this checks how the message begins.
    EXPECT_EQ(msg.rfind("配置文件:" + tmp.file("Prog/") +
                            "cw.ini  内容有误！其中的：\n\n[DATA] \nDataRootDir=/no/such/folder",
                        0),
              0u);
    EXPECT_NE(msg.find("系统将用 " + tmp.file("Prog/") + " 作为主文件夹"), std::string::npos);
}

TEST_F(FoldersTest, SubfoldersFallBackToTheDataFolder) {
    DataRootDir = tmp.dir();
    tmp.mkdir("sysdata");
    tmp.mkdir("快捷报表");
    tmp.mkdir("其他");
    InitDataFolders();
    EXPECT_EQ(SysDataDir, tmp.file("sysdata/"));
    // No report folder was created above, so this one falls back to the data folder itself.
    EXPECT_EQ(ReportDir, tmp.dir());
    EXPECT_EQ(QuickReportDir, tmp.file("快捷报表/"));
    EXPECT_EQ(OtherDir, tmp.file("其他/"));
}

TEST_F(FoldersTest, NestedInstallationIsFound) {
    DataRootDir = tmp.dir();
    std::string name = "x";
    FindDataSubfolder(tmp.dir(), name);
    EXPECT_EQ(name, "");
    // The database inside a sysdata subfolder is what marks an installation; the folder other,
    // which holds just a text file, must not be reported.
    tmp.write("old/sysdata/cwSys.mdb", "");
    tmp.write("other/readme.txt", "");
    FindDataSubfolder(tmp.dir(), name);
    EXPECT_EQ(name, "old");
    EXPECT_EQ(NestedInstallMessage(name), "当前软件的数据位置　为：" + tmp.dir() +
                                              "\r\r但其下又嵌套安装了一个：" + tmp.dir() +
                                              "old\r\r这是不允许的！请先去移开再运行本软件。");
    // The name still holds "old" here, so this also proves that a folder that cannot be listed
    // clears the previous answer.
    FindDataSubfolder(tmp.file("missing/"), name);
    EXPECT_EQ(name, "");
}

TEST_F(FoldersTest, InstallFolderNameCheck) {
    const char* home = std::getenv("HOME");
    std::string h = home ? home : "/root";
    struct Case {
        std::string path;
        const char* bad;  // nullptr: accepted
    } cases[] = {{h + "/my-data/", "-"},        {h + "/账套@2024/", nullptr}, {h + "/a,b+c/", "+"},
                 {h + "/Korvel财务/", nullptr}, {"/opt/data.v2/", nullptr},   {"/srv/x~y/", "~"}};
    // The first offending character is the one reported. In "a,b+c" the comma passes and the plus
    // sign is named, although the message text lists the comma too.
    for (const auto& c : cases) {
        rec.shown.clear();
        EXPECT_EQ(CheckInstallFolderName(c.path), c.bad == nullptr) << c.path;
        if (c.bad) {
            ASSERT_EQ(rec.shown.size(), 1u);
            EXPECT_NE(rec.lastText().find("但你的文件夹名称中有一个奇怪字符是  " +
                                          std::string(c.bad) + "\n"),
                      std::string::npos);
            EXPECT_NE(rec.lastText().find("~#$%^&*()+-*/=,`\";!?[]<>{}|:'"), std::string::npos);
        }
    }
}

TEST(NameRoutines, FindBadCharAndMakeSafeName) {
    std::string ch;
    FindBadChar("a,b~", ch);
    EXPECT_EQ(ch, "~");
    FindBadChar("总账明细", ch);
    EXPECT_EQ(ch, "");
    FindBadChar("", ch);
    EXPECT_EQ(ch, "");
    // The backslash is passed over as the comma was, but @ is reported here, whereas the folder
    // check above accepts it.
    FindBadChar("a\\b@", ch);
    EXPECT_EQ(ch, "@");
    std::string name;
    // Each forbidden character becomes one underscore, so the length in characters stays the same.
    MakeSafeName("2024,1月:总账", name);
    EXPECT_EQ(name, "2024_1月_总账");
    MakeSafeName("a/b\\c|d?e<f>g*h", name);
    EXPECT_EQ(name, "a_b_c_d_e_f_g_h");
    MakeSafeName("", name);
    EXPECT_EQ(name, "");
}
