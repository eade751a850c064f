/*
 * Decides whether the lines in the entry grid may be saved, and tidies their cells on the way.
 * ValidateVoucherLines runs its passes in a fixed order, each over the whole grid: clean the
 * amount texts, check the lines and sum them, compare the sums, give a hint, then test
 * completeness and quantity times price. The first refusal shows its message and ends the run, but
 * cells already rewritten stay rewritten. Later passes read the amounts from the grid, so they
 * depend on the rounded texts that checkLine writes there.
 */
#include "vouchers/VoucherValidation.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/MyCheckInput.h"
#include "core/MyPeriods.h"
#include "core/MyStrGrdUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherGridLine.h"

namespace {

const char* const kBlank = "\n\n";

// Only '-' to '9' of the character order stay: '-', '.', '/' and the digits.
bool keepOnlyNumberCharacters(std::string& text) {
    // The comma and "+" sort just below '-', so "1,234.50" becomes "1234.50". False means that
    // nothing was removed, which lets the caller leave the line's changed mark alone.
    std::string kept;
    for (char c : text)
        if (c >= '-' && c <= '9') kept += c;
    if (kept.size() == text.size()) return false;
    text = kept;
    return true;
}

std::string lineNo(int row) { return std::to_string(row); }

// An attribute cell without a whole number is described as attribute 0.
std::string accountDescription(const IStringGrid& g, int row) {
    return g.cell(vcol::AccountCode, row) + " " + g.cell(vcol::AccountName, row) + " 属性为：" +
           AttributeName(int(WholeNumber(g.cell(vcol::AccountAttr, row)).value_or(0)), false);
}

// Pass 1: amount texts cleaned of every character but those of a number. A text that
// reads as a number as it stands needs no cleaning: the calculator writes 10^15 and more
// as "1E15", which the cleaning would turn into 115.
void cleanAmountTexts(EntryContext& ctx) {
    IStringGrid& g = ctx.grid;
    for (int r = 1; r <= ctx.LineCount(); ++r)
        for (int c : {vcol::Debit, vcol::Credit}) {
            std::string text = g.cell(c, r);
            if (num::parse(text)) continue;
            if (keepOnlyNumberCharacters(text)) {
                g.setCell(c, r, text);
                // The line is marked only when its text really changed. What is left may still be
                // no number, for instance an empty text; checkLine deals with that.
                g.setCell(vcol::Changed, r, "*");
            }
        }
}

// A warning, not a rule: answering yes lets the check of the line go on, answering no refuses the
// save.
bool incomeOrExpenseQuestion(int row) {
    const std::string text =
        "对[第 " + lineNo(row) + " 行]的提醒：" + kBlank + "对于收支类科目，要求： " + kBlank +
        "除了期末收支结转凭证外，   \n（注：收支结转凭证在创建账套时已自动设置好了，\n"
        "　　　在期末处理时将会自动生成，不需要手工录入！）" +
        kBlank +
        "其他的凭证所记入的方向必须与正常余额方向一致，\n方能保证损益表/利润表的正确性！\n"
        "(不一致时可以以负数记入另一方向以使一致)" +
        kBlank + "仍然要保存吗？";
    return AskYesNo(text);
}

// The quantities and prices (foreign amounts and rates) of a line, as the line dialog or
// a line producer left them, within the bound of a stored figure; false after the refusal,
// the cursor on the side's amount, where F5 opens the dialog.
bool quantitiesFit(EntryContext& ctx, int r) {
    const IStringGrid& g = ctx.grid;
    struct Figure {
        int col, amountCol;
        const char* words;
    };
    // Each figure is paired with the amount column of its side, because the dialog that corrects
    // it is opened from there.
    static const Figure figures[] = {{vcol::DebitQty, vcol::Debit, "借方数量(或外币)"},
                                     {vcol::DebitPrice, vcol::Debit, "借方单价(或汇率)"},
                                     {vcol::CreditQty, vcol::Credit, "贷方数量(或外币)"},
                                     {vcol::CreditPrice, vcol::Credit, "贷方单价(或汇率)"}};
    for (const Figure& f : figures) {
        const std::optional<double> v = num::parse(TrimmedCell(g, f.col, r));
        // A text that is no number is passed over here. The bound is tested on the value rounded
        // to 4 decimals, the same precision checkQuantityTimesPrice uses; the cell itself is not
        // rewritten.
        if (!v || FigureFits(VerRoundTo(*v, 4))) continue;
        ShowMsg("第" + lineNo(r) + "行非法！" + kBlank +
                FigureOutOfRangeText(f.words, TrimmedCell(g, f.col, r)) + "\n" +
                (f.amountCol == vcol::Debit ? "请在借方处按 F5 重新输入！"
                                            : "请在贷方处按 F5 重新输入！"));
        ctx.view->MoveGridCursor(f.amountCol, r);
        return false;
    }
    return true;
}

// Pass 2, one line; false after a refusal.
bool checkLine(EntryContext& ctx, int r, double& debitSum, double& creditSum) {
    IStringGrid& g = ctx.grid;
    NormaliseLineCells(g, r);
    double amounts[2];
    const int amountCols[2] = {vcol::Debit, vcol::Credit};
    for (int side = 0; side < 2; ++side) {
        const std::optional<double> v = num::parse(TrimmedCell(g, amountCols[side], r));
        if (!v) {
            // In place of the bare conversion error, which names neither the line nor the
            // side: the system's own words for a text that is no number, and the cursor on it.
            ShowMsg("第" + lineNo(r) + "行非法！" + kBlank +
                    (side == 0 ? "借方金额为非法数值,请检查!" : "贷方金额为非法数值,请检查!"));
            ctx.view->MoveGridCursor(amountCols[side], r);
            return false;
        }
        // Beyond 13 digits before the point a figure loses its cents when it is stored.
        const double rounded = VerRoundTo(*v, 2);
        if (!FigureFits(rounded)) {
            ShowMsg("第" + lineNo(r) + "行非法！" + kBlank +
                    FigureOutOfRangeText(side == 0 ? "借方金额" : "贷方金额",
                                         TrimmedCell(g, amountCols[side], r)));
            ctx.view->MoveGridCursor(amountCols[side], r);
            return false;
        }
        amounts[side] = *v;
        g.setCell(amountCols[side], r, num::text15(rounded));
    }
    const double debit = amounts[0], credit = amounts[1];
    // A side without an amount may not carry a quantity or price, so leftovers are set to 0. This
    // comes before quantitiesFit, otherwise an oversized leftover on the unused side would refuse
    // the line.
    if (debit == 0 && (g.cell(vcol::DebitQty, r) != "0" || g.cell(vcol::DebitPrice, r) != "0")) {
        g.setCell(vcol::DebitQty, r, "0");
        g.setCell(vcol::DebitPrice, r, "0");
    }
    if (credit == 0 && (g.cell(vcol::CreditQty, r) != "0" || g.cell(vcol::CreditPrice, r) != "0")) {
        g.setCell(vcol::CreditQty, r, "0");
        g.setCell(vcol::CreditPrice, r, "0");
    }
    if (!quantitiesFit(ctx, r)) return false;
    debitSum += debit;
    creditSum += credit;
    // Only a line with nothing on either side is refused here; one with figures on both sides goes
    // on.
    if (debit == 0 && credit == 0) {
        ShowMsg("对[第 " + lineNo(r) + " 行]的提醒：" + kBlank + "不允许借贷方都为 0 ！");
        ctx.view->MoveGridCursor(-1, r);
        return false;
    }
    const std::string category = TrimmedCell(g, vcol::Category, r);
    // The question comes when the amount stands on the side opposite to the account's own. With
    // Side "1", a debit of 100 or of -100 asks, while a credit of -100 passes without a question,
    // which is the way out the message suggests.
    if (category == "3" || category == "5") {
        const std::string side = TrimmedCell(g, vcol::Side, r);
        if ((side == "1" && debit != 0) || (side == "0" && credit != 0))
            if (!incomeOrExpenseQuestion(r)) return false;
    }
    // Only a modification compares the attributes the lines were stored with against the present
    // ones. In the account comparison a cell without a whole number counts as 0, so a blank and
    // "0" are equal.
    if (ctx.EntryMode == VoucherEntryMode::Modifying) {
        auto attr = [&](int col) { return WholeNumber(g.cell(col, r)).value_or(0); };
        if (attr(vcol::AccountAttr) != attr(vcol::StoredAccountAttr)) {
            ShowMsg("[第 " + lineNo(r) + " 行]" + kBlank +
                    "原来对该会计科目设置了某种属性，并且已经使用，后来又改成另一种属性，\n"
                    "导致非法！" +
                    kBlank + "请在会计科目栏按 F5 重新选择，系统将自动纠正该错误！");
            return false;
        }
        const std::string storedAux = TrimmedCell(g, vcol::StoredAuxAttr, r);
        // Refuses one direction only: the auxiliary item has attribute 0 now but was stored with
        // another. A blank stored attribute counts as none.
        if (TrimmedCell(g, vcol::AuxAttr, r) == "0" && !storedAux.empty() && storedAux != "0") {
            ShowMsg("[第 " + lineNo(r) + " 行]" + kBlank +
                    "原来对该辅助科目设置了币种属性，并且已经使用，后来又改变了设置，\n"
                    "导致非法！" +
                    kBlank + "请在辅助科目栏按 F5 重新选择，系统将自动纠正该错误！");
            return false;
        }
    }
    return true;
}

// Pass 4: the many-debits-many-credits hint.
void multiDebitCreditHint(EntryContext& ctx) {
    // This pass informs and cannot refuse: the validation continues whatever it finds.
    if (ctx.set.zdLX == 1 || !ctx.settings.multiJDHint) return;
    const IStringGrid& g = ctx.grid;
    bool monetary = false;
    // The hint matters only if at least one line's account has hb set, so the search stops at the
    // first. Codes missing from the lists count as not having it.
    for (int r = 1; r <= ctx.LineCount() && !monetary; ++r) {
        const AccountEntry* a = ctx.lists.Account(TrimmedCell(g, vcol::AccountCode, r));
        monetary = a && a->hb;
    }
    if (!monetary) return;
    int groups[2] = {0, 0};
    std::string previous[2];
    bool seen[2] = {false, false};
    for (int r = 1; r <= ctx.LineCount(); ++r) {
        const std::string code = TrimmedCell(g, vcol::AccountCode, r);
        const int cols[2] = {vcol::Debit, vcol::Credit};
        for (int side = 0; side < 2; ++side) {
            if (LenientNumber(g.cell(cols[side], r)) == 0) continue;
            // A group is a run of the same code on one side: debits A, A, B make 2 groups, A, B, A
            // make 3. Each side remembers its own last code, so a credit line between two debits
            // of A does not split them. The hint needs at least 2 groups on both sides.
            if (!seen[side] || code != previous[side]) ++groups[side];
            seen[side] = true;
            previous[side] = code;
        }
    }
    if (groups[0] > 1 && groups[1] > 1)
        ShowMsg(
            "应尽量少用多借多贷！\n\n为了计算现金流量表等的需要，应尽量少用多借多贷。\n"
            "没有多借多贷的凭证，会使得计算结果更加准确。\n\n"
            "注：同一明细会计科目在同一方向的只算一个，\n"
            "　　同一会计科目下有多个辅助科目也只算一个。\n\n"
            "★★★ 若不需要该提示的，可在[其他功能]-[运行参数设置]中去掉 ★★★");
}

// Pass 5, one cell; false after a refusal.
bool checkComplete(EntryContext& ctx, int col, int r) {
    // LineCellComplete makes the decision; the code below only picks the words for the column and
    // moves the cursor there.
    if (LineCellComplete(ctx, col, r)) return true;
    const IStringGrid& g = ctx.grid;
    std::string text = "第" + lineNo(r) + "行非法！" + kBlank;
    if (col == vcol::AccountName)
        text += "请在该行的[会计科目]栏处按 F5 重新选择一个会计科目！";
    else if (col == vcol::AuxName)
        text += "该行的会计科目：" + accountDescription(g, r) + kBlank +
                "所以，请在该行的[辅助科目]栏处按 F5 或回车，\n以便选择一个具体的辅助科目！";
    else
        text += "该行的会计科目：" + accountDescription(g, r) + "  需要录入额外的辅助账数据，" +
                kBlank + "所以，请在该行的借方或贷方金额栏处按 F5 ，\n以便输入相应的辅助账数据！";
    ShowMsg(text);
    ctx.view->MoveGridCursor(col, r);
    return false;
}

// Pass 6, one side of a line; false after a refusal.
bool checkQuantityTimesPrice(EntryContext& ctx, int r, bool debitSide) {
    const IStringGrid& g = ctx.grid;
    const int amountCol = debitSide ? vcol::Debit : vcol::Credit;
    const double amount = VerRoundTo(LenientNumber(g.cell(amountCol, r)), 2);
    const std::string attr = TrimmedCell(g, vcol::AccountAttr, r);
    // Only lines counted by quantity or foreign amount are tested: account attribute 4 or 14, or
    // auxiliary attribute 1. Mark "1" exempts a line, which the refusal text below describes as an
    // adjustment.
    const bool quantityLine =
        attr == "4" || attr == "14" || TrimmedCell(g, vcol::AuxAttr, r) == "1";
    if (amount == 0 || !quantityLine || TrimmedCell(g, vcol::Mark, r) == "1") return true;
    const double quantity =
        VerRoundTo(LenientNumber(g.cell(debitSide ? vcol::DebitQty : vcol::CreditQty, r)), 4);
    const double price =
        VerRoundTo(LenientNumber(g.cell(debitSide ? vcol::DebitPrice : vcol::CreditPrice, r)), 4);
    const std::string again =
        debitSide ? "请在借方处按 F5 重新输入！" : "请在贷方处按 F5 重新输入！";
    // Must come before the division by the quantity.
    if (quantity == 0) {
        ShowMsg("第" + lineNo(r) + "行非法！" + kBlank + "非调账情况下，数量(或外币)不能为 0 ！\n" +
                again);
        ctx.view->MoveGridCursor(amountCol, r);
        return false;
    }
    // The amount is turned into a unit price and compared with the one entered. Amount 100 and
    // quantity 3 give 33.3333: a price of 33.33 differs by 0.0033 and passes, 33.32 differs by
    // 0.0133 and is refused. The tolerance applies to the price, not the amount, so with quantity
    // 1000 and price 5 an amount of 5010 still passes.
    const double perUnit = VerRoundTo(amount / quantity, 4);
    // Both bounds belong to the tolerance; the small margin absorbs the binary remainder
    // of a difference of two 4-decimal values.
    if (std::fabs(perUnit - price) <= 0.01 + 1e-9) return true;
    ShowMsg("第" + lineNo(r) + "行非法！" + kBlank +
            (debitSide ? "借方金额 ≠借方数量(或外币) ×借方单价(或汇率)"
                       : "贷方金额 ≠贷方数量(或外币) ×贷方单价(或汇率)") +
            "\n" + num::text15(amount) + "≠" + num::text15(quantity) + "×" + num::text15(price) +
            "\n" + again);
    ctx.view->MoveGridCursor(amountCol, r);
    return false;
}

}  // namespace

