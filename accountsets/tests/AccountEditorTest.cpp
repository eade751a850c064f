// The account editor's rules: its form as an account, the checks of a form, and the
// three kinds of save (a new account, a change in place, a new code).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "ChartFixture.h"
#include "accountsets/AccountEditor.h"

namespace {

// Gives each test a chart of seven accounts and two ways to prepare a form: form() for one typed
// from nothing, modifying() with AccountFormOf for one loaded from a stored account. The JcKm2S
// variables lie outside the fixture and carry the mode and the old account to the code under test.
class AccountEditor : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // The accounts are picked for the rules tested below: 1001 and 1002 are monetary, 1602 is
        // the one 折旧 account, 2202 has a child and so is no leaf, and 5001 is a cost account.
        account2("1001", "库存现金", true, 0, 0, 0, true);
        account2("1002", "银行存款", true, 0, 0, 0, true);
        account2("1122", "应收账款", true, 0);
        account2("1602", "累计折旧", true, 13, 0, 1);
        account2("2202", "应付账款", false, 0, 1, 1);
        account2("2202001", "甲公司", true, 0, 1, 1);
        account2("5001", "生产成本", true, 0, 4);
        // Opened after the inserts, so it starts with all seven rows. A row added later is not in
        // it until a Requery.
        chart_ = openChart();
    }
    // A complete form: 资产, 借方, 否, (无).
    static AccountForm form(const std::string& code, const std::string& name) {
        AccountForm f;
        f.code = code;
        f.name = name;
        f.category = 0;
        f.direction = 0;
        // The number is the position of the choice, 0 for 是 and 1 for 否, so it runs against the
        // stored flag: hb true is monetary 0.
        f.monetary = 1;
        f.attribute = 0;
        return f;
    }
    // Sets mode 2 and fills the old account from the row as it is stored now. Tests call it again
    // after a successful save, so that the next form starts from the new values and not from those
    // before the save.
    void modifying(const std::string& code) {
        JcKm2SMode = 2;
        auto rs = d_.query("select * from kjkmGL where dm = ?", {code});
        JcKm2SOld = AccountFields{};
        JcKm2SOld.dm = code;
        JcKm2SOld.mc = rs->AsString("mc");
        JcKm2SOld.bz = rs->AsString("bz");
        JcKm2SOld.jc = int(rs->FieldByName("jc").AsInteger());
        JcKm2SOld.mj = rs->FieldByName("mj").AsBoolean();
        JcKm2SOld.hb = rs->FieldByName("hb").AsBoolean();
        JcKm2SOld.lb = int(rs->FieldByName("lb").AsInteger());
        JcKm2SOld.fx = int(rs->FieldByName("fx").AsInteger());
        JcKm2SOld.sx = int(rs->FieldByName("sx").AsInteger());
    }
    // Gives the whole chart in code order as "dm|mj " pairs, so one comparison shows both which
    // accounts exist and which are leaves, as in "1001|0 1001001|1 ".
    std::string codes() {
        std::string out;
        for (const std::string& r : rows("select dm, mj from kjkmGL order by dm", {}, {"dm", "mj"}))
            out += r + " ";
        return out;
    }
    // Handed to every check and save; its RecordCount shows whether the chart was read again after
    // a save.
    std::shared_ptr<db::RecordSet> chart_;
};

}  // namespace

