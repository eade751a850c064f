/*
 * Prints account books page by page on a preview canvas (target 1) or the printer (target 2).
 * PrintAllLedgers goes through the accounts, PrintLedgerPages through the pages of one, and
 * DrawLedgerPage draws a single page; any of them can be the entry point. Each page first goes
 * through prepare, which loads the account's query and measures the device when needed; rows are
 * then drawn by record number and the grid is laid over them. Layout, query and counts live in the
 * global LedgerPrint, which the geometry functions share, so one account is loaded at a time. The
 * outermost caller owns the print run, and the pages below it go into that run.
 */
#include "printexport/ledgerprint/LedgerPrintEngine.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>

#include "books/LedgerPrint.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Number.h"
#include "printexport/PrinterDevice.h"

LedgerPrintState LedgerPrint;

const char* const LedgerPauseText =
    "页间暂停！\n\n点击 [OK] 继续打印\n\n（若不需该提示，可在设置界面不勾选 "
    "[每次打印完一张纸后暂停]）";

namespace {

LedgerPrintState& S = LedgerPrint;

// A print run on the printer: begun with the first page that is really output, so a run
// of accounts without data writes no file; the outermost caller ends it.
struct Run {
    bool open = false;    // BeginRun succeeded
    bool owned = false;   // a caller up the stack owns the run
    bool failed = false;  // BeginRun refused: nothing more is drawn
    std::string stem;
};
// Shared by the nested entry points, which is how an inner one knows that a run is already owned.
Run run;

// Column indexes of the loaded query, looked up once per account.
struct Columns {
    // An index of -1 means no such column; the field helpers below then return an empty text or 0,
    // as they do for a null field.
    int flag = -1, month = -1, day = -1, pzh = -1, zy = -1, kjfx = -1;
    int jfje = -1, dfje = -1, yeje = -1;
    int jfsl = -1, dfsl = -1, yesl = -1, jfdj = -1, dfdj = -1, yedj = -1;
    int fzkmmc2 = -1, qtxx1 = -1, qtxx2 = -1;
};
Columns col;

bool isForeignOrQuantity(int layout) { return layout >= 5 && layout <= 7; }

std::string fieldText(db::RecordSet& rs, int index) {
    if (index < 0) return {};
    const db::Field f = rs.Fields(index);
    return f.IsNull() ? std::string() : f.AsString();
}
double fieldNumber(db::RecordSet& rs, int index) {
    if (index < 0) return 0;
    const db::Field f = rs.Fields(index);
    return f.IsNull() ? 0.0 : f.AsFloat();
}
int fieldInt(db::RecordSet& rs, int index) {
    if (index < 0) return 0;
    const db::Field f = rs.Fields(index);
    return f.IsNull() ? 0 : int(f.AsInteger());
}

// Right-aligned in Width characters, as "%<w>s" does.
std::string padLeft(const std::string& text, size_t width) {
    // Pads but never cuts: a text longer than the width is returned whole. The width counts bytes,
    // which equals characters for the digits passed here.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string trimmed(const std::string& text) {
    // Strips spaces only, no tabs or line ends; a text of nothing but spaces becomes empty.
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(' ') - a + 1);
}
std::string amount14(double v) { return num::formatN(v, 2, 14); }
// Trimmed, empty for 0.
std::string shownOrEmpty(double v, int decimals, int width) {
    // The test is on the value before rounding, so 0.001 with two decimals is not treated as 0 and
    // still gives a text.
    return v == 0 ? std::string() : trimmed(num::formatN(v, decimals, width));
}
std::string quantityText(double v) { return shownOrEmpty(v, S.DotSl, S.WidthSl); }
std::string priceText(double v) { return shownOrEmpty(v, S.DotDj, S.WidthDj); }

