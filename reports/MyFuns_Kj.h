#pragma once
// The account-sequence data of the report formulas: the chart of accounts a 会计科目…序列
// formula walks (filtered to the sub-accounts of one account and down to one level), and
// the row functions the dispatcher calls for each account of the walk: its code, its name
// indented by level, its balance side, or an amount of the cw() item table.
//
// Promises: only reads. The chart is read once per run. Amounts come from the run's data
// (the balances of the report period, of any other period a formula asks for, and the
// month sums), summed over the account and every account below it, rounded once to 2
// decimals; the sign rule of the items from 100 up judges that total. A formula whose
// calls need several periods reads each of them.
//
// Refuses: an item outside the table (31, 61, text that is no number) fails its call when
// the account has data; the dispatcher reports the call as failed.
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/FormulaContext.h"
#include "reports/FormulaData.h"

// Which accounts of the chart a sequence lists: the sub-accounts of Above (codes after it
// up to Above followed by "z", Above itself not) unless Above is "0", and the levels 1 to
// MaxLevel unless it is 0.
struct KjSeqFilter {
    std::string Above = "0";
    int MaxLevel = 0;
};

class KjSeqFunctions {
public:
    struct Account {
        std::string dm, mc;
        int jc = 0, fx = 0;
    };

    // The account sequences' copies of the formula context.
    std::string DbName;
    int ReportYear = 0, ReportMonth = 0;
    int RangeFirstMonth = 1, RangeLastMonth = 0;
    int SetStartYear = 0, SetStartMonth = 0;

    void SetContext(const FormulaContext& context);
    // The cw() family's data of the run, shared (the engine hands it over).
    void UseRunData(RunData* run) { run_ = run; }

    // Reads the chart unless it was read in this run; false (the database's message shown)
    // when it cannot be read.
    bool PrepareKjSeqData();
    void FreeKjSeqData();
    // Sets the filter the rows are listed by; the rows of the chart that pass it, in code
    // order.
    void SetFilter(const KjSeqFilter& filter);
    const std::vector<const Account*>& Rows() const { return rows_; }

    // Kind 1 the code, 2 the name after two blanks per level below the first, 3 "借方" or
    // "贷方"; empty for a code that the filtered list does not hold.
    std::string ListKmTexts(const std::string& Code, int Kind);
    // The amount of the cw() item Item for the month Month (0 the report month, below 0
    // months back, from 1 a month of the report year) of the account and its sub-accounts.
    double ListKmAmounts(const std::string& Code, const std::string& Item,
                         const std::string& Month);
    // The total of a column over the rows whose code begins with Code (a trailing "*"
    // dropped) that pass the test, rounded to 2 decimals, then the sign rule.
    static double SumKjSeqColumn(const FigureTable& data, int column, const std::string& Code,
                                 PeriodTest test, int year, int month, int month2, int sign);

private:
    bool passes(const Account& a) const;
    RunData* run_ = nullptr;
    std::vector<Account> chart_;
    bool chartRead_ = false;
    KjSeqFilter filter_;
    std::vector<const Account*> rows_;
    std::unordered_map<std::string, const Account*> byCode_;  // the rows by code
};
