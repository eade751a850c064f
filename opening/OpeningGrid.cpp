/*
 * Turns the opening-balance grid into figures and back: stored sums become cell text, edited text
 * becomes totals and differences, and marked rows go into the database. The grid's cells are the
 * working state shared by these functions. Loading fills them, OpeningAmountChanged rewrites the
 * derived cells after an edit, and the check and the save read the difference column as they find
 * it instead of computing it again. An amount changed without that refresh is therefore judged by
 * an outdated difference. Within a refresh, column totals come before the differences of the total
 * rows, which are worked out from them.
 */
#include "opening/OpeningGrid.h"

#include <unordered_map>
#include <vector>

#include "books/BooksQuery.h"
#include "core/MyCheckInput.h"
#include "core/MyPeriods.h"
#include "core/MyStrGrdUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kChooseSetFirstOpening = "请先选择一个账套！";
const char* const kNotLeafCannotChange = "不是末级的科目，不能更改！系统将自动汇总（但不会显示）！";
const char* const kNotLeafCannotEnter =
    "不是末级科目，不能录入，系统将自动汇总（但不会显示）！\r\r只能录入到最后一级科目去！";
const char* const kNotLeafNoF5 =
    "不是末级的科目，不能录入！系统将自动汇总（但不会显示）！\r\r只能录入到最后一级科目去！";
const char* const kAttributeRowUseF5 =
    "有属性，不能直接录入，请按 F5 或 双击，然后在弹出的窗口里录入！";
const char* const kNoAttributeNoF5 =
    "没有属性，可以直接录入。\r\r只有在有属性的行双击、或按F5，\r才会弹出子窗口以录入辅助科目的初始"
    "余额。";
const char* const kSaveBeforeF5 =
    "你已经录入了一些数据，请先保存，\r\r否则下面将调出的子窗口会冲掉目前已经录入的数据！";
const char* const kNoAuxSubjectYet =
    "没有任何的辅助科目！\r\r注：1)对会计科目设置属性后，\r　　　还必须在[辅助科目设置]"
    "的对应类别里增加"
    "具体的名称。 \r　　　请先到 "
    "[基础设置－会计科目与辅助科目设置]里去增加。\r\r　　　或者：\r\r　　"
    "2)你也可以在下个界面里通过 [取 Excel 局部数] 功能，  "
    "\r　　　直接从外部电子表中取数并同时增加不"
    "存在的辅助科目。 ";
const char* const kAskSaveOnClose = "你已经录入了数据，是否先保存？";
const char* const kSavedMessage = "保存完毕";
const char* const kDataCorrect = "数据正确！";
const char* const kExportAdvice =
    "请按以下操作：\n\n　　点击　[查看汇总表]\n\n--->选择：辅助科目\n\n--->点击：账套名称\n\n--->勾"
    "选：显示启用月月初数据\n\n--->点击：导出到 Excel";
const char* const kBalanceSheetAdvice =
    "请按以下操作：\n\n　　退出本处，进入【日常业务－－期末处理】，\n\n--->"
    "选择本账套，并在其右侧年月处"
    "输入：启用年、月，\n\n--->点击【开始】，即可生成启用年、月的资产负债表，并按提示查看，\n\n--->"
    "可多"
    "次往复，即：发现有误时可再去输入初余后，再去运行期末处理。";

namespace {

// The tail of a sentence: the check puts "所有科目的年初借方" or "所有科目的月初借方" in front, so the text must go
// on from there.
const char* const kSidesUnequalTail =
    "余额必须等于贷方余额！请见前两行！\r\r举例：\r银行存款属于借方余额的科目，\r如果只录入银行存款"
    "的"
    "数据，则肯定不平\r如果再录入贷方余额的科目[如：实收资本]"
    "，则可平衡\r\r请检查所有的科目是否录入完整"
    "，或者录入的数据是否准确";

// The headings of the amount columns 6 to 9, as a refusal names them.
const std::unordered_map<int, std::string> kAmountHeadings = {{ocol::YearStart, "年初余额"},
                                                              {ocol::Debits, "月初借方累计"},
                                                              {ocol::Credits, "月初贷方累计"},
                                                              {ocol::MonthStart, "月初余额"}};

// The number shown is the text of column 0, which the load counts from 1, so the account in grid
// row 5 is named as 第 1 行. Trimming drops the indent that the load puts before the name.
std::string rowName(const IStringGrid& g, int row) {
    return "第 " + TrimmedCell(g, ocol::RowNo, row) + " 行的科目：" +
           TrimmedCell(g, ocol::Code, row) + " " + TrimmedCell(g, ocol::Name, row);
}

// The four values fill BalanceFigures by position, so their order here has to follow the order of
// its members. A blank or unreadable cell counts as 0.
BalanceFigures rowFigures(const IStringGrid& g, int row) {
    return {CellValue(g.cell(ocol::YearStart, row), kAmountDecimals),
            CellValue(g.cell(ocol::Debits, row), kAmountDecimals),
            CellValue(g.cell(ocol::Credits, row), kAmountDecimals),
            CellValue(g.cell(ocol::MonthStart, row), kAmountDecimals)};
}

bool marked(const IStringGrid& g, int row) { return TrimmedCell(g, ocol::Mark, row) == "*"; }

}  // namespace

