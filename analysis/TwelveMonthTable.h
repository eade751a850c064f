#pragma once
// The twelve-month subject table: twelve consecutive months of one account set side by
// side, a block of twelve columns per month (opening, debit, credit and closing, each as
// quantity, unit price and amount), one row per account, auxiliary subject or both, and a
// total row. The annual table shows year-start openings and cumulative movements, the
// monthly table the month's own.
//
// Each filled month is read once, all of them together from the month sums where the
// database keeps them (MonthBalances.h), else from the stored balance query (the period
// bound as parameters), and indexed by account code and by auxiliary id; a row's figures are then
// the sum over a code range, an id, or both, never a filter per row. The table remembers
// the request of its run: relabelling after a column filter and the drill-down use the
// run's kind, period and combination, not what the controls hold later.
//
// The grid has 151 columns: 0 row numbers, 1 names, 2 and 3 hidden, 4 to 147 the twelve
// blocks, 148 to 150 the hidden keys (account code, auxiliary id, auxiliary name).
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/AnalysisGrid.h"
#include "analysis/MonthBalances.h"

constexpr int kTwelveColumns = 151;
constexpr int kTwelveKeyCode = 148, kTwelveKeyAux = 149, kTwelveKeyAuxName = 150;
constexpr int kTwelveValueWidth = 120;

struct TwelveMonthRequest {
    std::string dbName;
    int beginYear = 0, beginMonth = 0;
    int year = 0, month = 0;
    int type = 0;          // rdoGrp12LX: 0 January to this month, 1 twelve months back
    int kind = 0;          // rdoGrpY_M: 0 annual, 1 monthly
    int combination = -1;  // rdoGrpKj_Fz: 0 accounts, 1 auxiliary subjects, 2 both; -1 none
    int level = 5;         // 1..5 from rdoGrpKj_Fz0 / rdoGrpKj_Fz2; 0 none chosen
    std::vector<std::string> tickedCodes;  // combination 1
    bool showQuantity = true, showPrice = true, showAmount = true;
};

// The window's checks before a run, in order; false after the first failing one's message.
bool CheckTableRequest(const TwelveMonthRequest& request);

// The nineteen filter boxes.
struct TwelveMonthFilters {
    std::array<bool, 12> months{true, true, true, true, true, true,
                                true, true, true, true, true, true};
    bool opening = true, debit = true, credit = true, closing = true;
    bool quantity = true, price = true, amount = true;
};
// What the column filter leaves the window to do beyond the grid's widths.
struct FilterOutcome {
    bool measureRowShown = true;    // row 3
    bool measurePanelShown = true;  // Panel6
};

// An account of the chart as the table reads it.
struct TwelveAccount {
    std::string mc;
    int jc = 0, sx = 0;
    bool leaf = false;
};

// Where a run reports its advance and its row keys. The overall bar steps once per phase
// (four while the row sources are read, one when the rows are made, one for the names, one
// per filled month, one after the months, two in the total row); the inner bar restarts
// with each phase and steps per account, record or row.
class ITwelveMonthProgress {
public:
    virtual ~ITwelveMonthProgress() = default;
    virtual void Phase(int innerCount) = 0;
    virtual void Step() = 0;
    // The sorted row keys, one per data row, the i-th key for grid row 4 + i.
    virtual void RowKeys(const std::vector<std::string>& keys) = 0;
};

// What a double-click on a row asks for.
struct TwelveDrill {
    enum class Outcome { Nothing, Refused, Open } outcome = Outcome::Nothing;
    std::string message;  // Refused
    int source = 1;       // DspMxSource 0, 1 or 2
    std::string code, auxId, auxName, accountName, year, month;
    int attribute = 0;
};

class TwelveMonthTable {
public:
    int SlotYears[13]{}, SlotMonths[13]{}, SlotColumns[13]{};

    // The chart and the auxiliary subjects of the set (AccountQuery and AuxQuery); false
    // after the database's message.
    bool OpenLookups(const std::string& dbName);
    void CloseLookups();
    // The accounts that carry auxiliary subjects (attribute above 0) as chkLstKjkm1's
    // items: the code in 20 characters, "【", the attribute's name, "】 ", the name.
    std::vector<std::string> AuxiliaryAccountItems() const;

    // The whole run: clear, slots, layout, rows, figures; the column filter and the total
    // row follow (ApplyColumnFilters, FillTotalRow). False after the database's message.
    bool Run(IAnalysisGrid& grid, const TwelveMonthRequest& request);

