/*
 * Turns the texts of the balance grid into worksheets, either one of nine report layouts or a
 * plain sheet for the opening-balance import. A report follows a layout table: the builder looks
 * up the layout, formats whole columns, writes headings, then walks the grid rows, where each
 * value column takes its figure through a per-row cache. Unit prices become formulas, and zeros
 * are blanked, if asked for, after the last row is written. The import sheet has its own column
 * table and skips subtotal rows. The remaining functions supply the export title, the layout
 * choices and text-drawn heading samples.
 */
#include "books/BalanceWorkbook.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "books/BalanceTable.h"
#include "books/SheetExport.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace {

// Where a value column takes its figure from: a grid column, or the month-start balance.
enum Source {
    // The values of C5 to C16 are the grid column numbers themselves, and putSource casts them
    // back to an index. The month-start entries continue at 17 and 18, past the grid's last
    // column, so they must be computed instead.
    C5 = 5,
    C6,
    C7,
    C8,
    C9,
    C10,
    C11,
    C12,
    C13,
    C14,
    C15,
    C16,
    MonthStart,
    MonthStartQty
};

// A quantity sits six grid columns to the right of its amount, for instance 11 for 5 and 16 for
// 10. The month-start pair is computed on both sides.
struct ValueColumn {
    const char* heading;
    Source quantity;  // layouts 7 to 9
    Source amount;
};

struct Layout {
    std::vector<ValueColumn> columns;  // one sheet column each, or a group of three
    bool grouped;
    const char* titleColumn;
    // Sheet columns that get a total, the debit and credit amounts only. In layout 9 the amount of
    // group i is column 8 + 3i + 2, so groups 2 to 5 give 16, 19, 22 and 25: P, S, V and Y.
    std::vector<const char*> sums;
};

const ValueColumn kYearStart{"年初余额", C11, C5};
const ValueColumn kMonthStart{"月初余额", MonthStartQty, MonthStart};
const ValueColumn kMonthDebit{"借方月计", C12, C6};
const ValueColumn kMonthCredit{"贷方月计", C13, C7};
const ValueColumn kCumDebit{"借方累计", C14, C8};
const ValueColumn kCumCredit{"贷方累计", C15, C9};
const ValueColumn kMonthEnd{"月末余额", C16, C10};

// Layout numbers start at 1. For 0 the index wraps to a huge size_t, so at throws
// std::out_of_range, as it does for the import layout 10.
const Layout& layoutOf(int g) {
    static const std::array<Layout, 9> layouts = {{
        {{kYearStart, kCumDebit, kCumCredit, kMonthEnd}, false, "G", {"I", "J"}},
        {{kMonthStart, kMonthDebit, kMonthCredit, kMonthEnd}, false, "G", {"I", "J"}},
        {{kYearStart, kMonthStart, kMonthDebit, kMonthCredit, kCumDebit, kCumCredit, kMonthEnd},
         false,
         "H",
         {"J", "K", "L", "M"}},
        {{kYearStart, kCumDebit, kCumCredit, kMonthEnd}, false, "G", {"I", "J"}},
        {{kMonthStart, kMonthDebit, kMonthCredit, kMonthEnd}, false, "G", {"I", "J"}},
        {{kYearStart, kMonthStart, kMonthDebit, kMonthCredit, kCumDebit, kCumCredit, kMonthEnd},
         false,
         "H",
         {"J", "K", "L", "M"}},
        {{kYearStart, kCumDebit, kCumCredit, kMonthEnd}, true, "I", {"M", "P"}},
        {{kMonthStart, kMonthDebit, kMonthCredit, kMonthEnd}, true, "I", {"M", "P"}},
        {{kYearStart, kMonthStart, kMonthDebit, kMonthCredit, kCumDebit, kCumCredit, kMonthEnd},
         true,
         "L",
         {"P", "S", "V", "Y"}},
    }};
    return layouts.at(size_t(g - 1));
}

constexpr int kH = 8;    // the first value column
constexpr int kAB = 28;  // the last column a layout may use

