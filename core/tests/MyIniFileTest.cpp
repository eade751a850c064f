#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/MyIniFile.h"
#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"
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
    tmp.write("cw.ini",
              "[runparams]\r\nxls_wps=1\r\nEmpty=\r\n; comment=9\r\n[Other]\r\nXLS_WPS=7\r\n");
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
    EXPECT_NE(tmp.read("cw.ini").find("CheckMultiJD=1\r\nXLS_WPS=1\r\n\r\n[Screen]"),
              std::string::npos);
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

// A file this user may write but not read is not replaced by one holding only the key.
TEST_F(IniTest, UnreadableFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "an administrator reads every file";
    tmp.write("cw.ini", "[a]\r\nb=1\r\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0200), 0);
    EXPECT_FALSE(IniWriteString(ini, "a", "c", "2"));
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);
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

// Two copies of the program writing at the same moment: each process writes its 25 keys
// one call at a time, both released together; every key of both and every key that was
// there before must survive every round.
TEST_F(IniTest, TwoCopiesWritingAtOnceKeepEveryKey) {
    tmp.write("cw.ini", DefaultIniText());
    const int kRounds = 20, kKeys = 25;
    for (int round = 0; round < kRounds; ++round) {
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (char who : {'a', 'b'}) {
            pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(gate[1]);
                char c;
                (void)!::read(gate[0], &c, 1);  // returns when the parent closes the pipe
                bool ok = true;
                for (int k = 0; k < kKeys; ++k) {
                    // The two share one section every other round, and always one key.
                    std::string section = round % 2 ? std::string("Round") + std::to_string(round)
                                                    : std::string(1, who) + std::to_string(round);
                    ok = IniWriteString(ini, section, std::string(1, who) + std::to_string(k),
                                        std::to_string(round * 100 + k)) &&
                         ok;
                    ok = IniWriteString(ini, "Shared", "last", std::string(1, who)) && ok;
                }
                ::_exit(ok ? 0 : 1);
            }
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);  // both start now
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        for (int r = 0; r <= round; ++r)
            for (char who : {'a', 'b'})
                for (int k = 0; k < kKeys; ++k) {
                    std::string section = r % 2 ? std::string("Round") + std::to_string(r)
                                                : std::string(1, who) + std::to_string(r);
                    ASSERT_EQ(IniReadString(ini, section, std::string(1, who) + std::to_string(k),
                                            "lost"),
                              std::to_string(r * 100 + k))
                        << "round " << round << " [" << section << "] " << who << k;
                }
        EXPECT_EQ(IniReadString(ini, "general", "ver", "lost"), "94");
        EXPECT_EQ(IniReadString(ini, "exitExe", "pmp2", "lost"), "电脑管家");
        EXPECT_EQ(IniReadString(ini, "RunParams", "ShowMultiJD", "lost"), "1");
        std::string last = IniReadString(ini, "Shared", "last", "lost");
        EXPECT_TRUE(last == "a" || last == "b") << last;
    }
    std::string all = tmp.read("cw.ini");
    EXPECT_EQ(all.find("last="), all.rfind("last="));  // one line for the shared key
    EXPECT_NE(all.find(";upgrade=9"), std::string::npos);
    // Each writer's temporary file is gone; only the lock's side file stays beside it.
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
        EXPECT_TRUE(entry.path().filename() == "cw.ini" || entry.path().filename() == "cw.ini.lock")
            << entry.path();
}

