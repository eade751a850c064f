// The line data dialog's rules without its window: the exchange with a grid line, the
// layout by the line's kind, the recalculation of amount, quantity and price, the saved
// values and the bill types.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "core/schema/Schema.h"
#include "vouchers/LineData.h"

namespace {

using Texts = std::vector<std::string>;

// Tests the rules of the line data dialog as plain functions on values. LineDataFromLine reads a
// grid line into LineDataValues, LayoutFor derives panels and captions from them, RecalcLineAmount
// keeps the three text fields consistent, SaveLineFields turns the fields back into values, and
// LineDataToLine writes those to the grid. SaveLineFields also keeps the last price and exchange
// rate in globals that outlive a test, so the test using them resets both. The bill types come
// from the system database.
class LineDataTest : public EntryTest {
protected:
    // Returns the cell texts in the order of the columns asked for, so a whole group of cells is
    // compared at once.
    Texts cells(int row, std::initializer_list<int> cols) const {
        Texts out;
        for (int c : cols) out.push_back(cell(c, row));
        return out;
    }
};

}  // namespace

TEST_F(LineDataTest, ALineGoesIntoTheDialogAndComesBackOnItsSide) {
    open();
    setHeader("2024", "5", "3", "7");
    produce(1,
            {.kjdm = "1405", .df = "30", .auxName = "钢材", .qty = "2", .price = "15", .bz = "1"});
    ctx->lineBalance.beforeQuantity = 9;
    // The clicked column decides the side: Credit gives side 1, and amount, quantity and price are
    // then taken from the credit cells.
    LineDataValues v = LineDataFromLine(*ctx, vcol::Credit, 1);
    EXPECT_EQ(v.side, 1);
    EXPECT_EQ(v.accountAttr, "4");
    EXPECT_EQ(v.auxAttr, "0");
    EXPECT_EQ(v.quantity, 2);
    EXPECT_EQ(v.price, 15);
    EXPECT_EQ(v.amount, 30);
    EXPECT_TRUE(v.adjustment);
    EXPECT_EQ(v.title, "库存商品 钢材");
    EXPECT_EQ(v.number, "7");
    EXPECT_EQ(v.row, 1);
    EXPECT_EQ(v.balance.beforeQuantity, 9);
    // Back unchanged (abandoned): the values stay as they were, the line is marked.
    grid.setCell(vcol::Changed, 1, "");
    ctx->EntryModified = false;
    const Texts before = cells(1, {4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 20});
    // Writing back counts as a change even when no value differs, so the mark and EntryModified
    // are cleared first to show that this call sets them.
    LineDataToLine(*ctx, 1, v);
    EXPECT_EQ(cells(1, {4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 20}), before);
    EXPECT_EQ(cell(vcol::Changed, 1), "*");
    EXPECT_TRUE(ctx->EntryModified);
    // Saved from the debit cell with an amount: the credit side goes to "0".
    v = LineDataFromLine(*ctx, vcol::Debit, 1);
    // The new values land in the debit cells (10.5, 3 and 3.5), the credit amount, quantity and
    // price become "0", and the cleared adjustment empties its cell.
    v.quantity = 3;
    v.price = 3.5;
    v.amount = 10.5;
    v.adjustment = false;
    LineDataToLine(*ctx, 1, v);
    EXPECT_EQ(cells(1, {4, 5, 13, 14, 15, 16, 17}), (Texts{"10.5", "0", "3", "3.5", "0", "0", ""}));
    // A zero amount leaves the other side alone.
    produce(1, {.kjdm = "1405", .df = "30", .auxName = "钢材", .qty = "2", .price = "15"});
    // The debit cell is empty here, so the amount read is 0. Writing it back must not wipe the
    // credit of 30 with its quantity 2 and price 15; a line keeps its figures when the dialog was
    // opened from the wrong side.
    v = LineDataFromLine(*ctx, vcol::Debit, 1);
    LineDataToLine(*ctx, 1, v);
    EXPECT_EQ(cells(1, {4, 5, 15, 16}), (Texts{"0", "30", "2", "15"}));
}