// One grid row's texts and their figures, each read once: a row gives a dozen value
// cells, and the month-start figures read three of the same texts again.
class RowFigures {
public:
    // Holds only a reference, so the grid has to outlive this object. A text already read is not
    // fetched again, so the grid must not change while its row is being written.
    RowFigures(const IStringGrid& grid, int row) : grid_(grid), row_(row) {}
    const std::string& text(int col) {
        read(col);
        return text_[size_t(col)];
    }
    // The text's figure; nothing for a text that is none.
    const std::optional<double>& parsed(int col) {
        read(col);
        return value_[size_t(col)];
    }
    double figure(int col) { return parsed(col).value_or(0); }

private:
    // Fills text and value of a column on first use. The bounds test comes first because read_
    // itself is indexed by the column.
    void read(int col) {
        if (col < 0 || col >= kBalanceCols) throw std::out_of_range("balance grid column");
        if (read_[size_t(col)]) return;
        read_[size_t(col)] = true;
        text_[size_t(col)] = grid_.cell(col, row_);
        value_[size_t(col)] = num::parse(text_[size_t(col)]);
    }
    const IStringGrid& grid_;
    const int row_;
    std::array<std::string, kBalanceCols> text_;
    std::array<std::optional<double>, kBalanceCols> value_;
    // The braces start every flag at false; without them the flags would be indeterminate and an
    // unread column could pass as read.
    std::array<bool, kBalanceCols> read_{};
};

// Works back from the month-end balance by undoing the month's movements. With an end of 100, a
// debit of 30 and a credit of 10, a 借 row gives 100 - 30 + 10 = 80, another row 100 + 30 - 10 =
// 120. The rounding also removes tiny binary remainders, so a balance that cancels out compares
// equal to 0 in putSource.
double monthStart(RowFigures& figures, int balance, int debit, int credit) {
    const double end = figures.figure(balance);
    const double dr = figures.figure(debit);
    const double cr = figures.figure(credit);
    const double v = gbk::trim(figures.text(4)) == "借" ? end - dr + cr : end + dr - cr;
    return VerRoundTo(v, 4);
}

std::string decimalsFormat(int decimals) {
    return decimals == 3 ? "#,##0.000" : decimals == 4 ? "#,##0.0000" : "#,##0.00";
}

// A rounded figure or a grid text, as written into a value cell: its figure (0 for a text
// or nothing) and whether that is a written 0.
struct Written {
    // An empty text leaves this false although value is 0. BuildBalanceSheet blanks quantities and
    // amounts by this flag but prices by value, so the two must not be merged.
    bool zero = false;
    double value = 0;
};

// Month-start sources are handled before the cast because they are no grid columns. They are
// written as numbers even when the grid texts are empty, so such a row yields a written 0.
Written putSource(wb::Worksheet& ws, int row, int col, RowFigures& figures, Source source) {
    if (source == MonthStart || source == MonthStartQty) {
        const double v =
            source == MonthStart ? monthStart(figures, 10, 6, 7) : monthStart(figures, 16, 12, 13);
        ws.setNumber(row, col, v);
        return {v == 0, v};
    }
    const std::optional<double>& v = figures.parsed(int(source));
    PutFigure(ws, row, col, figures.text(int(source)), v);
    return {v && *v == 0, v.value_or(0)};
}

bool hasSubtotalRows(const IStringGrid& grid) {
    for (int r = 2; r < grid.rowCount(); ++r)
        if (gbk::trim(grid.cell(2, r)) == "小计") return true;
    return false;
}

std::string repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

}  // namespace

double MonthStartAmount(const IStringGrid& grid, int row) {
    RowFigures figures(grid, row);
    return monthStart(figures, 10, 6, 7);
}

double MonthStartQuantity(const IStringGrid& grid, int row) {
    RowFigures figures(grid, row);
    return monthStart(figures, 16, 12, 13);
}

void SetRangeNumberFormat(wb::Worksheet& sheet, const std::string& range,
                          const std::string& format) {
    sheet.range(range).setNumberFormat(format);
}

