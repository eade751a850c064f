// The voucher list without a screen: the conditions as bound values (contained words taken
// literally, ranges inclusive, government accounting's line kinds), the checks that stop a
// malformed field before the database, the line orders of PZOrder, the totals line, the
// row colours, the title-click sort and the texts of the current line.
#include <string>
#include <vector>

#include "BooksFixture.h"
#include "books/VoucherList.h"
#include "platform/db/RecordSet.h"

namespace {

// Checks the voucher list from the typed fields to the texts shown for a row. The fields are
// strings; BuildVoucherListStatement checks them and returns a statement or nothing, and
// OpenVoucherList runs that statement into a query. Totals, journal texts and quantity titles are
// then read from the query's current row or by walking it, so the cursor position is state that
// the calls share. The rows of SetUp are chosen in pairs that a wrong match, range or rounding
// would mix up.
class List : public BooksTest {
protected:
    int64_t oneil = 0, partner = 0, usd = 0;
    void SetUp() override {
        BooksTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0, 2);
        account("1122", "应收账款", 1, true, 0, 7);
        account("8001", "预算收入", 1, true, 1);
        // Category 8 marks 8001 as the budget account and the next statement gives the others 1.
        // The line kind cases separate the lines by this difference.
        d_.exec("update kjkmGL set lb = 8 where dm = '8001'");
        d_.exec("update kjkmGL set lb = 1 where dm <> '8001'");
        oneil = subject(7, "O'Neil");
        partner = subject(7, "某某公司");
        usd = subject(1, "美元户", 1);
        // March: 1 a receipt from O'Neil; 2 two discounts; April: 1 a bank line with its
        // bill data and a budget line; 2 a foreign-currency line.
        line({.month = 3,
              .day = 5,
              .pzh = 1,
              .xh = 1,
              .zy = "收O'Neil款",
              .kjdm = "1122",
              .fzdm1 = oneil,
              .dfJE = 100});
        line({.month = 3,
              .day = 5,
              .pzh = 1,
              .xh = 2,
              .zy = "收O'Neil款",
              .kjdm = "1001",
              .jfJE = 100});
        // Together with the next two lines this voucher has debits of 0.1 and 0.2 against a credit
        // of 0.3, sums that differ as binary doubles and agree only after rounding.
        line({.month = 3,
              .day = 9,
              .pzh = 2,
              .xh = 1,
              .zy = "折扣10%",
              .kjdm = "1001",
              .jfJE = 0.1});
        // If the % in 10% worked as a wildcard, this summary would be found as well. In the same
        // way axb below is the counterpart of a_b for the underscore.
        line({.month = 3,
              .day = 9,
              .pzh = 2,
              .xh = 2,
              .zy = "折扣105",
              .kjdm = "1001",
              .jfJE = 0.2});
        line({.month = 3,
              .day = 9,
              .pzh = 2,
              .xh = 3,
              .zy = "a_b",
              .kjdm = "1122",
              .fzdm1 = partner,
              .dfJE = 0.3});
        // The values kjsx 2 and fzdm2 supply the journal text of this line: the counterparty shown
        // by JournalLineInfo is the subject in fzdm2.
        line({.month = 4,
              .day = 2,
              .pzh = 1,
              .xh = 1,
              .zy = "axb",
              .kjdm = "100201",
              .jfJE = 70,
              .kjsx = 2,
              .fzdm2 = partner});
        // Adds the bill name and number that the journal text shows next to the counterparty.
        d_.exec("update pzGL set qtxx1 = '支票', qtxx2 = 'No.8' where zy = 'axb'");
        line({.month = 4, .day = 2, .pzh = 1, .xh = 2, .zy = "预算", .kjdm = "8001", .dfJE = 70});
        line({.month = 4,
              .day = 3,
              .pzh = 2,
              .xh = 1,
              .zy = "收汇",
              .kjdm = "1122",
              .fzdm1 = usd,
              .jfJE = 680,
              .jfSL = 100});
        // Only the 1122 line gets fzsx 1 and the rate 6.8, which is 680 / 100. The 1001 line of
        // the same voucher stays without them, so stepping from one to the other must change the
        // quantity titles.
        d_.exec("update pzGL set fzsx = 1, jfDJ = 6.8 where zy = '收汇' and kjdm = '1122'");
        line({.month = 4, .day = 3, .pzh = 2, .xh = 2, .zy = "收汇", .kjdm = "1001", .dfJE = 680});
        // Another year stays out.
        line({.year = 2023, .month = 3, .pzh = 1, .zy = "去年", .kjdm = "1001", .jfJE = 1});
    }
    // A valid starting point: the whole of 2024 with the optional fields empty. It is returned by
    // value, so a case changes its own copy and leaves nothing behind for the next one.
    static VoucherListFields fields() {
        VoucherListFields f;
        f.year = "2024";
        f.month1 = "0";
        f.month2 = "12";
        return f;
    }
    // The summaries of the listed lines in list order; "refused" when no statement.
    std::vector<std::string> summaries(const VoucherListFields& f,
                                       const std::string& pzOrder = "0") {
        // A failed check yields no statement, and the word refused keeps that apart from a list
        // that was opened and holds no lines.
        const std::optional<VoucherListStatement> st = BuildVoucherListStatement(f, pzOrder);
        if (!st) return {"refused"};
        DbQuery q;
        EXPECT_TRUE(OpenVoucherList(q, kDb, *st)) << rec.lastText();
        std::vector<std::string> out;
        // EXPECT_TRUE does not end the function, so a query that failed to open must not be read
        // below.
        if (!q) return out;
        for (q->First(); !q->Eof(); q->Next())
            out.push_back(q->AsString("zy") + "/" + q->AsString("pzh"));
        return out;
    }
};

