/*
 * Walks the auxiliary subjects of one category and works out their texts and figures. A formula
 * calls StartFormula, PrepareFzSeqData and SetCategory in that order, then the row functions for
 * each id. SetCategory points rows_ and byId_ into subjects_, so whatever clears or refills
 * subjects_ must clear both as well. Amounts don't consult that list: ListFzAmounts passes its id
 * straight to AuxSequenceAmount, which works from the run's tables.
 */
#include "reports/MyFuns_Fz.h"

#include <climits>

#include "core/MyDBUtils.h"

void FzSeqFunctions::SetContext(const FormulaContext& c) {
    DbName = c.DbName;
    ReportYear = c.ReportYear;
    ReportMonth = c.ReportMonth;
    RangeFirstMonth = c.RangeFirstMonth;
    RangeLastMonth = c.RangeLastMonth;
    SetStartYear = c.SetStartYear;
    SetStartMonth = c.SetStartMonth;
    FreeFzSeqData();
}

void FzSeqFunctions::StartFormula() {
    subjects_.clear();
    rows_.clear();
    byId_.clear();
    subjectsRead_ = false;
    index_.Clear();
}

bool FzSeqFunctions::PrepareFzSeqData(bool OpenLeafAccounts, bool OpenSubjects,
                                      const std::vector<std::string>& AccountPrefixes) {
    // A failed open returns before leavesRead_ is set, so the next call tries the query again.
    if (OpenLeafAccounts && !leavesRead_) {
        DbQuery query;
        if (!OpenDbQuery(query, DbName,
                         "select dm,sx from kjkmGL where (mj<>0) and (sx>0) order by sx,dm"))
            return false;
        for (query->First(); !query->Eof(); query->Next())
            leaves_.push_back({query->AsString("dm"), int(query->FieldByName("sx").AsInteger())});
        CloseDbQuery(query, true);
        leavesRead_ = true;
    }
    // A second call within one formula keeps the first list, whatever prefixes it brings;
    // StartFormula must come first for new ones to count.
    if (OpenSubjects && !subjectsRead_) {
        subjects_ = ReadSubjectsInUse(DbName, ReportYear, 2, AccountPrefixes);
        subjectsRead_ = true;
        rows_.clear();
        byId_.clear();
    }
    return true;
}

void FzSeqFunctions::FreeFzSeqData() {
    leaves_.clear();
    leavesRead_ = false;
    StartFormula();
}

// Another category can be chosen without a new read, because subjects_ itself is left whole.
void FzSeqFunctions::SetCategory(int category) {
    rows_.clear();
    byId_.clear();
    for (const AuxSubject& s : subjects_)
        if (s.bh == category) {
            rows_.push_back(&s);
            byId_.emplace(s.id, &s);
        }
}

std::string FzSeqFunctions::ListFzTexts(const std::string& Id, int Kind) {
    int64_t id = 0;
    if (!ExactIdText(Id, id)) return std::string();
    const auto found = byId_.find(id);
    if (found == byId_.end()) return std::string();
    switch (Kind) {
        case 1:
            return found->second->mc;
        case 2:
            return found->second->bz;
        case 3:
            return found->second->dwmc;
        default:
            return std::string();
    }
}

double FzSeqFunctions::ListFzAmounts(const std::string& Id, const std::string& Code,
                                     const std::string& Item, int Mode) {
    if (!run_) return 0;
    const AuxPeriod period{ReportYear,     ReportMonth,  RangeFirstMonth,
                           RangeLastMonth, SetStartYear, SetStartMonth};
    // Month "0" is the report month, false leaves "z" an ordinary code, and INT_MIN lets month
    // sums of any year through.
    return AuxSequenceAmount(*run_, index_, period, Id, Code, Item, "0", Mode, false, INT_MIN);
}

double AuxSequenceAmount(RunData& run, SubjectRows& index, const AuxPeriod& period,
                         const std::string& Id, const std::string& Code, const std::string& Item,
                         const std::string& Month, int Mode, bool AllAccountsZ,
                         int MonthSumsFromYear) {
    const int item = LeadingInt(Item);
    const bool all = AllAccountsZ && AllAccountsCode(Code);
    const AuxFigure f = ResolveAuxItem(run, run.FzMonthSums, period, item, LeadingInt(Month));
    if (f.zero) return 0;
    if (!f.known) {
        if (SubjectHasRow(index, *f.data, Code, Id, all))
            throw FormulaCallFailed("辅助科目序列: no item " + std::to_string(item));
        return 0;
    }
    // With MonthSumsFromYear 2024, a month sum of 2023 gives 0, while a figure of 2023 from a
    // balance table is still summed.
    if (f.data == &run.FzMonthSums && f.year < MonthSumsFromYear) return 0;
    const int decimals = Mode == 0 ? 2 : 4;
    const int column = Mode == 0 ? f.amountColumn : f.quantityColumn;
    // A unit price needs both columns: mode 2 sums the quantity column and hands over the amount
    // column beside it; -1 means no price is wanted.
    const int price = Mode == 2 ? f.amountColumn : -1;
    return SumSubjectColumn(index, *f.data, column, Code, Id, f.test, f.year, f.month, f.month2,
                            decimals, f.sign, price, all);
}
