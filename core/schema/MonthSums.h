#pragma once
// Month sums of the voucher lines and the opening rows, kept in each account-set database
// as they change (table pzMonthSums), so that the month-end balances (JDY_YM_Kmfz5) and
// next year's opening rows (NC6) read one row per account and auxiliary subject instead
// of every line of the year (the opening rows, a few a year, they read from yeGL).
//
// A row per year, month, account code and auxiliary subject, for every month from the
// pair's first month with lines up to December (1..12): the debit and credit amounts and
// quantities of the month's lines, and of the lines up to and including the month. A row
// of month 13 holds the year's lines after December or without a month, which only next
// year's opening counts. The code is kept as booked (codes that differ in letter case are
// rows apart; the readers merge them as the collation GBK does), and a Null subject apart
// from 0. Every sum is kept as DecimalSum adds it: the terms that are whole millionths as
// an integer count of millionths, the others in a binary remainder with their count, and
// the count of terms that are not Null (a sum of none is Null); rests counts the row's
// terms in a remainder, so a reader reads the remainders only where there are any. The remainder is
// added up from the lines whenever a line with such a term comes or goes, in the order the walk of
// the lines added it, so the sums are those the walk gave to the last bit.
//
// The same rows hold the pair's opening rows (yeGL) for every month 1..12 where it has any:
// their number, the first one's year-start figures (ncSL, ncJE, SL, JE) and the sums of
// their pre-start totals (jfslLJ, jfjeLJ, dfslLJ, dfjeLJ) over the rows whose month is not
// after the row's. A row stays while its pair has lines up to its month or opening rows.
//
// Triggers on pzGL and yeGL keep the table in the transaction that writes them, whoever
// writes them (entry, imports, copies, renumbering, period end, the data check, another
// program): they are plain SQL and need no function or collation of this program. The
// table's key is compared byte by byte for the same reason.
//
// A database without the table or one of its triggers (made before it, or received with
// the triggers dropped) is read from the lines as before, until InstallMonthSums brings
// it up (the schema upgrade and the rebuild of an account-set database call it).
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace schema {

// The table's name and its triggers' names.
extern const char* const MonthSumsTable;  // "pzMonthSums"
// The one-row table that names the table's layout, and the layout this program keeps: a
// table of another layout is made anew by InstallMonthSums, and until then the readers
// read the lines and the opening rows.
extern const char* const MonthSumsLayoutTable;  // "pzMonthSumsLayout"
extern const int MonthSumsLayout;
// The layout a database keeps: 0 without the table, 1 for the first one (no marker).
int MonthSumsLayoutOf(const db::Database& database);
// Whether the database keeps the sums: the table of this layout and every trigger. Throws
// db::Error.
bool MonthSumsKept(const db::Database& database);
const std::vector<std::string>& MonthSumsTriggers();

// The statements that make the table and its triggers (CreateDatabase runs them).
std::vector<std::string> MonthSumsSchema();

// Makes the table where missing and the triggers anew; when the sums were not being kept
// (the table or a trigger was missing), computes them from the lines. One transaction
// (the caller's, when one is open). Throws db::Error.
void InstallMonthSums(const db::Database& database);

// Computes the sums anew from the lines, in one transaction: for the data check and for
// work that wrote lines with the triggers suspended. Throws db::Error.
void RebuildMonthSums(const db::Database& database);

// Drops the triggers, for work that writes a great many lines at once and then calls
// InstallMonthSums (which rebuilds the sums) in the same transaction. Until then the
// readers read the lines.
void SuspendMonthSums(const db::Database& database);

}  // namespace schema
