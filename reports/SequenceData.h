#pragma once
// What the three sequence units (MyFuns_Kj, MyFuns_Fz, MyFuns_Fz2) share: the sign rules of
// the items from 100 up, the auxiliary subjects a set has used, the rows of one subject in
// a table of the run, and the auxiliary amounts' reading of the item table (ReportItems.h).
//
// Promises: everything only reads. Codes and filters that come from a formula reach the
// database only as bound values; the subject list is filtered by account-code prefixes
// compared as text, never as SQL or filter text.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/FormulaData.h"
#include "reports/ReportItems.h"

// A sign rule applied to a total: 100 keeps a total above 0, 200 one below 0, 300 turns a
// total below 0 positive; what a rule does not keep gives 0. No rule keeps every total.
double ApplySignRule(double total, int rule);
// Whether a code selects every account ("z" in any letter case).
bool AllAccountsCode(const std::string& code);

// A leaf account that carries an attribute (kjkmGL dm, sx).
struct LeafAccountAttribute {
    std::string dm;
    int sx = 0;
};

// One auxiliary subject of a sequence's row list (fzkmGL).
struct AuxSubject {
    int bh = 0;
    int64_t id = 0;
    std::string mc, dwmc, bz, py;
    int sx = 0;
};

// The subjects with a yeGL row or a voucher line of a year in (ReportYear - YearSpan,
// ReportYear] under an account whose code begins with one of the prefixes (every account
// when there is none), whatever their category, ordered by category, initials and id. A
// database failure shows its message and gives an empty list.
std::vector<AuxSubject> ReadSubjectsInUse(const std::string& dbName, int reportYear, int yearSpan,
                                          const std::vector<std::string>& accountPrefixes);

// The id a row key stands for when it is written exactly as the id is ("17", not " 17" or
// "017"); false otherwise.
bool ExactIdText(const std::string& text, int64_t& id);

// The rows of one subject in the tables a formula reads, built once per table and formula,
// so a column of a few thousand subjects does not scan a table per row.
class SubjectRows {
public:
    // The rows of the table whose fzdm1 is the subject, in the table's order.
    const std::vector<uint32_t>& Of(const FigureTable& table, int64_t fzdm1);
    void Clear() { tables_.clear(); }

private:
    struct Index {
        const FigureTable* table;
        std::unordered_map<int64_t, std::vector<uint32_t>> rows;
    };
    std::vector<Index> tables_;
};

// Where an item of the auxiliary sequences takes its figure: the table, the amount and
// quantity columns, the period test and the period. An item outside the table has no
// columns.
struct AuxFigure {
    const FigureTable* data = nullptr;
    int amountColumn = -1, quantityColumn = -1;
    PeriodTest test = PeriodTest::None;
    int year = 0, month = 0, month2 = 0;
    int sign = 0;
    bool known = true;
    bool zero = false;  // a month out of range: 0 without reading
};

// The period an auxiliary item reads, as the item table gives it for the common items (with
// the month argument of sequence 2: 0 for the report month). Balances come from the run's
// period tables, month sums from MonthSums.
using AuxPeriod = ItemPeriod;
AuxFigure ResolveAuxItem(RunData& run, const FigureTable& monthSums, const AuxPeriod& p, int item,
                         int month);

// The total of Column over the rows of subject Id (its fzdm1 as text) whose account begins
// with Code (every account when AllAccounts) and that pass the test, rounded to Decimals;
// with a price column, that column's total divided by the rounded total; then the sign
// rule. Empty Code or "*" gives 0; a trailing "*" is dropped.
double SumSubjectColumn(SubjectRows& index, const FigureTable& data, int column,
                        const std::string& code, const std::string& id, PeriodTest test, int year,
                        int month, int month2, int decimals, int sign, int priceColumn,
                        bool allAccounts);
// Whether any row of subject Id under Code is in the table (an item outside the table then
// fails its call).
bool SubjectHasRow(SubjectRows& index, const FigureTable& data, const std::string& code,
                   const std::string& id, bool allAccounts);
