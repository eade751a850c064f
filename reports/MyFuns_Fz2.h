#pragma once
// The sequence-2 data of the report formulas: the auxiliary subjects of every category
// that a filtered set of accounts used in the report year (or in it and the year before),
// which a 辅助科目…序列2 formula walks, and the row functions for each subject: its texts, or
// its amount, quantity or unit price for an item code and month under one account or
// under all of them ("z").
//
// Promises: only reads; the subjects are read once per formula with its accounts and year
// span. With "z" every row of the subject counts, whatever its account; the month sums
// count the years of the formula's own span. Otherwise as the auxiliary sequences
// (MyFuns_Fz).
#include <string>
#include <unordered_map>
#include <vector>

#include "reports/FormulaContext.h"
#include "reports/SequenceData.h"

class FzSeq2Functions {
public:
    std::string DbName;
    int ReportYear = 0, ReportMonth = 0;
    int RangeFirstMonth = 1, RangeLastMonth = 0;
    int SetStartYear = 0, SetStartMonth = 0;

    void SetContext(const FormulaContext& context);
    void UseRunData(RunData* run) { run_ = run; }

    void StartFormula();
    // Reads the subjects of the formula: used under the accounts beginning with the
    // prefixes (all accounts when there is none) in the last YearSpan years up to the
    // report year (forced into 0 to 2; 0 lists nothing).
    bool PrepareFzSeq2Data(const std::vector<std::string>& AccountPrefixes, int YearSpan);
    void FreeFzSeq2Data();
    const std::vector<AuxSubject>& Rows() const { return subjects_; }

    std::string ListFzTexts2(const std::string& Id, int Kind);
    double ListFzAmounts2(const std::string& Id, const std::string& Code, const std::string& Item,
                          const std::string& Month, int Mode);

private:
    RunData* run_ = nullptr;
    std::vector<AuxSubject> subjects_;
    std::unordered_map<int64_t, size_t> byId_;
    bool subjectsRead_ = false;
    int yearSpan_ = 2;
    SubjectRows index_;
};