// Accepts a text only if all of it is one number after trimming: " 12 " gives 12, while "12a", an
// empty text and a number too large for long long give nothing.
std::optional<long long> wholeNumber(const std::string& text) {
    const std::string t = trimmed(text);
    long long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// In these kinds an account is a subject from the LedgerAux lists, and all of them share the first
// entry of LedgerAccountCodes.
bool auxKind() { return S.Kind == 3 || S.Kind == 4; }

template <typename T>
T entry(const std::vector<T>& list, int at) {
    // An index outside the list gives an empty value, so lists of different lengths can be read
    // with the same account number.
    return at >= 0 && at < int(list.size()) ? list[size_t(at)] : T{};
}

const char* bookName(int kind) {
    switch (kind) {
        case 1:
            return "总分类账";
        case 2:
            return "明细分类账";
        case 3:
            return "辅助账";
        case 4:
            return "日记账";
        default:
            return "账簿";
    }
}

// The account's code as the file name shows it: the subject's name follows for the
// auxiliary kinds, whose accounts share one code.
std::string accountKey(int accountNo) {
    if (!auxKind()) return entry(LedgerAccountCodes, accountNo - 1);
    return entry(LedgerAccountCodes, 0) + "_" + entry(LedgerAuxNames, accountNo - 1);
}

// Points the shared state at the current printer. Any preview canvas bound before is replaced
// until BindLedgerPreview is called again.
bool printerBound() {
    PrinterDevice* p = ThePrinter();
    if (!p) return false;
    S.Canvas = &p->Canvas();
    S.PageWidth = p->PageWidth();
    S.PageHeight = p->PageHeight();
    return true;
}

// Loads what a page of AccountNo on Target needs (Part of every entry point). The printer
// is measured again for every printed page: the user may have chosen another printer or
// resolution since the last one, and a page laid out for the old one would be cut.
void prepare(int Target, int AccountNo) {
    // On first use the accounts must be counted before loading, because LoadLedgerAccount checks
    // the number against AccountCount. The columns it places are placed again by SetupLedgerDevice
    // once the character width is measured.
    if (S.CurrentTarget <= 0) {
        CountLedgerAccounts();
        LoadLedgerAccount(AccountNo);
        SetupLedgerDevice(Target);
    } else {
        if (Target != S.CurrentTarget || Target == 2) SetupLedgerDevice(Target);
        // The query is opened again only for another account, so the pages of one account share
        // one reading of the data.
        if (AccountNo != S.CurrentAccountNo) LoadLedgerAccount(AccountNo);
    }
    S.CurrentTarget = Target;
    S.CurrentAccountNo = AccountNo;
}

bool beginRunIfNeeded(PrinterDevice& printer) {
    if (run.open) return true;
    // A refusal is remembered, so BeginRun is not tried again for each remaining page.
    if (run.failed) return false;
    if (!printer.BeginRun(run.stem)) {
        run.failed = true;
        return false;
    }
    run.open = true;
    return true;
}

// Opens a run owned by this caller unless one is owned further up; true when owned here.
bool ownRun(const std::string& stem) {
    // In the chain PrintAllLedgers, PrintLedgerPages, DrawLedgerPage only the outermost call gets
    // true. The inner ones get false, their endOwnRun does nothing, and all pages go out under the
    // outermost stem.
    if (run.owned) return false;
    run = Run{.owned = true, .stem = stem};
    return true;
}
void endOwnRun(bool owned) {
    if (!owned) return;
    // EndRun is called only after a BeginRun that succeeded. The state is cleared in either case,
    // so a later print can try again after a refusal.
    if (run.open)
        if (PrinterDevice* p = ThePrinter()) p->EndRun(true);
    run = Run{};
}

// There is no paper to wait for when the output is a PDF, so the pause applies to other printers
// only.
bool pausing() {
    PrinterDevice* p = ThePrinter();
    return S.Pause && p && !p->IsPdf();
}

}  // namespace

// ----- Kinds, layouts, data ------------------------------------------------------------------

int ChooseLedgerLayout(int Kind, int Sx, int F) {
    const bool foreign = F != 0;
    switch (Kind) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            // Here a nonzero F changes layout 3 to 5, but has no effect for 4 and 14, which use
            // layout 6 either way.
            if (Sx == 1 || Sx == 2) return foreign ? 5 : 3;
            if (Sx == 4 || Sx == 14) return 6;
            // 3, 5, 6, 7, 13, and every attribute the table does not name.
            return foreign ? 7 : 4;
        case 4:
            // F is tested before Sx, so a nonzero F gives layout 5 even when Sx is 2.
            if (foreign) return 5;
            return Sx == 2 ? 8 : 3;
        default:
            return 2;
    }
}

std::string LedgerLayoutTitle(int layout) {
    switch (layout) {
        case 1:
            return "   总分类账   ";
        case 3:
            return "日记账「Ⅰ式」";
        case 5:
            return "日记账「外币」";
        case 6:
            return "  数量明细账  ";
        case 7:
            return "  外币明细账  ";
        case 8:
            return "日记账「Ⅱ式」";
        default:
            return "  明细分类账  ";
    }
}

