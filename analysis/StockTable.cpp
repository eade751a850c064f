/*
 * Turns a period's balance rows into a grid of goods with opening stock, purchases, issues, sales,
 * gross profit and closing stock, and copies such a grid to a worksheet. SetAccounts fills the
 * code lists that CheckStockTableInput tests; that check may switch a classification off, so it
 * belongs before ComputeStockTable. OpenStockPeriodQueries supplies the balance rows, and
 * SetupStockGrid has to run before ComputeStockTable, which appends from the grid's last row. The
 * later passes, the reduced views and DrillAccount read figures and markers back from the grid's
 * cells, so columns 22 to 24 are working data.
 */
#include "analysis/StockTable.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "books/BooksQuery.h"
#include "core/MyPeriods.h"
#include "core/MyToXls.h"
#include "core/MyVer.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/workbook/Workbook.h"

const char* const StockBeforeStartMessage = "时间不要早于启用年月！";
const char* const StockNoStockAccountMessage = "记录商品库存的科目 必须勾选！";
const char* const StockOneStockAccountMessage =
    "库存科目只勾选一个时，其对应的分类选项不能勾选！\n（只有一个当然就不必分类了！）";
const char* const StockOneRevenueMessage =
    "收入科目没有勾选或只勾选一个时，\n其对应的分类选项不能勾选！\n（只有一个当然就不必分类了！）";
const char* const StockBothClassesMessage =
    "分类，只能选一种：\n\n　　　要么以记录库存的科目明细分类，\n　　　要么以记录收入的科目明细分类"
    "。";
const char* const StockSubtotalNoLedgerMessage = "小计行无法显示明细账！";
const char* const StockUnclassifiedCaption = "小计：（未在上述分类内的实物）";

