// The amortisation and accrual grid without its window: loading the items with their
// accounts and subjects, the row checks with their messages, the picks, the saver, and
// what the monthly voucher queries make of what it stores.
#include <string>
#include <vector>

#include "CardFixture.h"
#include "accountsets/AmortItems.h"

namespace {

// Works on a plain grid with two heading rows, so the first item is in grid row 2 while messages
// call it row 1. Tests change cells by that grid row and expect the message number, which is one
// less.
class AmortItemsTest : public CardFixture {
protected:
    // The last argument of account is its attribute, and the first argument of named is the
    // matching kind of subject: 9 for the items themselves, 1 for the customer, 7 for the
    // supplier, 6 for the office. An account with attribute 0 takes no subject. 6602 is not a
    // leaf; the two accounts below it are.
    void SetUp() override {
        CardFixture::SetUp();
        account("1801", "长期待摊费用", 1, true, 0, 9);
        account("2241", "预提费用", 1, true, 1, 9);
        account("1122", "应收账款", 1, true, 0, 1);
        account("2202", "应付账款", 1, true, 1, 7);
        account("6602", "管理费用", 1, false, 0);
        account("6602001", "租金", 2, true, 0, 0);
        account("6602002", "部门费用", 2, true, 0, 6);
        office = named(6, "行政部", "xzb");
        customer = named(1, "老客户", "lkh");
        supplier = named(7, "房东", "fd");
    }
    // Reads the items afresh on each call, so a test must store its items first. The open is
    // checked with EXPECT, since ASSERT cannot be used in a function returning a value.
    PlainStringGrid loaded() {
        PlainStringGrid g(kAmortGridCols, 3, 2, 1);
        EXPECT_TRUE(queries.Open("cw001.mdb", AmortItemsSql));
        LoadAmortGrid(g, queries);
        return g;
    }
    // Sets an item's columns.
    void settle(int64_t id, const std::string& assignments, const db::Params& values) {
        // The id goes last because its placeholder stands in the where clause, after those of the
        // assignments. The assignments are pasted into the statement as SQL, so values belong in
        // the parameters.
        db::Params all = values;
        all.push_back(id);
        d_.exec("update fzkmGL set " + assignments + " where ID = ?", all);
    }
    // Ids of the three subjects, set by SetUp and compared as text in the grid cells.
    int64_t office = 0, customer = 0, supplier = 0;
};

}  // namespace

TEST_F(AmortItemsTest, LoadingShowsEachItemWithItsAccountsAndSubjects) {
    const int64_t rent = named(9, "房租", "fz");
    settle(rent,
           "f_lb = '预提类', bz = '按季付', f_y1 = 2024, f_m1 = 2, f_per_per = 500, "
           "f_resi_v = 1500, f_no = '2241', f_kjdm = '6602002', f_fzdm1 = ?, f_tmp = '2241', "
           "f_fzdm0 = ?, sx = 0",
           {office, rent});
    // No kind, an account that is no leaf, and a credit subject that was deleted.
    const int64_t decor = named(9, "装修费", "zxf");
    // The subject is deleted only after the item refers to it, so the item is left with an id that
    // no longer has a row.
    const int64_t gone = named(7, "旧房东", "jfd");
    settle(decor, "f_no = '1801', f_kjdm = '6602', f_tmp = '2202', f_fzdm0 = ?", {gone});
    d_.exec("delete from fzkmGL where ID = ?", {gone});

    PlainStringGrid g = loaded();
    // Two heading rows and two items. Value account 1801 sorts before 2241, so the item created
    // second comes first.
    ASSERT_EQ(g.rowCount(), 4);
    // Ordered by the value account, then the name.
    EXPECT_EQ(g.cell(AmortName, 2), "装修费");
    // Nothing was stored as the kind, and the grid shows 摊销类 as its default.
    EXPECT_EQ(g.cell(AmortKind, 2), "摊销类");
    EXPECT_EQ(g.cell(AmortValue, 2), "1801  长期待摊费用");
    EXPECT_EQ(g.cell(AmortValueKjsx, 2), "9");
    // An account that is not a leaf shows as its bare code without a name, and its attribute loads
    // as 0, unlike the leaf accounts, which show code, two spaces and name.
    EXPECT_EQ(g.cell(AmortDebit, 2), "6602");
    EXPECT_EQ(g.cell(AmortDebitKjsx, 2), "0");
    // The account itself is still valid, so it keeps its name and attribute 7 although its subject
    // is gone. That leaves an attribute without a subject, which the check at the end refuses.
    EXPECT_EQ(g.cell(AmortCredit, 2), "2202  应付账款");
    EXPECT_EQ(g.cell(AmortCreditKjsx, 2), "7");
    EXPECT_EQ(g.cell(AmortCreditSub, 2), "");
    EXPECT_EQ(g.cell(AmortCreditFzdm, 2), "") << "the id of a subject that is gone";

    // The expected row in column order: the row number and the cells from value account to credit
    // subject, then groups of four (account code, attribute, subject id, sx) for value, debit and
    // credit, and last the empty mark. In the value group the id is the item's own. A leaf below
    // another account shows the names of both levels.
    std::vector<std::string> second(kAmortGridCols);
    second = {"2",      "2241  预提费用",
              "房租",   "预提类",
              "按季付", "2024",
              "2",      "500",
              "1500",   "6602002  管理费用  部门费用",
              "行政部", "2241  预提费用",
              "房租",   "2241",
              "9",      std::to_string(rent),
              "0",      "6602002",
              "6",      std::to_string(office),
              "0",      "2241",
              "9",      std::to_string(rent),
              "0",      ""};
    EXPECT_EQ(g.rowCells(3), second);

    // The credit account of the first row has lost its subject.
    EXPECT_FALSE(ValidateAmortGrid(g, true));
    // Row 1 in the message is grid row 2. The accrual item in the next row is complete and is not
    // mentioned.
    EXPECT_EQ(sink.lastText(),
              "会计科目与辅助科目不匹配！\n\n第 1 行的贷方会计科目：2202  应付账款\n\n"
              "有属性，必须选择对应的辅助科目");
}

