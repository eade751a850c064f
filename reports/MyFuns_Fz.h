#pragma once
// The auxiliary-sequence data of the report formulas: the auxiliary subjects of one
// category that a 辅助科目…序列 formula walks (those the set has used in this or last
// year under the formula's accounts), and the row functions the dispatcher calls for each
// subject: its name, remark or unit of measure, or its amount, quantity or unit price
// under an account for a cw() item code.
//
// Promises: only reads. The leaf accounts with an attribute are read once per run, the
// subjects once per formula; figures come from the run's data (the balances of the report
// period and of any other period a formula asks for, the month sums of the lines with an
// attribute). Amounts are rounded to 2 decimals, quantities and unit prices to 4; the sign
// rule judges each subject's total.
//
// Refuses: an item outside the table fails its call when the subject has a row under the
// account.
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/FormulaContext.h"
#include "reports/SequenceData.h"

class FzSeqFunctions {
public:
    // The auxiliary sequences' copies of the formula context.
    std::string DbName;
    int ReportYear = 0, ReportMonth = 0;
    int RangeFirstMonth = 1, RangeLastMonth = 0;
    int SetStartYear = 0, SetStartMonth = 0;

    void SetContext(const FormulaContext& context);
    void UseRunData(RunData* run) { run_ = run; }

    // Called at the start of every formula: its subjects are read anew.
    void StartFormula();
    // Reads the leaf accounts (once per run) and, for the formula, the subjects used under
    // the accounts beginning with the prefixes (every account when there is none). False
    // (the database's message shown) when a read fails.
    bool PrepareFzSeqData(bool OpenLeafAccounts, bool OpenSubjects,
                          const std::vector<std::string>& AccountPrefixes);
    void FreeFzSeqData();

    // FzSeqLeafAccounts: leaf accounts with an attribute, by attribute, then code.
    const std::vector<LeafAccountAttribute>& LeafAccounts() const { return leaves_; }
    // Keeps the subjects of one category as the rows of the sequence.
    void SetCategory(int category);
    const std::vector<const AuxSubject*>& Rows() const { return rows_; }

    // Kind 1 the name, 2 the remark, 3 the unit of measure; empty for an id that no row
    // of the category carries.
    std::string ListFzTexts(const std::string& Id, int Kind);
    // Mode 0 amount, 1 quantity, 2 unit price of the subject under the account Code.
    double ListFzAmounts(const std::string& Id, const std::string& Code, const std::string& Item,
                         int Mode);

private:
    RunData* run_ = nullptr;
    std::vector<LeafAccountAttribute> leaves_;
    bool leavesRead_ = false;
    std::vector<AuxSubject> subjects_;
    bool subjectsRead_ = false;
    std::vector<const AuxSubject*> rows_;
    std::unordered_map<int64_t, const AuxSubject*> byId_;  // the rows by id
    SubjectRows index_;
};

// The value of an auxiliary sequence's amount call, shared by both auxiliary units: the
// figure of the item for the month, of the subject under Code (every account for "z" when
// AllAccountsZ), in the mode's column and decimals. Month sums older than MonthSumsFromYear
// count as none.
double AuxSequenceAmount(RunData& run, SubjectRows& index, const AuxPeriod& period,
                         const std::string& Id, const std::string& Code, const std::string& Item,
                         const std::string& Month, int Mode, bool AllAccountsZ,
                         int MonthSumsFromYear);