namespace {

constexpr int kCols = 25;
// The kind column holds "0" for a goods row and "1" for a subtotal; the total row leaves it empty.
// The own column holds the account of a classified goods row and stays empty for goods found only
// under the other list.
constexpr int kKindCol = 24, kIdCol = 22, kOwnCol = 23;

// Columns 3 to 20 run in triples of quantity, unit price and amount, so the prices are 4, 7, 10
// and so on up to 19. The test has meaning only in that range: column 1 would pass it too.
bool isPriceCol(int c) { return c % 3 == 1; }

// Doubles each single quote so that the code stays one SQL literal: A'1 becomes 'A''1'.
std::string quoted(const std::string& code) {
    std::string out = "'";
    for (char ch : code) {
        out += ch;
        if (ch == '\'') out += '\'';
    }
    return out + "'";
}

// Codes 1401 and 1405 give ((kjdm = '1401') or (kjdm = '1405')); an empty list gives an empty
// text, not a condition that matches nothing.
std::string filterOf(const std::vector<std::string>& codes) {
    if (codes.empty()) return {};
    std::string f = "(kjdm = " + quoted(codes[0]) + ")";
    for (size_t i = 1; i < codes.size(); ++i) f += " or (kjdm = " + quoted(codes[i]) + ")";
    // The outer pair keeps the alternatives together when the text is joined to another condition
    // by "and", which binds tighter than "or".
    if (gbk::asciiLower(f).find("or") != std::string::npos) f = "(" + f + ")";
    return f;
}

bool contains(const std::vector<std::string>& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

std::string figure(double v) { return FigureText(v); }

// Fills out with one period's rows, taking name and unit from the map by goods id. When the query
// cannot be opened it returns false with out already emptied.
bool readPeriod(const std::string& dbName, int year, int month,
                const std::unordered_map<std::string, StockGoods>& names,
                std::vector<StockPeriodRow>& out) {
    out.clear();
    DbQuery q;
    if (!OpenBooksQuery(q, dbName,
                        "select * from JDY_YM_Kmfz5 where (kjsx=4) and ((kjlb=0) or (kjlb=3))",
                        {std::string("0"), std::string("z"), year, month}))
        return false;
    const int kjdm = q->FieldIndex("kjdm"), fzdm1 = q->FieldIndex("fzdm1");
    struct F {
        const char* name;
        double StockPeriodRow::*member;
    };
    // Pairs each database column with the member that receives it. A further figure needs a member
    // in StockPeriodRow and an entry here; the loops take their length from the table.
    static const F kFields[] = {
        {"ncSL", &StockPeriodRow::ncSL},     {"ncJE", &StockPeriodRow::ncJE},
        {"SL", &StockPeriodRow::SL},         {"JE", &StockPeriodRow::JE},
        {"jfslYJ", &StockPeriodRow::jfslYJ}, {"jfjeYJ", &StockPeriodRow::jfjeYJ},
        {"dfslYJ", &StockPeriodRow::dfslYJ}, {"dfjeYJ", &StockPeriodRow::dfjeYJ},
        {"jfslLJ", &StockPeriodRow::jfslLJ}, {"jfjeLJ", &StockPeriodRow::jfjeLJ},
        {"dfslLJ", &StockPeriodRow::dfslLJ}, {"dfjeLJ", &StockPeriodRow::dfjeLJ},
        {"slYE", &StockPeriodRow::slYE},     {"jeYE", &StockPeriodRow::jeYE},
    };
    // Field positions are looked up once before the loop, so that the rows are read by index and
    // not by name.
    int idx[std::size(kFields)];
    for (size_t i = 0; i < std::size(kFields); ++i) idx[i] = q->FieldIndex(kFields[i].name);
    for (q->First(); !q->Eof(); q->Next()) {
        StockPeriodRow r;
        r.fzdm1 = q->Fields(fzdm1).AsString();
        const auto g = names.find(r.fzdm1);
        if (g == names.end()) continue;  // a row without its goods item has no name
        r.kjdm = q->Fields(kjdm).AsString();
        r.fzkmmc = g->second.mc;
        r.dwmc = g->second.dwmc;
        for (size_t i = 0; i < std::size(kFields); ++i)
            r.*(kFields[i].member) = q->Fields(idx[i]).AsFloat();
        out.push_back(std::move(r));
    }
    // ComputeStockTable lists the goods of an account in this order. The sort is stable, so rows
    // whose names differ in case alone, or not at all, keep the order in which the database gave
    // them.
    std::stable_sort(out.begin(), out.end(), [](const StockPeriodRow& a, const StockPeriodRow& b) {
        return gbk::compareNoCase(a.fzkmmc, b.fzkmmc) < 0;
    });
    return true;
}

}  // namespace

std::string StockTable::GroupCaption(int group, bool monthly) {
    static const char* annual[] = {"年初库存",     "本年累计进货", "本年累计出库、结转",
                                   "本年累计销售", "本年毛利",     "月末库存"};
    static const char* month[] = {"月初库存", "本月进货", "本月出库、结转",
                                  "本月销售", "本月毛利", "月末库存"};
    // A group outside 0 to 5 is drawn to the nearest end, so the index stays inside both arrays.
    const int g = group < 0 ? 0 : group > 5 ? 5 : group;
    return (monthly ? month : annual)[g];
}

// Opening 100, purchases 50 and issues 30 make 120: a closing amount of 120.1 is still marked as
// met, 120.2 is not.
const char* StockTable::BalanceMark(double a, double b, double i, double d) {
    const double x = a + b - i;
    // Amounts carry two decimals: compare in cents so that 0.1 off still counts as met.
    const double diff = std::abs(VerRoundTo(x - d, 6));
    // The small margin keeps a difference of exactly 0.1 on the accepted side even when its binary
    // form comes out a trace larger.
    return diff <= 0.1 + 1e-9 ? "√" : "×";
}

// The lists are emptied before the first query, so a false return does not leave the former set's
// entries. If the second query is the one that fails, the account lists are already filled and
// Goods is empty.
bool StockTable::LoadAccountLists(const std::string& dbName) {
    StockAccounts.clear();
    RevenueAccounts.clear();
    Goods.clear();
    DbQuery q;
    if (!OpenBooksQuery(q, dbName, "select * from kjkmGL where (mj<>0) order by dm")) return false;
    for (q->First(); !q->Eof(); q->Next()) {
        const int lb = int(q->FieldByName("lb").AsFloat());
        const int sx = int(q->FieldByName("sx").AsFloat());
        // Attribute 4 is required of both lists; the category then decides between them, and an
        // account of a category other than 0 or 3 enters neither.
        if (sx != 4) continue;
        StockAccount a{q->AsString("dm"), q->AsString("mc")};
        if (lb == 0) StockAccounts.push_back(a);
        if (lb == 3) RevenueAccounts.push_back(a);
    }
    if (!OpenBooksQuery(q, dbName,
                        "select id,bh,mc,dwmc from fzkmGL where ((bh=3) or (bh=4)) order by mc"))
        return false;
    // The order of this list, by name, becomes the row order of the table without classification.
    for (q->First(); !q->Eof(); q->Next())
        Goods.push_back({q->AsString("id"), q->AsString("mc"), q->AsString("dwmc")});
    CloseDbQuery(q, true);
    return true;
}

// Codes and names are kept at matching indexes; subtotal captions and DrillAccount pair them by
// position. The codes are trimmed here because they are later compared with kjdm as whole strings.
void StockTable::SetAccounts(const std::vector<StockAccount>& stock,
                             const std::vector<StockAccount>& revenue) {
    StockCodes.clear();
    StockNames.clear();
    RevenueCodes.clear();
    RevenueNames.clear();
    for (const auto& a : stock) {
        StockCodes.push_back(gbk::trim(a.dm));
        StockNames.push_back(gbk::trim(a.mc));
    }
    for (const auto& a : revenue) {
        RevenueCodes.push_back(gbk::trim(a.dm));
        RevenueNames.push_back(gbk::trim(a.mc));
    }
    StockFilter = filterOf(StockCodes);
    RevenueFilter = filterOf(RevenueCodes);
}

bool StockTable::CheckStockTableInput() {
    // A positive result stands for a period before the start period. OpenStockPeriodQueries reads
    // the sign the same way.
    if (ComparePeriods(Year, Month, BeginYear, BeginMonth, false) > 0) {
        ShowMsg(StockBeforeStartMessage);
        return false;
    }
    if (StockCodes.empty()) {
        ShowMsg(StockNoStockAccountMessage);
        return false;
    }
    // This and the next test do not refuse the request: they drop the classification, tell the
    // user and go on.
    if (StockCodes.size() == 1 && ClassByStock) {
        ClassByStock = false;
        ShowMsg(StockOneStockAccountMessage);
    }
    if (RevenueCodes.size() <= 1 && ClassByRevenue) {
        ClassByRevenue = false;
        ShowMsg(StockOneRevenueMessage);
    }
    // Tested after the two corrections above, so ticking both boxes is not refused if one has just
    // been switched off. With one stock account and three revenue accounts the run goes on by
    // revenue.
    if (ClassByStock && ClassByRevenue) {
        ShowMsg(StockBothClassesMessage);
        return false;
    }
    return true;
}

// Both row lists are emptied first, so a failed run does not leave the rows of an earlier period
// in Current or Previous. An empty DbName returns false without a message from this method.
bool StockTable::OpenStockPeriodQueries() {
    Current.clear();
    Previous.clear();
    if (DbName.empty()) return false;
    // Names come from the whole goods table, without the bh condition of LoadAccountLists, and
    // serve both periods.
    std::unordered_map<std::string, StockGoods> names;
    {
        DbQuery q;
        if (!OpenBooksQuery(q, DbName, "select id, mc, dwmc from fzkmGL")) return false;
        for (q->First(); !q->Eof(); q->Next())
            names[q->AsString("id")] = {q->AsString("id"), q->AsString("mc"), q->AsString("dwmc")};
    }
    if (!readPeriod(DbName, Year, Month, names, Current)) return false;
    if (ProgressStep) ProgressStep();
    // January steps back over the year: 2024/1 reads 2023/12 as its previous period.
    const int py = Month == 1 ? Year - 1 : Year, pm = Month == 1 ? 12 : Month - 1;
    // Nothing is read before the start period, so Previous stays empty there. ComputeStockTable
    // takes the opening stock of that month from Current instead.
    if (ComparePeriods(py, pm, BeginYear, BeginMonth, false) <= 0 &&
        !readPeriod(DbName, py, pm, names, Previous))
        return false;
    if (ProgressStep) ProgressStep();
    return true;
}

void StockTable::ClearStockGrid(IAnalysisGrid& grid) {
    // Row 0 is left alone, and the loop below spares the line numbers of rows 1 and 2. Contents
    // are wiped while the old row count still holds, so the cells of rows about to go are reached
    // too.
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, "");
    for (int r = 3; r < grid.rowCount(); ++r) grid.setCell(0, r, "");
    grid.setRowCount(4);
}

