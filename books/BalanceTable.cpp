/*
 * Fills, sums and narrows the subject balance table. OpenBalanceTable runs the stored query of the
 * chosen level, and the other functions walk that one record set: a filter set on it affects them
 * all, while a BalanceRowTest narrows only the call it is passed to. sourceOf maps the level's
 * field names to fixed slots, so filling and summing need no loop of their own for each level.
 * Functions that walk the table move its shared cursor and leave it on the first row. Subtotal
 * rows are added to a grid already filled, since InsertSubtotalRows finds the subjects from the
 * codes in it.
 */
#include "books/BalanceTable.h"

#include <algorithm>
#include <set>

#include "books/BooksQuery.h"
#include "core/MyStrGrdUtils.h"
#include "core/MyVer.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kBalanceNoDataText = "没有显示数据！注意：输入正确的年、月后，还须再点击账套！";
const char* const kBalanceExportingText = "正在导出数据，请稍候......";
const char* const kBalanceGridHint =
    "双击可联查：账簿、凭证\r\r单击某格子可显示该栏合计数；\r\r右击某格子可将该格子内容复制到"
    "粘贴板";
const char* const kChooseValidSetText = "请先选择一个有效账套！或重新点击选中一个账套！";
const char* const kChooseSetForMenuText =
    "请先选择一个账套\r\r（选择科目类别、改变年月后须再点击账套名称才能生效！）";
const char* const kChooseSetForTicksText =
    "请先选择一个账套\r\r（选择科目类别后须再点击账套名称才能生效！）";
const char* const kChooseAuxLevelText =
    "请先选择上方的[辅助科目]、再选择一个账套\r\r（选择[辅助科目]后须再点击账套名称才能生效！）";
const char* const kTooManyTicksText = "勾选了太多的科目，无法过滤！";
const char* const kTooFewToExportText =
    "没有内容、或者内容太少，都不予预览或导出。\r\r注：更改年月等其他条件后，还需点击左侧的账套名"
    "称才会显示内容。";
const char* const kSubtotalText = "小计";

// The order is the column numbering used throughout: 5 to 10 are the amounts and 11 to 16 their
// twins in the same order, so a twin stands six columns to the right of its amount.
const std::array<const char*, kBalanceCols> kBalanceHeadings = {
    "行号",       "科目代码",   "科目名称",   "辅助科目",   "方向",      "年初余额",
    "借方月计",   "贷方月计",   "借方累计",   "贷方累计",   "月末余额",  "☆ 年初余额",
    "☆ 借方月计", "☆ 贷方月计", "☆ 借方累计", "☆ 贷方累计", "☆ 月末余额"};

// Positions matter: IsAttributeItem takes 2 to 7 as the attribute tables, which must carry a
// filter and a label, and kSubjectTickItem is 9. A line inserted or moved here means changing
// both.
const std::array<BalanceMenuItem, kBalanceMenuItems> kBalanceMenu = {{
    {"以下1至6表示设置为相应属性的表", nullptr, nullptr},
    {"-", nullptr, nullptr},
    {"1.往来余额表", "(kjsx=7)", "[单位]"},
    {"2.部门汇总表", "(kjsx=6)", "[部门]"},
    {"3.项目汇总表", "(kjsx=5)", "[项目]"},
    {"4.摊销或预提项目表", "(kjsx=9)", "[摊销或预提]"},
    {"5.实物汇总表", "(kjsx=3 ) or (kjsx=4 )", "[实物加数量]"},
    {"6.固定资产表", "(kjsx=13) or (kjsx=14)", "[固定资产]"},
    {"-", nullptr, nullptr},
    {"自选科目表", nullptr, nullptr},
}};