TEST_F(AccountEditor, TheFormAndTheStoredAccountMeanTheSame) {
    // Stored values first, then the form expected from them. lb 12, 13 and 15 are categories 2, 3
    // and 5 with the budget box ticked. sx 13 and 14 share attribute 8 and differ only in the
    // asset side, which is -1 for the other attributes.
    struct Case {
        int lb, sx;
        bool hb;
        int category;
        bool budget;
        int attribute, side, monetary;
    } cases[] = {
        {0, 0, true, 0, false, 0, -1, 0},  {13, 5, false, 3, true, 5, -1, 1},
        {12, 0, false, 2, true, 0, -1, 1}, {15, 9, false, 5, true, 9, -1, 1},
        {0, 13, false, 0, false, 8, 0, 1}, {0, 14, false, 0, false, 8, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lb) + "/" + std::to_string(c.sx));
        AccountFields stored;
        stored.dm = "1001";
        stored.mc = "现金";
        stored.lb = c.lb;
        stored.sx = c.sx;
        stored.hb = c.hb;
        const AccountForm f = AccountFormOf(stored);
        EXPECT_EQ(f.category, c.category);
        EXPECT_EQ(f.budget, c.budget);
        EXPECT_EQ(f.attribute, c.attribute);
        EXPECT_EQ(f.assetSide, c.side);
        EXPECT_EQ(f.monetary, c.monetary);
        // The way back must lose nothing: category 3 with the budget box has to become 13 again,
        // and attribute 8 with side 1 has to become 14.
        const AccountFields back = CollectAccountForm(f);
        EXPECT_EQ(back.lb, c.lb);
        EXPECT_EQ(back.sx, c.sx);
        EXPECT_EQ(back.hb, c.hb);
        // The collected account is left in this global as well as returned.
        EXPECT_EQ(JcKm2SNew.lb, c.lb);
    }
    // Blanks around code and name are dropped, and category 3 stays 3 where a ticked budget box
    // would give 13.
    AccountForm padded = form(" 1001 ", " 现金 ");
    padded.category = 3;  // 收入 without the budget box
    EXPECT_EQ(CollectAccountForm(padded).dm, "1001");
    EXPECT_EQ(CollectAccountForm(padded).mc, "现金");
    EXPECT_EQ(CollectAccountForm(padded).lb, 3);
    EXPECT_EQ(AccountCategoryCaption(2, 0), "权益");
    EXPECT_EQ(AccountCategoryCaption(2, 1), "结余");
}