void StockTable::SetupStockGrid(IAnalysisGrid& grid, int valueWidth) const {
    ClearStockGrid(grid);
    grid.setColCount(kCols);
    // Rows 0 to 2 are headings, and row 3 is the empty last row from which appendRow starts.
    grid.setRowCount(4);
    // Columns 0 to 21 get their widths right after this; columns 22 to 24, which hold the markers,
    // keep the -1.
    for (int c = 0; c < kCols; ++c) grid.setColWidth(c, -1);
    grid.setColWidth(0, 35);
    grid.setColWidth(1, 200);
    grid.setColWidth(2, 35);
    for (int c = 3; c <= 20; ++c) grid.setColWidth(c, valueWidth);
    grid.setColWidth(21, 80);
    for (int c = 1; c < kCols; ++c) grid.setCell(c, 0, std::to_string(c));
    grid.setCell(1, 1, "实物");
    grid.setCell(1, 2, "名称");
    grid.setCell(2, 1, "计量");
    grid.setCell(2, 2, "单位");
    // Each caption goes over the price column, the middle of its triple: group 0 lands in column
    // 4, group 5 in column 19. WriteStockSheet looks for the captions there.
    for (int g = 0; g < 6; ++g) grid.setCell(4 + 3 * g, 1, GroupCaption(g, Monthly));
    for (int c = 3; c <= 20; ++c)
        grid.setCell(c, 2, c % 3 == 0 ? "数量" : c % 3 == 1 ? "单价" : "金额");
    grid.setCell(21, 2, "是否平衡");
    grid.setCell(22, 2, "辅助 id ");
    grid.setCell(23, 2, "会计代码");
    grid.setCell(24, 2, "类型标记");
    grid.setCell(0, 1, "1");
    grid.setCell(0, 2, "2");
}

