#pragma once
// The item table of the data functions: which figure an item code of cw() reads, and over
// which period. cw() itself, the account sequence (会计科目金额序列), the auxiliary
// sequences and the auxiliary-item functions (辅助金额 …) all take cw()'s codes, so they
// share this one table and an item means the same figure in every function that knows it.
//
// The table names the figure (the year's opening balance, a month's or the year's debit or
// credit, the balance, the set's start balance, a month range's debit or credit sum) and
// leaves its column to the caller: the balances per account and per account and auxiliary
// subject (amount and quantity) hold them in different columns, as do the month sums.
//
// Items: 1 to 17, 32 to 35, 38, 39, 41 to 46, 51 to 56, 62 and 63; cw()'s own items below
// 100 add 31 and 61 (a quarter's opening balance, this and last year). From 100 up, 1, 6,
// 7, 12 and 13 with the sign rule of their hundreds (SequenceSignRule).
//
// Promises: nothing is read; the answer depends only on the period, the item and the
// month argument. Refuses nothing: an item outside the table comes back as not known, and
// each caller fails its call (or not) as its function does.
#include "reports/FormulaData.h"

// The sign rule an item carries: 100 for items 101 to 199, 200 for 201 to 299, 300 from
// 301 up, none (0) for all others (100, 200 and 300 themselves included).
int SequenceSignRule(int item);

// Which items a function knows beyond the common ones.
enum class ItemSet {
    Common,               // the sequences and the auxiliary-item functions
    WithQuarterOpenings,  // cw(): 31 and 61 too
};

// The figures an item reads, named apart from the columns that hold them.
enum class ItemFigure {
    YearOpening,   // the balance at the beginning of the year
    DebitMonth,    // the debit of the month
    CreditMonth,   // the credit of the month
    DebitYear,     // the debit of the year up to the month
    CreditYear,    // the credit of the year up to the month
    Balance,       // the balance at the end of the month
    StartBalance,  // the balance the set started with, in its start month
    DebitSum,      // the month sums' debit over a month range
    CreditSum,     // the month sums' credit over a month range
};

// Where an item's figure is summed: the balances of one period, or the month sums.
enum class ItemSource { Balances, MonthSums };

// The report period an item is read for: the report year and month, the report's month
// range and the set's start year and month.
struct ItemPeriod {
    int Y = 0, M = 0, S = 1, E = 0, BY = 0, BM = 0;
};

// An item's figure: the balances of period (year, month) with the period test, or the
// month sums of year over months month to month2. Zero: the figure is 0 without reading
// (a month argument beyond 12 or the report month; a quarter before the set's start).
struct ReportItem {
    int sign = 0;
    bool known = true;
    bool zero = false;
    ItemSource source = ItemSource::Balances;
    ItemFigure figure = ItemFigure::Balance;
    PeriodTest test = PeriodTest::None;
    int year = 0, month = 0, month2 = 0;
};

// Whether the set knows the item (from 100 up, with its sign rule).
bool IsReportItem(int item, ItemSet set);

// The figure of an item of the set, with the month argument (0: the report month; 1 to 12
// a month of the report year, -1 to -11 months back from the report month; items 2 to 6
// only).
ReportItem ResolveReportItem(const ItemPeriod& period, int item, int month, ItemSet set);

// The columns a caller's tables hold the figures in, one per figure in ItemFigure's order
// (the two month-sum figures in the month sums, the rest in the balances).
struct ItemColumns {
    int column[9];
    int of(ItemFigure figure) const { return column[static_cast<int>(figure)]; }
};
// The balances per account (PeriodBalances::AccountColumn) with RunData::CwMonthSums.
extern const ItemColumns kAccountItemColumns;
// The balances per account and subject (PeriodBalances::SubjectColumn) with
// RunData::FzMonthSums: the amounts, and the quantities.
extern const ItemColumns kSubjectAmountColumns;
extern const ItemColumns kSubjectQuantityColumns;
