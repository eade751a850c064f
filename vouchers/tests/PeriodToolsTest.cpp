// Exchange rates and the exchange-difference lines, the depreciation lines, the
// amortisation and accrual vouchers, and a sheet area into voucher lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "EntryFixture.h"
#include "core/schema/Schema.h"
#include "platform/workbook/Convert.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ProducerFixtures.h"
#include "vouchers/Amortisation.h"
#include "vouchers/DepreciationLines.h"
#include "vouchers/ExchangeDiff.h"
#include "vouchers/ExchangeRates.h"
#include "vouchers/SheetAreaLines.h"

namespace {

using Texts = std::vector<std::string>;

// Checks the month-end tools that turn rates, depreciation cards, amortisation items and sheet
// areas into voucher lines. The shared fixture adds a system database to the base fixture's
// account set, and a derived fixture per tool seeds accounts, subjects and balances. Tests of
// exchange differences, depreciation and sheet areas call open() and StartAddingVoucher, run the
// generator and read the lines back from the entry grid. The amortisation generator writes to pzGL
// itself, so its tests query that table instead. Refusals are checked twice: by the recorded
// message, and by the grid or table being unchanged.
class PeriodTools : public EntryTest {
protected:
    // gtest runs only the most derived SetUp, so each override has to call its parent's first or
    // the base fixture is never prepared.
    void SetUp() override {
        EntryTest::SetUp();
        schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
    }
    // Each call builds a new Database object, so a statement such as sys().exec(...) leaves none
    // alive while the code under test works on the same file.
    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    // In this file fx is 1 for the accounts that carry credit balances (2203, 1602, 2241) and 0
    // for the others. Where a seeded line sets kjsx, it repeats the sx of its account.
    void leaf(const std::string& dm, const std::string& mc, int lb, int fx, int sx) {
        d_.exec("insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values (?, ?, 1, 1, ?, ?, ?)",
                {dm, mc, lb, fx, sx});
    }
    // Grid rows as "account|aux|debit|credit".
    Texts lines() const {
        // Row 0 is the heading. Every later row is returned, blank ones too, so an exact
        // comparison also proves that no empty line trails the result. Amounts are compared as
        // cell text, which is why "0" and "0.00" are different expectations.
        Texts out;
        for (int r = 1; r < grid.rowCount(); ++r)
            out.push_back(grid.cell(vcol::AccountName, r) + "|" + grid.cell(vcol::AuxName, r) +
                          "|" + grid.cell(vcol::Debit, r) + "|" + grid.cell(vcol::Credit, r));
        return out;
    }
};

// ----- Exchange rates and differences -------------------------------------------------------

TEST_F(PeriodTools, RatesAreStoredAsTypedAndEmptiedCellsKeepThem) {
    PlainStringGrid rates(kRateGridCols, 2, 1, 3);
    ASSERT_TRUE(LoadRateGrid(rates, "cw001.mdb"));
    ASSERT_EQ(rates.rowCount(), 2);
    // The currency is listed although this test has not saved a rate yet.
    EXPECT_EQ(rates.cell(rcol::Currency, 1), "美元");
    rates.setCell(rcol::Mark, 1, "*");
    // A month's rate sits at rcol::Currency plus the month number: + 5 is May, + 6 is June,
    // matching the month passed to StoredRate.
    rates.setCell(rcol::Currency + 5, 1, "6.6");
    rates.setCell(rcol::Currency + 6, 1, "7.1");
    ASSERT_TRUE(SaveRateGrid(rates));
    // The fallback of -1 separates "nothing stored" from a stored 0, which the checks further down
    // expect.
    EXPECT_EQ(StoredRate("美元", 5).value_or(-1), 6.6);
    // 0 is stored and shown empty; an emptied cell keeps the stored rate.
    rates.setCell(rcol::Currency + 5, 1, "0");
    rates.setCell(rcol::Currency + 6, 1, "");
    ASSERT_TRUE(SaveRateGrid(rates));
    // The grid still holds the typed "0" and the emptied cell, so only a reload shows what was
    // stored: 0 comes back as an empty cell and June as 7.1.
    ASSERT_TRUE(LoadRateGrid(rates, "cw001.mdb"));
    EXPECT_EQ(rates.cell(rcol::Currency + 5, 1), "");
    EXPECT_EQ(rates.cell(rcol::Currency + 6, 1), "7.1");
    EXPECT_EQ(StoredRate("美元", 5).value_or(-1), 0);
    // A cell that is no number fails the whole save.
    rates.setCell(rcol::Mark, 1, "*");
    // January gets a valid 2 and February a bare "-", so the good cell comes before the bad one
    // and a partial save would be noticed.
    rates.setCell(rcol::Currency + 1, 1, "2");
    rates.setCell(rcol::Currency + 2, 1, "-");
    EXPECT_FALSE(SaveRateGrid(rates));
    EXPECT_TRUE(rec.texts().back().starts_with("●错误信息："));
    // January still reads 0, not 2, so the valid cell was not saved on its own.
    EXPECT_EQ(StoredRate("美元", 1).value_or(-1), 0);
    // Another set's currency is listed too; Ctrl+Delete removes the row and its rates.
    sys().exec("insert into wbGL2 (mc, m5) values ('欧元', 7.8)");
    ASSERT_TRUE(LoadRateGrid(rates, "cw001.mdb"));
    ASSERT_EQ(rates.rowCount(), 3);
    // The database rows and the grid row are removed by two separate calls. The name is read from
    // the grid, so the delete has to come before the row is taken out.
    ASSERT_TRUE(DeleteCurrencyRates(rates.cell(rcol::Currency, 1)));
    EXPECT_EQ(RemoveRateGridRow(rates, 1), 1);
    EXPECT_EQ(rates.rowCount(), 2);
    // The test sets no star after the last reload, yet the row left at position 1 carries one.
    EXPECT_EQ(rates.cell(rcol::Mark, 1), "*");
    // One row is left, so the other currency's stored rates survive the deletion.
    EXPECT_EQ(sys().scalar("select count(*) from wbGL2").asInteger(), 1);
}

// Seeds May 2024 with 100 USD booked at 650 on the debit of 1122 and on the credit of 2203, and a
// May rate of 6.6. Each account is thus 100 x 6.6 - 650 = 10 short of its revalued amount, on
// opposite sides.
class Exchange : public PeriodTools {
protected:
    // Subject IDs filled in by SetUp. gbp has a currency but no rate, and gets no balance here, so
    // only the test that books a line on it meets the missing rate.
    int64_t gbp = 0, none = 0;
    void SetUp() override {
        PeriodTools::SetUp();
        leaf("2203", "预收账款", 1, 1, 1);
        leaf("6603", "财务费用", 5, 0, 0);
        gbp = subject(1, "英国客户", 1);
        // The currency belongs to the auxiliary subject through wbMC; the voucher lines carry only
        // a quantity and an amount.
        d_.exec("update fzkmGL set wbMC = '英镑' where ID = ?", {gbp});
        none = subject(1, "无币客户", 1);
        const int64_t usd = aux["美国客户"];
        line({.month = 5,
              .pzh = 1,
              .xh = 1,
              .kjdm = "1122",
              .fzdm1 = usd,
              .jfJE = 650,
              .jfSL = 100,
              .kjsx = 1});
        line({.month = 5,
              .pzh = 1,
              .xh = 2,
              .kjdm = "2203",
              .fzdm1 = usd,
              .dfJE = 650,
              .dfSL = 100,
              .kjsx = 1});
        // A quantity on a subject without a currency name: 10 units for 80 under the same account
        // 1122, which must not lead to a line in any test.
        line({.month = 5,
              .pzh = 2,
              .xh = 1,
              .kjdm = "1122",
              .fzdm1 = none,
              .jfJE = 80,
              .jfSL = 10,
              .kjsx = 1});
        // Only the dollar gets a rate, and only for May.
        sys().exec("insert into wbGL2 (mc, m5) values ('美元', 6.6)");
        open();
        StartAddingVoucher(*ctx);
    }
};

TEST_F(Exchange, TheChoiceIsKeptInTheChart) {
    const auto lists = ReadExchangeAccountLists("cw001.mdb");
    ASSERT_TRUE(lists);
    Texts gl, rv;
    for (const auto& i : lists->gainLoss) gl.push_back(ExchangeItemCode(i.text));
    for (const auto& i : lists->revalued) rv.push_back(i.code);
    // 6603 is the account added by SetUp. No account is offered in both lists.
    EXPECT_EQ(gl, (Texts{"6602", "6603"}));
    EXPECT_EQ(rv, (Texts{"1012", "1122", "2203"}));
    // The code is padded with blanks to 20 characters in the item text, and ExchangeItemCode gets
    // the bare code back from such a text.
    EXPECT_EQ(lists->revalued[1].text.substr(0, 20), "1122                ");
    // The first save names 6603 both as the gain and loss account and as a ticked one, the second
    // only as the former. In dj the gain and loss account ends as 1 and the ticked account as 2,
    // with no other account marked.
    ASSERT_TRUE(SaveExchangeAccountChoice("cw001.mdb", "6603", {"1122", "6603"}));
    ASSERT_TRUE(SaveExchangeAccountChoice("cw001.mdb", "6603", {"1122"}));
    EXPECT_EQ(rows("select dm, dj from kjkmGL where dj <> 0 order by dm", {}, {"dm", "dj"}),
              (Texts{"1122|2", "6603|1"}));
    // Reading the lists again shows that the choice comes back from the chart of accounts and is
    // not held in memory.
    const auto again = ReadExchangeAccountLists("cw001.mdb");
    EXPECT_EQ(again->chosenGainLoss, "6603");
    EXPECT_EQ(again->ticked, (std::set<std::string>{"1122"}));
}

// The balancing line stands on the debit side with the sign reversed, so a gain of 10 on a debit
// account gives -10 on 6603. The month is passed once as "05" and once as "5"; both must find the
// May data.
TEST_F(Exchange, DifferencesRevalueAtTheStoredRateAndBalanceOnTheGainLossAccount) {
    // The debit account alone: a gain of 10 and a balancing -10.
    ASSERT_EQ(GenerateExchangeDiffLines(*ctx, "cw001.mdb", "2024", "05", "6603", {"1122"}),
              ExchangeDiffResult::Written);
    EXPECT_EQ(lines(), (Texts{"应收账款|美国客户|10|0", "财务费用||-10|0.00"}));
    EXPECT_EQ(grid.cell(vcol::Mark, 1), "1");
    EXPECT_EQ(grid.cell(vcol::AuxAttr, 1), "1");
    EXPECT_EQ(grid.cell(vcol::Summary, 2), "期末自动调汇");
    EXPECT_TRUE(ctx->EntryModified);

    // Both accounts: the credit account's difference cancels the gain.
    grid.setRowCount(2);
    // Back to one blank line under the heading; otherwise the two lines of the first run would
    // still be in the grid and in lines().
    grid.setRowCells(1, std::vector<std::string>(kVoucherGridCols));
    ASSERT_EQ(GenerateExchangeDiffLines(*ctx, "cw001.mdb", "2024", "5", "6603", {"1122", "2203"}),
              ExchangeDiffResult::Written);
    // Debit 10 and credit 10 already balance, and the gain and loss line is still written, with 0.
    EXPECT_EQ(lines(),
              (Texts{"应收账款|美国客户|10|0", "预收账款|美国客户|0|10", "财务费用||0|0.00"}));

    // After the lines are saved there is no difference left.
    line({.month = 5,
          .pzh = 3,
          .xh = 1,
          .kjdm = "1122",
          .fzdm1 = aux["美国客户"],
          .jfJE = 10,
          .kjsx = 1});
    line({.month = 5,
          .pzh = 3,
          .xh = 2,
          .kjdm = "2203",
          .fzdm1 = aux["美国客户"],
          .dfJE = 10,
          .kjsx = 1});
    // The two added lines carry an amount but no quantity, so each account now holds 100 USD at
    // 660, exactly 100 x 6.6.
    EXPECT_EQ(GenerateExchangeDiffLines(*ctx, "cw001.mdb", "2024", "5", "6603", {"1122", "2203"}),
              ExchangeDiffResult::NoDifference);
    EXPECT_TRUE(shown("没有汇兑差，故本次没有生成汇兑损益凭证。"));
}

TEST_F(Exchange, ACurrencyWithoutRateStopsBeforeAnyLine) {
    // 10 GBP for 90 on the ticked account 1122, for which no May rate exists.
    line({.month = 5,
          .pzh = 4,
          .xh = 1,
          .kjdm = "1122",
          .fzdm1 = gbp,
          .jfJE = 90,
          .jfSL = 10,
          .kjsx = 1});
    EXPECT_EQ(GenerateExchangeDiffLines(*ctx, "cw001.mdb", "2024", "5", "6603", {"1122"}),
              ExchangeDiffResult::MissingRate);
    EXPECT_EQ(rec.texts().back(),
              "外币 [英镑] 没有5月的期末汇率，无法生成汇兑损益凭证！\n\n请在 "
              "[第二步：输入期末汇率] 中输入并保存。");
    // The dollar balance alone would have given a gain of 10, but not even that line is written:
    // the heading and one blank row remain.
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(vcol::AccountName, 1), "");
    // A month without any foreign balance writes nothing and says nothing.
    const size_t before = rec.texts().size();
    // All seeded lines are in May, so March has no balance to revalue and the missing GBP rate
    // does not matter either.
    EXPECT_EQ(GenerateExchangeDiffLines(*ctx, "cw001.mdb", "2024", "3", "6603", {"1122"}),
              ExchangeDiffResult::NoBalances);
    // Earlier messages stay in the recorder, so silence is proved by an unchanged count.
    EXPECT_EQ(rec.texts().size(), before);
}

