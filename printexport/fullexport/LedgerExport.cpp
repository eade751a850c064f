/*
 * Produces the general ledger and the detail ledger workbooks, and supplies the row reader,
 * used-pair lookup and index sheet that other stages can share. An export function lists accounts,
 * asks UsedPairs which of them have data, runs a ledger query for each, turns it into
 * ExportLedgerRow values with ReadLedgerRows and hands those to a sheet writer. The index sheet is
 * added last, then the workbook is saved and closed. The used-pair query and its counts must
 * belong to the current set before a stage starts. Row flags steer the writers: flag 3 or less
 * updates the carried balance, flag 8 or more marks rows without day, voucher or balance of their
 * own.
 */
#include "printexport/fullexport/LedgerExport.h"

#include <algorithm>
#include <map>

#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/workbook/Workbook.h"
#include "printexport/fullexport/ExpAllSettings.h"
#include "printexport/fullexport/SheetKit.h"

using namespace sheetkit;

namespace {

enum Col { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S };

// Compared with the workbook's whole sheet count, so sheets it already had count as well. The test
// is "more than", so a pair met at exactly 3000 sheets still gets its sheet and the next one is
// left out.
constexpr int kMaxSheets = 3000;

// The three readers below let one row type serve queries with different columns: a negative index,
// meaning the column is not in the result, reads as 0 or empty text. The numeric ones also turn
// null into 0.
double floatOr0(db::RecordSet& rs, int index) {
    if (index < 0) return 0;
    const db::Field f = rs.Fields(index);
    return f.IsNull() ? 0 : f.AsFloat();
}
int intOr0(db::RecordSet& rs, int index) {
    if (index < 0) return 0;
    const db::Field f = rs.Fields(index);
    return f.IsNull() ? 0 : int(f.AsInteger());
}
std::string textOr(db::RecordSet& rs, int index) {
    return index < 0 ? std::string() : rs.Fields(index).AsString();
}

// Only 0 means debit; any other value is shown as credit.
std::string direction(int fx) { return fx == 0 ? "余额方向：借方" : "余额方向：贷方"; }

// The frame columns A to F shared by the ledger sheets.
void frameWidths(wb::Worksheet& sheet) {
    sheet.setColumnWidth(A, 1);
    sheet.setColumnWidth(B, 3.5);
    sheet.setColumnWidth(C, 2.75);
    sheet.setColumnWidth(D, 2.75);
    sheet.setColumnWidth(E, 4.5);
    // Width 0 hides the attachment column while its figures stay in the sheet.
    sheet.setColumnWidth(F, ExpAll.NO_Fjs ? 0 : 3.13);
}

// The title rows are a parameter because the quantity layout has one heading row more than the
// others. Centring is only switched on here; a false setting leaves the sheet as it was.
void pageSetup(wb::Worksheet& sheet, const char* titleRows, const std::string& paper,
               bool landscape, bool centreH, bool centreV) {
    guarded([&] { sheet.pageSetup().setPrintTitleRows(titleRows); });
    guarded([&] { setPaperByName(sheet, paper); });
    guarded([&] {
        sheet.pageSetup().setOrientation(landscape ? wb::Orientation::Landscape
                                                   : wb::Orientation::Portrait);
    });
    guarded([&] {
        if (centreH) sheet.pageSetup().setCenterHorizontally(true);
    });
    guarded([&] {
        if (centreV) sheet.pageSetup().setCenterVertically(true);
    });
}

// B to G of a data row: year, month, day, voucher number, attachments, summary.
void writeDateColumns(wb::Worksheet& sheet, int row, const ExportLedgerRow& r) {
    putFigure(sheet, row, B, r.year);
    putFigure(sheet, row, C, r.month);
    // Rows with flag 8 or more keep year and month but get no day, voucher number or attachments.
    if (r.flag < 8) {
        putFigure(sheet, row, D, r.day);
        putFigure(sheet, row, E, r.pzh);
        putFigure(sheet, row, F, r.fjs);
    }
    putText(sheet, row, G, r.zy);
    sheet.cells(row, G).setWrapText();
    if (r.flag >= 8) sheet.cells(row, G).setHorizontalAlignment(wb::HAlign::Center);
}

// The added "累    计" rows up to December after the last data row.
template <typename Fill>
int addTo12(wb::Worksheet& sheet, int row, const std::vector<ExportLedgerRow>& rows, Fill fill) {
    // Returns the next free row, which is the given row unchanged when the setting is off or there
    // is no data. The test on rows also protects back().
    if (!ExpAll.AddTo12LJ || rows.empty()) return row;
    const ExportLedgerRow& last = rows.back();
    // With a last data row in October and row 40 free, November goes to 40 and December to 41, and
    // 42 is returned. The caller's fill writes the amounts, because their columns differ between
    // the layouts.
    for (int m = last.month + 1; m <= 12; ++m, ++row) {
        putFigure(sheet, row, B, last.year);
        putFigure(sheet, row, C, m);
        putText(sheet, row, G, "累    计");
        sheet.cells(row, G).setHorizontalAlignment(wb::HAlign::Center);
        fill(row, last);
    }
    return row;
}

std::string pairKey(const std::string& kjdm, const std::string& fzdm1) {
    // The separator keeps different pairs apart: without it "10" with "01" and "100" with "1"
    // would both become "1001".
    return kjdm + '\x1f' + fzdm1;
}

// A copy of a subject's fields, so that the list can be walked once per account without moving a
// record set. dwmc ends up as the unit shown on quantity sheets.
struct AuxRow {
    std::string id, mc, dwmc;
    int sx = 0;
};

std::vector<AuxRow> readAux(db::RecordSet& rs) {
    std::vector<AuxRow> out;
    // Looked up by index because a missing dwmc column is accepted and read as empty text; the
    // other fields are fetched by name.
    const int dw = rs.FieldIndex("dwmc");
    for (rs.First(); !rs.Eof(); rs.Next())
        out.push_back({rs.AsString("id"), rs.AsString("mc"), textOr(rs, dw),
                       int(rs.FieldByName("sx").AsInteger())});
    return out;
}

// The rows of one account's ledger query, by auxiliary subject.
std::map<std::string, std::vector<ExportLedgerRow>> rowsBySubject(db::RecordSet& rs) {
    std::map<std::string, std::vector<ExportLedgerRow>> out;
    const int fz = rs.FieldIndex("fzdm1");
    std::vector<ExportLedgerRow> all = ReadLedgerRows(rs);
    size_t i = 0;
    // Second pass over the same record set, rewound after ReadLedgerRows. The counter i pairs each
    // record with its converted row, so both passes must visit the same records in the same order.
    // A subject's rows keep the query's order.
    for (rs.First(); !rs.Eof(); rs.Next(), ++i) out[textOr(rs, fz)].push_back(all[i]);
    return out;
}

}  // namespace