TEST_F(List, ConditionsAreBoundAndWordsMatchOnlyThemselves) {
    using V = std::vector<std::string>;
    // The nine lines of 2024 by month, voucher number and line number. The line of 2023 is absent,
    // which shows that the year is applied even when no other condition is set.
    const V all = {"收O'Neil款/1", "收O'Neil款/1", "折扣10%/2", "折扣105/2", "a_b/2",
                   "axb/1",        "预算/1",       "收汇/2",    "收汇/2"};
    struct Case {
        const char* what;
        std::function<void(VoucherListFields&)> set;
        V expected;
    } const cases[] = {
        {"every optional field empty, months 0 to 12: the whole year", [](auto&) {}, all},
        {"one month",
         [](auto& f) { f.month1 = f.month2 = "4"; },
         {"axb/1", "预算/1", "收汇/2", "收汇/2"}},
        {"numbers inclusive",
         [](auto& f) { f.number1 = f.number2 = "2"; },
         {"折扣10%/2", "折扣105/2", "a_b/2", "收汇/2", "收汇/2"}},
        {"a quote in a word",
         [](auto& f) { f.summary = "O'Neil"; },
         {"收O'Neil款/1", "收O'Neil款/1"}},
        {"% taken literally", [](auto& f) { f.summary = "10%"; }, {"折扣10%/2"}},
        {"_ taken literally", [](auto& f) { f.summary = "a_b"; }, {"a_b/2"}},
        {"the account's full name", [](auto& f) { f.account = "银行存款  工"; }, {"axb/1"}},
        {"the auxiliary name, ASCII case aside",
         [](auto& f) { f.aux = "o'neil"; },
         {"收O'Neil款/1"}},
        {"a debit range",
         [](auto& f) {
             // Both ends belong to the range: 0.2 and 100 are listed with 70 between them, while
             // 0.1 and 680 fall outside. Lines with only a credit amount do not appear.
             f.debit1 = "0.2";
             f.debit2 = "100";
         },
         {"收O'Neil款/1", "折扣105/2", "axb/1"}},
        {"a credit bound", [](auto& f) { f.credit1 = " 600 "; }, {"收汇/2"}},
        {"financial lines of government accounting",
         [](auto& f) {
             // The line kind takes effect only together with zdLX 1. April has four lines, and
             // kind 1 drops the one on 8001.
             f.zdLX = 1;
             f.lineKind = 1;
             f.month1 = f.month2 = "4";
         },
         {"axb/1", "收汇/2", "收汇/2"}},
        {"budget lines of government accounting",
         [](auto& f) {
             // Kind 2 is the opposite choice: of the whole year only the line on 8001 remains.
             f.zdLX = 1;
             f.lineKind = 2;
         },
         {"预算/1"}},
        {"line kinds mean nothing elsewhere", [](auto& f) { f.lineKind = 2; }, all},
    };
    for (const Case& c : cases) {
        VoucherListFields f = fields();
        c.set(f);
        EXPECT_EQ(summaries(f), c.expected) << c.what;
    }
}