// Stores the pointer only: the canvas remains the caller's and must outlive the drawing. With a
// null pointer the drawing functions return without output.
void BindLedgerPreview(PrintCanvas* canvas, int pageWidth, int pageHeight) {
    S.Canvas = canvas;
    S.PageWidth = pageWidth;
    S.PageHeight = pageHeight;
}

// For set 甲, kind 2, year 2024, months 1 to 12, account 1002 and page 3 this gives
// 甲_明细分类账_2024年1-12月_1002_第3页. A page number without an account is ignored.
std::string LedgerRunStem(int AccountNo, int PageNo) {
    std::string stem = S.SetName + "_" + bookName(S.Kind) + "_" + std::to_string(S.Year) + "年" +
                       std::to_string(S.Month1) + "-" + std::to_string(S.Month2) + "月";
    if (AccountNo > 0) stem += "_" + accountKey(AccountNo);
    if (AccountNo > 0 && PageNo > 0) stem += "_第" + std::to_string(PageNo) + "页";
    return stem;
}

void CountLedgerAccounts() {
    S.AccountCount = int(auxKind() ? LedgerAuxIds.size() : LedgerAccountCodes.size());
}

// Opens the account's query and derives all that needs a pass over its rows: fill-up texts,
// month-end balances and the summary filter. On failure the error has been shown, false is
// returned and no query is left open. LedgerLayout must be set before the call.
bool OpenLedgerData(int AccountNo) {
    CloseDbQuery(S.LedgerQuery, true);
    col = Columns{};
    const int at = AccountNo - 1;
    const std::string code =
        auxKind() ? entry(LedgerAccountCodes, 0) : entry(LedgerAccountCodes, at);
    const char* query = S.Kind == 1   ? "Zbzz13"
                        : S.Kind == 3 ? "Zbmf14"
                        : S.Kind == 4 ? "Zbmf15"
                                      : "ZbmxA13";
    std::string sql = std::string("select * from ") + query;
    // Parameters are matched by position: first the three that the named query takes, then those
    // of the where clause in the order in which its conditions are added. For kind 1 the second is
    // the code with a z appended, such as 1002z for 1002.
    db::Params params = {code, S.Kind == 1 ? code + "z" : code, S.Year};
    const bool wholeYear = S.Month1 == 1 && S.Month2 == 12;
    if (auxKind()) {
        sql += " where (fzdm1 = ?)";
        // An id that is not a whole number becomes null, and a comparison with null matches no
        // row, so the account shows up without data.
        const std::optional<long long> id = wholeNumber(entry(LedgerAuxIds, at));
        params.push_back(id ? db::Value(int64_t(*id)) : db::Value());
        if (!wholeYear) sql += " and   ((month >= ?) and (month <= ?))";
    } else if (!wholeYear) {
        sql += " where ((month >= ?) and (month <= ?))";
    }
    if (!wholeYear) {
        params.push_back(S.Month1);
        params.push_back(S.Month2);
    }
    const std::string path = ResolveDbPath(S.DbName);
    if (path.empty()) {
        ShowDbError(DbNameRefusedText(S.DbName), S.DbName);
        return false;
    }
    try {
        // The record set goes into the shared state only once Open has succeeded, so an exception
        // leaves no half-opened query there.
        auto rs = std::make_shared<db::RecordSet>(db::Database(path));
        rs->SetSql(sql);
        rs->SetParams(params);
        rs->Open();
        S.LedgerQuery = rs;
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        return false;
    }
    db::RecordSet& rs = *S.LedgerQuery;
    const auto index = [&](const char* name) { return rs.FieldIndex(name); };
    col = {index("flag"),    index("month"), index("day"),  index("pzh"),  index("zy"),
           index("kjfx"),    index("jfje"),  index("dfje"), index("yeje"), index("jfsl"),
           index("dfsl"),    index("yesl"),  index("jfdj"), index("dfdj"), index("yedj"),
           index("fzkmmc2"), index("qtxx1"), index("qtxx2")};
    const bool summaryOnly = S.Kind == 1 && S.ZZHz;

    // Step 1, 2: the account line and the unit of measure.
    if (auxKind()) {
        S.AccountLineText = "科目：" + code + "   " + entry(LedgerAccountNames, 0) + "   " +
                            entry(LedgerAuxNames, at);
    } else {
        S.AccountLineText = "科目：" + code + "   " + entry(LedgerAccountNames, at);
    }
    S.UnitOfMeasureText = isForeignOrQuantity(S.LedgerLayout) ? entry(LedgerAuxUnits, at) : "";

    // Step 3, 4: the fill-up texts from the last record, the balance from the latest row
    // that is not a total row of the last month.
    LedgerFillTexts& f = S.FillRowTexts;
    const std::string zero = "0.00";
    // An account without rows keeps these zeros and the debit mark.
    f = {zero, zero, zero, zero, zero, zero, zero, zero, zero, "借"};
    const bool wide = isForeignOrQuantity(S.LedgerLayout);
    if (rs.RecordCount() > 0) {
        rs.Last();
        f.jfje = amount14(fieldNumber(rs, col.jfje));
        f.dfje = amount14(fieldNumber(rs, col.dfje));
        if (wide) {
            f.jfsl = num::formatN(fieldNumber(rs, col.jfsl), S.DotSl, S.WidthSl);
            f.dfsl = num::formatN(fieldNumber(rs, col.dfsl), S.DotSl, S.WidthSl);
            f.jfdj = num::formatN(fieldNumber(rs, col.jfdj), S.DotDj, S.WidthDj);
            f.dfdj = num::formatN(fieldNumber(rs, col.dfdj), S.DotDj, S.WidthDj);
        }
        if (fieldInt(rs, col.kjfx) != 0) f.mark = "贷";
        const int lastMonth = fieldInt(rs, col.month);
        // The balance is copied before the row is tested, so the row that ends the walk supplies
        // it. If December closes with rows of flags 3, 8 and 9, the walk passes 9 and 8 and keeps
        // the balance of the flag 3 row.
        while (true) {
            f.yeje = amount14(fieldNumber(rs, col.yeje));
            if (wide) {
                f.yesl = num::formatN(fieldNumber(rs, col.yesl), S.DotSl, S.WidthSl);
                f.yedj = num::formatN(fieldNumber(rs, col.yedj), S.DotDj, S.WidthDj);
            }
            const int flag = fieldInt(rs, col.flag);
            if (!((flag == 8 || flag == 9) && fieldInt(rs, col.month) == lastMonth)) break;
            rs.Prior();
            // When there are only total rows, the walk ends at the start with the balance of the
            // first one.
            if (rs.Bof()) break;
        }
    }

    // Step 5: each month's balance after its last movement, carried into empty months.
    for (std::string& b : S.MonthEndBalances) b.clear();
    for (rs.First(); !rs.Eof(); rs.Next()) {
        const int flag = fieldInt(rs, col.flag);
        const int month = fieldInt(rs, col.month);
        // A later row of the same month overwrites an earlier one, so the last one counts. Total
        // rows with flags 8 and 9 are left out.
        if ((flag == 0 || flag == 1 || flag == 3) && month >= 1 && month <= 12)
            S.MonthEndBalances[month] = amount14(fieldNumber(rs, col.yeje));
    }
    // With movements only in February and May, March and April take February's balance and June to
    // December take May's. January has no month before it and stays empty.
    for (int m = 2; m <= 12; ++m)
        if (S.MonthEndBalances[m].empty()) S.MonthEndBalances[m] = S.MonthEndBalances[m - 1];

    // Step 6: the general ledger's summary keeps the opening and total rows only.
    if (summaryOnly) {
        // The filter comes after step 5, which still needs the voucher rows with flag 3, and
        // before LoadLedgerAccount counts the rows for the pages.
        rs.SetFilter("(flag <> 3)");
        rs.SetFiltered(true);
    }
    rs.First();
    return true;
}