// ----- Depreciation -------------------------------------------------------------------------

class Depreciation : public PeriodTools {
protected:
    // Builds one asset card with its balances. perMonth is for one unit, so a month costs perMonth
    // x qty. With f_resi_v at 0 the amount still to depreciate is value - accumulated.
    int64_t card(const std::string& mc, double perMonth, double qty, double value,
                 double accumulated) {
        const int64_t id = subject(14, mc);
        d_.exec(
            "update fzkmGL set f_per_per = ?, f_resi_v = 0, f_kjdm = '6602', f_fzdm1 = 0, "
            "f_y1 = 2024, f_m1 = 1 where ID = ?",
            {perMonth, id});
        // Cost and quantity go to 1601 and the accumulated depreciation to 1602. Both openings use
        // the card's ID as fzdm1, which ties them to the same asset.
        opening({.kjdm = "1601",
                 .fzdm1 = id,
                 .kjsx = 14,
                 .ncJE = value,
                 .JE = value,
                 .ncSL = qty,
                 .SL = qty});
        opening({.kjdm = "1602", .fzdm1 = id, .kjsx = 13, .ncJE = accumulated, .JE = accumulated});
        return id;
    }
};

// The lathe takes its full month, 100 x 3 = 300, with 5400 left. The computer would take 100 but
// has 1000 - 940 = 60 left, so it gets 60. Both cards debit 6602, which gives a single debit of
// 360.
TEST_F(Depreciation, CardsAreCreditedUpToTheirRemainderAndTheDebitsBalance) {
    leaf("1601", "固定资产", 0, 0, 14);
    leaf("1602", "累计折旧", 0, 1, 13);
    card("车床", 100, 3, 6000, 600);
    card("电脑", 50, 2, 1000, 940);  // 2 x 50 a month, 60 left
    open();
    StartAddingVoucher(*ctx);
    ASSERT_EQ(GenerateDepreciationLines(*ctx, "cw001.mdb", "2024", "1"),
              DepreciationResult::Written);
    Texts got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "管理费用||360|0.00");
    // Only the debit has a fixed place, the first row. The credits are sorted so that the test
    // does not depend on the order in which the cards are read.
    std::sort(got.begin() + 1, got.end());
    EXPECT_EQ(got[1], "累计折旧|电脑|0.00|60");
    EXPECT_EQ(got[2], "累计折旧|车床|0.00|300");
    // 13 is the sx of account 1602. Row 2 is a credit whichever card comes first.
    EXPECT_EQ(grid.cell(vcol::AccountAttr, 2), "13");
    EXPECT_EQ(grid.cell(vcol::Summary, 3), "自动计提折旧");
    EXPECT_TRUE(ctx->EntryModified);
}