// Each case spoils one field of a valid set, so the message can only come from that field. The
// fields reach the builder as typed, including texts that contain pieces of SQL.
TEST_F(List, AFieldThatFailsItsCheckStopsTheListWithItsMessage) {
    struct Case {
        std::function<void(VoucherListFields&)> set;
        std::string message;
    } const cases[] = {
        {[](auto& f) { f.year = "202"; }, "年太短,请检查!"},
        {[](auto& f) { f.year = "20a4"; }, "年为非法数值,请检查!"},
        {[](auto& f) { f.month1 = ""; }, "起始月为非法数值,请检查!"},
        {[](auto& f) { f.month1 = "1.5"; }, "起始月为非法数值,请检查!"},
        {[](auto& f) { f.month1 = "13"; }, "[起始月]越界，应在：[0]与[12]之间！"},
        {[](auto& f) {
             // The lower limit for the end month is the start month and not 0. With 5 entered as
             // start, 3 is refused and the message names the range 5 to 12.
             f.month1 = "5";
             f.month2 = "3";
         },
         "[终止月]越界，应在：[5]与[12]之间！"},
        {[](auto& f) { f.number2 = "2 or 1=1"; }, "凭证号为非法数值,请检查!"},
        {[](auto& f) { f.debit1 = "abc"; }, "借方金额为非法数值,请检查!"},
        {[](auto& f) { f.credit2 = "1); delete from pzGL; --"; }, "贷方金额为非法数值,请检查!"},
    };
    for (const Case& c : cases) {
        VoucherListFields f = fields();
        c.set(f);
        // Clears the messages of the case before, as otherwise an old text could satisfy the
        // comparison below.
        rec.shown.clear();
        EXPECT_EQ(summaries(f), std::vector<std::string>{"refused"}) << c.message;
        EXPECT_EQ(rec.lastText(), c.message);
    }
    // Ten rows are the nine of 2024 and the one of 2023 from SetUp, so the refused texts changed
    // nothing in the table.
    EXPECT_EQ(d_.scalar("select count(*) from pzGL").asInteger(), 10);
}

// The credit is entered first and the larger debit before the smaller one, so the two orders give
// different lists. Order 0 keeps the line numbers 1, 2, 3; order 1 gives 30, 70 and then the
// credit of 100.
TEST_F(List, PZOrderPutsAVouchersDebitLinesFirstLowerFirst) {
    line({.month = 6, .pzh = 1, .xh = 1, .zy = "贷100", .kjdm = "1122", .dfJE = 100});
    line({.month = 6, .pzh = 1, .xh = 2, .zy = "借70", .kjdm = "1001", .jfJE = 70});
    line({.month = 6, .pzh = 1, .xh = 3, .zy = "借30", .kjdm = "1001", .jfJE = 30});
    VoucherListFields f = fields();
    f.month1 = f.month2 = "6";
    EXPECT_EQ(summaries(f, "0"), (std::vector<std::string>{"贷100/1", "借70/1", "借30/1"}));
    EXPECT_EQ(summaries(f, "1"), (std::vector<std::string>{"借30/1", "借70/1", "贷100/1"}));
}

TEST_F(List, TotalsAreRoundedSumsAndTheCursorReturnsToTheFirstRow) {
    VoucherListFields f = fields();
    // Number 2 in March selects exactly the voucher with 0.1, 0.2 and 0.3. Added as doubles the
    // debits give 0.30000000000000004, and the caption has to show 0.3.
    f.number1 = f.number2 = "2";
    f.month1 = f.month2 = "3";
    DbQuery q;
    ASSERT_TRUE(OpenVoucherList(q, kDb, *BuildVoucherListStatement(f, "0")));
    const VoucherListTotals t = SumVoucherList(*q);
    EXPECT_EQ(VoucherListTotalsCaption(t), "●记 录 数：3 ●借方合计：0.3 ●贷方合计：0.3");
    // Summing moves the cursor through the rows, so the function has to set it back; a caller may
    // go on reading from the first row.
    EXPECT_EQ(q->RecNo(), 1);
}