// Fixes layout, column widths, row count and page count for one account. The layout comes first
// because OpenLedgerData depends on it, and the positions come last because they follow from the
// widths.
void LoadLedgerAccount(int AccountNo) {
    // Fill-up rows run to December, so they make no sense for a range that ends earlier. The
    // setting stays off for the accounts loaded afterwards too.
    if (S.Month2 != 12) S.AddTo12LJ = false;
    const int at = AccountNo - 1;
    S.LedgerLayout = ChooseLedgerLayout(S.Kind, entry(LedgerAccountAttrs, 0),
                                        auxKind() ? entry(LedgerAuxAttrs, at) : 0);
    S.ColumnCount = S.LedgerLayout >= 5 && S.LedgerLayout <= 7 ? 15 : S.LedgerLayout == 8 ? 12 : 9;
    // A number outside 1 to AccountCount opens nothing and leaves an account with no rows and no
    // pages.
    const bool opened =
        AccountNo >= 1 && AccountNo <= std::max(0, S.AccountCount) && OpenLedgerData(AccountNo);
    if (!opened) {
        CloseDbQuery(S.LedgerQuery, true);
        S.AccountLineText.clear();
        S.UnitOfMeasureText.clear();
    }

    // Column widths in Chinese characters.
    int* c = S.ColumnChars;
    std::fill(c, c + kLedgerMaxColumns + 1, 0);
    c[1] = c[2] = c[3] = 1;
    c[4] = 2;
    // The widths in the settings count half-width characters, two to a Chinese one; an odd width
    // loses its half, so 25 gives 12.
    c[5] = S.WidthZy / 2;
    const int je = S.WidthJe / 2, sl = S.WidthSl / 2;
    switch (S.LedgerLayout) {
        case 5:
        case 6:
        case 7:
            c[6] = c[7] = c[9] = c[10] = c[13] = c[14] = sl;
            c[8] = c[11] = c[15] = je;
            c[12] = 1;
            break;
        case 8:
            c[6] = 10;
            c[7] = c[8] = 5;
            c[9] = c[10] = c[12] = je;
            c[11] = 1;
            break;
        default:
            c[6] = c[7] = c[9] = je;
            c[8] = 1;
            break;
    }
    S.CurrentAccountNo = AccountNo;

    const int records = opened ? S.LedgerQuery->RecordCount() : 0;
    if (records == 0) {
        S.LastDataMonth = S.RowCount = S.FillRowCount = S.TotalRowCount = S.PageCount = 0;
    } else {
        db::RecordSet& rs = *S.LedgerQuery;
        rs.Last();
        S.LastDataMonth = fieldInt(rs, col.month);
        rs.First();
        S.RowCount = records;
        // If the last record lies in October, two rows are added, for November and December.
        S.FillRowCount = S.AddTo12LJ ? std::max(0, 12 - S.LastDataMonth) : 0;
        S.TotalRowCount = S.RowCount + S.FillRowCount;
        const int per = std::max(1, S.LnsPerPg);
        // Rounds up: 41 rows at 20 per page make 3 pages, 40 rows make 2.
        S.PageCount = S.TotalRowCount / per + (S.TotalRowCount % per ? 1 : 0);
    }
    ComputeLedgerColumns();
}

