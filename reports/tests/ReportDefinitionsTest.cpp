// An account set's report definition: made when a design finds none, and replaced by an
// accounting system's template or another set's definition only when every check passes,
// the copy landing whole or not at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "accountsets/AccountSetRegistry.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyOperators.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "platform/base/FaultPoint.h"
#include "platform/db/Database.h"
#include "platform/workbook/Workbook.h"
#include "reports/ReportDefinitions.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Used for the refusals that come before the confirmation; for these the message must be the only
// thing shown.
const char* const kNoConfirmWasAsked = "";

// Gives each test a data folder of its own with an ini file, both databases and a logged-in
// operator. Messages and questions go to rec, which also supplies the answers, and typing() plays
// the password prompt, so a test can check what the operator was shown, what was asked and which
// files changed.
class ReportDefinitions : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after everything that works inside the folder.
    TempDir dir;
    RecordingSink rec;
    // Held by pointer so that TearDown can end the redirection while rec still exists.
    std::unique_ptr<ScopedMessageSink> scope;
    std::string savedCode;
    // Counts the prompts, not the passwords that matched; a cancelled prompt counts as well.
    int passwordAsked = 0;

    // The order matters: the path globals must point into the temporary folder before the
    // databases are created there, and the operator is added only once they exist.
    void SetUp() override {
        const std::string root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText();
        fs::create_directories(root + "sysdata");
        ExeDir = DataRootDir = root;
        SysDataDir = root + "sysdata/";
        for (auto kind : {schema::DbKind::Sys, schema::DbKind::Frm})
            schema::CreateDatabase(kind, SysDataDir + schema::FileName(kind));
        scope = std::make_unique<ScopedMessageSink>(rec);
        // Saved before the code is replaced below, as TearDown puts it back for the tests that
        // follow.
        savedCode = OperatorCode;
        // The password has exactly ten characters, the length the password tests are built around.
        // Without this operator they would mean nothing, so a failure ends the test here.
        ASSERT_TRUE(AddOperator("7", "李会计", "abcdef1234", false));
        OperatorCode = "7";
    }
    // Runs after a failed assertion too, so a fault hook set by a test cannot reach the next one.
    // The databases are closed while their folder still exists.
    void TearDown() override {
        OperatorCode = savedCode;
        SetFaultHook({});
        scope.reset();
        SetProgramFilePath("");
        db::Database::closeAll();
    }

    // A workbook in sysdata whose first cell tells it apart.
    void workbook(const std::string& name, const std::string& mark) {
        auto book = wb::Workbook::create();
        book->sheet(1).setText(1, 1, mark);
        book->saveAs(SysDataDir + name);
    }
    // Reads in binary so that the comparison is of exact bytes. A file that cannot be opened reads
    // as empty.
    static std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Lists every entry, including hidden ones, so a leftover staged file or a lock shows up in a
    // comparison.
    std::vector<std::string> sysdataFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(SysDataDir))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting makes two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The password prompt handed to the replacement. nullopt stands for a cancelled prompt, and
    // the count shows whether the prompt was reached at all. typed is copied into the callback,
    // which can therefore outlive the argument but not the fixture.
    std::function<std::optional<std::string>()> typing(std::optional<std::string> typed) {
        return [this, typed] {
            ++passwordAsked;
            return typed;
        };
    }

    // A source as if picked from the list of systems. kjgs is the account rule compared with the
    // target's, and bbXls the template name as stored, still to be resolved to a file.
    static DefinitionSource fromSystem(const std::string& entry, const std::string& bbXls,
                                       const std::string& kjgs) {
        DefinitionSource s;
        s.kind = DefinitionSource::Kind::System;
        s.chosen = true;
        s.entry = entry;
        s.bbXls = bbXls;
        s.kjgs = kjgs;
        return s;
    }
    // The same for another account set, whose definition is found by its id; entry serves in the
    // messages.
    static DefinitionSource fromSet(const std::string& entry, int64_t id, const std::string& kjgs) {
        DefinitionSource s;
        s.kind = DefinitionSource::Kind::AccountSet;
        s.chosen = true;
        s.entry = entry;
        s.setId = id;
        s.kjgs = kjgs;
        return s;
    }
};

}  // namespace