TEST_F(LineDataTest, EmptyCellsOfALineGoneFromTheListsReadAsZero) {
    open();
    grid.setCell(vcol::AccountCode, 1, "9999");
    grid.setCell(vcol::AccountName, 1, "旧科目");
    grid.setCell(vcol::Debit, 1, "12");
    // Reading is not free of side effects: it also writes "0" into empty number cells of the line.
    // An account code missing from the lists is no failure; the attributes just fall back to zero.
    const LineDataValues v = LineDataFromLine(*ctx, vcol::Debit, 1);
    EXPECT_EQ(v.direction, 0);
    EXPECT_EQ(v.counterId, 0);
    EXPECT_EQ(v.category, "0");
    EXPECT_EQ(v.accountAttr, "0");
    EXPECT_EQ(v.auxId, 0);
    EXPECT_EQ(v.amount, 12);
    // The line's number cells were normalised; the side cell was not.
    EXPECT_EQ(cells(1, {7, 8, 9, 10, 13, 24}), (Texts{"0", "0", "0", "0", "0", ""}));
}

// Attributes 4 and 14 bring quantity captions with 4 decimals, foreign currency brings its own
// captions with 2. The stock attribute wins when both apply. The journal panel moves to the top
// only when there is no number panel above it.
TEST(LineDataLayoutTest, TheLinesKindDecidesPanelsAndCaptions) {
    struct Case {
        const char* what;
        std::string attr, auxAttr;
        int side;
        bool numbers, journal, onTop, box;
        Texts captions;  // quantity, price, amount, box
        int decimals;
        std::string balance;
    } cases[] = {
        {"stock debit",
         "4",
         "0",
         0,
         true,
         false,
         false,
         true,
         {"借方数量", "借方单价", "借方金额", "这是调账处理，允许数量或单价为0　　→　→"},
         4,
         "【本笔凭证之前的数量余额为：-1,234.5000】"},
        {"asset credit",
         "14",
         "0",
         1,
         true,
         false,
         false,
         true,
         {"贷方数量", "贷方单价", "贷方金额", "这是调账处理，允许数量或单价为0　　→　→"},
         4,
         "【本笔凭证之前的数量余额为：-1,234.5000】"},
        {"foreign credit",
         "1",
         "1",
         1,
         true,
         false,
         false,
         true,
         {"贷方外币", "贷方汇率", "贷方金额", "这是调汇处理，允许外币或汇率为0　　→　→"},
         2,
         "【本笔凭证之前的外币余额为：-1,234.5000】"},
        {"journal", "2", "0", 0, false, true, true, false, {"", "", "借方金额", ""}, 2, ""},
        {"foreign journal",
         "2",
         "1",
         0,
         true,
         true,
         false,
         true,
         {"借方外币", "借方汇率", "借方金额", "这是调汇处理，允许外币或汇率为0　　→　→"},
         2,
         "【本笔凭证之前的外币余额为：-1,234.5000】"},
        {"stock in a foreign currency",
         "4",
         "1",
         0,
         true,
         false,
         false,
         true,
         {"借方数量", "借方单价", "借方金额", "这是调账处理，允许数量或单价为0　　→　→"},
         4,
         "【本笔凭证之前的数量余额为：-1,234.5000】"},
    };
    for (const Case& c : cases) {
        LineDataValues v;
        v.accountAttr = c.attr;
        v.auxAttr = c.auxAttr;
        v.side = c.side;
        // Negative in every case, so each balance text that is shown must also be red. The text
        // has 4 decimals even where the foreign amount itself has 2.
        v.balance.beforeQuantity = -1234.5;
        const LineDataLayout l = LayoutFor(v);
        EXPECT_EQ(l.numbers, c.numbers) << c.what;
        EXPECT_EQ(l.journal, c.journal) << c.what;
        EXPECT_EQ(l.journalOnTop, c.onTop) << c.what;
        EXPECT_EQ(l.adjustmentBox, c.box) << c.what;
        EXPECT_EQ((Texts{l.quantityCaption, l.priceCaption, l.amountCaption, l.adjustmentCaption}),
                  c.captions)
            << c.what;
        EXPECT_EQ(l.quantityDecimals, c.decimals) << c.what;
        EXPECT_EQ(l.balanceText, c.balance) << c.what;
        EXPECT_EQ(l.balanceRed, !c.balance.empty()) << c.what;
    }
}