void StockTable::appendRow(IAnalysisGrid& grid,
                           const std::vector<std::pair<int, std::string>>& cells) const {
    // The last row stands for the total row until the next append.
    const int row = grid.rowCount() - 1;
    // The former last row takes the new contents and a fresh one follows it. On a newly set up
    // grid of 4 rows the first append fills row 3 and leaves row 4 as the last.
    grid.setRowCount(row + 2);
    grid.setCell(0, row, std::to_string(row));
    for (const auto& [c, text] : cells) grid.setCell(c, row, text);
}

void StockTable::fillTriple(IAnalysisGrid& grid, const std::vector<StockPeriodRow>& rows,
                            double StockPeriodRow::*qty, double StockPeriodRow::*amt, int firstCol,
                            int row, const std::string& ownCode, const std::string& goodsId) const {
    // Exactly one source applies: either the row's own account, or a whole list reached through
    // shared. The pointer is set whenever own is false, so the lines below may use it.
    const std::vector<std::string>* shared = nullptr;
    bool own = false;
    const StockClass cls = Classification();
    // The starting column alone tells sales from the stock triples, so a caller that moves the
    // sales triple must change this test as well.
    const bool sales = firstCol == 12;
    // A classified row reads its own account for the triples of its list, the other list
    // for the rest.
    if (cls == StockClass::ByStock) own = !sales;
    if (cls == StockClass::ByRevenue) own = sales;
    if (!own) shared = sales ? &RevenueCodes : &StockCodes;
    if (!own && shared->empty()) return;
    double q = 0, a = 0;
    for (const auto& r : rows) {
        if (r.fzdm1 != goodsId) continue;
        // A row without an own account finds nothing in the triples of the classifying list. Goods
        // under the unclassified caption therefore show just the figures that come from the other
        // list.
        if (own ? r.kjdm != ownCode || ownCode.empty() : !contains(*shared, r.kjdm)) continue;
        q += r.*qty;
        a += r.*amt;
    }
    // The price is taken from the unrounded sums: quantity 3 and amount 10 give 3.3333. It stays 0
    // when either sum is 0, which also avoids dividing by zero.
    const double price = q != 0 && a != 0 ? VerRoundTo(a / q, 4) : 0;
    q = VerRoundTo(q, 4);
    a = VerRoundTo(a, 2);
    // A zero is left as an empty cell, and KeepRowsWithBalance relies on that for the closing
    // quantity.
    if (q != 0) grid.setCell(firstCol, row, figure(q));
    if (price != 0) grid.setCell(firstCol + 1, row, figure(price));
    if (a != 0) grid.setCell(firstCol + 2, row, figure(a));
}