// The three total rows are matched by number first, since they also lie above kFirstAccountRow and
// would otherwise come out as Heading.
OpeningRowKind KindOfOpeningRow(const IStringGrid& g, int row) {
    switch (row) {
        case kDebitTotalRow:
            return OpeningRowKind::DebitTotal;
        case kCreditTotalRow:
            return OpeningRowKind::CreditTotal;
        case kSetDifferenceRow:
            return OpeningRowKind::SetDifference;
        default:
            break;
    }
    if (row < kFirstAccountRow) return OpeningRowKind::Heading;
    // Non-leaf is tested before the attribute, so a row with both cells filled is NonLeaf. Only a
    // row with both empty can be Editable.
    if (!TrimmedCell(g, ocol::NonLeaf, row).empty()) return OpeningRowKind::NonLeaf;
    if (!TrimmedCell(g, ocol::Attribute, row).empty()) return OpeningRowKind::WithAttribute;
    return OpeningRowKind::Editable;
}

// Relies on the four amount columns being adjacent, 6 to 9. The loops from YearStart to MonthStart
// and the offsets added to YearStart and Debits rest on the same layout.
bool IsAmountColumn(int col) { return col >= ocol::YearStart && col <= ocol::MonthStart; }

// ----- Layout
// -------------------------------------------------------------------------------------

void WriteOpeningHeadings(IStringGrid& g, const OpeningPeriod& p) {
    // Without a chosen period both texts stay empty and the headings read just "年" and "年月". With
    // year 2024 and month 3 they read "2024年" and "2024年3月".
    const std::string y = p.month > 0 ? std::to_string(p.year) : std::string();
    const std::string m = p.month > 0 ? std::to_string(p.month) : std::string();
    // Only some heading cells are written below, so both rows are emptied first. Rows 2 to 4 are
    // not cleared here: their amounts stay until the totals are refreshed.
    for (int c = 0; c < ocol::Count; ++c) {
        g.setCell(c, 0, "");
        g.setCell(c, 1, "");
    }
    g.setCell(ocol::RowNo, 0, "行号");
    g.setCell(ocol::Code, 1, "代码");
    g.setCell(ocol::Name, 0, "会计科目");
    g.setCell(ocol::Name, 1, "名称");
    g.setCell(ocol::Side, 0, "余额");
    g.setCell(ocol::Side, 1, "方向");
    g.setCell(ocol::NonLeaf, 0, "是否");
    g.setCell(ocol::NonLeaf, 1, "末级");
    g.setCell(ocol::Attribute, 0, "属性 ");
    g.setCell(ocol::YearStart, 0, y + "年");
    g.setCell(ocol::YearStart, 1, "年初余额");
    const char* const month[] = {"月初借方累计", "月初贷方累计", "月初余额"};
    for (int i = 0; i < 3; ++i) {
        g.setCell(ocol::Debits + i, 0, y + "年" + m + "月");
        g.setCell(ocol::Debits + i, 1, month[i]);
    }
    g.setCell(ocol::Difference, 0, "差额");
    g.setCell(ocol::Mark, 0, "修改标记");
    g.setCell(ocol::AttrCode, 0, "kjsx");
    g.setCell(ocol::Name, kDebitTotalRow, "余额方向为借方的科目合计");
    g.setCell(ocol::Name, kCreditTotalRow, "余额方向为贷方的科目合计");
    // Row 4 shows a month-start difference of its own only when the set starts after January; a
    // month of 0 gets the short label as well.
    g.setCell(ocol::Name, kSetDifferenceRow, p.month > 1 ? "年初借贷差、月初借贷差" : "年初借贷差");
    for (int r = kDebitTotalRow; r <= kSetDifferenceRow; ++r) g.setCell(ocol::Side, r, "→");
}