// The cleaning has to come first, since checkLine refuses an amount that does not parse.
bool ValidateVoucherLines(EntryContext& ctx) {
    cleanAmountTexts(ctx);
    double debitSum = 0, creditSum = 0;
    for (int r = 1; r <= ctx.LineCount(); ++r)
        if (!checkLine(ctx, r, debitSum, creditSum)) return false;
    // The sums are rounded before they are compared because binary addition leaves a remainder:
    // debits of 0.1 and 0.2 add up to slightly more than a credit of 0.3.
    if (VerRoundTo(debitSum, 2) != VerRoundTo(creditSum, 2)) {
        ShowMsg("借贷方不平衡 ！");
        return false;
    }
    multiDebitCreditHint(ctx);
    // Within a line the account is tested before the auxiliary item and the amounts, whose rules
    // read the account's attribute.
    for (int r = 1; r <= ctx.LineCount(); ++r)
        for (int col : {vcol::AccountName, vcol::AuxName, vcol::Debit, vcol::Credit})
            if (!checkComplete(ctx, col, r)) return false;
    for (int r = 1; r <= ctx.LineCount(); ++r)
        for (bool debitSide : {true, false})
            if (!checkQuantityTimesPrice(ctx, r, debitSide)) return false;
    return true;
}

// Asking is not free of effects: the line's cells are normalised, and a lone sign in an amount
// cell is replaced. Without an open account set no cell counts as complete, and neither does a
// column that has no case here.
bool LineCellComplete(EntryContext& ctx, int col, int row) {
    if (!ctx.set.IsOpen()) return false;
    IStringGrid& g = ctx.grid;
    NormaliseLineCells(ctx, row);
    switch (col) {
        case vcol::Summary:
            return true;
        case vcol::AccountName:
            return !TrimmedCell(g, vcol::AccountName, row).empty() &&
                   !TrimmedCell(g, vcol::AccountCode, row).empty();
        case vcol::AuxName: {
            const std::string attr = TrimmedCell(g, vcol::AccountAttr, row);
            if (attr == "0") return true;
            // A comparison of texts: an empty attribute sorts before "0", so a line without an
            // account attribute is incomplete. Attributes from "0" upwards other than "0" itself
            // need both an auxiliary id and a name.
            if (attr < std::string("0")) return false;
            return TrimmedCell(g, vcol::AuxId, row) != "0" &&
                   !TrimmedCell(g, vcol::AuxName, row).empty();
        }
        case vcol::Debit:
        case vcol::Credit:
            break;
        default:
            return false;
    }
    // A lone sign is an entry broken off before its digits. Both amounts are put right whichever
    // column was asked about, because the rules below look at the debit for the credit column too.
    for (int c : {vcol::Credit, vcol::Debit}) {
        const std::string t = TrimmedCell(g, c, row);
        if (t == "-" || t == "+") g.setCell(c, row, "0.00");
    }
    const double debit = LenientNumber(g.cell(vcol::Debit, row));
    const double credit = LenientNumber(g.cell(vcol::Credit, row));
    if (!LineNeedsExtraData(ctx, row)) return true;
    // For this pair of attributes a counter id other than "0" completes the line; quantity and
    // price are not looked at.
    if (TrimmedCell(g, vcol::AccountAttr, row) == "2" &&
        TrimmedCell(g, vcol::AuxAttr, row) == "0" && TrimmedCell(g, vcol::CounterId, row) != "0")
        return true;
    const bool debitCol = col == vcol::Debit;
    // Lets the unused side pass. With debit 100 and credit 0 the credit column is complete at once
    // and the debit is examined; with debit 0, debit quantity "0" and credit 100 it is the other
    // way round. If both amounts are 0, the debit column passes and the credit column is reported
    // as incomplete by the next test.
    if (debitCol ? (debit == 0 && TrimmedCell(g, vcol::DebitQty, row) == "0") : debit != 0)
        return true;
    const double amount = debitCol ? debit : credit;
    if (amount == 0) return false;
    // Quantity, price and amount must agree by CheckPriceText; failing that, Mark "1" still
    // completes the cell, the same exemption checkQuantityTimesPrice grants.
    if (CheckPriceText(g.cell(debitCol ? vcol::DebitQty : vcol::CreditQty, row),
                       g.cell(debitCol ? vcol::DebitPrice : vcol::CreditPrice, row),
                       g.cell(debitCol ? vcol::Debit : vcol::Credit, row)))
        return true;
    return TrimmedCell(g, vcol::Mark, row) == "1";
}
