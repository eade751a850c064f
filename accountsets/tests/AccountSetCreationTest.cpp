/*
 * Runs the creation of an account set against a data folder and checks what it leaves behind. A
 * test builds a NewAccountSet with request(), passes it to CreateAccountSet, and then compares the
 * ztGL row, the set's own cwN.mdb, the report definition workbook and the messages recorded in
 * rec_ with the template tables they came from. Failure tests spoil the templates or occupy file
 * names first, and expect id 0 with nothing half made. The last tests kill creation at disk calls
 * and let SettleNewSetFiles finish or clear what remains, so there the data folder must be put
 * back before a run is repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "RegistryFixture.h"
#include "accountsets/AccountSetCreation.h"
#include "accountsets/AccountSetRegistry.h"
#include "core/LeftoverFiles.h"
#include "core/MyZtList.h"
#include "platform/base/Log.h"
#include "platform/text/Gbk.h"
#include "testsupport/KillPoints.h"

namespace {

// Adds the building of creation requests and of known rule templates to the registry fixture, so
// that a test states just the set's name and system number.
class Creation : public RegistryTest {
protected:
    // The returned reference points into systems_, so it holds until the next call, which reads
    // the list anew. An unknown number fails the test but still returns a row, which lets the
    // caller run on.
    const AccountingSystemRow& system(int zdbh) {
        systems_ = ReadAccountingSystems();
        for (const auto& s : systems_)
            if (s.zdbh == zdbh) return s;
        ADD_FAILURE() << "no system " << zdbh;
        return systems_.front();
    }
    // A number of 0 stands for the entry without a system: the coding rule is then given here, as
    // if typed, and no template workbook is named. Otherwise the rule, zdLX and workbook come from
    // the system's row, as they would after a choice in the list.
    NewAccountSet request(const std::string& name, int zdbh) {
        NewAccountSet n;
        n.name = name;
        n.unitName = "某某科技有限公司";
        n.beginYear = 2024;
        n.beginMonth = 1;
        n.dwsh = "孙审核";
        if (zdbh == 0) {
            n.systemEntry = NoSystemEntry;
            n.kjgs = "4333";
            return n;
        }
        const AccountingSystemRow& s = system(zdbh);
        n.systemEntry = SystemEntryText(s);
        n.zdbh = s.zdbh;
        n.zdLX = s.zdLX;
        n.kjgs = s.kjgs;
        n.templateWorkbook = gbk::trim(s.bbXls);
        return n;
    }
    // Budget-entry and period-end rule templates of the test's own, in place of the shipped
    // ones.
    void templateRules() {
        const db::Database f = frm();
        // Emptied first, so that the counts checked later depend on the rows inserted below and
        // not on how many rules are shipped.
        f.exec("delete from pzAutoMcGL2_0; delete from pzAutoDyGL2_0; delete from pzAutoMcGL2_1_0");
        f.exec("delete from pz2pzMcGL0; delete from pz2pzDyGL0");
        // Rules 1 and 2 carry zdbh 0 and rule 3 carries 24. A set of system 41 must receive the
        // first two, which shows that the filter takes 0 together with the set's own number.
        f.exec(
            "insert into pz2pzMcGL0 (zdbh, bh, xh, zy0, zy_yes1) values (0, 1, 1, 'A01差旅费', "
            "'差旅费')");
        f.exec("insert into pz2pzMcGL0 (zdbh, bh, xh, zy0) values (0, 2, 2, 'A02工资')");
        f.exec("insert into pz2pzMcGL0 (zdbh, bh, xh, zy0) values (24, 3, 3, 'B01其他制度')");
        f.exec(
            "insert into pz2pzDyGL0 (zdbh, bh, xh, jd, kjdm, jd2, kjdm2) values (0, 1, 1, '借', "
            "'5001', '借', '7201')");
        f.exec("insert into pz2pzDyGL0 (zdbh, bh, xh, jd, kjdm) values (0, 1, 2, '贷', '1002')");
        // System 41 gets one rule with LB 2 and one with LB 6, so a set made from it shows which
        // kind is copied. System 51 gets a single rule of its own.
        f.exec(
            "insert into pzAutoMcGL2_0 (zdbh, xh, bh, LB, zy0, iWhen) values (41, 1, 1, '2', "
            "'期末自动结转收入', 1)");
        f.exec(
            "insert into pzAutoMcGL2_0 (zdbh, xh, bh, LB, zy0) values (41, 2, 2, '6', "
            "'税1_期末自动结转')");
        f.exec(
            "insert into pzAutoMcGL2_0 (zdbh, xh, bh, LB, zy0) values (51, 1, 1, '2', "
            "'期末自动结转费用')");
        // This line belongs to rule 1 of system 41 through bh, and should arrive together with
        // that rule.
        f.exec(
            "insert into pzAutoDyGL2_0 (zdbh, bh, fromKjdm, zdy_jfje) values (41, 1, '4001', "
            "'?je')");
    }
    // Read as binary so that the contents compare byte for byte. A file that cannot be opened
    // gives an empty string, which fails a comparison with the texts the tests write.
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Kept as a member so that the row returned by system() outlives the call.
    std::vector<AccountingSystemRow> systems_;
};

}  // namespace

TEST_F(Creation, TheSystemListOffersEveryShippedSystemInOrderWithItsRuleAndDescription) {
    const std::vector<AccountingSystemRow> list = ReadAccountingSystems();
    ASSERT_EQ(list.size(), 20u);
    // Compared whole, because the gap after the number differs between one-digit and two-digit
    // systems.
    EXPECT_EQ(SystemEntryText(list[0]), "51    小企业会计准则(小规模、一般)");
    EXPECT_EQ(SystemEntryText(list[1]), "1       企业会计准则(小规模、一般)");
    int discontinued = 0;
    // The bool adds 0 or 1, so the sum is the number of discontinued systems.
    for (const auto& s : list) discontinued += IsDiscontinuedSystem(s);
    EXPECT_EQ(discontinued, 5);
    EXPECT_TRUE(IsDiscontinuedSystem(list.back()));
    struct Entry {
        const char* text;
        int number;
    } entries[] = {{"     ( 不选择 )", 0},      {"51    小企业会计准则", 51},
                   {"1       企业会计准则", 1}, {"41    政府会计制度", 41},
                   {"9     工会", 9},           {"", 0}};
    // The number is read from the front of the entry text, past leading blanks. Text without a
    // leading number, the empty one included, gives 0, which is also the number of the entry
    // without a system.
    for (const auto& e : entries) EXPECT_EQ(SystemNumberOfEntry(e.text), e.number) << e.text;
    // The marker [\] inside a stored description becomes a line break, and two more line breaks
    // close the text.
    EXPECT_EQ(SystemDescription("●适用于：[\\]小企业"), "●适用于：\n小企业\n\n");

    const std::vector<TemplateChartLine> chart = ReadTemplateChart(51);
    ASSERT_EQ(int64_t(chart.size()), count(frm(), "select count(*) from kjkmGL0 where zdbh = 51"));
    EXPECT_EQ(chart.front().dm, "1001");
    // The first account of level 2 is enough to show the indentation of four spaces, so the loop
    // stops there.
    for (const auto& line : chart)
        if (line.jc == 2) {
            EXPECT_EQ(IndentedAccountName(line), "    " + line.mc);
            break;
        }
    EXPECT_TRUE(rec_.shown.empty());
}

// The faults are compared as whole lists, so a missing message, an extra one or a changed order
// fails. " 42222222 " passes after trimming with 8 digits and a sum of 18. "222222222" also sums
// to 18 but has 9 digits, so it breaks the length rule alone. "9993" has a good length but sums to
// 30. "0" breaks two rules and gets both messages, while "4a33" gets just the one about digits.
TEST_F(Creation, TypedCodingRulesAreCheckedForZeroLengthAndSum) {
    using V = std::vector<std::string>;
    struct Case {
        const char* rule;
        V faults;
    } cases[] = {
        {"4333", {}},
        {" 42222222 ", {}},
        {"4303", {"编码规则中不能包含 0"}},
        {"9", {"编码长度应为 2 至 8 位！"}},
        {"9993", {"编码中各位总和不能超过 20 ！"}},
        {"", {"编码长度应为 2 至 8 位！"}},
        {"222222222", {"编码长度应为 2 至 8 位！"}},
        {"0", {"编码规则中不能包含 0", "编码长度应为 2 至 8 位！"}},
        {"99999999", {"编码中各位总和不能超过 20 ！"}},
        {"4a33", {"编码规则只能由数字 1 至 9 组成！"}},
    };
    for (const Case& c : cases) EXPECT_EQ(CodingRuleFaults(c.rule), c.faults) << c.rule;
}

TEST_F(Creation, ASmallEnterpriseSetGetsItsRegistryRowChartAndReportDefinition) {
    templateRules();
    // Takes id 1, so the new set must get id 2 and the file names built from it, and gives the
    // list an ordered set to compare with.
    addSet({.mc = "已排序账套", .xh = "00000000"});  // an ordered set, id 1
    // The contents serve as a mark: finding them in the new set's workbook proves that this file
    // was copied.
    touch(SysDataDir + "bbdy_zd51.xlsx", "template 51");
    // Counts the calls of the progress callback. The check below is a lower bound, so further
    // steps may be added to creation without breaking it.
    int steps = 0;
    const int64_t id = CreateAccountSet(request("测试账套", 51), [&steps] { ++steps; });
    ASSERT_EQ(id, 2) << rec_.lastText();
    EXPECT_TRUE(rec_.shown.empty());
    EXPECT_GE(steps, 4);

    EXPECT_EQ(column(id, "mc").asString(), "测试账套");
    EXPECT_EQ(column(id, "dbname").asString(), "cw2.mdb");
    // The registry keeps the name with .xls although the workbook on disk ends in .xlsx, as the
    // last check of this test shows.
    EXPECT_EQ(column(id, "bbXls").asString(), "报表定义_帐套2.xls");
    EXPECT_EQ(column(id, "kjgs").asString(), "433333");
    EXPECT_EQ(column(id, "zdLX").asInteger(), 0);
    EXPECT_EQ(column(id, "eMail").asString(), "ZD=51    小企业会计准则(小规模、一般)");
    EXPECT_EQ(column(id, "bbMode").asInteger(), 82);
    EXPECT_TRUE(column(id, "xh").isNull());
    EXPECT_TRUE(column(id, "fax").isNull());
    // The initials are worked out from the name: 测试账套 gives c, s, z, t.
    EXPECT_EQ(column(id, "py").asString(), "cszt");
    EXPECT_EQ(column(id, "dwmc").asString(), "某某科技有限公司");
    EXPECT_EQ(column(id, "dwsh").asString(), "孙审核");
    // The jz period starts out equal to the first period of use, so both pairs hold 2024 and 1.
    for (const char* c : {"beginYear", "jzYear"}) EXPECT_EQ(column(id, c).asInteger(), 2024) << c;
    for (const char* c : {"beginMonth", "jzMonth"}) EXPECT_EQ(column(id, c).asInteger(), 1) << c;

    // Listed before the ordered set, since its order key is Null.
    DbQuery list;
    ASSERT_TRUE(OpenAccountSetList(list, false));
    EXPECT_EQ(list->AsString("mc"), "测试账套");

    // The template chart with its initials, row for row.
    const db::Database created = setDb(id);
    auto chart =
        created.query("select dm, mc, py, wb, jc, mj, lb, fx, sx, hb from kjkmGL order by dm");
    auto tpl = frm().query(
        "select dm, mc, py, wb, jc, mj, lb, fx, sx, hb from kjkmGL0 where zdbh = 51 order by dm");
    // Without a lower bound, two empty charts would pass the comparison that follows.
    ASSERT_GT(tpl->RecordCount(), 200);
    // The counts must agree before the loop, which watches the end of the created chart alone and
    // steps both queries together. Both are ordered by dm, so equal positions mean equal accounts.
    ASSERT_EQ(chart->RecordCount(), tpl->RecordCount());
    for (chart->First(), tpl->First(); !chart->Eof(); chart->Next(), tpl->Next())
        for (const char* c : {"dm", "mc", "py", "wb", "jc", "mj", "lb", "fx", "sx", "hb"})
            ASSERT_EQ(chart->AsString(c), tpl->AsString(c)) << c << " of " << tpl->AsString("dm");
    EXPECT_EQ(count(created, "select count(*) from kjkmGL where py is null or wb is null"), 0);
    EXPECT_EQ(count(created, "select count(*) from fzkmGL"), 0);  // system 51 ships none
    // Its period-end rules, and no budget-entry rules beyond the shipped equivalents.
    EXPECT_EQ(count(created, "select count(*) from pzautoMcGL2"), 1);
    // The templates hold two rules with zdbh 0, yet none reaches this set. The set of system 41 in
    // the next test does receive them, so their copying depends on the system.
    EXPECT_EQ(count(created, "select count(*) from pz2pzMcGL"), 0);
    // A set made without a system also has three rows here, so they do not depend on the system
    // chosen.
    EXPECT_EQ(count(created, "select count(*) from pz2pzKmGL"), 3);
    EXPECT_EQ(read(SysDataDir + "报表定义_帐套2.xlsx"), "template 51");
}

TEST_F(Creation, GovernmentAccountingSeedsTheBudgetEntryRulesButNoTaxRules) {
    templateRules();
    const int64_t id = CreateAccountSet(request("政府单位", 41));
    ASSERT_EQ(id, 1) << rec_.lastText();
    EXPECT_EQ(column(id, "kjgs").asString(), "42222222");
    EXPECT_EQ(column(id, "zdLX").asInteger(), 1);
    EXPECT_EQ(column(id, "eMail").asString(), "ZD=41    政府会计制度");
    const db::Database created = setDb(id);
    // The chart with its preset attributes, and the classification subjects.
    for (const char* cond : {"1 = 1", "sx = 6", "sx = 5"})
        EXPECT_EQ(
            count(created, std::string("select count(*) from kjkmGL where ") + cond),
            count(frm(), std::string("select count(*) from kjkmGL0 where zdbh = 41 and ") + cond))
            << cond;
    // Guards the comparison above, which would also hold if both sides counted 0.
    EXPECT_GT(count(created, "select count(*) from kjkmGL where sx = 6"), 0);
    EXPECT_GT(count(created, "select count(*) from fzkmGL where bh = 6"), 0);
    EXPECT_EQ(count(created, "select count(*) from fzkmGL"),
              count(frm(), "select count(*) from fzkmGL0 where zdbh = 41"));
    // Rules of every system (zdbh 0) and of this one; another system's rule stays out.
    EXPECT_EQ(count(created, "select count(*) from pz2pzMcGL"), 2);
    EXPECT_EQ(created.scalar("select zy_yes1 from pz2pzMcGL where bh = 1").asString(), "差旅费");
    // The inserted template row gives no CreateTime, but the copied rule has one.
    EXPECT_FALSE(created.scalar("select CreateTime from pz2pzMcGL where bh = 2").isNull());
    // The debit line and the credit line of rule 1.
    EXPECT_EQ(count(created, "select count(*) from pz2pzDyGL"), 2);
    EXPECT_EQ(created.scalar("select kjdm2 from pz2pzDyGL where xh = 1").asString(), "7201");
    // The carry-forward rule with its line, not the tax rule.
    EXPECT_EQ(count(created, "select count(*) from pzautoMcGL2"), 1);
    // Of the two templates for system 41, the one with LB 2 arrives and the one with LB 6 stays
    // out.
    EXPECT_EQ(created.scalar("select zy0 from pzautoMcGL2").asString(), "期末自动结转收入");
    EXPECT_EQ(created.scalar("select zdy_jfje from pzautoDyGL2").asString(), "?je");
    // No template workbook in sysdata: no report definition, no message, the name stored.
    EXPECT_FALSE(exists(SysDataDir + "报表定义_帐套1.xlsx"));
    EXPECT_EQ(column(id, "bbXls").asString(), "报表定义_帐套1.xls");
    EXPECT_TRUE(rec_.shown.empty());
}

TEST_F(Creation, WithoutASystemTheSetKeepsTheTypedRuleAndAnEmptyChart) {
    // Present although no system is chosen, so the missing report definition at the end is due to
    // the request and not to a missing source.
    touch(SysDataDir + "bbdy_zd51.xlsx");
    NewAccountSet n = request("手工账套", 0);
    // Differs from the rule request() fills in, so the stored value must be the typed one.
    n.kjgs = "3222";
    const int64_t id = CreateAccountSet(n);
    ASSERT_EQ(id, 1) << rec_.lastText();
    // The eMail column holds the chosen entry behind "ZD=", here the entry without a system.
    EXPECT_EQ(column(id, "eMail").asString(), "ZD=( 不选择 )");
    EXPECT_EQ(column(id, "kjgs").asString(), "3222");
    EXPECT_EQ(column(id, "zdLX").asInteger(), 0);
    EXPECT_EQ(count(setDb(id), "select count(*) from kjkmGL"), 0);
    EXPECT_EQ(count(setDb(id), "select count(*) from pz2pzKmGL"), 3);
    EXPECT_FALSE(exists(SysDataDir + "报表定义_帐套1.xlsx"));
}

// A failure while the new set is filled says "创建失败！请检查。" and nothing before it; the
// database's reason is in the log.
TEST_F(Creation, AFailureAfterTheRegistryRowLeavesNeitherRowNorFiles) {
    touch(SysDataDir + "bbdy_zd51.xlsx");
    const std::string wrk = SysDataDir + "cwWrk.mdb", frmPath = SysDataDir + "cwFrm.mdb";
    const std::string log = SysDataDir + "creation.log";
    namespace fs = std::filesystem;
    // Each case damages one of the two template databases, so untouched copies are kept to start
    // the next case from.
    fs::copy_file(wrk, wrk + ".kept");
    fs::copy_file(frmPath, frmPath + ".kept");
    // spoil damages the templates before creation runs, and logged is a piece of the database's
    // reason that must then turn up in the log.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* logged;
    } cases[] = {
        // every copy of cwWrk.mdb refuses its chart, or its period-end rules
        {"chart refused", [&] { failWritesOf(wrk, "kjkmGL"); }, "injected failure"},
        {"rules refused", [&] { failWritesOf(wrk, "pzAutoMcGL2"); }, "injected failure"},
        {"a template table missing", [&] { frm().exec("drop table pzAutoDyGL2_0"); },
         "pzAutoDyGL2_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& path : {wrk, frmPath}) {
            // Closed before the file is replaced, so that no open connection goes on working with
            // the old contents.
            db::Database::close(path);
            fs::copy_file(path + ".kept", path, fs::copy_options::overwrite_existing);
        }
        c.spoil();
        // Removed so that lines of an earlier case cannot satisfy the search below.
        fs::remove(log);
        rec_.shown.clear();
        InstallLogFile(log);
        EXPECT_EQ(CreateAccountSet(request("测试账套", 51)), 0);
        InstallLogFile("");
        // Exactly one message: the database's reason must not appear in a box before the general
        // one.
        ASSERT_EQ(rec_.shown.size(), 1u) << (rec_.shown.empty() ? "" : rec_.shown.front().text);
        EXPECT_EQ(rec_.lastText(), "创建失败！请检查。");
        std::ifstream in(log);
        std::stringstream lines;
        lines << in.rdbuf();
        EXPECT_NE(lines.str().find(c.logged), std::string::npos) << lines.str();
        // The log has to name the set as well as the reason, since the message shown to the user
        // tells neither.
        EXPECT_NE(lines.str().find("测试账套"), std::string::npos) << lines.str();
        // The registry is not put back between the cases, so this also lets the next case start
        // from id 1 again.
        EXPECT_EQ(count(sys(), "select count(*) from ztGL"), 0);
        EXPECT_FALSE(exists(SysDataDir + "cw1.mdb"));
        EXPECT_FALSE(exists(SysDataDir + "报表定义_帐套1.xlsx"));
        // Clearing up after a failure removes the copy and leaves the template workbook it was
        // made from.
        EXPECT_TRUE(exists(SysDataDir + "bbdy_zd51.xlsx"));
    }
}

TEST_F(Creation, AnExistingDatabaseFileOfTheNewIdIsRefusedAndLeftAsItWas) {
    // The two spellings check that the name is compared without regard to case, even where the
    // file system would treat them as different files.
    for (const char* present : {"cw1.mdb", "CW1.MDB"}) {
        SCOPED_TRACE(present);
        touch(SysDataDir + present, "someone else's data");
        touch(SysDataDir + "报表定义_帐套1.xlsx", "an older definition");
        EXPECT_EQ(CreateAccountSet(request("测试账套", 51)), 0);
        // The message gives the name creation wanted to use, cw1.mdb, also when the file found is
        // CW1.MDB.
        EXPECT_EQ(rec_.lastText(),
                  "系统要产生的文件 cw1.mdb "
                  "已经同名文件存在，无法创建！请先将该文件删除或移出当前文件夹。");
        EXPECT_EQ(count(sys(), "select count(*) from ztGL"), 0);
        EXPECT_EQ(read(SysDataDir + present), "someone else's data");
        // The refusal comes before the clearing of failed creations could touch a file that was
        // there already.
        EXPECT_EQ(read(SysDataDir + "报表定义_帐套1.xlsx"), "an older definition");
        std::filesystem::remove(SysDataDir + present);
    }
    // Once the file is moved away the same id is created.
    std::filesystem::remove(SysDataDir + "报表定义_帐套1.xlsx");
    // A journal left without its database does not block the new set and must not stay beside it.
    touch(SysDataDir + "cw1.mdb-journal", "a stale journal");
    EXPECT_EQ(CreateAccountSet(request("测试账套", 51)), 1);
    EXPECT_FALSE(exists(SysDataDir + "cw1.mdb-journal"));
    EXPECT_EQ(count(setDb(1), "select count(*) from kjkmGL"),
              count(frm(), "select count(*) from kjkmGL0 where zdbh = 51"));
}

TEST_F(Creation, AnExistingReportDefinitionIsNeitherOverwrittenNorRemovedOnFailure) {
    touch(SysDataDir + "bbdy_zd51.xlsx", "template");
    touch(SysDataDir + "报表定义_帐套1.xlsx", "kept");
    // System 41 is used below because it ships classification subjects, so the write to fzkmGL
    // really takes place and fails. System 51 ships none.
    failWritesOf(SysDataDir + "cwWrk.mdb", "fzkmGL");
    NewAccountSet n = request("政府单位", 41);
    // Names a workbook that exists, so a copy to the occupied name would be due.
    n.templateWorkbook = "bbdy_zd51.xls";
    EXPECT_EQ(CreateAccountSet(n), 0);
    EXPECT_EQ(read(SysDataDir + "报表定义_帐套1.xlsx"), "kept");
    // The database was made by this attempt and goes, while the definition was there before it and
    // stays.
    EXPECT_FALSE(exists(SysDataDir + "cw1.mdb"));
}

TEST_F(Creation, SeedingCopiesByColumnNameAndFailsOnAColumnTheTargetLacks) {
    const db::Database target = setDb(addSet({.mc = "甲"}));
    // The source has zdbh and id in front and leaves out other columns of the chart, so copying by
    // position would put values in the wrong places.
    auto source =
        frm().query("select 3 as zdbh, 7 as id, '1001' as dm, '现金' as mc, null as bz, 1 as mj");
    SeedTableFromTemplate(*source, target, "kjkmGL");
    EXPECT_EQ(
        count(
            target,
            "select count(*) from kjkmGL where dm = '1001' and mc = '现金' and mj and bz is null"),
        1);
    // The row gets an ID of its own in the target; the 7 of the template is not carried over.
    EXPECT_NE(target.scalar("select ID from kjkmGL").asInteger(), 7);
    // An unknown column raises an error instead of being dropped silently.
    auto wrong = frm().query("select '1002' as dm, '银行' as mc, 'x' as nosuch");
    EXPECT_THROW(SeedTableFromTemplate(*wrong, target, "kjkmGL"), db::Error);
}

TEST_F(Creation, ATextHoldingANulIsRefusedNamingItsFieldAndNothingIsMade) {
    using namespace std::string_literals;
    NewAccountSet n = request("测试账套", 0);
    // The s suffix keeps the bytes behind the NUL, where a plain literal would end. The long tail
    // shows that the message names the field and does not repeat its text.
    n.name = "测试\0"s + std::string(10000, 'x');
    EXPECT_EQ(CreateAccountSet(n), 0);
    EXPECT_EQ(rec_.lastText(), "账套名称中含有非法字符(NUL),请检查!");
    n = request("测试账套", 0);
    // A second field with its own label shows that the check reaches beyond the name.
    n.dwjz = "记\0帐"s;
    EXPECT_EQ(CreateAccountSet(n), 0);
    EXPECT_EQ(rec_.lastText(), "记帐人中含有非法字符(NUL),请检查!");
    EXPECT_EQ(count(sys(), "select count(*) from ztGL"), 0);
    EXPECT_FALSE(exists(SysDataDir + "cw1.mdb"));
}

namespace {

// Every file of a folder below the data folders, by name, for comparing states.
std::vector<std::string> filesOf(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    // The directory iterator promises no order, so the names are sorted to make two lists
    // comparable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Between the commit of the registry row and the rename of the set's database, another copy
// of the program lists the set: it is being made, not lost; the next start puts it in place.
TEST_F(Creation, ASetListedBeforeItsDatabaseTakesItsNameIsBeingMadeNotLost) {
    // Connections are closed before the folder is copied, so that the copy is taken from databases
    // at rest.
    db::Database::closeAll();
    const std::string pristine = root_ + "pristine/";
    std::filesystem::copy(SysDataDir, pristine);
    const auto work = [this] { CreateAccountSet(request("测试账套", 0)); };
    // This first run goes through to the end and reports the names of the disk calls it passed. It
    // serves to find the position of the rename.
    const std::vector<std::string> points = FaultPointsPassed(work, KillAt::DiskCalls);
    const auto rename = std::find(points.begin(), points.end(), "file: rename cw1.mdb.new");
    ASSERT_NE(rename, points.end());
    db::Database::closeAll();
    // The first run has made the set, so the folder is put back before the run that is to be
    // killed.
    std::filesystem::remove_all(SysDataDir);
    std::filesystem::copy(pristine, SysDataDir);
    // Kill points count from 1 and the vector from 0: a rename found at index 6 is kill point 7.
    ASSERT_TRUE(KilledAtFaultPoint(int(rename - points.begin()) + 1, work, KillAt::DiskCalls));

    // The state between the two steps: the row is committed, and the database still has its
    // temporary name.
    ASSERT_EQ(count(sys(), "select count(*) from ztGL where dbname = 'cw1.mdb'"), 1);
    ASSERT_TRUE(exists(SysDataDir + "cw1.mdb.new"));
    rec_.shown.clear();
    EXPECT_FALSE(AccountSetDbExists("cw1.mdb", true));
    ASSERT_EQ(rec_.shown.size(), 1u);
    EXPECT_EQ(rec_.lastText(),
              "该账套正在建立中（创建、复制或接收账套尚未完成）！\n\n文件夹：" + SysDataDir +
                  "  下的:cw1.mdb  即将生成。\n\n请稍候片刻再选择该账套；若建立账套时程序意外中止，"
                  "重新启动本软件即可自动补全。");
    EXPECT_FALSE(rec_.anyContains("丢失"));

    // Does the part of the next start that matters here. The waiting file gets its final name,
    // after which the same question is answered with yes and without a message.
    SettleNewSetFiles(SysDataDir, ReportDir);
    rec_.shown.clear();
    EXPECT_TRUE(AccountSetDbExists("cw1.mdb", true));
    EXPECT_TRUE(rec_.shown.empty());
    // A database that is simply not there is lost.
    EXPECT_FALSE(AccountSetDbExists("cw9.mdb", true));
    EXPECT_TRUE(rec_.anyContains("  丢失！"));
}

// The first run collects the kill points. Each point chosen from them is then tried on a fresh
// copy of the folder, followed by another creation and by the settling of the next start.
TEST_F(Creation, ACreationKilledAtEveryDiskCallLeavesTheSetWholeOrAbsentAndTheNextOneWorks) {
    touch(SysDataDir + "bbdy_zd51.xlsx", "template 51");
    // Read now, while the templates are as shipped, as the measure for each set found later.
    const int64_t chart = count(frm(), "select count(*) from kjkmGL0 where zdbh = 51");
    db::Database::closeAll();
    const std::string pristine = root_ + "pristine/";
    std::filesystem::copy(SysDataDir, pristine);
    const auto restore = [&] {
        db::Database::closeAll();
        std::filesystem::remove_all(SysDataDir);
        std::filesystem::copy(pristine, SysDataDir);
    };
    const auto work = [this] { CreateAccountSet(request("测试账套", 51)); };
    const std::vector<std::string> points = FaultPointsPassed(work, KillAt::DiskCalls);
    ASSERT_TRUE(exists(SysDataDir + "cw1.mdb"));
    ASSERT_GE(points.size(), 10u);
    for (const int k : KillsWorthTrying(points)) {
        // k counts from 1, so the name of its point stands at k - 1.
        SCOPED_TRACE(points[size_t(k) - 1]);
        restore();
        ASSERT_TRUE(KilledAtFaultPoint(k, work, KillAt::DiskCalls));
        // Right after the kill, before any start, another set is created.
        rec_.shown.clear();
        const int64_t next = CreateAccountSet(request("第二个账套", 51));
        // Leftovers of the killed creation must not stop this one, even though nothing has been
        // settled yet.
        ASSERT_GT(next, 0) << rec_.lastText();
        // The next start settles what the kill left; then every registered set is whole
        // and no file stands without its row.
        SettleNewSetFiles(SysDataDir, ReportDir);
        auto sets = sys().query("select id, mc from ztGL order by id");
        // A kill before the registry row was committed leaves the second set alone; a later kill
        // leaves both.
        EXPECT_TRUE(sets->RecordCount() == 1 || sets->RecordCount() == 2);
        // The expected folder is built from the registry: the untouched files plus one database
        // and one workbook for each row. A leftover without a row, or a row without its files,
        // makes the lists differ.
        std::vector<std::string> expected = filesOf(pristine + "/");
        for (sets->First(); !sets->Eof(); sets->Next()) {
            const int64_t id = (*sets)["id"].asInteger();
            EXPECT_EQ(count(setDb(id), "select count(*) from kjkmGL"), chart);
            expected.push_back("cw" + std::to_string(id) + ".mdb");
            expected.push_back("报表定义_帐套" + std::to_string(id) + ".xlsx");
        }
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> found = filesOf(SysDataDir);
        // Lock files belong to the use of a database and not to the set, so they are dropped from
        // the comparison. Removing them keeps the sorted order.
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const std::string& f) { return f.ends_with(".lock"); }),
                    found.end());
        EXPECT_EQ(found, expected);
    }
}
