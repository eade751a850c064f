// Attribute changes of used and unused accounts: what follows in the stored data, what is
// asked, what is refused, and that a refusal or a failure writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ChartFixture.h"
#include "accountsets/AttributeChange.h"

namespace {

// The set starts in January 2024.
constexpr int kBeginYear = 2024, kBeginMonth = 1;

// Balance rows and voucher lines of one account with their subjects' names.
std::string balancesOf(const std::string& code) {
    // The left join keeps a balance row whose fzdm1 names no subject and shows '-' for it, where
    // an inner join would drop it and hide a missed default. Ordering by ID returns the rows as
    // seed() inserted them, which the expected lists rely on. The code is pasted into the SQL
    // text, so pass plain account codes without quotes.
    return "select y.year, y.kjsx, ifnull(f.mc, '-') as fz, y.JE, y.SL, y.ncJE, y.ncSL from yeGL y "
           "left join fzkmGL f on f.ID = y.fzdm1 where y.kjdm = '" +
           code + "' order by y.ID";
}
// Reads as kjsx, subject name, then amount, quantity and price of the jf side and the same three
// of the df side. So "4|钢材|60|2|30|0|0|0" is a line of 钢材 with jfJE 60, jfSL 2, jfDJ 30 and an
// empty df side.
std::string linesOf(const std::string& code) {
    return "select p.kjsx, ifnull(f.mc, '-') as fz, p.jfJE, p.jfSL, p.jfDJ, p.dfJE, p.dfSL, p.dfDJ "
           "from pzGL p left join fzkmGL f on f.ID = p.fzdm1 where p.kjdm = '" +
           code + "' order by p.ID";
}
// Shows which subjects moved to kind 5. When 1405 leaves 实物 and no other account has that
// attribute, 木材 moves too although 1405 never used it; once 1406 holds the attribute, 木材 must stay
// at kind 3. Ordering by ID gives the seed's order, and 工行 is left out because its kind is 1.
const char* const kKinds = "select mc, bh from fzkmGL where bh in (3, 4, 5) order by ID";

}  // namespace

