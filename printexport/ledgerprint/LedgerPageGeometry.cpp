// Where everything of a ledger page lies: the target's metrics, the columns, the line
// positions, texts fitted into their boxes, and the headings and ruling of a page.
#include <algorithm>

#include "core/MyVer.h"
#include "printexport/PrinterDevice.h"
#include "printexport/ledgerprint/LedgerPrintEngine.h"

namespace {

// The same state that the engine fills: what is computed here is read there without being passed
// along.
LedgerPrintState& S = LedgerPrint;

// Characters of a UTF-8 text.
int characters(const std::string& text) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so 汉a with its four
    // bytes gives 2.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// These layouts have 15 columns, with three each for debit, credit and balance.
bool wideLayout() { return S.LedgerLayout >= 5 && S.LedgerLayout <= 7; }

// A heading "left" of column I: a box of the column's width from its left rule plus one
// character, less six units.
void headingLeft(int i, int line, int align, const std::string& text) {
    DrawCellText(S.ColumnWidths[i], S.ColumnLefts[i] + S.CharWidth - 6,
                 LedgerLineY(line, false, false), align, text, S.FontSize);
}
// A heading "centred" in column I: a box of the column's width from its left rule.
void headingCentred(int i, int line, const std::string& text) {
    DrawCellText(S.ColumnWidths[i], S.ColumnLefts[i], LedgerLineY(line, false, false), 2, text,
                 S.FontSize);
}

}  // namespace

// Measures the font on the target and then places the columns. Target 2 takes canvas and page size
// from the printer, target 1 keeps what BindLedgerPreview stored; without a canvas nothing
// changes.
void SetupLedgerDevice(int Target) {
    if (Target == 2)
        if (PrinterDevice* p = ThePrinter()) {
            S.Canvas = &p->Canvas();
            S.PageWidth = p->PageWidth();
            S.PageHeight = p->PageHeight();
        }
    if (!S.Canvas) return;
    PrintCanvas& c = *S.Canvas;
    c.SetFont(S.LedgerFontName, S.FontSize);
    S.CharWidth = c.TextWidth("汉");
    // Integer arithmetic: 16 x 1.3 must give 20, not 20.799... rounded down to 20 by luck.
    S.LineHeight = c.TextHeight("汉") * (100 + S.RowEnlarge) / 100;
    // Margins count only in a direction that is not centred. For a centred one the origin stays 0
    // until ComputeLedgerColumns knows the size of the table.
    S.OriginX = S.OriginY = 0;
    if (Target == 1) {
        if (!S.CenterW) S.OriginX = int(S.LeftMm * S.ScreenPpi / 25.4);
        if (!S.CenterH) S.OriginY = int(S.TopMm * S.ScreenPpi / 25.4);
    } else if (PrinterDevice* p = ThePrinter()) {
        if (!S.CenterW) S.OriginX = p->MmToDeviceUnits(false, S.LeftMm);
        if (!S.CenterH) S.OriginY = p->MmToDeviceUnits(true, S.TopMm);
    }
    ComputeLedgerColumns();
}