TEST_F(Depreciation, WithoutAnAccumulatedAccountOrACardNothingIsWritten) {
    open();
    StartAddingVoucher(*ctx);
    // The account set has no account with sx 13 until leaf adds 1602 below; after that the result
    // changes to NothingDue, as no card exists.
    EXPECT_EQ(GenerateDepreciationLines(*ctx, "cw001.mdb", "2024", "1"),
              DepreciationResult::NoAccount);
    leaf("1602", "累计折旧", 0, 1, 13);
    EXPECT_EQ(GenerateDepreciationLines(*ctx, "cw001.mdb", "2024", "1"),
              DepreciationResult::NothingDue);
    EXPECT_EQ(grid.rowCount(), 2);
    // Neither refusal may mark the entry as changed.
    EXPECT_FALSE(ctx->EntryModified);
}

// ----- Amortisation and accrual -------------------------------------------------------------

class Amortise : public PeriodTools {
protected:
    void SetUp() override {
        PeriodTools::SetUp();
        leaf("1801", "长期待摊费用", 0, 0, 9);
        leaf("2241", "预提费用", 1, 1, 9);
        // Creates an item of subject kind 9 that is charged to 6602. The account in `on` goes into
        // both f_no and f_tmp and also carries the opening balance. `total` lands in f_resi_v and
        // is 0 for the amortised items.
        auto item = [&](const std::string& mc, const std::string& kind, const std::string& on,
                        double perMonth, double total, double balance) {
            const int64_t id = subject(9, mc);
            d_.exec(
                "update fzkmGL set f_lb = ?, f_no = ?, f_kjdm = '6602', f_fzdm1 = 0, f_tmp = ?, "
                "f_fzdm0 = ID, f_per_per = ?, f_resi_v = ?, f_y1 = 2024, f_m1 = 1 where ID = ?",
                {kind, on, on, perMonth, total, id});
            opening({.kjdm = on, .fzdm1 = id, .ncJE = balance, .JE = balance});
        };
        // Each item is due 80 a month, limited by what is left. The first has 200 and takes 80,
        // the second has 50 and takes 50, and the accrual has reached 950 of 1000 and takes 50.
        item("装修费", "摊销类", "1801", 80, 0, 200);
        item("余款", "摊销类", "1801", 80, 0, 50);
        item("利息", "预提类", "2241", 80, 1000, 950);
        set = theSet();
    }
    ChosenAccountSet set;
    // The January 2024 lines ordered by voucher and by line within it, so the expected texts also
    // fix the order of debit and credits.
    Texts stored() {
        return rows(
            "select pzh, zy, kjdm, jfJE, dfJE, zdRen, shRen from pzGL where year = 2024 and month "
            "= 1 "
            "order by pzh, XhInPzh",
            {}, {"pzh", "zy", "kjdm", "jfJE", "dfJE", "zdRen", "shRen"});
    }
};