// Each test runs the same sequence: seed() lays down the accounts, editing() loads the globals
// that stand for the editor, openChart() opens the record set, and SaveAttributeChange does the
// work. Results are then read back with all() through SQL, or compared as a whole with snapshot().
// The editor globals outlive a test, and ChartTest::TearDown resets them.
class AttributeChangeTest : public ChartTest {
protected:
    // Accounts: 1002 户头, 1403 none and unused, 1405 实物, 1406 none and unused, 5001
    // none with bare rows. Subjects: 工行 (1), 钢材 (3), 水泥 (4, the partner kind), 木材 (3,
    // unused), 其他 and 一号工程 (5).
    void seed() {
        // The seed is one batch, ended by the commit() at the bottom; rows added to the seed
        // belong before that call.
        db::BatchScope batch(d_);
        // Tests call seed() several times on the same database, so the four tables are emptied
        // first. Otherwise accounts would appear twice and the expected row lists would grow with
        // each call.
        d_.exec("delete from kjkmGL; delete from fzkmGL; delete from yeGL; delete from pzGL");
        account2("1002", "银行存款", true, 1);
        account2("1403", "原材料", true, 0);
        account2("1405", "库存商品", true, 3);
        account2("1406", "发出商品", true, 0);
        account2("5001", "生产成本", true, 0, 4, 0);
        // The IDs are kept because balance rows and voucher lines refer to a subject by ID, not by
        // name. 其他 and 一号工程 need none, as no seeded row uses them.
        const int64_t bank = subject(1, "工行"), steel = subject(3, "钢材"),
                      cement = subject(4, "水泥"), wood = subject(3, "木材");
        subject(5, "其他");
        subject(5, "一号工程");
        ye(2024, "1002", bank, 1, 100, 0);
        pz("1002", bank, 1, 50, 0, 0, 0, nullptr);
        ye(2024, "1405", steel, 3, 200, 0);
        ye(2024, "1405", cement, 3, 30, 3);
        pz("1405", steel, 3, 80, 0, 0, 0, nullptr);
        pz("1405", cement, 3, 0, 0, 40, 0, "1");  // marked: keeps its columns
        pz("1405", steel, 3, 60, 2, 0, 0, "");
        // Two years for one account, so that a change which reached only the year 2024 would show
        // up in the 2025 row.
        ye(2024, "5001", 0, 0, 10, 0);
        ye(2025, "5001", 0, 0, 11, 0);
        pz("5001", 0, 0, 7, 0, 0, 0, nullptr);
        pz("5001", nullptr, 0, 8, 0, 0, 0, nullptr);  // a Null subject is none
        pz("5001", wood, 0, 9, 0, 0, 0, nullptr);     // a subject left from earlier
        batch.commit();
    }
    // Writes the same amount to ncJE and JE and the same quantity to ncSL and SL. That is why an
    // expected balance shows each pair twice: 10 and 0 become "10|0|10|0", and after a defaulted
    // quantity "10|1|10|1".
    void ye(int year, const std::string& kjdm, int64_t fzdm1, int kjsx, double je, double sl) {
        d_.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, ncSL, SL) "
            "values (?, 1, ?, ?, ?, ?, ?, ?, ?)",
            {year, kjdm, fzdm1, kjsx, je, je, sl, sl});
    }
    // fzdm1 and bz are db::Value so that a caller can pass nullptr for Null, which differs from 0
    // or an empty string. The prices are derived here: 60 with quantity 2 gives jfDJ 30, and a
    // quantity of 0 gives price 0 instead of a division by zero.
    void pz(const std::string& kjdm, const db::Value& fzdm1, int kjsx, double jfJE, double jfSL,
            double dfJE, double dfSL, const db::Value& bz) {
        d_.exec(
            "insert into pzGL (year, month, day, pzh, kjdm, fzdm1, kjsx, jfJE, jfSL, jfDJ, dfJE, "
            "dfSL, dfDJ, bz) values (2024, 2, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {kjdm, fzdm1, kjsx, jfJE, jfSL, jfSL ? jfJE / jfSL : 0.0, dfJE, dfSL,
             dfSL ? dfJE / dfSL : 0.0, bz});
    }
    // Every column of every row, joined by '|'.
    Rows all(const std::string& sql) {
        // The separator goes in front of each column but the first, so a row has no trailing '|'.
        // The text must match the expected strings exactly, including the order of columns in the
        // select.
        auto rs = d_.query(sql);
        Rows out;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string row;
            for (int i = 0; i < rs->FieldCount(); ++i)
                row += (i ? "|" : "") + rs->Fields(i).value().asString();
            out.push_back(row);
        }
        return out;
    }
    // The editor's state for a change of Code's attribute to NewAttr.
    void editing(const std::string& code, int newAttr) {
        // Reads the stored account, so seed() has to run first and the code must exist.
        auto rs = d_.query("select * from kjkmGL where dm = ?", {code});
        JcKm2SOld = {.dm = code,
                     .mc = rs->AsString("mc"),
                     .bz = rs->AsString("bz"),
                     .jc = int(rs->FieldByName("jc").AsInteger()),
                     .lb = int(rs->FieldByName("lb").AsInteger()),
                     .fx = int(rs->FieldByName("fx").AsInteger()),
                     .sx = int(rs->FieldByName("sx").AsInteger()),
                     .mj = rs->FieldByName("mj").AsBoolean(),
                     .hb = rs->FieldByName("hb").AsBoolean()};
        // The new state starts as a copy, which leaves the attribute as the one difference between
        // the two. A test that changes more fields does so on JcKm2SNew after this call, as the
        // level 1 test does with hb.
        JcKm2SNew = JcKm2SOld;
        JcKm2SNew.sx = newAttr;
        JcKm2SMode = 2;
    }
};