// Each column takes its text width plus one character of spacing. With CharWidth 10 and columns of
// 1, 1, 1 and 2 characters the left rules lie at 0, 20, 40 and 60, and column 5 starts at 90.
// Everything is computed afresh, so repeated calls do not shift the table.
void ComputeLedgerColumns() {
    for (int i = 0; i <= kLedgerMaxColumns; ++i) {
        // Columns past ColumnCount get width 0, so nothing remains of a wider layout used before.
        S.ColumnWidths[i] = i >= 1 && i <= S.ColumnCount ? S.ColumnChars[i] * S.CharWidth : 0;
        S.ColumnLefts[i] = 0;
    }
    S.TableWidth = 0;
    for (int i = 1; i <= S.ColumnCount; ++i) {
        if (i < kLedgerMaxColumns)
            S.ColumnLefts[i + 1] = S.ColumnLefts[i] + S.ColumnWidths[i] + S.CharWidth;
        S.TableWidth += S.ColumnWidths[i] + S.CharWidth;
    }
    // A data row is two lines high. The bottom rule of a full page lies 2 * LnsPerPg + 9 lines
    // below the origin, and two more lines count as space beneath it.
    S.TableHeight = (2 * S.LnsPerPg + 11) * S.LineHeight;
    // The origin the device setup chose, unless centred; a table wider than the page gets
    // a negative origin and is cut on both sides.
    if (S.CenterW) S.OriginX = int((S.PageWidth - S.TableWidth) / 2.0);
    if (S.CenterH) S.OriginY = int((S.PageHeight - S.TableHeight) / 2.0);
    // The origin is added last because centring needs the finished TableWidth.
    for (int i = 1; i <= kLedgerMaxColumns; ++i) S.ColumnLefts[i] += S.OriginX;
    S.HeaderRightX = S.OriginX + S.TableWidth - 8 * S.CharWidth;
}

int LedgerLineY(int N, bool DataRow, bool Exact) {
    const int index = DataRow ? 2 * N + 9 : N;
    int y = (index - 1) * S.LineHeight + S.OriginY;
    if (!Exact) y -= S.LineHeight / 2;
    return y;
}

// Tries the full size first, then a smaller one, and for left-aligned text also two lines.
// Right-aligned or centred text that is too wide even when small is drawn on one line and runs out
// of its box.
void DrawCellText(int Width, int X, int Y, int Align, const std::string& Text, int Size) {
    if (!S.Canvas) return;
    PrintCanvas& c = *S.Canvas;
    // Size 11 shrinks to 9, and size 12 also to 9.
    const int small = Size <= 11 ? Size - 2 : Size - 3;
    c.SetFont(S.LedgerFontName, small);
    const int hanSmall = c.TextWidth("汉");
    const int widthSmall = c.TextWidth(Text);
    c.SetFont(S.LedgerFontName, Size);
    const int hanFull = c.TextWidth("汉");
    const int widthFull = c.TextWidth(Text);

    int size = Size, width = widthFull;
    if (widthFull > Width) {
        size = small;
        width = widthSmall;
    }
    if (Align == 0 && widthSmall > Width && widthFull > Width) {
        // Two lines at the small size, split after the last character that fits.
        const std::string window = MbcsCopy(Text, 1, 0);
        const int count = characters(window);
        c.SetFont(S.LedgerFontName, small);
        int k = count;
        // Measures ever longer beginnings of the text, because characters differ in width. If none
        // reaches the box width, k stays at the whole text.
        for (int n = 1; n <= count; ++n) {
            const int w = c.TextWidth(MbcsCopy(Text, 1, n));
            if (w == Width) {
                k = n;
                break;
            }
            if (w > Width) {
                k = n - 1;
                break;
            }
        }
        const std::string head = MbcsCopy(Text, 1, k);
        // The rest is cut by bytes after the head, and min keeps the start within the text, as
        // substr throws beyond its end.
        const std::string rest = Text.substr(std::min(Text.size(), head.size()));
        // The lines lie two units above and below the middle, with the character's width standing
        // in for its height. For hanFull 16, hanSmall 12 and Y 100 they start at 94 and 110.
        c.TextOut(X, Y + hanFull / 2 - 2 - hanSmall, head);
        c.TextOut(X, Y + hanFull / 2 + 2, rest);
        c.SetFont(S.LedgerFontName, Size);
        return;
    }
    c.SetFont(S.LedgerFontName, size);
    int x = X;
    if (Align == 1)
        x = X + Width - width;
    else if (Align == 2)
        x = X + int(Width / 2.0 - width / 2.0);
    c.TextOut(x, Y, Text);
    // The caller's size is set again, so a shrunken cell does not affect what is drawn next.
    if (size != Size) c.SetFont(S.LedgerFontName, Size);
}

