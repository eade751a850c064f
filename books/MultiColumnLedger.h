#pragma once
// "多栏明细账" without a screen: one year of the ledger of a parent subject (an account with
// child accounts), with the parent's columns (date, voucher, attachments, summary, debit,
// credit, balance) followed by one analysis column per child subject on the debit side and
// one on the credit side.
//
// The rows come from the detail ledger ZbmxA13 over the parent's subtree, read once and
// summed per child, the parent's rows being the sums of its children's; in the start year of
// a set that starts after January the opening row also carries the cumulative amounts before the
// start month, from yeGL. The parent's running balance and the cumulative rows are recomputed from
// the rows shown. What the ledger promises beyond a plain reading of its rows:
// - a child whose leaves are kept on different sides delivers one figure per voucher and
//   summary, the sum of its leaves (as on the month totals), not the last leaf's;
// - the opening balance counts a leaf kept on the other side than the parent negatively;
// - codes, lengths, years and the parent's side reach the statements as bound values;
// - the totals are read in the order year, month, flag, voucher, summary, and analysis
//   rows are matched to them by that key.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "books/SubjectLists.h"
#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"
#include "platform/workbook/Workbook.h"

// The parent subject a ledger is shown for.
struct MultiColumnParent {
    std::string code;
    int level = 0;
    int codeLength = 0;   // of the parent's code
    int childLength = 0;  // of its children's codes
    int fx = 0;           // balance side: 0 debit, 1 credit
};
// The parent of Code under the coding rule; none when the code is no level boundary or
// the rule has no deeper level.
std::optional<MultiColumnParent> MultiColumnParentOf(const std::string& rule,
                                                     const std::string& code, int fx);

// One child subject's analysis columns.
struct AnalysisColumn {
    std::string code;
    std::string name;
    int debitCol = 0;   // 10 + i
    int creditCol = 0;  // 10 + N + i
    char mark = ' ';    // used while sorting
};
using AnalysisColumns = std::vector<AnalysisColumn>;

// One child's figures of one (year, month, flag, pzh, zy) of the parent's ledger.
struct MultiColumnRow {
    long long k = 0;  // numbers the parent's rows: equal k, one (voucher, summary)
    int month = 0;
    int flag = 0;
    size_t child = 0;  // the child's code: MultiColumnQueries::childCodes[child]
    // As the database gives them, viewed in the lines the queries keep: the key's values of
    // the group's last line, the greatest day and fjs.
    db::ValueView year, monthValue, day, pzh, fjs, zy;
    double jf = 0, df = 0, ye = 0;
};

// The result queries of the last clicked subject.
struct MultiColumnQueries {
    DbQuery columns;  // the children with rows in the year (dm), in code order
    // Per (year, month, flag, pzh, zy) and child (dm), in that order: sums of jf, df, ye
    // and the greatest day and fjs, viewing the lines.
    std::vector<MultiColumnRow> analysis;
    std::vector<std::string> childCodes;
    DbQuery lines;  // the subtree's lines as read, which the analysis rows view
    bool analysisRead = false;
    DbQuery openingTotals;    // start year only: yeGL's cumulative amounts (jf, df, ye)
    DbQuery openingAnalysis;  // the same per child
    // The ledger's queries are open.
    bool Ready() const;
    void Close();
};

// The start-year case: the year is the set's start year and the set starts after January.
bool IsStartYearCase(int year, int beginYear, int beginMonth);

// Opens the queries for the parent and the year (the two yeGL queries in the start-year
// case only). False after the database's message; the queries are then closed.
bool QueryMultiColumnLedger(MultiColumnQueries& q, const std::string& dbName,
                            const MultiColumnParent& parent, int year, bool startYearCase);