TEST_F(AttributeChangeTest, EachCaseOfAChange) {
    // An empty expect list is a check of its own: the snapshot must be the same before and after.
    // A null message leaves the text unchecked, and a null choice demands that the callback is not
    // called at all.
    struct Case {
        const char* what;
        const char* code;
        int newAttr;
        std::vector<std::string> setup;  // statements after the seed
        std::vector<MsgAnswer> answers;  // to the Yes/No questions, in order
        const char* choice;              // the subject chosen; "" gives up; nullptr: never asked
        bool stored;
        const char* message;                               // the last message
        std::vector<std::pair<std::string, Rows>> expect;  // empty: nothing changed
    };
    const std::string ok = "修改成功！";
    // Quantities follow one pattern when the new attribute is 4. On 1405 the line of 80 without a
    // quantity gets quantity 1 at price 80, the line of 60 keeps quantity 2 at price 30, and the
    // marked line of 40 stays at quantity 0 though its kjsx changes. On 5001 the chosen subject
    // fills the rows holding 0 or Null, while the line that already names 木材 keeps it and still
    // gets quantity 1.
    const Case cases[] = {
        {"unused account gets a first attribute: the chart row only",
         "1403",
         5,
         {},
         {},
         nullptr,
         true,
         "修改成功！\r\n\r\n你设置了 [项目] 属性，\r\n现在可去右侧的 【辅助科目】 处点击 "
         "[增加]，\r\n\n"
         "然后在 [项目] 类别里增加实际的名称，以便今后使用。",
         {{"select sx from kjkmGL where dm = '1403'", {"5"}}}},
        {"used account without attribute to 项目, 其他 chosen",
         "5001",
         5,
         {},
         {},
         "其他",
         true,
         nullptr,
         {{balancesOf("5001"), {"2024|5|其他|10|0|10|0", "2025|5|其他|11|0|11|0"}},
          {linesOf("5001"), {"5|其他|7|0|0|0|0|0", "5|其他|8|0|0|0|0|0", "5|木材|9|0|0|0|0|0"}},
          {"select sx from kjkmGL where dm = '5001'", {"5"}}}},
        {"the same, given up", "5001", 5, {}, {}, "", false, "没有修改！", {}},
        {"used account without attribute to 实物加数量: defaults quantities too",
         "5001",
         4,
         {},
         {},
         "钢材",
         true,
         nullptr,
         {{balancesOf("5001"), {"2024|4|钢材|10|1|10|1", "2025|4|钢材|11|1|11|1"}},
          {linesOf("5001"), {"4|钢材|7|1|7|0|0|0", "4|钢材|8|1|8|0|0|0", "4|木材|9|1|9|0|0|0"}}}},
        {"实物 to 实物加数量: quantity 1 where an amount has none, marked lines untouched",
         "1405",
         4,
         {},
         {MsgAnswer::Yes},
         nullptr,
         true,
         "修改成功！",
         {{balancesOf("1405"), {"2024|4|钢材|200|1|200|1", "2024|4|水泥|30|3|30|3"}},
          {linesOf("1405"),
           {"4|钢材|80|1|80|0|0|0", "4|水泥|0|0|0|40|0|0", "4|钢材|60|2|30|0|0|0"}}}},
        {"the same, answered No",
         "1405",
         4,
         {},
         {MsgAnswer::No},
         nullptr,
         false,
         "1405 库存商品\n\n目前的属性是：    实物\n\n是否要将属性改为：实物加数量",
         {}},
        {"户头 to 日记账: kjsx only, no question",
         "1002",
         2,
         {},
         {},
         nullptr,
         true,
         "修改成功！",
         {{balancesOf("1002"), {"2024|2|工行|100|0|100|0"}},
          {linesOf("1002"), {"2|工行|50|0|0|0|0|0"}}}},
        {"实物 to 项目, no other 实物 account: every subject of kinds 3 and 4 becomes kind 5",
         "1405",
         5,
         {},
         {MsgAnswer::Yes},
         nullptr,
         true,
         "修改成功！",
         {{kKinds, {"钢材|5", "水泥|5", "木材|5", "其他|5", "一号工程|5"}},
          {balancesOf("1405"), {"2024|5|钢材|200|0|200|0", "2024|5|水泥|30|3|30|3"}}}},
        {"the same beside another 实物 account that uses none of them: only the used ones move",
         "1405",
         5,
         {"update kjkmGL set sx = 4 where dm = '1406'"},
         {MsgAnswer::Yes},
         nullptr,
         true,
         "修改成功！",
         {{kKinds, {"钢材|5", "水泥|5", "木材|3", "其他|5", "一号工程|5"}}}},
        {"the same while the other account uses one of them: refused",
         "1405",
         5,
         {"update kjkmGL set sx = 3 where dm = '1406'",
          "insert into pzGL (year, month, kjdm, kjsx, fzdm1, jfJE) "
          "select 2024, 3, '1406', 3, ID, 1 from fzkmGL where mc = '水泥'"},
         {MsgAnswer::Yes},
         nullptr,
         false,
         nullptr,
         {}},
        {"实物 to (无) confirmed: kjsx 0, subjects and quantities stay",
         "1405",
         0,
         {},
         {MsgAnswer::Yes},
         nullptr,
         true,
         "修改成功！",
         {{balancesOf("1405"), {"2024|0|钢材|200|0|200|0", "2024|0|水泥|30|3|30|3"}},
          {linesOf("1405"),
           {"0|钢材|80|0|0|0|0|0", "0|水泥|0|0|0|40|0|0", "0|钢材|60|2|30|0|0|0"}}}},
        {"the same, answered No",
         "1405",
         0,
         {},
         {MsgAnswer::No},
         nullptr,
         false,
         "1405 库存商品\n\n本会计科目事实上已用了辅助核算，\n\n是否仍然将其核算属性变成【无】？",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from fresh data, since the stored cases before it changed attributes,
        // kinds and rows.
        seed();
        for (const std::string& sql : c.setup) d_.exec(sql);
        editing(c.code, c.newAttr);
        // Opened after the setup statements and before the save, so the record set holds the old
        // attribute. The check after the save depends on that order.
        auto chart = openChart();
        sink_.shown.clear();
        sink_.answers = c.answers;
        bool asked = false;
        AuxSubjectQuestion question;
        // Stands in for the choice dialog. It notes that it was asked and with what, then turns
        // the name into an ID; an empty name gives 0, which means giving up.
        auto choose = [&](const AuxSubjectQuestion& q) {
            asked = true;
            question = q;
            return c.choice ? AuxChoiceByName(q.subjects, c.choice) : int64_t(0);
        };
        // Taken after the setup statements, so that their own changes do not count as writes of
        // the save.
        const std::string before = snapshot();

        EXPECT_EQ(SaveAttributeChange(*chart, kBeginYear, kBeginMonth, choose), c.stored);
        // Works both ways: a question that should not come fails the case as much as one that is
        // missing.
        EXPECT_EQ(asked, c.choice != nullptr);
        if (c.message) {
            EXPECT_EQ(sink_.lastText(), c.message);
        }
        if (c.expect.empty()) {
            EXPECT_EQ(snapshot(), before) << "nothing may change";
        }
        for (const auto& [sql, expected] : c.expect) EXPECT_EQ(all(sql), expected) << sql;
        if (c.stored) {
            // Moves to the account first, because the position of the record set after the save is
            // not part of what is tested. The attribute is then read from the chart itself and not
            // by a new query.
            ASSERT_TRUE(chart->Locate("dm", {c.code}));
            EXPECT_EQ(chart->FieldByName("sx").AsInteger(), c.newAttr) << "the query is read again";
        }
        if (asked) {
            EXPECT_EQ(question.code, c.code);
            // The name is fixed because the cases that reach the question all change 5001. A case
            // with a choice for another account would need its name in the table.
            EXPECT_EQ(question.name, "生产成本");
            EXPECT_EQ(question.newAttr, c.newAttr);
        }
    }
}

// Three runs on one database: which subjects are offered, a returned ID that was not among them,
// and the long refusal when two accounts share a subject.
TEST_F(AttributeChangeTest, TheChoiceListAndTheSharingMessage) {
    seed();
    editing("5001", 5);
    auto chart = openChart();
    std::vector<std::string> offered;
    // Collects the offered names and returns 0, so the run ends as given up. For attribute 5 only
    // subjects of kind 5 may appear, which rules out 钢材 and 木材.
    SaveAttributeChange(*chart, kBeginYear, kBeginMonth, [&](const AuxSubjectQuestion& q) {
        for (const AuxChoice& s : q.subjects) offered.push_back(s.mc);
        return int64_t(0);
    });
    EXPECT_EQ(offered, (std::vector<std::string>{"其他", "一号工程"}));

    // A subject not offered counts as no choice.
    seed();
    editing("5001", 5);
    // Looked up after the second seed(), which deleted and inserted the subjects again; an ID from
    // before it may no longer belong to 钢材.
    const int64_t steel = std::stoll(value("select ID from fzkmGL where mc = '钢材'"));
    const std::string before = snapshot();
    EXPECT_FALSE(SaveAttributeChange(*chart, kBeginYear, kBeginMonth,
                                     [&](const AuxSubjectQuestion&) { return steel; }));
    EXPECT_EQ(sink_.lastText(), "没有修改！");
    EXPECT_EQ(snapshot(), before);

    seed();
    d_.exec("update kjkmGL set sx = 3 where dm = '1406'");
    // Here the second account uses the subject in a balance row, while the refused case in the
    // table uses a voucher line. Together they show that either kind of use blocks the change.
    d_.exec(
        "insert into yeGL (year, month, kjdm, kjsx, fzdm1, JE) "
        "select 2024, 1, '1406', 3, ID, 1 from fzkmGL where mc = '钢材'");
    editing("1405", 5);
    chart = openChart();
    sink_.shown.clear();
    EXPECT_FALSE(SaveAttributeChange(*chart, kBeginYear, kBeginMonth, nullptr));
    const std::string text = sink_.lastText();
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this passage. The long explanation after it is checked by one sample line below.
    EXPECT_EQ(
        text.rfind("●会计科目：1406 "
                   "也占用了辅助科目──→　钢材\n　必须先消除共用的情况，才能改变属性，因为：\n\n"
                   "　系统在改变 1405 的属性时，会将其用过的所有辅助科目转到新的属性类别中，\n"
                   "　这样，1406 就无法使用它们了！\n\n●特别说明：",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("　第３步：将[累计折旧]属性改为 [固定资产(折旧)] 属性。"),
              std::string::npos);
}

TEST_F(AttributeChangeTest, AFailureMidwayWritesNothing) {
    seed();
    // The trigger fires for each updated row, so the test needs an account with voucher lines,
    // which 1405 has. Inserts and deletes are not affected.
    failUpdatesOf("pzGL");
    editing("1405", 5);
    auto chart = openChart();
    sink_.answers = {MsgAnswer::Yes};
    const std::string before = snapshot();
    EXPECT_FALSE(SaveAttributeChange(*chart, kBeginYear, kBeginMonth, nullptr));
    EXPECT_EQ(sink_.lastText().rfind("更新失败！原因如下：\n\n", 0), 0u);
    EXPECT_TRUE(sink_.anyContains("injected failure"));
    EXPECT_EQ(snapshot(), before) << "kinds, kjsx and the chart row roll back together";
    // The open chart must agree with the stored data after a failure and still show attribute 3,
    // not the 5 that was being saved.
    ASSERT_TRUE(chart->Locate("dm", {"1405"}));
    EXPECT_EQ(chart->FieldByName("sx").AsInteger(), 3);
}

// 1406 gets attribute 6 and hb together. Its sub-account 1406001 must take over hb but keep
// attribute 0, and 1405001, under another level 1 account, must keep hb 0.
TEST_F(AttributeChangeTest, ALevel1AccountPassesItsValuesDown) {
    seed();
    account2("1405001", "商品甲", true, 3);
    d_.exec("update kjkmGL set mj = 0 where dm = '1405'");
    editing("1406", 0);
    // Set after editing(), which has just copied the stored row into JcKm2SNew; done earlier, both
    // values would be overwritten.
    JcKm2SNew.sx = 6;
    JcKm2SNew.hb = true;
    account2("1406001", "发出甲", true, 0);
    auto chart = openChart();
    // No chooser is passed: 1406 has no balance rows or voucher lines, so there is nothing that
    // needs a default subject.
    EXPECT_TRUE(SaveAttributeChange(*chart, kBeginYear, kBeginMonth, nullptr));
    EXPECT_EQ(all("select dm, sx, hb from kjkmGL where dm like '1406%' order by dm"),
              (Rows{"1406|6|1", "1406001|0|1"}));
    EXPECT_EQ(all("select hb from kjkmGL where dm = '1405001'"), (Rows{"0"}));
}
