/*
 * Reads a month's accounting vouchers from the database and draws them, several sheets to a page,
 * on a preview canvas or the printer. Two row sets feed the drawing: a head per voucher with its
 * line count and totals, and the printed lines, both held in memory and matched by voucher number.
 * The heads fix the number of sheets and pages, so page counts are known before lines are read.
 * Data is prepared first, then the layout is scaled to the canvas's font and page, then sheets are
 * located and drawn. Geometry, canvas and queries live in the shared VoucherPrint state, so
 * preview and printing overwrite each other's values.
 */
#include "printexport/voucherprint/VoucherPrint.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Number.h"
#include "printexport/PrinterDevice.h"

VoucherPrintState VoucherPrint;

const char* const VoucherPauseText =
    "页间暂停！\n\n点击 [OK] 继续打印\n\n（若不需该提示，可在设置界面不勾选 "
    "[每次打印完一张纸后暂停]）";

const char* const VoucherTooWideText =
    "凭证的宽度超出了纸张的可打印宽度，打印出来的凭证右边将缺少部分内容（如贷方金额、凭证号、"
    "附件数）！\n\n原因：所选栏目的栏宽之和（按所选的缩放比例）大于纸张的宽度。\n\n解决办法："
    "\n1、减小栏宽，或选择较小的缩放比例；\n2、少选几个栏目（科目代码、辅助科目、数量或外币）；"
    "\n3、改用横向或更宽的纸张。\n\n是否仍然打印？";

