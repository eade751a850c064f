/*
 * Carries one voucher line from the grid into a detached LineDataValues, works on it there and
 * writes it back. LineDataFromLine reads the figures of one side, LayoutFor derives panels and
 * captions from the line's attributes, RecalcLineAmount keeps the three number texts consistent,
 * SaveLineFields moves them into the values, and LineDataToLine puts the values into the grid. The
 * grid is touched only by the first and last of these. LastUnitPrice and LastExchangeRate outlive
 * a single line: SaveLineFields sets one of them and LastPriceFor reads it back.
 */
#include "vouchers/LineData.h"

#include <cmath>
#include <optional>

#include "core/MyCheckInput.h"
#include "core/MyStrGrdUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridKeys.h"
#include "vouchers/VoucherGridLine.h"

double LastUnitPrice = 0;
double LastExchangeRate = 0;

LineDataValues LineDataFromLine(EntryContext& ctx, int col, int row) {
    NormaliseLineCells(ctx, row);
    const IStringGrid& g = ctx.grid;
    LineDataValues v;
    v.accountAttr = TrimmedCell(g, vcol::AccountAttr, row);
    v.auxAttr = TrimmedCell(g, vcol::AuxAttr, row);
    // A line whose account has left the window's list has no side: it reads as debit-natured.
    v.direction = int(WholeNumber(g.cell(vcol::Side, row)).value_or(0));
    // A column other than Credit counts as debit. The side picks which quantity, price and amount
    // cells are read here, and LineDataToLine uses it to write to the same cells.
    v.side = col == vcol::Credit ? 1 : 0;
    const bool debit = v.side == 0;
    v.quantity = LenientNumber(g.cell(debit ? vcol::DebitQty : vcol::CreditQty, row));
    v.price = LenientNumber(g.cell(debit ? vcol::DebitPrice : vcol::CreditPrice, row));
    v.amount = LenientNumber(g.cell(debit ? vcol::Debit : vcol::Credit, row));
    v.counterId = WholeNumber(g.cell(vcol::CounterId, row)).value_or(0);
    v.counterName = g.cell(vcol::CounterName, row);
    v.billType = g.cell(vcol::BillType, row);
    v.billNo = g.cell(vcol::BillNo, row);
    v.adjustment = g.cell(vcol::Mark, row) == "1";
    v.title = g.cell(vcol::AccountName, row) + " " + g.cell(vcol::AuxName, row);
    v.dbName = ctx.set.dbName;
    v.category = std::to_string(WholeNumber(g.cell(vcol::Category, row)).value_or(0));
    v.beginYear = ctx.set.beginYear;
    v.beginMonth = ctx.set.beginMonth;
    v.year = ctx.Head(HeaderField::Year);
    v.month = ctx.Head(HeaderField::Month);
    v.number = ctx.Head(HeaderField::Number);
    v.kjdm = g.cell(vcol::AccountCode, row);
    v.auxId = WholeNumber(g.cell(vcol::AuxId, row)).value_or(0);
    v.row = row;
    // Taken as last computed and not worked out again for this row, so the context's balance must
    // already belong to this line.
    v.balance = ctx.lineBalance;
    return v;
}

void LineDataToLine(EntryContext& ctx, int row, const LineDataValues& v) {
    IStringGrid& g = ctx.grid;
    g.setCell(vcol::Mark, row, v.adjustment ? "1" : "");
    g.setCell(vcol::CounterId, row, std::to_string(v.counterId));
    g.setCell(vcol::CounterName, row, v.counterName);
    g.setCell(vcol::BillType, row, v.billType);
    g.setCell(vcol::BillNo, row, v.billNo);
    const bool debit = v.side == 0;
    g.setCell(debit ? vcol::DebitQty : vcol::CreditQty, row, num::text15(v.quantity));
    g.setCell(debit ? vcol::DebitPrice : vcol::CreditPrice, row, num::text15(v.price));
    g.setCell(debit ? vcol::Debit : vcol::Credit, row, num::text15(v.amount));
    const int otherSide[2][3] = {{vcol::Credit, vcol::CreditQty, vcol::CreditPrice},
                                 {vcol::Debit, vcol::DebitQty, vcol::DebitPrice}};
    // A line carries its amount on one side: a debit of 100 sets the credit amount, quantity and
    // price to "0". With an amount of 0 the other side keeps what it had.
    if (v.amount != 0)
        for (int c : otherSide[debit ? 0 : 1]) g.setCell(c, row, "0");
    MarkLineChanged(ctx, row);
}