TEST_F(Amortise, OneBalancedVoucherPerItemAccountAndKindUnderFreeNumbers) {
    // Three items give two vouchers: the two amortised ones share kind and account and are
    // combined, while the accrual stands alone.
    ASSERT_EQ(AmortVouchersDue("cw001.mdb", "2024", "1"), 2);
    // The last number is first + count - 1, here 3 + 2 - 1 = 4. A single voucher shows one number
    // instead of a range, and without a starting number the line is left out.
    EXPECT_EQ(AmortNumberRangeLines(2, "2024", "1", "3"),
              (Texts{"", "本期可以摊销或预提的凭证数有：2 份", "将占用凭证号：2024年1月3～4号"}));
    EXPECT_EQ(AmortNumberRangeLines(1, "2024", "1", "3").back(), "将占用凭证号：2024年1月3号");
    EXPECT_EQ(AmortNumberRangeLines(2, "2024", "1", "").size(), 2u);
    ASSERT_EQ(GenerateAmortVouchers(set, "2024", "1", 3, 2), AmortResult::Written);
    // The combined voucher has one debit of 80 + 50 = 130 followed by a credit for each item.
    EXPECT_EQ(stored(), (Texts{"3|期末自动摊销长期待摊费用项目|6602|130|0|张三|审核丙",
                               "3|期末自动摊销长期待摊费用项目|1801|0|80|张三|审核丙",
                               "3|期末自动摊销长期待摊费用项目|1801|0|50|张三|审核丙",
                               "4|期末自动预提预提费用项目|6602|50|0|张三|审核丙",
                               "4|期末自动预提预提费用项目|2241|0|50|张三|审核丙"}));
}