TEST_F(AmortItemsTest, TheChecksRunOverAllRowsOneKindAfterTheOther) {
    named(9, "甲项目", "a");
    named(9, "乙项目", "b");
    PlainStringGrid g = loaded();
    // Neither item has a value account, so the name decides the order; the row numbers below rely
    // on this.
    ASSERT_EQ(g.cell(AmortName, 2), "甲项目");
    // Row 1 credits an account of attribute 1 with its subject; row 2 debits an account of
    // attribute 7 without one.
    PutAmortAccount(g, 2, AmortCredit, "1122", "应收账款", "1");
    // A subject is a name and an id in separate columns. Both are set by hand here, as a pick
    // would leave them.
    g.setCell(AmortCreditSub, 2, "老客户");
    g.setCell(AmortCreditFzdm, 2, std::to_string(customer));
    PutAmortAccount(g, 3, AmortDebit, "2202", "应付账款", "7");
    // Row 1 is wrong as well, since attribute 1 is not allowed, but row 2 is reported: the check
    // for missing subjects goes through all rows before the check on attributes begins.
    EXPECT_FALSE(ValidateAmortGrid(g, true));
    EXPECT_EQ(sink.lastText(),
              "会计科目与辅助科目不匹配！\n\n第 2 行的借方会计科目：2202  应付账款\n\n"
              "有属性，必须选择对应的辅助科目");
    g.setCell(AmortDebitSub, 3, "房东");
    g.setCell(AmortDebitFzdm, 3, std::to_string(supplier));
    // With the subject given, row 2 passes, as attribute 7 is allowed. Now the second check is
    // reached and finds the attribute 1 account in row 1.
    EXPECT_FALSE(ValidateAmortGrid(g, true));
    EXPECT_EQ(sink.lastText(),
              "借贷方科目有错！\n\n其属性不能是：户头、日记账、实物(或加数量)、固定资产\n\n"
              "请见：第 1 行");

    // The monthly amount against the total, for accruals only.
    struct Case {
        // Only an accrual is limited: 500 against 300 fails for 预提类 and passes for 摊销类, and equal
        // amounts pass. A cell with just a sign, just a point or nothing counts as 0, so - against
        // an empty total is 0 against 0 and passes, while 0.01 against a point exceeds 0 and
        // fails.
        const char *kind, *monthly, *total;
        bool passes;
    } cases[] = {{"预提类", "500", "300", false},
                 {"摊销类", "500", "300", true},
                 {"预提类", "300", "300", true},
                 {"预提类", "-", "", true},
                 {"预提类", "0.01", ".", false}};
    // Takes the refused account out of row 1; otherwise the attribute check would stop every case
    // before the amounts are compared.
    ClearAmortPickerCell(g, 2, AmortCredit);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.monthly + " " + c.total);
        // Emptied for each case, so that lastText gives an empty text when the check passes and
        // not the message of the case before.
        sink.shown.clear();
        g.setCell(AmortKind, 3, c.kind);
        g.setCell(AmortMonthly, 3, c.monthly);
        g.setCell(AmortTotal, 3, c.total);
        EXPECT_EQ(ValidateAmortGrid(g, true), c.passes);
        EXPECT_EQ(sink.lastText(),
                  c.passes ? "" : "预提类项目，其每月提取额不能大于预提总额！\n\n请见：第 2 行");
    }
}