namespace {

bool auxLevel(BalanceLevel level) { return level == BalanceLevel::Auxiliary; }

// The columns of the record set that fill grid columns 1 to 16 (the direction, column 4,
// and the unused column 3 of the level-1 and leaf tables are handled apart).
struct Source {
    // An index of -1 stands for a column the level does not have; text then gives an empty string
    // and figure gives 0.
    int code = -1, name = -1, aux = -1, side = -1;
    std::array<int, 6> amounts{};     // columns 5 to 10
    std::array<int, 6> quantities{};  // columns 11 to 16
};

// Looks the fields up by name once per walk, so that the loops over the rows work by index. The
// six slots of amounts and of quantities follow the grid columns: year start, month debit, month
// credit, cumulative debit, cumulative credit, month end.
Source sourceOf(db::RecordSet& t, BalanceLevel level) {
    Source s;
    s.quantities.fill(-1);
    if (auxLevel(level)) {
        s.code = t.FieldIndex("kjdm");
        s.name = t.FieldIndex("kjkmmc");
        // At this level the quantities keep their -1, and aux as well.
        s.aux = t.FieldIndex("fzkmmc");
        s.side = t.FieldIndex("kjfx");
        const char* amounts[] = {"ncJE", "jfjeYJ", "dfjeYJ", "jfjeLJ", "dfjeLJ", "jeYE"};
        const char* quantities[] = {"ncSL", "jfslYJ", "dfslYJ", "jfslLJ", "dfslLJ", "slYE"};
        for (size_t i = 0; i < 6; ++i) {
            s.amounts[i] = t.FieldIndex(amounts[i]);
            s.quantities[i] = t.FieldIndex(quantities[i]);
        }
    } else {
        s.code = t.FieldIndex("科目代码");
        s.name = t.FieldIndex("科目名称");
        s.side = t.FieldIndex("余额方向");
        const char* amounts[] = {"年初余额", "借方月计", "贷方月计",
                                 "借方累计", "贷方累计", "余额"};
        for (size_t i = 0; i < 6; ++i) s.amounts[i] = t.FieldIndex(amounts[i]);
    }
    return s;
}

double figure(db::RecordSet& t, int index) { return index >= 0 ? t.Fields(index).AsFloat() : 0.0; }

// A debit row: its direction reads 0. An account missing from the chart has none, and
// counts on the credit side as the balances do.
bool debitSide(db::RecordSet& t, int sideIndex) {
    if (sideIndex < 0) return true;
    const db::Value& v = t.Fields(sideIndex).value();
    return !v.isNull() && v.asInteger() == 0;
}

std::string figureText(double value, int decimals) {
    if (value == 0) return {};
    std::string t = RoundedText(value, decimals);
    // Catches figures that vanish only on rounding: 0.004 is not 0, but at 2 decimals it reads "0"
    // and the cell stays empty.
    return t == "0" ? std::string() : t;
}

std::string text(db::RecordSet& t, int index) {
    return index >= 0 ? t.Fields(index).AsString() : std::string();
}

// Only the haystack is lowered here; the needle must come in lower case already, as
// BalanceTextTest prepares it.
bool containsNoCase(const std::string& haystack, const std::string& needle) {
    return gbk::asciiLower(haystack).find(needle) != std::string::npos;
}

}  // namespace

const char* BalanceQueryNameOf(BalanceLevel level) {
    switch (level) {
        case BalanceLevel::General:
            return "JDY_YM_kmzz2";
        case BalanceLevel::Detail:
            return "JDY_YM_kmmx2";
        default:
            return "JDY_YM_kmfz6";
    }
}

bool OpenBalanceTable(DbQuery& query, const std::string& dbName, BalanceLevel level, bool auxFirst,
                      int year, int month) {
    std::string sql = std::string("select * from ") + BalanceQueryNameOf(level);
    // With the code first, the rows of one subject stand together, which InsertSubtotalRows relies
    // on. With the auxiliary subject first they are scattered, and that function then adds
    // nothing.
    if (auxLevel(level)) sql += auxFirst ? " order by fzkmmc,kjdm" : " order by kjdm,fzkmmc";
    // Year and month travel as parameters after the two fixed strings, in this order; the SQL text
    // itself holds constants only.
    return OpenBooksQuery(query, dbName, sql, {"0", "z", year, month});
}

