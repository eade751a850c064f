/*
 * Turns a rectangle of a workbook's first sheet into voucher lines, in stages that meet in one
 * string grid. ReadSheetArea stores the non-empty cells, SheetAreaToGrid lays them out, and the
 * user's rectangle is then checked and filled from the grid, not from the workbook. The grid's
 * last column carries "*" marks that MarkUnknownAuxNames sets and FillSheetAreaIntoVoucher reads,
 * so the marking must have run for the same rectangle and category before the fill. A cell that
 * could not be read travels as a single blank, which stops the fill. CategorySubjects supplies the
 * subject ids and is opened again once missing subjects are inserted.
 */
#include "vouchers/SheetAreaLines.h"

#include <algorithm>

#include "core/MyPeriods.h"
#include "core/MyStrUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"

// Searches the row's slice of cells by halves, which needs the slice sorted by column. The row is
// checked because it indexes rowCells; a column outside the area is simply not found. The empty
// result is a static string, so the returned reference stays valid.
const std::string& SheetArea::cell(int row, int col) const {
    static const std::string empty;
    if (row < 1 || row > rows) return empty;
    const auto first = cells.begin() + std::ptrdiff_t(rowCells[size_t(row - 1)]);
    const auto last = cells.begin() + std::ptrdiff_t(rowCells[size_t(row)]);
    auto it = std::lower_bound(first, last, col, [](const Cell& c, int v) { return c.col < v; });
    return it != last && it->col == col ? it->text : empty;
}

namespace {

// Whether a used range of Rows and Cols is more than the area grid takes.
bool tooLargeForGrid(int rows, int cols) {
    // Counts the heading row and the two extra columns, in 64 bits because a full sheet's product
    // overflows an int. 99,999 rows by 18 columns give 100,000 x 20 = 2,000,000 and pass; one row
    // more is refused.
    return (long long)(rows + 1) * (cols + 2) > kAreaGridCells;
}

// The refusal of a used range too large for the area grid, naming the cells that stretch it:
// the first of its last row and the first of its last column (one cell when they are one).
// A range told before the rest of the sheet was looked at is named as at least so large.
std::string areaTooLargeText(const std::string& path, const wb::UsedExtent& e) {
    std::string far;
    if (e.lastRowCell.row > 0) far = wb::cellAddress(e.lastRowCell.row, e.lastRowCell.col);
    if (e.lastColumnCell.row > 0 && !(e.lastColumnCell == e.lastRowCell))
        far += (far.empty() ? "" : " 和 ") +
               wb::cellAddress(e.lastColumnCell.row, e.lastColumnCell.col);
    return "Excel 文件：" + path + "\r\r第一张工作表的已用区域" + (e.whole ? "有 " : "至少有 ") +
           std::to_string(e.rows) + " 行、" + std::to_string(e.cols) + " 列（延伸到单元格 " + far +
           "），太大，无法列出！\r\r" +
           "请用 Excel 或 WPS "
           "删除已用区域中多余的行、列（或只把要选取的区域复制到一个新的文件中），" +
           "保存后再选取。";
}

}  // namespace

std::optional<SheetArea> ReadSheetArea(const std::string& path) {
    try {
        std::unique_ptr<wb::Workbook> book = wb::Workbook::open(path);
        book->activate(1);
        wb::Worksheet& sheet = book->sheet(1);
        // The grid holds every cell of the used range; a range stretched by a stray cell,
        // or a sheet of more rows than the grid takes, is refused as soon as its cells
        // show it, before the sheet is read and before anything is made for it.
        if (const std::optional<wb::UsedExtent> far = sheet.usedRangeBeyond(tooLargeForGrid)) {
            ShowMsg(areaTooLargeText(path, *far));
            return std::nullopt;
        }
        SheetArea a;
        a.rows = sheet.usedRowCount();
        a.cols = sheet.usedColumnCount();
        if (tooLargeForGrid(a.rows, a.cols)) {
            ShowMsg(areaTooLargeText(path, *sheet.usedRangeBeyond(tooLargeForGrid)));
            return std::nullopt;
        }
        for (int c = 1; c <= a.cols; ++c)
            a.columnWidths.push_back(std::max(1.0, sheet.columnWidth(c)));
        for (int r = 1; r <= a.rows; ++r) a.rowHeights.push_back(std::max(1.0, sheet.rowHeight(r)));
        // Slot r first counts the cells of row r; slot 0 stays 0 as the start of row 1.
        a.rowCells.assign(size_t(a.rows) + 1, 0);
        // The cells are appended as they come, so the slices and the search in cell() depend on
        // their coming by row and then by rising column.
        for (const wb::CellPlace& at : sheet.cellsIn(1, 1, a.rows, a.cols)) {
            const std::optional<std::string> v = sheet.tryValue(at.row, at.col);
            // Readable text is trimmed, so it cannot itself end up as the single blank that stands
            // for an unreadable cell.
            std::string text = v ? gbk::trim(*v) : std::string(" ");
            if (text.empty()) continue;
            a.cells.push_back({at.col, std::move(text)});
            ++a.rowCells[size_t(at.row)];
        }
        // Running totals turn the counts into slice bounds: rows of 2, 0 and 3 cells give 0,2,0,3
        // and then 0,2,2,5, so row 2 is empty and row 3 owns cells 2 to 4.
        for (size_t r = 1; r < a.rowCells.size(); ++r) a.rowCells[r] += a.rowCells[r - 1];
        book->setSaved(true);
        return a;
    } catch (const std::exception& e) {
        // A failure at any point of opening or reading ends here, so a half-read area is never
        // returned.
        ShowMsg(wb::readFailureText(e, path));
        return std::nullopt;
    }
}