// A line on the account's own side adds its quantity and one on the other side subtracts it. With
// direction 0, side 1 and 5 before, a quantity of 6 leaves -1 and is negative, while 5 leaves 0
// and is not. A negative quantity on the other side raises the balance: -1 less -2 is 1.
TEST(LineDataLayoutTest, TheBalanceAfterTheLineFollowsTheAccountsDirection) {
    struct Case {
        int direction, side;
        double before, quantity;
        bool negative;
    } cases[] = {
        {0, 0, 5, -6, true}, {0, 0, 5, 3, false}, {0, 1, 5, 6, true},    {0, 1, 5, 5, false},
        {1, 1, 5, -6, true}, {1, 0, 5, 6, true},  {1, 0, -1, -2, false}, {1, 1, 0, 0.00004, false},
    };
    for (const Case& c : cases) {
        LineDataValues v;
        v.direction = c.direction;
        v.side = c.side;
        v.balance.beforeQuantity = c.before;
        EXPECT_EQ(BalanceAfterLineNegative(v, c.quantity), c.negative)
            << c.direction << c.side << c.before << c.quantity;
    }
}

// A nonzero amount is kept, and quantity or price is fitted to it. Changing amount or quantity
// recalculates the price, 8 / 4 = 2. Changing the price recalculates the quantity, 100 / 25 = 4,
// unless the product already rounds to the amount, as 3 x 33.3333 does. Only an amount of 0 is
// filled from quantity x price. The amount is rounded before dividing: 10.005 becomes 10.01 and
// gives 3.3367, not 3.335.
TEST(RecalcLineAmountTest, TheAmountIsTheMasterFigure) {
    using T = RecalcTrigger;
    struct Case {
        const char* what;
        LineFields in;
        T trigger;
        bool adjustment, stock;
        LineFields out;
    } cases[] = {
        {"price left, amount from quantity x price",
         {"2", "3.5", "0"},
         T::Price,
         false,
         true,
         {"2", "3.5", "7"}},
        {"amount changed, price follows",
         {"2", "3.5", "8"},
         T::Amount,
         false,
         true,
         {"2", "4", "8"}},
        {"quantity changed, price follows",
         {"4", "3.5", "8"},
         T::Quantity,
         false,
         true,
         {"4", "2", "8"}},
        {"a price that fits keeps the quantity",
         {"3", "33.3333", "100"},
         T::Price,
         false,
         true,
         {"3", "33.3333", "100"}},
        {"a price that does not fit sets it",
         {"3", "25", "100"},
         T::Price,
         false,
         true,
         {"4", "25", "100"}},
        {"a foreign amount from the rate",
         {"0", "6.5", "650"},
         T::Price,
         false,
         false,
         {"100", "6.5", "650"}},
        {"a foreign amount has 2 decimals",
         {"", "3", "100"},
         T::Price,
         false,
         false,
         {"33.33", "3", "100"}},
        {"a stock quantity has 4",
         {"", "3", "100"},
         T::Price,
         false,
         true,
         {"33.3333", "3", "100"}},
        {"ticked: only empty fields change",
         {"", "3", "100"},
         T::Price,
         true,
         true,
         {"0", "3", "100"}},
        {"ticked: no rounding either",
         {"2", "3.33333", "0"},
         T::Price,
         true,
         true,
         {"2", "3.33333", "0"}},
        {"not a number counts as 0", {"x", "3", "9"}, T::Amount, false, true, {"0", "3", "9"}},
        {"amounts round to 2",
         {"3", "0", "10.005"},
         T::Amount,
         false,
         true,
         {"3", "3.3367", "10.01"}},
    };
    for (const Case& c : cases) {
        // The fields are rewritten in place, so each case works on a copy.
        LineFields f = c.in;
        // With adjustment set nothing is calculated or rounded; an empty field merely becomes "0".
        // Otherwise a zero quantity leaves the price alone, since there is nothing to divide by.
        RecalcLineAmount(f, c.trigger, c.adjustment, c.stock);
        EXPECT_EQ((Texts{f.quantity, f.price, f.amount}),
                  (Texts{c.out.quantity, c.out.price, c.out.amount}))
            << c.what;
    }
}