namespace {

VoucherPrintState& S = VoucherPrint;

// The printed lines and the vouchers, read once per preparation; the record sets stay
// open as the state names them, the drawing reads these copies.
struct LineRow {
    // The numeric form is what lines and heads are matched by; pzhText keeps the text that is
    // printed.
    int pzh = 0;
    std::string year, month, day, pzhText, pzh2, fjs, zg, jz, sh, zd;
    std::string zy, kjdm, kjkmmc, fzkmmc;
    double jfsl = 0, dfsl = 0, jfje = 0, dfje = 0;
};
struct Head {
    int pzh = 0;
    // Decides both the number of sheets and the line after which the totals are printed.
    int rows = 0;
    double jfHJ = 0, dfHJ = 0;
    int sheets = 0;
    int sheetsBefore = 0;  // sheets of the vouchers before this one
    int firstLine = -1;    // index of its first printed line, -1 when it has none
};
std::vector<LineRow> lines;
std::vector<Head> heads;
int currentLine = 0;  // the line query's position (1-based) while a sheet is drawn
// True while PrintVouchers holds a printer run open, so that DrawVoucherPage does not begin and
// end a run per page.
bool runOpen = false;
// The numbers whose lines the line query reads, and those it holds. A print run reads the
// whole range once; the preview reads the vouchers of the page shown (and a few pages
// beyond), so its first page does not wait for the lines of the whole month.
int wantFrom = 0, wantTo = -1;
// An upper bound below the lower one means no lines are held, so the next request reads them.
int loadedFrom = 0, loadedTo = -1;
constexpr int kPagesAhead = 10;

// The voucher holding sheet G of the range (G within 1..SheetCount).
const Head& headOfSheet(int g) {
    // Finds the first voucher that starts after sheet g and steps back one. With vouchers of 2, 1
    // and 3 sheets, sheetsBefore is 0, 2, 3; for g = 3 the search value is 2, the third voucher is
    // the first above it, and the second is returned. An empty heads list or a g below 1 would
    // step before the beginning.
    return *std::prev(
        std::upper_bound(heads.begin(), heads.end(), g - 1,
                         [](int sheet, const Head& h) { return sheet < h.sheetsBefore; }));
}

struct Column {
    const char* on;
    const char* off;
};
// The seven voucher columns in their fixed order; the blank captions keep the byte
// length (GBK) of the captions they replace.
constexpr Column kColumns[8] = {{"", ""},
                                {"摘    要", "        "},
                                {"科目代码", "        "},
                                {"会计科目", "        "},
                                {"辅助科目", "        "},
                                {"数量或外币", "          "},
                                {"借  方", "      "},
                                {"贷  方", "      "}};
// Indexed by ColMode; character c-1 tells whether fixed column c is shown. Columns 1, 3, 6 and 7
// are set in every mask, so the two amounts are the last two shown columns, which the totals in
// DrawVoucherSheets depend on.
constexpr const char* kMasks[8] = {"1010011", "1110011", "1011011", "1010111",
                                   "1111011", "1110111", "1011111", "1111111"};

// Rounds up: 11 rows at 5 lines per sheet give 3 sheets. The lower limit of 1 avoids a division by
// zero when the setting is unset.
int sheetsOf(int rows) {
    const int l = std::max(1, S.LnsPerSht);
    return rows / l + (rows % l ? 1 : 0);
}

// Opens Query on the state's database with Sql and positional Params (the stored query's
// parameters first); a failure is shown as the data layer shows it.
bool openBound(DbQuery& query, const std::string& sql, const db::Params& params) {
    // The old query is closed first, so a failure below does not leave the previous result set in
    // use.
    CloseDbQuery(query, true);
    const std::string path = ResolveDbPath(S.DbName);
    if (path.empty()) {
        ShowDbError(DbNameRefusedText(S.DbName), S.DbName);
        return false;
    }
    query = std::make_shared<db::RecordSet>(db::Database(path));
    try {
        query->SetSql(sql);
        query->SetParams(params);
        query->Open();
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        return false;
    }
    return true;
}

std::string text(db::RecordSet& rs, int index) {
    const db::Field f = rs.Fields(index);
    return f.IsNull() ? std::string() : f.AsString();
}
double number(db::RecordSet& rs, int index) {
    const db::Field f = rs.Fields(index);
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// Zero becomes a blank, so a debit line shows nothing in the credit column and the reverse.
std::string amountText(double v) { return v == 0 ? std::string(" ") : num::formatN(v, 2); }

// Points the shared state at the printer's canvas and page size. Without a printer it returns
// false and leaves the state as it was.
bool printerBound() {
    PrinterDevice* p = ThePrinter();
    if (!p) return false;
    S.Canvas = &p->Canvas();
    S.PageW = p->PageWidth();
    S.PageH = p->PageHeight();
    return true;
}

// Each voucher's first printed line among the lines held: the index LocateVoucherSheet
// looks up (-1 for a voucher whose lines are not held).
void indexLines() {
    // A single forward walk over both lists, which works because both are sorted by ascending pzh;
    // a change to either ORDER BY must keep pzh leading.
    for (Head& h : heads) h.firstLine = -1;
    size_t hi = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Further lines of the same voucher are passed over, so firstLine stays at its first one.
        if (i > 0 && lines[i].pzh == lines[i - 1].pzh) continue;
        while (hi < heads.size() && heads[hi].pzh < lines[i].pzh) ++hi;
        if (hi < heads.size() && heads[hi].pzh == lines[i].pzh && heads[hi].firstLine < 0)
            heads[hi].firstLine = int(i);
    }
}

// The lines of vouchers From..To held, read when they are not.
bool holdLines(int from, int to) {
    // A range lying wholly inside the held one costs no query; otherwise the new range replaces
    // the held lines instead of being added to them. A read that yields no lines returns false.
    if (from >= loadedFrom && to <= loadedTo) return true;
    wantFrom = from;
    wantTo = to;
    return QueryVoucherLines();
}

// Algorithm 1: the data for Target. The heads are read here; the lines of the whole range
// for the printer, those of each page for the preview (DrawVoucherPage).
bool prepare(int target) {
    // The printer is bound before anything is read, so a missing printer ends the call without
    // touching the data.
    if (target == 2 && S.PrintTarget != 2 && !printerBound()) return false;
    // PrintTarget 0 means nothing is prepared yet. It is set only after the reads succeed, so a
    // failed attempt is repeated on the next call, while switching between preview and printer
    // reuses the heads.
    if (S.PrintTarget == 0) {
        lines.clear();
        loadedFrom = 0;
        loadedTo = -1;
        if (!QueryVoucherHeads()) return false;
        LayoutVoucherColumns();
        if (target == 2 && !holdLines(S.PzhFrom, S.PzhTo)) return false;
    }
    S.PrintTarget = target;
    // For the preview the canvas must have been supplied through BindVoucherPreview beforehand.
    return S.Canvas != nullptr;
}

// The lines of page PageNo's vouchers (the preview reads a few pages beyond with them).
bool holdPageLines(int PageNo, int pagesAhead) {
    const int per = std::max(1, S.ShtsPerPg);
    const int g1 = (PageNo - 1) * per + 1;
    // A page outside the range needs no lines and is not an error.
    if (g1 < 1 || g1 > S.SheetCount) return true;
    const int g2 = std::min(S.SheetCount, g1 + per - 1);
    // With 2 sheets per page, page 3 covers sheets 5 and 6, and 10 pages ahead reach sheet 26, or
    // the last sheet if that comes first.
    const int ahead = std::min(S.SheetCount, g2 + pagesAhead * per);
    // Only the page itself is tested, not the pages ahead. Testing those too would start a new
    // query at nearly every page turn.
    if (headOfSheet(g1).pzh >= loadedFrom && headOfSheet(g2).pzh <= loadedTo) return true;
    return holdLines(headOfSheet(g1).pzh, headOfSheet(ahead).pzh);
}

// A table laid out (ScaleVoucherLayout) wider than the printer's page is cut on paper: the
// user is told before anything is printed and may still print it. True to print.
bool widthAccepted() {
    if (VoucherFitsPage()) return true;
    return AskYesNo(VoucherTooWideText);
}

}  // namespace

// Both edges need testing: a centred table that is too wide gets a negative TableLeft, while one
// placed by its margin runs over on the right. The values are valid only after ScaleVoucherLayout.
bool VoucherFitsPage() { return S.TableLeft >= 0 && S.TableLeft + S.TableW <= S.PageW; }