// Works in passes: rows, goods figures, subtotals, total, prices of the summary rows, balance
// marks. Their order matters, because later passes read cells that earlier ones wrote. Current and
// Previous have to belong to the Year and Month now set.
void StockTable::ComputeStockTable(IAnalysisGrid& grid) const {
    const StockClass cls = Classification();
    // Rows.
    if (cls == StockClass::None) {
        for (const auto& g : Goods) {
            if (ProcessEvents) ProcessEvents();
            // An item gets its row as soon as one chosen account of either list carries it in the
            // period, so goods that occur only under sales are listed too.
            const bool found = std::any_of(Current.begin(), Current.end(), [&](const auto& r) {
                return r.fzdm1 == g.id &&
                       (contains(StockCodes, r.kjdm) || contains(RevenueCodes, r.kjdm));
            });
            if (found) appendRow(grid, {{1, g.mc}, {2, g.dwmc}, {kIdCol, g.id}, {kKindCol, "0"}});
        }
    } else {
        const bool byStock = cls == StockClass::ByStock;
        const auto& codes = byStock ? StockCodes : RevenueCodes;
        const auto& names = byStock ? StockNames : RevenueNames;
        const auto& others = byStock ? RevenueCodes : StockCodes;
        // Collects the goods already shown under the classifying list, so that the second search
        // adds only the others.
        std::set<std::string> listed;
        for (size_t i = 0; i < codes.size(); ++i) {
            // An item kept under two accounts gets a row beneath each of them, told apart by the
            // own column.
            for (const auto& r : Current)
                if (r.kjdm == codes[i]) {
                    appendRow(grid, {{1, r.fzkmmc},
                                     {2, r.dwmc},
                                     {kIdCol, r.fzdm1},
                                     {kOwnCol, r.kjdm},
                                     {kKindCol, "0"}});
                    listed.insert(r.fzdm1);
                }
            // The subtotal row is appended even for an account without goods; its figures then
            // stay empty.
            appendRow(grid, {{1, "小计：" + codes[i] + " " + names[i]}, {kKindCol, "1"}});
        }
        // Goods found only under the other list, from every one of its accounts.
        bool any = false;
        // The insert succeeds once per goods id, so an item under several of these accounts still
        // gets a single row. No own account is stored, because fillTriple reads the other list as
        // a whole.
        for (const auto& code : others)
            for (const auto& r : Current)
                if (r.kjdm == code && listed.insert(r.fzdm1).second) {
                    appendRow(grid,
                              {{1, r.fzkmmc}, {2, r.dwmc}, {kIdCol, r.fzdm1}, {kKindCol, "0"}});
                    any = true;
                }
        if (any) appendRow(grid, {{1, StockUnclassifiedCaption}, {kKindCol, "1"}});
    }
    // The row after the last append is the total row. The index must be taken after all appends,
    // since each one moves that row down.
    const int total = grid.rowCount() - 1;
    if (ProgressReset) ProgressReset(grid.rowCount() + 3);

    // Figures.
    const bool startPeriod = Year == BeginYear && Month == BeginMonth;
    using R = StockPeriodRow;
    for (int row = 3; row < total; ++row) {
        const std::string own = grid.cell(kOwnCol, row);
        const std::string id = grid.cell(kIdCol, row);
        // Subtotal rows have no goods id and are passed over here.
        if (!id.empty()) {
            // The opening stock has three sources: the year's opening figures in the annual table,
            // SL and JE in the month the books start, and otherwise the closing stock of the month
            // before.
            if (!Monthly)
                fillTriple(grid, Current, &R::ncSL, &R::ncJE, 3, row, own, id);
            else if (startPeriod)
                fillTriple(grid, Current, &R::SL, &R::JE, 3, row, own, id);
            else
                fillTriple(grid, Previous, &R::slYE, &R::jeYE, 3, row, own, id);
            fillTriple(grid, Current, Monthly ? &R::jfslYJ : &R::jfslLJ,
                       Monthly ? &R::jfjeYJ : &R::jfjeLJ, 6, row, own, id);
            fillTriple(grid, Current, Monthly ? &R::dfslYJ : &R::dfslLJ,
                       Monthly ? &R::dfjeYJ : &R::dfjeLJ, 9, row, own, id);
            fillTriple(grid, Current, &R::slYE, &R::jeYE, 18, row, own, id);
            // Uses the same members as the issues in column 9. What makes these figures sales is
            // the starting column 12, for which fillTriple turns to the revenue side.
            fillTriple(grid, Current, Monthly ? &R::dfslYJ : &R::dfslLJ,
                       Monthly ? &R::dfjeYJ : &R::dfjeLJ, 12, row, own, id);
            // Profit works on the figures just written, read back from the cells. Selling 10 at 15
            // with an issue price of 12.5 gives 2.5 a unit and 25 in all. Without a sales quantity
            // the three profit cells stay empty.
            const double q = CellFigure(grid.cell(12, row));
            if (q != 0) {
                const double s = CellFigure(grid.cell(13, row)), c = CellFigure(grid.cell(10, row));
                grid.setCell(15, row, figure(VerRoundTo(q, 4)));
                grid.setCell(16, row, figure(VerRoundTo(s - c, 4)));
                grid.setCell(17, row, figure(VerRoundTo(q * (s - c), 2)));
            }
        }
        if (ProgressStep) ProgressStep();
    }

    // Subtotals.
    for (int c = 3; c <= 20; ++c) {
        // Unit prices do not add up; those of the summary rows are worked out later from quantity
        // and amount.
        if (isPriceCol(c)) continue;
        double sum = 0;
        for (int row = 3; row < total; ++row) {
            if (grid.cell(kKindCol, row) == "0") sum += CellFigure(grid.cell(c, row));
            // The running sum is written when the next row is a subtotal, then starts again at
            // zero. Two subtotals in a row leave the second one empty, since no goods row lies
            // between them.
            if (row + 1 < total && grid.cell(kKindCol, row + 1) == "1") {
                sum = VerRoundTo(sum, 4);
                if (sum != 0) grid.setCell(c, row + 1, figure(sum));
                sum = 0;
            }
        }
    }
    if (ProgressStep) ProgressStep();

    // Total: what a classified row shares through the other list counts once per goods item.
    grid.setCell(1, total, "合计");
    for (int c = 3; c <= 20; ++c) {
        if (isPriceCol(c)) continue;
        // An item under two stock accounts shows its sales of 10 in both rows; these columns must
        // give 10 in the total, not 20. By revenue account the stock triples repeat in the same
        // way, while sales and profit belong to the single row.
        const bool shared = (cls == StockClass::ByStock && c >= 12 && c <= 14) ||
                            (cls == StockClass::ByRevenue && !(c >= 12 && c <= 17));
        std::set<std::string> counted;
        double sum = 0;
        for (int row = 3; row < total; ++row) {
            if (grid.cell(kKindCol, row) != "0") continue;
            if (shared && !counted.insert(grid.cell(kIdCol, row)).second) continue;
            sum += CellFigure(grid.cell(c, row));
        }
        sum = VerRoundTo(sum, 4);
        if (sum != 0) grid.setCell(c, total, figure(sum));
    }
    // Replaces the profit sums just written, so it has to follow the loop above. It has to come
    // before the price pass, which derives column 16 from columns 15 and 17.
    if (cls == StockClass::ByStock) totalProfitByGoods(grid, total);
    if (ProgressStep) ProgressStep();

    // Prices of the summary rows.
    for (int row = 3; row <= total; ++row) {
        // Anything but "0" passes, which takes in the total row with its empty kind as well as the
        // subtotals.
        if (grid.cell(kKindCol, row) == "0") continue;
        for (int c = 3; c <= 18; c += 3) {
            const double q = CellFigure(grid.cell(c, row));
            if (q == 0) continue;
            // An average price from the sums: amount 250 over quantity 20 gives 12.5.
            const double p = VerRoundTo(CellFigure(grid.cell(c + 2, row)) / q, 4);
            if (p != 0) grid.setCell(c + 1, row, figure(p));
        }
    }
    if (ProgressStep) ProgressStep();

    // Compares the amounts, not the quantities, of opening, purchases, issues and closing stock,
    // on goods rows and summary rows alike.
    for (int row = 3; row <= total; ++row)
        grid.setCell(21, row,
                     BalanceMark(CellFigure(grid.cell(5, row)), CellFigure(grid.cell(8, row)),
                                 CellFigure(grid.cell(11, row)), CellFigure(grid.cell(20, row))));
    grid.setCell(0, total, "");
}

