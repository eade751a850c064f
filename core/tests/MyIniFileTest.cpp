#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"
#include "core/MyIniFile.h"
#include "testsupport/TempDir.h"

namespace {

class IniTest : public ::testing::Test {
protected:
    TempDir tmp;
    std::string ini = tmp.file("cw.ini");
    RecordingSink rec;
    ScopedMessageSink scope{rec};
};

}  // namespace

TEST_F(IniTest, ReadsMatchSectionsAndKeysWithoutCase) {
    tmp.write("cw.ini", "[runparams]\r\nxls_wps=1\r\nEmpty=\r\n; comment=9\r\n[Other]\r\nXLS_WPS=7\r\n");
    EXPECT_EQ(IniReadString(ini, "RunParams", "XLS_WPS", "0"), "1");
    EXPECT_EQ(IniReadString(ini, "RUNPARAMS", "xls_WPS", "0"), "1");
    EXPECT_EQ(IniReadString(ini, "RunParams", "Empty", "dflt"), "");
    EXPECT_TRUE(IniValueExists(ini, "RunParams", "Empty"));
    EXPECT_FALSE(IniValueExists(ini, "RunParams", "comment"));
    EXPECT_EQ(IniReadString(ini, "RunParams", "missing", "dflt"), "dflt");
    EXPECT_EQ(IniReadString(ini, "NoSection", "x", "d"), "d");
    EXPECT_EQ(IniReadString(tmp.file("absent.ini"), "a", "b", "d"), "d");
    EXPECT_FALSE(IniValueExists(tmp.file("absent.ini"), "a", "b"));
}

TEST_F(IniTest, WriteKeepsEveryOtherLine) {
    tmp.write("cw.ini", DefaultIniText());
    ASSERT_TRUE(IniWriteString(ini, "First", "First_pz_use_calc", "1"));
    std::string after = tmp.read("cw.ini");
    EXPECT_EQ(after, DefaultIniText() + "[First]\r\nFirst_pz_use_calc=1\r\n");
    EXPECT_NE(after.find(";upgrade=9"), std::string::npos);

    // Replacing in place never adds a second line for the key.
    ASSERT_TRUE(IniWriteString(ini, "runparams", "showmultijd", "0"));
    after = tmp.read("cw.ini");
    EXPECT_EQ(after.find("ShowMultiJD=1"), std::string::npos);
    EXPECT_NE(after.find("ShowMultiJD=0\r\nCheckMultiJD=1"), std::string::npos);

    // A new key of an existing section goes in before the blank line ending it.
    ASSERT_TRUE(IniWriteString(ini, "RunParams", "XLS_WPS", "1"));
    EXPECT_NE(tmp.read("cw.ini").find("CheckMultiJD=1\r\nXLS_WPS=1\r\n\r\n[Screen]"), std::string::npos);
    EXPECT_EQ(IniReadString(ini, "RunParams", "XLS_WPS", "0"), "1");
}

TEST_F(IniTest, WriteCreatesAMissingFile) {
    ASSERT_TRUE(IniWriteString(ini, "Dir", "BackUpDir", "/media/u/备份/"));
    EXPECT_EQ(IniReadString(ini, "Dir", "BackUpDir", ""), "/media/u/备份/");
}

TEST_F(IniTest, DeleteKeyLeavesCommentsAlone) {
    tmp.write("cw.ini", DefaultIniText());
    ASSERT_TRUE(IniDeleteKey(ini, "general", "upgrade"));
    EXPECT_EQ(tmp.read("cw.ini"), DefaultIniText());
    IniWriteString(ini, "general", "upgrade", "9");
    EXPECT_EQ(IniReadString(ini, "general", "upgrade", "0"), "9");
    IniDeleteKey(ini, "GENERAL", "UPGRADE");
    EXPECT_FALSE(IniValueExists(ini, "general", "upgrade"));
    EXPECT_EQ(IniReadString(ini, "general", "ver", "0"), "94");
    IniDeleteKey(tmp.file("absent.ini"), "a", "b");
    EXPECT_FALSE(std::filesystem::exists(tmp.file("absent.ini")));
}

TEST_F(IniTest, ReadOnlyFileRefusesWithAMessageAndKeepsItsContent) {
    tmp.write("cw.ini", "[a]\r\nb=1\r\n");
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
    EXPECT_FALSE(IniWriteString(ini, "a", "b", "2"));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_NE(rec.lastText().find("无法写入"), std::string::npos);
    EXPECT_EQ(tmp.read("cw.ini"), "[a]\r\nb=1\r\n");
}

TEST_F(IniTest, LongValuesAreCutAt2047Bytes) {
    std::string longValue(3000, 'x');
    IniWriteString(ini, "Temp", "k", longValue);
    EXPECT_EQ(IniReadString(ini, "Temp", "k", "").size(), 2047u);
}

TEST_F(IniTest, IniFileNameFollowsTheProgramFile) {
    SetProgramFilePath(tmp.file("Zanfeld"));
    EXPECT_EQ(GetIniFileName(), ini);
    EXPECT_FALSE(IniFileExists(false));
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_FALSE(IniFileExists(true));
    EXPECT_EQ(rec.lastText(), "配置文件" + ini + " 文件不存在！");
    tmp.write("cw.ini", DefaultIniText());
    EXPECT_TRUE(IniFileExists(true));
    SetProgramFilePath("");
}

TEST(DefaultIni, HoldsTheShippedSectionsAndThePasswords) {
    std::string t = DefaultIniText();
    EXPECT_EQ(t.rfind("[general]\r\nver=94\r\n\r\n;upgrade=9\r\n", 0), 0u);
    EXPECT_NE(t.find("[Screen]\n\r\nFit2Screen=1\r\nWhichMode=1\r\n"), std::string::npos);
    EXPECT_NE(t.find("pmp2=电脑管家\r\n"), std::string::npos);
    EXPECT_NE(t.find("[DbPassword]\r\ncwSys=7458603962\r\ncwFrm=4970285476\r\ncwWrk=5860749247"),
              std::string::npos);
}
