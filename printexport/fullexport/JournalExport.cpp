/*
 * Builds the journal workbook of one account set. ExportJournals reads the accounts and auxiliary
 * subjects, keeps the combinations found in UsedPairs, fetches an account's rows once and splits
 * them by subject, then has WriteJournalSheet lay out a sheet for a pair. It depends on the set's
 * shared state being ready: ExportUsedPairsQuery open, CountUsedPairs run, and the year, months
 * and folder filled in. The workbook lives in ExportSpreadsheet and is saved only after the last
 * sheet and the index are in place.
 */
#include "printexport/fullexport/JournalExport.h"

#include <map>

#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/workbook/Workbook.h"
#include "printexport/fullexport/ExpAllSettings.h"
#include "printexport/fullexport/SheetKit.h"

using namespace sheetkit;

namespace {

// Starting at 1 makes the letters equal the sheet's column numbers, so S is 19 and column
// arithmetic such as K + k works.
enum Col { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S };

}  // namespace

void WriteJournalSheet(ExportWindow& Window, wb::Worksheet& sheet, int Kind,
                       const ExportSheetAccount& Account,
                       const std::vector<ExportLedgerRow>& Rows) {
    Window.ProgressRange(3, int(Rows.size()));
    // Kind indexes this table and must be 0 to 3. Each title column is one that stays visible for
    // its kind: kind 0 hides H to L, so its title sits in G, while kind 2 hides H to J and uses L.
    // All four lie within G to L, the span made bold below.
    const int titleCol[] = {G, I, L, K};
    putText(sheet, 1, titleCol[Kind], "日记账");
    sheet.range(1, G, 1, L).setBold();
    putText(sheet, 2, B, "单位名称：" + ExportUnitName);
    putText(sheet, 3, B, "会计科目：" + Account.dm + " " + Account.mc + "--" + Account.fzmc);
    putText(sheet, 3, S, Account.fx == 0 ? "余额方向：借方" : "余额方向：贷方");
    sheet.cells(3, S).setHorizontalAlignment(wb::HAlign::Right);
    const bool foreign = Kind >= 2;
    const std::pair<int, const char*> heads[] = {
        {B, "年"},       {C, "月"},       {D, "日"},       {E, "凭证号"},   {F, "附件"},
        {G, "摘要"},     {H, "对方单位"}, {I, "票据类型"}, {J, "票据号码"}, {K, "收入外币"},
        {L, "收入汇率"}, {M, "收入金额"}, {N, "支出外币"}, {O, "支出汇率"}, {P, "支出金额"},
        {Q, "余额外币"}, {R, "余额汇率"}, {S, "余额"}};
    for (const auto& [col, text] : heads) {
        const bool foreignCol =
            col == K || col == L || col == N || col == O || col == Q || col == R;
        // Without a foreign currency the currency and rate columns get no heading; their figures
        // are still written further down, and the zero widths at the end hide them.
        if (!foreignCol || foreign) putText(sheet, 4, col, text);
    }
    sheet.range(4, B, 4, S).setHorizontalAlignment(wb::HAlign::Center);

    double lastSl = 0, lastDj = 0, lastJe = 0;
    int row = 5;
    for (const ExportLedgerRow& r : Rows) {
        // Rows with flag 8 or more show no balance of their own, so the latest one from a row with
        // flag 3 or less is kept for the added rows up to December.
        if (r.flag <= 3) {
            lastSl = r.yesl;
            lastDj = r.yedj;
            lastJe = r.yeje;
        }
        putFigure(sheet, row, B, r.year);
        putFigure(sheet, row, C, r.month);
        putText(sheet, row, G, r.zy);
        putText(sheet, row, H, r.fzkmmc2);
        putText(sheet, row, I, r.qtxx1);
        putText(sheet, row, J, r.qtxx2);
        // Day, voucher number and attachment count are left blank on rows with flag 8 or more,
        // whose summary is centred instead.
        if (r.flag < 8) {
            putFigure(sheet, row, D, r.day);
            putFigure(sheet, row, E, r.pzh);
            putFigure(sheet, row, F, r.fjs);
        }
        // The amount decides for its whole side: when jfje is 0, quantity and rate stay blank too,
        // even if they hold a value. The credit side works the same way.
        if (r.jfje != 0) {
            putFigure(sheet, row, K, r.jfsl);
            putFigure(sheet, row, L, r.jfdj);
            putFigure(sheet, row, M, r.jfje);
        }
        if (r.dfje != 0) {
            putFigure(sheet, row, N, r.dfsl);
            putFigure(sheet, row, O, r.dfdj);
            putFigure(sheet, row, P, r.dfje);
        }
        if (r.flag < 8) {
            putFigure(sheet, row, Q, r.yesl);
            putFigure(sheet, row, R, r.yedj);
            putFigure(sheet, row, S, r.yeje);
        }
        sheet.range(row, K, row, S).setNumberFormat(kAmount);
        sheet.range(row, G, row, H).setWrapText();
        if (r.flag >= 8) sheet.cells(row, G).setHorizontalAlignment(wb::HAlign::Center);
        ++row;
        Window.ProgressStep(3);
    }
    if (ExpAll.AddTo12LJ && !Rows.empty()) {
        const ExportLedgerRow& last = Rows.back();
        // The last row's debit and credit figures are repeated for the remaining months. If the
        // last row is in September, rows for 10, 11 and 12 follow; if it is in December, none do.
        // The emptiness test above protects back().
        for (int m = last.month + 1; m <= 12; ++m, ++row) {
            putFigure(sheet, row, B, last.year);
            putFigure(sheet, row, C, m);
            putText(sheet, row, G, "累    计");
            sheet.cells(row, G).setHorizontalAlignment(wb::HAlign::Center);
            // The order must match columns K to S: debit quantity, rate and amount, the same for
            // credit, then the remembered balance.
            const double values[] = {last.jfsl, last.jfdj, last.jfje, last.dfsl, last.dfdj,
                                     last.dfje, lastSl,    lastDj,    lastJe};
            for (int k = 0; k < 9; ++k) putFigure(sheet, row, K + k, values[k]);
            sheet.range(row, K, row, S).setNumberFormat(kAmount);
        }
    }
    // With no data rows this is 4, so the frame closes around the headings alone.
    const int lastRow = row - 1;
    sheet.range(4, B, lastRow, S)
        .setBorders(wb::LineStyle::Thin)
        .setVerticalAlignment(wb::VAlign::Center);
    sheet.range(4, B, lastRow, F).setHorizontalAlignment(wb::HAlign::Center);
    // Heights start at row 2, leaving the title row as it is.
    sheet.rows(2, lastRow + 1).setRowHeight(ExpAll.RowHeight_RJZ);
    sheet.setColumnWidth(A, 1);
    sheet.setColumnWidth(B, 3.5);
    sheet.setColumnWidth(C, 2.75);
    sheet.setColumnWidth(D, 2.75);
    sheet.setColumnWidth(E, 4.5);
    sheet.setColumnWidth(F, ExpAll.NO_Fjs ? 0 : 3.13);
    sheet.setColumnWidth(G, ExpAll.ColWidth_ZY_rjz);
    for (int c = K; c <= S; ++c) sheet.setColumnWidth(c, 11.25);
    sheet.columns(A, S).setFontName(ExpAll.FontName_RJZ).setFontSize(ExpAll.FontSize_RJZ);
    // Must follow the font setting for whole columns, which would otherwise bring the title back
    // to the normal size.
    sheet.range(1, G, 1, L).setFontSize(ExpAll.FontSize_RJZ + 7);
    guarded([&] { sheet.pageSetup().setPrintTitleRows("1:4"); });
    guarded([&] { setPaperByName(sheet, ExpAll.Paper_RJZ); });
    guarded([&] {
        sheet.pageSetup().setOrientation(ExpAll.PageOrient_RJZ ? wb::Orientation::Landscape
                                                               : wb::Orientation::Portrait);
    });
    guarded([&] {
        if (ExpAll.PageCenterH_RJZ) sheet.pageSetup().setCenterHorizontally(true);
    });
    guarded([&] {
        if (ExpAll.PageCenterV_RJZ) sheet.pageSetup().setCenterVertically(true);
    });
    // Has to come after the general widths for K to S, which would make the hidden columns visible
    // again. Kind 0 meets both conditions and keeps just G, M, P and S from the summary onwards.
    if (Kind == 0 || Kind == 2)
        for (int c : {H, I, J}) sheet.setColumnWidth(c, 0);
    if (Kind == 0 || Kind == 1)
        for (int c : {K, L, N, O, Q, R}) sheet.setColumnWidth(c, 0);
    Window.ProgressFull(3);
}