std::vector<ExportLedgerRow> ReadLedgerRows(db::RecordSet& rs) {
    // Column positions are looked up once, before the loop, rather than by name for every record.
    // Columns that a query lacks, such as quantities in an amounts-only ledger, give zeros or
    // empty text through the readers above.
    const int flag = rs.FieldIndex("flag"), year = rs.FieldIndex("year"),
              month = rs.FieldIndex("month"), day = rs.FieldIndex("day"),
              pzh = rs.FieldIndex("pzh"), fjs = rs.FieldIndex("fjs"), zy = rs.FieldIndex("zy"),
              jfje = rs.FieldIndex("jfje"), dfje = rs.FieldIndex("dfje"),
              yeje = rs.FieldIndex("yeje"), jfsl = rs.FieldIndex("jfsl"),
              jfdj = rs.FieldIndex("jfdj"), dfsl = rs.FieldIndex("dfsl"),
              dfdj = rs.FieldIndex("dfdj"), yesl = rs.FieldIndex("yesl"),
              yedj = rs.FieldIndex("yedj"), fzmc2 = rs.FieldIndex("fzkmmc2"),
              qt1 = rs.FieldIndex("qtxx1"), qt2 = rs.FieldIndex("qtxx2");
    std::vector<ExportLedgerRow> out;
    out.reserve(size_t(rs.RecordCount()));
    // Leaves the record set at its end; a caller that needs the records again must call First, as
    // rowsBySubject does.
    for (rs.First(); !rs.Eof(); rs.Next()) {
        ExportLedgerRow r;
        r.flag = intOr0(rs, flag);
        r.year = intOr0(rs, year);
        r.month = intOr0(rs, month);
        r.day = intOr0(rs, day);
        r.pzh = intOr0(rs, pzh);
        r.fjs = intOr0(rs, fjs);
        r.zy = textOr(rs, zy);
        r.jfje = floatOr0(rs, jfje);
        r.dfje = floatOr0(rs, dfje);
        r.yeje = floatOr0(rs, yeje);
        r.jfsl = floatOr0(rs, jfsl);
        r.jfdj = floatOr0(rs, jfdj);
        r.dfsl = floatOr0(rs, dfsl);
        r.dfdj = floatOr0(rs, dfdj);
        r.yesl = floatOr0(rs, yesl);
        r.yedj = floatOr0(rs, yedj);
        r.fzkmmc2 = textOr(rs, fzmc2);
        r.qtxx1 = textOr(rs, qt1);
        r.qtxx2 = textOr(rs, qt2);
        out.push_back(std::move(r));
    }
    return out;
}

// ----- Used pairs ---------------------------------------------------------------------------