void CloseLedgerPrintData() {
    CloseDbQuery(S.LedgerQuery, true);
    col = Columns{};
}

// ----- Rows and pages ------------------------------------------------------------------------

void DrawLedgerRow(int Target, int RowNo) {
    (void)Target;
    const int per = std::max(1, S.LnsPerPg);
    // RowNo runs through the whole account, the printed number restarts on each page. At 20 per
    // page row 40 is number 20 and row 41 is number 1.
    const int onPage = RowNo % per == 0 ? per : RowNo % per;
    std::string cell[kLedgerMaxColumns + 1];
    cell[1] = padLeft(std::to_string(onPage), 2);
    const int layout = S.LedgerLayout;
    const bool wide = isForeignOrQuantity(layout);
    // Columns of debit, credit, mark and balance amounts by layout.
    const int jfCol = wide ? 8 : layout == 8 ? 9 : 6;
    const int dfCol = wide ? 11 : layout == 8 ? 10 : 7;
    const int markCol = wide ? 12 : layout == 8 ? 11 : 8;
    const int yeCol = wide ? 15 : layout == 8 ? 12 : 9;
    bool voucherLine = false;

    if (RowNo <= S.RowCount) {
        if (!S.LedgerQuery) return;
        db::RecordSet& rs = *S.LedgerQuery;
        // Rows are fetched by position, so any page can be drawn without going through the ones
        // before it.
        rs.SetRecNo(RowNo);
        const int flag = fieldInt(rs, col.flag);
        const int month = fieldInt(rs, col.month);
        voucherLine = flag == 3;
        cell[2] = padLeft(std::to_string(month), 2);
        if (voucherLine) {
            cell[3] = padLeft(std::to_string(fieldInt(rs, col.day)), 2);
            cell[4] = padLeft(std::to_string(fieldInt(rs, col.pzh)), 4);
        } else {
            cell[3] = "  ";
            cell[4] = "    ";
        }
        cell[5] = fieldText(rs, col.zy);
        const double yeje = fieldNumber(rs, col.yeje);
        const bool total = flag == 8 || flag == 9;
        cell[markCol] = fieldInt(rs, col.kjfx) == 0 ? "借" : "贷";
        // A zero balance has no side and is marked 平, except on total rows, which keep the side of
        // their record.
        if (yeje == 0 && !total) cell[markCol] = "平";
        cell[jfCol] = shownOrEmpty(fieldNumber(rs, col.jfje), 2, 14);
        cell[dfCol] = shownOrEmpty(fieldNumber(rs, col.dfje), 2, 14);
        // Total rows leave the balance empty. The exception is the month total (flag 8) of the
        // general ledger summary: the voucher rows that would show the balance are filtered out
        // there, so it comes from MonthEndBalances.
        if (!total) {
            cell[yeCol] = trimmed(amount14(yeje));
        } else if (flag == 8 && layout == 1 && S.ZZHz && month >= 1 && month <= 12) {
            cell[yeCol] = S.MonthEndBalances[month];
        }
        if (wide) {
            cell[6] = quantityText(fieldNumber(rs, col.jfsl));
            cell[7] = priceText(fieldNumber(rs, col.jfdj));
            cell[9] = quantityText(fieldNumber(rs, col.dfsl));
            cell[10] = priceText(fieldNumber(rs, col.dfdj));
            if (!total) {
                cell[13] = quantityText(fieldNumber(rs, col.yesl));
                cell[14] = priceText(fieldNumber(rs, col.yedj));
            }
        } else if (layout == 8) {
            cell[6] = fieldText(rs, col.fzkmmc2);
            cell[7] = fieldText(rs, col.qtxx1);
            cell[8] = fieldText(rs, col.qtxx2);
        }
    } else {
        // An extra 累计 row up to December.
        if (!(S.Month2 == 12 && S.AddTo12LJ)) return;
        const LedgerFillTexts& f = S.FillRowTexts;
        // Counts back from December on the last row. With 12 records up to October and 14 rows in
        // all, row 13 gives 12 - (14 - 13) = 11 and row 14 gives 12.
        cell[2] = padLeft(std::to_string(12 - (S.TotalRowCount - RowNo)), 2);
        cell[5] = "累    计";
        cell[markCol] = f.mark;
        // Each fill-up row repeats the amounts of the last record. They are ready-made texts, so a
        // zero appears as 0.00 here, while in a record's row it stays blank.
        cell[jfCol] = f.jfje;
        cell[dfCol] = f.dfje;
        cell[yeCol] = f.yeje;
        if (wide) {
            cell[6] = f.jfsl;
            cell[7] = f.jfdj;
            cell[9] = f.dfsl;
            cell[10] = f.dfdj;
            cell[13] = f.yesl;
            cell[14] = f.yedj;
        }
    }

    const int y = LedgerLineY(onPage, true, false);
    for (int i = 1; i <= S.ColumnCount; ++i) {
        int align = 1;  // amounts, quantities, prices
        // Left alignment also lets DrawCellText break a long text into two lines, which matters
        // for the text columns 6 to 8 of layout 8 and for summaries of voucher lines.
        if (i <= 4 || (layout == 8 && i >= 6 && i <= 8))
            align = 0;
        else if (i == 5)
            align = voucherLine ? 0 : 2;
        else if (i == markCol)
            align = 2;
        DrawCellText(S.ColumnWidths[i], S.ColumnLefts[i] + S.CharWidth - 5, y, align, cell[i],
                     S.FontSize);
    }
}