// Must be called again before previewing once something was printed, because printing leaves the
// printer's canvas and page size in the shared state.
void BindVoucherPreview(PrintCanvas* canvas, int pageW, int pageH) {
    S.Canvas = canvas;
    S.PageW = pageW;
    S.PageH = pageH;
}

// A positive PageNo adds a page suffix, which tells a single page printed from the preview apart
// from a run of the whole range.
std::string VoucherRunStem(int PageNo) {
    std::string stem = S.SetName + "_凭证_" + std::to_string(S.PrintYear) + "年" +
                       std::to_string(S.PrintMonth) + "月_" + std::to_string(S.PzhFrom) + "-" +
                       std::to_string(S.PzhTo) + "号";
    if (PageNo > 0) stem += "_第" + std::to_string(PageNo) + "页";
    return stem;
}

bool QueryVoucherHeads() {
    heads.clear();
    // The counts are cleared with the heads, so a failed query leaves no pages to draw;
    // LayoutVoucherColumns fills them again.
    S.VoucherCount = S.SheetCount = S.VoucherPageCount = 0;
    bool ok;
    if (!S.MERGE) {
        ok =
            openBound(S.VoucherHeadQuery,
                      "SELECT [year], [month], [pzh], count([pzh]) AS pzRows, sum([jfje]) AS jfHJ, "
                      "sum([dfje]) AS dfHJ FROM pzGL WHERE year = ? And month = ? And (pzh >= ? "
                      "And pzh <= ?) GROUP BY [year], [month], [pzh] ORDER BY [year], [month], "
                      "[pzh]",
                      {S.PrintYear, S.PrintMonth, S.PzhFrom, S.PzhTo});
    } else {
        // Grouped by the keys the printed lines are grouped by (QueryVoucherLines), so
        // pzRows is the number of lines that print.
        ok = openBound(
            S.VoucherHeadQuery,
            "SELECT y AS [year], m AS [month], p AS [pzh], count(*) AS pzRows, sum(j) AS jfHJ, "
            "sum(d) AS dfHJ FROM (SELECT [year] AS y, [month] AS m, [pzh] AS p, sum([jfje]) AS "
            "j, sum([dfje]) AS d FROM A4 WHERE (month = ?) And (pzh >= ? And pzh <= ?) GROUP BY "
            "[year],[month],[day],[pzh],[pzh2],[fjs],[zgRen],[jzRen],[shRen],[zdRen],[zy],[kjdm],"
            "[kjkmmc]) AS a GROUP BY y, m, p ORDER BY y, m, p",
            {"0", "z", std::to_string(S.PrintYear), S.PrintMonth, S.PzhFrom, S.PzhTo});
    }
    if (!ok) return false;
    db::RecordSet& rs = *S.VoucherHeadQuery;
    const int pzh = rs.FieldIndex("pzh"), rows = rs.FieldIndex("pzRows"),
              jf = rs.FieldIndex("jfHJ"), df = rs.FieldIndex("dfHJ");
    for (rs.First(); !rs.Eof(); rs.Next())
        heads.push_back({.pzh = int(number(rs, pzh)),
                         .rows = int(number(rs, rows)),
                         .jfHJ = number(rs, jf),
                         .dfHJ = number(rs, df)});
    // The query stays open in the state, so it is put back on its first row after the copy.
    rs.First();
    // A range without vouchers counts as failure, which stops prepare.
    return !heads.empty();
}