void ExportJournals(ExportWindow& Window) {
    // Reads the count left by CountUsedPairs for this set; a stale count would refuse or start the
    // stage wrongly.
    if (ExportJournalPairCount == 0) {
        ShowMsg(ExportYearText + " 年 没有日记账数据，没有导出！");
        return;
    }
    db::Database d = OpenDbFile(ExportDbName);
    CloseDbQuery(ExportListQuery, true);
    CloseDbQuery(ExportAuxQuery, true);
    ExportListQuery =
        d.query("select * from kjkmEndALL where (sx = 1) or (sx = 2)  order by dm DESC");
    ExportAuxQuery = d.query("select id,bh,mc,sx,py from fzkmGL where (bh <= 2) order by py DESC");
    db::RecordSet& list = *ExportListQuery;
    db::RecordSet& aux = *ExportAuxQuery;
    // Ends quietly, without a message and before a workbook exists.
    if (list.IsEmpty() || aux.IsEmpty()) return;
    struct Subject {
        std::string id, mc;
        int sx;
    };
    // Copied out of the record set because the whole list is walked again for every account.
    std::vector<Subject> subjects;
    for (aux.First(); !aux.Eof(); aux.Next())
        subjects.push_back(
            {aux.AsString("id"), aux.AsString("mc"), int(aux.FieldByName("sx").AsInteger())});
    UsedPairs used;
    used.Load();
    Window.ProgressRange(2, ExportJournalPairCount);
    Window.ProgressLabel(3, "");
    CheckOldExportFile("日记账", false);
    OpenExportWorkbook();
    wb::Workbook& book = *ExportSpreadsheet;
    for (list.First(); !list.Eof(); list.Next()) {
        ExportSheetAccount account{list.AsString("dm"),
                                   list.AsString("mc"),
                                   int(list.FieldByName("fx").AsInteger()),
                                   {},
                                   {}};
        const int sx = int(list.FieldByName("sx").AsInteger());
        std::map<std::string, std::vector<ExportLedgerRow>> bySubject;
        bool loaded = false;
        for (const Subject& subject : subjects) {
            if (!used.HasPair(account.dm, subject.id)) continue;
            // The account's rows are fetched at its first used subject, so an account without used
            // pairs costs no statement.
            if (!loaded) {
                CloseDbQuery(ExportDataQuery1, true);
                ExportDataQuery1 =
                    d.query("select * from zbmf15 where (month >= :m1) and (month <= :m2)",
                            {account.dm, account.dm, ExportYearText, ExportMonth1, ExportMonth2});
                db::RecordSet& rs = *ExportDataQuery1;
                const std::vector<ExportLedgerRow> all = ReadLedgerRows(rs);
                const int fz = rs.FieldIndex("fzdm1");
                size_t i = 0;
                // ReadLedgerRows has run the record set to its end, so it is rewound here. Row i
                // of this second pass belongs to all[i], which holds as long as neither pass skips
                // a row.
                for (rs.First(); !rs.Eof(); rs.Next(), ++i)
                    bySubject[rs.Fields(fz).AsString()].push_back(all[i]);
                loaded = true;
            }
            wb::Worksheet& sheet = book.addSheet();
            if (subject.sx == 0 || subject.sx == 1) {
                ExportSheetAccount pair = account;
                pair.fzmc = subject.mc;
                // An account with sx 2 adds 1 and a subject with sx 1 adds 2, so both together
                // give kind 3.
                const int kind = (sx == 2 ? 1 : 0) + (subject.sx == 1 ? 2 : 0);
                const auto found = bySubject.find(subject.id);
                // A used pair may have no rows in the ledger query; it then gets a sheet with
                // headings and no data.
                static const std::vector<ExportLedgerRow> none;
                WriteJournalSheet(Window, sheet, kind, pair,
                                  found == bySubject.end() ? none : found->second);
            }
            Window.ProgressStep(2);
            Window.Repaint();
        }
    }
    // The index reads the finished sheets, so it comes after them and before the save. Closing
    // afterwards discards the workbook in memory.
    WriteAccountIndexSheet(book);
    SaveExportWorkbook();
    CloseExportApp();
    Window.ProgressFull(2);
}
