#pragma once
// "凭证相关信息" without a screen: the seven statistics of the vouchers of one account set
// over a month range of one year — the vouchers of each month with their highest numbers,
// the numbers each month uses with their line counts, the lines with an illegal number,
// the debit and credit totals of each month and of each voucher, and the months and
// vouchers that do not balance (their totals, each rounded to 2 decimals, differ) — with
// the grid's layout for each and the rows written into it.
//
// The year and months reach the statements as checked integers, bound; statistics 1 to 3
// read the voucher table and filter the year themselves, 4 to 7 take it as the stored
// query's parameter with all accounts ("0" to "z").
#include <array>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

inline constexpr int kVoucherStatCount = 7;
inline constexpr int kVoucherStatCols = 8;

// The captions of rdoXM1 … rdoXM7.
extern const std::array<const char*, kVoucherStatCount> kVoucherStatCaptions;
// The stored query of a statistic (1 to 7): "Pzh_YMPzhSum", "pzGL", "Pzh_YMPzhIllegal",
// "JD_YM0", "JD_YM_Not", "JD_YM_pzh0", "JD_YM_Pzh_Not".
const char* VoucherStatView(int stat);

// The period of the statistics: year (4 characters, "年"), start month ("起始月", 1 to 12),
// end month ("终止月", the start month to 12). None after the failing check's message.
struct StatsPeriod {
    int year = 0, firstMonth = 1, lastMonth = 12;
};
std::optional<StatsPeriod> CheckStatsPeriod(const std::string& year, const std::string& month1,
                                            const std::string& month2);

// Opens the statistic's rows on the set's database; false after the database's message.
bool OpenVoucherStats(DbQuery& query, const std::string& dbName, int stat,
                      const StatsPeriod& period);

// The grid of a statistic: each column's heading and width (-1 hidden); the budget columns
// (marked) are shown only for government accounting (zdLX 1).
struct StatsColumn {
    const char* heading = "";
    int width = -1;
    bool budget = false;
};
std::array<StatsColumn, kVoucherStatCols> VoucherStatsLayout(int stat);
int VoucherStatsColumnWidth(const StatsColumn& column, int zdLX);

// Writes every row of the query into the grid (row r the r-th row, column 0 its number),
// leaving exactly one body row per query row, or one empty body row when there is none.
void FillVoucherStats(IStringGrid& grid, db::RecordSet& rows, int stat);
// Empties the body and cuts it to one row (the row numbers in column 0 stay).
void ClearVoucherStatsGrid(IStringGrid& grid);

// Whether a body cell of a column is drawn as an amount ("%12.2n"): statistics 4 and 5 from
// column 3 on, 6 and 7 from column 4 on.
bool VoucherStatsAmountColumn(int stat, int col);
// Whether a double click opens the row's voucher (statistics 2 and 6).
bool VoucherStatsOpensVoucher(int stat);
// Whether the grid's hint "双击显示凭证" is on (statistics 2, 6 and 7).
bool VoucherStatsHintOn(int stat);

extern const char* const kNoStatsRowsText;  // "没有满足条件的记录！"
