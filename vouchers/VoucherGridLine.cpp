/*
 * Reads and tidies single lines of the voucher grid and builds the texts the window shows for
 * them: totals, unit, line panel and hints. Cells are texts, so routines that inspect a line first
 * turn empty number cells into "0", which means that even asking for a description or a hint can
 * write to the grid. ShowVoucherTotals is where the grid is added up; it leaves the sums in the
 * shared context for other code to compare and passes their texts to the view.
 */
#include "vouchers/VoucherGridLine.h"

#include "core/MyPeriods.h"
#include "core/MyStrGrdUtils.h"
#include "core/MyVer.h"
#include "platform/text/Number.h"

// The index is the grid column, 0 to 5, here and in the widths below, so both arrays must keep the
// same order.
const char* const kVoucherColumnHeaders[6] = {"行号",     "摘要",     "会计科目",
                                              "辅助科目", "借方金额", "贷方金额"};
const int kVoucherColumnWidths[6] = {28, 225, 235, 193, 141, 141};

namespace {

bool isLine(const IStringGrid& g, int row) { return row >= 1 && row <= g.rowCount() - 1; }

}  // namespace

void RenumberLines(IStringGrid& grid) {
    for (int r = 1; r < grid.rowCount(); ++r) grid.setCell(vcol::LineNo, r, std::to_string(r));
}

// A cell holding only blanks counts as empty too. The header and rows outside the grid are
// ignored, and the line is not marked changed.
void NormaliseLineCells(IStringGrid& grid, int row) {
    if (!isLine(grid, row)) return;
    for (int c :
         {vcol::Debit, vcol::Credit, vcol::AccountAttr, vcol::AuxId, vcol::AuxAttr, vcol::CounterId,
          vcol::DebitQty, vcol::DebitPrice, vcol::CreditQty, vcol::CreditPrice})
        if (TrimmedCell(grid, c, row).empty()) grid.setCell(c, row, "0");
}

void NormaliseLineCells(EntryContext& ctx, int row) { NormaliseLineCells(ctx.grid, row); }

// Not a pure query: it normalises the line's number cells before reading the attributes.
bool LineNeedsExtraData(EntryContext& ctx, int row) {
    if (!ctx.set.IsOpen()) return false;
    NormaliseLineCells(ctx, row);
    const std::string attr = TrimmedCell(ctx.grid, vcol::AccountAttr, row);
    return attr == "14" || attr == "4" || attr == "2" ||
           TrimmedCell(ctx.grid, vcol::AuxAttr, row) == "1";
}

std::string LineUnitText(EntryContext& ctx, int row, int style) {
    const IStringGrid& g = ctx.grid;
    const int attr = int(WholeNumber(g.cell(vcol::AccountAttr, row)).value_or(0));
    std::string text;
    const std::string auxCell = TrimmedCell(g, vcol::AuxId, row);
    if (auxCell != "0" && !auxCell.empty()) {
        // A subject that is not in the window's lists gives no entry, and the text stays empty.
        const AuxEntry* aux = ctx.lists.Aux(WholeNumber(auxCell).value_or(0));
        if (aux) {
            // The account's attribute decides first: with 4 or 14 the unit of measure is taken
            // even if the subject is kept in a foreign currency.
            if (attr == 4 || attr == 14)
                text = aux->dwmc;
            else if (TrimmedCell(g, vcol::AuxAttr, row) == "1")
                text = aux->wbMC;
        }
    }
    if (text.empty()) return text;
    switch (style) {
        case 1:
            return "[" + text + "]";
        case 2:
            return "计量单位：" + text;
        case 3:
            return "[计量单位：" + text + "]";
        default:
            return text;
    }
}

VoucherTotals TotalsTexts(double debit, double credit) {
    VoucherTotals t;
    t.debit = num::formatN(debit, 2, 12);
    t.credit = num::formatN(credit, 2, 12);
    // Signed: 100 debit against 80 credit shows 20, the reverse shows -20.
    const double difference = debit - credit;
    if (difference != 0) t.difference = "借贷差＝" + num::formatN(difference, 2, 12);
    return t;
}