bool QueryVoucherLines() {
    lines.clear();
    const std::string order =
        IniReadSetting(GetIniFileName(), {ini::runparams::Section, ini::runparams::PZOrder});
    std::string sql;
    if (!S.MERGE) {
        sql =
            "SELECT [year] AS year1, [month] AS month1, [day] AS day1, [pzh] AS pzh1, [pzh2] AS "
            "pzh2_1, [fjs] AS fjs1, [zgRen] AS zgRen1, [jzRen] AS jzRen1, [shRen] AS shRen1, "
            "[zdRen] AS zdRen1, [zy] AS zy1, [kjdm] AS kjdm1, [kjkmmc] AS kjkmmc1, [fzkmmc1] AS "
            "fzkmmc11, [jfsl] AS jfsl1, [dfsl] AS dfsl1, [jfje] AS jfje1, [dfje] AS dfje1 FROM A4 "
            "WHERE (month = ?) And (pzh >= ? And pzh <= ?) ";
        // Setting "0" keeps the order stored within the voucher. Otherwise rows are sorted by
        // credit and then debit amount, which puts lines with a zero credit ahead of those with a
        // positive one.
        sql += order == "0" ? " order by pzh, XhInPzh " : " order by [pzh],[dfje],[jfje] ";
    } else {
        // Merging sums the amounts of lines that agree in the grouped fields, so the auxiliary
        // account and the quantities, which are not grouped, are returned as blank and 0. The
        // order setting is not used here. The GROUP BY list must stay equal to the one in
        // QueryVoucherHeads, or the row counts no longer match the lines.
        sql =
            "SELECT [year] AS year1, [month] AS month1, [day] AS day1, [pzh] AS pzh1, [pzh2] AS "
            "pzh2_1, [fjs] AS fjs1, [zgRen] AS zgRen1, [jzRen] AS jzRen1, [shRen] AS shRen1, "
            "[zdRen] AS zdRen1, [zy] AS zy1, [kjdm] AS kjdm1, [kjkmmc] AS kjkmmc1, '' AS "
            "fzkmmc11, 0 AS jfsl1, 0 AS dfsl1, sum([jfje]) AS jfje1, sum([dfje]) AS dfje1 FROM "
            "A4 WHERE (month = ?) And (pzh >= ? And pzh <= ?) GROUP BY "
            "[year],[month],[day],[pzh],[pzh2],[fjs],[zgRen],[jzRen],[shRen],[zdRen],[zy],[kjdm],"
            "[kjkmmc] order by [pzh],sum([dfje]),sum([jfje])";
    }
    // The year only through the stored query's parameter.
    if (wantTo < wantFrom) {
        // No range was requested through holdLines, so the whole voucher range is read.
        wantFrom = S.PzhFrom;
        wantTo = S.PzhTo;
    }
    lines.clear();
    // Marked as empty before the query runs, so after a failure holdLines does not take the old
    // range as still held.
    loadedFrom = 0;
    loadedTo = -1;
    if (!openBound(S.VoucherLineQuery, sql,
                   {"0", "z", std::to_string(S.PrintYear), S.PrintMonth, wantFrom, wantTo}))
        return false;
    db::RecordSet& rs = *S.VoucherLineQuery;
    // The order is tied to the c[] indexes used below; both SQL variants must return these
    // aliases.
    const char* names[] = {"year1",   "month1",   "day1",   "pzh1",   "pzh2_1", "fjs1",
                           "zgRen1",  "jzRen1",   "shRen1", "zdRen1", "zy1",    "kjdm1",
                           "kjkmmc1", "fzkmmc11", "jfsl1",  "dfsl1",  "jfje1",  "dfje1"};
    int c[18];
    for (int i = 0; i < 18; ++i) c[i] = rs.FieldIndex(names[i]);
    lines.reserve(size_t(rs.RecordCount()));
    for (rs.First(); !rs.Eof(); rs.Next()) {
        LineRow r;
        r.year = text(rs, c[0]);
        r.month = text(rs, c[1]);
        r.day = text(rs, c[2]);
        r.pzhText = text(rs, c[3]);
        r.pzh = int(number(rs, c[3]));
        r.pzh2 = text(rs, c[4]);
        r.fjs = text(rs, c[5]);
        r.zg = text(rs, c[6]);
        r.jz = text(rs, c[7]);
        r.sh = text(rs, c[8]);
        r.zd = text(rs, c[9]);
        r.zy = text(rs, c[10]);
        r.kjdm = text(rs, c[11]);
        r.kjkmmc = text(rs, c[12]);
        r.fzkmmc = text(rs, c[13]);
        r.jfsl = number(rs, c[14]);
        r.dfsl = number(rs, c[15]);
        r.jfje = number(rs, c[16]);
        r.dfje = number(rs, c[17]);
        lines.push_back(std::move(r));
    }
    rs.First();
    loadedFrom = wantFrom;
    loadedTo = wantTo;
    wantFrom = 0;
    wantTo = -1;
    // The positions in lines have changed, so the firstLine of the heads has to be found anew.
    indexLines();
    return !lines.empty();
}

void LayoutVoucherColumns() {
    // Column modes by (Kjdm, Fzkm, SLWB) as bits 1, 2, 4.
    constexpr int kModes[8] = {0, 1, 2, 4, 3, 5, 6, 7};
    // Translates the option bits into the mask order, which differs. Kjdm with Fzkm gives 1 + 2 =
    // 3 and so mode 4, mask 1111011; SLWB alone gives 4 and so mode 3, mask 1010111.
    S.ColMode = kModes[(S.Kjdm ? 1 : 0) + (S.Fzkm ? 2 : 0) + (S.SLWB ? 4 : 0)];
    const std::string mask = kMasks[S.ColMode];
    const int widths[8] = {0,
                           S.ColWidth_ZY_PZ,
                           S.ColWidth_kjdm_PZ,
                           S.ColWidth_kjmc_PZ,
                           S.ColWidth_fzmc_PZ,
                           S.ColWidth_SLWB_PZ,
                           S.ColWidth_JE_PZ,
                           S.ColWidth_JE_PZ};
    S.ColCount = 0;
    // Slots beyond ColCount would otherwise keep captions and widths from an earlier layout with
    // more columns.
    for (int i = 1; i <= 7; ++i) {
        S.ColCaption[i].clear();
        S.ColChars[i] = 0;
    }
    for (int c = 1; c <= 7; ++c) {
        if (mask[size_t(c - 1)] != '1') continue;
        ++S.ColCount;
        S.ColCaption[S.ColCount] = S.GridLine ? kColumns[c].on : kColumns[c].off;
        // The setting is halved because ColChars is later multiplied by the width of a full
        // Chinese character: 20 becomes 10 characters, and an odd 15 becomes 7.
        S.ColChars[S.ColCount] = widths[c] / 2;
    }
    // The vouchers' sheets, and for each voucher the sheets before it.
    S.VoucherCount = int(heads.size());
    S.SheetCount = 0;
    // A running sum: vouchers of 2, 1 and 3 sheets get 0, 2 and 3 sheets before them, 6 in total.
    // headOfSheet relies on this ascending order.
    for (Head& h : heads) {
        h.sheets = sheetsOf(h.rows);
        h.sheetsBefore = S.SheetCount;
        S.SheetCount += h.sheets;
    }
    indexLines();
    const int per = std::max(1, S.ShtsPerPg);
    // Rounds up, so 7 sheets at 2 per page make 4 pages.
    S.VoucherPageCount = S.SheetCount / per + (S.SheetCount % per ? 1 : 0);
}

