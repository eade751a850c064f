/*
 * Carries out what keys and pickers do to a line of the voucher grid, whose cells are all texts.
 * An operation typically checks its preconditions, writes the cells, marks the line changed and,
 * where it changed amounts, has ShowVoucherTotals add up the grid again. That last step matters
 * because Space, automatic balancing and Enter work from DebitTotal and CreditTotal in the shared
 * context. A typed account code runs through QuickAccountEntry, ApplyChosenAccount and
 * AutoBalanceLine, in that order. Opening pickers and adding the line that Enter asks for are left
 * to the caller.
 */
#include "vouchers/VoucherGridKeys.h"

#include "core/MyStrGrdUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherValidation.h"

const char* const kGridGuidance =
    "若要查询一笔　凭证，直接输入：年、月、凭证号，再回车即可。\n"
    "\n"
    "若要输入新的　凭证，需要先点击【新增一笔】按钮。\n"
    "\n"
    "若要修改、删除凭证，需要先输入要修改或删除的：年、月、凭证号，\n"
    "　　　　　　　　　　再点击【修改本笔】或【删除本笔】按钮。";
const char* const kChooseSetFirst = "请先选择一个账套！";
const char* const kChooseAccountFirst = "请先在会计科目栏选择一个会计科目，才能选择辅助科目。";
const char* const kAccountHasNoAttribute =
    "对应的会计科目没有属性，所以无法选择辅助科目。\r"
    "\r"
    "\r"
    "如果需要核算到辅助科目，\r"
    "需先在 [基础设置]－[会计科目设置] 里对会计科目设置某种属性，\r"
    "\r"
    "　　如：[单位]，\r"
    "\r"
    "才能在辅助科目栏选择一个具体的辅助科目，\r"
    "\r"
    "　　如：甲公司";

namespace {

// Both ends are included: from 2 to 17 empties sixteen cells.
void clearColumns(IStringGrid& g, int row, int from, int to) {
    for (int c = from; c <= to; ++c) g.setCell(c, row, std::string());
}

// An amount cell that counts as empty for balancing.
bool zeroText(const std::string& t) { return t.empty() || t == "0" || t == "0.0" || t == "0.00"; }

}  // namespace

void MarkLineChanged(EntryContext& ctx, int row) {
    ctx.grid.setCell(vcol::Changed, row, "*");
    ctx.EntryModified = true;
}

bool GridMayAct(EntryContext& ctx) {
    if (!ctx.set.IsOpen()) {
        ShowMsg(kChooseSetFirst);
        return false;
    }
    // The row count includes the header, so 2 rows mean a single line. Outside browsing, a grid of
    // one line passes.
    if (ctx.EntryMode == VoucherEntryMode::Browsing && ctx.grid.rowCount() <= 2) {
        ShowMsg(kGridGuidance);
        return false;
    }
    return true;
}

