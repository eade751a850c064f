#pragma once
// The balance rows of yeGL that an account set starts from, apart from any window: the
// row equation between year start, the debits and credits accumulated before the start
// month and the start-month balance (amounts to 2 decimals, quantities to 4, both sides
// rounded before they are compared), the January rule, and the one way the opening-balance
// windows store a row (look the row up, delete it when every value is 0, else edit it or
// append one).
//
// Every year, month, code and subject id reaches the database as a bound value; the lookup
// of a row is a Locate with bound values, never a filter text built from a code.
#include <cstdint>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"

inline constexpr int kAmountDecimals = 2;
inline constexpr int kQuantityDecimals = 4;

// The side an account's balance is kept on (kjkmGL.fx 0 debit, 1 credit).
enum class BalanceSide { Debit, Credit };
BalanceSide SideOfFx(int fx);
// "借" is the debit side, any other text the credit side.
BalanceSide SideOfDirectionText(const std::string& direction);
// "借" or "贷".
std::string DirectionText(BalanceSide side);

// The four figures of one kind (amounts or quantities) of a balance row.
struct BalanceFigures {
    double yearStart = 0;   // ncJE / ncSL
    double debits = 0;      // jfjeLJ / jfslLJ
    double credits = 0;     // dfjeLJ / dfslLJ
    double monthStart = 0;  // JE / SL
    bool allZero() const;
};

// Rounds every figure to Decimals.
BalanceFigures RoundedFigures(const BalanceFigures& f, int decimals);

// The start-month balance the row equation gives: year start + debits − credits on the
// debit side, year start − debits + credits on the credit side; each figure and the result
// rounded to Decimals. The figures' own start month is not read.
double RowEquationMonthStart(BalanceSide side, const BalanceFigures& f, int decimals);

// What the row equation misses: RowEquationMonthStart − start month, rounded to Decimals.
// 0 when the row balances.
double RowEquationDifference(BalanceSide side, const BalanceFigures& f, int decimals);

// The January rule: a set that starts in month 1 has no accumulated figures and its
// start-month balance is the year-start balance.
void ApplyJanuaryRule(BalanceFigures& f);

// The equation a row must meet, as the save's question names it, with P = the start month
// + "月初": "年初余额列 ＋ P借方累计列 － P贷方累计列 ＝ P余额列" on the debit side and the
// signs turned on the credit side.
std::string RowEquationText(BalanceSide side, int beginMonth);

// ----- Reading and storing the start period's rows ---------------------------------------

// The rows of one period, updatable, in the order they were written (ID).
bool OpenPeriodRows(DbQuery& rows, const std::string& dbName, int year, int month);
// The same for one account's rows.
bool OpenAccountPeriodRows(DbQuery& rows, const std::string& dbName, int year, int month,
                           const std::string& kjdm);

// One row as a window stores it.
struct BalanceRow {
    std::string kjdm;
    // The auxiliary subject (fzdm1); 0 for an account without attribute.
    int64_t fzdm1 = 0;
    int kjsx = 0;
    int fzsx = 0;
    int year = 0, month = 0;
    BalanceFigures amounts;
    // The quantity or foreign-currency figures; none leaves the row's quantity columns as
    // they are.
    std::optional<BalanceFigures> quantities;
};

// Which stored row a new value replaces: the first row of the account (the entry window,
// whose accounts have no subject), or the first row of the account and the subject.
enum class RowMatch { Account, AccountAndSubject };

enum class StoreOutcome { Stored, Deleted, NothingToDelete };

// Stores one row into the period's open rows: the first row that matches is deleted when
// every value (amounts, and quantities where given) is 0, otherwise edited; with no match a
// zero row is left out and any other appended. Figures are rounded (amounts 2, quantities 4)
// before they are stored. Raises db::Error from the database; the caller's transaction
// decides what stays.
StoreOutcome StoreBalanceRow(db::RecordSet& rows, const BalanceRow& row, RowMatch match);