void StockTable::totalProfitByGoods(IAnalysisGrid& grid, int total) {
    // Each row of a goods item kept under several stock accounts sets the item's whole
    // sales against its own account's issue price: added up, the item's sales would be
    // profited on once per account. The total takes each item once, at the issue price of
    // all its stock rows together, as the table without classification works it out.
    struct Goods {
        double sold = 0, salesPrice = 0, issuedQty = 0, issuedAmount = 0;
    };
    std::map<std::string, Goods> goods;
    // Sales are assigned and issues are added: every stock row of an item repeats the same sales,
    // but each has its own issues. Sold 10 at 20, with issues of 4 for 40 and 6 for 90, the issue
    // price is 13 and the profit 70; adding the two rows' profits would give 150.
    for (int row = 3; row < total; ++row) {
        if (grid.cell(kKindCol, row) != "0") continue;
        Goods& g = goods[grid.cell(kIdCol, row)];
        g.sold = CellFigure(grid.cell(12, row));
        g.salesPrice = CellFigure(grid.cell(13, row));
        g.issuedQty += CellFigure(grid.cell(9, row));
        g.issuedAmount += CellFigure(grid.cell(11, row));
    }
    double sold = 0, profit = 0;
    for (const auto& [id, g] : goods) {
        if (g.sold == 0) continue;
        const double issuePrice = g.issuedQty != 0 && g.issuedAmount != 0
                                      ? VerRoundTo(g.issuedAmount / g.issuedQty, 4)
                                      : 0;
        sold += VerRoundTo(g.sold, 4);
        profit += VerRoundTo(g.sold * (g.salesPrice - issuePrice), 2);
    }
    sold = VerRoundTo(sold, 4);
    profit = VerRoundTo(profit, 2);
    // The cells are emptied first because a zero result is not written and would leave the earlier
    // sum standing. The unit price is filled in by the price pass of ComputeStockTable.
    for (int c = 15; c <= 17; ++c) grid.setCell(c, total, "");
    if (sold != 0) grid.setCell(15, total, figure(sold));
    if (profit != 0) grid.setCell(17, total, figure(profit));
}

