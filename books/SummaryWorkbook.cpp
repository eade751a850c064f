/*
 * Lays the summary grid out as a printable sheet with title, period line, unit name, bordered body
 * and sum formulas. Each grid cell keeps a fixed offset to its sheet cell, and the position of the
 * totals row follows from the grid's row count. Formats go on from wide ranges to narrow ones,
 * then the cells are filled, and last the columns the level does not use are narrowed to nothing.
 */
#include "books/SummaryWorkbook.h"

#include "books/SheetExport.h"

namespace {
const double kWidths[] = {1, 3, 3.5, 2.75, 8, 22, 20, 11.5, 11.5, 11.5, 11.5};  // A..K
}  // namespace

std::string SummaryPeriodLine(const SummarySheetInputs& in) {
    return in.year + "年" + in.month1 + "月－－" + in.month2 + "月；" + "凭证数：" + in.vouchers +
           "；附件数：" + in.attachments;
}

std::string SummaryExportTitle(const std::string& setName) { return setName + "_科目汇总表"; }

bool SummaryTooShort(const IStringGrid& grid) { return grid.rowCount() < 3; }

void BuildSummarySheet(wb::Worksheet& ws, const IStringGrid& grid, const SummarySheetInputs& in) {
    const int rows = grid.rowCount();
    // With 3 grid rows (headings and two body rows) the cells fill sheet rows 4 to 6, the totals
    // row is 7 and its formulas add rows 5 to 6.
    const int n = rows + 4;  // the totals row
    const std::string last = std::to_string(n);
    for (int c = 1; c <= 11; ++c) ws.setColumnWidth(c, kWidths[c - 1]);
    for (int r = 1; r <= n; ++r) ws.setRowHeight(r, 23.25);
    ws.setRowHeight(1, 25);
    ws.setRowHeight(2, 23.25);
    ws.setRowHeight(3, 15);

    // This base format covers the whole block; the alignments set after it override parts of it
    // and must stay below it.
    ws.range("B1:K" + last)
        .setFontName("宋体")
        .setFontSize(9)
        .setHorizontalAlignment(wb::HAlign::Left)
        .setVerticalAlignment(wb::VAlign::Center);
    ws.range("B4:K4").setHorizontalAlignment(wb::HAlign::Center);
    ws.range("B4:K" + last).setBorders(wb::LineStyle::Thin);
    ws.range("H5:K" + last).setHorizontalAlignment(wb::HAlign::Right).setNumberFormat("#,##0.00");

    ws.setText(3, 2, "单位名称：" + in.unitName);
    ws.setText(2, 6, SummaryPeriodLine(in));
    ws.cells(2, 6).setHorizontalAlignment(wb::HAlign::Center);
    ws.range("B5:D" + last).setHorizontalAlignment(wb::HAlign::Center);
    ws.range("F5:G" + last).setWrapText();

    // Headings as text; the body's number, year, month and figures as numbers, the code,
    // name and auxiliary subject as text.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 10; ++c) {
            const std::string text = grid.cell(c, r);
            const bool textColumn = c >= 3 && c <= 5;
            if (r == 0 || textColumn)
                PutText(ws, r + 4, c + 2, text);
            else
                PutFigure(ws, r + 4, c + 2, text);
        }

    ws.setText(n, 6, "　　合　　计");
    // J and K get their formulas at every level, even when they are hidden below.
    for (const char* col : {"H", "I", "J", "K"})
        ws.setFormula(n, wb::columnNumber(col),
                      std::string("=sum(") + col + "5:" + col + std::to_string(n - 1) + ")");

    // With the quantity columns in view the title moves one column right. Without the auxiliary
    // level it must stay in F, because G is then given width 0.
    const bool titleInG = in.auxiliaryLevel && in.showQuantities;
    wb::Range title = titleInG ? ws.cells(1, 7) : ws.cells(1, 6);
    title.setValue("科目汇总表");
    title.setFontSize(16).setBold();
    if (!titleInG) title.setHorizontalAlignment(wb::HAlign::Center);

    // Width 0 hides a column without removing it, so the column letters in the formulas and
    // formats hold at every level.
    if (!in.auxiliaryLevel) ws.setColumnWidth(7, 0);
    if (!in.auxiliaryLevel || !in.showQuantities) {
        ws.setColumnWidth(10, 0);
        ws.setColumnWidth(11, 0);
    }
    IgnoringPageSetupFailure([&] {
        wb::PageSetup page = ws.pageSetup();
        // Title, period, unit name and headings fill rows 1 to 4 and repeat on each printed page.
        page.setPrintTitleRows("1:4");
        page.setCenterHorizontally(true);
        page.setZoom(100);
    });
}