std::array<int, kBalanceCols> BalanceWidths(BalanceLevel level, bool showQuantities) {
    std::array<int, kBalanceCols> w{};
    w.fill(-1);
    // Covers columns 0 to 10; the rest keep the -1 that hides them. Column 3 is hidden too, until
    // the auxiliary level gives it 120.
    const int shown[] = {28, 80, 160, -1, 40, 100, 100, 100, 100, 100, 100};
    std::copy(std::begin(shown), std::end(shown), w.begin());
    if (auxLevel(level)) {
        w[3] = 120;
        if (showQuantities)
            for (int c = 11; c < kBalanceCols; ++c) w[size_t(c)] = 100;
    }
    return w;
}

int BalanceFixedCols(BalanceLevel level, bool lockSubjects) {
    if (!lockSubjects) return 1;
    // Counted from column 0: number, code and name make 3, and the auxiliary subject makes the
    // fourth.
    return auxLevel(level) ? 4 : 3;
}

BalanceRowTest BalanceTextTest(BalanceLevel level, const std::string& typed) {
    const std::string needle = gbk::asciiLower(gbk::trim(typed));
    // An empty function, not one that returns true: FillBalanceTable checks for it and can then
    // size the grid in advance.
    if (needle.empty()) return {};
    const bool aux = auxLevel(level);
    // Needle and aux are captured by value, so the test may be kept and used after this call has
    // returned.
    return [needle, aux](db::RecordSet& t) {
        const char* fields[3] = {aux ? "kjdm" : "科目代码", aux ? "kjkmmc" : "科目名称",
                                 aux ? "fzkmmc" : nullptr};
        for (const char* f : fields)
            if (f && containsNoCase(t.AsString(f), needle)) return true;
        return false;
    };
}

void ClearBalanceGrid(IStringGrid& grid) {
    // Row 0 is the heading, so two rows leave one body row, numbered "1" even when it is empty.
    grid.setRowCount(2);
    for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, 1, "");
    grid.setCell(0, 1, "1");
}

void FillBalanceTable(IStringGrid& grid, db::RecordSet& table, BalanceLevel level,
                      const BalanceRowTest& test) {
    ClearBalanceGrid(grid);
    if (!table.Active()) return;
    const Source s = sourceOf(table, level);
    const bool aux = auxLevel(level);
    // One buffer for all rows. The grid must have at least 11 columns, and all 17 at the auxiliary
    // level, because the cells below are written by fixed index up to 16.
    std::vector<std::string> cells(size_t(grid.colCount()));
    // The rows are known unless a test narrows them: the grid grows once.
    if (!test) grid.setRowCount(std::max(2, table.RecordCount() + 1));
    // r counts the rows that pass, not the records read, so the numbers in column 0 run without
    // gaps under a test.
    int r = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        if (test && !test(table)) continue;
        ++r;
        // Takes effect when a test is given, as the grid then starts with a single body row and
        // grows with each further match.
        if (r >= grid.rowCount()) grid.setRowCount(r + 1);
        // Emptied for each record, so that columns the level does not fill stay blank.
        std::fill(cells.begin(), cells.end(), std::string());
        cells[0] = std::to_string(r);
        cells[1] = text(table, s.code);
        cells[2] = text(table, s.name);
        if (aux) cells[3] = text(table, s.aux);
        cells[4] = debitSide(table, s.side) ? "借" : "贷";
        for (size_t i = 0; i < 6; ++i) {
            cells[5 + i] = figureText(figure(table, s.amounts[i]), 2);
            if (aux) cells[11 + i] = figureText(figure(table, s.quantities[i]), 4);
        }
        grid.setRowCells(r, cells);
    }
    table.First();
}