TEST_F(AccountEditor, ChecksRefuseWithTheirMessages) {
    JcKm2SMode = 0;
    // An asset account whose direction is 贷方. Its child 1123001 is accepted with 贷方 and refused
    // with 借方, so assets are free of the general direction rule but still bound to their level-1
    // account.
    account2("1123", "预付账款", true, 0, 0, 1);
    chart_->Requery();
    // Takes the form by value, so each row changes a copy and bank stays acceptable for the next
    // one.
    auto with = [](AccountForm f, auto change) {
        change(f);
        return f;
    };
    AccountForm bank = form("1002001", "工商银行");
    bank.monetary = 0;  // 银行存款 is monetary
    const std::string direction =
        "负债、权益、收入类科目正常余额方向应为贷方，\r\r成本、费用　　　类科目正常余额方向应为借方"
        "。";
    // Some rows break two rules and so fix which message wins. 2202002 with 借方 offends the general
    // direction rule and also differs from 2202; the general rule is the one reported.
    struct Case {
        const char* what;
        AccountForm form;
        std::string message;  // empty: accepted
    } cases[] = {
        {"accepted", bank, ""},
        {"no code", with(bank, [](AccountForm& f) { f.code = "  "; }), "代码不能为空！"},
        {"no name", with(bank, [](AccountForm& f) { f.name = ""; }), "名称不能为空！"},
        {"no category", with(bank, [](AccountForm& f) { f.category = -1; }), "科目类别必须确定！"},
        {"no direction", with(bank, [](AccountForm& f) { f.direction = -1; }),
         "科目方向必须确定！"},
        {"no monetary", with(bank, [](AccountForm& f) { f.monetary = -1; }),
         "必须确定是否货币科目！"},
        {"no attribute", with(bank, [](AccountForm& f) { f.attribute = -1; }),
         "科目属性必须确定！"},
        {"no asset side", with(bank, [](AccountForm& f) { f.attribute = 8; }),
         "对固定资产属性，还必须选择是[折旧]还是[原值]！"},
        {"成本 with 贷方",
         with(form("5001001", "直接材料"),
              [](AccountForm& f) {
                  f.category = 4;
                  f.direction = 1;
              }),
         direction},
        {"负债 with 借方", with(form("2202002", "乙公司"), [](AccountForm& f) { f.category = 1; }),
         direction},
        {"资产 with 贷方",
         with(form("1123001", "某供应商"), [](AccountForm& f) { f.direction = 1; }), ""},
        {"category of the level-1 account",
         with(bank,
              [](AccountForm& f) {
                  // The direction changes too because 负债 with 借方 would break the general rule. It
                  // then differs from 1002 as well, so the row also shows that the category is
                  // compared before the direction.
                  f.category = 1;
                  f.direction = 1;
              }),
         "所有明细科目，其[科目类别]必须与一级科目一致！\r\r该科目的一级科目的[科目类别]为：资产"},
        {"direction of the level-1 account", form("1123001", "某供应商"),
         "所有明细科目，其[余额方向]必须与一级科目一致！\r\r该科目的一级科目的[余额方向]为：贷方"},
        {"monetary of the level-1 account", form("1002001", "工商银行"),
         "所有明细科目，其[货币科目]必须与一级科目一致！\r\r该科目的一级科目：是货币科目"},
        {"not monetary at level 1",
         with(form("1122001", "坏账"), [](AccountForm& f) { f.monetary = 0; }),
         "所有明细科目，其[货币科目]必须与一级科目一致！\r\r该科目的一级科目：不是货币科目"},
        {"a second 折旧",
         with(form("1122001", "坏账"),
              [](AccountForm& f) {
                  // Attribute 8 with side 0 is what 1602 already holds as sx 13.
                  f.attribute = 8;
                  f.assetSide = 0;
              }),
         "只能有一个科目[一般是累计折旧科目]的属性是 [折旧] "
         "！\r\r注：而且累计折旧科目一般不能有下级科目\r"
         "　　若固定资产科目有下级，则系统将自动与之配对以生成账簿。"},
        {"the 折旧 account itself",
         with(form("1602", "累计折旧"),
              [](AccountForm& f) {
                  // The search for another 折旧 account has to pass over the account's own code, or
                  // 1602 would be refused because of itself.
                  f.attribute = 8;
                  f.assetSide = 0;
                  f.direction = 1;
              }),
         ""},
        {"no level-1 account to compare",
         with(form("3001001", "某某"),
              [](AccountForm& f) {
                  // The chart has no 3001, so there is nothing to compare with and the form
                  // passes. A missing parent is refused by the save, as 1003001 shows in the
                  // adding test.
                  f.category = 2;
                  f.direction = 1;
              }),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this an accepted form, which shows nothing, would be compared with the message
        // of the refusal before it.
        sink_.shown.clear();
        EXPECT_EQ(ValidateAccountForm(*chart_, c.form, 0), c.message.empty());
        EXPECT_EQ(sink_.lastText(), c.message);
    }
}

TEST_F(AccountEditor, ANewLevelOneAccountIsAskedAboutItsFirstDigit) {
    JcKm2SMode = 0;
    // One No is queued and the first call uses it up; the same form is answered Yes further down.
    sink_.answers = {MsgAnswer::No};
    // The existing assets all begin with 1 and this code with 6, which raises the question. 1901
    // below begins with 1 and is accepted without a message.
    EXPECT_FALSE(ValidateAccountForm(*chart_, form("6001", "其他资产"), 0));
    ASSERT_EQ(sink_.shown.size(), 1u);
    EXPECT_EQ(sink_.shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(
        sink_.lastText(),
        "增加一级科目时，相同类别的科目，代码第一位应尽量相同！\r\r你所选的科目类别为：资产\r现有科"
        "目里，资产类科目其代码第一位为：1\r例如：1001 库存现金\r\r是否仍然增加？");
    sink_.shown.clear();
    EXPECT_TRUE(ValidateAccountForm(*chart_, form("6001", "其他资产"), 0));  // Yes
    sink_.shown.clear();
    EXPECT_TRUE(ValidateAccountForm(*chart_, form("1901", "其他资产"), 0));
    EXPECT_TRUE(sink_.shown.empty());
    // A five-digit code counts as level 1 here and is refused by the rule on saving.
    sink_.answers = {MsgAnswer::Yes};
    EXPECT_FALSE(SaveAccountAdd(*chart_, form("60011", "其他资产"), 0, {}));
    EXPECT_EQ(sink_.lastText(), "代码 [60011] 不符合编码规则！");
}

TEST_F(AccountEditor, AddingStoresTheAccountAndTheLeafFlags) {
    JcKm2SMode = 0;
    bool hinted = false;
    AccountEditorHooks hooks;
    hooks.showCodeChangeHint = [&] { hinted = true; };
    // Both kinds of quotation mark are in the name, so it comes back unchanged only if it never
    // becomes part of the SQL text.
    AccountForm f = form("1002001", "工行'东区\"支行");
    // 1002 is monetary, and its child has to agree.
    f.monetary = 0;
    ASSERT_TRUE(SaveAccountAdd(*chart_, f, 0, hooks));
    EXPECT_EQ(sink_.lastText(), "增加成功！");
    EXPECT_TRUE(hinted);
    EXPECT_EQ(value("select mc from kjkmGL where dm = '1002001'"), "工行'东区\"支行");
    EXPECT_EQ(value("select jc from kjkmGL where dm = '1002001'"), "2");
    // An empty note is stored as one blank. The test of changes in place builds on this.
    EXPECT_EQ(value("select bz from kjkmGL where dm = '1002001'"), " ");
    EXPECT_EQ(value("select mj from kjkmGL where dm = '1002001'"), "1");
    // 1002 was a leaf until this save; the flag has to go in the same step that gives it a child.
    EXPECT_EQ(value("select mj from kjkmGL where dm = '1002'"), "0");
    EXPECT_EQ(chart_->RecordCount(), 8) << "the chart query is read again";

    // One code for each refusal: 1002001 was added just above, 1003 is not in the chart, and six
    // digits fall between the four of level 1 and the seven of level 2.
    struct Case {
        std::string code, message;
    } refused[] = {
        {"1002001", "非法：该代码已经存在，不能增加！"},
        {"1003001", "非法：该代码的上级不存在，不能增加！"},
        {"100200", "代码 [100200] 不符合编码规则！"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.code);
        const std::string before = snapshot();
        AccountForm again = form(c.code, "某户");
        // Codes under 1002 are given 是 to match it. Otherwise the level-1 comparison could object
        // and hide the refusal this case is about.
        again.monetary = c.code.rfind("1002", 0) == 0 ? 0 : 1;
        EXPECT_FALSE(SaveAccountAdd(*chart_, again, 0, hooks));
        EXPECT_EQ(sink_.lastText(), c.message);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(AccountEditor, AChildOfAUsedParentTakesItsDataOnlyThroughTheQuestion) {
    JcKm2SMode = 0;
    // A voucher line and an opening row make 1122 a used account. A child added without moving
    // them would leave data on an account that is no longer a leaf.
    line({.kjdm = "1122", .jfJE = 100});
    opening({.kjdm = "1122", .ncJE = 5, .JE = 5});
    int asked = 0;
    AccountEditorHooks hooks;
    // Stands in for the question and answers with a cancel. The counter shows that it is asked
    // exactly once, and the equal snapshots that nothing was written before the answer.
    hooks.moveParentData = [&] {
        ++asked;
        return int(AddNextKjdmCancelled);
    };
    const std::string before = snapshot();
    EXPECT_FALSE(SaveAccountAdd(*chart_, form("1122001", "甲公司"), 0, hooks));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sink_.lastText(), "没有修改！");
    EXPECT_EQ(snapshot(), before);

    // Now the hook does the real move, so the voucher line and the opening row must both turn up
    // under 1122001.
    hooks.moveParentData = [&] { return MoveParentDataToChild(*chart_); };
    ASSERT_TRUE(SaveAccountAdd(*chart_, form("1122001", "甲公司"), 0, hooks));
    EXPECT_EQ(sink_.lastText(), "增加成功！");
    EXPECT_EQ(value("select count(*) from pzGL where kjdm = '1122001'"), "1");
    EXPECT_EQ(value("select count(*) from yeGL where kjdm = '1122001'"), "1");
    EXPECT_EQ(value("select mj from kjkmGL where dm = '1122'"), "0");
}

TEST_F(AccountEditor, ChangesInPlaceAndTheirRefusals) {
    modifying("1001");
    // As stored: the note of a row the editor did not write is empty, not " ".
    AccountForm same = AccountFormOf(JcKm2SOld);
    EXPECT_FALSE(SaveAccountModify(*chart_, same, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.lastText(), "未做任何修改！");

    AccountForm down = same;
    // 1001001 would lie under 1001, the account that a change of code removes, so it would be left
    // without a parent.
    down.code = "1001001";
    EXPECT_FALSE(SaveAccountModify(*chart_, down, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.lastText(), "不允许将上级直接变成下级！");

    AccountForm renamed = same;
    renamed.name = "现金";
    ASSERT_TRUE(SaveAccountModify(*chart_, renamed, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.lastText(), "修改成功！");
    EXPECT_EQ(value("select mc from kjkmGL where dm = '1001'"), "现金");
    EXPECT_EQ(value("select bz from kjkmGL where dm = '1001'"), " ");

    // The stored note " " against the trimmed box: stored again, not "unchanged".
    modifying("1001");
    sink_.shown.clear();
    EXPECT_TRUE(SaveAccountModify(*chart_, AccountFormOf(JcKm2SOld), 0, 2024, 1, {}));
    EXPECT_EQ(sink_.lastText(), "修改成功！");

    // An attribute on an account that is not a leaf: a hint, then stored.
    modifying("2202");
    AccountForm unit = AccountFormOf(JcKm2SOld);
    unit.attribute = 7;
    sink_.shown.clear();
    ASSERT_TRUE(SaveAccountModify(*chart_, unit, 0, 2024, 1, {}));
    ASSERT_GE(sink_.shown.size(), 2u);
    EXPECT_EQ(sink_.shown[0].text.rfind("提示【不是错误】：", 0), 0u);
    EXPECT_EQ(value("select sx from kjkmGL where dm = '2202'"), "7");

    // A level-1 account's category and direction go to everything below it.
    modifying("2202");
    // 2202 is 贷方, which suits 权益 as well as 负债, so the category can change alone without breaking
    // the direction rule.
    AccountForm equity = AccountFormOf(JcKm2SOld);
    equity.category = 2;
    ASSERT_TRUE(SaveAccountModify(*chart_, equity, 0, 2024, 1, {}));
    EXPECT_EQ(value("select lb from kjkmGL where dm = '2202001'"), "2");
}

TEST_F(AccountEditor, AGovernmentSetStoresBudgetCategories) {
    JcKm2SMode = 0;
    AccountForm income = form("6001", "财政拨款预算收入");
    income.category = 3;
    income.budget = true;
    income.direction = 0;  // budget categories take either direction
    sink_.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(SaveAccountAdd(*chart_, income, 1, {}));
    // The budget box adds 10 to the category, so 3 is stored as 13.
    EXPECT_EQ(value("select lb from kjkmGL where dm = '6001'"), "13");
}

TEST_F(AccountEditor, ANewCodeReplacesTheAccountAndItsChildren) {
    // A second child, so that the removal has to reach more than one row.
    account2("2202002", "乙公司", true, 0, 1, 1);
    modifying("2202");
    AccountForm moved = AccountFormOf(JcKm2SOld);
    moved.code = "2203";
    moved.name = "预收账款";
    bool hinted = false;
    AccountEditorHooks hooks;
    hooks.showCodeChangeHint = [&] { hinted = true; };
    ASSERT_TRUE(SaveAccountModify(*chart_, moved, 0, 2024, 1, hooks));
    // The question comes before any other message and names the old code and name, since those are
    // what will be deleted.
    EXPECT_EQ(
        sink_.shown[0].text,
        "2202 "
        "应付账款\n\n这个代码有下级科目，它被修改，意味着：\n该代码及其下级都将被删除，确认吗？");
    EXPECT_EQ(sink_.lastText(), "修改成功！");
    EXPECT_TRUE(hinted);
    // The children are deleted with 2202 and not carried over to 2203, which therefore stands as a
    // leaf although 2202 was none.
    EXPECT_EQ(codes(), "1001|1 1002|1 1122|1 1602|1 2203|1 5001|1 ");

    // A leaf under a new parent: the old parent is a leaf again, the new one is not.
    account2("1002001", "工行", true, 0, 0, 0, true);
    // The parent's flag is cleared by hand to match its new child, and the chart is read again so
    // that it holds both changes.
    d_.exec("update kjkmGL set mj = 0 where dm = '1002'");
    chart_->Requery();
    modifying("1002001");
    AccountForm across = AccountFormOf(JcKm2SOld);
    across.code = "1001001";
    sink_.shown.clear();
    ASSERT_TRUE(SaveAccountModify(*chart_, across, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.shown[0].text,
              "1002001 工行\n\n这个代码被修改，意味着：该代码将被删除，确认吗？");
    // 1002001 was the only child of 1002, so 1002 gets its leaf flag back while 1001 loses its
    // own.
    EXPECT_EQ(codes(), "1001|0 1001001|1 1002|1 1122|1 1602|1 2203|1 5001|1 ");
}

TEST_F(AccountEditor, ANewCodeIsRefusedWhileTheOldOneOrItsParentIsUsed) {
    // The voucher below is booked on the child 1002001001 and none on 1002001 itself, so the
    // refusal proves that the check looks at the accounts underneath.
    account2("1002001", "工行", false, 0, 0, 0, true);
    account2("1002001001", "基本户", true, 0, 0, 0, true);
    line({.year = 2024, .month = 2, .pzh = 7, .kjdm = "1002001001", .jfJE = 10});
    modifying("1002001");
    AccountForm f = AccountFormOf(JcKm2SOld);
    f.code = "1002002";
    const std::string before = snapshot();
    EXPECT_FALSE(SaveAccountModify(*chart_, f, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.shown.size(), 2u) << "the question comes first";
    EXPECT_EQ(sink_.lastText(), "1002001 工行\n\n非法：该代码或其下级已经使用过，不能修改！");
    EXPECT_EQ(snapshot(), before);

    sink_.shown.clear();
    // After a No only the question is shown; the check for use is not reached.
    sink_.answers = {MsgAnswer::No};
    EXPECT_FALSE(SaveAccountModify(*chart_, f, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.shown.size(), 1u);

    line({.kjdm = "1122", .jfJE = 1});
    modifying("1001");
    AccountForm under = AccountFormOf(JcKm2SOld);
    under.code = "1122001";
    // 1001 is monetary and 1122 is not. Left as loaded, the form would offend the level-1
    // comparison instead of meeting the used parent.
    under.monetary = 1;
    sink_.shown.clear();
    EXPECT_FALSE(SaveAccountModify(*chart_, under, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.lastText(), "非法：修改后的这个代码的上级已经使用，不能增加下级了！");
    // This refusal and the next show the new code beside the name in the form, here 1002 库存现金,
    // whereas the question shows the old code.
    under.code = "1002";
    EXPECT_FALSE(SaveAccountModify(*chart_, under, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.lastText(), "1002 库存现金\n\n非法：修改后的这个代码已经存在，不能增加！");
    under.code = "1003001";
    EXPECT_FALSE(SaveAccountModify(*chart_, under, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.lastText(),
              "1003001 库存现金\n\n非法：修改后的这个代码的上级不存在，不能增加！");
    EXPECT_EQ(value("select count(*) from kjkmGL where dm = '1001'"), "1");
}

TEST_F(AccountEditor, AFailedCodeChangeLeavesTheOldAccount) {
    modifying("1122");
    AccountForm f = AccountFormOf(JcKm2SOld);
    f.code = "1123";
    // The new row goes in first; the removal of the old one fails.
    db::Database::close(d_.path());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(d_.path().c_str(), &raw), SQLITE_OK);
    // A trigger is stored in the database file, so it also acts on the connection the editor uses
    // afterwards. It aborts the delete when 1123 has already been inserted; the equal snapshots
    // below show that the insert was taken back with it.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER fail_delete BEFORE DELETE ON kjkmGL BEGIN "
                           "SELECT RAISE(ABORT, 'injected failure'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    const std::string before = snapshot();
    EXPECT_FALSE(SaveAccountModify(*chart_, f, 0, 2024, 1, {}));
    EXPECT_EQ(sink_.lastText().rfind("更新失败！原因如下：\n\n", 0), 0u);
    EXPECT_EQ(snapshot(), before);
    // Still the seven accounts of SetUp: neither 1123 nor a gap for 1122 shows in the chart.
    EXPECT_EQ(chart_->RecordCount(), 7);
}