    static void ClearTableGrid(IAnalysisGrid& grid, int mode);
    void ComputeMonthSlots(const TwelveMonthRequest& request);
    // Mode 0 the full layout, 1 the captions and numbers only (after a filter).
    void LayoutTableGrid(IAnalysisGrid& grid, int mode, const TwelveMonthRequest& request,
                         int valueWidth = kTwelveValueWidth) const;
    bool BuildRowKeys(IAnalysisGrid& grid, const TwelveMonthRequest& request);
    bool AssignSlotColumns(IAnalysisGrid& grid, const TwelveMonthRequest& request);
    void FillTotalRow(IAnalysisGrid& grid) const;

    // The column filter: the checks (a message, and the closing or amount box ticked
    // again), the widths, and the relabelling with the run's request.
    FilterOutcome ApplyColumnFilters(IAnalysisGrid& grid, TwelveMonthFilters& filters,
                                     int valueWidth = kTwelveValueWidth) const;

    // The drill-down of a data row under the run's request.
    TwelveDrill DrillDown(const IStringGrid& grid, int row) const;

    // Not owned; null reports nothing.
    void SetProgress(ITwelveMonthProgress* progress) { progress_ = progress; }

    bool HasRun() const { return ran_; }
    const TwelveMonthRequest& RunRequest() const { return run_; }
    const std::vector<std::string>& RowKeys() const { return keyTexts_; }

    enum Field {
        ncSL,
        ncJE,
        SL,
        JE,
        jfslYJ,
        jfjeYJ,
        dfslYJ,
        dfjeYJ,
        jfslLJ,
        jfjeLJ,
        dfslLJ,
        dfjeLJ,
        slYE,
        jeYE,
        FieldCount
    };
    using Figures = std::array<double, FieldCount>;
    struct DataRow {
        std::string kjdm;
        std::string fzdm1;
        Figures f{};
    };
    // One period's rows, by code and by auxiliary id.
    struct PeriodData {
        std::vector<DataRow> rows;  // by (kjdm, fzdm1)
        // The row indexes grouped by subject, each subject's in code order, and where each
        // subject's begin and how many there are; none for accounts only.
        std::vector<int> auxRows;
        std::unordered_map<std::string, std::pair<int, int>> byAux;
        bool empty() const { return rows.empty(); }
        // The sums over the rows of codes beginning with Prefix ("-1" any) and of the id
        // ("-1" any).
        Figures Sum(const std::string& prefix, const std::string& auxId) const;
        bool HasCodePrefix(const std::string& prefix) const;
    };
    // One period's data of the run's statement; false after the database's message.
    bool ReadPeriod(const std::string& dbName, int combination, const std::string& year,
                    const std::string& month, PeriodData& data) const;

private:
    struct Key {
        std::string text, code, auxId, auxName;
        bool accountRow = false;
        uint32_t rank = 0;  // of the code part of the text, while the keys are sorted
    };
    std::map<std::string, TwelveAccount> accounts_;          // by code
    std::vector<std::string> codes_;                         // in code order
    std::unordered_map<std::string, std::string> auxNames_;  // by id
    std::vector<std::string> keyTexts_;
    std::vector<Key> keys_;
    TwelveMonthRequest run_;
    bool ran_ = false;
    ITwelveMonthProgress* progress_ = nullptr;

    void phase(int innerCount) const {
        if (progress_) progress_->Phase(innerCount);
    }
    void step() const {
        if (progress_) progress_->Step();
    }

    // The periods of one run, each read once: one wanted again later in the run (the run's
    // month is also its last block, the start month also the first block's opening) is kept
    // until its last use. Uses still to come, and the periods kept, by (year, month).
    std::map<std::pair<int, int>, int> wanted_;
    std::map<std::pair<int, int>, PeriodData> kept_;
    void planReads(const TwelveMonthRequest& request);
    // The sums of every period of the run read at once (MonthBalances.h), where the month
    // sums can give them; the periods are then made from them as they are wanted, the
    // others read by the query.
    std::shared_ptr<MonthBalances> balances_;
    std::vector<MonthBalanceRow> balanceRows_;
    void readAhead(const TwelveMonthRequest& request);
    void readBalances(int combination, int year, int month, PeriodData& data);
    // A period's rows as read, made the look-ups' data: an accounts' table summed per code.
    static void FinishPeriod(bool accounts, PeriodData& data);
    // The period's data, read unless kept; an unreadable period is empty (its message has
    // been shown). Scratch holds a period read but not kept.
    const PeriodData* period(const TwelveMonthRequest& request, int year, int month,
                             PeriodData& scratch, bool* ok = nullptr);
    void computeSlotColumns(const TwelveMonthRequest& request);
    int firstFilledSlot() const;

    std::string lookupAuxiliary(const std::string& id) const;
    void collect(const PeriodData& data, const TwelveMonthRequest& request,
                 std::unordered_set<std::string>& seen);
    void fillRows(IAnalysisGrid& grid, const TwelveMonthRequest& request);
    int captionOffset(const TwelveMonthRequest& request) const;
};