TEST(SaveLineFieldsTest, SavedFieldsAreRoundedAndThePriceIsRemembered) {
    // Both are globals shared by all lines; they are cleared here and again at the end so that no
    // other test sees a remembered price.
    LastUnitPrice = LastExchangeRate = 0;
    LineDataValues stock;
    stock.accountAttr = "4";
    stock.quantity = 1;
    stock.price = 2;
    stock.amount = 3;
    // The proposal comes from the remembered price, not from the 2 held in the values.
    EXPECT_EQ(LastPriceFor(stock), 0);
    // Each field is rounded by itself and the amount is not recalculated: 2.1235 x 3.5556 would
    // give 7.55, but the entered 7.555 is saved as 7.56.
    SaveLineFields(stock, {"2.123456", "3.555555", "7.555"});
    EXPECT_DOUBLE_EQ(stock.quantity, 2.1235);
    EXPECT_DOUBLE_EQ(stock.price, 3.5556);
    EXPECT_DOUBLE_EQ(stock.amount, 7.56);
    EXPECT_DOUBLE_EQ(LastUnitPrice, 3.5556);
    EXPECT_EQ(LastExchangeRate, 0);
    // A field that is no number keeps the value handed in.
    SaveLineFields(stock, {"", "abc", "8"});
    EXPECT_DOUBLE_EQ(stock.quantity, 2.1235);
    EXPECT_DOUBLE_EQ(stock.price, 3.5556);
    EXPECT_DOUBLE_EQ(stock.amount, 8);
    LineDataValues foreign;
    foreign.accountAttr = "1";
    foreign.auxAttr = "1";
    // Foreign lines remember their rate apart from the unit price, so saving 6.5 here leaves the
    // 3.5556 proposed for stock lines untouched.
    SaveLineFields(foreign, {"100", "6.5", "650"});
    EXPECT_DOUBLE_EQ(LastExchangeRate, 6.5);
    EXPECT_DOUBLE_EQ(LastPriceFor(foreign), 6.5);
    EXPECT_DOUBLE_EQ(LastPriceFor(stock), 3.5556);
    LastUnitPrice = LastExchangeRate = 0;
}

TEST_F(LineDataTest, TheBillTypesAreTheShippedOnes) {
    schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
    DbQuery q;
    std::vector<std::string> names;
    // The order is part of the check, as the names are compared as a list.
    ASSERT_TRUE(ReadBillTypes(q, names));
    EXPECT_EQ(names, (Texts{"其他", "现金支票", "转帐支票", "电汇", "信汇", "现金解款单", "进帐单",
                            "银行本票", "银行汇票", "商业承兑汇票", "银行承兑汇票"}));
    EXPECT_TRUE(q && q->Active());
    // A successful read leaves the query open, so it is the caller who has to close it.
    CloseDbQuery(q, true);
    db::Database(SysDataDir + "cwSys.mdb").exec("drop table billGL");
    EXPECT_FALSE(ReadBillTypes(q, names));
    // The list still held the eleven names of the first read, so a failed read must clear it
    // rather than leave old entries.
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(rec.lastText().rfind("●错误信息：", 0), 0u);
}