BalanceTotals SumBalanceTable(db::RecordSet& table, BalanceLevel level, const std::string& code,
                              const BalanceRowTest& test) {
    BalanceTotals t;
    if (!table.Active()) return t;
    const Source s = sourceOf(table, level);
    // The code counts at the auxiliary level only; elsewhere it is ignored and the sum covers all
    // rows.
    const bool byCode = auxLevel(level) && !code.empty();
    for (table.First(); !table.Eof(); table.Next()) {
        if (byCode && text(table, s.code) != code) continue;
        if (test && !test(table)) continue;
        // Balances are split by the row's direction, while month and cumulative figures already
        // have a debit and a credit field. A debit row with a year start of 100 and a month credit
        // of 30 adds 100 to OpenDrTotal and 30 to MonthCrTotal.
        const bool debit = debitSide(table, s.side);
        (debit ? t.OpenDrTotal : t.OpenCrTotal) += figure(table, s.amounts[0]);
        (debit ? t.CloseDrTotal : t.CloseCrTotal) += figure(table, s.amounts[5]);
        t.MonthDrTotal += figure(table, s.amounts[1]);
        t.MonthCrTotal += figure(table, s.amounts[2]);
        t.CumDrTotal += figure(table, s.amounts[3]);
        t.CumCrTotal += figure(table, s.amounts[4]);
    }
    table.First();
    // Rounded once after adding up, to drop the residue of binary fractions: 0.1 + 0.2 gives
    // 0.30000000000000004 and becomes 0.3.
    for (double* v : {&t.OpenDrTotal, &t.OpenCrTotal, &t.MonthDrTotal, &t.MonthCrTotal,
                      &t.CumDrTotal, &t.CumCrTotal, &t.CloseDrTotal, &t.CloseCrTotal})
        *v = VerRoundTo(*v, 2);
    return t;
}

std::string BalanceColumnSumText(int col, const BalanceTotals& t) {
    switch (col) {
        case 5:
            return "本列借方合计=" + num::text15(t.OpenDrTotal) + "\n" +
                   "本列贷方合计=" + num::text15(t.OpenCrTotal);
        case 6:
            return "本列合计=" + num::text15(t.MonthDrTotal);
        case 7:
            return "本列合计=" + num::text15(t.MonthCrTotal);
        case 8:
            return "本列合计=" + num::text15(t.CumDrTotal);
        case 9:
            return "本列合计=" + num::text15(t.CumCrTotal);
        case 10:
            return "本列借方合计=" + num::text15(t.CloseDrTotal) + "\n" +
                   "本列贷方合计=" + num::text15(t.CloseCrTotal);
        default:
            return {};
    }
}

// Row must already exist, with a row of the same subject directly above it, because the direction
// is copied from there. Column 1 stays empty, and by that BalanceLedgerTargetOf knows a row that
// opens no ledger.
void WriteSubtotalRow(IStringGrid& grid, int row, const BalanceTotals& t) {
    for (int c = 0; c < grid.colCount(); ++c) grid.setCell(c, row, "");
    grid.setCell(2, row, kSubtotalText);
    const std::string side = grid.cell(4, row - 1);
    grid.setCell(4, row, side);
    const bool debit = side == "借";
    // Of the two year-start totals only the one on the copied side is shown; column 10 does the
    // same for the month end.
    grid.setCell(5, row, num::text15(debit ? t.OpenDrTotal : t.OpenCrTotal));
    grid.setCell(6, row, num::text15(t.MonthDrTotal));
    grid.setCell(7, row, num::text15(t.MonthCrTotal));
    grid.setCell(8, row, num::text15(t.CumDrTotal));
    grid.setCell(9, row, num::text15(t.CumCrTotal));
    grid.setCell(10, row, num::text15(debit ? t.CloseDrTotal : t.CloseCrTotal));
}

// Meant for a grid just filled from the same table under the same filter, at the auxiliary level:
// at the others SumBalanceTable ignores the code, and each subtotal would be that of the whole
// table.
void InsertSubtotalRows(IStringGrid& grid, db::RecordSet& table, BalanceLevel level,
                        bool auxFirst) {
    if (auxFirst || grid.rowCount() < 3) return;
    std::string before;
    // Runs from the bottom up, so an insertion moves only rows already dealt with. before holds
    // the code of the row below; where it differs, r ends a run. With the codes 1122, 1122, 2202 a
    // subtotal goes in at row 4, then one at row 3, and row 1 adds none.
    for (int r = grid.rowCount() - 1; r >= 1; --r) {
        const std::string code = grid.cell(1, r);
        if (code != before) {
            const BalanceTotals totals = SumBalanceTable(table, level, code);
            InsertGridRow(grid, r + 1, true);
            WriteSubtotalRow(grid, r + 1, totals);
        }
        before = code;
    }
}

