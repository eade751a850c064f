/*
 * Lists the subjects of all categories for one formula and leaves the figures to
 * AuxSequenceAmount, shared with the one-category sequences. StartFormula comes first, then
 * PrepareFzSeq2Data, then the row functions. The year span kept by the prepare step decides both
 * which subjects are listed and how far back month sums count.
 */
#include "reports/MyFuns_Fz2.h"

#include "reports/MyFuns_Fz.h"

void FzSeq2Functions::SetContext(const FormulaContext& c) {
    DbName = c.DbName;
    ReportYear = c.ReportYear;
    ReportMonth = c.ReportMonth;
    RangeFirstMonth = c.RangeFirstMonth;
    RangeLastMonth = c.RangeLastMonth;
    SetStartYear = c.SetStartYear;
    SetStartMonth = c.SetStartMonth;
    FreeFzSeq2Data();
}

void FzSeq2Functions::StartFormula() {
    subjects_.clear();
    byId_.clear();
    subjectsRead_ = false;
    index_.Clear();
}

bool FzSeq2Functions::PrepareFzSeq2Data(const std::vector<std::string>& AccountPrefixes,
                                        int YearSpan) {
    // The span is stored even when the subjects are already read, so changing it needs
    // StartFormula first to keep list and amounts in step.
    yearSpan_ = YearSpan < 1 ? 0 : YearSpan > 2 ? 2 : YearSpan;
    if (!subjectsRead_) {
        subjects_ = ReadSubjectsInUse(DbName, ReportYear, yearSpan_, AccountPrefixes);
        subjectsRead_ = true;
        byId_.clear();
        // Positions are stored, not pointers; for a repeated id the first one stays.
        for (size_t i = 0; i < subjects_.size(); ++i) byId_.emplace(subjects_[i].id, i);
    }
    return true;
}

void FzSeq2Functions::FreeFzSeq2Data() { StartFormula(); }

std::string FzSeq2Functions::ListFzTexts2(const std::string& Id, int Kind) {
    int64_t id = 0;
    if (!ExactIdText(Id, id)) return std::string();
    const auto found = byId_.find(id);
    if (found == byId_.end()) return std::string();
    const AuxSubject& s = subjects_[found->second];
    switch (Kind) {
        case 1:
            return s.mc;
        case 2:
            return s.bz;
        case 3:
            return s.dwmc;
        default:
            return std::string();
    }
}

// For report year 2024, span 2 counts month sums from 2023, span 1 from 2024, and span 0 from
// 2025, which leaves out the report year's own.
double FzSeq2Functions::ListFzAmounts2(const std::string& Id, const std::string& Code,
                                       const std::string& Item, const std::string& Month,
                                       int Mode) {
    if (!run_) return 0;
    const AuxPeriod period{ReportYear,     ReportMonth,  RangeFirstMonth,
                           RangeLastMonth, SetStartYear, SetStartMonth};
    // The month sums of the years the formula lists its subjects by.
    return AuxSequenceAmount(*run_, index_, period, Id, Code, Item, Month, Mode, true,
                             ReportYear - yearSpan_ + 1);
}
