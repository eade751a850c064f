#pragma once
// Ledger lines: the rows of the ledger stored queries of the account-set database (Zbzz13
// general ledger of a level-1 account, ZbmxA13 an account as booked, Zbmf14 an account
// and one auxiliary subject line by line with quantities, Zbmf15 the same with the
// counterparty's name) turned into the rows of a ledger grid. The windows never compute a
// balance: the stored queries deliver every line of the year with its running balance,
// these routines open them for a month range (or the whole year), take the month-end
// balances, filter to the totals, and write the amount (10 columns) or quantity (16
// columns) layout.
//
// Line kinds (flag): 0 "上年结转", 1 "上月结转", 3 a voucher line, 8 "月    计", 9 "累    计".
// The code, the year, the months and the auxiliary id are bound values.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

// ----- Opening a ledger ------------------------------------------------------------------

enum class LedgerSource {
    General,    // Zbzz13: a level-1 account, its sub-accounts summed
    Detail,     // ZbmxA13: an account as booked
    Auxiliary,  // Zbmf14: an account and one auxiliary subject, every line alone
    Journal,    // Zbmf15: Zbmf14 with the counterparty's name
};
// The stored query's name as the statements name it ("zbzz13", "zbmxA13", "zbmf14",
// "zbmf15").
const char* LedgerQueryName(LedgerSource source);
// The source a stored-query name stands for (compared without regard to ASCII case); none
// for any other name.
std::optional<LedgerSource> LedgerSourceNamed(const std::string& name);

struct LedgerRequest {
    LedgerSource source = LedgerSource::Detail;
    // The code range: a level-1 ledger asks (code, code + "z"), the others (code, code).
    std::string firstCode, lastCode;
    int year = 0;
    // The month range; none: the whole year.
    std::optional<std::pair<int, int>> months;
    // The auxiliary subject (fzdm1) of an auxiliary ledger or a journal.
    std::optional<int64_t> auxId;
    // The one ledger account whose rows are wanted (kjdm), where the range holds more.
    std::optional<std::string> account;
};
// A request for one account: (code, code + "z") for the general ledger, (code, code) else.
LedgerRequest LedgerFor(LedgerSource source, const std::string& code, int year);

// Opens the ledger into Query (what it held is freed first). False after the database's
// message (the variable then holds nothing).
bool OpenLedger(DbQuery& query, const std::string& dbName, const LedgerRequest& request);

// ----- Many accounts, one at a time --------------------------------------------------------

// The ledger accounts of a code range and year, in code order: the level-1 accounts of the
// chart for the general ledger (whether they have lines or not), the codes as booked in
// the year's lines and opening rows for the others. False after the database's message.
bool LedgerAccounts(const std::string& dbName, LedgerSource source, const std::string& firstCode,
                    const std::string& lastCode, int year, std::vector<std::string>& codes);

// The ledgers of many accounts read one account at a time, as the full export and the
// printing of every ticked account walk them: for each code, the rows Request's range and
// months give that account (the general ledger's rows of that level-1 account, the detail
// ledger's of that code as booked), opened alone and handed to Visit, and freed before the
// next one is read. So no more than one account's year is held at once, however many
// accounts the walk covers; together the rows are those of the whole range read at once.
// An account without rows is passed over. Visit returns false to stop the walk. False
// after the database's message when a ledger cannot be opened.
bool WalkLedgers(const std::string& dbName, const LedgerRequest& request,
                 const std::vector<std::string>& codes,
                 const std::function<bool(const std::string& code, db::RecordSet& ledger)>& visit);

// ----- Month-end balances and totals only ------------------------------------------------

// The balance after each month's last voucher line (index 0 for January), as the database
// gives it; empty for a month without a month total. Taken from every row of the result,
// whatever filter it has; the filter is kept.
using MonthEndBalances = std::array<std::string, 12>;
MonthEndBalances TakeMonthEndBalances(db::RecordSet& ledger);

// Removes the result's filter and, when TotalsOnly, filters it to "flag <> 3": opening,
// month-total and cumulative lines stay.
void ApplyTotalsOnly(db::RecordSet& ledger, bool totalsOnly);

// ----- The grid --------------------------------------------------------------------------

// Columns of the ledger grids.
namespace lcol {
enum : int {
    LineNo = 0,
    Year = 1,
    Month = 2,
    Day = 3,
    Pzh = 4,
    Fjs = 5,
    Summary = 6,
    Debit = 7,
    Credit = 8,
    Balance = 9,
    DebitQty = 10,
    DebitPrice = 11,
    CreditQty = 12,
    CreditPrice = 13,
    BalanceQty = 14,
    BalancePrice = 15,
};
}
inline constexpr int kAmountLayoutCols = 10;
inline constexpr int kQuantityLayoutCols = 16;
extern const char* const kLedgerHeadings[kAmountLayoutCols];
// The headings of columns 10 to 15: 借方外币 … 余额汇率 for a foreign-currency subject,
// 借方数量 … 余额单价 for a quantity account.
std::array<std::string, 6> QuantityHeadings(bool foreignCurrency);

// Empties every cell from row 1 and column 1 on and leaves two rows (one empty data row).
void ClearLedgerGrid(IStringGrid& grid);

// The amount layout (columns 0 to 9), one grid row per visible result row: row number,
// year, month; day, voucher number and attachments on voucher lines only; the summary;
// debit and credit rounded to 2 decimals, empty when 0; the balance on opening and voucher
// lines only, also when 0. With TotalsOnly, each month total line gets its month's
// month-end balance.
void FillAmountLayout(IStringGrid& grid, db::RecordSet& ledger, bool totalsOnly,
                      const MonthEndBalances& monthEnd);
// The quantity layout: columns 0 to 8 as above, columns 10 to 13 (quantities and prices,
// 4 decimals) on every line even when 0, the balance and its quantity and price on opening
// and voucher lines; month totals get no balance.
void FillQuantityLayout(IStringGrid& grid, db::RecordSet& ledger);

// The plain decimal text of a value rounded to Decimals ("1200", "0.5", "0").
std::string PlainNumber(double value, int decimals);

// The balance side's caption: "余额方向：借方" for fx 0, "余额方向：贷方" otherwise.
std::string BalanceSideCaption(int fx);