int SpaceInAmountCell(EntryContext& ctx, int col, int row) {
    IStringGrid& g = ctx.grid;
    if ((col != vcol::Debit && col != vcol::Credit) || row < 1 || row > ctx.LineCount()) return -1;
    const double d = LenientNumber(g.cell(vcol::Debit, row));
    const double c = LenientNumber(g.cell(vcol::Credit, row));
    // Moves amount, quantity and price together, so the quantity data stays on the side of its
    // amount. The source cells become "0" rather than empty. The captured row must be a valid
    // line, which the check above ensures.
    auto move = [&](int amountFrom, int amountTo, int qtyFrom, int qtyTo, int priceFrom,
                    int priceTo) {
        for (auto [from, to] : {std::pair{amountFrom, amountTo}, std::pair{qtyFrom, qtyTo},
                                std::pair{priceFrom, priceTo}}) {
            g.setCell(to, row, g.cell(from, row));
            g.setCell(from, row, "0");
        }
        MarkLineChanged(ctx, row);
        ShowVoucherTotals(ctx);
    };
    // The cursor must stand on the side that holds the amount. With 100 in debit and 0 in credit,
    // Space in debit moves the 100 to credit, while Space in credit matches no case and gives -1,
    // as does a line with amounts on both sides.
    if (col == vcol::Debit && d != 0 && c == 0) {
        move(vcol::Debit, vcol::Credit, vcol::DebitQty, vcol::CreditQty, vcol::DebitPrice,
             vcol::CreditPrice);
        return vcol::Credit;
    }
    if (col == vcol::Credit && d == 0 && c != 0) {
        move(vcol::Credit, vcol::Debit, vcol::CreditQty, vcol::DebitQty, vcol::CreditPrice,
             vcol::DebitPrice);
        return vcol::Debit;
    }
    // The line itself adds nothing to the totals, so their difference is the amount that balances
    // the voucher. With totals of 300 debit and 100 credit, Space in the credit cell fills 200,
    // and in the debit cell -200.
    if (d == 0 && c == 0) {
        const double fill = col == vcol::Debit ? ctx.CreditTotal - ctx.DebitTotal
                                               : ctx.DebitTotal - ctx.CreditTotal;
        // Subtracting two rounded doubles can leave a binary remainder, so the difference is
        // rounded again before it becomes text.
        g.setCell(col, row, num::text15(VerRoundTo(fill, 2)));
        MarkLineChanged(ctx, row);
        ShowVoucherTotals(ctx);
        return col;
    }
    return -1;
}

// The two cleared ranges leave out columns 18 and 19, so a stored line keeps its id and is still
// the same line when saved. Clearing must come first, because the cells written afterwards lie
// inside those ranges.
void ApplyChosenAccount(EntryContext& ctx, int row, const ChosenAccount& account) {
    IStringGrid& g = ctx.grid;
    clearColumns(g, row, vcol::AccountName, vcol::Mark);
    clearColumns(g, row, vcol::CounterName, vcol::Side);
    g.setCell(vcol::AccountCode, row, account.dm);
    g.setCell(vcol::AccountAttr, row, std::to_string(account.sx));
    // The stored attribute is set equal to the current one, so ClearAttributeDrift finds no drift
    // on a line whose account was just chosen.
    g.setCell(vcol::StoredAccountAttr, row, std::to_string(account.sx));
    g.setCell(vcol::Category, row, std::to_string(account.lb));
    g.setCell(vcol::Side, row, std::to_string(account.fx));
    g.setCell(vcol::AccountName, row, account.mc);
    MarkLineChanged(ctx, row);
    // The line's amounts went with its old account: the totals say so at once, not only when
    // another amount is typed.
    ShowVoucherTotals(ctx);
}

QuickEntry QuickAccountEntry(EntryContext& ctx, int row) {
    IStringGrid& g = ctx.grid;
    // The cut to 20 bytes comes before the trimming, so leading spaces use up part of the 20.
    const std::string t = gbk::asciiLower(Trimmed(VerLeftStr(g.cell(vcol::AccountName, row), 20)));
    // A name typed in Chinese is no code or initials: the picker's own search serves it.
    if (t.empty() || static_cast<unsigned char>(t[0]) >= 0x80) return QuickEntry::Skipped;
    const AccountEntry* a = ctx.lists.AccountByCodeOrInitials(t);
    if (!a) {
        g.setCell(vcol::AccountName, row, std::string());
        return QuickEntry::NotFound;
    }
    ApplyChosenAccount(ctx, row, {a->dm, a->mc, a->sx, a->lb, a->fx});
    // Applying the account has just emptied the amounts and the subject, which is the state
    // AutoBalanceLine requires before it fills a line.
    AutoBalanceLine(ctx, row);
    return QuickEntry::Found;
}

