/*
 * Hands the balance and voucher rows of a parent account to its first child. The checks read the
 * open chart, then one statement list goes to RunChartStatements and the chart is requeried. The
 * one-argument form takes the child from JcKm2SNew, which must be filled beforehand.
 */
#include "accountsets/AccountDataMove.h"

#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

int MoveParentDataToChild(db::RecordSet& chart, const AccountFields& child) {
    AccountFields values = child;
    values.dm = gbk::trim(child.dm);
    const std::string parent = ParentAccountCode(values.dm);
    if (parent == values.dm) return AddNextKjdmFailed;  // a level-1 code has no parent

    // The search moves the cursor, so sx is read while it stands on the parent, before the
    // bookmark restores the row.
    const auto mark = chart.GetBookmark();
    const bool hasParent = AccountCodeInChart(chart, parent, ChartSearch::Code);
    const int parentAttr = hasParent ? int(chart.FieldByName("sx").AsInteger()) : 0;
    if (mark) chart.GotoBookmark(mark);
    if (!hasParent) {
        ShowMsg("非法：该代码的上级不存在，不能增加！");
        return AddNextKjdmFailed;
    }
    if (values.sx != parentAttr) {
        ShowMsg("要增加的那个代码的核算属性一定要与其上级保持一致！");
        return AddNextKjdmFailed;
    }

    // The child exists before any row names it.
    const AccountFields s = StoredAccountFields(values);
    // With parent 1001 and child 100101, rows naming 1001 end up naming 100101, which becomes the
    // leaf.
    const std::vector<ChartStatement> move = {
        {"insert into kjkmGL (dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz) "
         "values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
         {s.dm, s.mc, s.py, s.wb, s.jc, s.lb, s.fx, s.sx, s.hb, s.bz}},
        {"update yeGL set kjdm = ? where kjdm = ?", {s.dm, parent}},
        {"update pzGL set kjdm = ? where kjdm = ?", {s.dm, parent}},
        {"update kjkmGL set mj = 0 where dm = ?", {parent}},
    };
    const bool moved = RunChartStatements(move);
    chart.Requery();
    return moved ? AddNextKjdmMoved : AddNextKjdmFailed;
}

int MoveParentDataToChild(db::RecordSet& chart) { return MoveParentDataToChild(chart, JcKm2SNew); }
