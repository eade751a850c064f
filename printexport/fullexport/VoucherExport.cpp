/*
 * Writes the vouchers of one year and a range of months onto a single sheet, as a run of blocks of
 * equal height. ExportVouchers reads the voucher list with its totals, then the lines, which it
 * groups by year, month and voucher number. The list sets the order, and WriteVoucherBlock is
 * called until a voucher's lines are used up; it returns the index of the line to go on with. Row
 * heights, widths and page setup follow once the number of blocks is known, and saving comes after
 * them.
 */
#include "printexport/fullexport/VoucherExport.h"

#include <cmath>
#include <map>
#include <tuple>

#include "core/IniDefaults.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/workbook/Workbook.h"
#include "printexport/fullexport/ExpAllSettings.h"
#include "printexport/fullexport/SheetKit.h"

using namespace sheetkit;

namespace {

enum Col { A = 1, B, C, D, E, F, G, H };

// Both forms give their columns the same aliases, since readLine fetches by alias. With Merge_PZ,
// lines that agree in all grouped columns become one: debits of 30 and 70 that differ only in
// auxiliary subject give a single 100. Auxiliary subject and quantities are then blank and 0.
std::string lineSql(const std::string& order) {
    const std::string where = " from A4 where (month >= :m1) and (month <= :m2) ";
    if (!ExpAll.Merge_PZ)
        return "select year as year1,month as month1,day as day1,pzh as pzh1,pzh2 as pzh2_1,fjs as "
               "fjs1,zgRen as zgRen1,jzRen as jzRen1,shRen as shRen1,zdRen as zdRen1,zy as "
               "zy1,kjdm "
               "as kjdm1,kjkmmc as kjkmmc1,fzkmmc1 as fzkmmc11,jfsl as jfsl1,dfsl as dfsl1,jfje as "
               "jfje1,dfje as dfje1" +
               where + " order by year, month, pzh, " + order;
    // The order argument is not used here, as id and XhInPzh are not among the grouped columns.
    // Sorting by summed credit first puts a line with credit 0 before one with credit 100.
    return "select year as year1,month as month1,day as day1,pzh as pzh1,pzh2 as pzh2_1,fjs as "
           "fjs1,zgRen as zgRen1,jzRen as jzRen1,shRen as shRen1,zdRen as zdRen1,zy as zy1,kjdm as "
           "kjdm1,kjkmmc as kjkmmc1,'' as fzkmmc11,0 as jfsl1,0 as dfsl1,sum(jfje) as "
           "jfje1,sum(dfje) as dfje1" +
           where +
           " group by year,month,day,pzh,pzh2,fjs,zgRen,jzRen,shRen,zdRen,zy,kjdm,kjkmmc "
           " order by year, month, pzh, sum(dfje),sum(jfje)";
}

ExportVoucherLine readLine(db::RecordSet& rs) {
    ExportVoucherLine l;
    l.year = int(rs.FieldByName("year1").AsInteger());
    l.month = int(rs.FieldByName("month1").AsInteger());
    l.day = int(rs.FieldByName("day1").AsInteger());
    l.pzh = int(rs.FieldByName("pzh1").AsInteger());
    l.pzh2 = int(rs.FieldByName("pzh2_1").AsInteger());
    l.fjs = int(rs.FieldByName("fjs1").AsInteger());
    l.zgRen = rs.AsString("zgRen1");
    l.jzRen = rs.AsString("jzRen1");
    l.shRen = rs.AsString("shRen1");
    l.zdRen = rs.AsString("zdRen1");
    l.zy = rs.AsString("zy1");
    l.kjdm = rs.AsString("kjdm1");
    l.kjkmmc = rs.AsString("kjkmmc1");
    l.fzkmmc = rs.AsString("fzkmmc11");
    l.jfsl = rs.FieldByName("jfsl1").AsFloat();
    l.dfsl = rs.FieldByName("dfsl1").AsFloat();
    l.jfje = rs.FieldByName("jfje1").AsFloat();
    l.dfje = rs.FieldByName("dfje1").AsFloat();
    return l;
}

std::string n(int v) { return std::to_string(v); }

}  // namespace