TEST_F(ReportDefinitions, AMissingDefinitionIsMadeWithThreeEmptySheetsAndAnExistingOneKept) {
    const std::string made = EnsureReportDefinition(4);
    EXPECT_EQ(made, SysDataDir + "报表定义_帐套4.xlsx");
    auto book = wb::Workbook::open(made);
    ASSERT_EQ(book->sheetCount(), 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(book->sheet(i).name(), "Sheet" + std::to_string(i));

    workbook("报表定义_帐套5.xlsx", "自己设计的");
    const std::string before = bytes(SysDataDir + "报表定义_帐套5.xlsx");
    EXPECT_EQ(EnsureReportDefinition(5), SysDataDir + "报表定义_帐套5.xlsx");
    // An existing definition must not even be opened and saved again, which could change its
    // bytes.
    EXPECT_EQ(bytes(SysDataDir + "报表定义_帐套5.xlsx"), before);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(ReportDefinitions, TheSystemsAreListedInTheTextOrderOfXh) {
    db::Database frm(SysDataDir + "cwFrm.mdb");
    // Clears whatever rows the new database came with, so the three below are the whole list.
    frm.exec("delete from zdGL0");
    // The rows go in as 丙, 甲, 乙 and are expected as 乙, 丙, 甲, so neither the order of insertion nor
    // that of zdbh would pass.
    frm.exec(
        "insert into zdGL0 (zdbh, mc, xh, kjgs, bbXls) values (3, '丙', '10', '4222', 'c.xls'), "
        "(1, '甲', '9', '4333', 'a.xls'), (2, '乙', '0010', '4333', 'b.xls')");
    const auto systems = ReadAccountingSystems();
    ASSERT_EQ(systems.size(), 3u);
    // Text order: "0010" < "10" < "9", where numbers would put 9 first.
    EXPECT_EQ(SystemEntry(systems[0]), "2 乙");
    EXPECT_EQ(SystemEntry(systems[1]), "3 丙");
    EXPECT_EQ(SystemEntry(systems[2]), "1 甲");
    EXPECT_EQ(systems[1].kjgs, "4222");
    EXPECT_EQ(systems[1].bbXls, "c.xls");
}

// A stored ".xls" name finds the ".xlsx" file, with case and outer blanks ignored, but a name with
// a folder part finds nothing.
TEST_F(ReportDefinitions, ATemplateNameIsAPlainFileOfTheDataFolder) {
    workbook("bbdy_zd51.xlsx", "51");
    fs::create_directories(DataRootDir + "elsewhere");
    // This workbook really exists, so the two names leading to it are refused for their path and
    // not because the file is absent.
    auto outside = wb::Workbook::create();
    outside->saveAs(DataRootDir + "elsewhere/x.xlsx");
    const struct {
        const char* bbXls;
        bool found;
    } cases[] = {
        {"bbdy_zd51.xls", true},       {"BBDY_ZD51.XLS", true},         {" bbdy_zd51.xls ", true},
        {"bbdy_zd51.xlsx", true},      {"bbdy_zd52.xls", false},        {"", false},
        {"../elsewhere/x.xls", false}, {"..\\elsewhere\\x.xls", false}, {"sub/x.xls", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!SystemTemplatePath(c.bbXls).empty(), c.found) << c.bbXls;
}

// The checks run in a fixed order; each refusal says its one message and leaves the
// target as it was, and nothing is asked that a later refusal would make pointless.
TEST_F(ReportDefinitions, EachRefusalSaysItsMessageAndCopiesNothing) {
    // The template and both definitions exist, so a row about an absent file has to name another
    // one.
    workbook("bbdy_zd51.xlsx", "51");
    workbook("报表定义_帐套4.xlsx", "旧的");
    workbook("报表定义_帐套6.xlsx", "六号");
    const DefinitionTarget target{"四号账套", 4, "42222222"};
    const std::string before = bytes(SysDataDir + "报表定义_帐套4.xlsx");

    // Only chosen matters in these two; it is what tells an empty selection from a source.
    DefinitionSource noSystem = fromSystem("", "", "");
    noSystem.chosen = false;
    DefinitionSource noSet = fromSet("", 0, "");
    noSet.chosen = false;
    const std::string missingTemplate =
        "会计制度【52 某制度】所对应的报表定义表不存在！\n无法导入！\n\n处理方法：\n"
        "重新用最新版本的Korvel财务安装及升级软件，升级一下，\n"
        "即可恢复该文件，而后，再运行此处！";
    const std::string differentRule =
        "要导入的报表定义表　与　\n账套【四号账套】\n\n"
        "的科目规则完全不同，以后据之生成的报表将无法准确。\n\n所以没有导入！";
    // Together the rows pin the order: the source is chosen, is not the target itself and has its
    // file, then the question, then the password, and last the account rule. The rule row
    // therefore expects one question and one prompt before its message. Of the two wrong passwords
    // one is a character short and the other differs in its tenth character.
    const struct {
        const char* what;
        DefinitionSource source;
        std::optional<std::string> typed;
        MsgAnswer confirm;
        std::string message;
        const char* asked;  // the question asked before the refusal, "" for none
        int passwordAsked;
    } cases[] = {
        {"no system", noSystem, "abcdef1234", MsgAnswer::Yes, "请先选择一个会计制度！",
         kNoConfirmWasAsked, 0},
        {"no set", noSet, "abcdef1234", MsgAnswer::Yes, "请先选择一个账套！", kNoConfirmWasAsked,
         0},
        {"the set itself", fromSet("四号账套", 4, "42222222"), "abcdef1234", MsgAnswer::Yes,
         "不能选择自身账套！", kNoConfirmWasAsked, 0},
        {"template absent", fromSystem("52 某制度", "bbdy_zd52.xls", "42222222"), "abcdef1234",
         MsgAnswer::Yes, missingTemplate, kNoConfirmWasAsked, 0},
        {"template outside", fromSystem("52 某制度", "../bbdy_zd51.xls", "42222222"), "abcdef1234",
         MsgAnswer::Yes, missingTemplate, kNoConfirmWasAsked, 0},
        {"set definition absent", fromSet("九号账套", 9, "42222222"), "abcdef1234", MsgAnswer::Yes,
         "账套【九号账套】所对应的报表定义表不存在！\n无法导入！", kNoConfirmWasAsked, 0},
        {"No", fromSet("六号账套", 6, "42222222"), "abcdef1234", MsgAnswer::No, "",
         "确实要导入，并覆盖吗？", 0},
        {"password cancelled", fromSet("六号账套", 6, "42222222"), std::nullopt, MsgAnswer::Yes, "",
         "确实要导入，并覆盖吗？", 1},
        {"wrong password", fromSet("六号账套", 6, "42222222"), "abcdef123", MsgAnswer::Yes,
         "密码不符，不能修改！", "确实要导入，并覆盖吗？", 1},
        {"password differs within 10", fromSet("六号账套", 6, "42222222"), "abcdef1235xy",
         MsgAnswer::Yes, "密码不符，不能修改！", "确实要导入，并覆盖吗？", 1},
        {"another rule", fromSystem("51 小企业会计准则", "bbdy_zd51.xls", "433333"), "abcdef1234",
         MsgAnswer::Yes, differentRule, "确实要导入，并覆盖吗？", 1},
    };
    for (const auto& c : cases) {
        rec.shown.clear();
        // One scripted answer for each row, since the question is asked at most once.
        rec.answers = {c.confirm};
        passwordAsked = 0;
        EXPECT_EQ(ReplaceReportDefinition(target, c.source, typing(c.typed)),
                  ReplaceOutcome::Refused)
            << c.what;
        std::vector<std::string> seen;
        for (const auto& s : rec.shown) seen.push_back(s.text);
        std::vector<std::string> expected;
        // The question comes before the message, and the whole list is compared, so an extra or
        // repeated message fails the row as well.
        if (*c.asked) expected.push_back(c.asked);
        if (!c.message.empty()) expected.push_back(c.message);
        EXPECT_EQ(seen, expected) << c.what;
        EXPECT_EQ(passwordAsked, c.passwordAsked) << c.what;
        EXPECT_EQ(bytes(SysDataDir + "报表定义_帐套4.xlsx"), before) << c.what;
    }
}

// One typed password has other letter case and two characters after the tenth; both must pass. The
// source's rule has blanks around it and must still equal the target's.
TEST_F(ReportDefinitions, OnlyTheFirstTenCharactersOfThePasswordCountWithoutCase) {
    workbook("报表定义_帐套6.xlsx", "六号");
    const DefinitionTarget target{"四号账套", 4, "42222222"};
    for (const char* typed : {"ABCDEF1234xy", "abcdef1234"}) {
        rec.shown.clear();
        // Each round starts without a target definition, so the copy of the first cannot stand in
        // for the second. Removing a file that is not there is no error.
        fs::remove(SysDataDir + "报表定义_帐套4.xlsx");
        EXPECT_EQ(ReplaceReportDefinition(target, fromSet("六号账套", 6, " 42222222 "),
                                          typing(std::string(typed))),
                  ReplaceOutcome::Replaced)
            << typed;
        EXPECT_EQ(rec.lastText(), "导入成功！") << typed;
    }
}

TEST_F(ReportDefinitions, AReplacementMakesTheTargetAByteCopyOfTheSource) {
    workbook("报表定义_帐套4.xlsx", "旧的");
    workbook("报表定义_帐套6.xlsx", "六号");
    workbook("bbdy_zd41.xlsx", "政府");
    const DefinitionTarget target{"四号账套", 4, "42222222"};

    EXPECT_EQ(ReplaceReportDefinition(target, fromSet("六号账套", 6, "42222222"),
                                      typing(std::string("abcdef1234"))),
              ReplaceOutcome::Replaced);
    EXPECT_EQ(rec.lastText(), "导入成功！");
    // Equality of bytes shows the file was copied, not opened and saved anew.
    EXPECT_EQ(bytes(SysDataDir + "报表定义_帐套4.xlsx"), bytes(SysDataDir + "报表定义_帐套6.xlsx"));

    // Again, from a system's template (its stored ".xls" name), over the copy just made.
    EXPECT_EQ(
        ReplaceReportDefinition(target, fromSystem("41 政府会计制度", "bbdy_zd41.xls", "42222222"),
                                typing(std::string("abcdef1234"))),
        ReplaceOutcome::Replaced);
    EXPECT_EQ(bytes(SysDataDir + "报表定义_帐套4.xlsx"), bytes(SysDataDir + "bbdy_zd41.xlsx"));
    // Opening the result as well shows that the copy is a readable workbook with the template's
    // content.
    EXPECT_EQ(wb::Workbook::open(SysDataDir + "报表定义_帐套4.xlsx")->sheet(1).value(1, 1), "政府");
    // A target without a definition gets one.
    EXPECT_EQ(
        ReplaceReportDefinition({"七号账套", 7, "42222222"}, fromSet("六号账套", 6, "42222222"),
                                typing(std::string("abcdef1234"))),
        ReplaceOutcome::Replaced);
    EXPECT_EQ(bytes(SysDataDir + "报表定义_帐套7.xlsx"), bytes(SysDataDir + "报表定义_帐套6.xlsx"));
    // The full listing proves that three replacements left nothing behind except the definitions
    // themselves.
    EXPECT_EQ(sysdataFiles(), (std::vector<std::string>{
                                  "bbdy_zd41.xlsx", "cwFrm.mdb", "cwSys.mdb", "报表定义_帐套4.xlsx",
                                  "报表定义_帐套6.xlsx", "报表定义_帐套7.xlsx"}));
}

// The definition open in a spreadsheet program (started by 开始设计) holds the old design,
// which its next save would write back over a copy: the copy fails while the program's lock
// lies beside the definition, in LibreOffice's form or the others'. The source's own lock
// does not matter.
TEST_F(ReportDefinitions, ADefinitionOpenInASpreadsheetProgramIsNotReplaced) {
    workbook("报表定义_帐套4.xlsx", "旧的");
    workbook("报表定义_帐套6.xlsx", "六号");
    const std::string target = SysDataDir + "报表定义_帐套4.xlsx";
    const std::string before = bytes(target);
    struct Case {
        const char* lock;
        ReplaceOutcome outcome;
        const char* message;
    } cases[] = {
        {".~lock.报表定义_帐套4.xlsx#", ReplaceOutcome::Failed, "导入失败！"},
        {"~$报表定义_帐套4.xlsx", ReplaceOutcome::Failed, "导入失败！"},
        {".~lock.报表定义_帐套6.xlsx#", ReplaceOutcome::Replaced, "导入成功！"},
    };
    // The two refused rows come first, because they compare with the old bytes; the last row
    // really replaces the target.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        // The lock must be an existing file with the right name beside the definition.
        std::ofstream(SysDataDir + c.lock) << "用户,host,/home/user;12.03.2024 10:00;";
        // Taken after the lock is written, so the lock itself is part of the expected listing.
        const std::vector<std::string> filesBefore = sysdataFiles();
        EXPECT_EQ(
            ReplaceReportDefinition({"四号账套", 4, "42222222"}, fromSet("六号账套", 6, "42222222"),
                                    typing(std::string("abcdef1234"))),
            c.outcome);
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_EQ(sysdataFiles(), filesBefore);  // the lock stays, nothing staged is left
        if (c.outcome == ReplaceOutcome::Failed)
            EXPECT_EQ(bytes(target), before);
        else
            EXPECT_EQ(bytes(target), bytes(SysDataDir + "报表定义_帐套6.xlsx"));
        // Removed so that the next row is decided by its own lock alone.
        fs::remove(SysDataDir + c.lock);
    }
}

// A copy that breaks off leaves the old definition whole and no staged file behind.
TEST_F(ReportDefinitions, AFailedCopyKeepsTheOldDefinitionWhole) {
    workbook("报表定义_帐套4.xlsx", "旧的");
    workbook("报表定义_帐套6.xlsx", "六号");
    const std::string before = bytes(SysDataDir + "报表定义_帐套4.xlsx");
    // Taken before the attempt, so a staged file left behind would make the listings differ.
    const std::vector<std::string> filesBefore = sysdataFiles();
    const DefinitionTarget target{"四号账套", 4, "42222222"};

    // The disk gives out between the staged copy and its rename.
    SetFaultHook([](std::string_view point) {
        // Throws only at this one point, when the new content is already on disk but the target is
        // untouched. The replacement must catch it and report Failed instead of letting it escape.
        if (point == "report definition: staged") throw std::runtime_error("disk full");
    });
    EXPECT_EQ(ReplaceReportDefinition(target, fromSet("六号账套", 6, "42222222"),
                                      typing(std::string("abcdef1234"))),
              ReplaceOutcome::Failed);
    // Cleared at once so that the checks below run without the fault.
    SetFaultHook({});
    EXPECT_EQ(rec.lastText(), "导入失败！");
    EXPECT_EQ(bytes(SysDataDir + "报表定义_帐套4.xlsx"), before);
    EXPECT_EQ(sysdataFiles(), filesBefore);
}

// A data folder the user may not write to: the copy fails, the old definition stays and no
// staged file is left. Permissions do not bind root, so as root the copy runs in a child
// process that has become an ordinary user first.
TEST_F(ReportDefinitions, AReadOnlyFolderRefusesTheCopyAndKeepsTheOldDefinition) {
    workbook("报表定义_帐套4.xlsx", "旧的");
    workbook("报表定义_帐套6.xlsx", "六号");
    const std::string target = SysDataDir + "报表定义_帐套4.xlsx";
    const std::string source = SysDataDir + "报表定义_帐套6.xlsx";
    const std::string before = bytes(target);
    const std::vector<std::string> filesBefore = sysdataFiles();
    using fs::perms;
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    const perms enterable = perms::owner_exec | perms::group_exec | perms::others_exec;
    // The folder above has to be enterable by everyone, or the ordinary user would fail on the
    // path and not on the write.
    fs::permissions(dir.path(), perms::owner_all | readable | enterable);
    // Both files stay readable for all, so a failure can only come from writing and not from
    // reading the source.
    for (const std::string& f : {target, source}) fs::permissions(f, perms::owner_write | readable);
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // even by its owner.
    fs::permissions(SysDataDir, readable | enterable);

    // Starts at the value that would fail the test; both branches set it.
    bool copied = true;
    if (::geteuid() != 0) {
        copied = CopyDefinitionOver(source, target);
    } else {
        // Closed before the fork so that the child inherits no open database handles.
        db::Database::closeAll();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The group is given up first, since after setuid the process may no longer change it. The
        // child leaves with 3 if it could not change user, 1 if the copy went through and 0 if it
        // was refused. _exit skips destructors and exit handlers, so the child does not tear down
        // the parent's fixture.
        if (child == 0) {
            // nobody: not the owner of anything here.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            ::_exit(CopyDefinitionOver(source, target) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, and must not count as a refused copy.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 3) << "could not become an ordinary user";
        copied = WEXITSTATUS(status) == 1;
    }
    // Write permission is given back before the checks, so that a failing one does not leave a
    // folder that cannot be emptied.
    fs::permissions(SysDataDir, perms::owner_all);
    EXPECT_FALSE(copied);
    EXPECT_EQ(bytes(target), before);
    EXPECT_EQ(sysdataFiles(), filesBefore);

    // Through the replacement, the operator is told.
    if (::geteuid() != 0) {
        fs::permissions(SysDataDir, readable | enterable);
        EXPECT_EQ(
            ReplaceReportDefinition({"四号账套", 4, "42222222"}, fromSet("六号账套", 6, "42222222"),
                                    typing(std::string("abcdef1234"))),
            ReplaceOutcome::Failed);
        // Restored again, for the clean-up of the temporary folder.
        fs::permissions(SysDataDir, perms::owner_all);
        EXPECT_EQ(rec.lastText(), "导入失败！");
        EXPECT_EQ(bytes(target), before);
    }
}