bool ClearAttributeDrift(EntryContext& ctx, int row) {
    IStringGrid& g = ctx.grid;
    const std::string now = TrimmedCell(g, vcol::AccountAttr, row);
    // The stored attribute is compared as text: "4" and "14" sort after "0", an empty cell before
    // it. Stored "4" with "0" now is drift and clears the line's auxiliary data; stored "4" with
    // "2" now is left alone.
    if (!(TrimmedCell(g, vcol::StoredAccountAttr, row) > std::string("0")) ||
        !(now == "0" || now.empty()))
        return false;
    g.setCell(vcol::AuxId, row, "0");
    g.setCell(vcol::AuxAttr, row, "0");
    g.setCell(vcol::AuxName, row, std::string());
    for (int c : {vcol::DebitQty, vcol::DebitPrice, vcol::CreditQty, vcol::CreditPrice})
        g.setCell(c, row, "0");
    g.setCell(vcol::Mark, row, std::string());
    MarkLineChanged(ctx, row);
    return true;
}

bool AuxPickerMayOpen(EntryContext& ctx, int row) {
    const IStringGrid& g = ctx.grid;
    if (TrimmedCell(g, vcol::AccountCode, row).empty()) {
        ShowMsg(kChooseAccountFirst);
        return false;
    }
    const std::string attr = TrimmedCell(g, vcol::AccountAttr, row);
    if (attr == "0") {
        ShowMsg(kAccountHasNoAttribute);
        return false;
    }
    // Text order again: an empty attribute sorts before "0", so the picker stays closed, here
    // without a message.
    return attr > std::string("0");
}

std::string AuxCategoryFor(const std::string& accountAttr) {
    const std::string a = Trimmed(accountAttr);
    if (a == "2") return "1";
    if (a == "4") return "3";
    if (a == "14") return "13";
    return a;
}

// Amounts, quantities and prices are not touched; only the subject and the counterparty and bill
// data that belonged to the previous one change.
void ApplyChosenAux(EntryContext& ctx, int row, const ChosenAux& aux) {
    IStringGrid& g = ctx.grid;
    g.setCell(vcol::AuxId, row, std::to_string(aux.id));
    g.setCell(vcol::AuxAttr, row, std::to_string(aux.sx));
    g.setCell(vcol::AuxName, row, aux.mc);
    for (int c : {vcol::CounterId, vcol::BillType, vcol::BillNo, vcol::Mark, vcol::CounterName})
        g.setCell(c, row, std::string());
    g.setCell(vcol::StoredAuxAttr, row, std::to_string(aux.sx));
    MarkLineChanged(ctx, row);
}

int ApplyChosenAuxes(EntryContext& ctx, int row, const std::vector<ChosenAux>& chosen) {
    if (chosen.empty() || row < 1 || row > ctx.LineCount()) return 0;
    IStringGrid& g = ctx.grid;
    // Copies are written to the rows directly after this one, which on any line but the last would
    // overwrite existing lines.
    if (chosen.size() == 1 || row != ctx.LineCount()) {
        ApplyChosenAux(ctx, row, chosen.front());
        return 1;
    }
    const int extra = int(chosen.size()) - 1;
    // The copies are new lines: were they to keep the stored line's id, the save would
    // edit that one row once per copy and lose the others.
    std::vector<std::string> line = g.rowCells(row);
    for (int c : {int(vcol::LineId), int(vcol::Changed)})
        if (c < int(line.size())) line[size_t(c)].clear();
    g.setRowCount(g.rowCount() + extra);
    for (int i = 1; i <= extra; ++i) g.setRowCells(row + i, line);
    for (int i = 0; i <= extra; ++i) ApplyChosenAux(ctx, row + i, chosen[size_t(i)]);
    // Each copy still carries the line number of the row it came from.
    RenumberLines(g);
    ctx.view->MoveGridCursor(vcol::Debit, row);
    return extra + 1;
}