void StockTable::KeepSummaryRows(IAnalysisGrid& grid) {
    const int last = grid.rowCount() - 1;
    // Runs from the bottom up, so that a deletion moves only rows already looked at. It starts
    // above the last row, which holds the total.
    for (int row = last - 1; row >= 3; --row)
        if (grid.cell(kKindCol, row) == "0") grid.deleteRow(row);
    if (grid.cell(1, grid.rowCount() - 1) == "合计") grid.setCell(0, grid.rowCount() - 1, "");
}

// An empty closing quantity means zero, as fillTriple writes no zeros. Subtotals and total are not
// worked out again, so they still include the goods taken out here.
void StockTable::KeepRowsWithBalance(IAnalysisGrid& grid) {
    for (int row = grid.rowCount() - 1; row >= 3; --row)
        if (grid.cell(kKindCol, row) == "0" && gbk::trim(grid.cell(18, row)).empty())
            grid.deleteRow(row);
    if (grid.cell(1, grid.rowCount() - 1) == "合计") grid.setCell(0, grid.rowCount() - 1, "");
}

bool StockTable::DrillAccount(const IStringGrid& grid, int col, int row, std::string& code,
                              std::string& name) const {
    // Profit columns count with sales here, so a double-click on 15 to 17 leads to a revenue
    // account.
    const bool sales = col >= 12 && col <= 17;
    const std::string own = grid.cell(kOwnCol, row);
    const StockClass cls = Classification();
    // A classified row's own triples come from its own account.
    if (!own.empty() &&
        ((cls == StockClass::ByStock && !sales) || (cls == StockClass::ByRevenue && sales))) {
        const auto& codes = sales ? RevenueCodes : StockCodes;
        const auto& names = sales ? RevenueNames : StockNames;
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == own) {
                code = codes[i];
                name = names[i];
                return true;
            }
    }
    // Reached for shared figures, for rows without an own account, and when the own code is no
    // longer in the list. A shared figure may sum several accounts, yet only the first is opened.
    // On false, code and name are left unchanged.
    const auto& codes = sales ? RevenueCodes : StockCodes;
    const auto& names = sales ? RevenueNames : StockNames;
    if (codes.empty()) return false;
    code = codes[0];
    name = names[0];
    return true;
}

