/*
 * Spreads the amounts of ticked source rows over ticked target rows and writes both sides as
 * voucher lines. CheckAllocation tests the ticks and the typed basis, AllocateAmounts builds the
 * totals in the targets' AmountResult column, and WriteAllocationToVoucher copies that column to
 * one side and the sources' own amounts to the other. The target grid carries the result between
 * the steps, so allocating has to come before writing, and the ticks, which are read anew in each
 * step, must stay the same in between.
 */
#include "vouchers/VoucherAlloc.h"

#include <vector>

#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/VoucherGridLine.h"

namespace {

// Rows come in grid order, heading left out; the last target in this order takes the rounding
// remainder.
std::vector<int> tickedRows(const IStringGrid& g) {
    std::vector<int> out;
    for (int r = 1; r < g.rowCount(); ++r)
        if (RowTicked(g, r)) out.push_back(r);
    return out;
}

}  // namespace

bool CheckAllocation(const IStringGrid& from, IStringGrid& to, AllocMethod method, int mode) {
    if (tickedRows(from).empty()) {
        ShowMsg("没有选中任何待分配科目！\n\n注：可以对上方表格进行双击，以选中待分配的科目");
        return false;
    }
    const std::vector<int> targets = tickedRows(to);
    if (targets.empty()) {
        ShowMsg("没有选中任何目标科目！\n\n注：可以对下方表格进行双击，以选中要分配到哪些科目去");
        return false;
    }
    if (method == AllocMethod::ByTyped) {
        for (int r : targets)
            if (gbk::trim(to.cell(fcol::Formula, r)).empty()) {
                ShowMsg(
                    "你选择了手工录入分配依据，就应该在下方表格的[录入]列录入！\n\n请见：第行号为" +
                    to.cell(fcol::RowNo, r) + "的行");
                return false;
            }
        // Runs once no basis is missing, so a refusal leaves the typed texts alone. Text that is
        // no number becomes 0.
        for (int r : targets)
            to.setCell(fcol::Formula, r,
                       num::text15(num::parse(to.cell(fcol::Formula, r)).value_or(0.0)));
    }
    // Mode 2 also asks for a result in at least one ticked row. A "0" counts as a result; only an
    // empty cell does not.
    if (mode == 2) {
        bool any = false;
        for (int r : targets)
            if (!to.cell(fcol::AmountResult, r).empty()) any = true;
        if (!any) {
            ShowMsg(
                "下方表格中，已选中的行，其 [分配后金额] 列均为空！\n\n请先点击 [分配] "
                "按钮进行分配。");
            return false;
        }
    }
    return true;
}

bool AllocateAmounts(const IStringGrid& from, IStringGrid& to, AllocMethod method) {
    const std::vector<int> targets = tickedRows(to);
    const int n = int(targets.size());
    // The shares are added onto AmountResult below, so without this reset a second run would
    // double the amounts.
    for (int r : targets)
        for (int c : {int(fcol::QtyResult), int(fcol::AmountResult), int(fcol::ShareQty),
                      int(fcol::ShareAmount)})
            to.setCell(c, r, "0");
    if (n == 0) return false;
    // Each source is split by itself, so its rounding remainder stays within its own shares.
    // ShareAmount is reset per source and ends up showing the last one split, while AmountResult
    // adds them up.
    for (int k : tickedRows(from)) {
        const double a = LenientNumber(from.cell(fcol::Amount, k));
        if (a == 0) continue;
        for (int r = 1; r < to.rowCount(); ++r) {
            to.setCell(fcol::ShareQty, r, "0");
            to.setCell(fcol::ShareAmount, r, "0");
        }
        std::vector<double> shares(size_t(n), 0.0);
        if (method == AllocMethod::Equally) {
            // The last target takes what is left: 100 over three gives 33.33, 33.33 and 33.34.
            const double s = VerRoundTo(a / n, 2);
            for (int i = 0; i < n - 1; ++i) shares[size_t(i)] = s;
            shares[size_t(n - 1)] = a - (n - 1) * s;
        } else {
            const int basisCol = method == AllocMethod::ByAmount ? fcol::Amount : fcol::Formula;
            double total = 0;
            for (int r : targets) total += LenientNumber(to.cell(basisCol, r));
            // Bases that cancel out, such as 5 and -5, end here too, before the division.
            if (total == 0) {
                ShowMsg("目标科目合计为0，无法分配！");
                return false;
            }
            double given = 0;
            for (int i = 0; i < n - 1; ++i) {
                shares[size_t(i)] =
                    VerRoundTo(a * LenientNumber(to.cell(basisCol, targets[size_t(i)])) / total, 2);
                given += shares[size_t(i)];
            }
            // Taking the rest keeps the sum exact: 100 on bases 1, 1 and 4 gives 16.67, 16.67 and
            // 66.66, where rounding the last by itself would give 66.67.
            shares[size_t(n - 1)] = a - given;
        }
        for (int i = 0; i < n; ++i) {
            const int r = targets[size_t(i)];
            to.setCell(fcol::ShareAmount, r, num::text15(shares[size_t(i)]));
            to.setCell(
                fcol::AmountResult, r,
                num::text15(LenientNumber(to.cell(fcol::AmountResult, r)) + shares[size_t(i)]));
        }
    }
    // Rounds away the binary residue that the subtractions and additions leave behind.
    for (int r : targets)
        to.setCell(fcol::AmountResult, r,
                   num::text15(VerRoundTo(LenientNumber(to.cell(fcol::AmountResult, r)), 2)));
    ShowMsg("分配完毕！请见下方表格的[分配后金额]列\n\n如果没错，可点击 [填入凭证]");
    return true;
}

