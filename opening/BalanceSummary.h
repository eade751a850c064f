#pragma once
// The summary of the stored opening balances of one year of an account set, without a
// screen: the stored query of the chosen level (first-level accounts, leaf accounts, leaf
// accounts per auxiliary subject), the totals by balance side that a click on a column
// shows, and the rows written into the grid. At the auxiliary level with the start-month
// columns the headings are the column names the opening-balance import reads.
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

enum class SummaryLevel { General, Detail, Auxiliary };

// "YE_NC_kmzz1", "YE_NC_kmmx1", "YE_NC_kmfz1".
std::string SummaryQueryNameOf(SummaryLevel level);
// The level of a query name (compared without regard to case); General for any other.
SummaryLevel SummaryLevelOf(const std::string& queryName);

inline constexpr int kSummaryColumns = 14;
// Headings of row 0.
std::string SummaryHeading(int col);
// A column's width at a level, with or without the start-month columns; -1 hides it.
int SummaryColumnWidth(int col, SummaryLevel level, bool showAll);
// Whether a column holds amounts (6, 8, 9, 10) or quantities (7, 11, 12, 13).
bool SummaryAmountColumn(int col);
bool SummaryQuantityColumn(int col);

// Opens the level's stored query for the year ("0" to "z", the year a bound integer); a
// year text that is no whole number opens nothing.
bool OpenBalanceSummary(DbQuery& query, const std::string& dbName, const std::string& queryName,
                        const std::string& yearText);

struct SummaryTotals {
    double yearStartDebit = 0, yearStartCredit = 0;
    double debits = 0, credits = 0;
    double monthStartDebit = 0, monthStartCredit = 0;
};
// Year start and start month by balance side, the accumulated debits and credits, each
// rounded to 2 decimals at the end.
SummaryTotals SumBalanceSummary(db::RecordSet& query, SummaryLevel level);

// Writes every query row (row 1 on): numbers rounded (amounts 2, quantities 4) as plain
// decimal text, empty for 0.
void LoadBalanceSummary(IStringGrid& grid, db::RecordSet& query, SummaryLevel level);

// What a click on a column shows: the debit and credit totals on two lines for columns 6
// and 10, the total for 8 and 9, nothing for the others.
std::string SummaryColumnTotalText(int col, const SummaryTotals& totals);