// Stock depends on the account attribute and foreign on the auxiliary one, so a line can be both
// at once.
bool StockLine(const LineDataValues& v) { return v.accountAttr == "4" || v.accountAttr == "14"; }
bool ForeignLine(const LineDataValues& v) { return v.auxAttr == "1"; }
bool JournalLine(const LineDataValues& v) { return v.accountAttr == "2"; }

LineDataLayout LayoutFor(const LineDataValues& v) {
    LineDataLayout l;
    const bool stock = StockLine(v), foreign = ForeignLine(v), journal = JournalLine(v);
    const bool debit = v.side == 0;
    l.numbers = stock || foreign;
    l.journal = journal && (v.auxAttr == "0" || v.auxAttr == "1");
    // A journal line with auxiliary attribute "1" is also foreign and shows both panels; with "0"
    // it has no number panel, so the journal panel takes its place.
    l.journalOnTop = l.journal && !l.numbers;
    l.adjustmentBox = stock || foreign;
    if (foreign) {
        l.adjustmentCaption = "这是调汇处理，允许外币或汇率为0　　→　→";
        l.quantityCaption = debit ? "借方外币" : "贷方外币";
        l.priceCaption = debit ? "借方汇率" : "贷方汇率";
    }
    // A stock line in a foreign currency is captioned as stock.
    if (stock) {
        l.adjustmentCaption = "这是调账处理，允许数量或单价为0　　→　→";
        l.quantityCaption = debit ? "借方数量" : "贷方数量";
        l.priceCaption = debit ? "借方单价" : "贷方单价";
    }
    l.amountCaption = debit ? "借方金额" : "贷方金额";
    // Lines that are neither stock nor foreign also get 2, though their number panel is hidden.
    l.quantityDecimals = stock ? 4 : 2;
    if (!(journal && v.auxAttr == "0")) {
        l.balanceText =
            std::string(stock ? "【本笔凭证之前的数量余额为：" : "【本笔凭证之前的外币余额为：") +
            gbk::trim(num::formatN(v.balance.beforeQuantity, 4, 12)) + "】";
        // Exactly 0 is not red; BalanceAfterLineNegative draws the line at the same point.
        l.balanceRed = v.balance.beforeQuantity < 0;
    }
    return l;
}

bool BalanceAfterLineNegative(const LineDataValues& v, double quantity) {
    // Rounded to 4 decimals as SaveLineFields does, so the colour follows the figure that would be
    // stored.
    const double q = VerRoundTo(quantity, 4);
    const double b = v.balance.beforeQuantity;
    // A debit line of a debit-natured account, or a credit line of a credit-natured one,
    // adds to the balance; the crossed cases take from it.
    const bool adds = v.side == v.direction;
    // With 5 before, a credit of 8 on a debit-natured account gives 5 - 8 = -3, so true; a debit
    // of 8 gives 13, so false.
    return (adds ? b + q : b - q) < 0;
}

