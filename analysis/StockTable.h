#pragma once
// The stock table and the purchase-sale-stock table of one account set and one period:
// every goods item with its opening stock, purchases, issues, sales, gross profit and
// closing stock (quantity, unit price, amount each) and a mark that says whether opening
// + purchases - issues meets the closing stock. The stock accounts and the revenue
// accounts are the user's choice; rows may be grouped by either list with a subtotal row
// per account, and a total row ends the table.
//
// The period's balance rows are read once per run (the month's and the month before's),
// goods names and units joined in code; every later view works on those rows. A goods
// item that appears under two accounts of a classified table shows the figures it shares
// (read through the other list) in both rows, but the total counts them once; classified
// by stock account, the total also takes the item's gross profit once, at the issue price
// of all its stock rows together, as the table without classification does. A failed read
// stops the run with the database's message.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/AnalysisGrid.h"

extern const char* const StockBeforeStartMessage;     // "时间不要早于启用年月！"
extern const char* const StockNoStockAccountMessage;  // "记录商品库存的科目 必须勾选！"
extern const char* const StockOneStockAccountMessage;  // "库存科目只勾选一个时，…"
extern const char* const StockOneRevenueMessage;  // "收入科目没有勾选或只勾选一个时，…"
extern const char* const StockBothClassesMessage;       // "分类，只能选一种：…"
extern const char* const StockSubtotalNoLedgerMessage;  // "小计行无法显示明细账！"
extern const char* const StockUnclassifiedCaption;  // "小计：（未在上述分类内的实物）"

enum class StockClass { None, ByStock, ByRevenue };

// One balance row of an account and a goods item, its name and unit joined.
struct StockPeriodRow {
    std::string kjdm, fzdm1, fzkmmc, dwmc;
    double ncSL = 0, ncJE = 0, SL = 0, JE = 0;
    double jfslYJ = 0, jfjeYJ = 0, dfslYJ = 0, dfjeYJ = 0;
    double jfslLJ = 0, jfjeLJ = 0, dfslLJ = 0, dfjeLJ = 0;
    double slYE = 0, jeYE = 0;
};

struct StockGoods {
    std::string id, mc, dwmc;
};

// The leaf accounts the window offers: code and name, in code order.
struct StockAccount {
    std::string dm, mc;
};

class StockTable {
public:
    // The request.
    std::string DbName;
    int BeginYear = 0, BeginMonth = 0;
    int Year = 0, Month = 0;
    bool Monthly = false;  // rdoGrpY_M: 年度表 0, 月度表 1
    bool ClassByStock = false, ClassByRevenue = false;
    std::vector<std::string> StockCodes, StockNames, RevenueCodes, RevenueNames;
    std::string StockFilter, RevenueFilter;

    // What the window's lists offer (read when a set is chosen).
    std::vector<StockAccount> StockAccounts, RevenueAccounts;
    std::vector<StockGoods> Goods;

    std::vector<StockPeriodRow> Current, Previous;

    // The progress bar: Reset(max) then Step(); optional.
    std::function<void(int max)> ProgressReset;
    std::function<void()> ProgressStep;
    std::function<void()> ProcessEvents;

    // The leaf accounts of category 0 (stock) and 3 (revenue) with attribute 4, and the
    // goods list. False after the database's message.
    bool LoadAccountLists(const std::string& dbName);
    // Stock and revenue accounts ticked (in list order), codes and names kept, filters made.
    void SetAccounts(const std::vector<StockAccount>& stock,
                     const std::vector<StockAccount>& revenue);
    // Checks the request; may switch a classification off (the window's box follows).
    bool CheckStockTableInput();
    // Reads the period's and the previous period's rows; false after the message.
    bool OpenStockPeriodQueries();
    StockClass Classification() const {
        return ClassByStock     ? StockClass::ByStock
               : ClassByRevenue ? StockClass::ByRevenue
                                : StockClass::None;
    }

    static void ClearStockGrid(IAnalysisGrid& grid);
    // 25 columns, 4 rows, the captions; ValueWidth for the figure columns.
    void SetupStockGrid(IAnalysisGrid& grid, int valueWidth = 120) const;
    void ComputeStockTable(IAnalysisGrid& grid) const;

    // The views: only the subtotal and total rows; only the rows with a closing quantity
    // (summary rows stay).
    static void KeepSummaryRows(IAnalysisGrid& grid);
    static void KeepRowsWithBalance(IAnalysisGrid& grid);

    // The account a double-click on a cell opens: own for a classified row's own triples,
    // else the first ticked stock (or, over sales and profit, revenue) account; false when
    // there is none.
    bool DrillAccount(const IStringGrid& grid, int col, int row, std::string& code,
                      std::string& name) const;

    // "√" when opening + purchases - issues lies within 0.1 of the closing amount.
    static const char* BalanceMark(double opening, double purchases, double issues, double closing);
    static std::string GroupCaption(int group, bool monthly);

private:
    void appendRow(IAnalysisGrid& grid,
                   const std::vector<std::pair<int, std::string>>& cells) const;
    // The gross profit of a table classified by stock account, once per goods item.
    static void totalProfitByGoods(IAnalysisGrid& grid, int total);
    void fillTriple(IAnalysisGrid& grid, const std::vector<StockPeriodRow>& rows,
                    double StockPeriodRow::*qty, double StockPeriodRow::*amt, int firstCol, int row,
                    const std::string& ownCode, const std::string& goodsId) const;
};

// The sheet of the stock table: title, unit, period, the grid's captions and figures,
// borders and formats by the decimals chosen (0 to 4), page setup.
namespace wb {
class Worksheet;
}
void WriteStockSheet(const IStringGrid& grid, wb::Worksheet& sheet, int decimals,
                     const std::string& unitName, const std::string& year,
                     const std::string& month);
// setName + "_" + year + "年" + month + "月_库存、进销存表.xls"
std::string StockSheetTitle(const std::string& setName, const std::string& year,
                            const std::string& month);