void UsedPairs::Load() {
    // Cleared first, so loading again for another set leaves nothing of the previous one. Without
    // an open query the object stays empty and each lookup answers false.
    sortedCodes_.clear();
    accounts_.clear();
    pairs_.clear();
    if (!ExportUsedPairsQuery) return;
    db::RecordSet& rs = *ExportUsedPairsQuery;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        const std::string kjdm = rs.AsString("kjdm");
        // insert reports whether the code is new, so an account with several subjects enters the
        // sorted list once.
        if (accounts_.insert(kjdm).second) sortedCodes_.push_back(kjdm);
        pairs_.insert(pairKey(kjdm, rs.AsString("fzdm1")));
    }
    // HasPrefix searches by std::string comparison, which the database's own ordering need not
    // match, hence the sort here.
    std::sort(sortedCodes_.begin(), sortedCodes_.end());
}

bool UsedPairs::HasAccount(const std::string& kjdm) const { return accounts_.count(kjdm) > 0; }

bool UsedPairs::HasPair(const std::string& kjdm, const std::string& fzdm1) const {
    return pairs_.count(pairKey(kjdm, fzdm1)) > 0;
}

bool UsedPairs::HasPrefix(const std::string& prefix) const {
    // Codes sharing a prefix stand together in sorted order, starting at the first code not below
    // the prefix, so testing that one code is enough. With 1001, 100201 and 1122 loaded, "1002"
    // lands on 100201 and is found, while "1003" lands on 1122 and is not.
    auto it = std::lower_bound(sortedCodes_.begin(), sortedCodes_.end(), prefix);
    return it != sortedCodes_.end() && it->compare(0, prefix.size(), prefix) == 0;
}

// ----- General ledger -----------------------------------------------------------------------

void WriteGeneralLedgerSheet(ExportWindow& Window, wb::Worksheet& sheet,
                             const ExportSheetAccount& Account,
                             const std::vector<ExportLedgerRow>& Rows) {
    // The range counts every row passed in, so the step below is made for unprinted rows too.
    Window.ProgressRange(3, int(Rows.size()));
    putText(sheet, 1, G, "总分类账");
    sheet.cells(1, G).setBold().setHorizontalAlignment(wb::HAlign::Right);
    putText(sheet, 2, B, "单位名称：" + ExportUnitName);
    putText(sheet, 3, B, "会计科目：" + Account.dm + " " + Account.mc);
    putText(sheet, 3, J, direction(Account.fx));
    sheet.cells(3, J).setHorizontalAlignment(wb::HAlign::Right);
    const char* const heads[] = {"年",   "月",   "日",   "凭证号", "附件",
                                 "摘要", "借方", "贷方", "余额"};
    for (int c = B; c <= J; ++c) putText(sheet, 4, c, heads[c - B]);
    sheet.range(4, B, 4, J).setHorizontalAlignment(wb::HAlign::Center);

    double balance = 0;
    int row = 5;
    for (const ExportLedgerRow& r : Rows) {
        // Rows with flag 3 only feed the balance and are not printed. The printed rows show this
        // carried balance instead of their own yeje: a flag 3 row with 500 followed by a flag 8
        // row puts 500 in column J of the latter.
        if (r.flag <= 3) balance = r.yeje;
        if (r.flag != 3) {
            putFigure(sheet, row, B, r.year);
            putFigure(sheet, row, C, r.month);
            putText(sheet, row, G, r.zy);
            sheet.cells(row, G).setHorizontalAlignment(wb::HAlign::Center);
            putFigure(sheet, row, H, r.jfje);
            putFigure(sheet, row, I, r.dfje);
            putFigure(sheet, row, J, balance);
            sheet.range(row, H, row, J).setNumberFormat(kAmount);
            ++row;
        }
        Window.ProgressStep(3);
    }
    // Debit and credit are repeated from the last row passed in, while the balance is the carried
    // one, as that last row may have none of its own.
    row = addTo12(sheet, row, Rows, [&](int at, const ExportLedgerRow& last) {
        putFigure(sheet, at, H, last.jfje);
        putFigure(sheet, at, I, last.dfje);
        putFigure(sheet, at, J, balance);
        sheet.range(at, H, at, J).setNumberFormat(kAmount);
    });
    // Without printed rows this is 4 and the frame covers the headings alone.
    const int lastRow = row - 1;
    sheet.range(4, B, lastRow, J)
        .setBorders(wb::LineStyle::Thin)
        .setVerticalAlignment(wb::VAlign::Center);
    sheet.rows(2, lastRow + 1).setRowHeight(ExpAll.RowHeight_ZZ);
    frameWidths(sheet);
    sheet.setColumnWidth(G, ExpAll.ColWidth_ZY_ZZ);
    for (int c = H; c <= J; ++c) sheet.setColumnWidth(c, 11.25);
    sheet.columns(A, J).setFontName(ExpAll.FontName_ZZ).setFontSize(ExpAll.FontSize_ZZ);
    // Set after the column font, which also covers row 1 and would undo the larger title.
    sheet.cells(1, G).setFontSize(ExpAll.FontSize_ZZ + 7);
    pageSetup(sheet, "1:4", ExpAll.Paper_ZZ, ExpAll.PageOrient_ZZ, ExpAll.PageCenterH_ZZ,
              ExpAll.PageCenterV_ZZ);
    Window.ProgressFull(3);
}