// Cuts at the first blank: "管理费用 办公费" gives "管理费用". A name without a blank, or starting with one,
// comes back whole.
std::string FirstLevelName(const std::string& name) {
    const size_t blank = name.find(' ');
    if (blank == std::string::npos || blank == 0) return name;
    return name.substr(0, blank);
}

// Writes one line per ticked row from Row on, growing the grid as needed, and returns the row
// after the last, where the other side continues.
int AllocToVoucherLines(IStringGrid& g, const IStringGrid& rows, bool targets, bool debit,
                        const std::string& fromFirst, const std::string& toFirst, int row) {
    for (int k = 1; k < rows.rowCount(); ++k) {
        if (!RowTicked(rows, k)) continue;
        if (row >= g.rowCount()) g.setRowCount(row + 1);
        const std::string attr = rows.cell(fcol::AccountAttr, k);
        const std::string auxAttr = rows.cell(fcol::AuxAttr, k);
        // A source line's summary names its own account; target lines name the first ticked
        // source, since a target may gather several.
        const std::string own =
            targets ? fromFirst : FirstLevelName(rows.cell(fcol::AccountName, k));
        g.setCell(vcol::Summary, row, "科目分配(" + own + "→" + toFirst + ")");
        g.setCell(vcol::AccountName, row, rows.cell(fcol::AccountName, k));
        g.setCell(vcol::AuxName, row, rows.cell(fcol::AuxName, k));
        g.setCell(vcol::AccountCode, row, rows.cell(fcol::Code, k));
        g.setCell(vcol::AccountAttr, row, attr);
        g.setCell(vcol::StoredAccountAttr, row, attr);
        g.setCell(vcol::AuxId, row, rows.cell(fcol::AuxId, k));
        g.setCell(vcol::AuxAttr, row, auxAttr);
        g.setCell(vcol::StoredAuxAttr, row, auxAttr);
        g.setCell(vcol::Changed, row, "*");
        g.setCell(vcol::Category, row, rows.cell(fcol::Category, k));
        g.setCell(vcol::Side, row, rows.cell(fcol::AccountSide, k));
        if (targets) {
            g.setCell(debit ? vcol::Debit : vcol::Credit, row, rows.cell(fcol::AmountResult, k));
        } else {
            const std::string amount = rows.cell(fcol::Amount, k);
            const std::string qty = rows.cell(fcol::Quantity, k);
            // Source lines carry their quantity and a price worked out from quantity and amount;
            // target lines get an amount alone, as quantities are not allocated.
            const double price =
                LinePrice(attr, auxAttr, LenientNumber(qty), LenientNumber(amount));
            g.setCell(debit ? vcol::Debit : vcol::Credit, row, amount);
            g.setCell(debit ? vcol::DebitQty : vcol::CreditQty, row, qty);
            g.setCell(debit ? vcol::DebitPrice : vcol::CreditPrice, row, num::text15(price));
        }
        ++row;
    }
    return row;
}

void WriteAllocationToVoucher(EntryContext& ctx, const IStringGrid& from, const IStringGrid& to,
                              bool outDebit) {
    std::string fromFirst, toFirst;
    // Stops at the first ticked row that yields a name.
    for (int r = 1; r < from.rowCount() && fromFirst.empty(); ++r)
        if (RowTicked(from, r)) fromFirst = FirstLevelName(from.cell(fcol::AccountName, r));
    for (int r = 1; r < to.rowCount() && toFirst.empty(); ++r)
        if (RowTicked(to, r)) toFirst = FirstLevelName(to.cell(fcol::AccountName, r));
    IStringGrid& g = ctx.grid;
    int row = g.rowCount() - 1;
    // Appends at the end of the voucher: a last row without an account name is used itself,
    // otherwise the lines start below it.
    if (!g.cell(vcol::AccountName, row).empty()) ++row;
    // Either way the debit lines are written first, so the order of the two grids swaps with the
    // side.
    if (outDebit) {
        row = AllocToVoucherLines(g, from, false, true, fromFirst, toFirst, row);
        AllocToVoucherLines(g, to, true, false, fromFirst, toFirst, row);
    } else {
        row = AllocToVoucherLines(g, to, true, true, fromFirst, toFirst, row);
        AllocToVoucherLines(g, from, false, false, fromFirst, toFirst, row);
    }
    RenumberLines(g);
    ctx.EntryModified = true;
    ShowVoucherTotals(ctx);
    ShowMsg("填入完毕！");
}