// A January start hides three columns of 120 each and gives 200 of those 360 to the others: code
// 30, name 100, attribute 35 and year start 35.
int OpeningColumnWidth(int col, bool january) {
    switch (col) {
        case ocol::RowNo:
        case ocol::Side:
        case ocol::NonLeaf:
            return 30;
        case ocol::Code:
            return january ? 125 : 95;
        case ocol::Name:
            return january ? 255 : 155;
        case ocol::Attribute:
            return january ? 100 : 65;
        case ocol::YearStart:
            return january ? 155 : 120;
        case ocol::Debits:
        case ocol::Credits:
        case ocol::MonthStart:
            return january ? -1 : 120;
        case ocol::Difference:
            return 65;
        // The mark and the attribute code fall here: hidden from the operator, yet the save reads
        // both.
        default:
            return -1;
    }
}

// ----- Cells and numbers
// ----------------------------------------------------------------------------

std::string TidyNumberText(const std::string& text) {
    // Filters without judging the result: "12元" becomes "12", but "1-2" stays "1-2". Whoever needs
    // a number must still ask ReadsAsNumber afterwards.
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') out += c;
    return out;
}

bool ReadsAsNumber(const std::string& text) {
    const std::string t = gbk::trim(text);
    // The minus is accepted only in first place and a second point ends the test with false. "5."
    // and ".5" pass, while "-" and "." reach the end without a digit and fail.
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digit = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

double CellValue(const std::string& text, int decimals) {
    // The shape is tested before parsing, so only plain decimal text reaches the parser; a plus
    // sign, an exponent or a thousands separator gives 0.
    if (!ReadsAsNumber(text)) return 0;
    return VerRoundTo(num::parse(gbk::trim(text)).value_or(0), decimals);
}

// The bound is tested on the rounded value, because that is the figure rowFigures hands to the
// save.
bool CellFigureFits(const std::string& text, int decimals) {
    return !ReadsAsNumber(text) || FigureFits(CellValue(text, decimals));
}

bool TidyOpeningRow(IStringGrid& g, int row) {
    bool changed = false;
    for (int c = ocol::YearStart; c <= ocol::MonthStart; ++c) {
        const std::string text = g.cell(c, row);
        const std::string tidy = TidyNumberText(text);
        // The raw text is compared, so a cell that differs only by a blank or a line break is
        // rewritten too and counts as changed.
        if (tidy != text) {
            g.setCell(c, row, tidy);
            changed = true;
        }
    }
    return changed;
}

// ----- Differences and totals
// -------------------------------------------------------------------------

double OpeningRowDifference(IStringGrid& g, int row, int beginMonth) {
    // Tidying comes before the early returns, so a row that has no difference still gets clean
    // cells. This is also why the grid cannot be const here.
    TidyOpeningRow(g, row);
    if (beginMonth == 1 || row < kDebitTotalRow) return 0;
    const OpeningRowKind kind = KindOfOpeningRow(g, row);
    if (kind == OpeningRowKind::NonLeaf || kind == OpeningRowKind::SetDifference) return 0;
    // The Side cell of a total row holds "→" and not a direction, so for rows 2 and 3 the side
    // follows from the row's kind.
    BalanceSide side;
    if (kind == OpeningRowKind::DebitTotal)
        side = BalanceSide::Debit;
    else if (kind == OpeningRowKind::CreditTotal)
        side = BalanceSide::Credit;
    else
        side = SideOfDirectionText(TrimmedCell(g, ocol::Side, row));
    return RowEquationDifference(side, rowFigures(g, row), kAmountDecimals);
}

// Every account row is added, whatever its kind. Non-leaf rows must therefore stay without
// subtotals, or the amounts of their lower accounts would count twice. A Side cell other than "借"
// counts as credit.
SideTotals OpeningColumnTotal(IStringGrid& g, int col) {
    SideTotals t;
    for (int r = kFirstAccountRow; r < g.rowCount(); ++r) {
        const double v = CellValue(g.cell(col, r), kAmountDecimals);
        double& total = TrimmedCell(g, ocol::Side, r) == "借" ? t.debit : t.credit;
        // Rounding after each addition keeps binary remainders from piling up: 0.1 + 0.2 becomes
        // 0.3 again. The test for equal totals below depends on it.
        total = VerRoundTo(total + v, kAmountDecimals);
    }
    g.setCell(col, kDebitTotalRow, num::text15(t.debit));
    g.setCell(col, kCreditTotalRow, num::text15(t.credit));
    // Row 4 is touched only for the two balance columns; for the movement columns the totals are
    // written but no difference.
    if (col == ocol::YearStart || col == ocol::MonthStart)
        g.setCell(col, kSetDifferenceRow,
                  t.debit == t.credit
                      ? std::string()
                      : num::text15(VerRoundTo(t.debit - t.credit, kAmountDecimals)));
    return t;
}

void RefreshOpeningTotals(IStringGrid& g, int col, int beginMonth) {
    // 0 can stand for all columns because column 0 is the row number and never an amount column.
    if (col == 0) {
        for (int c = ocol::YearStart; c <= ocol::MonthStart; ++c) OpeningColumnTotal(g, c);
    } else {
        OpeningColumnTotal(g, col);
    }
    // Reads the text OpeningColumnTotal left in row 4. When only one column was refreshed, the
    // others still carry the result of their own last refresh, so a full refresh has to come
    // first, as the load does.
    const bool yearOff = !TrimmedCell(g, ocol::YearStart, kSetDifferenceRow).empty();
    if (beginMonth != 1) {
        for (int r : {kDebitTotalRow, kCreditTotalRow}) {
            const double d = OpeningRowDifference(g, r, beginMonth);
            g.setCell(ocol::Difference, r, d == 0 ? std::string() : num::text15(d));
        }
        const bool monthOff = !TrimmedCell(g, ocol::MonthStart, kSetDifferenceRow).empty();
        // The month start counts only for a set that starts after January; with a January start
        // its column is hidden and the year start alone decides.
        g.setCell(ocol::Difference, kSetDifferenceRow, yearOff || monthOff ? "不平" : "");
    } else {
        g.setCell(ocol::Difference, kDebitTotalRow, "");
        g.setCell(ocol::Difference, kCreditTotalRow, "");
        g.setCell(ocol::Difference, kSetDifferenceRow, yearOff ? "不平" : "");
    }
}

void RefreshOpeningRowDifference(IStringGrid& g, int row, int beginMonth) {
    // With a January start the row's difference cell is left as it is, not emptied.
    if (beginMonth == 1) return;
    const double d = OpeningRowDifference(g, row, beginMonth);
    g.setCell(ocol::Difference, row, d == 0 ? std::string() : num::text15(d));
}

void RecomputeOpeningMonthStart(IStringGrid& g, int row, int beginMonth) {
    if (row < kFirstAccountRow || row >= g.rowCount()) return;
    TidyOpeningRow(g, row);
    // The cells the month start is derived from: only the year start in January, otherwise the
    // year start and both movements. If all of them are blank the result is blank too, so an
    // account without figures does not show a 0.
    const int lastSource = beginMonth == 1 ? ocol::YearStart : ocol::Credits;
    bool blank = true;
    for (int c = ocol::YearStart; c <= lastSource; ++c)
        blank = blank && TrimmedCell(g, c, row).empty();
    BalanceFigures f = rowFigures(g, row);
    double monthStart;
    if (beginMonth == 1) {
        // The same rule is applied again when the row is saved, so the grid shows the figure that
        // will be stored.
        ApplyJanuaryRule(f);
        monthStart = f.monthStart;
    } else {
        monthStart = RowEquationMonthStart(SideOfDirectionText(TrimmedCell(g, ocol::Side, row)), f,
                                           kAmountDecimals);
    }
    g.setCell(ocol::MonthStart, row, blank ? std::string() : num::text15(monthStart));
}

void OpeningAmountChanged(IStringGrid& g, int col, int row, int beginMonth) {
    if (!IsAmountColumn(col) || row < kFirstAccountRow) return;
    // Only a row the operator enters follows its figures: a row loaded for an account with
    // an attribute shows what its subjects' rows hold.
    if (col != ocol::MonthStart && KindOfOpeningRow(g, row) == OpeningRowKind::Editable) {
        RecomputeOpeningMonthStart(g, row, beginMonth);
        // The refresh below recomputes only the edited column, but column 9 has just changed as
        // well. Without this line its total, and the differences of the total rows that use it,
        // would still come from the old month start.
        OpeningColumnTotal(g, ocol::MonthStart);
    }
    RefreshOpeningTotals(g, col, beginMonth);
    RefreshOpeningRowDifference(g, row, beginMonth);
}

// Works for a January start too: rows 2 and 3 are then kept empty and only the "不平" of row 4 can
// answer true. The bound on rowCount covers a grid with fewer rows.
bool OpeningSetUnbalanced(const IStringGrid& g) {
    for (int r = kDebitTotalRow; r <= kSetDifferenceRow && r < g.rowCount(); ++r)
        if (!TrimmedCell(g, ocol::Difference, r).empty()) return true;
    return false;
}

// ----- Loading
// ------------------------------------------------------------------------------------------

bool OpenOpeningBalances(const std::string& dbName, const OpeningPeriod& p, DbQuery& accounts,
                         DbQuery& sums) {
    if (!OpenBooksQuery(accounts, dbName, "select * from kjkmGL order by dm")) return false;
    // One account can have several stored rows, so the amounts are summed per account code. The
    // aliases nc, jf, df and yc are the names LoadOpeningGrid reads.
    return OpenBooksQuery(sums, dbName,
                          "select year, month, kjdm, sum(ncJE) as nc, sum(jfjeLJ) as jf, "
                          "sum(dfjeLJ) as df, sum(JE) as yc from yeGL where (year = ?) and "
                          "(month = ?) group by year, month, kjdm",
                          {p.year, p.month});
}

void ClearOpeningRows(IStringGrid& g) {
    // One blank account row always remains; the first loaded account reuses it, and an empty chart
    // leaves it standing.
    g.setRowCount(kFirstAccountRow + 1);
    g.setRowCells(kFirstAccountRow, std::vector<std::string>(ocol::Count));
}

// Compares the cell exactly, without trimming. The load stores trimmed codes, so the caller has to
// pass a trimmed one.
int OpeningRowOfCode(const IStringGrid& g, const std::string& code) {
    for (int r = kFirstAccountRow; r < g.rowCount(); ++r)
        if (g.cell(ocol::Code, r) == code) return r;
    return -1;
}

void LoadOpeningGrid(IStringGrid& g, db::RecordSet& accounts, db::RecordSet* sums, int beginMonth) {
    ClearOpeningRows(g);
    std::unordered_map<std::string, int> rowOfCode;
    int position = 0;
    for (accounts.First(); !accounts.Eof(); accounts.Next()) {
        ++position;
        // Position 1 lands in row 5, position 2 in row 6. The grid grows only when a row is
        // missing, which is from the second account on.
        const int row = kFirstAccountRow - 1 + position;
        if (row >= g.rowCount()) g.setRowCount(row + 1);
        // Codes are trimmed here and again when the sums are read, so blanks padding a field in
        // one table do not prevent the match.
        const std::string code = gbk::trim(accounts.AsString("dm"));
        const int level = int(accounts.FieldByName("jc").AsInteger());
        const bool leaf = accounts.FieldByName("mj").AsBoolean();
        const int sx = int(accounts.FieldByName("sx").AsInteger());
        std::vector<std::string> cells(ocol::Count);
        cells[ocol::RowNo] = std::to_string(position);
        cells[ocol::Code] = code;
        std::string indent;
        // Four blanks for each level below the first: a level 3 account is indented by eight. Code
        // that needs the bare name must trim the cell.
        for (int l = 1; l < level; ++l) indent += "    ";
        cells[ocol::Name] = indent + accounts.AsString("mc");
        cells[ocol::Side] = DirectionText(SideOfFx(int(accounts.FieldByName("fx").AsInteger())));
        cells[ocol::NonLeaf] = leaf ? "" : "否";
        // A non-leaf account shows no attribute name even when it has one; its code is still kept
        // in AttrCode.
        cells[ocol::Attribute] = leaf ? AttributeName(sx, true) : "";
        cells[ocol::AttrCode] = std::to_string(sx);
        g.setRowCells(row, cells);
        rowOfCode.emplace(code, row);
    }
    // The sums may be null; the chart is then shown without amounts.
    if (sums) {
        for (sums->First(); !sums->Eof(); sums->Next()) {
            const auto it = rowOfCode.find(gbk::trim(sums->AsString("kjdm")));
            // A sum whose code is not in the chart has no row to go to and so does not enter the
            // totals either.
            if (it == rowOfCode.end()) continue;
            const int row = it->second;
            const char* const fields[] = {"nc", "jf", "df", "yc"};
            // The field order has to match columns 6 to 9, because the index is added to
            // YearStart.
            for (int i = 0; i < 4; ++i)
                g.setCell(ocol::YearStart + i, row,
                          num::text15(sums->FieldByName(fields[i]).AsFloat()));
            if (beginMonth != 1) RefreshOpeningRowDifference(g, row, beginMonth);
        }
    }
    RefreshOpeningTotals(g, 0, beginMonth);
}

// An empty result does not tell "no such account" from "could not be read", so it is no proof that
// the stored rows are in order. With several such accounts the lowest code is returned.
std::optional<std::string> FirstDuplicatedOpeningCode(const std::string& dbName, int year) {
    DbQuery q;
    if (!OpenBooksQuery(q, dbName,
                        "select kjdm, count(*) as cnt from yeGL where (kjsx = 0) and (year = ?) "
                        "group by kjdm having count(*) >= 2 order by kjdm",
                        {year}))
        return std::nullopt;
    if (q->IsEmpty()) return std::nullopt;
    q->First();
    return q->AsString("kjdm");
}

std::string DuplicateRowsWarning(const std::string& code) {
    return "系统监测出因更改属性而导致的数据不一致现象，\r\r如：代码为 [" + code + "] 的会计科目" +
           "\r" + "\r" + "请先去运行 [日常业务－凭证检查]，并按其提示处理！";
}

// Fetches at most one row, as only its existence matters. False also covers a query that could not
// be opened.
bool CategoryHasSubject(const std::string& dbName, int attr) {
    DbQuery q;
    if (!OpenBooksQuery(q, dbName, "select top 1 ID from fzkmGL where " + CategoryFilterSql(attr)))
        return false;
    return !q->IsEmpty();
}

// ----- Check and save
// -----------------------------------------------------------------------------------

bool AnyOpeningRowMarked(const IStringGrid& g) {
    for (int r = kFirstAccountRow; r < g.rowCount(); ++r)
        if (marked(g, r)) return true;
    return false;
}

std::string OpeningRowRef(const IStringGrid& g, int row) {
    return "本行科目：" + g.cell(ocol::Code, row) + " " + TrimmedCell(g, ocol::Name, row);
}

bool CheckOpeningBalanceGrid(IStringGrid& g, const OpeningState& s) {
    if (!s.usable) {
        ShowMsg(kChooseSetFirstOpening);
        return false;
    }
    if (s.accountsEmpty) {
        ShowMsg("没有任何会计科目！");
        return false;
    }
    const bool january = s.period.january();
    if (!january) {
        // Relies on column 11 as the last refresh left it. Single rows come before the totals so
        // that the operator is led to the account at fault first. With a January start these tests
        // are left out, since account rows then get no difference.
        for (int r = kFirstAccountRow; r < g.rowCount(); ++r) {
            if (TrimmedCell(g, ocol::Difference, r).empty()) continue;
            ShowMsg(rowName(g, r) + " 不平！" + "\r\r" + "注：" + "\r" +
                    "年初、借方、贷方、月初，这四列必须满足勾稽关系，" + "\r" +
                    "若只填写其中某一列，比如只填[月初]、则肯定不平，" + "\r" +
                    "[年初]、[月初]填写同一数字则可确保平衡。");
            return false;
        }
        if (!TrimmedCell(g, ocol::Difference, kDebitTotalRow).empty()) {
            ShowMsg("余额方向为借方的所有科目，自身必须平衡！请见前两行！");
            return false;
        }
        if (!TrimmedCell(g, ocol::Difference, kCreditTotalRow).empty()) {
            ShowMsg("余额方向为贷方的所有科目，自身必须平衡！请见前两行！");
            return false;
        }
    }
    // Comparing text is enough: both cells were written by the same formatting from totals already
    // rounded to the same decimals, so equal figures give equal text.
    if (g.cell(ocol::YearStart, kDebitTotalRow) != g.cell(ocol::YearStart, kCreditTotalRow)) {
        ShowMsg(std::string("所有科目的年初借方") + kSidesUnequalTail);
        return false;
    }
    if (!january &&
        g.cell(ocol::MonthStart, kDebitTotalRow) != g.cell(ocol::MonthStart, kCreditTotalRow)) {
        ShowMsg(std::string("所有科目的月初借方") + kSidesUnequalTail);
        return false;
    }
    // A notice, not a refusal: a set whose accounts all start at nothing is valid.
    if (!AnyOpeningRowMarked(g) && s.sumsEmpty)
        ShowMsg("余额表为空！\r\r注：\r如果所有科目均无余额，则可以都不输入。");
    return true;
}

SaveOutcome SaveOpeningGrid(IStringGrid& g, const OpeningState& s, const std::string& dbName) {
    if (!s.usable) {
        ShowMsg(kChooseSetFirstOpening);
        return SaveOutcome::Refused;
    }
    if (s.accountsEmpty) {
        ShowMsg("没有任何会计科目，无法保存！");
        return SaveOutcome::Refused;
    }
    if (!AnyOpeningRowMarked(g)) {
        ShowMsg("没有修改，不必保存！");
        return SaveOutcome::Refused;
    }
    std::vector<int> toStore;
    // A mark alone is not enough: non-leaf rows and rows with an attribute are passed over even
    // when marked, because their figures are not entered in this grid.
    for (int r = kFirstAccountRow; r < g.rowCount(); ++r)
        if (marked(g, r) && KindOfOpeningRow(g, r) == OpeningRowKind::Editable)
            toStore.push_back(r);
    // A pasted amount that still reads as no number would be stored as 0: the operator
    // corrects it first.
    for (int r : toStore) {
        // Tidied before testing, so a pasted "1,234.56" is accepted as 1234.56 and only what is
        // still unreadable, such as "1-2", stops the save. A blank cell passes and is stored as 0.
        TidyOpeningRow(g, r);
        for (int c = ocol::YearStart; c <= ocol::MonthStart; ++c) {
            const std::string text = TrimmedCell(g, c, r);
            if (text.empty()) continue;
            if (!ReadsAsNumber(text)) {
                ShowMsg(rowName(g, r) + " 的金额不是有效数字，请改正后再保存！");
                return SaveOutcome::Refused;
            }
            if (!CellFigureFits(text, kAmountDecimals)) {
                ShowMsg(rowName(g, r) + " 的" + FigureOutOfRangeText(kAmountHeadings.at(c), text) +
                        "\r\r请改正后再保存！");
                return SaveOutcome::Refused;
            }
        }
    }
    // Looks at all account rows without an attribute, marked or not, and asks once: after a yes
    // for the first unbalanced row the loop ends and later ones are not mentioned. The question
    // comes before the transaction begins, so none is held open while the operator decides.
    for (int r = kFirstAccountRow; r < g.rowCount(); ++r) {
        if (TrimmedCell(g, ocol::Difference, r).empty() ||
            !TrimmedCell(g, ocol::Attribute, r).empty())
            continue;
        const BalanceSide side = SideOfDirectionText(TrimmedCell(g, ocol::Side, r));
        if (!AskYesNo(rowName(g, r) + " 不平！　必须满足以下等式：" + "\r\r" +
                      RowEquationText(side, s.period.month) + "\r\r\r" + "仍然先保存吗？"))
            return SaveOutcome::Cancelled;
        break;
    }
    const db::Database d = BooksDatabase(dbName);
    try {
        // Commit is reached only after every collected row has been stored; leaving the block
        // earlier, by a return or an error, skips it.
        db::Transaction transaction(d);
        DbQuery rows;
        if (!OpenPeriodRows(rows, dbName, s.period.year, s.period.month))
            return SaveOutcome::Failed;
        for (int r : toStore) {
            // January rows get their month start from the year start again, whatever column 9
            // held. For any other month the typed month start is stored as it stands, even if the
            // row does not balance.
            if (s.period.january()) RecomputeOpeningMonthStart(g, r, s.period.month);
            BalanceRow row;
            row.kjdm = g.cell(ocol::Code, r);
            // The attribute code comes from the hidden column as text; a blank one gives 0.
            row.kjsx = int(CellValue(g.cell(ocol::AttrCode, r), 0));
            row.year = s.period.year;
            row.month = s.period.month;
            row.amounts = rowFigures(g, r);
            if (s.period.january()) ApplyJanuaryRule(row.amounts);
            StoreBalanceRow(*rows, row, RowMatch::Account);
        }
        transaction.commit();
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return SaveOutcome::Failed;
    }
    // The marks are still in the grid at this point. They go when the caller reloads, as loading
    // replaces the account rows; without the reload the same rows would be saved again.
    return SaveOutcome::Saved;
}