void ExportGeneralLedger(ExportWindow& Window) {
    db::Database d = OpenDbFile(ExportDbName);
    CloseDbQuery(ExportListQuery, true);
    // Only first-level accounts are listed; their sub-accounts are taken in through the prefix
    // test and the code range of the query.
    ExportListQuery = d.query("select * from kjkmGL where jc=1 order by dm DESC");
    db::RecordSet& list = *ExportListQuery;
    UsedPairs used;
    used.Load();
    // Leaves before a workbook is opened, so no file is written and no message shown. It also
    // guarantees the first record read for the code length.
    if (list.IsEmpty() || used.Empty()) return;
    Window.ProgressRange(2, list.RecordCount());
    Window.ProgressLabel(3, "");
    CheckOldExportFile("总账", false);
    OpenExportWorkbook();
    list.First();
    // The length of the first listed code is used for all accounts, which presumes that
    // first-level codes are equally long.
    const size_t codeLength = list.AsString("dm").size();
    for (; !list.Eof(); list.Next()) {
        ExportSheetAccount account{list.AsString("dm"),
                                   list.AsString("mc"),
                                   int(list.FieldByName("fx").AsInteger()),
                                   {},
                                   {}};
        Window.ProgressLabel(3, "→" + account.dm + " " + account.mc);
        // Data may be booked on sub-accounts alone, so the test is by prefix: 1002 gets a sheet
        // when only 100201 is used. A skipped account still moves the progress, whose range is the
        // full account list.
        if (!used.HasPrefix(VerLeftStr(account.dm, int(codeLength)))) {
            Window.ProgressStep(2);
            Window.Repaint();
            continue;
        }
        CloseDbQuery(ExportDataQuery1, true);
        // The second value is the code with "z" added, which sorts after longer codes with the
        // same digits: 100201 lies between 1002 and 1002z. The detail ledgers pass the plain code
        // twice instead.
        ExportDataQuery1 =
            d.query("select * from zbzz13 where (month >= :m1) and (month <= :m2)",
                    {account.dm, account.dm + "z", ExportYearText, ExportMonth1, ExportMonth2});
        const std::vector<ExportLedgerRow> rows = ReadLedgerRows(*ExportDataQuery1);
        wb::Worksheet& sheet = ExportSpreadsheet->addSheet();
        // The full variant borrows the detail layout with Which 0, which changes the title to that
        // of the general ledger.
        if (ExportZzTotalsOnly)
            WriteGeneralLedgerSheet(Window, sheet, account, rows);
        else
            WriteDetailLedgerSheet(Window, sheet, 0, account, rows);
        Window.ProgressStep(2);
        Window.Repaint();
    }
    // The index reads the account line of finished sheets, so it comes after the loop. Closing
    // drops the workbook without saving, so it must come after the save.
    WriteAccountIndexSheet(*ExportSpreadsheet);
    SaveExportWorkbook();
    CloseExportApp();
    Window.ProgressFull(2);
}

// ----- Detail ledgers -----------------------------------------------------------------------

void WriteDetailLedgerSheet(ExportWindow& Window, wb::Worksheet& sheet, int Which,
                            const ExportSheetAccount& Account,
                            const std::vector<ExportLedgerRow>& Rows) {
    // Which is 0 for a general ledger, 1 for an account as a whole and 2 for an account with one
    // subject, whose name is then added to the account line.
    Window.ProgressRange(3, int(Rows.size()));
    putText(sheet, 1, G, Which == 0 ? "总分类账" : "明细分类账");
    sheet.cells(1, G).setBold().setHorizontalAlignment(wb::HAlign::Right);
    putText(sheet, 2, B, "单位名称：" + ExportUnitName);
    std::string accountLine = "会计科目：" + Account.dm + " " + Account.mc;
    if (Which == 2) accountLine += "－－" + Account.fzmc;
    putText(sheet, 3, B, accountLine);
    if (ExportZdLX == 1 && Which != 0) sheet.range(3, B, 3, I).merge().setWrapText();
    putText(sheet, 3, J, direction(Account.fx));
    sheet.cells(3, J).setHorizontalAlignment(wb::HAlign::Right);
    const char* const heads[] = {"年",   "月",   "日",   "凭证号", "附件",
                                 "摘要", "借方", "贷方", "余额"};
    for (int c = B; c <= J; ++c) putText(sheet, 4, c, heads[c - B]);
    sheet.range(4, B, 4, J).setHorizontalAlignment(wb::HAlign::Center);

    double balance = 0;
    int row = 5;
    for (const ExportLedgerRow& r : Rows) {
        // Kept for the added rows only. Data rows show their own yeje, unlike in the totals-only
        // general ledger.
        if (r.flag <= 3) balance = r.yeje;
        writeDateColumns(sheet, row, r);
        // Zero amounts are left blank instead of showing as 0, and rows with flag 8 or more have
        // no balance.
        if (r.jfje != 0) putFigure(sheet, row, H, r.jfje);
        if (r.dfje != 0) putFigure(sheet, row, I, r.dfje);
        if (r.flag < 8) putFigure(sheet, row, J, r.yeje);
        sheet.range(row, H, row, J).setNumberFormat(kAmount);
        ++row;
        Window.ProgressStep(3);
    }
    row = addTo12(sheet, row, Rows, [&](int at, const ExportLedgerRow& last) {
        putFigure(sheet, at, H, last.jfje);
        putFigure(sheet, at, I, last.dfje);
        putFigure(sheet, at, J, balance);
        sheet.range(at, H, at, J).setNumberFormat(kAmount);
    });
    // With no rows this is 4, so borders and centring touch just the heading row.
    const int lastRow = row - 1;
    sheet.range(4, B, lastRow, J)
        .setBorders(wb::LineStyle::Thin)
        .setVerticalAlignment(wb::VAlign::Center);
    sheet.range(4, B, lastRow, F).setHorizontalAlignment(wb::HAlign::Center);
    // These sizes come from the three-column detail settings, also when Which is 0 and the sheet
    // belongs to the general ledger workbook.
    sheet.rows(2, lastRow + 1).setRowHeight(ExpAll.RowHeight_MX_3L);
    frameWidths(sheet);
    sheet.setColumnWidth(G, ExpAll.ColWidth_ZY_MX_3L);
    for (int c = H; c <= J; ++c) sheet.setColumnWidth(c, 11.25);
    sheet.columns(A, J).setFontName(ExpAll.FontName_MX_3L).setFontSize(ExpAll.FontSize_MX_3L);
    sheet.cells(1, G).setFontSize(ExpAll.FontSize_MX_3L + 7);
    pageSetup(sheet, "1:4", ExpAll.Paper_MX_3L, ExpAll.PageOrient_MX_3L, ExpAll.PageCenterH_MX_3L,
              ExpAll.PageCenterV_MX_3L);
    Window.ProgressFull(3);
}

