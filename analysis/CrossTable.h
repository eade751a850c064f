#pragma once
// The account by auxiliary-subject cross table of one account set and one month: leaf
// accounts down the side and the auxiliary subjects of one category across the top (or
// the reverse), each crossing a group of three cells (quantity, unit price, amount) of one
// balance or movement kind. The rows of the month are read once from JDY_YM_Kmfz6 (the
// period bound as parameters); the category, the kind, the format and the orientation then
// work on them in memory, each crossing found through a map, so a fill costs one pass
// over the rows however many accounts and subjects cross.
//
// The table writes the window's grid (IAnalysisGrid) and keeps the load state the window's
// clicks depend on: 0 nothing loaded, 1 the month has no row, 2 no row of the category,
// 3 rows without auxiliary subjects, 4 data shown.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisGrid.h"

// The kinds of figure a group shows (the radio group's and the group pop-up's index).
enum class CrossKind {
    YearStart = 0,
    MonthEnd = 1,
    DebitMonth = 2,
    CreditMonth = 3,
    DebitCumulative = 4,
    CreditCumulative = 5
};
constexpr int kCrossKinds = 6;
// "年初余额" … "贷方累计".
const char* CrossKindWord(int kind);
// "将本组切换为：年初余额数据" … for the group pop-up.
const char* CrossKindMenuCaption(int kind);
// The categories' captions: "户头", "实物", "项目", "部门", "单位", "摊销或预提".
const char* CrossCategoryCaption(int category);

// The export refuses a grid wider than this.
constexpr int kCrossMaxExportColumns = 250;
extern const char* const CrossTooWideMessage;
// The export refuses the grid (more than kCrossMaxExportColumns columns).
inline bool CrossTooWideForExport(const IStringGrid& grid) {
    return grid.colCount() > kCrossMaxExportColumns;
}
// Shown when a crossing has no row: account + "－－" + aux + "\r\r没有发生账簿数据！".
std::string CrossNoDataMessage(const std::string& account, const std::string& aux);

struct CrossRow {
    std::string kjdm, fzdm1, kjkmmc, fzkmmc;
    int fzkmbh = 0, kjsx = 0;
    double amount[kCrossKinds]{}, quantity[kCrossKinds]{};
};

class CrossTable {
public:
    // Options, as the window's radio groups stand.
    int Category = 1;     // rdoGrpSX
    int Kind = 1;         // rdoGrpNR
    int Format = 1;       // rdoGrpJE_SL: 0 amounts only, 1 quantities and amounts
    int Orientation = 0;  // rdoGrpKJ_FZ: 0 subjects as columns, 1 accounts as columns

    int LoadState = 0;
    std::vector<std::string> AccountNames;  // in order of first appearance (account code)
    std::vector<std::string> AuxNames;      // GBK order, one per name ignoring case

    // Mode 0 reads the month's rows anew (false after the database's message when they
    // cannot be read); mode 1 only applies the category again. An empty DbName loads
    // nothing (state 0).
    bool LoadCrossData(int mode, const std::string& dbName, const std::string& year,
                       const std::string& month);
    // Forgets every row: state 0 with empty name lists.
    void Reset();

    void BuildCrossGrid(IAnalysisGrid& grid) const;
    void ApplyCrossColumnWidths(IAnalysisGrid& grid) const;
    void SetCrossContentHeaders(IAnalysisGrid& grid) const;
    void FillCrossGrid(IAnalysisGrid& grid) const;
    static void ClearCrossGrid(IAnalysisGrid& grid);
    // Switches the group holding Column to another kind, until the next full fill.
    void SwitchGroupContent(IAnalysisGrid& grid, int column, int kind) const;

    // The crossing a cell stands for: its account text and subject text; false when the
    // cell is no data cell of a shown table.
    bool CellPair(const IStringGrid& grid, int col, int row, std::string& account,
                  std::string& aux) const;
    // The status line of a clicked cell: account + "－－" + subject + "－－" + the column's
    // heading + "－－" + the cell's text (or "0.00"); empty when the cell is no data cell.
    std::string StatusText(const IStringGrid& grid, int col, int row) const;
    // The first row of a crossing in query order (the drill-down's), or nullptr.
    const CrossRow* FindCrossing(const std::string& account, const std::string& aux) const;

    const std::vector<CrossRow>& Rows() const { return rows_; }

private:
    std::vector<CrossRow> rows_;
    std::vector<int> inCategory_;
    using Pair = std::pair<std::string, std::string>;
    std::map<Pair, int> firstOfPair_, lastOfPair_;
    void writeCrossing(IAnalysisGrid& grid, int row, int group, const CrossRow* data,
                       int kind) const;
    static bool inCategory(int category, int bh);
};
