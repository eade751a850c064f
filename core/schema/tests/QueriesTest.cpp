/*
 * Runs the stored queries of a newly made account-set database and compares their columns, rows
 * and totals with values worked out by hand. StoredQueryTest makes the database in SetUp and
 * fill() loads one small fixture of eight accounts, six auxiliary subjects and seven voucher
 * lines, so a change to that fixture moves expected values in several tests at once. Parameters
 * are passed by position, as text, mostly an account range followed by a year. Where a test
 * inserts or updates rows, its later expectations depend on that change, so the order of
 * statements matters.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/schema/Schema.h"
#include "platform/db/RecordSet.h"
#include "testsupport/DbFixtures.h"

using schema::DbKind;

namespace {

// A small chart: two first-level accounts with children, a goods account with quantities,
// a budget account, and a leaf whose parent is missing.
const char* const kFixture[] = {
    "insert into kjkmGL (dm, mc, py, wb, jc, mj, lb, fx, sx) values "
    "('1001', '库存现金', 'kcxj', 'lddg', 1, true, 0, 0, 0),"
    "('1012', '其他货币资金', 'qthbzj', 'awwt', 1, false, 0, 0, 0),"
    "('1012001', '外埠存款', 'wbck', 'qfdf', 2, true, 0, 0, 1),"
    "('1012002', '银行本票', 'yhbp', 'qgsa', 2, false, 0, 0, 0),"
    "('1012002001', '工行', 'gh', 'at', 3, true, 0, 0, 0),"
    "('1405', '库存商品', 'kcsp', 'ldut', 1, true, 0, 0, 4),"
    "('2202001', '甲公司', 'jgs', 'lwc', 2, true, 1, 1, 7),"
    "('8001', '资金结存', 'zjjc', 'uqxd', 1, true, 12, 0, 0)",
    "insert into fzkmGL (bh, mc, flMc) values (5, '项目甲', null), (5, '项目乙', '1012001'), "
    "(5, '项目丙', ''), (5, '项目丁', '1001'), (6, '办公室', null), (7, '乙单位', null)",
    // Vouchers 1, 3 and 4 of 2024-03; voucher 3 has a line on a code missing from the chart.
    "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, fzdm2, jfJE, dfJE, IsAuto) "
    "values "
    "(2024, 3, 1, 1, 1, '提现', '1001', 1, 0, 100, 0, false),"
    "(2024, 3, 1, 1, 2, '提现', '1012001', 0, 6, 0, 100, false),"
    "(2024, 3, 2, 3, 1, '错码', '9999', 0, 0, 50, 0, true),"
    "(2024, 3, 2, 3, 2, '错码', '1001', 0, 0, 0, 50, false),"
    "(2024, 3, 5, 4, 1, '预算', '8001', 0, 0, 0.125, 0, false),"
    "(2024, 3, 5, 4, 2, '预算', '1001', 0, 0, 0, 0.135, false),"
    "(2023, 12, 9, 7, 1, '上年', '1001', 0, 0, 1, 1, false)",
    "insert into yeGL (year, month, kjdm, fzdm1) values (2024, 3, '1405', 0)",
};

// GoogleTest builds a new object for each test, so rows changed through d_ in one test do not
// carry over to the next. Accounts and vouchers are there only after fill() has been called.
class StoredQueryTest : public FreshDbTest {
protected:
    // The base fixture has to be set up before make() is called; its result then replaces the
    // default-constructed d_.
    void SetUp() override {
        FreshDbTest::SetUp();
        d_ = make(DbKind::Wrk);
    }
    // The statements run in array order on empty tables, so the automatic ids follow insertion
    // order: 项目甲 gets 1 and 乙单位 gets 6. The voucher lines point at these ids through fzdm1 and
    // fzdm2, so a subject inserted in the middle of the list would shift the links.
    void fill() {
        for (const char* sql : kFixture) d_.exec(sql);
    }
    // Values in p bind by position. Several tests read fields straight from the result without
    // First(), relying on it to open on its first row.
    std::shared_ptr<db::RecordSet> q(const std::string& sql, db::Params p = {}) {
        return d_.query(sql, p);
    }
    // One column of every row, as text.
    std::vector<std::string> column(const std::string& sql, const std::string& col,
                                    db::Params p = {}) {
        auto rs = q(sql, p);
        std::vector<std::string> out;
        // An empty result gives an empty vector. Rows keep the order the query delivers, so
        // comparing with a literal list checks the sorting as well as the content.
        for (rs->First(); !rs->Eof(); rs->Next()) out.push_back(rs->AsString(col));
        return out;
    }
    db::Database d_;
};

// Values for myKjdm1, myKjdm2 and myYear, in that order. Codes compare as text: "0" sorts before
// the fixture's codes and "z" after them, so the range drops no account and only the year filters,
// leaving six of the seven voucher lines.
const db::Params kAllOf2024 = {"0", "z", "2024"};

}  // namespace

// Fills each query's parameters by looking up the names it declares, so a new query is covered
// without being listed here. Even the totals must give no row: an aggregate without grouping would
// return one row on empty tables and fail.
TEST_F(StoredQueryTest, EveryQueryAnswersOnAnEmptyAccountSet) {
    const std::map<std::string, std::string> value = {
        {"myKjdm1", "0"}, {"myKjdm2", "z"},   {"myYear", "2024"}, {"myMonth", "3"},
        {"myFzBH", "5"},  {"myKjdm", "1001"}, {"myChangeM", "0"}};
    for (const auto& sq : schema::StoredQueries(DbKind::Wrk)) {
        db::Params p;
        for (const auto& decl : d_.parameters("select * from " + sq.name)) {
            // Stops before at() would throw on an unknown name, and tells which query needs a new
            // entry in the map.
            ASSERT_TRUE(value.count(decl.name)) << sq.name << " declares " << decl.name;
            p.push_back(value.at(decl.name));
        }
        // Declared outside the macro because ASSERT_NO_THROW puts its statement in a block of its
        // own, and the row count is read afterwards.
        std::shared_ptr<db::RecordSet> rs;
        ASSERT_NO_THROW(rs = q("select * from " + sq.name, p)) << sq.name;
        EXPECT_EQ(rs->RecordCount(), 0) << sq.name;
    }
}

// Checks presence by name only; columns and rows are checked for a part of these queries in the
// tests below.
TEST_F(StoredQueryTest, TheBaseListVoucherNumberAndCheckFamiliesAreComplete) {
    const char* const names[] = {
        "_1km1y_pzGL",
        "_1km1y_yeGL",
        "_1km1yx_pzGL",
        "_1km1yx_yeGL",
        "_1km_kjkmGL",
        "km0j",
        "km1j",
        "km2j",
        "km3j",
        "km4j",
        "km5j",
        "km6j",
        "km7j",
        "km8j",
        "kmj1",
        "kmj2",
        "kmj3",
        "kmj4",
        "kmj5",
        "kmj6",
        "kmj7",
        "kmj8",
        "kjkmEnd",
        "kjkmEndALL",
        "kjkmEndALL_B",
        "kjkmEndALL_sx",
        "kjkmEndNot",
        "kjkmIsUse",
        "kjkmNotUse",
        "fzkmGL_sx_1bh1kj",
        "fzkmGL_sx_all",
        "fzkmIsUse",
        "fzkmNotUse",
        "A1",
        "A2",
        "A3",
        "A4",
        "A5",
        "A2_1j",
        "A3_1j",
        "Pzh_YMPzhALL",
        "Pzh_YMPzhALL2",
        "Pzh_YMPzhIllegal",
        "pzh_YMPzhSum_1",
        "pzh_YMPzhSum_2",
        "Pzh_YMPzhSum",
        "ys_pzh_pzh2",
        "JD_YM",
        "JD_YM2",
        "JD_YM0",
        "JD_YM_Not",
        "JD_YM_Pzh",
        "JD_YM_pzh2",
        "JD_YM_pzh0",
        "JD_YM_Pzh_Not",
        "pzGLx",
        "pzGLy",
        "pzGLxy",
        "pzGLyx",
    };
    for (const char* name : names) EXPECT_TRUE(d_.storedQueryExists(name)) << name;
    // Guards the list itself, not the database: a name dropped from the array by mistake would
    // otherwise go unnoticed.
    EXPECT_EQ(std::size(names), 59u);
}

// Because values bind by position, two swapped declarations would still run but compare the wrong
// things, for instance a year with an account code. The declared order is therefore part of each
// query's contract.
TEST_F(StoredQueryTest, DeclaredParametersBindInTheirOrder) {
    auto names = [&](const std::string& sql) {
        std::vector<std::string> out;
        for (const auto& p : d_.parameters(sql)) out.push_back(p.name);
        return out;
    };
    // The same order as the values in kAllOf2024.
    const std::vector<std::string> range3 = {"myKjdm1", "myKjdm2", "myYear"};
    for (const char* name : {"_1km1y_pzGL", "_1km1yx_yeGL", "A1", "A3", "A5", "A2_1j", "A3_1j",
                             "JD_YM", "JD_YM0", "JD_YM_Not", "JD_YM_pzh0", "JD_YM_Pzh_Not"})
        EXPECT_EQ(names(std::string("select * from ") + name), range3) << name;
    EXPECT_EQ(names("select * from _1km_kjkmGL"), (std::vector<std::string>{"myKjdm1", "myKjdm2"}));
    EXPECT_EQ(names("select * from ys_pzh_pzh2"), (std::vector<std::string>{"myYear", "myMonth"}));
    EXPECT_EQ(names("select * from fzkmGL_sx_1bh1kj"),
              (std::vector<std::string>{"myFzBH", "myKjdm"}));
    EXPECT_EQ(names("select * from pzGLyx"), (std::vector<std::string>{"myYear"}));
    // Queries without parameters are narrowed by the caller's own where clause, as VoucherNumbers
    // does with "where year = 2024".
    for (const char* name : {"kjkmEndALL", "kjkmEndALL_sx", "fzkmGL_sx_all", "Pzh_YMPzhALL",
                             "Pzh_YMPzhSum", "pzGLx", "km0j", "kjkmEndALL_B"})
        EXPECT_TRUE(names(std::string("select * from ") + name).empty()) << name;
}

// A leaf's full name is put together from the accounts whose codes are prefixes of its own:
// 1012002001 takes the names of 1012, 1012002 and itself.
TEST_F(StoredQueryTest, FullAccountNamesJoinTheLevelsWithTwoBlanks) {
    fill();
    auto rs = q("select * from kjkmEndALL");
    EXPECT_EQ(rs->FieldNames(), (std::vector<std::string>{"dm", "mc", "py", "wb", "jc", "lb", "fx",
                                                          "sx", "hb", "dj", "flMc", "bz"}));
    // Only accounts with mj true appear, in code order: 1012 and 1012002 stay out, while 2202001
    // is listed although 2202 is not in the chart.
    EXPECT_EQ(
        column("select * from kjkmEndALL", "dm"),
        (std::vector<std::string>{"1001", "1012001", "1012002001", "1405", "2202001", "8001"}));
    auto name = [&](const char* dm) {
        return d_.scalar("select mc from kjkmEndALL where dm = ?", {dm}).asString();
    };
    EXPECT_EQ(name("1012001"), "其他货币资金  外埠存款");
    EXPECT_EQ(name("1012002001"), "其他货币资金  银行本票  工行");
    EXPECT_EQ(name("1001"), "库存现金");
    EXPECT_EQ(name("2202001"), "甲公司");  // the missing parent's blanks are trimmed off the front
    // The short codes of the levels are joined without blanks: qthbzj, yhbp and gh.
    EXPECT_EQ(d_.scalar("select py from kjkmEndALL where dm = '1012002001'").asString(),
              "qthbzjyhbpgh");
    EXPECT_EQ(d_.scalar("select wb from kjkmEndALL where dm = '1012001'").asString(), "awwtqfdf");
    // Names order by the GBK collation (pinyin order of level-1 characters).
    EXPECT_EQ(
        column("select dm from kjkmEndALL order by mc", "dm"),
        (std::vector<std::string>{"2202001", "1405", "1001", "1012001", "1012002001", "8001"}));
    // kjkmEndALL_B: eight rows per leaf, named after kmj1's columns.
    auto b = q("select * from kjkmEndALL_B where dm = '1012001'");
    EXPECT_EQ(b->RecordCount(), 8);
    EXPECT_EQ(b->FieldIndex("mc1"), 1);
    // Six leaves times eight rows. The insert below adds a seventh leaf, so this count has to come
    // before it.
    EXPECT_EQ(d_.scalar("select count(*) from kjkmEndALL_B").asInteger(), 48);
    // A missing middle level keeps its two blanks between the levels that exist.
    d_.exec("insert into kjkmGL (dm, mc, jc, mj) values ('1012009001', '零钱', 3, true)");
    EXPECT_EQ(name("1012009001"), "其他货币资金    零钱");
}

TEST_F(StoredQueryTest, AccountPickerListAndAccountLists) {
    fill();
    auto rs = q("select * from kjkmEndALL_sx");
    EXPECT_EQ(rs->FieldNames(),
              (std::vector<std::string>{"dm", "py", "wb", "mc", "sx1", "jc", "lb", "fx", "sx"}));
    // The text follows sx, with the leaves in code order: 1 on 1012001 gives 户头, 4 on 1405 gives
    // 实物加数量, 7 on 2202001 gives 单位, and 0 gives an empty text.
    EXPECT_EQ(column("select * from kjkmEndALL_sx", "sx1"),
              (std::vector<std::string>{"", "户头", "", "实物加数量", "单位", ""}));
    EXPECT_EQ(column("select * from km0j", "dm").size(), 6u);
    // The digit selects the level in jc, whether or not the account is a leaf: 1012 is listed
    // here, and 2202001 is not because its jc is 2.
    EXPECT_EQ(column("select * from km1j", "dm"),
              (std::vector<std::string>{"1001", "1012", "1405", "8001"}));
    EXPECT_EQ(column("select * from km3j", "dm"), (std::vector<std::string>{"1012002001"}));
    EXPECT_TRUE(column("select * from km8j", "dm").empty());
    EXPECT_EQ(column("select * from kjkmEndNot", "dm"),
              (std::vector<std::string>{"1012", "1012002"}));
    // 1405 has no voucher line and counts as used through its row in yeGL.
    EXPECT_EQ(column("select * from kjkmIsUse", "dm"),
              (std::vector<std::string>{"1001", "1012001", "1405", "8001"}));
    // Use is not passed up to the parent: 1012 is unused although its child 1012001 has a voucher
    // line. The two lists split the eight accounts four and four.
    EXPECT_EQ(column("select * from kjkmNotUse", "dm"),
              (std::vector<std::string>{"1012", "1012002", "1012002001", "2202001"}));
    // The upper bound "1012z" sorts after each code that continues 1012 with digits, so the range
    // takes in the account and its descendants at both deeper levels.
    EXPECT_EQ(column("select * from _1km_kjkmGL", "dm", {"1012", "1012z"}),
              (std::vector<std::string>{"1012", "1012001", "1012002", "1012002001"}));
}

TEST_F(StoredQueryTest, AuxiliarySubjectLists) {
    fill();
    auto all = q("select * from fzkmGL_sx_all");
    EXPECT_EQ(all->FieldNames(),
              (std::vector<std::string>{"py", "wb", "mc", "bh1", "bh", "id", "sx", "flMC"}));
    // The label is derived from bh: 5 gives 项目, 6 gives 部门 and 7 gives 单位.
    EXPECT_EQ(column("select * from fzkmGL_sx_all", "bh1"),
              (std::vector<std::string>{"项目", "项目", "项目", "项目", "部门", "单位"}));
    // Undedicated (Null or empty) and dedicated to this account; 项目丁 belongs to 1001.
    EXPECT_EQ(column("select * from fzkmGL_sx_1bh1kj", "mc", {"5", "1012001"}),
              (std::vector<std::string>{"项目丙", "项目甲", "项目乙"}));
    // For an account without dedicated subjects only the undedicated ones remain; 项目乙 belongs to
    // 1012001 and drops out.
    EXPECT_EQ(column("select * from fzkmGL_sx_1bh1kj", "mc", {"5", "1405"}),
              (std::vector<std::string>{"项目丙", "项目甲"}));
    // Either column of a voucher line counts as use: id 1 stands in fzdm1 and id 6 in fzdm2 of
    // voucher 1.
    EXPECT_EQ(column("select * from fzkmIsUse", "id"), (std::vector<std::string>{"1", "6"}));
    EXPECT_EQ(column("select * from fzkmNotUse", "id"),
              (std::vector<std::string>{"2", "3", "4", "5"}));
}

// Voucher 3 has a line on 9999, which the chart lacks. A1 and A4 keep that line, A4 with Null
// names, while A5 and the first-level variants leave it out.
TEST_F(StoredQueryTest, VoucherListsAddNamesAndDropUnknownCodesOnlyAtTheEnd) {
    fill();
    auto a1 = q("select * from A1", kAllOf2024);
    const std::vector<std::string> a1Cols = {
        "id",    "year",  "month", "day",   "pzh",   "pzh2", "XhinPzh", "fjs",
        "zy",    "kjdm",  "kjsx",  "fzdm1", "fzdm2", "fzsx", "qtxx1",   "qtxx2",
        "jfSL",  "jfDJ",  "jfJE",  "dfSL",  "dfDJ",  "dfJE", "IsAuto1", "IsCheck1",
        "IsJZ1", "zdRen", "shRen", "jzRen", "zgRen", "bz"};
    EXPECT_EQ(a1->FieldNames(), a1Cols);
    EXPECT_EQ(a1->RecordCount(), 6);  // 2023's line is out of the year
    // IsAuto1 turns the stored Boolean into 是 or 否. The third row is the first line of voucher 3,
    // the only one entered with IsAuto true.
    EXPECT_EQ(column("select * from A1", "IsAuto1", kAllOf2024),
              (std::vector<std::string>{"否", "否", "是", "否", "否", "否"}));

    auto a4 = q("select * from A4 where kjdm = '9999'", kAllOf2024);
    ASSERT_EQ(a4->RecordCount(), 1);
    EXPECT_TRUE(a4->FieldByName("kjkmMc").IsNull());
    EXPECT_TRUE(a4->FieldByName("fzkmmc1").IsNull());
    auto first = q("select * from A4", kAllOf2024);
    EXPECT_EQ(first->AsString("kjkmMc"), "库存现金");
    EXPECT_EQ(first->AsString("fzkmmc1"), "项目甲");
    first->Next();
    EXPECT_EQ(first->AsString("kjkmMc"), "其他货币资金  外埠存款");
    EXPECT_EQ(first->AsString("fzkmmc2"), "乙单位");
    // Six lines of 2024 less the one on 9999.
    EXPECT_EQ(q("select * from A5", kAllOf2024)->RecordCount(), 5);
    EXPECT_EQ(q("select * from A5 where kjdm = '9999'", kAllOf2024)->RecordCount(), 0);
    EXPECT_EQ(d_.scalar("select fx from A5 where kjdm = '8001'", kAllOf2024).asInteger(), 0);
    EXPECT_EQ(d_.scalar("select lb from A5 where kjdm = '8001'", kAllOf2024).asInteger(), 12);
    // The account range (c, c + "z") keeps c and its descendants.
    EXPECT_EQ(column("select * from A3", "kjdm", {"1012", "1012z", "2024"}),
              (std::vector<std::string>{"1012001"}));

    // First-level variants: the line's level-1 account; unknown codes drop out.
    EXPECT_EQ(column("select * from A3_1j", "kjdm_1j", kAllOf2024),
              (std::vector<std::string>{"1001", "1012", "1001", "8001", "1001"}));
    // Index 1 is the line on 1012001. It carries the name of 1012 alone, not the joined full name.
    EXPECT_EQ(column("select * from A2_1j", "kjkmMc", kAllOf2024)[1], "其他货币资金");
}

TEST_F(StoredQueryTest, VoucherNumbers) {
    fill();
    auto sum = q("select * from Pzh_YMPzhSum where year = 2024");
    ASSERT_EQ(sum->RecordCount(), 1);
    EXPECT_EQ(sum->FieldByName("pzhMax").AsInteger(), 4);
    // Counts different numbers, not lines: 1, 3 and 4 make three, one less than the highest number
    // because 2 is missing.
    EXPECT_EQ(sum->FieldByName("pzhSum").AsInteger(), 3);
    EXPECT_EQ(sum->FieldByName("pzh2Max").AsInteger(), 0);
    EXPECT_EQ(column("select * from Pzh_YMPzhALL where (year = 2024) and (month = 3)", "pzh"),
              (std::vector<std::string>{"1", "3", "4"}));
    // The three numbers of 2024-03 and number 7 of 2023-12.
    EXPECT_EQ(q("select * from Pzh_YMPzhALL")->RecordCount(), 4);
    EXPECT_EQ(q("select * from Pzh_YMPzhIllegal")->RecordCount(), 0);
    // Both lines of voucher 3 lose their number, and the query lists lines rather than vouchers,
    // hence two zeros.
    d_.exec("update pzGL set pzh = 0 where pzh = 3");
    EXPECT_EQ(column("select * from Pzh_YMPzhIllegal", "pzh"),
              (std::vector<std::string>{"0", "0"}));
    // The budget vouchers of the month: those with a line on an account of lb 10 to 19.
    d_.exec("update pzGL set pzh2 = 2 where pzh = 4");
    auto ys = q("select * from ys_pzh_pzh2", {"2024", "3"});
    ASSERT_EQ(ys->RecordCount(), 1);
    EXPECT_EQ(ys->FieldByName("pzh").AsInteger(), 4);
    EXPECT_EQ(ys->FieldByName("pzh2").AsInteger(), 2);
    // The month filters as well: the same year one month later has no such voucher.
    EXPECT_EQ(q("select * from ys_pzh_pzh2", {"2024", "4"})->RecordCount(), 0);
    EXPECT_EQ(q("select * from Pzh_YMPzhALL2 where pzh = 4")->AsString("pzh2"), "2");
}

// The one-pass voucher-number summary gives what its two parts joined give, also for lines
// without voucher number, month or year, and for a budget number on one line only.
TEST_F(StoredQueryTest, VoucherNumberSummaryAgreesWithItsParts) {
    fill();
    // The join compares with =, which does not match Null, so a group without year or month keeps
    // its maxima but gets Null for pzhSum. The one-pass query has to give the same Null.
    const std::string chain =
        "select s.year, s.month, s.pzhMax, s.pzh2Max, c.pzhSum from pzh_YMPzhSum_1 as s "
        "left join pzh_YMPzhSum_2 as c on c.year = s.year and c.month = s.month "
        "order by s.year, s.month";
    // Writes Null as "null", so that it cannot pass for a zero or an empty text in the comparison.
    auto text = [&](const std::string& sql) {
        std::vector<std::string> out;
        auto rs = q(sql);
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string row;
            for (int i = 0; i < rs->FieldCount(); ++i)
                row += (rs->Fields(i).IsNull() ? "null" : rs->Fields(i).AsString()) + "|";
            out.push_back(row);
        }
        return out;
    };
    EXPECT_EQ(text("select * from Pzh_YMPzhSum"), text(chain));
    d_.exec("update pzGL set pzh2 = 7 where pzh = 1");
    for (const char* sql :
         {"insert into pzGL (year, month, pzh, kjdm) values (2024, 3, null, '1001')",
          "insert into pzGL (year, month, pzh, kjdm) values (2024, 3, null, '1002')",
          "insert into pzGL (year, month, pzh, kjdm) values (2024, 5, 9, '1001')",
          "insert into pzGL (year, month, pzh, kjdm) values (2024, null, 2, '1001')",
          "insert into pzGL (year, month, pzh, kjdm) values (null, 4, 2, '1001')"})
        d_.exec(sql);
    // In 2024-03 the numbers 1, 3 and 4 count three, and the two lines without number count
    // together as one more, giving 4. The maxima skip Null: 4 for pzh and 7 for pzh2.
    const auto rows = text("select * from Pzh_YMPzhSum");
    EXPECT_EQ(rows, text(chain));
    EXPECT_EQ(rows,
              (std::vector<std::string>{"null|4|2|0|null|", "2023|12|7|0|1|", "2024|null|2|0|null|",
                                        "2024|3|4|7|4|", "2024|5|9|0|1|"}));
}

TEST_F(StoredQueryTest, VoucherChecksRoundTheTotals) {
    fill();
    // The month's debits are 100 + 50 + 0.125 and its credits 100 + 50 + 0.135.
    auto m = q("select * from JD_YM0", kAllOf2024);
    ASSERT_EQ(m->RecordCount(), 1);
    // 150.125 and 150.135 round to even inside the database: 150.12 and 150.14.
    EXPECT_DOUBLE_EQ(m->FieldByName("jfjeHJ").AsFloat(), 150.12);
    EXPECT_DOUBLE_EQ(m->FieldByName("dfjeHJ").AsFloat(), 150.14);
    // The _ys totals take only the lines on budget accounts, here the one on 8001: its debit 0.125
    // rounds to 0.12 and its credit is 0.
    EXPECT_DOUBLE_EQ(m->FieldByName("jfjeHJ_ys").AsFloat(), 0.12);
    EXPECT_DOUBLE_EQ(m->FieldByName("dfjeHJ_ys").AsFloat(), 0);
    EXPECT_EQ(q("select * from JD_YM_Not", kAllOf2024)->RecordCount(), 1);

    auto v = q("select * from jd_ym_pzh0", kAllOf2024);  // names match in any case
    EXPECT_EQ(v->FieldNames(), (std::vector<std::string>{"year", "month", "pzh", "jfjeHJ", "dfjeHJ",
                                                         "jfjeHJ_ys", "dfjeHJ_ys"}));
    ASSERT_EQ(v->RecordCount(), 3);
    EXPECT_TRUE(v->FieldByName("jfjeHJ_ys").IsNull());  // no budget line in voucher 1
    // Vouchers 1 and 3 balance at 100 and 50. Voucher 4 has 0.12 against 0.14 and is the one
    // reported.
    auto bad = q("select * from JD_YM_Pzh_Not", kAllOf2024);
    ASSERT_EQ(bad->RecordCount(), 1);
    EXPECT_EQ(bad->FieldByName("pzh").AsInteger(), 4);
    EXPECT_EQ(q("select * from JD_YM_Pzh_Not", {"0", "z", "2023"})->RecordCount(), 0);
}

TEST_F(StoredQueryTest, VoucherLineVariantsCarryTheDirection) {
    fill();
    // No parameter and no year filter, so the line of 2023 is included; the variants with a year
    // give 1 and 6 lines.
    EXPECT_EQ(q("select * from pzGLx")->RecordCount(), 7);
    EXPECT_EQ(q("select * from pzGLy", {"2023"})->RecordCount(), 1);
    EXPECT_EQ(q("select * from pzGLxy", {"2024"})->RecordCount(), 6);
    // A line whose account is not in the chart is kept, with Null as its direction.
    EXPECT_TRUE(
        q("select * from pzGLyx where kjdm = '9999'", {"2024"})->FieldByName("kjfx").IsNull());
    EXPECT_EQ(d_.scalar("select kjfx from _1km1yx_yeGL", kAllOf2024).asInteger(), 0);
    // Vouchers 1, 3 and 4 have one line each on 1001; the fourth line on that account belongs to
    // 2023.
    EXPECT_EQ(q("select * from _1km1yx_pzGL", {"1001", "1001z", "2024"})->RecordCount(), 3);
    // A year that is no number is refused, as a type mismatch.
    EXPECT_THROW(q("select * from pzGLy", {"abc"}), db::Error);
}