void ScaleVoucherLayout() {
    // prepare binds the printer only on the switch to it; taking the page size again here keeps
    // the layout in step with the printer's present page.
    if (S.PrintTarget == 2) printerBound();
    PrintCanvas& c = *S.Canvas;
    // The font has to be set before measuring, since the character width and height below are the
    // units for the whole layout.
    c.SetFont(S.FontName_PZ, S.VoucherFontSize);
    c.SetPen(PenStyle::Solid, kPrintBlack, S.PrintTarget == 2 ? 2 : 1);
    S.CharW = c.TextWidth("汉");
    // The enlargement is a percentage: 50 with a text height of 30 gives a row of 45.
    S.RowH = int((S.RowHeight_enlarge / 100.0 + 1) * c.TextHeight("汉"));
    S.SheetH = S.PageH / std::max(1, S.ShtsPerPg);
    // Counted in half-line rows: title and headings above, two rows per printed line, then totals
    // and signatures. With 5 lines per sheet this is 23 rows.
    S.SheetBodyH = (2 * S.LnsPerSht + 13) * S.RowH;
    S.TableW = 0;
    for (int i = 1; i <= 7; ++i) {
        S.ColW[i] = i <= S.ColCount ? S.ColChars[i] * S.CharW : 0;
        S.ColX[i] = 0;
    }
    for (int i = 1; i <= S.ColCount; ++i) {
        // A column takes its text width plus one character of padding: 10 characters of 12 units
        // occupy 120 + 12, so the next column starts 132 further on. The seventh column has no
        // successor to place.
        if (i < 7) S.ColX[i + 1] = S.ColX[i] + S.ColW[i] + S.CharW;
        S.TableW += S.ColW[i] + S.CharW;
    }
    for (int i = S.ColCount + 1; i <= 7; ++i) S.ColX[i] = 0;
    S.TableLeft = 0;
    S.TopOffset = 0;
    if (S.PrintTarget == 1) {
        // Millimetres to pixels at 25.4 mm per inch: a margin of 20 at 96 PPI gives 75.
        if (!S.Center_W) S.TableLeft = int(S.Left * S.PreviewPPI / 25.4);
        if (!S.Center_H) S.TopOffset = int(S.Top * S.PreviewPPI / 25.4);
    } else if (PrinterDevice* p = ThePrinter()) {
        if (!S.Center_W) S.TableLeft = p->MmToDeviceUnits(false, S.Left);
        if (!S.Center_H) S.TopOffset = p->MmToDeviceUnits(true, S.Top);
    }
    if (S.Center_W) S.TableLeft = int((S.PageW - S.TableW) / 2.0);
    // Centred within the sheet's share of the page, not the full page, so the offset holds for
    // each sheet on it.
    if (S.Center_H) S.TopOffset = int((S.SheetH - S.SheetBodyH) / 2.0);
    // The columns were laid out from 0 and are shifted once the left edge is final; doing this
    // before the centring would leave them at the wrong margin.
    for (int i = 1; i <= S.ColCount; ++i) S.ColX[i] += S.TableLeft;
    for (int k = 1; k <= 4; ++k) S.SignX[k] = S.TableLeft + (k - 1) * (S.TableW / 4);
    S.TitleX = S.TableLeft + int((S.TableW - 7 * S.CharW) / 2.0);
    S.NumberX = S.AttachX = S.TableLeft + S.TableW - 8 * S.CharW;
}

int VoucherRowY(int SheetNo, int Row, bool LineRow, bool OnRule) {
    if (LineRow) Row = 2 * Row + 8;
    int y = (SheetNo - 1) * S.SheetH + S.TopOffset + (Row - 1) * S.RowH;
    if (!OnRule) y -= S.RowH / 2;
    return y;
}

