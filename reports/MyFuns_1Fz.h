#pragma once
// The auxiliary-item functions of the report formulas: 辅助金额, 辅助数量 and 辅助单价, the
// amount, quantity and unit price of the auxiliary subjects of one name (or of names
// beginning with it) under an account code, for the item codes of cw().
//
// Promises: the functions only read. Before Prepare1FzData and after Free1FzData every
// figure is 0. The balances of the report period (shared with cw()) and the month sums of
// lines with an attribute of this and last year are read once per run; another period
// the first time a formula asks for it. Amounts are rounded to 2 decimals, quantities and
// unit prices to 4; the sign rule of items from 100 up is applied to the total.
//
// Refuses: an item code outside its table, by FormulaCallFailed, once the code and name
// select a row of the report period's balances; with none selected (or a month after the
// report month) such an item gives 0, as it does in cw() and the auxiliary sequences.
#include <string>

#include "reports/FormulaContext.h"
#include "reports/FormulaData.h"

class FzItemFunctions {
public:
    // The auxiliary functions' copies of the formula context.
    std::string DbName;
    int ReportYear = 0, ReportMonth = 0;
    int RangeFirstMonth = 1, RangeLastMonth = 0;
    int SetStartYear = 0, SetStartMonth = 0;

    void SetContext(const FormulaContext& context);
    // The data of the run it shares with the other units (the engine hands it over).
    void UseRunData(RunData* run) { run_ = run; }

    // Reads the run's data unless cw() has just read it; false (the database's message
    // shown) when it cannot be read.
    bool Prepare1FzData();
    void Free1FzData();

    enum class Mode { Amount = 0, Quantity = 1, UnitPrice = 2 };
    double CalcFzItem(const std::string& Code, const std::string& Name, const std::string& Item,
                      const std::string& Month, const std::string& NameMode, Mode mode);
    double CalcFzItem(const std::string& Code, const std::string& Name, const std::string& Item,
                      const std::string& Month, const std::string& NameMode, int mode) {
        return CalcFzItem(Code, Name, Item, Month, NameMode, static_cast<Mode>(mode));
    }

    // The total of a column over the rows of the code prefix whose subject name matches
    // (equal, or beginning with the name when NameMode is not empty), rounded to Decimals;
    // with an amount column the amount total divided by that total (a unit price); then
    // the sign rule.
    static double SumFzColumn(const FigureTable& data, int column, const std::string& code,
                              const std::string& name, PeriodTest test, int year, int month,
                              int month2, int decimals, int sign, int amountColumn,
                              const std::string& nameMode);

private:
    RunData* run_ = nullptr;
    int seen_ = -1;
    bool prepared_ = false;
};