// First must be a multiple of L and below the number of lines. S is the blank row above the title.
// With L = 5 and S = 1 the heads are in row 5, the lines in 6 to 10, the total in 11 and the
// signatures in 12, so a block takes L + 7 rows.
size_t WriteVoucherBlock(ExportWindow& Window, wb::Worksheet& Sheet, const ExportVoucher& Voucher,
                         size_t First, int S) {
    const int L = ExpAll.LnsPerSht_PZ;
    const auto& lines = Voucher.lines;
    Window.ProgressRange(3, int(lines.size()));
    const int k = int(First / size_t(L)) + 1;
    // Rounds up: 12 lines at 5 per block give (12 + 4) / 5 = 3 blocks, and First = 10 gives k = 3,
    // shown as "(3/3)".
    const int count = int((lines.size() + size_t(L) - 1) / size_t(L));
    const std::string numberText = "(" + n(k) + "/" + n(count) + ")";
    const ExportVoucherLine& head = lines[First];
    const std::string budget = ExportZdLX == 1 && ExpAll.Pzh2 && head.pzh2 != 0
                                   ? "[预" + n(head.pzh2) + "]"
                                   : std::string();

    putText(Sheet, S + 1, D, VoucherTitle);
    putText(Sheet, S + 2, H, "凭证号：" + n(head.pzh) + budget + numberText);
    Sheet.cells(S + 2, H).setHorizontalAlignment(wb::HAlign::Right);
    putText(Sheet, S + 3, B, "单位名称：" + ExportUnitName);
    putText(Sheet, S + 3, D, n(head.year) + "年" + n(head.month) + "月" + n(head.day) + "日");
    putText(Sheet, S + 3, H, "附件数：" + n(head.fjs));
    const char* const heads[] = {"摘要",       "科目代码", "科目名称", "辅助科目",
                                 "数量或外币", "借方金额", "贷方金额"};
    // The seven heads run from B (index 0) to H (index 6); a change to the columns must keep the
    // array and the enum in step.
    for (int c = B; c <= H; ++c) putText(Sheet, S + 4, c, heads[c - B]);
    Sheet.range(S + 4, B, S + 4, H).setHorizontalAlignment(wb::HAlign::Center);

    const std::string slFormat = decimalsFormat(ExpAll.DotSL_PZ);
    size_t i = First;
    int row = S + 5;
    for (; i < lines.size() && i < First + size_t(L); ++i, ++row) {
        const ExportVoucherLine& l = lines[i];
        putText(Sheet, row, B, l.zy);
        putText(Sheet, row, C, l.kjdm);
        putText(Sheet, row, D, l.kjkmmc);
        putText(Sheet, row, E, l.fzkmmc);
        // Debit and credit quantity share one column. A nonzero credit quantity wins, and when
        // both are 0 the cell stays empty.
        if (l.dfsl != 0)
            putFigure(Sheet, row, F, l.dfsl);
        else if (l.jfsl != 0)
            putFigure(Sheet, row, F, l.jfsl);
        if (l.jfje != 0) putFigure(Sheet, row, G, l.jfje);
        if (l.dfje != 0) putFigure(Sheet, row, H, l.dfje);
        Window.ProgressStep(3);
    }
    // The lines are formatted column by column, once per block: a year of vouchers is
    // hundreds of thousands of lines, and a call per cell cost more than the writing.
    if (row > S + 5) {
        Sheet.range(S + 5, B, row - 1, B).setWrapText();
        Sheet.range(S + 5, C, row - 1, C).setHorizontalAlignment(wb::HAlign::Center);
        Sheet.range(S + 5, D, row - 1, E).setWrapText();
        Sheet.range(S + 5, F, row - 1, F).setNumberFormat(slFormat);
        Sheet.range(S + 5, G, row - 1, H).setNumberFormat(kAmount);
    }
    // True for the block that takes the voucher's final line, including one that is exactly full.
    const bool last = i >= lines.size();
    // The signatures take the row of the total on a block that is continued, and move one row down
    // on the last one. Both rows are counted from L, not from the lines written, so a short block
    // keeps its blank rows and its height.
    int signRow = S + 5 + L;
    if (last) {
        putText(Sheet, S + 5 + L, B, "  合        计");
        // Unlike the amounts of the lines, totals are written even when they are 0.
        putFigure(Sheet, S + 5 + L, G, Voucher.jfHJ);
        putFigure(Sheet, S + 5 + L, H, Voucher.dfHJ);
        Sheet.range(S + 5 + L, G, S + 5 + L, H).setNumberFormat(kAmount);
        signRow = S + 6 + L;
    }
    // i already stands one past the written lines. On a continued block that is the next line of
    // the same voucher; on the last block it would be out of range, hence the clamp.
    const ExportVoucherLine& sign = lines[std::min(i, lines.size() - 1)];
    putText(Sheet, signRow, B, "主管：" + sign.zgRen);
    // The 20 added spaces make the text long enough to be cut to 20 even when the name is short or
    // empty, so the second caption does not move with the name.
    putText(Sheet, signRow, D,
            VerLeftStr("记账：" + sign.jzRen + std::string(20, ' '), 20) + "审核：" + sign.shRen);
    putText(Sheet, signRow, H, "制单：" + sign.zdRen);
    Sheet.cells(signRow, H).setHorizontalAlignment(wb::HAlign::Right);
    // The frame runs from the heads to the row above the signatures, so it takes in the total on
    // the last block and blank line rows too.
    Sheet.range(S + 4, B, signRow - 1, H).setBorders(wb::LineStyle::Thin);
    // The range was set to all lines of the voucher while one block steps at most L of them, so
    // the bar is filled here.
    Window.ProgressFull(3);
    return i;
}