TEST_F(Amortise, ATakenNumberOrAFailureWritesNothing) {
    // Number 3 is free and only 4, the second of the two, is taken; still neither voucher may be
    // written.
    line({.month = 1, .pzh = 4, .xh = 1, .zy = "已有", .kjdm = "1001", .jfJE = 1});
    EXPECT_EQ(GenerateAmortVouchers(set, "2024", "1", 3, 2), AmortResult::NumberTaken);
    EXPECT_EQ(rec.texts().back(), "2024年1月4号凭证已经被占用，无法生成！\r\r请重新输入起始凭证号");
    // The one row is the line this test booked itself.
    EXPECT_EQ(stored().size(), 1u);
    // Lets voucher 5 go in and aborts on 6, so the failure comes after the first voucher was
    // inserted. The count of 1 below shows that voucher 5 was undone as well.
    d_.exec(
        "create trigger fail_second before insert on pzGL when new.pzh = 6 "
        "begin select raise(abort, '第二张写不进去'); end");
    EXPECT_EQ(GenerateAmortVouchers(set, "2024", "1", 5, 2), AmortResult::Failed);
    // The database's own error text has to reach the user's message.
    EXPECT_NE(rec.texts().back().find("第二张写不进去"), std::string::npos);
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(Amortise, NumbersPast32767AreRefusedWhereTheyAreShownAndWriteNothing) {
    // Two vouchers are due: from 32767 the second would be 32768.
    EXPECT_EQ(AmortNumberRangeLines(2, "2024", "1", "32767"),
              (Texts{"", "本期可以摊销或预提的凭证数有：2 份",
                     "将占用凭证号：2024年1月32767～32768号", "凭证号必须在 1～32767 之间！"}));
    // One voucher from 32767 just fits, so there is no fourth line with the warning.
    EXPECT_EQ(AmortNumberRangeLines(1, "2024", "1", "32767").size(), 3u);
    EXPECT_EQ(GenerateAmortVouchers(set, "2024", "1", 32767, 2), AmortResult::OutOfRange);
    EXPECT_EQ(rec.texts().back(),
              "凭证号必须在 1～32767 之间！\r\r将占用的凭证号：2024年1月32767～32768号，无法生成！"
              "\r\r请重新输入起始凭证号");
    EXPECT_TRUE(stored().empty());
    // The highest start that works for two vouchers: 32766 + 2 - 1 = 32767.
    ASSERT_EQ(GenerateAmortVouchers(set, "2024", "1", 32766, 2), AmortResult::Written);
    EXPECT_EQ(rows("select distinct pzh from pzGL order by pzh", {}, {"pzh"}),
              (Texts{"32766", "32767"}));
}

// ----- Sheet area ---------------------------------------------------------------------------

class SheetArea_ : public PeriodTools {
protected:
    // Writes the cells to a new workbook and returns its path. The sheet counts rows and columns
    // from 1, the vectors from 0, hence the + 1.
    std::string book(const std::vector<std::vector<std::string>>& cells,
                     const std::string& name = "area.xlsx") {
        auto b = wb::Workbook::create();
        for (size_t r = 0; r < cells.size(); ++r)
            for (size_t c = 0; c < cells[r].size(); ++c)
                b->sheet(1).setValue(int(r) + 1, int(c) + 1, cells[r][c]);
        const std::string path = (dir_ / name).string();
        b->saveAs(path);
        return path;
    }
    PlainStringGrid area{2, 2, 1, 1};
    CategorySubjects subjects;
    // Sheet row r and column c end up at area.cell(c, r), so the numbers of a selection match
    // those of the sheet. The two extra columns leave room for column 0 and one beyond the data.
    void load(const SheetArea& a) {
        area = PlainStringGrid(a.cols + 2, 2, 1, 1);
        SheetAreaToGrid(a, area);
    }
    // rect is first row, last row, first column, last column. With sldj the third column is read
    // as a price, without it as an amount.
    SheetFillOutcome fill(AreaRect rect, bool sldj, bool autoAdd = false, int startRow = 1) {
        SheetFillRequest q{"cw001.mdb", "入库", "1405", "库存商品", 4, false, autoAdd, sldj};
        // Names are marked anew on every call, because an earlier fill with autoAdd may have added
        // some of them.
        MarkUnknownAuxNames(area, rect, subjects);
        return FillSheetAreaIntoVoucher(*ctx, area, rect, subjects, q, true, startRow, 1);
    }
};

TEST_F(SheetArea_, QuantitiesWithPricesOrAmountsBecomeLinesOfTheAccount) {
    open();
    StartAddingVoucher(*ctx);
    grid.setCell(vcol::AccountName, 1, "库存商品");
    grid.setCell(vcol::Category, 1, "0");
    // The rows cover a normal line, an unknown name with quantity 0, a blank row, and a name that
    // appears on both row 2 and row 5.
    const std::string path = book({{"名称", "数量", "金额"},
                                   {"钢材", "3", "2.5"},
                                   {"铝材", "0", "10"},
                                   {"", "", ""},
                                   {"钢材", "3", "10"}});
    const auto a = ReadSheetArea(path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rows, 5);
    EXPECT_EQ(a->cols, 3);
    load(*a);
    EXPECT_EQ(area.cell(1, 2), "钢材");
    ASSERT_TRUE(subjects.Open("cw001.mdb", 4));

    // One column: refused.
    EXPECT_FALSE(fill({2, 2, 1, 1}, true).filled);
    EXPECT_TRUE(shown("至少应该选择两列，才能填入凭证。具体含义请见界面上方的说明！"));
    // Quantity and price: 3 at 2.5.
    auto out = fill({2, 2, 1, 3}, true);
    ASSERT_TRUE(out.filled);
    EXPECT_EQ(out.nextRow, 2);
    EXPECT_EQ(grid.cell(vcol::Debit, 1), "7.5");
    EXPECT_EQ(grid.cell(vcol::DebitQty, 1), "3");
    EXPECT_EQ(grid.cell(vcol::DebitPrice, 1), "2.5");
    EXPECT_EQ(grid.cell(vcol::Credit, 1), "0");
    EXPECT_EQ(grid.cell(vcol::AuxName, 1), "钢材");
    EXPECT_EQ(grid.rowCount(), 2);  // the line written, no empty one after it
    // Quantity and amount: 3 for 10, continuing below.
    out = fill({5, 5, 1, 3}, false, false, out.nextRow);
    // The price is worked out from the amount, 10 / 3, and kept to four decimals.
    EXPECT_EQ(grid.cell(vcol::DebitPrice, 2), "3.3333");
    EXPECT_EQ(grid.cell(vcol::Category, 2), "0");  // copied from the line it was opened on
    // An unknown name: the question, answered No, skips it; ticking the option adds it.
    rec.questions.push_back(MsgAnswer::No);
    // The answer has to be queued before this call, since the question is asked during the fill.
    out = fill({3, 3, 1, 3}, false, false, out.nextRow);
    EXPECT_TRUE(
        shown("所选区域的科目均不存在（见红色标记）！\r如果想自动增加，请勾选 "
              "[若辅助科目不存在则自动增加] 后再点击 [填入凭证]"));
    // The row is given as 3 because `out` now holds the outcome of the refused fill.
    out = fill({3, 3, 1, 3}, false, true, 3);
    ASSERT_TRUE(out.subjectsAdded);
    EXPECT_EQ(grid.cell(vcol::AuxName, 3), "铝材");
    // With quantity 0 there is nothing to divide the amount of 10 by, so the price is 0.
    EXPECT_EQ(grid.cell(vcol::DebitPrice, 3), "0");
    EXPECT_EQ(rows("select bh, sx from fzkmGL where mc = '铝材'", {}, {"bh", "sx"}), Texts{"3|0"});
    // Two rows of one name.
    EXPECT_FALSE(fill({2, 5, 1, 3}, false).filled);
    EXPECT_TRUE(shown("所选区域的名称有重名！请检查：\r\r第2行与第5行均为：钢材"));
}

// A workbook written by a script holds its formulas without their results: a figure the workbook
// layer computes is written into the voucher line as worked out by hand; a cell it cannot read
// refuses the whole fill, naming its row and column, and writes no line. It was read as 0.
TEST_F(SheetArea_, AScriptsFormulasFillTheirFiguresAndAnUnreadableOneFillsNothing) {
    open();
    StartAddingVoucher(*ctx);
    grid.setCell(vcol::AccountName, 1, "库存商品");
    grid.setCell(vcol::Category, 1, "0");
    const std::string path = (dir_ / "script.xlsx").string();
    // B2 is 1 + 2 = 3 and C2 is 3 x 2.5 = 7.5. C3 is the formula that cannot be worked out, and it
    // lies in the second data row so that a readable row precedes it.
    producer::writeScript(path, {{"名称", "数量", "金额"},
                                 {"钢材", "=1+2", "=B2*2.5"},
                                 {"铝材", "4", "=VLOOKUP(A3,A1:C2,3,0)"}});
    const auto a = ReadSheetArea(path);
    ASSERT_TRUE(a);
    load(*a);
    ASSERT_TRUE(subjects.Open("cw001.mdb", 4));
    EXPECT_FALSE(fill({2, 3, 1, 3}, false).filled);
    EXPECT_TRUE(
        shown("所选区域第3行、第3列的内容无法读取（是错误值，或是文件中没有存下结果、"
              "本系统也算不出来的公式）！\r\r无法填入！"));
    // The readable row 2 was not written either.
    EXPECT_EQ(grid.cell(vcol::AuxName, 1), "");
    // 3 for 3 * 2.5 = 7.5.
    ASSERT_TRUE(fill({2, 2, 1, 3}, false).filled);
    EXPECT_EQ(grid.cell(vcol::AuxName, 1), "钢材");
    EXPECT_EQ(grid.cell(vcol::DebitQty, 1), "3");
    EXPECT_EQ(grid.cell(vcol::Debit, 1), "7.5");
}

TEST_F(SheetArea_, AnXlsGivesTheSameAreaAsItsXlsx) {
    const std::string xlsx = book({{"钢材", "3", "2.5"}, {"铝材", "4.25", "=B2*2"}});
    const std::string xls = (dir_ / "area.xls").string();
    std::string error;
    // The conversion depends on LibreOffice being installed, so a machine without it skips the
    // test instead of failing.
    if (!wb::convertXlsxToXls(xlsx, xls, &error)) GTEST_SKIP() << "LibreOffice: " << error;
    const auto a = ReadSheetArea(xlsx);
    const auto b = ReadSheetArea(xls);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->cells, b->cells);
    // Equal areas alone could both lack the formula's result; this pins it to 4.25 x 2 = 8.5.
    EXPECT_EQ(b->cell(2, 3), "8.5");
}

}  // namespace