// Gives the 1-based positions in lines of the first and last line on a sheet; First = 0 means
// there is nothing to draw. Done tells that the voucher ends here, so its totals belong on this
// sheet.
void LocateVoucherSheet(int PageNo, int SheetNo, int& First, int& Last, bool& Done) {
    First = Last = 0;
    Done = false;
    const int g = (PageNo - 1) * S.ShtsPerPg + SheetNo;
    if (heads.empty() || g < 1 || g > S.SheetCount) return;
    const Head& h = headOfSheet(g);
    const int k = g - h.sheetsBefore;
    if (h.firstLine < 0) return;
    const int L = S.LnsPerSht;
    // Skips the lines of the voucher's earlier sheets. With 5 lines per sheet, firstLine 20 and
    // the third sheet, First is 20 + 1 + 10 = 31.
    First = h.firstLine + 1 + (k - 1) * L;
    if (First > int(lines.size()) || lines[size_t(First - 1)].pzh != h.pzh) {
        First = 0;
        return;
    }
    // Counts on from the earlier sheets. For a voucher of 12 rows the third sheet starts at 10 and
    // reaches 12 on its second line, which sets Last to 32 and Done.
    int count = (k - 1) * L;
    for (int r = First; r <= First + L - 1; ++r) {
        Last = r;
        ++count;
        if (count == h.rows) {
            Done = true;
            break;
        }
        // Fewer lines than the head counted: the voucher ends before the next number begins, or
        // below where the held lines run out, and its totals are still printed.
        if (lines[size_t(r - 1)].pzh != h.pzh) {
            Last = r - 1;
            Done = true;
            break;
        }
        if (r + 1 > int(lines.size())) {
            Done = true;
            break;
        }
    }
}

// Fits text in three steps: at the full size, then at a smaller one, then split over two lines.
// Align is 0 for left, 1 for right and any other value for centred.
void DrawVoucherCell(int Width, int X, int Y, int Align, const std::string& Text, int Size) {
    PrintCanvas& c = *S.Canvas;
    // Size 9 stands for the configured voucher font size; other sizes are taken as given.
    if (Size == 9) Size = S.VoucherFontSize;
    const int small = Size <= 11 ? Size - 2 : Size - 3;
    c.SetFont(S.FontName_PZ, Size);
    const int wBig = c.TextWidth(Text);
    const int hanBig = c.TextWidth("汉");
    if (Width >= wBig) {
        const int x = Align == 0   ? X
                      : Align == 1 ? X + Width - wBig
                                   : X + int(Width / 2.0 - wBig / 2.0);
        c.TextOut(x, Y, Text);
        return;
    }
    c.SetFont(S.FontName_PZ, small);
    const int wSmall = c.TextWidth(Text);
    const int hanSmall = c.TextWidth("汉");
    // Right-aligned and centred text is not split: an amount that is still too wide extends past
    // the cell's left edge, so its digits stay together.
    if (Width >= wSmall || Align != 0) {
        const int x = Align == 0   ? X
                      : Align == 1 ? X + Width - wSmall
                                   : X + int(Width / 2.0 - wSmall / 2.0);
        c.TextOut(x, Y, Text);
        return;
    }
    // Two lines at the small size: the longest leading part (whole characters, at most the
    // first 500 bytes counted) that fits, then the rest.
    size_t cut = 0;
    for (size_t i = 0; i < Text.size() && i < 500;) {
        const unsigned char ch = static_cast<unsigned char>(Text[i]);
        // The step comes from the UTF-8 lead byte, so a multi-byte character is not cut in half.
        const size_t n = ch < 0x80 ? 1 : ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : 2;
        if (c.TextWidth(Text.substr(0, i + n)) > Width) break;
        i += n;
        cut = i;
    }
    // The two lines lie around the middle of a full-size character, using its width as its height.
    // With widths 20 and 16 they start at Y - 8 and Y + 12.
    c.TextOut(X, Y + hanBig / 2 - 2 - hanSmall, Text.substr(0, cut));
    c.TextOut(X, Y + hanBig / 2 + 2, Text.substr(cut));
}

void DrawVoucherLines(int SheetNo, int LineNo) {
    // currentLine selects the data, LineNo the place on the sheet; DrawVoucherSheets sets the
    // former before each call.
    if (currentLine < 1 || currentLine > int(lines.size())) return;
    const LineRow& r = lines[size_t(currentLine - 1)];
    std::string qty = " ";
    if (r.jfsl != 0) qty = num::formatN(r.jfsl, S.DotSL_PZ);
    // A credit quantity replaces the debit one when both are present, as they share a column.
    if (r.dfsl != 0) qty = num::formatN(r.dfsl, S.DotSL_PZ);
    // Texts by the fixed column numbers, with their alignment.
    const std::string texts[8] = {
        "", r.zy, r.kjdm, r.kjkmmc, r.fzkmmc, qty, amountText(r.jfje), amountText(r.dfje)};
    const int aligns[8] = {0, 0, 0, 0, 0, 1, 1, 1};
    const std::string mask = kMasks[S.ColMode];
    const int y = VoucherRowY(SheetNo, LineNo, true, false);
    // Maps fixed column numbers to shown positions: with mask 1011011, fixed column 4 is drawn in
    // position 3.
    int col = 0;
    for (int c = 1; c <= 7; ++c) {
        if (mask[size_t(c - 1)] != '1') continue;
        ++col;
        // Starting at CharW - 3, a cell of width ColW ends 3 units before the next column's rule,
        // which keeps right-aligned amounts off the line.
        DrawVoucherCell(S.ColW[col], S.ColX[col] + S.CharW - 3, y, aligns[c], texts[c], 9);
    }
}

