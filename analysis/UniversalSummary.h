#pragma once
// The universal summary of one account set's voucher lines over one year and a range of
// months, grouped by up to five ticked items in the order they were ticked (month, day,
// voucher number, summary text, account, auxiliary subject, and a band item that sorts
// the lines into value bands of one figure). Each group counts its lines and sums the
// debit and credit quantities and amounts, with an average unit price on each side.
//
// The request is checked before any statement is built: a year, month or bound never
// enters the statement's text (they are bound as numbers); a band's label keeps the bound
// as typed. The result is read once into memory and then laid out either as a plain table
// (one row per group) or as a pivot table, where the last ticked item's values become
// column groups of six figures each. A pivot record finds its row through an index over
// all key columns, so a key split by the order of the result still collects every record.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "analysis/AnalysisGrid.h"
#include "platform/db/Value.h"

extern const char* const SummaryTooFewForPivotNoneMessage;  // "如果都没有勾选任何项目，…"
extern const char* const SummaryNeedBoundsMessage;  // "勾选了数值项目，就必须输入数值区段！"
extern const char* const SummaryBadBoundsMessage;  // "数值区间有误：…"
extern const char* const SummaryPivotNeedsTwoMessage;  // "勾选了[最后一个勾选项目作为列名]…"
// "勾选项目不能超过 5 个！"
std::string SummaryTooManyMessage();
// Y + "年" + M1 + "月～" + M2 + "月没有数据"
std::string SummaryNoDataMessage(const std::string& y, const std::string& m1,
                                 const std::string& m2);

// The radio items of the band field: "借方数量" … "贷方金额".
const char* SummaryBandRadioItem(int index);
// The check box captions of items 1 to 6 ("月" … "辅助科目"); item 7 follows the band.
const char* SummaryItemCaption(int item);

// What the check of a request found.
enum class SummaryCheck { Refused = 0, Valid = 1, Everything = 9 };

// The result of a request, held in memory: the column names and every record's texts.
struct SummaryResult {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
    int column(const std::string& name) const;
};

class UniversalSummary {
public:
    static constexpr int ItemCount = 7;
    static constexpr int MinItems = 1;
    static constexpr int MaxItems = 5;
    // The six measures, in the order of a pivot group.
    static const std::array<const char*, 6> kMeasures;

    // Items are numbered 1 to 7; ItemOrder[i] is item i's place (0: not ticked).
    std::array<int, ItemCount + 1> ItemOrder{};
    int TickedCount = 0;
    bool LastAsCol = false;  // chkLastAsCol
    bool Item5_1j = true;    // chkItem5_1j
    int BandIndex = 2;       // rdoGrpNum
    std::array<std::string, 4> Bounds{"5000", "50000", "", ""};
    std::string Year, Month1, Month2;

    // The statement groups the lines by their codes first and adds the names to the groups
    // (the same result as grouping the named lines, read in a fraction of the time); off,
    // it groups the named lines of A3 or A3_1j as they are.
    bool GroupCodesFirst = true;
    std::string SummarySql;
    db::Params SummaryParams;  // the statement's own values, bound after "0", "z", the year
    SummaryResult Result;
    std::vector<std::string> LastItems;  // lstLastItem
    int KeyCols = 2;
    int ValueCols = 6;

    bool ticked(int item) const { return ItemOrder[item] != 0; }
    // Keeps the places when box Item has just been ticked or unticked.
    void UpdateItemOrder(int item, bool nowTicked);
    // Back to the defaults: band 借方金额, bounds 5000 and 50000, nothing ticked.
    void ResetSummaryConditions();
    // The order label text of an item: its place, or "".
    std::string OrderLabel(int item) const;
    // Field text and caption of an item (item 5 by Item5_1j, item 7 by BandIndex).
    std::string ItemField(int item) const;
    std::string ItemCaption(int item) const;
    // The place's item, 0 when none.
    int ItemAt(int place) const;

    // Shows its message and refuses, or tells a valid request from the total of everything.
    SummaryCheck CheckSummaryConditions();
    bool PrepareSummarySql();
    std::string BuildSummarySql();
    // Reads the request's result; false after the database's message.
    bool RunSummaryQuery(const std::string& dbName);
    void CollectPivotValues();

    // The pivot item's caption (the column of the result its values come from).
    std::string PivotCaption() const;

    void LayoutPlainGrid(IAnalysisGrid& grid) const;
    void FillPlainGrid(IAnalysisGrid& grid) const;
    void LayoutPivotGrid(IAnalysisGrid& grid) const;
    void FillPivotGrid(IAnalysisGrid& grid) const;
    // Shows a measure column at 120 while its box is ticked (jfSL, jfDJ, jfJE, dfSL, dfDJ,
    // dfJE), hides it otherwise; the number of fixed columns it asks for.
    int ApplyValueColumns(IAnalysisGrid& grid, const std::array<bool, 6>& shown,
                          bool lockLeft) const;

private:
    struct Band {
        std::string label, op1, op2;  // op "": no condition
        double lo = 0, hi = 0;
    };
    std::vector<Band> bands() const;
    std::string source() const;
    std::string buildGroupedSql();
    bool ownParams_ = false;  // the statement binds the code range and the year itself
};