// The first month of an item is empty (not set up yet) or a month of the year; any other,
// stored before or typed, is refused naming its row, whether the row was changed or not. A typed
// 0 is no month of the year; a stored 0 is a month not given: it loads as an empty cell, and the
// check leaves an empty month empty for the next save.
TEST_F(AmortItemsTest, TheFirstMonthIsEmptyOrAMonthOfTheYear) {
    named(9, "甲项目", "a");
    const int64_t second = named(9, "乙项目", "b");
    // Only the second item gets a stored month outside the year; the first keeps its unset year
    // and month, which load as empty cells.
    settle(second, "f_y1 = 2024, f_m1 = 13", {});
    PlainStringGrid g = loaded();
    EXPECT_EQ(g.cell(AmortYear, 2), "") << "a stored 0 is no year";
    EXPECT_EQ(g.cell(AmortMonth, 2), "") << "a stored 0 is no month";
    // The refusal comes for a value that was loaded and never touched, so the check does not
    // depend on a row being marked as changed.
    EXPECT_FALSE(ValidateAmortGrid(g, true));
    EXPECT_EQ(sink.lastText(),
              "开始摊提的月份有错！\n\n月份只能是 1 到 12，不能是：13\n\n请见：第 2 行");
    EXPECT_EQ(g.cell(AmortMonth, 2), "") << "an empty month stays empty";
    // The typed text is quoted unchanged in the message: 00 and 0013 appear with their zeros. An
    // empty cell passes, while a typed 0 is refused.
    const struct {
        const char* month;
        bool passes;
    } cases[] = {{"", true},    {"0", false},  {"00", false}, {"1", true},    {"12", true},
                 {"13", false}, {"99", false}, {"-1", false}, {"0013", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        sink.shown.clear();
        g.setCell(AmortMonth, 3, c.month);
        EXPECT_EQ(ValidateAmortGrid(g, true), c.passes);
        EXPECT_EQ(sink.lastText(),
                  c.passes ? ""
                           : std::string("开始摊提的月份有错！\n\n月份只能是 1 到 12，不能是：") +
                                 c.month + "\n\n请见：第 2 行");
    }
}

// The first year of an item is empty (not set up yet) or a year of four digits; a year of fewer
// (24 for 2024, a typed 0), typed or stored before, is refused naming its row, before its month.
TEST_F(AmortItemsTest, TheFirstYearIsEmptyOrAYearOfFourDigits) {
    named(9, "甲项目", "a");
    const int64_t second = named(9, "乙项目", "b");
    // Year and month are both wrong, so the message shows which one is tested first: the year.
    settle(second, "f_y1 = 24, f_m1 = 13", {});
    PlainStringGrid g = loaded();
    EXPECT_FALSE(ValidateAmortGrid(g, true));
    EXPECT_EQ(sink.lastText(),
              "开始摊提的年份有错！\n\n年份只能是 1000 到 9999，不能是：24\n\n请见：第 2 行");
    // With a valid month in place, only the year can decide the cases below.
    g.setCell(AmortMonth, 3, "1");
    // The value counts, not the number of characters: 0024 has four digits but means 24 and is
    // refused. The limits 1000 and 9999 themselves pass.
    const struct {
        const char* year;
        bool passes;
    } cases[] = {{"", true},    {"1000", true}, {"2024", true},  {"9999", true}, {"0", false},
                 {"24", false}, {"999", false}, {"0024", false}, {"-1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        sink.shown.clear();
        g.setCell(AmortYear, 3, c.year);
        EXPECT_EQ(ValidateAmortGrid(g, true), c.passes);
        EXPECT_EQ(sink.lastText(),
                  c.passes
                      ? ""
                      : std::string("开始摊提的年份有错！\n\n年份只能是 1000 到 9999，不能是：") +
                            c.year + "\n\n请见：第 2 行");
    }
}

TEST_F(AmortItemsTest, AnEmptySetAndNoSetCheckNothing) {
    PlainStringGrid g = loaded();
    // With no items the grid keeps one blank row under its two heading rows.
    EXPECT_EQ(g.rowCount(), 3);
    // False without a message means there is nothing to save. When the second argument is false,
    // meaning no set is chosen, the same grid gives a message instead.
    EXPECT_FALSE(ValidateAmortGrid(g, true));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_FALSE(ValidateAmortGrid(g, false));
    EXPECT_EQ(sink.lastText(), "请先选择一个账套！");
}

TEST_F(AmortItemsTest, AnAccountOfItemsTakesTheItemItselfAndDeleteTakesWhatItStandsFor) {
    const int64_t decor = named(9, "装修费", "zxf");
    // Sets sx to 1 so that the value copied along with the item can be told from the default 0.
    d_.exec("update fzkmGL set sx = 1 where ID = ?", {decor});
    PlainStringGrid g = loaded();
    // Attribute 9 calls for an item as the subject, and the row is itself one, so name, id and sx
    // are filled in from the row without a further pick.
    PutAmortAccount(g, 2, AmortCredit, "1801", "长期待摊费用", "9");
    EXPECT_EQ(g.cell(AmortCreditSub, 2), "装修费");
    EXPECT_EQ(g.cell(AmortCreditFzdm, 2), std::to_string(decor));
    EXPECT_EQ(g.cell(AmortCreditFzsx, 2), "1");
    // Replacing the account by one with attribute 0 must also drop the old subject, or the item
    // would stay attached to an account that takes none. An id of 0 means no subject.
    PutAmortAccount(g, 2, AmortCredit, "6602001", "管理费用  租金", "0");
    EXPECT_EQ(g.cell(AmortCredit, 2), "6602001  管理费用  租金");
    EXPECT_EQ(g.cell(AmortCreditSub, 2), "");
    EXPECT_EQ(g.cell(AmortCreditFzdm, 2), "0");
    PutAmortAccount(g, 2, AmortValue, "1801", "长期待摊费用", "9");
    EXPECT_EQ(g.cell(AmortValueKjdm, 2), "1801");
    EXPECT_EQ(g.cell(AmortDebitSub, 2), "") << "the value account has no subject column";
    // The cell holds code and name together; this gives back the name alone.
    EXPECT_EQ(AmortValueAccountName(g, 2), "长期待摊费用");

    PutAmortAccount(g, 2, AmortDebit, "1801", "长期待摊费用", "9");
    // Deleting the subject leaves its account in place, whereas deleting the account further down
    // takes the subject with it.
    ClearAmortPickerCell(g, 2, AmortDebitSub);
    EXPECT_EQ(g.cell(AmortDebitFzdm, 2), "0");
    EXPECT_EQ(g.cell(AmortDebitKjdm, 2), "1801");
    ClearAmortPickerCell(g, 2, AmortDebit);
    // Text columns are emptied, but the attribute, id and sx columns go back to 0, their value for
    // nothing chosen.
    for (int col : {AmortDebit, AmortDebitSub, AmortDebitKjdm}) EXPECT_EQ(g.cell(col, 2), "");
    for (int col : {AmortDebitKjsx, AmortDebitFzdm, AmortDebitFzsx}) EXPECT_EQ(g.cell(col, 2), "0");
    ClearAmortPickerCell(g, 2, AmortValue);
    EXPECT_EQ(g.cell(AmortValueKjdm, 2), "");
    EXPECT_EQ(g.cell(AmortValueKjsx, 2), "0");
}

TEST_F(AmortItemsTest, SavingKeepsTheRemarkAndTheKindAndNotesAMissingAccount) {
    // Without value accounts the items are listed by name: 广告费 first.
    const int64_t decor = named(9, "广告费", "ggf");
    // A remark stored before the grid is loaded, to show that a save writes it back unchanged.
    settle(decor, "bz = '三年摊完'", {});
    const int64_t other = named(9, "装修费", "zxf");
    PlainStringGrid g = loaded();
    ASSERT_EQ(g.cell(AmortName, 2), "广告费");
    PutAmortAccount(g, 2, AmortValue, "1801", "长期待摊费用", "9");
    PutAmortAccount(g, 2, AmortDebit, "6602001", "管理费用  租金", "0");
    g.setCell(AmortYear, 2, "2024");
    g.setCell(AmortMonth, 2, "1");
    // More than two decimals, to show the rounding on saving: 33.335 is stored as 33.34. The empty
    // total is stored as 0.
    g.setCell(AmortMonthly, 2, "33.335");
    g.setCell(AmortTotal, 2, "");
    // The mark selects the row for saving. The other item stays unmarked, and its kind must remain
    // empty in the database although the grid shows a default for it.
    g.setCell(AmortMark, 2, "*");
    // The credit account is still missing, yet the check passes: incomplete accounts do not
    // prevent a save and are only mentioned in the note afterwards.
    ASSERT_TRUE(ValidateAmortGrid(g, true));
    ASSERT_TRUE(SaveAmortItems("cw001.mdb", g));
    // The kind shown by default is now stored. The missing credit account becomes null, while both
    // subject ids become 0.
    EXPECT_EQ(rows("select * from fzkmGL where ID = ?", {decor},
                   {"f_lb", "bz", "f_no", "f_kjdm", "f_fzdm1", "f_tmp", "f_fzdm0", "f_y1", "f_m1",
                    "f_per_per", "f_resi_v"}),
              (Rows{"摊销类|三年摊完|1801|6602001|0|null|0|2024|1|33.34|0"}));
    EXPECT_EQ(value("select f_lb from fzkmGL where ID = ?", {other}), "") << "not marked";
    // The note lists all three account columns as a fixed text, although only the credit account
    // is missing in row 1.
    EXPECT_EQ(AmortSaveNote(g),
              "\n\n注：\n记录原值的会计科目\n借方会计科目\n贷方会计科目\n"
              "必须选择完整！[请见：第 1 行]\n\n可以暂时不选择，但这样的项目将不予摊销、或预提");

    // The item disappears while its row is still in the grid. Saving must fail and name the row,
    // not report success for an update that reaches nothing.
    d_.exec("delete from fzkmGL where ID = ?", {decor});
    EXPECT_FALSE(SaveAmortItems("cw001.mdb", g));
    EXPECT_EQ(sink.lastText().rfind("第 1 行的摊销或预提项目 [广告费] 已不在本账套中", 0), 0u)
        << sink.lastText();
}

TEST_F(AmortItemsTest, WhatTheItemsStoreDrivesTheMonthlyVouchers) {
    // Listed by name before they have value accounts: 利息 first.
    const int64_t interest = named(9, "利息", "lx");
    const int64_t decor = named(9, "装修费", "zxf");
    // These balances decide the amounts below: 120 is still to be written off for the one item,
    // and 250 has already been accrued for the other.
    opening({.kjdm = "1801", .fzdm1 = decor, .kjsx = 9, .ncJE = 120, .JE = 120});
    opening({.kjdm = "2241", .fzdm1 = interest, .kjsx = 9, .ncJE = 250, .JE = 250});
    PlainStringGrid g = loaded();
    // The entries are in grid order, 利息 first. Its monthly 80 is below its total of 300, so the
    // check passes even though the balance leaves less room than that.
    struct Item {
        const char *value, *valueName, *kind, *monthly, *total;
    } items[] = {{"2241", "预提费用", "预提类", "80", "300"},
                 {"1801", "长期待摊费用", "摊销类", "50", ""}};
    ASSERT_EQ(g.cell(AmortName, 2), "利息");
    for (int row = 2; row < 4; ++row) {
        const Item& it = items[row - 2];
        // The value account and the credit account are the same one with attribute 9, so the
        // credit subject becomes the item itself; the debit account takes no subject.
        PutAmortAccount(g, row, AmortValue, it.value, it.valueName, "9");
        PutAmortAccount(g, row, AmortDebit, "6602001", "管理费用  租金", "0");
        PutAmortAccount(g, row, AmortCredit, it.value, it.valueName, "9");
        g.setCell(AmortKind, row, it.kind);
        g.setCell(AmortYear, row, "2024");
        g.setCell(AmortMonth, row, "1");
        g.setCell(AmortMonthly, row, it.monthly);
        g.setCell(AmortTotal, row, it.total);
        g.setCell(AmortMark, row, "*");
    }
    ASSERT_TRUE(ValidateAmortGrid(g, true)) << sink.lastText();
    ASSERT_TRUE(SaveAmortItems("cw001.mdb", g));
    // The last two values are the year and month, two months after both items start.
    const db::Params march = {"0", "z", "2024", "3"};
    // The accrual has 250 of its 300, so a further 80 would go past the total and only 300 - 250 =
    // 50 is taken. The write-off takes its full monthly 50, as 120 is left.
    EXPECT_EQ(
        rows("select * from dtyt_jf", march, {"kjdm_yz", "f_lb", "kjdm_jf", "fzdm_jf", "jfJE"}),
        (Rows{"1801|摊销类|6602001|0|50", "2241|预提类|6602001|0|50"}));
    // The credit side must carry the same amounts as the debit side for the voucher to balance,
    // here with the item's id as the subject in place of 0.
    EXPECT_EQ(rows("select * from dtyt_df", march, {"kjdm_df", "fzdm_df", "dfJE"}),
              (Rows{"1801|" + std::to_string(decor) + "|50",
                    "2241|" + std::to_string(interest) + "|50"}));
}
