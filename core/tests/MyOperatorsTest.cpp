/*
 * Runs the operator functions against a real cwSys.mdb that is built anew for every test. The
 * functions find that database through SysDataDir, which the fixture points at its own directory
 * and puts back afterwards. Tests prepare rows either with raw SQL or through AddOperator and
 * ChangeOperator, then read single columns back with SQL, so what was stored is checked apart from
 * the functions' own reading. What the user would be told is captured in the recorder, and many
 * tests end by requiring that it stayed empty.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/MyOperators.h"
#include "core/MyPubStatus.h"
#include "platform/base/MessageSink.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/RecordingSink.h"

namespace {

// A fresh cwSys.mdb in SysDataDir: the shipped administrator "1" (empty password) and
// whatever a test adds; messages go to a recorder.
class Operators : public FreshDbTest {
protected:
    RecordingSink rec;
    // Held by pointer so that SetUp can install it after the database is made and TearDown can
    // remove it early. Declared after the recorder it refers to, so it would also be destroyed
    // first.
    std::unique_ptr<ScopedMessageSink> scope;
    std::string savedSysDataDir;
    db::Database sys;

    void SetUp() override {
        savedSysDataDir = SysDataDir;
        // The slash at the end belongs to the value: the missing-database test sets it the same
        // way and expects "elsewhere/cwSys.mdb" in the message.
        SysDataDir = dir_.string() + "/";
        sys = make(schema::DbKind::Sys);
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        // The recorder is detached before the base class cleans up, so messages from that step are
        // not recorded.
        scope.reset();
        SysDataDir = savedSysDataDir;
        FreshDbTest::TearDown();
    }
    // A row written as an older program or a hand edit left it (blank mm: empty password).
    void putRow(const std::string& bh, const std::string& mc, bool admin,
                const std::string& qx = "") {
        // The code and name go in exactly as given, with blanks and capitals that AddOperator
        // would have trimmed and lowered. That is the only way to get a row such as " A1 ".
        sys.exec("insert into urGL (bh, mc, mm, IsAdmin, qx) values (?, ?, null, ?, ?)",
                 {bh, mc, admin, qx});
    }
    // A column name cannot be a bound parameter, so it is joined into the statement: pass literals
    // only. The code is bound.
    db::Value column(const std::string& col, const std::string& bh) {
        return sys.scalar("select " + col + " from urGL where bh = ?", {bh});
    }
    int64_t rowCount() { return sys.scalar("select count(*) from urGL").asInteger(); }
    static std::vector<std::string> codes(const std::vector<OperatorRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.code);
        return out;
    }
};

}  // namespace

TEST_F(Operators, ReadInTheOrderEachWindowShowsAndFoundByTheCodeAsTyped) {
    putRow("b", "甲", false, "0101");
    putRow(" A1 ", "zz", true);
    putRow("0", "乙", false);
    using V = std::vector<std::string>;
    // The default order here equals the order of insertion, with the shipped "1" first.
    EXPECT_EQ(codes(ReadOperators()), (V{"1", "b", " A1 ", "0"}));
    // The blanks count in this order: " A1 " leads because a blank sorts before "0". Trimmed, it
    // would come after "1".
    EXPECT_EQ(codes(ReadOperators(OperatorOrder::ByCode)), (V{" A1 ", "0", "1", "b"}));
    // Names in GBK order: 甲 (jia) before 乙 (yi); Latin before Chinese; 管理员 (guan) first.
    EXPECT_EQ(codes(ReadOperators(OperatorOrder::ByName)), (V{" A1 ", "1", "b", "0"}));

    const std::vector<OperatorRow> rows = ReadOperators();
    EXPECT_EQ(rows[0].name, "管理员");
    EXPECT_TRUE(rows[0].isAdmin);
    // An empty password can be stored as a full hash too; a stored value that is not blank does
    // not mean a password was chosen.
    EXPECT_EQ(rows[0].passwordHash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(rows[1].rights, "0101");
    EXPECT_FALSE(rows[1].isAdmin);

    // Blanks and case are ignored on both sides, so " a1" finds " A1 ", but the row comes back
    // with its code as stored. Blank input finds nothing, and "a" shows that the beginning of a
    // code is not enough.
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: none
    } cases[] = {{"1", "1"},    {" a1", " A1 "}, {"A1", " A1 "}, {"B ", "b"},
                 {"", nullptr}, {"  ", nullptr}, {"9", nullptr}, {"a", nullptr}};
    for (const Case& c : cases) {
        const OperatorRow* found = FindOperator(rows, c.typed);
        const std::optional<OperatorRow> read = ReadOperator(c.typed);
        if (!c.stored) {
            EXPECT_EQ(found, nullptr) << c.typed;
            EXPECT_FALSE(read) << c.typed;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.typed;
        EXPECT_EQ(found->code, c.stored);
        ASSERT_TRUE(read) << c.typed;
        EXPECT_EQ(read->code, c.stored);
    }
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(Operators, PasswordsAreCheckedThroughTheHashWithoutCaseOrBlanks) {
    const std::string hash = HashOperatorPassword(" Secret1 ");
    // The first letter is left out so that both "Secret1" and "secret1" would be caught.
    EXPECT_EQ(hash.find("ecret"), std::string::npos);
    EXPECT_NE(hash, HashOperatorPassword("secret1"));  // salted
    // A blank stored value stands for the empty password: it accepts blank input and refuses "x".
    // Text that is not a hash is refused even when the same text is typed.
    struct Case {
        std::string stored, typed;
        bool ok;
    } cases[] = {
        {hash, "secret1", true},  {hash, "SECRET1  ", true},
        {hash, "secret2", false}, {hash, "", false},
        {"", "", true},           {"  ", "  ", true},
        {"", "x", false},         {"secret1", "secret1", false},  // plain text is no hash
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerifyOperatorPassword(c.stored, c.typed), c.ok) << c.stored << " / " << c.typed;
    // The shipped administrator has the empty password.
    EXPECT_TRUE(VerifyOperatorPassword(column("mm", "1").asString(), " "));
}

TEST_F(Operators, AddStoresTrimmedLowerCaseCodesAndNamesAndRefusesClashes) {
    ASSERT_TRUE(AddOperator(" X2 ", " Zhang ", " Pw ", false));
    EXPECT_EQ(column("mc", "x2").asString(), "zhang");
    EXPECT_EQ(column("IsAdmin", "x2").asInteger(), 0);
    EXPECT_EQ(column("UseCode", "x2").asInteger(), 0);
    // A new operator's rights stay null until ChangeOperator writes them.
    EXPECT_TRUE(column("qx", "x2").isNull());
    EXPECT_TRUE(VerifyOperatorPassword(column("mm", "x2").asString(), "pw"));

    // Each refusal tells the user why: the caller adds nothing.
    const std::string clash = "代号和名称不能与现有操作员重复！", blank = "代号与名称必须输入";
    // Either clash is enough: "x2" with the free name "li" fails on the code, and "3" with "ZHANG"
    // fails on the name, since case is ignored. A name of one blank counts as missing.
    struct Case {
        const char *code, *name;
        const std::string& message;
    } refused[] = {{"x2", "li", clash},    {"X2", "li", clash}, {"3", "ZHANG", clash},
                   {"3", "管理员", clash}, {"", "li", blank},   {"3", " ", blank},
                   {"1", "li", clash}};
    for (const Case& c : refused) {
        rec.shown.clear();
        EXPECT_FALSE(AddOperator(c.code, c.name, "", true)) << c.code << c.name;
        ASSERT_EQ(rec.shown.size(), 1u) << c.code << c.name;
        EXPECT_EQ(rec.lastText(), c.message) << c.code << c.name;
    }
    rec.shown.clear();
    // The shipped administrator and x2; none of the refused calls left a row.
    EXPECT_EQ(rowCount(), 2);
    // Values are bound, never spliced: quotes are stored as typed.
    ASSERT_TRUE(AddOperator("q'", "o'neil", "a'b", false));
    EXPECT_EQ(column("mc", "q'").asString(), "o'neil");
    EXPECT_TRUE(VerifyOperatorPassword(column("mm", "q'").asString(), "A'B"));
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(Operators, TheFirstOperatorOfAnEmptyTableBecomesAdministrator) {
    sys.exec("delete from urGL");
    // Asked for without the role, yet stored with it, because the table was empty. The second
    // operator gets what was asked for.
    ASSERT_TRUE(AddOperator("a1", "wang", "", false));
    EXPECT_EQ(column("IsAdmin", "a1").asInteger(), 1);
    ASSERT_TRUE(AddOperator("a2", "li", "", false));
    EXPECT_EQ(column("IsAdmin", "a2").asInteger(), 0);
}

TEST_F(Operators, ChangeWritesOnlyTheGivenColumnsOfTheRowKeyedOnItsStoredCode) {
    putRow("2", "clerk", false);
    putRow(" B ", "other", false);
    // Members left out of the initializer are not written, so the name is still "clerk" after the
    // rights are saved.
    ASSERT_TRUE(ChangeOperator("2", {.rights = std::string(120, '1')}));
    EXPECT_EQ(column("qx", "2").asString().size(), 120u);
    EXPECT_EQ(column("mc", "2").asString(), "clerk");
    ASSERT_TRUE(ChangeOperator("2", {.password = " NewPw"}));
    EXPECT_TRUE(VerifyOperatorPassword(column("mm", "2").asString(), "newpw"));
    ASSERT_TRUE(ChangeOperator("2", {.isAdmin = true}));
    EXPECT_EQ(column("IsAdmin", "2").asInteger(), 1);
    // Keyed on the code as stored: " B " is found only so; a save that finds no row is a
    // failure the user is told of.
    EXPECT_FALSE(ChangeOperator("b", {.name = "x"}));
    EXPECT_EQ(rec.lastText(), "操作员【b】已不存在（可能已被删除），未能保存！");
    rec.shown.clear();
    // The key must match the stored " B ", while the new code and name are trimmed and lowered
    // before saving. From here on the row is found as "c".
    ASSERT_TRUE(ChangeOperator(" B ", {.code = " C ", .name = " Other2 "}));
    EXPECT_EQ(column("mc", "c").asString(), "other2");

    struct Case {
        const char* what;
        std::string code;
        // Not given and given as blank are different: {} is refused silently, while a name of ""
        // is refused with a message.
        OperatorChange change;
        std::string message;  // empty: a caller's mistake, nothing shown
    } refused[] = {
        {"no row has the code",
         "9",
         {.name = "nine"},
         "操作员【9】已不存在（可能已被删除），未能保存！"},
        {"nothing to change", "2", {}, ""},
        {"blank new code", "2", {.code = " "}, "代号与名称必须输入"},
        {"blank new name", "2", {.name = ""}, "代号与名称必须输入"},
        {"another's code, other case", "2", {.code = "C"}, "代号和名称不能与现有操作员重复！"},
        {"another's name, other case", "2", {.name = "OTHER2"}, "代号和名称不能与现有操作员重复！"},
    };
    for (const Case& c : refused) {
        rec.shown.clear();
        EXPECT_FALSE(ChangeOperator(c.code, c.change)) << c.what;
        EXPECT_EQ(rec.lastText(), c.message) << c.what;
        EXPECT_EQ(rec.shown.size(), c.message.empty() ? 0u : 1u) << c.what;
    }
    rec.shown.clear();
    EXPECT_EQ(column("mc", "2").asString(), "clerk");
    EXPECT_EQ(column("bh", "c").asString(), "c");
    // The own code and name are no clash.
    EXPECT_TRUE(ChangeOperator("2", {.code = "2", .name = "CLERK"}));
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(Operators, TheOnlyAdministratorKeepsTheRoleAndIsNeverDeleted) {
    putRow("2", "clerk", false);
    // The call succeeds although the role is kept, and no message is shown, so a caller cannot
    // tell from the result that the role was not taken away.
    EXPECT_TRUE(ChangeOperator("1", {.isAdmin = false}));
    EXPECT_EQ(column("IsAdmin", "1").asInteger(), 1);
    EXPECT_EQ(DeleteOperator("1"), OperatorDeletion::LastAdministrator);
    // An unknown code fails without a message here, unlike in ChangeOperator.
    EXPECT_EQ(DeleteOperator("9"), OperatorDeletion::Failed);
    // With two administrators either may lose the role or go.
    ASSERT_TRUE(ChangeOperator("2", {.isAdmin = true}));
    ASSERT_TRUE(ChangeOperator("1", {.isAdmin = false}));
    EXPECT_EQ(column("IsAdmin", "1").asInteger(), 0);
    EXPECT_EQ(DeleteOperator("1"), OperatorDeletion::Deleted);
    EXPECT_EQ(rowCount(), 1);
    // Operator 2 is now both the only row and the only administrator; LastOperator is the answer
    // that wins.
    EXPECT_EQ(DeleteOperator("2"), OperatorDeletion::LastOperator);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(Operators, AMissingDatabaseIsReportedOnceAndWritesNothing) {
    SysDataDir = dir_.string() + "/elsewhere/";
    EXPECT_TRUE(ReadOperators().empty());
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText().rfind("●错误信息：", 0), 0u);
    EXPECT_NE(rec.lastText().find("elsewhere/cwSys.mdb"), std::string::npos);
    EXPECT_FALSE(AddOperator("2", "li", "", false));
    EXPECT_FALSE(ChangeOperator("1", {.name = "x"}));
    EXPECT_EQ(DeleteOperator("1"), OperatorDeletion::Failed);
    // One message for each of the four calls, the first read included.
    EXPECT_EQ(rec.shown.size(), 4u);
}

TEST_F(Operators, TheLoggedInOperatorIsCheckedByTheStoredCodeAgainstItsHash) {
    ASSERT_TRUE(AddOperator("7", "li", " Pw7 ", false));
    // OperatorCode is shared with other tests. Only EXPECT checks stand between here and the
    // restore, and they do not leave the function when they fail.
    const std::string saved = OperatorCode;
    // An empty code or one without a row is refused even with an empty password typed, whereas "1"
    // passes with it because that is its real password.
    struct Case {
        const char* code;  // as OperatorCode holds it
        const char* typed;
        bool ok;
    } cases[] = {{"7", "pw7", true}, {"7", " PW7", true}, {"7", "pw", false}, {"7", "", false},
                 {"1", "", true},    {"1", "pw7", false}, {"", "", false},    {"9", "", false}};
    for (const Case& c : cases) {
        OperatorCode = c.code;
        EXPECT_EQ(VerifyLoggedInOperator(c.typed), c.ok) << c.code << " / " << c.typed;
    }
    OperatorCode = saved;
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(Operators, AnEmptyTableIsReadAnUnreadableOneIsNoEmptyTable) {
    sys.exec("delete from urGL");
    const OperatorTable empty = ReadOperatorTable();
    EXPECT_TRUE(empty.readable);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_TRUE(rec.shown.empty());
    // Connections are closed before the file is overwritten beneath them, so the next read has to
    // open it again.
    db::Database::closeAll();
    // The file still exists but holds 2048 bytes that are no database, which differs from the
    // missing file tested above.
    std::ofstream(sys.path(), std::ios::binary | std::ios::trunc) << std::string(2048, 'x');
    const OperatorTable unreadable = ReadOperatorTable();
    // The rows are empty in both cases, so only this flag tells a table without operators from one
    // that could not be read.
    EXPECT_FALSE(unreadable.readable);
    EXPECT_TRUE(unreadable.rows.empty());
    EXPECT_NE(unreadable.error.find("not a database"), std::string::npos) << unreadable.error;
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText().rfind("●错误信息：", 0), 0u);
}