// The order of steps matters, since a later setting replaces an earlier one on the same cells:
// column formats, then the exceptions for the top rows, then the cells, then the blanking of
// zeros, and the hiding of columns after their widths.
void BuildBalanceSheet(wb::Worksheet& ws, const IStringGrid& grid, const BalanceSheetOptions& o) {
    const Layout& layout = layoutOf(o.layout);
    const int n = grid.rowCount() - 1;
    // Grid row 0 is the heading, so n data rows take sheet rows 6 to n + 5 and the total follows.
    // Three data rows fill 6, 7 and 8, with the total in 9.
    const int total = n + 6;
    const int width = layout.grouped ? 3 : 1;
    const int lastCol = kH + int(layout.columns.size()) * width - 1;
    const std::string lastLetters = wb::columnLetters(lastCol);
    const std::string last = std::to_string(total);
    const std::string qtyWord = o.foreign ? "外币" : "数量";
    const std::string priceWord = o.foreign ? "汇率" : "单价";

    // Widths and heights.
    const double fixedWidths[] = {1, 3, 20, 8, 20, 20, 2.5};
    for (int c = 1; c <= 7; ++c) ws.setColumnWidth(c, fixedWidths[c - 1]);
    for (int c = kH; c <= lastCol; ++c) ws.setColumnWidth(c, 11.5);
    for (int r = 1; r <= total; ++r) ws.setRowHeight(r, 23.25);
    ws.setRowHeight(1, 25);
    ws.setRowHeight(2, 23.25);
    // Layouts 1 to 6 need a single heading line. Row 5 stays in place with height 0, so the data
    // begins in row 6 in every layout.
    if (o.layout <= 6) ws.setRowHeight(5, 0);
    // Fonts, alignments and number formats go on whole columns before any cell is written:
    // every cell made later takes its column's format, so a table of many thousand rows is
    // not formatted cell by cell range after range. (The empty cells below the table carry
    // the same format and show nothing of it.) Rows 1 to 3 keep the left alignment.
    ws.columns(1, lastCol)
        .setFontName("宋体")
        .setFontSize(9)
        .setHorizontalAlignment(wb::HAlign::Left)
        .setVerticalAlignment(wb::VAlign::Center);
    ws.columns(2, 2).setHorizontalAlignment(wb::HAlign::Center);
    ws.columns(7, 7).setHorizontalAlignment(wb::HAlign::Center);
    ws.columns(3, 6).setWrapText();
    ws.columns(kH, lastCol).setHorizontalAlignment(wb::HAlign::Right).setNumberFormat("#,##0.00");
    if (layout.grouped) {
        for (int g = 0; g < int(layout.columns.size()); ++g) {
            // Only 3 and 4 need a call; other values keep the two decimals just set on all value
            // columns, as the amount column of each group does.
            if (o.quantityDecimals == 3 || o.quantityDecimals == 4)
                ws.columns(kH + g * 3, kH + g * 3)
                    .setNumberFormat(decimalsFormat(o.quantityDecimals));
            if (o.priceDecimals == 3 || o.priceDecimals == 4)
                ws.columns(kH + g * 3 + 1, kH + g * 3 + 1)
                    .setNumberFormat(decimalsFormat(o.priceDecimals));
        }
    }
    // Undoes the column settings for the top rows, whose long texts would otherwise wrap in
    // columns C to F or stand at the right from H on.
    ws.range(1, 1, 3, lastCol).setHorizontalAlignment(wb::HAlign::Left).setWrapText(false);
    ws.range(1, kH, 3, lastCol).setNumberFormat("General");
    ws.range("B4:" + lastLetters + "5").setHorizontalAlignment(wb::HAlign::Center);

    // Headings.
    ws.setText(3, 2, "单位名称：" + o.unitName);
    const char* fixedHeadings[] = {"行号", "辅助科目", "科目代码", "科目名称", "辅助科目", "方向"};
    for (int c = 2; c <= 7; ++c) {
        ws.setText(4, c, fixedHeadings[c - 2]);
        ws.range(4, c, 5, c).merge();
    }
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        const int col = kH + int(i) * width;
        ws.setText(4, col, layout.columns[i].heading);
        if (layout.grouped) {
            ws.range(4, col, 4, col + 2).merge();
            ws.setText(5, col, qtyWord);
            ws.setText(5, col + 1, priceWord);
            ws.setText(5, col + 2, "金额");
        }
    }

    ws.range("B4:" + lastLetters + last).setBorders(wb::LineStyle::Thin);

    // The rows. The figures shown empty are cleared once all are written: a price
    // cleared in row 6 would leave the rows below nothing to copy.
    std::vector<std::pair<int, int>> cleared;  // (row, column)
    for (int r = 1; r <= n; ++r) {
        const int row = r + 5;
        PutFigure(ws, row, 2, grid.cell(0, r));
        // Grid column 3 is written twice, here and in column 6, so the auxiliary name can stand
        // before or after the code and name. The hiding step further down leaves at most one copy
        // visible.
        PutText(ws, row, 3, grid.cell(3, r));
        PutText(ws, row, 4, grid.cell(1, r));
        PutText(ws, row, 5, grid.cell(2, r));
        PutText(ws, row, 6, grid.cell(3, r));
        PutText(ws, row, 7, grid.cell(4, r));
        std::vector<int> zeros;
        RowFigures figures(grid, r);
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            const ValueColumn& v = layout.columns[i];
            if (!layout.grouped) {
                const int col = kH + int(i);
                if (putSource(ws, row, col, figures, v.amount).zero) zeros.push_back(col);
                continue;
            }
            const int col = kH + int(i) * 3;
            const Written qty = putSource(ws, row, col, figures, v.quantity);
            const Written amount = putSource(ws, row, col + 2, figures, v.amount);
            // The first row's price is read; the others are copies of it, made from it
            // without reading their text.
            if (row == 6) {
                // The first group gives =if(H6<>0,J6 / H6,0) in I6: an amount of 120 and a
                // quantity of 4 show 30, and a quantity of 0 shows 0 instead of a division error.
                // The references are relative, so the copy in row 7 reads H7 and J7.
                const std::string q = wb::columnLetters(col) + "6";
                const std::string a = wb::columnLetters(col + 2) + "6";
                ws.setFormula(row, col + 1, "=if(" + q + "<>0," + a + " / " + q + ",0)");
            } else {
                ws.copyFormula(6, col + 1, row, col + 1);
            }
            // The price reads 0 when the quantity or the amount does.
            if (qty.zero) zeros.push_back(col);
            if (amount.zero) zeros.push_back(col + 2);
            // Tests value, not zero: an empty quantity beside an amount of 50 also makes the
            // formula show 0, and that price is to be blanked although no 0 was written for the
            // quantity.
            if (qty.value == 0 || amount.value == 0) zeros.push_back(col + 1);
        }
        if (o.zeroEmpty)
            for (int col : zeros) cleared.emplace_back(row, col);
    }
    for (const auto& [row, col] : cleared) ws.clearValue(row, col);

    // The total row; an attribute table's subtotal rows would count twice.
    ws.setText(total, 5, "　　合　　计");
    // Detail rows of 30 and 20 with their subtotal of 50 add up to 100, and half of that is 50.
    // This needs each detail row to be covered by exactly one subtotal.
    const std::string half = hasSubtotalRows(grid) ? "/2" : "";
    // With three data rows, layout 1 gets =sum(I6:I8) in I9. The range stops one row above the
    // total so the formula does not include itself.
    for (const char* col : layout.sums)
        ws.setFormula(
            total, wb::columnNumber(col),
            std::string("=sum(") + col + "6:" + col + std::to_string(total - 1) + ")" + half);

    // Title and period.
    const int titleCol = wb::columnNumber(layout.titleColumn);
    ws.setText(1, titleCol, o.title);
    ws.cells(1, titleCol).setFontSize(16).setBold().setHorizontalAlignment(wb::HAlign::Center);
    ws.setText(2, titleCol, o.year + "年" + o.month + "月.");

    // Hidden columns.
    if (o.layout <= 3) {
        ws.setColumnWidth(3, 0);
        ws.setColumnWidth(6, 0);
    }
    // Hides the copy of the auxiliary name that is not wanted. Width 0 keeps the column in place,
    // so the letters used for sums and title still fit.
    ws.setColumnWidth(o.auxiliaryLevel && o.auxiliaryFirst ? 6 : 3, 0);
    for (int c = lastCol + 1; c <= kAB; ++c) ws.setColumnWidth(c, 0);

    IgnoringPageSetupFailure([&] {
        wb::PageSetup page = ws.pageSetup();
        page.setPrintTitleRows("1:5");
        page.setCenterHorizontally(true);
        page.setOrientation(wb::Orientation::Landscape);
        page.setZoom(100);
        // A layout wider than the paper (格式九 has 21 figure columns) is shrunk onto its
        // width: split over pages, its figures would stand apart from their subjects and
        // the title would land on whichever page its column falls. A narrower one prints
        // at 100, as the spreadsheet never enlarges to fit.
        page.setFitToPages(1, 0);
    });
}