void DrawVoucherRuling(int SheetNo) {
    if (!S.GridLine) return;
    PrintCanvas& c = *S.Canvas;
    const int L = S.LnsPerSht;
    const int y0 = VoucherRowY(SheetNo, 7, false, true);
    // The headings, the L lines and the totals make L + 2 bands, hence L + 3 rules; 5 lines give
    // 8.
    for (int k = 0; k <= L + 2; ++k)
        c.Line(S.TableLeft, y0 + 2 * k * S.RowH, S.TableLeft + S.TableW, y0 + 2 * k * S.RowH);
    const int y1 = y0 + 2 * (L + 2) * S.RowH;
    for (int i = 1; i <= S.ColCount; ++i) c.Line(S.ColX[i], y0, S.ColX[i], y1);
    c.Line(S.TableLeft + S.TableW, y0, S.TableLeft + S.TableW, y1);
}

void DrawVoucherSheets(int PageNo, int SheetNo) {
    PrintCanvas& c = *S.Canvas;
    // The fill reaches down to the page bottom at least, so sheets must be drawn from top to
    // bottom or a later fill would erase finished ones. It comes before the lookup so that a sheet
    // without lines is cleared too.
    if (S.PrintTarget == 1) c.FillRect(0, (SheetNo - 1) * S.SheetH, S.PageW, S.PageH, kPrintWhite);
    int First = 0, Last = 0;
    bool Done = false;
    LocateVoucherSheet(PageNo, SheetNo, First, Last, Done);
    if (First == 0) return;
    const int g = (PageNo - 1) * S.ShtsPerPg + SheetNo;
    const Head& h = headOfSheet(g);
    const int k = g - h.sheetsBefore, n = h.sheets;
    const LineRow& head = lines[size_t(First - 1)];
    for (int r = First; r <= Last; ++r) {
        currentLine = r;
        DrawVoucherLines(SheetNo, r - First + 1);
    }
    const int L = S.LnsPerSht;
    const int G = S.GridLine;
    if (Done) {
        const int y = VoucherRowY(SheetNo, 2 * L + 10, false, false);
        if (G) DrawVoucherCell(S.ColW[1], S.ColX[1] + S.CharW - 3, y, 2, "合    计", 9);
        const int d = S.ColCount - 1, cr = S.ColCount;
        // These sums come from the head and cover the whole voucher, not just the lines on this
        // sheet.
        DrawVoucherCell(S.ColW[d], S.ColX[d] + S.CharW - 3, y, 1, num::formatN(h.jfHJ, 2), 9);
        DrawVoucherCell(S.ColW[cr], S.ColX[cr] + S.CharW - 3, y, 1, num::formatN(h.dfHJ, 2), 9);
    }
    const int yCap = VoucherRowY(SheetNo, 8, false, false);
    for (int i = 1; i <= S.ColCount; ++i)
        DrawVoucherCell(S.ColW[i], S.ColX[i] + S.CharW - 3, yCap, 2, S.ColCaption[i], 9);
    DrawVoucherCell(S.TableW, S.TableLeft, VoucherRowY(SheetNo, 1, false, false), 2, VoucherTitle,
                    S.VoucherFontSize + 8);
    const bool budget = S.ZdLX == 1 && S.Pzh2 && !head.pzh2.empty() && head.pzh2 != "0";
    const std::string number = std::string(G ? "凭证号：" : "        ") + head.pzhText +
                               (budget ? "[预" + head.pzh2 + "]" : std::string()) + "(" +
                               std::to_string(k) + "/" + std::to_string(n) + ")";
    // The extra prefix needs room, so the text starts three characters further left. Passing the
    // table width keeps it at full size on one line unless it is wider than the table.
    DrawVoucherCell(S.TableW, budget ? S.NumberX - 3 * S.CharW : S.NumberX,
                    VoucherRowY(SheetNo, 5, false, false), 0, number, 9);
    const int y6 = VoucherRowY(SheetNo, 6, false, false);
    DrawVoucherCell(S.TableW, S.AttachX, y6, 0, std::string(G ? "附件数：" : "        ") + head.fjs,
                    9);
    const std::string date = G ? head.year + "年" + head.month + "月" + head.day + "日"
                               : head.year + "  " + head.month + "  " + head.day + "  ";
    DrawVoucherCell(S.TableW, S.TitleX, y6, 0, date, 9);
    DrawVoucherCell(S.TableW, S.TableLeft, y6, 0, G ? "单位名称：" : "          ", 9);
    // Starts after the five characters of the caption; a name wider than ten characters is shrunk,
    // then split over two lines.
    DrawVoucherCell(10 * S.CharW, S.TableLeft + 5 * S.CharW, y6, 0, S.UnitName, 9);
    const int ys = VoucherRowY(SheetNo, 2 * L + 12, false, false);
    const std::string blank6 = "      ";
    DrawVoucherCell(S.TableW, S.SignX[1], ys, 0, (G ? "主管：" : blank6) + head.zg, 9);
    DrawVoucherCell(S.TableW, S.SignX[2], ys, 0, (G ? "记账：" : blank6) + head.jz, 9);
    DrawVoucherCell(S.TableW, S.SignX[3], ys, 0, (G ? "审核：" : blank6) + head.sh, 9);
    DrawVoucherCell(S.TableW, S.SignX[4], ys, 0, (G ? "制单：" : blank6) + head.zd, 9);
    DrawVoucherRuling(SheetNo);
}