// Draws one complete page and can be called alone; for the printer it then opens and ends a run of
// its own, named after account and page.
void DrawLedgerPage(int Target, int AccountNo, int PageNo) {
    if (S.CurrentTarget == 1 && S.Canvas)
        S.Canvas->FillRect(0, 0, S.PageWidth, S.PageHeight, kPrintWhite);
    if (AccountNo < 1 || PageNo < 1) return;
    PrinterDevice* printer = Target == 2 ? ThePrinter() : nullptr;
    if (Target == 2) {
        if (!printer) return;
        // The printer's canvas is bound before the check below, as there may have been no preview
        // canvas at all.
        printerBound();
    }
    if (!S.Canvas) return;
    prepare(Target, AccountNo);
    PrintCanvas& c = *S.Canvas;
    c.SetFont(S.LedgerFontName, S.FontSize);
    // Font and pen are set after prepare, which may have switched the canvas. Printed lines are
    // two units wide, lines on the preview one.
    c.SetPen(PenStyle::Solid, kPrintBlack, Target == 2 ? 2 : 1);

    // Page 3 at 20 rows per page covers rows 41 to 60, or fewer if the account ends sooner.
    const int first = (PageNo - 1) * std::max(1, S.LnsPerPg) + 1;
    const int last = std::min(PageNo * std::max(1, S.LnsPerPg), S.TotalRowCount);
    if (S.TotalRowCount <= 0 || first > last) {
        // Only the preview says that there is no data. For the printer the function returns before
        // a run is begun, so no empty page or file comes out.
        if (Target == 1)
            DrawCellText(S.PageWidth, S.OriginX, S.OriginY, 0,
                         "【" + S.AccountLineText + "】没有数据！", S.FontSize + 5);
        return;
    }
    const bool owned = printer ? ownRun(LedgerRunStem(AccountNo, PageNo)) : false;
    if (printer && !beginRunIfNeeded(*printer)) {
        // Ending the run here clears the refusal when this page owns it; otherwise the flag stays
        // set and stops the loops of the callers.
        endOwnRun(owned);
        return;
    }
    if (printer) c.BeginDoc();
    for (int r = first; r <= last; ++r) DrawLedgerRow(Target, r);
    c.SetFont(S.LedgerFontName, S.FontSize);
    // The title is eight sizes larger than the text and centred over the table, not over the page.
    DrawCellText(S.TableWidth, S.OriginX, LedgerLineY(1, false, false), 2,
                 LedgerLayoutTitle(S.LedgerLayout), S.FontSize + 8);
    DrawCellText(5 * S.CharWidth, S.HeaderRightX, LedgerLineY(3, false, false), 0,
                 "第" + std::to_string(PageNo) + "/" + std::to_string(S.PageCount) + "页",
                 S.FontSize);
    DrawCellText(S.TableWidth, S.OriginX, LedgerLineY(4, false, false), 0, "单位：" + S.UnitName,
                 S.FontSize);
    DrawCellText(S.TableWidth, S.OriginX, LedgerLineY(5, false, false), 0, S.AccountLineText,
                 S.FontSize);
    if (!S.UnitOfMeasureText.empty())
        DrawCellText(8 * S.CharWidth, S.HeaderRightX, LedgerLineY(5, false, false), 0,
                     "计量单位：" + S.UnitOfMeasureText, S.FontSize);
    DrawLedgerGrid(PageNo);
    if (printer) {
        c.EndDoc();
        endOwnRun(owned);
    }
}