// The rows to keep are collected first, because borders and formats need the final row count.
// Month-end figures from grid columns 10 and 16 go under the 月初 headings, so the sheet describes
// the opening of the month after the one shown.
void BuildOpeningImportSheet(wb::Worksheet& ws, const IStringGrid& grid,
                             const BalanceSheetOptions& o) {
    // Sheet column <- grid column; text columns keep codes as written.
    struct Column {
        int col;
        const char* heading;
        int source;
        bool text;
    };
    // Sheet columns 3, 9, 12, 15 and 18 get neither heading nor value. The letters in the format
    // calls below depend on these positions: quantities in 8, 11, 14 and 17 are H, K, N and Q.
    static const Column columns[] = {
        {2, "行号", 0, false},          {4, "会计科目代码", 1, true},
        {5, "会计科目名称", 2, true},   {6, "辅助科目名称", 3, true},
        {7, "方向", 4, true},           {8, "年初数量余额", 11, false},
        {10, "年初余额", 5, false},     {11, "月初借方数量累计", 14, false},
        {13, "月初借方累计", 8, false}, {14, "月初贷方数量累计", 15, false},
        {16, "月初贷方累计", 9, false}, {17, "月初数量余额", 16, false},
        {19, "月初余额", 10, false},
    };
    std::vector<int> rows;
    // Grid indexes are kept, not copies of rows, so the line number written later is the grid's
    // own and is not counted afresh after subtotals drop out.
    for (int r = 1; r < grid.rowCount(); ++r)
        if (gbk::trim(grid.cell(2, r)) != "小计") rows.push_back(r);
    const int lastRow = int(rows.size()) + 1;
    const std::string last = std::to_string(lastRow);

    for (int c = 5; c <= 19; ++c) ws.setColumnWidth(c, 20);
    for (int r = 1; r <= lastRow; ++r) ws.setRowHeight(r, 23.25);
    ws.range("B1:S" + last).setBorders(wb::LineStyle::Thin);
    ws.range("H2:S" + last).setHorizontalAlignment(wb::HAlign::Right).setNumberFormat("#,##0.00");
    if (o.quantityDecimals == 3 || o.quantityDecimals == 4)
        for (const char* c : {"H", "K", "N", "Q"})
            SetRangeNumberFormat(ws, std::string(c) + "2:" + c + last,
                                 decimalsFormat(o.quantityDecimals));
    if (o.priceDecimals == 3 || o.priceDecimals == 4)
        for (const char* c : {"I", "L", "O", "R"})
            SetRangeNumberFormat(ws, std::string(c) + "2:" + c + last,
                                 decimalsFormat(o.priceDecimals));

    for (const Column& c : columns) ws.setText(1, c.col, c.heading);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = int(i) + 2;
        for (const Column& c : columns) {
            const std::string text = grid.cell(c.source, rows[i]);
            if (c.text)
                PutText(ws, row, c.col, text);
            else
                PutFigure(ws, row, c.col, text);
        }
    }
}

