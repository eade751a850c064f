/*
 * Adds a voucher line's summary to the shared table zyGL after a lookup finds it absent, and holds
 * the query for the picker.
 */
#include "vouchers/SummaryLibrary.h"

#include "core/MyStrUtils.h"
#include "platform/base/MessageSink.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLineTable.h"

const char* const kSummaryPickerSql = "select py,wb,mc from zyGL order by py";

bool SaveLineSummary(EntryContext& ctx, int col, int row) {
    if (!ctx.set.IsOpen() || col <= 0 || row <= 0 || row > ctx.LineCount()) return false;
    // Cut before both the lookup and the insert, so a long summary is compared in the very form it
    // is stored in.
    const std::string summary = CutSummary(ctx.grid.cell(vcol::Summary, row));
    if (summary.empty()) return false;
    const db::Database d = EntryDatabase("cwSys.mdb");
    try {
        if (d.scalar("select count(*) from zyGL where mc = ?", {summary}).asInteger() > 0) {
            ShowMsg("摘要库中已经有此摘要：[" + summary + "]");
            return false;
        }
        d.exec("insert into zyGL (mc, py, wb) values (?, ?, ?)",
               {summary, PinyinInitialsOf(summary, 1, 40), WubiInitialsOf(summary, 1, 40)});
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    ShowMsg("摘要保存完毕！");
    return true;
}