void WriteQuantityLedgerSheet(ExportWindow& Window, wb::Worksheet& sheet, int Which,
                              const ExportSheetAccount& Account,
                              const std::vector<ExportLedgerRow>& Rows) {
    // Which 1 gives the quantity layout with price, any other value the foreign currency layout
    // with rate. Both use the same columns, three each for debit, credit and balance.
    Window.ProgressRange(3, int(Rows.size()));
    putText(sheet, 1, J, Which == 1 ? "数量明细账" : "外币明细账");
    putText(sheet, 2, B, "单位名称：" + ExportUnitName);
    putText(sheet, 3, B, "会计科目：" + Account.dm + " " + Account.mc + "－－" + Account.fzmc);
    // A unit made of spaces alone counts as none, and its label is left out.
    const size_t dw = Account.fzdw.find_first_not_of(' ');
    if (dw != std::string::npos) putText(sheet, 3, J, "计量单位：" + Account.fzdw);
    putText(sheet, 3, P, direction(Account.fx));
    sheet.cells(3, P).setHorizontalAlignment(wb::HAlign::Right);
    const char* const heads[] = {"年", "月", "日", "凭证号", "附件", "摘要"};
    for (int c = B; c <= G; ++c) putText(sheet, 4, c, heads[c - B]);
    putText(sheet, 4, I, "借方");
    putText(sheet, 4, L, "贷方");
    putText(sheet, 4, O, "余额");
    const char* const q1[] = {"数量", "单价", "金额"};
    const char* const q2[] = {"外币", "汇率", "金额"};
    // Group g starts at H + g * 3; for g = 1 and k = 2 that is H + 5, column M, the credit amount.
    for (int g = 0; g < 3; ++g)
        for (int k = 0; k < 3; ++k) putText(sheet, 5, H + g * 3 + k, Which == 1 ? q1[k] : q2[k]);

    double lastSl = 0, lastDj = 0, lastJe = 0;
    // Data begins at row 6 because the headings fill rows 4 and 5.
    int row = 6;
    for (const ExportLedgerRow& r : Rows) {
        if (r.flag <= 3) {
            lastJe = r.yeje;
            lastSl = r.yesl;
            lastDj = r.yedj;
        }
        writeDateColumns(sheet, row, r);
        // The amount decides for the side: with jfje 0 the quantity and price are left blank as
        // well. The credit side follows the same rule.
        if (r.jfje != 0) {
            putFigure(sheet, row, H, r.jfsl);
            putFigure(sheet, row, I, r.jfdj);
            putFigure(sheet, row, J, r.jfje);
        }
        if (r.dfje != 0) {
            putFigure(sheet, row, K, r.dfsl);
            putFigure(sheet, row, L, r.dfdj);
            putFigure(sheet, row, M, r.dfje);
        }
        if (r.flag < 8) {
            putFigure(sheet, row, N, r.yesl);
            putFigure(sheet, row, O, r.yedj);
            putFigure(sheet, row, P, r.yeje);
        }
        ++row;
        Window.ProgressStep(3);
    }
    row = addTo12(sheet, row, Rows, [&](int at, const ExportLedgerRow& last) {
        // Listed in the order of columns H to P. The balance part is the carried one, since the
        // last row may show none.
        const double values[] = {last.jfsl, last.jfdj, last.jfje, last.dfsl, last.dfdj,
                                 last.dfje, lastSl,    lastDj,    lastJe};
        for (int k = 0; k < 9; ++k) putFigure(sheet, at, H + k, values[k]);
    });
    for (const char* range :
         {"B4:B5", "C4:C5", "D4:D5", "E4:E5", "F4:F5", "G4:G5", "H4:J4", "K4:M4", "N4:P4"})
        sheet.range(range).merge();
    const int lastRow = row - 1;
    sheet.range(2, B, lastRow, P)
        .setFontName(ExpAll.FontName_MX_SL)
        .setFontSize(ExpAll.FontSize_MX_SL);
    // The general font range starts at row 2, so the title in row 1 gets its own size here.
    sheet.cells(1, J).setBold().setFontSize(ExpAll.FontSize_MX_SL + 7);
    sheet.range(4, B, lastRow, P)
        .setBorders(wb::LineStyle::Thin)
        .setVerticalAlignment(wb::VAlign::Center);
    sheet.range(4, B, 5, P).setHorizontalAlignment(wb::HAlign::Center);
    sheet.range(4, B, lastRow, F).setHorizontalAlignment(wb::HAlign::Center);
    // Without data rows lastRow is 5, and a range from 6 to 5 would run backwards.
    if (lastRow >= 6) {
        const std::string sl = decimalsFormat(ExpAll.DotSL_MX_SL);
        const std::string dj = decimalsFormat(ExpAll.DotDJ_MX_SL);
        for (int c : {H, K, N}) sheet.range(6, c, lastRow, c).setNumberFormat(sl);
        for (int c : {I, L, O}) sheet.range(6, c, lastRow, c).setNumberFormat(dj);
        for (int c : {J, M, P}) sheet.range(6, c, lastRow, c).setNumberFormat(kAmount);
    }
    sheet.rows(2, lastRow + 1).setRowHeight(ExpAll.RowHeight_MX_SL);
    frameWidths(sheet);
    sheet.setColumnWidth(G, ExpAll.ColWidth_ZY_MX_SL);
    for (int c : {H, K, N}) sheet.setColumnWidth(c, ExpAll.ColWidth_SL_MX_SL);
    // Width 0 hides the price or rate columns when the setting is off; their figures stay in the
    // cells.
    for (int c : {I, L, O})
        sheet.setColumnWidth(c, ExpAll.DJCol_MX_SL ? ExpAll.ColWidth_DJ_MX_SL : 0);
    for (int c : {J, M, P}) sheet.setColumnWidth(c, ExpAll.ColWidth_JE_MX_SL);
    pageSetup(sheet, "1:5", ExpAll.Paper_MX_SL, ExpAll.PageOrient_MX_SL, ExpAll.PageCenterH_MX_SL,
              ExpAll.PageCenterV_MX_SL);
    Window.ProgressFull(3);
}