TEST_F(List, RowColoursSortAndCurrentLineTexts) {
    // The four cases pair an even and an odd voucher number with manual and automatic entry, and
    // each pairing has a colour of its own.
    struct Colour {
        long long number;
        bool automatic;
        Rgb rgb;
    } const colours[] = {{4, false, {255, 255, 255}},
                         {5, false, {218, 248, 218}},
                         {6, true, {175, 235, 235}},
                         {7, true, {224, 255, 255}}};
    for (const Colour& c : colours)
        EXPECT_EQ(VoucherRowColour(c.number, c.automatic), c.rgb) << c.number;

    std::string sort;
    std::vector<std::string> seen;
    // The result is fed back as the current sort, as repeated clicks on one title would do: from
    // empty to ASC, then DESC, then ASC again.
    for (int i = 0; i < 3; ++i) seen.push_back(sort = NextSortText(sort, "zy"));
    EXPECT_EQ(seen, (std::vector<std::string>{"zy ASC", "zy DESC", "zy ASC"}));
    // Another column starts with ASC and does not take over the direction of the previous one.
    EXPECT_EQ(NextSortText("zy DESC", "pzh"), "pzh ASC");

    // April in entry order gives the bank line, the budget line, the currency line and its other
    // side. The Next calls below rely on exactly this order.
    VoucherListFields f = fields();
    f.month1 = f.month2 = "4";
    DbQuery q;
    ASSERT_TRUE(OpenVoucherList(q, kDb, *BuildVoucherListStatement(f, "0")));
    q->First();  // the bank line
    EXPECT_EQ(JournalLineInfo(*q),
              "日记账信息：●对方单位：某某公司 ●票据名称：支票 ●票据号码：No.8");
    // This line has no currency mark, so the first title speaks of a quantity.
    EXPECT_EQ(QuantityTitles(*q)[0], std::string("借方数量"));
    q->Next();  // the budget line
    EXPECT_EQ(JournalLineInfo(*q), "");
    q->Next();  // the foreign-currency line
    // The titles are worked out from the current row, here the one with fzsx 1, so they have to be
    // fetched again after each move of the cursor.
    const auto titles = QuantityTitles(*q);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.end()),
              (std::vector<std::string>{"借方外币", "借方汇率", "贷方外币", "贷方汇率"}));
    q->Next();  // its other side keeps no quantity
    EXPECT_EQ(QuantityTitles(*q)[1], std::string("借方单价"));
}

TEST_F(List, ColumnsFollowTheAccountingKindAndTheQuantityBox) {
    EXPECT_EQ(kVoucherListLayout[4].field, std::string("pzh2"));
    // The budget number column is switched by its width, 40 for accounting kind 1 and 0 otherwise.
    // The visibility function still answers true for it, so a caller needs both answers.
    EXPECT_EQ(VoucherListColumnWidth(kVoucherListLayout[4], 1), 40);
    EXPECT_EQ(VoucherListColumnWidth(kVoucherListLayout[4], 0), 0);
    EXPECT_TRUE(VoucherListColumnVisible(kVoucherListLayout[4], false));
    // Columns 14 to 17 depend on the quantity box alone.
    for (int c = 14; c <= 17; ++c) {
        EXPECT_TRUE(VoucherListColumnVisible(kVoucherListLayout[size_t(c)], true));
        EXPECT_FALSE(VoucherListColumnVisible(kVoucherListLayout[size_t(c)], false));
    }
    // The columns from 18 on stay hidden even with the box ticked.
    for (int c = 18; c < kVoucherListColumns; ++c)
        EXPECT_FALSE(VoucherListColumnVisible(kVoucherListLayout[size_t(c)], true)) << c;
    EXPECT_EQ(VoucherListExportName("甲账套"), "甲账套_凭证一览表.xls");
}

}  // namespace