bool IsAttributeItem(int index) { return index >= 2 && index <= 7; }

std::string AttributeTableEmptyText(const std::string& label) {
    return "没有查得相应数据，原因有以下一个或多个：\r\r1)没有对某些会计科目设置 " + label +
           " 属性；" + "\r" + "2)所查年月之前尚未发生数据" + "\r" +
           "3)没有点击账套(改变年月、或选中辅助科目后，须再点击账套名称)" + "\r" + "\r" +
           "点击账套可以显示全部科目";
}

// One subject can have many rows at the auxiliary level, so the set of keys lets only its first
// row through.
std::vector<ListEntry> SubjectTickEntries(db::RecordSet& table, BalanceLevel level) {
    std::vector<ListEntry> entries;
    if (!table.Active()) return entries;
    const Source s = sourceOf(table, level);
    std::set<std::string> seen;
    for (table.First(); !table.Eof(); table.Next()) {
        const std::string code = text(table, s.code), name = text(table, s.name);
        std::string padded = code;
        // Filled up to 20 bytes: "1122" gets 16 blanks. A longer code stays whole in the text and
        // is cut to 20 for the key alone.
        if (gbk::byteLength(padded) < 20) padded.append(size_t(20 - gbk::byteLength(padded)), ' ');
        const std::string key = VerLeftStr(padded, 20);
        if (!seen.insert(key).second) continue;
        entries.push_back({padded + name, code, name});
    }
    table.First();
    // Compared byte by byte. Thanks to the padding "1122" comes before "112201", since a blank is
    // lower than a digit.
    std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
        return gbk::compareBytes(a.text, b.text) < 0;
    });
    return entries;
}

// No codes give an empty filter, not none, so the caller has to treat an empty tick list on its
// own.
std::optional<std::string> SubjectTickFilter(BalanceLevel level,
                                             const std::vector<std::string>& codes) {
    const char* field = auxLevel(level) ? "(kjdm = " : "(科目代码 = ";
    std::string filter;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i) filter += " or ";
        filter += field + db::quote(gbk::trim(codes[i])) + ")";
    }
    // With four-digit codes at the auxiliary level a term takes 15 bytes and " or " 4: 42 codes
    // make 794 bytes and pass, 43 make 813 and are refused.
    if (gbk::byteLength(filter) >= 800) return std::nullopt;
    return filter;
}

std::optional<BalanceLedgerTarget> BalanceLedgerTargetOf(db::RecordSet& table, BalanceLevel level,
                                                         int col, const std::string& code,
                                                         const std::string& auxName) {
    if (gbk::trim(code).empty()) return std::nullopt;
    BalanceLedgerTarget t;
    t.kind = level == BalanceLevel::General ? 0 : 1;
    // Left of column 3, or off the auxiliary level, the name counts as empty, and the double click
    // opens the ledger of the subject itself.
    const std::string name = auxLevel(level) && col >= 3 ? gbk::trim(auxName) : std::string();
    if (name.empty()) return t;
    // Set before the search, so the target stays kind 2 with the name even when no row matches;
    // auxId is then empty and accountAttr 0.
    t.kind = 2;
    t.auxName = name;
    if (!table.Active()) return t;
    const int kj = table.FieldIndex("kjdm"), fz = table.FieldIndex("fzkmmc"),
              id = table.FieldIndex("fzdm1"), sx = table.FieldIndex("kjsx");
    // The first row that matches decides. Names are compared trimmed on both sides, but the code
    // must equal the table's text exactly.
    for (table.First(); !table.Eof(); table.Next())
        if (text(table, kj) == code && gbk::trim(text(table, fz)) == name) {
            t.auxId = text(table, id);
            t.accountAttr = sx >= 0 ? int(table.Fields(sx).AsInteger()) : 0;
            break;
        }
    table.First();
    return t;
}

CellFormat BalanceColumnFormat(int col) {
    if (col >= 5 && col <= 10) return CellFormat::Amount;
    if (col >= 11) return CellFormat::Quantity;
    return CellFormat::Plain;
}