void RecalcLineAmount(LineFields& f, RecalcTrigger trigger, bool adjustment, bool stockLine) {
    // Done before the adjustment test, so empty fields turn into "0" in either case.
    for (std::string* t : {&f.quantity, &f.price, &f.amount})
        if (Trimmed(*t).empty()) *t = "0";
    if (adjustment) return;
    double amount = VerRoundTo(LenientNumber(f.amount), 2);
    double quantity = VerRoundTo(LenientNumber(f.quantity), 4);
    double price = VerRoundTo(LenientNumber(f.price), 4);
    // A figure beyond the bound stays as typed (written back it would lose its cents); the
    // save names it.
    if (!FigureFits(amount) || !FigureFits(quantity) || !FigureFits(price)) return;
    // Quantity 3 and price 2.5 with amount 0 give 7.5. It has to come before the divisions below,
    // which start from the amount.
    if (quantity != 0 && price != 0 && amount == 0) amount = VerRoundTo(quantity * price, 2);
    // Amount 10 and quantity 3 give a price of 3.3333; the amount is not adjusted to the rounded
    // price. A quantity of 0 leaves the price alone and avoids dividing by it.
    if ((trigger == RecalcTrigger::Amount || trigger == RecalcTrigger::Quantity) && quantity != 0)
        price = VerRoundTo(amount / quantity, 4);
    if (trigger == RecalcTrigger::Price && price != 0) {
        // Amount 100 at price 7 fits 14.2857 on a stock line and 14.29 on a foreign one.
        const double fitted = VerRoundTo(amount / price, stockLine ? 4 : 2);
        if (quantity == 0) {
            quantity = fitted;
        } else {
            // The tolerance is tested against 4 decimals for both kinds. With 100 / 7 = 14.2857, a
            // quantity of 14.28 is within 0.01 and stays as entered, while 14 is replaced by the
            // fitted figure.
            const double q = VerRoundTo(amount / price, 4);
            if (q < quantity - 0.01 || q > quantity + 0.01) quantity = fitted;
        }
    }
    f.quantity = num::text15(quantity);
    f.price = num::text15(price);
    f.amount = num::text15(amount);
}

LineField SaveLineFields(LineDataValues& v, const LineFields& f) {
    const LineDataLayout layout = LayoutFor(v);
    if (layout.numbers) {
        // The decimals match the rounding done further down, so the bound is tested on the figures
        // that would be stored.
        const struct {
            LineField field;
            const std::string& text;
            int decimals;
            const std::string& caption;
        } figures[] = {{LineField::Quantity, f.quantity, 4, layout.quantityCaption},
                       {LineField::Price, f.price, 4, layout.priceCaption},
                       {LineField::Amount, f.amount, 2, layout.amountCaption}};
        // All three are checked before any value is assigned; returning from inside this loop
        // therefore leaves v as it was handed in. Text that is no number is passed over, because
        // it will not replace a value.
        for (const auto& figure : figures) {
            const std::optional<double> typed = num::parse(Trimmed(figure.text));
            if (!typed || FigureFits(VerRoundTo(*typed, figure.decimals))) continue;
            ShowMsg("第" + std::to_string(v.row) + "行非法！\n\n" +
                    FigureOutOfRangeText(figure.caption, Trimmed(figure.text)));
            return figure.field;
        }
    }
    if (auto q = num::parse(Trimmed(f.quantity))) v.quantity = *q;
    if (auto p = num::parse(Trimmed(f.price))) v.price = *p;
    if (auto a = num::parse(Trimmed(f.amount))) v.amount = *a;
    // Rounding applies to the values as they now stand, including one kept because its text was no
    // number.
    v.quantity = VerRoundTo(v.quantity, 4);
    v.price = VerRoundTo(v.price, 4);
    v.amount = VerRoundTo(v.amount, 2);
    // Foreign is tested before anything else, so a line that is both stock and foreign is
    // remembered as a rate.
    if (ForeignLine(v))
        LastExchangeRate = v.price;
    else
        LastUnitPrice = v.price;
    return LineField::None;
}

// Uses the same test as SaveLineFields, so a line is offered the figure remembered from its own
// kind.
double LastPriceFor(const LineDataValues& v) {
    return ForeignLine(v) ? LastExchangeRate : LastUnitPrice;
}

bool ReadBillTypes(DbQuery& query, std::vector<std::string>& names) {
    // Cleared before the open, so a failure does not leave names from an earlier call.
    names.clear();
    if (!OpenBoundQuery(query, "cwSys.mdb", "select * from billGL", {})) return false;
    db::RecordSet& q = *query;
    for (q.First(); !q.Eof(); q.Next()) names.push_back(q.AsString("mc"));
    // The loop ends past the last row; the caller gets the open query back at its first one.
    q.First();
    return true;
}