// The entries of the columns query in its order: code, name from the chart (empty when it
// has none), debit column 10 + i, credit column 10 + N + i.
AnalysisColumns NameAnalysisColumns(db::RecordSet& columns, db::RecordSet& chart);
// Codes and names in ascending order of name by GBK bytes (common characters by pinyin);
// the column numbers stay where they are. Nothing for fewer than two entries.
void SortAnalysisColumnsByName(AnalysisColumns& entries);

// Grid headings: 行号 … 余额, then name + "_j" for each child, then name + "_d".
std::vector<std::string> MultiColumnHeadings(const AnalysisColumns& entries);
inline constexpr int kMultiColumnFixedCols = 10;

// The analysis side of rdoFX.
enum class AnalysisSide { Debit = 0, Credit = 1, Both = 2 };
// Rewrites the analysis headings of grid row 0 for the side: "_j" removed from the debit
// headings for 借方, "_d" from the credit headings for 贷方 (without regard to case); for
// 双方 each gets its suffix back.
void ApplyAnalysisHeadings(IStringGrid& grid, int n, AnalysisSide side);

// Writes the rows (grid columns 2N + 10, set up by the caller) for the month range: each
// totals row with its children's figures, the opening cumulative amounts in the start-year
// case, then the parent's running balance and the cumulative rows recomputed. Amounts are
// the plain text of the value rounded to 2 decimals, 0 included. One empty row when none.
// SpareRows, the cells of rows shown before (IStringGrid::takeRowCells), are written over
// instead of rows being made anew.
void FillMultiColumnLedger(IStringGrid& grid, MultiColumnQueries& q, const AnalysisColumns& entries,
                           int month1, int month2, int fx, bool startYearCase,
                           std::vector<std::vector<std::string>> spareRows = {});

// The parent subjects of the chart query (every non-leaf, code order), as the list shows
// them: the code padded to 14 characters, 2 × level blanks, the name; the code as the
// entry's code. With a filter, only those whose code, name, pinyin or wubi initials contain
// it; for 曾经用过 and 本年用过 (of Year), only those some used code begins with. None after
// the database's message.
std::optional<std::vector<ListEntry>> FillParentSubjectList(db::RecordSet& chart,
                                                            const std::string& dbName,
                                                            SubjectUse mode,
                                                            const std::string& filter, int year);
// The chart query "select * from kjkmGL order by dm".
bool OpenMultiColumnChart(DbQuery& chart, const std::string& dbName);

// The workbook: the grid laid out as a ledger page (see BuildMultiColumnSheet in the .cpp).
struct MultiColumnSheetInputs {
    int n = 0;  // analysis columns
    AnalysisSide side = AnalysisSide::Both;
    std::string unitName{};
    std::string subjectItem{};  // the clicked list item
};
// Grid cell (c, r) to sheet cell (c + 2, r + 5); title, unit and subject lines, headings
// with "借方分析" and "贷方分析" over the children, borders, number format, print titles.
// Throws wb::WorkbookError.
void BuildMultiColumnSheet(wb::Worksheet& sheet, const IStringGrid& grid,
                           const MultiColumnSheetInputs& in);
// The export's file title: set + "_" + "多 栏 明 细 账" + "_" + item, every blank removed.
std::string MultiColumnExportTitle(const std::string& setName, const std::string& subjectItem);
// "会计科目：" + the item with each run of ten blanks (from the left) made one.
std::string MultiColumnSubjectLine(const std::string& subjectItem);

extern const char* const kMultiColumnTitle;           // "多 栏 明 细 账"
extern const char* const kMultiColumnNoChildrenText;  // "本账套没有多栏账！…"
extern const char* const kMultiColumnStartMonthText;  // "[起始月] 必须是 1，…"
extern const char* const kMultiColumnNoDataText;      // lblNOData
extern const char* const kMultiColumnChooseSetText;   // "请先选择一个账套！"
extern const char* const kMultiColumnChooseItemText;  // "请点击选择[不是勾选]一个科目！"
extern const char* const kMultiColumnNoContentText;  // "没有内容！注意操作顺序：…"
