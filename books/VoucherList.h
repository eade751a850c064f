#pragma once
// "凭证一览表" without a screen: the statement that lists the voucher lines of one year of an
// account set that meet the operator's conditions (a month range, a voucher-number range,
// words contained in the summary, the account's full name or the auxiliary subject's name,
// debit and credit amount ranges, and for government accounting financial or budget lines
// only), the list's totals line, its columns, the colours of its rows, the sort a title
// click asks for and the texts shown for the current line.
//
// Every condition is a bound value, never statement text: the year, months and voucher
// numbers as integers, amounts as numbers, the words as contained text whose % and _ are
// taken literally. A field that fails its check stops the list with that check's message
// (an empty month: "起始月为非法数值,请检查!"; an amount that is no number: "借方金额为非法
// 数值,请检查!"), so the database never sees a malformed value.
#include <array>
#include <optional>
#include <string>

#include "books/OutputFrame.h"
#include "core/MyDBUtils.h"

// The fields of the conditions page as typed.
struct VoucherListFields {
    std::string year, month1, month2;
    std::string number1, number2;       // 凭证号 from, to
    std::string summary, account, aux;  // 摘要, 会计科目名称, 辅助科目名称 contain
    std::string debit1, debit2, credit1, credit2;
    int zdLX = 0;
    int lineKind = 0;  // rdoGrpZfkjzd: 0 全部, 1 仅财务分录, 2 仅预算分录 (zdLX 1 only)
};

struct VoucherListStatement {
    std::string sql;
    db::Params params;
};

// Checks the fields in the order of the page (年, 起始月 0 to 12, 终止月 from the start month
// to 12, 凭证号, 借方金额, 贷方金额) and builds the statement on the stored query A5 for all
// accounts of the year, ordered by year, month, voucher and the line order of PZOrder.
// None after the failing check's message.
std::optional<VoucherListStatement> BuildVoucherListStatement(const VoucherListFields& fields,
                                                              const std::string& pzOrder);
// The line order inside a voucher: "0" the order of entry (XhInPzh, id), anything else the
// debit lines first, lower amounts first (dfje, jfje, id).
std::string VoucherLineOrder(const std::string& pzOrder);
// The bound pattern of "contains Text": % and _ and the escape character itself are
// escaped with '\', so they match only themselves.
std::string ContainsPattern(const std::string& text);

// Opens the list on the set's database; false after the database's message.
bool OpenVoucherList(DbQuery& list, const std::string& dbName,
                     const VoucherListStatement& statement);

// The totals line: "●记 录 数：n ●借方合计：d ●贷方合计：c", the sums of all rows rounded
// to 4 decimals in plain decimal text (0.1 + 0.2 gives 0.3). The cursor returns to the
// first row.
struct VoucherListTotals {
    int count = 0;
    double debit = 0, credit = 0;
};
VoucherListTotals SumVoucherList(db::RecordSet& list);
std::string VoucherListTotalsCaption(const VoucherListTotals& totals);

// The columns the list shows, in order.
struct VoucherListColumn {
    const char* field;
    const char* title;
    int width;
    bool right;  // right-aligned
    enum Shown { Always, BudgetOnly, Quantities, Never } shown;
};
inline constexpr int kVoucherListColumns = 31;
extern const std::array<VoucherListColumn, kVoucherListColumns> kVoucherListLayout;
// The width a column is given: 预算号 40 for government accounting (zdLX 1), else 0.
int VoucherListColumnWidth(const VoucherListColumn& column, int zdLX);
// Whether a column is visible: the quantity columns with the box 显示数量或外币数据.
bool VoucherListColumnVisible(const VoucherListColumn& column, bool showQuantities);

// A row's colour by its voucher: automatic lines (IsAuto1 "是") RGB(175, 235, 235) for an
// even number, RGB(224, 255, 255) for an odd one; entered lines white and RGB(218, 248, 218).
Rgb VoucherRowColour(long long number, bool automatic);
inline constexpr Rgb kWhite{255, 255, 255};

// The sort a click on a column's title asks for: descending when the list is sorted
// ascending by that field, else ascending ("zy ASC", "zy DESC", "zy ASC" …).
std::string NextSortText(const std::string& currentSort, const std::string& field);

// The information line of the current row: for a journal line (kjsx 2) its counterparty,
// bill name and bill number, else empty.
std::string JournalLineInfo(db::RecordSet& list);
// The titles of the quantity columns: "借方外币", "借方汇率", "贷方外币", "贷方汇率" when the
// current row has a quantity or price and its auxiliary subject keeps a foreign currency
// (fzsx 1); otherwise "借方数量", "借方单价", "贷方数量", "贷方单价".
std::array<const char*, 4> QuantityTitles(db::RecordSet& list);

// The export file of the list: the set's name and "_凭证一览表.xls".
std::string VoucherListExportName(const std::string& setName);