void SheetAreaToGrid(const SheetArea& area, IStringGrid& grid) {
    const int cols = area.cols + 2;  // row numbers, data, marker
    grid.setRowCount(area.rows + 1);
    std::vector<std::string> row(static_cast<size_t>(cols));
    row[0] = "行号";
    for (int c = 1; c <= area.cols; ++c) row[size_t(c)] = std::to_string(c);
    grid.setRowCells(0, row);
    for (int r = 1; r <= area.rows; ++r) {
        // The buffer is blanked for each row; otherwise text of the row above would show through
        // where this row has no cell. It also leaves the marker column empty.
        row.assign(size_t(cols), std::string());
        row[0] = std::to_string(r);
        for (size_t i = area.rowCells[size_t(r - 1)]; i < area.rowCells[size_t(r)]; ++i)
            row[size_t(area.cells[i].col)] = area.cells[i].text;
        grid.setRowCells(r, row);
    }
}

void ResetAreaGrid(IStringGrid& grid) {
    grid.setRowCount(2);
    grid.setRowCells(0, {"行号", "列2", "列3", "列4", "列5"});
    grid.setRowCells(1, {});
}

std::string AreaRectText(const AreaRect& r) {
    return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "),(" +
           std::to_string(r.bottom) + "," + std::to_string(r.right) + ")";
}

bool CategorySubjects::Open(const std::string& dbName, int attr) {
    dbName_ = dbName;
    attr_ = attr;
    categoryName_ = AttributeCategoryName(attr, false);
    // The former category's names go before the query runs, so after a failure Find cannot answer
    // with a subject of another category.
    byName_.clear();
    const db::Database d = EntryDatabase(dbName);
    try {
        auto rs = d.query("select id,bh,mc,sx,py,wb from fzkmGL where " + CategoryFilterSql(attr));
        for (rs->First(); !rs->Eof(); rs->Next())
            byName_.push_back(
                {rs->AsString("mc"),
                 {rs->FieldByName("id").AsInteger(), int(rs->FieldByName("sx").AsInteger())}});
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    return true;
}

// Compares the name exactly, so callers trim it first. Of two subjects with one name, the first
// the query returned wins. The pointer leads into byName_ and is invalid after the next Open.
const std::pair<int64_t, int>* CategorySubjects::Find(const std::string& name) const {
    for (const auto& [mc, v] : byName_)
        if (mc == name) return &v;
    return nullptr;
}

// Derived from the grid's width, so the grid must have exactly the data columns plus two: 5 data
// columns make 7 grid columns, and the marker is column 6.
int MarkerColumn(const IStringGrid& grid) { return grid.colCount() - 1; }

// Tests the raw cell, since trimming would make the blank look like an empty cell. Grid and sheet
// coordinates agree, so the message can give r and c as they are.
bool UnreadableAreaCellRefused(const IStringGrid& grid, const AreaRect& rect) {
    for (int r = rect.top; r <= rect.bottom; ++r)
        for (int c = rect.left; c <= rect.right; ++c)
            if (grid.cell(c, r) == " ") {
                ShowMsg("所选区域第" + std::to_string(r) + "行、第" + std::to_string(c) +
                        "列的内容无法读取（是错误值，或是文件中没有存下结果、本系统也算不出来的"
                        "公式）！\r\r无法填入！");
                return true;
            }
    return false;
}

// Clears below the heading row over the whole grid, not just the rectangle, so marks of an earlier
// selection do not survive.
void ClearAreaMarks(IStringGrid& grid) {
    const int m = MarkerColumn(grid);
    for (int r = 1; r < grid.rowCount(); ++r) grid.setCell(m, r, {});
}

void MarkUnknownAuxNames(IStringGrid& grid, const AreaRect& rect,
                         const CategorySubjects& subjects) {
    ClearAreaMarks(grid);
    const int m = MarkerColumn(grid);
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const std::string name = gbk::trim(grid.cell(rect.left, r));
        // An empty name is marked like an unknown one; the fill tells them apart by looking at the
        // name again.
        if (name.empty() || !subjects.Find(name)) grid.setCell(m, r, "*");
    }
}

