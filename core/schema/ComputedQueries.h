#pragma once
// The heavy stored queries of the account-set database, computed by our own code: the
// month-end balances (JDY_YM_Kmfz5), next year's opening rows (NC6), the voucher numbers
// of each month (Pzh_YMPzhSum) and the three ledgers (Zbzz13, ZbmxA13, Zbmf14). The
// catalogue keeps their names, parameters, columns and order; each one's SQL reads a table
// function registered here ("SELECT ... FROM korvel_month_balances(:myKjdm1, ...)"), so
// callers and the queries built on them are unchanged.
//
// What the code does in place of SQL: one in-order read of the month sums of the lines
// for balances (MonthSums.h; where a database keeps none, a walk of the covering index
// pzGL_year_kjdm_fzdm1), one in-order walk of the voucher-number index for the numbers,
// small sorts of a ledger's lines where SQL sorted and ran window passes over every row,
// and sums that add as decimals (DecimalSum.h), so a total that is a decimal tie rounds to
// the even digit. A merged ledger row shows the summary of its first line in the voucher.
// The rows, columns, Nulls, flags, labels and rounding are those the chains of the
// catalogue (JDY_YM_Kmfz1..4, NC1..NC6_1, Zbzz2..12, ZbmxA2..12, Zbmf3..13,
// pzh_YMPzhSum_1/2) give; the tests compare each one with its chain.
//
// A Null auxiliary subject is a subject of its own everywhere: it pairs with a Null in the
// balances, the ledgers and next year's opening alike.
namespace schema {

// Makes the functions known on every connection of the process; once is enough, more
// calls do nothing. Every program that opens account sets calls it first thing in main
// (the program, each benchmark, the test programs' shared main); CreateDatabase and
// InstallStoredQueries call it too. It is a call and not a static initializer on purpose:
// a linker drops an object file nothing refers to, initializer and all, and the stored
// queries then fail with "no such table: korvel_month_balances".
void RegisterComputedQueries();

}  // namespace schema