// Mode chooses how accounts and pairs are divided over workbooks, and Which picks one workbook of
// that division. CountUsedPairs must have run for the set, since its counts decide whether there
// is anything to do.
void ExportDetailLedgers(ExportWindow& Window, int Mode, int Which) {
    struct Plan {
        int mode, which;
        const char *accountFilter, *auxFilter;
        int32_t count;
    };
    // Each entry ties a Mode and Which to its account filter, subject filter and expected number
    // of sheets for the progress row. Workbooks made of account sheets alone need no subjects,
    // hence "WHERE false". Mode 3 puts everything into one workbook; Mode 4 separates the quantity
    // and currency pairs into a second one.
    const Plan plans[] = {
        {1, 1, "", " WHERE false ", ExportAccountCount},
        {1, 2, " WHERE (sx <> 0) ", "", ExportAttrPairCount},
        {2, 1, "", " WHERE false ", ExportAccountCount},
        {2, 2, " WHERE (sx > 0) and (sx <> 4) ", " WHERE  (sx <>1) ",
         ExportAttrPairCount - ExportQtyPairCount},
        {2, 3, " WHERE (sx > 0) ", " WHERE ((sx = 1) or (bh = 3) or (bh = 4)) ",
         ExportQtyPairCount},
        {3, 1, "", "", ExportPairCount},
        {4, 1, " WHERE (sx <>4) ", " WHERE  (sx <>1) ", ExportPairCount - ExportQtyPairCount},
        {4, 2, " WHERE (sx > 0) ", " WHERE ((sx = 1) or (bh = 3) or (bh = 4)) ",
         ExportQtyPairCount},
    };
    // Stays null for a combination without an entry, such as Mode 1 with Which 3, which is then
    // answered with the no-data message.
    const Plan* plan = nullptr;
    for (const Plan& p : plans)
        if (p.mode == Mode && p.which == Which) plan = &p;
    const std::string kind = DetailLedgerKind(Mode, Which);
    if (!plan || plan->count <= 0) {
        ShowMsg(ExportYearText + " 年 没有【" + kind + "】数据，没有导出！");
        return;
    }
    std::string accountFilter = plan->accountFilter, auxFilter = plan->auxFilter;
    // The extra condition opens a WHERE clause or extends the existing one. For Mode 3 the account
    // filter becomes " WHERE ((sx<>13) and (sx<>14))", while for Mode 1 with Which 2 it follows
    // "(sx <> 0)" after an "and".
    if (ExportNoAssets) {
        accountFilter += accountFilter.empty() ? " WHERE ((sx<>13) and (sx<>14))"
                                               : " and   ((sx<>13) and (sx<>14))";
        auxFilter +=
            auxFilter.empty() ? " WHERE ((bh<>13) and (bh<>14))" : " and   ((bh<>13) and (bh<>14))";
    }
    db::Database d = OpenDbFile(ExportDbName);
    CloseDbQuery(ExportListQuery, true);
    CloseDbQuery(ExportAuxQuery, true);
    ExportListQuery = d.query("select * from kjkmEndALL " + accountFilter + " order by dm DESC");
    ExportAuxQuery =
        d.query("select id,bh,mc,sx,dwmc,py from fzkmGL " + auxFilter + " order by py DESC");
    UsedPairs used;
    used.Load();
    db::RecordSet& list = *ExportListQuery;
    if (list.IsEmpty() || used.Empty()) return;
    const std::vector<AuxRow> subjects = readAux(*ExportAuxQuery);

    Window.ProgressRange(2, plan->count);
    Window.ProgressLabel(3, "");
    // Called for its side effect of setting ExportFileName, which the next line needs; the answer
    // is ignored.
    CheckOldExportFile(kind, false);
    OpenExportWorkbook();
    wb::Workbook& book = *ExportSpreadsheet;
    const db::Params period{ExportYearText, ExportMonth1, ExportMonth2};
    for (list.First(); !list.Eof(); list.Next()) {
        ExportSheetAccount account{list.AsString("dm"),
                                   list.AsString("mc"),
                                   int(list.FieldByName("fx").AsInteger()),
                                   {},
                                   {}};
        const int sx = int(list.FieldByName("sx").AsInteger());
        Window.ProgressLabel(2, account.dm + " " + account.mc);
        Window.ProgressLabel(3, " ");
        // In Modes 1 and 2 the first workbook has one sheet per account. In Modes 3 and 4 only
        // accounts with sx 0 are shown this way, and the others get a sheet per subject further
        // down.
        const bool accountSheet = Which == 1 && (Mode <= 2 || sx == 0);
        if (accountSheet) {
            if (!used.HasAccount(account.dm)) continue;
            CloseDbQuery(ExportDataQuery1, true);
            ExportDataQuery1 =
                d.query("select * from zbmxA13 where (month >= :m1) and (month <= :m2)",
                        {account.dm, account.dm, ExportYearText, ExportMonth1, ExportMonth2});
            const std::vector<ExportLedgerRow> rows = ReadLedgerRows(*ExportDataQuery1);
            WriteDetailLedgerSheet(Window, book.addSheet(), 1, account, rows);
            Window.ProgressStep(2);
            Window.Repaint();
            continue;
        }
        const bool pairSheets =
            (Mode == 1 && Which == 2) || (Mode == 2 && Which >= 2) || (Mode >= 3 && sx != 0);
        if (!pairSheets) continue;
        std::map<std::string, std::vector<ExportLedgerRow>> bySubject;
        bool loaded = false;
        for (const AuxRow& subject : subjects) {
            Window.ProgressLabel(3, "→" + subject.mc);
            if (!used.HasPair(account.dm, subject.id)) continue;
            // Loading waits for the first used subject, so an account without used pairs runs no
            // statement.
            if (!loaded) {
                // One statement per account; the subjects' rows are picked from it.
                CloseDbQuery(ExportDataQuery2, true);
                ExportDataQuery2 =
                    d.query("select * from zbmf14 where (month >= :m1) and (month <= :m2)",
                            {account.dm, account.dm, period[0], period[1], period[2]});
                bySubject = rowsBySubject(*ExportDataQuery2);
                loaded = true;
            }
            // Past the limit the pair is only recorded by name and the loop goes on, so that every
            // further used pair is recorded too. Entries are appended; nothing here empties the
            // list.
            if (book.sheetCount() > kMaxSheets) {
                ExportLeftOut.push_back(account.dm + " " + account.mc + "－－" + subject.mc);
                continue;
            }
            // Accounts with sx 3 get no sheet in the quantity and currency workbook, but the
            // progress still moves for their pairs.
            if (sx == 3 && ((Mode == 2 && Which == 3) || (Mode == 4 && Which == 2))) {
                Window.ProgressStep(2);
                Window.Repaint();
                continue;
            }
            ExportSheetAccount pair = account;
            pair.fzmc = subject.mc;
            pair.fzdw = subject.dwmc;
            const auto found = bySubject.find(subject.id);
            static const std::vector<ExportLedgerRow> none;
            // A used pair without ledger rows still gets its sheet, with headings only. Both
            // branches refer to existing vectors, so no rows are copied.
            const std::vector<ExportLedgerRow>& rows =
                found == bySubject.end() ? none : found->second;
            wb::Worksheet& sheet = book.addSheet();
            // The layout follows both categories: account sx 2 with subject sx 0 gets the
            // three-column sheet, account sx 4 with subject sx 0 the quantity sheet, and account
            // sx 2 with subject sx 1 the currency sheet.
            if (sx != 4 && subject.sx != 1) WriteDetailLedgerSheet(Window, sheet, 2, pair, rows);
            if (sx == 4) WriteQuantityLedgerSheet(Window, sheet, 1, pair, rows);
            if (subject.sx == 1) WriteQuantityLedgerSheet(Window, sheet, 2, pair, rows);
            Window.ProgressStep(2);
            Window.Repaint();
        }
    }
    WriteAccountIndexSheet(book);
    SaveExportWorkbook();
    CloseExportApp();
    Window.ProgressFull(2);
}