// The refusals and questions come before the first write, so leaving at one of them changes
// neither the database nor the voucher, and nextRow still is startRow for another try.
SheetFillOutcome FillSheetAreaIntoVoucher(EntryContext& ctx, IStringGrid& area,
                                          const AreaRect& rect, CategorySubjects& subjects,
                                          const SheetFillRequest& q, bool workbook, int startRow,
                                          int openedRow) {
    SheetFillOutcome out;
    out.nextRow = startRow;
    const int n = rect.columns();
    const int m = MarkerColumn(area);
    auto name = [&](int r) { return gbk::trim(area.cell(rect.left, r)); };
    // Reads the grid at each call, so marks cleared after subjects are added count at once in the
    // line loop.
    auto marked = [&](int r) { return area.cell(m, r) == "*"; };
    if (!workbook) {
        ShowMsg("请先选择一个外部的 Excel文件！");
        return out;
    }
    if (n <= 1) {
        ShowMsg("至少应该选择两列，才能填入凭证。具体含义请见界面上方的说明！");
        return out;
    }
    if (UnreadableAreaCellRefused(area, rect)) return out;
    // One pass sorts the area into cases. Since empty names carry a mark too, someUnknown asks for
    // a mark and a name together.
    bool allEmpty = true, allMarked = true, someUnknown = false;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        if (!name(r).empty()) allEmpty = false;
        if (!marked(r)) allMarked = false;
        if (marked(r) && !name(r).empty()) someUnknown = true;
    }
    if (q.autoAdd && allEmpty) {
        ShowMsg("所选区域的科目均为空（见红色标记）！无法填入凭证！\r请见界面上方的说明！");
        return out;
    }
    if (!q.autoAdd && allMarked) {
        ShowMsg(
            "所选区域的科目均不存在（见红色标记）！\r如果想自动增加，请勾选 "
            "[若辅助科目不存在则自动增加] 后再点击 [填入凭证]");
        return out;
    }
    // Yes leaves, so that the user can tick the option and start again; No goes on, and the marked
    // rows are skipped below.
    if (!q.autoAdd && someUnknown &&
        AskYesNo("所选区域中有些科目目前不存在（见红色标记）！\r是否自动增加（须先勾选 "
                 "[若辅助科目不存在则自动增加] 后再点击 [填入凭证]）？"))
        return out;
    // These two attributes take a quantity and so can use a third column; for the others the
    // figures after the second column are ignored.
    const bool stock = q.sx == 4 || q.sx == 14;
    if (stock && n == 2 &&
        !AskYesNo("实物加数量属性、或固定资产原值属性需要数量、金额（或单价），\r所以需要选择三列，"
                  "但你只选择了两列、故只有金额，\r是否仍然填入凭证？"))
        return out;
    if (!stock && n > 2 &&
        !AskYesNo(subjects.CategoryName() + " 属性只需要选择两列，\r但你选择了不止两列、所选的第二"
                                            "列将被当作金额，\r是否按照此规则填入凭证？"))
        return out;
    // Compares trimmed names pair by pair, marked rows included. It must precede the inserts, or a
    // new name standing in two rows would be added twice.
    for (int a = rect.top; a <= rect.bottom; ++a) {
        if (name(a).empty()) continue;
        for (int b = a + 1; b <= rect.bottom; ++b)
            if (name(b) == name(a)) {
                ShowMsg("所选区域的名称有重名！请检查：\r\r第" + std::to_string(a) + "行与第" +
                        std::to_string(b) + "行均为：" + name(a));
                return out;
            }
    }
    if (q.autoAdd) {
        const db::Database d = EntryDatabase(q.dbName);
        bool added = false;
        try {
            // A database error skips the commit and returns with the marks and the voucher as they
            // were.
            db::Transaction t(d);
            for (int r = rect.top; r <= rect.bottom; ++r) {
                if (!marked(r) || name(r).empty()) continue;
                // A new subject gets sx 0, which the reopened list passes on to the AuxAttr of its
                // voucher line.
                d.exec("insert into fzkmGL (bh, mc, sx, py, wb) values (?, ?, 0, ?, ?)",
                       {AttributeCategory(q.sx), name(r), PinyinInitialsOf(name(r), 1, 40),
                        WubiInitialsOf(name(r), 1, 40)});
                added = true;
            }
            t.commit();
        } catch (const db::Error& e) {
            ShowDbError(e, d.path());
            return out;
        }
        if (added) {
            for (int r = rect.top; r <= rect.bottom; ++r)
                if (!name(r).empty()) area.setCell(m, r, {});
            out.subjectsAdded = true;
            // The lines need the ids of the new rows; with the old list Find would return null and
            // those rows would be passed over.
            subjects.Open(q.dbName, q.sx);
        }
    }
    IStringGrid& g = ctx.grid;
    const std::vector<std::string> opened = g.rowCells(openedRow);
    int row = startRow;
    for (int r = rect.top; r <= rect.bottom; ++r) {
        const std::string nm = name(r);
        if (nm.empty() || marked(r)) continue;
        const auto* subject = subjects.Find(nm);
        if (!subject) continue;
        // Offset counts from the name column; text that is no number counts as 0.
        auto figure = [&](int offset) {
            return num::parse(area.cell(rect.left + offset, r)).value_or(0.0);
        };
        double qty = 0, price = 0, amount = 0;
        if (n == 2 || !stock) {
            amount = VerRoundTo(figure(1), 2);
        } else if (q.quantityPrice) {
            // The amount comes from the rounded figures, so it agrees with what the line shows:
            // 1.23456 at 10 becomes 1.2346 x 10 = 12.346, so 12.35.
            qty = VerRoundTo(figure(1), 4);
            price = VerRoundTo(figure(2), 4);
            amount = VerRoundTo(qty * price, 2);
        } else {
            // The price is derived here: quantity 3 and amount 10 give 3.3333. Quantity 0 gives
            // price 0 instead of a division by zero.
            qty = VerRoundTo(figure(1), 4);
            amount = VerRoundTo(figure(2), 2);
            price = qty != 0 ? VerRoundTo(amount / qty, 4) : 0;
        }
        if (row >= g.rowCount()) g.setRowCount(row + 1);
        g.setCell(vcol::Summary, row, q.zy);
        g.setCell(vcol::AccountName, row, q.kmmc);
        g.setCell(vcol::AuxName, row, nm);
        g.setCell(vcol::AccountCode, row, q.kjdm);
        g.setCell(vcol::AccountAttr, row, std::to_string(q.sx));
        g.setCell(vcol::AuxId, row, std::to_string(subject->first));
        g.setCell(vcol::AuxAttr, row, std::to_string(subject->second));
        const int amountCol = q.credit ? vcol::Credit : vcol::Debit;
        const int qtyCol = q.credit ? vcol::CreditQty : vcol::DebitQty;
        const int priceCol = q.credit ? vcol::CreditPrice : vcol::DebitPrice;
        g.setCell(amountCol, row, num::text15(amount));
        g.setCell(qtyCol, row, num::text15(qty));
        g.setCell(priceCol, row, num::text15(price));
        // The other side is set to zero because the row may hold earlier figures, and the line
        // would then carry both a debit and a credit.
        g.setCell(q.credit ? vcol::Debit : vcol::Credit, row, "0");
        g.setCell(q.credit ? vcol::DebitQty : vcol::CreditQty, row, "0");
        g.setCell(q.credit ? vcol::DebitPrice : vcol::CreditPrice, row, "0");
        g.setCell(vcol::Changed, row, "*");
        // The opened line keeps its own values in these columns. Later lines belong to the same
        // account and take them from the copy made before the loop; a column beyond that copy
        // becomes empty.
        if (row > openedRow)
            for (int c = vcol::StoredAccountAttr; c <= vcol::Side; ++c)
                g.setCell(c, row, c < int(opened.size()) ? opened[size_t(c)] : std::string());
        ++row;
        out.filled = true;
    }
    RenumberLines(g);
    ctx.EntryModified = true;
    // The window stays open for further areas: the totals bar behind it tells of the lines
    // at once.
    ShowVoucherTotals(ctx);
    out.nextRow = row;
    ShowMsg("填入成功！\r\r你可以继续操作以便填入，或者退出。");
    return out;
}