namespace {

TEST_F(Exchange, OnlyTickedAccountsWithADifferenceOfACentOrMoreAreRevalued) {
    // 100 USD booked at 660.004: revalued at 6.6 it is the same cent.
    d_.exec("update pzGL set jfJE = 660.004 where kjdm = '1122' and pzh = 1");
    // 100 x 6.6 = 660 against 660.004 differs by 0.004, less than a cent, so no line is due.
    EXPECT_EQ(GenerateExchangeDiffLines(*ctx, "cw001.mdb", "2024", "5", "6603", {"1122"}),
              ExchangeDiffResult::NoDifference);
    // The subject without a currency name under the same account is never revalued, and
    // the credit account is not ticked.
    d_.exec("update pzGL set jfJE = 600 where kjdm = '1122' and pzh = 1");
    ASSERT_EQ(GenerateExchangeDiffLines(*ctx, "cw001.mdb", "2024", "5", "6603", {"1122"}),
              ExchangeDiffResult::Written);
    // 660 - 600 = 60. The 2203 balance is also off by 10 but was not ticked, so it neither appears
    // nor changes the balancing amount.
    EXPECT_EQ(lines(), (Texts{"应收账款|美国客户|60|0", "财务费用||-60|0.00"}));
}

TEST_F(Depreciation, ACardBelowHalfACentIsLeftOutAndTheLastDebitKeepsTheBalance) {
    leaf("1601", "固定资产", 0, 0, 14);
    leaf("1602", "累计折旧", 0, 1, 13);
    card("车床", 100, 3, 6000, 600);
    card("旧表", 50, 1, 100, 99.996);  // 0.004 left
    open();
    StartAddingVoucher(*ctx);
    ASSERT_EQ(GenerateDepreciationLines(*ctx, "cw001.mdb", "2024", "1"),
              DepreciationResult::Written);
    // The old watch is limited to 100 - 99.996 = 0.004, which rounds to nothing. The debit is 300
    // and not 300.004, so it still equals the only credit.
    EXPECT_EQ(lines(), (Texts{"管理费用||300|0.00", "累计折旧|车床|0.00|300"}));
}

}  // namespace