void DrawLedgerGrid(int PageNo) {
    if (!S.Canvas) return;
    PrintCanvas& c = *S.Canvas;
    const int per = std::max(1, S.LnsPerPg);
    int rows = per;
    // The last page is ruled only as far as its rows go: 45 rows at 20 per page leave 5, while 40
    // leave a full page of 20 and not 0.
    if (PageNo >= S.PageCount) rows = S.TotalRowCount % per == 0 ? per : S.TotalRowCount % per;
    c.SetFont(S.LedgerFontName, S.FontSize);

    // Common headings.
    headingLeft(1, 7, 0, "行");
    headingLeft(1, 9, 0, "号");
    // The year stands over month and day together, so its box spans both columns and the spacing
    // between them.
    DrawCellText(S.ColumnWidths[2] + S.ColumnWidths[3] + S.CharWidth,
                 S.ColumnLefts[2] + S.CharWidth - 6, LedgerLineY(7, false, false), 1,
                 std::to_string(S.Year) + "年", S.FontSize);
    headingLeft(2, 9, 0, "月");
    headingLeft(3, 9, 0, "日");
    headingLeft(4, 7, 1, "凭证");
    headingLeft(4, 9, 2, "号");
    headingLeft(5, 8, 2, "摘    要");

    // The layout's headings.
    int markCol = 8;
    if (wideLayout()) {
        markCol = 12;
        headingCentred(7, 7, "借    方");
        headingCentred(10, 7, "贷    方");
        headingCentred(14, 7, "余    额");
        const bool quantity = S.LedgerLayout == 6;
        for (int i : {6, 9, 13}) headingCentred(i, 9, quantity ? "数量" : "外币");
        for (int i : {7, 10, 14}) headingCentred(i, 9, quantity ? "单价" : "汇率");
        for (int i : {8, 11, 15}) headingCentred(i, 9, quantity ? "金额" : "人民币");
    } else if (S.LedgerLayout == 8) {
        markCol = 11;
        headingCentred(6, 8, "对方单位");
        headingCentred(7, 8, "票据类型");
        headingCentred(8, 8, "票据号码");
        headingCentred(9, 8, "借  方");
        headingCentred(10, 8, "贷  方");
        headingCentred(12, 8, "余  额");
    } else {
        headingCentred(6, 8, "借  方");
        headingCentred(7, 8, "贷  方");
        headingCentred(9, 8, "余  额");
    }
    headingLeft(markCol, 7, 1, "借");
    headingLeft(markCol, 8, 1, "或");
    headingLeft(markCol, 9, 1, "贷");

    // Ruling.
    const int left = S.OriginX, right = S.OriginX + S.TableWidth;
    const int top = LedgerLineY(6, false, true);
    const int line8 = LedgerLineY(8, false, true);
    const int bottom = top + 2 * (rows + 2) * S.LineHeight;
    c.Line(left, top, right, top);
    for (int i = 0; i <= rows; ++i) {
        const int y = LedgerLineY(10, false, true) + 2 * i * S.LineHeight;
        c.Line(left, y, right, y);
    }
    c.Line(S.ColumnLefts[2], line8, S.ColumnLefts[4], line8);
    for (int i = 1; i <= S.ColumnCount; ++i) {
        // The rule between month and day starts below the year that spans both. In the wide
        // layouts the rules inside debit, credit and balance likewise start below the group's
        // heading.
        bool fromLine8 = i == 3;
        if (wideLayout() && (i == 7 || i == 8 || i == 10 || i == 11 || i == 14 || i == 15))
            fromLine8 = true;
        c.Line(S.ColumnLefts[i], fromLine8 ? line8 : top, S.ColumnLefts[i], bottom);
    }
    c.Line(right, top, right, bottom);
    if (wideLayout()) {
        // The rule under the group headings skips column 12, whose heading 借或贷 runs down all three
        // heading lines.
        c.Line(S.ColumnLefts[6], line8, S.ColumnLefts[12], line8);
        c.Line(S.ColumnLefts[13], line8, right, line8);
    }
}