std::string BalanceExportTitle(const std::string& setName, const std::string& year,
                               const std::string& month) {
    return setName + "_" + year + "年" + month + "月" + "_借贷余一览表";
}

// Items are appended in layout order, so an index is one less than the layout number: index 9 is
// the import sheet, layout 10. Quantities without the auxiliary level add nothing.
std::vector<std::string> BalanceLayoutItems(bool auxiliaryLevel, bool showQuantities) {
    std::vector<std::string> items = {"格式一", "格式二", "格式三"};
    if (auxiliaryLevel) items.insert(items.end(), {"格式四", "格式五", "格式六"});
    if (auxiliaryLevel && showQuantities)
        items.insert(items.end(), {"格式七", "格式八", "格式九", "专用于导入到初始余额"});
    return items;
}

// Gives the index of the last report layout in the list built from the same two flags, so a change
// to that list has to be matched here.
int DefaultBalanceLayoutItem(bool auxiliaryLevel, bool showQuantities) {
    if (auxiliaryLevel && showQuantities) return 8;
    if (auxiliaryLevel) return 5;
    return 2;
}

// The drawing lines up only if all characters are equally wide and each text keeps its length:
// four dashes stand over a four-character heading, and eight over a group, which equals three
// two-character cells plus the two bars between them. Items 0 to 2 ignore both flags, 3 to 5 use
// only the auxiliary order.
std::vector<std::string> BalanceHeaderSample(int item, bool auxiliaryFirst, bool foreign) {
    const std::string s3 =
        auxiliaryFirst ? "辅助科目│科目代码│科目名称│" : "科目代码│科目名称│辅助科目│";
    const std::string t1 = auxiliaryFirst ? "辅助│科目│科目│" : "科目│科目│辅助│";
    const std::string t2 = auxiliaryFirst ? "科目│代码│名称│" : "代码│名称│科目│";
    const std::string qw = foreign ? "外币│汇率│金额│" : "数量│单价│金额│";
    switch (item) {
        case 0:
            return {
                "", std::string("┌──┬────┬────┬──┬────┬────┬────┬────┐"),
                std::string("│行号│科目代码│科目名称│方向│年初余额│借方累计│贷方累计│月末余额│"),
                std::string("├──┼────┼────┼──┼────┼────┼────┼────┤")};
        case 1:
            return {
                "", std::string("┌──┬────┬────┬──┬────┬────┬────┬────┐"),
                std::string("│行号│科目代码│科目名称│方向│月初余额│借方月计│贷方月计│月末余额│"),
                std::string("├──┼────┼────┼──┼────┼────┼────┼────┤")};
        case 2:
            return {"", std::string("┌──┬────┬────┬──┬────┬────┬────┬────┬────┬────┬────┐"),
                    std::string("│行号│科目代码│科目名称│方向│年初余额│月初余额│借方月计│贷方月计│"
                                "借方累计│贷方累计│月末余额│"),
                    std::string("├──┼────┼────┼──┼────┼────┼────┼────┼────┼────┼────┤")};
        case 3:
            return {"", std::string("┌──┬────┬────┬────┬──┬────┬────┬────┬────┐"),
                    std::string("│行号│") + s3 +
                        std::string("方向│年初余额│借方累计│贷方累计│月末余额│"),
                    std::string("├──┼────┼────┼────┼──┼────┼────┼────┼────┤")};
        case 4:
            return {"", std::string("┌──┬────┬────┬────┬──┬────┬────┬────┬────┐"),
                    std::string("│行号│") + s3 +
                        std::string("方向│月初余额│借方月计│贷方月计│月末余额│"),
                    std::string("├──┼────┼────┼────┼──┼────┼────┼────┼────┤")};
        case 5:
            return {"", std::string("┌──┬────┬────┬────┬──┬────┬────┬────┬────┬────┬────┬────┐"),
                    std::string("│行号│") + s3 +
                        std::string(
                            "方向│年初余额│月初余额│借方月计│贷方月计│借方累计│贷方累计│月末余额│"),
                    std::string("├──┼────┼────┼────┼──┼────┼────┼────┼────┼────┼────┼────┤")};
        case 6:
            return {
                "",
                std::string("┌─┬──┬──┬──┬─┬────────┬────────┬────────┬────────┐"),
                std::string("│行│") + t1 +
                    std::string(
                        "方│　　年初余额　　│　　借方累计　　│　　贷方累计　　│　　月末余额　　│"),
                std::string("│　│　　│　　│　　│　├──┬──┬──┼──┬──┬──┼──┬──┬──┼──┬──┬──┤"),
                std::string("│号│") + t2 + std::string("向│") + repeat(qw, 4),
                std::string("├─┼──┼──┼──┼─┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤")};
        case 7:
            return {
                "",
                std::string("┌─┬──┬──┬──┬─┬────────┬────────┬────────┬────────┐"),
                std::string("│行│") + t1 +
                    std::string(
                        "方│　　月初余额　　│　　借方月计　　│　　贷方月计　　│　　月末余额　　│"),
                std::string("│　│　　│　　│　　│　├──┬──┬──┼──┬──┬──┼──┬──┬──┼──┬──┬──┤"),
                std::string("│号│") + t2 + std::string("向│") + repeat(qw, 4),
                std::string("├─┼──┼──┼──┼─┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┤")};
        case 8:
            return {"",
                    std::string("┌─┬──┬──┬──┬─┬────────┬────────┬────────┬────────┬────────┬───────"
                                "─┬────────┐"),
                    std::string("│行│") + t1 +
                        std::string("方│　　年初余额　　│　　月初余额　　│　　借方月计　　│　　贷方"
                                    "月计　　│　　借方累计　　│　　贷方累计　　│　　月末余额　　│"),
                    std::string("│　│　　│　　│　　│　├──┬──┬──┼──┬──┬──┼──┬──┬──┼──┬──┬──┼──┬──┬──"
                                "┼──┬──┬──┼──┬──┬──┤"),
                    std::string("│号│") + t2 + std::string("向│") + repeat(qw, 7),
                    std::string("├─┼──┼──┼──┼─┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼──┼─"
                                "─┼──┼──┼──┤")};
        // Item 9, the import sheet, has no drawing, nor has an index outside the list.
        default:
            return {""};
    }
}