void AutoBalanceLine(EntryContext& ctx, int row) {
    if (ctx.view->DemoActive() || !ctx.settings.autoBalance) return;
    // The totals are recomputed first, so the need is worked out from the cells as they are now
    // and not from an earlier state. This also refreshes the display when the line is then left
    // alone.
    ShowVoucherTotals(ctx);
    const double d = ctx.DebitTotal, c = ctx.CreditTotal;
    double debitNeed = 0, creditNeed = 0;
    if (d - c > 0)
        creditNeed = VerRoundTo(d - c, 2);
    else
        debitNeed = VerRoundTo(c - d, 2);
    if (row < 1 || row > ctx.LineCount() || d == c) return;
    IStringGrid& g = ctx.grid;
    if (!zeroText(TrimmedCell(g, vcol::Debit, row)) || !zeroText(TrimmedCell(g, vcol::Credit, row)))
        return;
    // This tests for empty text, so a "0" in the subject cell counts as filled. Right after
    // ApplyChosenAccount the subject cell is empty and the line passes.
    if (!TrimmedCell(g, vcol::AccountAttr, row).empty() &&
        !TrimmedCell(g, vcol::AuxId, row).empty())
        return;
    const std::string category = TrimmedCell(g, vcol::Category, row);
    // Income stays on the credit side and expense on the debit side, with the sign reversed where
    // needed. If debit is short by 200, an income line gets -200 in credit; if credit is short by
    // 200, an expense line gets -200 in debit. Either way the totals meet.
    if (category == "3" && debitNeed != 0) {
        creditNeed = -debitNeed;
        debitNeed = 0;
    } else if (category == "5" && creditNeed != 0) {
        debitNeed = -creditNeed;
        creditNeed = 0;
    }
    // Both sides are written, the one without a need as zero.
    g.setCell(vcol::Debit, row, num::text15(debitNeed));
    g.setCell(vcol::Credit, row, num::text15(creditNeed));
    ShowVoucherTotals(ctx);
    MarkLineChanged(ctx, row);
}

EnterMove EnterReleased(EntryContext& ctx, int col, int row) {
    EnterMove m;
    if (row < 1 || row > ctx.LineCount() || !LineCellComplete(ctx, col, row)) return m;
    // Moves one column to the right up to the credit cell; from there on Enter leaves the line.
    if (col < vcol::Credit) {
        m = {EnterMove::MoveTo, col + 1, row};
    } else if (row < ctx.LineCount()) {
        IStringGrid& g = ctx.grid;
        if (TrimmedCell(g, vcol::Summary, row + 1).empty())
            g.setCell(vcol::Summary, row + 1, g.cell(vcol::Summary, row));
        m = {EnterMove::MoveTo, vcol::Summary, row + 1};
    } else if (ctx.DebitTotal != ctx.CreditTotal) {
        // Only the kind is set; col and row stay -1. The totals compared are those last left in
        // the context, since nothing is recomputed here.
        m.kind = EnterMove::AddLine;
    }
    return m;
}

// Reads the cells without checking the row, so the caller must pass an existing line.
LedgerViewRequest LedgerRequestForLine(EntryContext& ctx, int row) {
    const IStringGrid& g = ctx.grid;
    LedgerViewRequest r;
    r.year = ctx.Head(HeaderField::Year);
    r.month = ctx.Head(HeaderField::Month);
    r.dbName = ctx.set.dbName;
    r.setName = ctx.set.name;
    r.kjdm = g.cell(vcol::AccountCode, row);
    r.kjmc = g.cell(vcol::AccountName, row);
    r.fzmc = g.cell(vcol::AuxName, row);
    r.kind = r.fzmc.empty() ? 1 : 2;
    // A line whose account or subject has left the window's lists has empty cells here.
    r.fzId = std::to_string(WholeNumber(g.cell(vcol::AuxId, row)).value_or(0));
    r.kjsx = int(WholeNumber(g.cell(vcol::AccountAttr, row)).value_or(0));
    r.fzsx = int(WholeNumber(g.cell(vcol::AuxAttr, row)).value_or(0));
    // Uses the kind set above: a quantity account without a subject is kind 1, so the box stays
    // hidden even with attribute 4 or 14.
    r.quantityBoxShown = r.kind == 2 && (r.fzsx == 1 || r.kjsx == 4 || r.kjsx == 14);
    r.setCaption = "账套：" + r.setName;
    r.accountCaption = "科目：" + r.kjmc + (r.kind == 2 ? "－－" + r.fzmc : std::string());
    return r;
}
