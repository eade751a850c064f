#pragma once
// The figures of the balance pop-up: for one account (and optionally one of its
// auxiliary subjects) up to a month, the year-start balance, the month's debit and
// credit, the cumulative debit and credit and the month-end balance, in amount and in
// quantity (or foreign amount), summed over the rows of the balance query JDY_YM_Kmfz5.
// Each row's value is rounded to 2 decimals (halves to even) before it is added, so the
// sum shown is the sum of rounded values. Nothing is written.
#include <array>
#include <string>

// In the order of the pop-up's lines.
enum BalanceLine { YearStart, DebitMonth, CreditMonth, DebitCumulative, CreditCumulative, Balance };

struct BalanceFigures {
    bool found = false;  // the query gave at least one row
    std::array<double, 6> amount{};
    std::array<double, 6> quantity{};
};

// Whether the pop-up names an auxiliary subject: its id text sorts after "0" (so "0" and
// an empty text mean the account's total over all its subjects).
bool BalanceForOneSubject(const std::string& fzId);

// Reads the figures of Kjdm up to (Year, Month) on the account set's database; with
// ForOneSubject only the rows of the subject FzId. False after the data layer's message
// when the query cannot be opened (Year and Month must be numbers).
bool ReadBalanceFigures(const std::string& dbName, const std::string& kjdm, const std::string& year,
                        const std::string& month, const std::string& fzId, bool forOneSubject,
                        BalanceFigures& out);

// The heading of the quantity column: "外币" for a foreign-currency subject, "数量" for
// attributes 4 and 14, otherwise the design's "数  量"; and whether that column is shown.
std::string BalanceQuantityTitle(const std::string& attr, const std::string& foreign);
bool BalanceShowsQuantity(const std::string& attr, const std::string& foreign);

// A figure as the pop-up shows it: two decimals, thousands separators, right-aligned in
// twelve characters ("%12.2n").
std::string BalanceFigureText(double value);
