/*
 * Copies the cross grid into a worksheet and lays it out for print. Grid column c goes to sheet
 * column c + 1 and grid row r to sheet row r + 3, which leaves column A and rows 1 to 3 for the
 * margin and the titles; the grid's row 0 and column 0 are not copied.
 */
#include "analysis/CrossSheet.h"

#include "core/MyToXls.h"
#include "platform/base/Log.h"
#include "platform/workbook/Workbook.h"

std::string CrossSheetTitle(const std::string& setName, const std::string& year,
                            const std::string& month) {
    return setName + "_" + year + "年" + month + "月_科目交叉查询表.xls";
}

void WriteCrossSheet(const IStringGrid& grid, wb::Worksheet& sheet, int format,
                     const std::string& setName, const std::string& year,
                     const std::string& month) {
    const int C = grid.colCount();
    // The last grid row, rowCount() - 1, lands on sheet row rowCount() + 2.
    const int R = grid.rowCount() + 2;
    const std::string lastCol = ColumnLetters(C);
    const std::string last = lastCol + std::to_string(R);

    for (int c = 3; c <= C; ++c) sheet.setColumnWidth(c, 11.5);
    sheet.setColumnWidth(1, 1.5);
    sheet.setColumnWidth(2, 30);
    // Groups start at sheet columns 3, 6, 9 and so on: remainder 0 is the quantity, 1 the price,
    // and only remainder 2, the amount, keeps its width.
    if (format == 0)
        for (int c = 3; c <= C - 1; ++c)
            if (c % 3 == 0 || c % 3 == 1) sheet.setColumnWidth(c, 0);
    for (int r = 1; r <= R; ++r) sheet.setRowHeight(r, 20.15);
    sheet.setRowHeight(1, 25);
    sheet.setRowHeight(2, 8);

    sheet.range("A1:" + last)
        .setFontName("宋体")
        .setFontSize(9)
        .setHorizontalAlignment(wb::HAlign::Center)
        .setVerticalAlignment(wb::VAlign::Center);
    sheet.range("B4:" + lastCol + "5").setHorizontalAlignment(wb::HAlign::Center);
    sheet.range("B4:" + last).setBorders(wb::LineStyle::Thin);
    sheet.range("C6:" + last).setHorizontalAlignment(wb::HAlign::Right).setNumberFormat("#,##0.00");
    sheet.range("B6:B" + std::to_string(R)).setWrapText(true);

    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c <= C - 1; ++c) {
            if (r == 1) {
                if ((c + 1) % 3 != 0) continue;
                // For c = 2 the name is looked for in grid column 3, then 4, and written to sheet
                // column 3: the first cell of the group, whose text survives the merge below.
                std::string title = grid.cell(c + 1, 1);
                if (title.empty()) title = grid.cell(c + 2, 1);
                sheet.setValue(4, c + 1, title);
                continue;
            }
            const std::string text = grid.cell(c, r);
            if (!text.empty()) sheet.setValue(r + 3, c + 1, text);
        }

    sheet.setValue(3, 2, "账套名称：" + setName);
    sheet.setValue(1, 5, "科目交叉查询表");
    sheet.cells(1, 5).setFontSize(16).setBold(true).setHorizontalAlignment(wb::HAlign::Center);
    sheet.setText(3, 5, year + "年" + month + "月.");
    for (int c = 3; c <= C; ++c)
        if (c % 3 == 0) sheet.range(4, c, 4, c + 2).merge();

    try {
        auto page = sheet.pageSetup();
        page.setPrintTitleRows("$1:$5");
        page.setCenterHorizontally(true);
        page.setOrientation(wb::Orientation::Landscape);
        page.setZoom(100);
    } catch (const std::exception& e) {
        LogPassedOver(lcWorkbook(), std::string("page setup: ") + e.what());
    }
}