TEST_F(Amortise, EveryNumberARunWritesIsCheckedEvenWhenMoreAreDueThanShown) {
    // The range was shown for one voucher; two are due when the run starts.
    struct Case {
        // The starting number, the count shown to the user, and the number that is already
        // occupied.
        int first, shown, taken;
        AmortResult result;
    };
    // Two vouchers are due in both cases. Shown 1, the run would still write 3 and 4, so a taken 4
    // refuses it. Shown 3, the announced range is 3 to 5, so a taken 5 refuses it although only 3
    // and 4 would be written.
    for (const Case& c :
         {Case{3, 1, 4, AmortResult::NumberTaken}, Case{3, 3, 5, AmortResult::NumberTaken}}) {
        // Clears the line occupied by the previous case, which would otherwise refuse this one and
        // spoil the count of 1.
        d_.exec("delete from pzGL");
        line({.month = 1, .pzh = c.taken, .xh = 1, .zy = "已有", .kjdm = "1001", .jfJE = 1});
        EXPECT_EQ(GenerateAmortVouchers(set, "2024", "1", c.first, c.shown), c.result) << c.taken;
        EXPECT_EQ(rec.texts().back(), "2024年1月" + std::to_string(c.taken) +
                                          "号凭证已经被占用，无法生成！\r\r请重新输入起始凭证号");
        EXPECT_EQ(stored().size(), 1u) << c.taken;
    }
}