// ----- Sheet -----------------------------------------------------------------------------

std::string StockSheetTitle(const std::string& setName, const std::string& year,
                            const std::string& month) {
    return setName + "_" + year + "年" + month + "月_库存、进销存表.xls";
}

void WriteStockSheet(const IStringGrid& grid, wb::Worksheet& sheet, int decimals,
                     const std::string& unitName, const std::string& year,
                     const std::string& month) {
    const int R = grid.rowCount();
    // Grid row r goes to sheet row r + 3 and column c to c + 1, so the last grid row, R - 1, ends
    // at R + 2. Ten grid rows make V12 the last cell.
    const std::string last = "V" + std::to_string(R + 2);
    sheet.setColumnWidth(1, 1.5);
    sheet.setColumnWidth(2, 30);
    sheet.setColumnWidth(3, 3.5);
    for (int c = 4; c <= 21; ++c) sheet.setColumnWidth(c, 11.5);
    sheet.setColumnWidth(22, 2.5);
    for (int r = 1; r <= R + 2; ++r) sheet.setRowHeight(r, 20.15);
    sheet.setRowHeight(1, 25);
    sheet.setRowHeight(2, 8);
    sheet.range("A1:" + last)
        .setFontName("宋体")
        .setFontSize(9)
        .setHorizontalAlignment(wb::HAlign::Center)
        .setVerticalAlignment(wb::VAlign::Center);
    sheet.range("B4:V5").setHorizontalAlignment(wb::HAlign::Center);
    sheet.range("B4:" + last).setBorders(wb::LineStyle::Thin);
    static const char* kFormats[] = {"#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "#,##0.0000"};
    // The figures begin in sheet row 6; a grid of headings alone ends above it, and the range
    // would run backwards.
    if (R + 2 >= 6)
        sheet.range("D6:" + last)
            .setHorizontalAlignment(wb::HAlign::Right)
            .setNumberFormat(kFormats[decimals < 0   ? 0
                                      : decimals > 4 ? 4
                                                     : decimals]);
    // Set after the general format, so that the amount columns keep two decimals whatever number
    // was chosen for quantities and prices.
    if (R + 2 >= 6) {
        for (const char* col : {"F", "I", "L", "O", "R", "U"})
            sheet.range(std::string(col) + "6:" + col + std::to_string(R + 2))
                .setNumberFormat("#,##0.00");
        sheet.range("B6:B" + std::to_string(R + 2)).setWrapText(true);
    }
    for (int r = 1; r < R; ++r)
        for (int c = 1; c <= 21; ++c) {
            if (r <= 2 && c == 21) continue;
            if (r == 1) {
                // Moves the caption from the middle of the triple to its first sheet column, for
                // instance from grid column 4 to D. The merges further down keep the value of the
                // upper-left cell.
                if (c >= 3 && c <= 20 && c % 3 == 0) sheet.setValue(4, c + 1, grid.cell(c + 1, 1));
                continue;
            }
            const std::string text = grid.cell(c, r);
            if (!text.empty()) sheet.setValue(r + 3, c + 1, text);
        }
    sheet.setValue(3, 2, "单位名称：" + unitName);
    sheet.setValue(1, 5, "库存表、进销存表");
    sheet.cells(1, 5).setFontSize(16).setBold(true).setHorizontalAlignment(wb::HAlign::Center);
    sheet.setText(3, 5, year + "年" + month + "月.");
    sheet.setValue(4, 2, "实物名称");
    sheet.setValue(4, 3, "计量单位");
    sheet.range("B4:B5").merge();
    sheet.range("C4:C5").merge();
    sheet.range("C4:C5").setWrapText(true);
    for (const char* r : {"D4:F4", "G4:I4", "J4:L4", "M4:O4", "P4:R4", "S4:U4"})
        sheet.range(r).merge();
    // Page settings are secondary: a failure here is logged, and the cells already written stay as
    // they are.
    try {
        auto page = sheet.pageSetup();
        page.setPrintTitleRows("$1:$5");
        page.setCenterHorizontally(true);
        page.setOrientation(wb::Orientation::Landscape);
        page.setZoom(100);
    } catch (const std::exception& e) {
        LogPassedOver(lcWorkbook(), std::string("page setup: ") + e.what());
    }
}
