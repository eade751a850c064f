#pragma once
// Batch fetch of account figures into the voucher: every account and auxiliary subject of
// the set with one figure of a chosen month (JDY_YM_Kmfz6), ticked rows optionally passed
// through a four-operations formula in which "A" stands for the figure, written as lines
// on one side of the voucher being entered. A choice of rows with their formulas, kind
// and side is kept as a scheme (numbers 126 to 255 of the template tables).
//
// The fetch grid's columns are shared with the allocation grids (VoucherAlloc.h): 0 to 6
// and 10 to 16 mean the same there.
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "vouchers/EntryContext.h"

namespace fcol {
enum : int {
    RowNo = 0,         // "行号": position as fetched, "0001"
    Code = 1,          // "会计代码"
    AccountName = 2,   // "会计科目"
    AuxName = 3,       // "辅助科目"
    Direction = 4,     // "方向": 借 / 贷
    Quantity = 5,      // "数量"
    Amount = 6,        // "金额"
    Formula = 7,       // "算式" (allocation: "录入", the typed basis)
    QtyResult = 8,     // "运算后数量" (allocation: "分配后数量")
    AmountResult = 9,  // "运算后金额" (allocation: "分配后金额")
    Tick = 10,         // "选中标记": "*"
    Error = 11,        // "算式错误内容"
    AuxId = 12,        // fzdm1
    AuxAttr = 13,      // fzkmsx
    AccountAttr = 14,  // kjsx
    Category = 15,     // kjlb
    AccountSide = 16,  // kjfx
    ShareQty = 17,     // allocation: the share of the account being processed
    ShareAmount = 18,
};
}  // namespace fcol
inline constexpr int kFetchGridCols = 17;

// The data kinds of "选择数据类别：" (0 to 9) and, for the allocation, 10 "月初余额".
extern const char* const kFetchKindNames[11];
inline constexpr int kMonthEndBalanceKind = 5;

// Quantity and amount of a kind from the current row of JDY_YM_Kmfz6.
struct KindFigures {
    double quantity = 0, amount = 0;
};
KindFigures FiguresOfKind(db::RecordSet& row, int kind);

// "select * from jdy_ym_kmfz6" with "0", "z", year, month; false after the layer's message.
bool OpenFetchFigures(DbQuery& query, const std::string& dbName, const std::string& year,
                      const std::string& month);

// Empties the grid's body (ticks, formulas, results) and fills one row per row of the
// query, in its order, with the figures of the kind: rounded, empty when 0.
void FillFetchGrid(IStringGrid& grid, db::RecordSet& figures, int kind);

// "0001": the row's position, its last four digits.
std::string FetchRowNumber(int row);

// The formula of a row applied to its quantity (into column 8) and amount (column 9); the
// evaluator's error text into column 11. An empty formula empties the three cells.
void EvaluateFetchRow(IStringGrid& grid, int row);
// The expression a formula makes of a source text ("a*0.35" on "1000" -> "1000*0.35").
std::string FetchExpression(const std::string& formula, const std::string& source);

bool RowTicked(const IStringGrid& grid, int row);

// Mode 1 before saving a scheme, 2 before writing; Calc: "对数据进行四则运算" ticked.
bool CheckFetchGrid(const IStringGrid& grid, int mode, bool calc);

// Writes every ticked row as a line into the entry grid (after the check): a single empty
// line is filled first, otherwise lines are appended; each line takes the summary of the
// entry grid's first line. Credit: the side "贷方". Renumbers, sets the changed flag and
// shows the voucher's totals before "填入完毕！".
void WriteFetchToVoucher(EntryContext& ctx, const IStringGrid& grid, bool calc, bool credit);

// The price of a written line: amount / quantity to 4 decimals for stock or asset
// accounts (attribute 4, 14) or a foreign-currency subject, else 0.
double LinePrice(const std::string& accountAttr, const std::string& auxAttr, double quantity,
                 double amount);

// Saves the ticked rows as a scheme (after the check in mode 1): the name checks, the
// count, the number, then header and lines in one transaction. Names: the listed schemes.
enum class SchemeSaveResult { Refused, Saved, Failed };
SchemeSaveResult SaveFetchScheme(const std::string& dbName, const std::string& name, int kind,
                                 int side, const IStringGrid& grid);

// A stored scheme: kind and side of its header, and its lines (code, subject id, formula).
struct FetchScheme {
    int kind = kMonthEndBalanceKind;
    int side = 1;
    struct Line {
        std::string kjdm, fzdm1, formula;
    };
    std::vector<Line> lines;
};
std::optional<FetchScheme> ReadFetchScheme(const std::string& dbName, int bh);
// Ticks and sets the formula of every row matching a line; evaluates every ticked row.
// The first matched row, 0 when none.
int ApplyFetchScheme(IStringGrid& grid, const FetchScheme& scheme);