void ShowVoucherTotals(EntryContext& ctx) {
    // Reset before the check for an open set, so without one the context holds zeros and not the
    // sums of an earlier voucher.
    ctx.DebitTotal = ctx.CreditTotal = 0;
    if (!ctx.set.IsOpen()) {
        ctx.view->TotalsShown({});
        return;
    }
    for (int r = 1; r < ctx.grid.rowCount(); ++r) {
        // Rounding after every line keeps binary remainders from building up, since other code
        // compares the two totals with ==. Debits of 0.1 and 0.2 add up to slightly more than 0.3
        // in binary; rounded, they equal a single credit of 0.3.
        ctx.DebitTotal =
            VerRoundTo(ctx.DebitTotal + LenientNumber(ctx.grid.cell(vcol::Debit, r)), 2);
        ctx.CreditTotal =
            VerRoundTo(ctx.CreditTotal + LenientNumber(ctx.grid.cell(vcol::Credit, r)), 2);
    }
    ctx.view->TotalsShown(TotalsTexts(ctx.DebitTotal, ctx.CreditTotal));
}

LineDetail DescribeLine(EntryContext& ctx, int row) {
    LineDetail d;
    IStringGrid& g = ctx.grid;
    // The result still has shown = false here, which tells the caller to hide the panel.
    if (!isLine(g, row) || !ctx.set.IsOpen() || TrimmedCell(g, vcol::AccountCode, row).empty())
        return d;
    d.shown = true;
    NormaliseLineCells(ctx, row);
    const std::string attr = TrimmedCell(g, vcol::AccountAttr, row);
    static const char* const quantityCaptions[4] = {"借方数量：", "借方单价：", "贷方数量：",
                                                    "贷方单价："};
    static const char* const currencyCaptions[4] = {"借方外币：", "借方汇率：", "贷方外币：",
                                                    "贷方汇率："};
    const char* const* captions = nullptr;
    if (attr == "4" || attr == "14") captions = quantityCaptions;
    // Tested second, so a foreign-currency subject replaces the quantity captions even on a
    // quantity account.
    if (TrimmedCell(g, vcol::AuxAttr, row) == "1") captions = currencyCaptions;
    d.quantityShown = captions != nullptr;
    d.journalShown = attr == "2";
    d.kjdm = "会计代码：" + g.cell(vcol::AccountCode, row);
    d.kjsx = "科目属性：" + AttributeName(int(WholeNumber(attr).value_or(0)), false) + " " +
             LineUnitText(ctx, row, 1);
    const int values[4] = {vcol::DebitQty, vcol::DebitPrice, vcol::CreditQty, vcol::CreditPrice};
    // Without captions of its own the line falls back to the quantity ones, so the texts are
    // filled even when quantityShown is false.
    for (int i = 0; i < 4; ++i)
        d.quantity[i] =
            std::string(captions ? captions[i] : quantityCaptions[i]) + g.cell(values[i], row);
    d.journal[0] = "对方单位：" + g.cell(vcol::CounterName, row);
    d.journal[1] = "票据类型：" + g.cell(vcol::BillType, row);
    d.journal[2] = "票据号码：" + g.cell(vcol::BillNo, row);
    return d;
}

std::string ColumnHint(EntryContext& ctx, int col, int row, bool editable) {
    if (!ctx.set.IsOpen() || !editable) return {};
    // An empty attribute becomes "0" here, which the text comparison for the auxiliary column then
    // reads as no attribute.
    NormaliseLineCells(ctx, row);
    switch (col) {
        case vcol::Summary:
            return "直接输入或按 F5 调出选择摘要的界面";
        case vcol::AccountName:
            return "直接输入代码/拼音码/五笔码，或 回车 或 F5 "
                   "调出会计科目选择界面(回车仅新增时有效)";
        case vcol::AuxName:
            // The account has an attribute: its text sorts after "0".
            if (TrimmedCell(ctx.grid, vcol::AccountAttr, row) > std::string("0"))
                return "按回车 或 F5 调出辅助科目选择界面(回车仅新增时有效)";
            return {};
        case vcol::Debit:
        case vcol::Credit:
            if (LineNeedsExtraData(ctx, row))
                return "按回车 或 F5 调出辅助账输入界面(回车仅有金额时有效)";
            return "按等号键 = 调出计算器；按空格键自动借贷平衡";
        default:
            return {};
    }
}

void RemoveGridRow(IStringGrid& grid, int row) {
    const int last = grid.rowCount() - 1;
    if (row < 0 || row > last) return;
    // The row is first moved to the end, which shifts the rows below it up by one, and then cut
    // off; the other order would lose the last line. Removing row 2 of rows 0 to 4 turns rows 3
    // and 4 into 2 and 3, and the count becomes 4. Column 0 keeps its old numbers until
    // RenumberLines runs.
    grid.relocateRow(row, last);
    grid.setRowCount(last);
}