void DrawVoucherPage(int Target, int PageNo) {
    if (!prepare(Target)) return;
    if (!holdPageLines(PageNo, Target == 1 ? kPagesAhead : 0)) return;
    ScaleVoucherLayout();
    PrintCanvas& c = *S.Canvas;
    PrinterDevice* printer = Target == 2 ? ThePrinter() : nullptr;
    // A page printed on its own (from the preview) is a run of its own.
    const bool ownRun = printer && !runOpen && PageNo >= 1 && PageNo <= S.VoucherPageCount;
    // Asked after scaling, because the check needs the final table position, and before BeginRun,
    // so a refusal starts no print job.
    if (ownRun && !widthAccepted()) return;
    if (ownRun && !printer->BeginRun(VoucherRunStem(PageNo))) return;
    if (printer) c.BeginDoc();
    int sheets = 0;
    if (PageNo < S.VoucherPageCount) {
        sheets = S.ShtsPerPg;
    } else if (PageNo == S.VoucherPageCount) {
        // The last page takes the remainder: 7 sheets at 2 per page leave 1, while a remainder of
        // 0 means a full page. Page numbers past the end draw no sheets.
        sheets = S.SheetCount % S.ShtsPerPg;
        if (sheets == 0) sheets = S.ShtsPerPg;
    }
    for (int s = 1; s <= sheets; ++s) DrawVoucherSheets(PageNo, s);
    if (printer) {
        c.SetFont(S.FontName_PZ, S.VoucherFontSize);
        // Dots mark the borders between sheets on paper; the preview draws a dash-dot line there
        // instead.
        for (int k = 1; k <= S.ShtsPerPg - 1; ++k) {
            c.TextOut(S.TableLeft, k * S.SheetH, "...");
            c.TextOut(S.TableW / 2, k * S.SheetH, "...");
            c.TextOut(S.TableW - 3, k * S.SheetH, "...");
        }
        c.EndDoc();
        if (ownRun) printer->EndRun(true);
    } else {
        c.SetPen(PenStyle::DashDot, {0, 128, 0}, 1);
        for (int k = 1; k <= S.ShtsPerPg - 1; ++k) c.Line(0, k * S.SheetH, S.PageW, k * S.SheetH);
        c.SetPen(PenStyle::Solid, kPrintBlack, 1);
    }
}

void PrintVouchers(int Target) {
    if (!prepare(Target)) return;
    // Reads the whole range at once, so the page loop finds its lines held and runs no further
    // queries, even when the preview had loaded just a part.
    if (!holdLines(S.PzhFrom, S.PzhTo)) return;
    PrinterDevice* printer = Target == 2 ? ThePrinter() : nullptr;
    if (printer) {
        if (S.VoucherPageCount < 1) return;
        ScaleVoucherLayout();
        if (!widthAccepted() || !printer->BeginRun(VoucherRunStem())) return;
        // From here DrawVoucherPage leaves the run and the width question to this function, so the
        // user is asked once for the whole range.
        runOpen = true;
    }
    // Waiting between pages applies to paper only, and the loop skips it after the last page.
    const bool pause = S.Pause && printer && !printer->IsPdf();
    for (int page = 1; page <= S.VoucherPageCount; ++page) {
        DrawVoucherPage(Target, page);
        if (pause && page < S.VoucherPageCount) ShowMsg(VoucherPauseText);
    }
    if (printer) {
        runOpen = false;
        printer->EndRun(true);
    }
}

void CloseVoucherPrintData() {
    CloseDbQuery(S.VoucherHeadQuery, true);
    CloseDbQuery(S.VoucherLineQuery, true);
    heads.clear();
    lines.clear();
    currentLine = 0;
    // The held range is emptied with the lines; otherwise holdLines would report lines that are
    // gone.
    loadedFrom = 0;
    loadedTo = -1;
}
