#pragma once
// The account data of the report formulas: cw() over the item table (ReportItems.h),
// JF1/JF2/DF1/DF2, YE1/YE2 and km(), and the unit texts and dates of the report header
// (单位, 年月 ...), over one account set and report period.
//
// Promises: the functions only read. Before PrepareCwData and after FreeCwData every
// figure is 0. The balances of the report period and the month sums of this and last year
// are read once per run; a period other than the report's is read the first time a formula
// asks for it and kept until the next prepare (nothing writes to the set during a run).
// Amounts are summed in double precision and rounded once to 2 decimals.
//
// Refuses: an item code outside the item tables for a code that selects a row of the
// report period's balances (per account below 100, per account and subject from 100 up),
// by FormulaCallFailed (the formula then fails); a code that selects none gives 0. A
// balance query that fails is refused the same way. YE1/YE2 with a 或 list give 0.
#include <string>
#include <vector>

#include "core/MyPeriods.h"
#include "reports/FormulaContext.h"
#include "reports/FormulaData.h"
#include "reports/ReportItems.h"

class CwFunctions {
public:
    // The cw() family's copies of the formula context.
    std::string CwDbName;
    std::string CwUnitName, CwTaxNo, CwSupervisor, CwAccountant;
    int CwYear = 0, CwMonth = 0;            // Y, M
    int CwStartMonth = 1, CwEndMonth = 0;   // S, E
    int CwBeginYear = 0, CwBeginMonth = 0;  // BY, BM

    void SetContext(const FormulaContext& context);
    // The data of the run it shares with the other units (the engine hands it over).
    void UseRunData(RunData* run) { run_ = run; }

    // Reads the balances of the report period and the month sums of the years Y-1 and Y;
    // false (the database's message shown) when either cannot be read.
    bool PrepareCwData();
    void FreeCwData();
    bool Prepared() const { return prepared_; }

    // One cw() call: items below 100 per account, from 100 up per auxiliary subject (with
    // the sign rule of the hundreds).
    double CalcCw(const std::string& Code, const std::string& Item, const std::string& Month,
                  const std::string& Amount1, const std::string& Amount2);
    double CalcCwPlain(const std::string& Code, int Item, const std::string& Month,
                       const std::string& Amount1, const std::string& Amount2);
    double CalcCwByFz(const std::string& Code, int Item, const std::string& Month);
    // JF1 (kind 3, side 0), JF2 (4, 0), DF1 (3, 1), DF2 (4, 1).
    double CalcJfDf(int Kind, int Side, const std::string& Code, const std::string& Month);
    // YE1 (kind 3), YE2 (kind 4).
    double CalcYe(int Kind, const std::string& Code, const std::string& Month);
    // km(): the account's name, its level-1 or parent name, or all level names joined by "－".
    std::string GetKmName(const std::string& Code, const std::string& Mode);

    // The sums over a table's rows that the account selector picks and the period test
    // passes. SumCwColumn applies the amount bounds ("1.11" for none); SumCwColumnSigned
    // keeps each row by the sign rule (100 positive, 200 negative, 300 negative turned
    // positive).
    static double SumCwColumn(const FigureTable& data, int column, const std::string& code,
                              PeriodTest test, int year, int month, int month2,
                              const std::string& amount1, const std::string& amount2);
    static double SumCwColumnSigned(const FigureTable& data, int column, const std::string& code,
                                    PeriodTest test, int year, int month, int month2, int sign);

    // Unit texts and dates of the report period.
    std::string GetUnitNameText() const;
    std::string GetUnitName2Text() const;
    std::string GetSupervisorText() const;
    std::string GetAccountantText() const;
    std::string GetTaxNoText() const;
    std::string GetYearText(const std::string& flag) const;
    std::string GetMonthText(const std::string& flag) const;
    std::string GetDayText(const std::string& flag) const;
    std::string GetYearMonthText(const std::string& shift, const std::string& flag) const;
    std::string GetDateText() const;
    std::string GetMonthRangeText() const;
    std::string GetQuarterText() const;

private:
    struct ChartRow {
        std::string dm, mc;
        int jc = 0;
    };
    enum MonthSumColumn { jfjeHJ, dfjeHJ };

    const FigureTable& accountsAt(int year, int month);
    // cw() with an item outside the tables: 0 when the code selects no row of Data, else
    // the call fails.
    static double unknownItem(const FigureTable& data, const std::string& Code, int Item);
    // The report period as the item table takes it.
    ItemPeriod period() const;
    const std::vector<ChartRow>& chart();

    RunData* run_ = nullptr;
    int seen_ = -1;
    std::vector<ChartRow> chart_;
    bool chartRead_ = false;
    bool prepared_ = false;
};

// Whether an item below 100 is one of cw()'s (1-17, 31-35, 38, 39, 41-46, 51-56, 61-63).
bool IsCwPlainItem(int item);
