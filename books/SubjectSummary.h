#pragma once
// "科目汇总表" without a screen: the debit and credit totals of every subject in every month
// of a year's month range that has lines, at one of three levels (level-1 subjects, leaf
// subjects, or each leaf subject with each auxiliary subject and its quantity totals); the
// count of the period's vouchers and attachments for the caption; the rows written into
// the grid; the column total a click shows; and which ledger a double click opens.
//
// The year and months reach the statements as checked integers, bound.
#include <array>
#include <optional>
#include <string>

#include "books/VoucherStats.h"
#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

// The levels in the order of their buttons: rdoZZ "总帐科目", rdoMX "明细科目", rdoFZ "辅助科目".
enum class SummaryLevel { General, Detail, Auxiliary };
// "JD_YM_kmzz", "JD_YM_kmmx1", "JD_YM_kmfz1".
const char* SummaryViewName(SummaryLevel level);

// The period checks of the window (as the statistics: 年, 起始月, 终止月).
inline std::optional<StatsPeriod> CheckSummaryPeriod(const std::string& year,
                                                     const std::string& month1,
                                                     const std::string& month2) {
    return CheckStatsPeriod(year, month1, month2);
}

// Opens the summary of all accounts of the year's months in range, ordered by code, year
// and month (at the auxiliary level by code, auxiliary subject's name, year, month); false
// after the database's message.
bool OpenSubjectSummary(DbQuery& query, const std::string& dbName, SummaryLevel level,
                        const StatsPeriod& period);

// The unrounded sums of the debit and credit totals of all rows.
struct SummaryTotals {
    double debit = 0, credit = 0;
};
SummaryTotals SumSummaryTotals(db::RecordSet& rows);

// The period's vouchers and attachments: every distinct (year, month, number, attachments)
// of its lines counts as one voucher and adds its attachments. None when the period has no
// line or the count cannot be read (after the database's message).
struct VoucherCount {
    std::string vouchers = "0", attachments = "0";
};
std::optional<VoucherCount> CountPeriodVouchers(const std::string& dbName,
                                                const StatsPeriod& period);

// Panel3's caption: the set's name and its periods, with the counts when there are any.
std::string SummaryCaption(const std::string& setName, int beginYear, int beginMonth, int jzYear,
                           int jzMonth, const std::optional<VoucherCount>& counts);

// The grid: 10 columns, headings and widths of a level (-1 hidden).
inline constexpr int kSummaryCols = 10;
extern const std::array<const char*, kSummaryCols> kSummaryHeadings;
std::array<int, kSummaryCols> SummaryWidths(SummaryLevel level, bool showQuantities);

// Writes every row (row r the r-th, column 0 its number): year, month, code, the name, the
// auxiliary subject at the auxiliary level, the debit and credit sums rounded to 2
// decimals and the quantity sums to 4, each cell empty for 0. Exactly one body row per
// row, or one empty body row.
void FillSubjectSummary(IStringGrid& grid, db::RecordSet& rows, SummaryLevel level);
void ClearSummaryGrid(IStringGrid& grid);

// The text a click on a column shows: "本列合计=" with the unrounded debit total under
// column 6, the credit total under column 7, nothing elsewhere.
std::string SummaryColumnSumText(int col, const SummaryTotals& totals);

// The ledger a double click opens: kind 0 a level-1 subject's general ledger, 1 a leaf
// subject's detail ledger, 2 a subject with one auxiliary subject (its id).
struct LedgerTarget {
    int kind = 1;
    std::string auxId;
    std::string auxName;
};
// Col is the current column; Code and AuxName the row's cells. None without a code. At
// the auxiliary level on column 5 or right of it with an auxiliary name, the row of the
// summary with that name and code gives the subject's id.
std::optional<LedgerTarget> SummaryLedgerTarget(db::RecordSet& rows, SummaryLevel level, int col,
                                                const std::string& code,
                                                const std::string& auxName);

extern const char* const kSummaryNoDataText;
extern const char* const kSummaryTooFewRowsText;