TEST_F(IniTest, ReplacedFileKeepsItsModeAndItsLink) {
    tmp.write("cw.ini", "[a]\r\nb=1\r\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);
    ASSERT_TRUE(IniWriteString(ini, "a", "c", "2"));
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A link to a settings file elsewhere: the file it names is written, the link stays.
    tmp.write("real/cw.ini", "[a]\r\nb=1\r\n");
    std::string link = tmp.file("link.ini");
    std::filesystem::create_symlink("real/cw.ini", link);
    ASSERT_TRUE(IniWriteString(link, "a", "c", "3"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(tmp.read("real/cw.ini"), "[a]\r\nb=1\r\nc=3\r\n");
    EXPECT_EQ(IniReadString(link, "a", "c", ""), "3");
    ASSERT_TRUE(IniDeleteKey(link, "a", "b"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(tmp.read("real/cw.ini"), "[a]\r\nc=3\r\n");
}

// Files as editors leave them: a byte-order mark, lines ending in a lone CR, no line end
// after the last line.
TEST_F(IniTest, ReadsAndWritesFilesAsEditorsLeaveThem) {
    tmp.write("cw.ini", "\xEF\xBB\xBF[general]\r\nver=94\r\n");
    EXPECT_EQ(IniReadString(ini, "general", "ver", "0"), "94");
    ASSERT_TRUE(IniWriteString(ini, "general", "upgrade", "9"));
    EXPECT_EQ(tmp.read("cw.ini"), "\xEF\xBB\xBF[general]\r\nver=94\r\nupgrade=9\r\n");

    // The last line ends in a bare CR: a new section goes on a line of its own.
    tmp.write("cw.ini", "[a]\r\nb=1\r");
    ASSERT_TRUE(IniWriteString(ini, "First", "k", "1"));
    EXPECT_EQ(IniReadString(ini, "a", "b", ""), "1");
    EXPECT_EQ(IniReadString(ini, "First", "k", ""), "1");

    // Lone CRs throughout.
    tmp.write("cw.ini", "[a]\rb=1\r[c]\rd=2\r");
    EXPECT_EQ(IniReadString(ini, "a", "b", ""), "1");
    EXPECT_EQ(IniReadString(ini, "c", "d", ""), "2");
    ASSERT_TRUE(IniWriteString(ini, "a", "e", "3"));
    EXPECT_EQ(tmp.read("cw.ini"), "[a]\rb=1\re=3\r[c]\rd=2\r");

    // No line end after the last entry of the section a new key goes into.
    tmp.write("cw.ini", "[a]\nk=1");
    ASSERT_TRUE(IniWriteString(ini, "a", "j", "2"));
    EXPECT_EQ(IniReadString(ini, "a", "k", ""), "1");
    EXPECT_EQ(IniReadString(ini, "a", "j", ""), "2");
}

// A value or name that would write lines of its own is refused, and the file stays.
TEST_F(IniTest, WritesThatWouldAddLinesAreRefused) {
    tmp.write("cw.ini", DefaultIniText());
    struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"RunParams", "XLS_WPS", "1\r\n[DbPassword]\r\ncwSys=0"},
        {"RunParams", "XLS_WPS", "1\nx=2"},
        {"RunParams", "XLS_WPS", "1\r"},
        {"RunParams", "XLS\nWPS", "1"},
        {"Run]Params", "XLS_WPS", "1"},
        {"Run\rParams", "XLS_WPS", "1"},
        {"RunParams", "a=b", "1"},
        {"RunParams", "[x]", "1"},
        {"RunParams", ";x", "1"},
        {"RunParams", "  ", "1"},
        {"", "XLS_WPS", "1"},
    };
    for (const auto& r : refused) {
        rec.shown.clear();
        EXPECT_FALSE(IniWriteString(ini, r.section, r.key, r.value)) << r.section << " " << r.key;
        EXPECT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(tmp.read("cw.ini"), DefaultIniText());
    }
    EXPECT_TRUE(IniDeleteKey(ini, "RunParams", "a=b"));
    EXPECT_EQ(tmp.read("cw.ini"), DefaultIniText());
}

TEST(DefaultIni, HoldsTheShippedSectionsAndThePasswords) {
    std::string t = DefaultIniText();
    EXPECT_EQ(t.rfind("[general]\r\nver=94\r\n\r\n;upgrade=9\r\n", 0), 0u);
    EXPECT_NE(t.find("[Screen]\n\r\nFit2Screen=1\r\nWhichMode=1\r\n"), std::string::npos);
    EXPECT_NE(t.find("pmp2=电脑管家\r\n"), std::string::npos);
    EXPECT_NE(t.find("[DbPassword]\r\ncwSys=7458603962\r\ncwFrm=4970285476\r\ncwWrk=5860749247"),
              std::string::npos);
}