void ExportVouchers(ExportWindow& Window) {
    CloseDbQuery(ExportListQuery, true);
    db::Database d = OpenDbFile(ExportDbName);
    ExportListQuery = d.query(
        "SELECT year, month, pzh, count(pzh) AS zsPzh, sum(jfje) AS jfHJ, sum(dfje) AS dfHJ  FROM "
        "pzGL  WHERE (year = ?) and (month >= ?) and (month <= ?)  GROUP BY year, month, pzh "
        "ORDER BY year, month, pzh",
        {ExportYear, ExportMonth1, ExportMonth2});
    db::RecordSet& list = *ExportListQuery;
    // Leaves before the old file is checked or a workbook opened, so an empty period only shows
    // the message.
    if (list.IsEmpty()) {
        ShowMsg("【" + ExportYearText + " 年 " + std::to_string(ExportMonth1) + " 至 " +
                std::to_string(ExportMonth2) + " 月】没有凭证数据，没有导出！");
        return;
    }
    // The setting "0" keeps the stored line order; any other value sorts by credit amount first,
    // which puts lines with credit 0 ahead of those with a positive credit.
    const std::string order =
        IniReadSetting(ExportIniFileName, ini::runparams::Section, ini::runparams::PZOrder) == "0"
            ? " XhInPzh,id "
            : " dfje,jfje,id ";
    CloseDbQuery(ExportDataQuery1, true);
    ExportDataQuery1 =
        d.query(lineSql(order), {"0", "z", ExportYearText, ExportMonth1, ExportMonth2});

    // The voucher lines, read once in voucher order.
    std::map<std::tuple<int, int, int>, ExportVoucher> vouchers;
    db::RecordSet& lines = *ExportDataQuery1;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        ExportVoucherLine l = readLine(lines);
        // Lines are appended in query order, so each vector keeps the order chosen above.
        vouchers[{l.year, l.month, l.pzh}].lines.push_back(std::move(l));
    }

    CheckOldExportFile("凭证", false);
    OpenExportWorkbook();
    wb::Worksheet& sheet = ExportSpreadsheet->activeSheet();
    Window.ProgressRange(2, list.RecordCount());
    Window.ProgressLabel(3, "");
    const int H = ExportVoucherBlockRows;
    const int perPage = ExpAll.ShtsPerPg_PZ;
    int blocks = 0;
    for (list.First(); !list.Eof(); list.Next()) {
        const int y = int(list.FieldByName("year").AsInteger());
        const int m = int(list.FieldByName("month").AsInteger());
        const int p = int(list.FieldByName("pzh").AsInteger());
        Window.ProgressLabel(3, "→" + n(y) + "." + n(m) + "#" + n(p));
        auto it = vouchers.find({y, m, p});
        // A listed voucher without lines gets no block and no progress step; the closing
        // ProgressFull makes up for the missing step.
        if (it == vouchers.end() || it->second.lines.empty()) continue;
        ExportVoucher& v = it->second;
        // The totals come from the list query, not from adding up the lines, and must be set
        // before the blocks are written, because the last block prints them.
        v.jfHJ = list.FieldByName("jfHJ").AsFloat();
        v.dfHJ = list.FieldByName("dfHJ").AsFloat();
        // The returned index drives the loop: 12 lines at 5 per block give 5, 10 and 12, then it
        // ends.
        for (size_t at = 0; at < v.lines.size();) {
            at = WriteVoucherBlock(Window, sheet, v, at, blocks * H + 1);
            ++blocks;
            // The count runs on across vouchers, so one page can hold blocks of different
            // vouchers. With 12-row blocks and two per page, the first break is set at row 25,
            // where block three starts. perPage must not be 0.
            if (blocks % perPage == 0) sheet.setRowPageBreak(blocks * H + 1);
        }
        Window.ProgressStep(2);
        Window.Repaint();
    }

    int lastRow = blocks * H;
    // Vertical centring would pull a partly filled last page towards the middle. With 5 blocks at
    // two per page, filled is 5 + 2 - 1 = 6, and the dot in the last row of block 6 makes the page
    // reach its full number of rows.
    if (ExpAll.PageCenterV_PZ && perPage > 1 && blocks % perPage != 0) {
        const int filled = blocks + perPage - blocks % perPage;
        putText(sheet, filled * H, A, ".");
        sheet.setRowPageBreak(filled * H + 1);
        lastRow = filled * H;
    }
    // The general height goes first, since the loop below replaces it for the top two rows of each
    // block. Without blocks there is no row range to set.
    if (lastRow > 0) sheet.rows(1, lastRow).setRowHeight(ExpAll.RowHeight_PZ);
    for (int b = 0; b < blocks; ++b) {
        sheet.setRowHeight(b * H + 1, ExpAll.TopHeightPerSht_PZ);
        sheet.setRowHeight(b * H + 2, std::floor(1.6 * ExpAll.RowHeight_PZ));
    }
    sheet.setColumnWidth(A, 0.35);
    // Width 0 hides a column whose cells are still filled, so the choice of columns does not
    // change how blocks are written.
    sheet.setColumnWidth(C, ExpAll.CodeCol_PZ ? 8 : 0);
    sheet.setColumnWidth(E, ExpAll.FzCol_PZ ? 15 : 0);
    sheet.setColumnWidth(F, ExpAll.SLCol_PZ ? ExpAll.ColWidth_SL_PZ : 0);
    // Only when all three optional columns are hidden do summary and account name get 5 more each.
    const bool noExtras = !ExpAll.CodeCol_PZ && !ExpAll.FzCol_PZ && !ExpAll.SLCol_PZ;
    sheet.setColumnWidth(B, ExpAll.ColWidth_ZY_PZ + (noExtras ? 5 : 0));
    sheet.setColumnWidth(D, ExpAll.ColWidth_kjmc_PZ + (noExtras ? 5 : 0));
    sheet.setColumnWidth(G, 10.25);
    sheet.setColumnWidth(H, 10.25);
    sheet.columns(A, H).setFontName(ExpAll.FontName_PZ).setFontSize(ExpAll.FontSize_PZ);
    for (int b = 0; b < blocks; ++b) {
        // Has to follow the font size set for whole columns, which would otherwise replace the
        // larger title size.
        sheet.cells(b * H + 2, D).setFontSize(ExpAll.FontSize_PZ + 7).setBold();
        sheet.cells(b * H + 4, D).setHorizontalAlignment(wb::HAlign::Center);
        sheet.cells(b * H + 4, H).setHorizontalAlignment(wb::HAlign::Right);
    }
    wb::PageSetup page = sheet.pageSetup();
    // Within one guarded step an exception skips the calls after it: if the top margin fails, the
    // other margins stay unset, but centring and orientation are still tried.
    guarded([&] {
        page.setTopMargin(0);
        page.setBottomMargin(0);
        page.setLeftMargin(ExpAll.LeftMargin_PZ);
        page.setRightMargin(ExpAll.LeftMargin_PZ);
    });
    guarded([&] {
        if (ExpAll.PageCenterH_PZ) page.setCenterHorizontally(true);
    });
    guarded([&] {
        if (ExpAll.PageCenterV_PZ) page.setCenterVertically(true);
    });
    if (lastRow > 0) sheet.rows(1, lastRow).setVerticalAlignment(wb::VAlign::Center);
    guarded([&] {
        page.setOrientation(ExpAll.PageOrient_PZ ? wb::Orientation::Landscape
                                                 : wb::Orientation::Portrait);
    });
    // Formatting has to be finished by this point, as the workbook is closed right after it is
    // saved.
    SaveExportWorkbook();
    CloseExportApp();
    Window.ProgressFull(2);
}