void PrintLedgerPages(int Target, int AccountNo) {
    PrinterDevice* printer = Target == 2 ? ThePrinter() : nullptr;
    if (Target == 2) {
        if (!printer) return;
        printerBound();
    }
    if (!S.Canvas) return;
    prepare(Target, AccountNo);
    const bool owned = printer ? ownRun(LedgerRunStem(AccountNo)) : false;
    // The page count is read after prepare has loaded the account. With 0 pages the loop is
    // skipped and no run is begun.
    const int pages = S.PageCount;
    for (int p = 1; p <= pages && !run.failed; ++p) {
        DrawLedgerPage(Target, AccountNo, p);
        // No pause follows the last page; between accounts PrintAllLedgers takes care of it, so
        // the user is not asked twice.
        if (p < pages && pausing()) ShowMsg(LedgerPauseText);
    }
    endOwnRun(owned);
}

void PrintAllLedgers(int Target) {
    if (Target == 2 && !ThePrinter()) return;
    // Counted anew on each call, because prepare counts only on its first use and the account
    // lists may have changed since.
    CountLedgerAccounts();
    const bool owned = Target == 2 ? ownRun(LedgerRunStem()) : false;
    // A refused run ends the loop over the accounts too, so the remaining ones are not even
    // loaded.
    for (int a = 1; a <= S.AccountCount && !run.failed; ++a) {
        PrintLedgerPages(Target, a);
        if (a < S.AccountCount && pausing()) ShowMsg(LedgerPauseText);
    }
    endOwnRun(owned);
}