// ----- Index sheet --------------------------------------------------------------------------

void WriteAccountIndexSheet(wb::Workbook& book) {
    int count = book.sheetCount();
    // Workbooks with three sheets or fewer get no index.
    if (count <= 3) return;
    // Taken before the index itself is added. It bounds the loop and stays fixed, while count
    // shrinks with each blank sheet met.
    const int sheets = count;
    wb::Worksheet& index = book.addSheet();
    putText(index, 2, C, "本表导出的科目清单");
    index.setRowHeight(2, 22.5);
    index.cells(2, C).setFontSize(16);
    putText(index, 4, B, "序号");
    putText(index, 4, C, "科目名称");
    putText(index, 4, D, "对应sheet");
    index.setRowHeight(4, 18);
    index.setColumnWidth(C, 40);
    index.columns(B, B).setHorizontalAlignment(wb::HAlign::Center);
    for (int i = 2; i <= sheets; ++i) {
        std::string text;
        try {
            // Cell B3 is where the sheet writers put the account line, so moving that line would
            // empty the index. A sheet whose cell cannot be read is treated as blank.
            text = book.sheet(i).value(3, B);
        } catch (const std::exception&) {
            text.clear();
        }
        const size_t b = text.find_first_not_of(' ');
        text = b == std::string::npos ? std::string()
                                      : text.substr(b, text.find_last_not_of(' ') - b + 1);
        if (text.empty()) {
            --count;
            continue;
        }
        for (size_t at; (at = text.find("会计科目：")) != std::string::npos;)
            text.erase(at, std::string("会计科目：").size());
        // Row and number follow the sheet position: sheet 2 goes to row 5 with number 1. A skipped
        // sheet therefore leaves its row empty and its number unused.
        putFigure(index, i + 3, B, i - 1);
        putText(index, i + 3, C, text);
        putText(index, i + 3, D, book.sheet(i).name());
        index.setRowHeight(i + 3, 18);
    }
    index.activate();
    // With 10 sheets and none blank, k is 9 and the frame ends at row 13, where sheet 10 was
    // written.
    const int k = count - 1;
    index.range(4, B, k + 4, D).setBorders(wb::LineStyle::Thin).setFontSize(9);
    guarded([&] { index.pageSetup().setPrintTitleRows("1:4"); });
    // Offsets are counted from k, so the printing advice moves down with the length of the list.
    // With k = 9 the frame ends at row 13 and the first advice line is in row 18.
    const std::pair<int, const char*> advice[] = {
        {9, "▲一次性编制账页页码、并全部打印的方法："},
        {11, "　【WPS】："},
        {12, "─→在打印设置中，勾选“整个工作簿”"},
        {14, "　【Excel】："},
        {15, "─→右键点击最下方任一个sheet"},
        {16, "─→选择：选定全部工作表；然后针对不同版本选择以下操作："},
        {18, "　【Excel2003及以前版本】："},
        {19, "─→选择最上方菜单的“视图”　　─→页眉和页脚"},
        {20, "─→在页眉处选择：第１页，共？页─→确定"},
        {22, "　【Excel2007及以后版本】："},
        {23, "─→选择最上方菜单的“插入”　　─→页眉和页脚"},
        {24, "─→根据需要点击：页眉、或页脚"},
        {25, "─→选择下拉菜单：第１页，共？页"},
        {27, "─→选择最上方菜单的“文件”　　─→打印预览"},
        {28, "─→选择“下一页”“上一页”即可看到效果，并可选择“打印”"},
        {30, "　注：实际打印前，可将这些说明性文字删除。"},
    };
    for (const auto& [offset, text] : advice) putText(index, k + offset, C, text);
    index.range(k + 8, B, k + 33, D).setFontSize(9).setFontColor(wb::Rgb::fromColorNumber(32768));
}
