/*
 * Loads one month's figures by account and subject and lays them out as a cross table, three grid
 * columns (quantity, price, amount) to a group. LoadCrossData reads the rows, keeps those of the
 * chosen category, indexes them by name pair and ends in a LoadState; the grid gets names and
 * figures only in state 4. BuildCrossGrid sets the size, names and headings, and FillCrossGrid
 * then writes the figures, so the build comes first. A cell leads back to its row through the
 * names in the grid, so the grid must have been built under the current Orientation.
 */
#include "analysis/CrossTable.h"

#include <algorithm>

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"

namespace {

struct KindText {
    const char* word;
    const char* amountField;
    const char* quantityField;
    const char* menu;
};
// The position is the kind number and also the index into CrossRow's amount and quantity arrays,
// which LoadCrossData fills through the two field names.
constexpr KindText kKinds[kCrossKinds] = {
    {"年初余额", "ncJE", "ncSL", "将本组切换为：年初余额数据"},
    {"月末余额", "jeYE", "slYE", "将本组切换为：月末余额数据"},
    {"借方月计", "jfjeYJ", "jfslYJ", "将本组切换为：本月借方月计数据"},
    {"贷方月计", "dfjeYJ", "dfslYJ", "将本组切换为：本月贷方月计数据"},
    {"借方累计", "jfjeLJ", "jfslLJ", "将本组切换为：本月借方累计数据"},
    {"贷方累计", "dfjeLJ", "dfslLJ", "将本组切换为：本月贷方累计数据"},
};
constexpr const char* kCategories[] = {"户头", "实物", "项目", "部门", "单位", "摊销或预提"};

// A kind outside the table falls back to 1, 月末余额, so no lookup indexes past kKinds.
int clampKind(int kind) { return kind < 0 || kind >= kCrossKinds ? 1 : kind; }

// The group of a data column (2, 3, 4 are group 0), or -1.
int groupOf(int col) { return col >= 2 ? (col - 2) / 3 : -1; }
// Group 1 covers columns 5 to 7, with its amount at 3 * 1 + 4 = 7.
int amountColumn(int group) { return 3 * group + 4; }

// A value that rounds to 0 gives an empty text, so zero figures appear as blank cells.
std::string figure2(double v) {
    const double r = VerRoundTo(v, 2);
    return r == 0 ? std::string() : FigureText(r);
}

}  // namespace

const char* const CrossTooWideMessage =
    "列数太大，无法导出！\n\n点击“会计科目作为列名”切换，可减少列数。";

const char* CrossKindWord(int kind) { return kKinds[clampKind(kind)].word; }
const char* CrossKindMenuCaption(int kind) { return kKinds[clampKind(kind)].menu; }
const char* CrossCategoryCaption(int category) {
    return category >= 0 && category < 6 ? kCategories[category] : "";
}
std::string CrossNoDataMessage(const std::string& account, const std::string& aux) {
    return account + "－－" + aux + "\r" + "\r" + "没有发生账簿数据！";
}

// The category numbers follow kCategories. Codes 0 and 8 belong to no category, and an unknown
// category accepts nothing.
bool CrossTable::inCategory(int category, int bh) {
    switch (category) {
        case 0:
            return bh == 1 || bh == 2;
        case 1:
            return bh == 3 || bh == 4;
        case 2:
            return bh == 5;
        case 3:
            return bh == 6;
        case 4:
            return bh == 7;
        case 5:
            return bh == 9;
        default:
            return false;
    }
}

void CrossTable::Reset() {
    LoadState = 0;
    rows_.clear();
    inCategory_.clear();
    firstOfPair_.clear();
    lastOfPair_.clear();
    AccountNames.clear();
    AuxNames.clear();
}

bool CrossTable::LoadCrossData(int mode, const std::string& dbName, const std::string& year,
                               const std::string& month) {
    LoadState = 0;
    if (dbName.empty()) return true;
    // Any mode but 0 skips the query and regroups the rows already in memory, which is enough
    // after a change of Category.
    if (mode == 0) {
        rows_.clear();
        DbQuery q;
        if (!OpenDbQuery(q, dbName, "select * from JDY_YM_Kmfz6 order by kjdm,fzkmmc", false, "0",
                         "z", year, month)) {
            Reset();
            return false;
        }
        auto idx = [&](const char* name) { return q->FieldIndex(name); };
        const int kjdm = idx("kjdm"), fzdm1 = idx("fzdm1"), kjkmmc = idx("kjkmmc"),
                  fzkmmc = idx("fzkmmc"), fzkmbh = idx("fzkmbh"), kjsx = idx("kjsx");
        int amount[kCrossKinds], quantity[kCrossKinds];
        for (int k = 0; k < kCrossKinds; ++k) {
            amount[k] = idx(kKinds[k].amountField);
            quantity[k] = idx(kKinds[k].quantityField);
        }
        rows_.reserve(q->RecordCount());
        for (q->First(); !q->Eof(); q->Next()) {
            CrossRow r;
            r.kjdm = q->Fields(kjdm).AsString();
            r.fzdm1 = q->Fields(fzdm1).AsString();
            r.kjkmmc = q->Fields(kjkmmc).AsString();
            r.fzkmmc = q->Fields(fzkmmc).AsString();
            r.fzkmbh = int(q->Fields(fzkmbh).AsFloat());
            r.kjsx = int(q->Fields(kjsx).AsFloat());
            for (int k = 0; k < kCrossKinds; ++k) {
                r.amount[k] = q->Fields(amount[k]).AsFloat();
                r.quantity[k] = q->Fields(quantity[k]).AsFloat();
            }
            rows_.push_back(std::move(r));
        }
        CloseDbQuery(q);
    }
    inCategory_.clear();
    firstOfPair_.clear();
    lastOfPair_.clear();
    AccountNames.clear();
    AuxNames.clear();
    if (rows_.empty()) {
        // States 1 and 2 are no failures: the query gave no rows, or none of them belongs to
        // Category. The caller has to look at LoadState, not only at the result.
        LoadState = 1;
        return true;
    }
    for (int i = 0; i < int(rows_.size()); ++i)
        if (inCategory(Category, rows_[i].fzkmbh)) inCategory_.push_back(i);
    if (inCategory_.empty()) {
        LoadState = 2;
        return true;
    }
    LoadState = 3;
    for (int i : inCategory_)
        if (rows_[i].fzkmbh != 0) {
            LoadState = 4;
            break;
        }
    if (LoadState != 4) return true;
    std::map<std::string, bool> seenAccounts;
    std::vector<std::string> aux;
    std::map<std::string, bool> seenAux;  // by the name's lower-case ASCII form
    for (int i : inCategory_) {
        const CrossRow& r = rows_[i];
        // Accounts keep the order of their first row, which is the query's kjdm order; the
        // subjects are sorted by bytes below.
        if (seenAccounts.emplace(r.kjkmmc, true).second) AccountNames.push_back(r.kjkmmc);
        if (seenAux.emplace(gbk::asciiLower(r.fzkmmc), true).second) aux.push_back(r.fzkmmc);
        Pair key{r.kjkmmc, r.fzkmmc};
        // For a repeated pair emplace keeps the first row and the assignment below the last one:
        // FindCrossing reads the first, the grid's figures come from the last.
        firstOfPair_.emplace(key, i);
        lastOfPair_[key] = i;
    }
    std::stable_sort(aux.begin(), aux.end(), [](const std::string& a, const std::string& b) {
        return gbk::compareBytes(a, b) < 0;
    });
    AuxNames = std::move(aux);
    return true;
}

void CrossTable::ClearCrossGrid(IAnalysisGrid& grid) {
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, {});
    grid.setRowCount(4);
}

void CrossTable::BuildCrossGrid(IAnalysisGrid& grid) const {
    ClearCrossGrid(grid);
    if (LoadState != 4) {
        ApplyCrossColumnWidths(grid);
        return;
    }
    const auto& columns = Orientation == 0 ? AuxNames : AccountNames;
    const auto& rowNames = Orientation == 0 ? AccountNames : AuxNames;
    // Two groups give 3 * 2 + 2 = 8 columns: the number, the row name, then 2 to 4 and 5 to 7.
    // Rows 0 to 2 hold numbers, group names and content headings, so data starts at row 3.
    const int cols = 3 * int(columns.size()) + 2;
    const int rows = int(rowNames.size()) + 3;
    grid.setColCount(cols);
    grid.setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid.setCell(c, r, {});
    // The name goes into the price column. ApplyCrossColumnWidths copies it to the amount column
    // when the price is hidden, so the names must be in place before that call.
    for (int g = 0; g < int(columns.size()); ++g) grid.setCell(3 * g + 3, 1, columns[g]);
    for (int i = 0; i < int(rowNames.size()); ++i) grid.setCell(1, 3 + i, rowNames[i]);
    SetCrossContentHeaders(grid);
    grid.setColWidth(0, 35);
    grid.setColWidth(1, 180);
    for (int c = 2; c < cols; ++c) grid.setColWidth(c, 120);
    for (int r = 1; r < rows; ++r) grid.setCell(0, r, std::to_string(r));
    for (int c = 1; c < cols; ++c) grid.setCell(c, 0, std::to_string(c));
    ApplyCrossColumnWidths(grid);
}

void CrossTable::ApplyCrossColumnWidths(IAnalysisGrid& grid) const {
    const int cols = grid.colCount();
    for (int m = 3; m < cols; m += 3) {
        const bool last = m + 1 < cols;
        if (Format == 1) {
            grid.setColWidth(m - 1, 120);
            grid.setColWidth(m, 120);
            if (last) {
                grid.setColWidth(m + 1, 120);
                // With the price column visible again, the copied name would stand twice in the
                // group.
                grid.setCell(m + 1, 1, {});
            }
        } else {
            grid.setColWidth(m - 1, -1);
            grid.setColWidth(m, -1);
            if (last) {
                grid.setColWidth(m + 1, 120);
                grid.setCell(m + 1, 1, grid.cell(m, 1));
            }
        }
    }
}

void CrossTable::SetCrossContentHeaders(IAnalysisGrid& grid) const {
    const std::string amount = std::string(CrossKindWord(Kind)) + "金额";
    for (int m = 3; m < grid.colCount(); m += 3) {
        grid.setCell(m - 1, 2, "数量");
        grid.setCell(m, 2, "单价");
        if (m + 1 < grid.colCount()) grid.setCell(m + 1, 2, amount);
    }
}

void CrossTable::writeCrossing(IAnalysisGrid& grid, int row, int group, const CrossRow* data,
                               int kind) const {
    const int q = 3 * group + 2;
    // Blanked first, so a pair without a row loses the figures of the kind shown before.
    grid.setCell(q, row, {});
    grid.setCell(q + 1, row, {});
    grid.setCell(q + 2, row, {});
    if (!data) return;
    const double a = data->amount[kind], n = data->quantity[kind];
    // The price is derived: an amount of 100 over a quantity of 3 gives 33.33. When either is 0
    // the price is 0 and shows blank, which also avoids dividing by zero.
    const double p = a != 0 && n != 0 ? VerRoundTo(a / n, 2) : 0.0;
    grid.setCell(q, row, figure2(n));
    grid.setCell(q + 1, row, figure2(p));
    grid.setCell(q + 2, row, figure2(a));
}

void CrossTable::FillCrossGrid(IAnalysisGrid& grid) const {
    if (LoadState != 4) return;
    // Row 2 is not touched: after a change of Kind the headings come from SetCrossContentHeaders
    // or BuildCrossGrid.
    for (int r = 3; r < grid.rowCount(); ++r)
        for (int c = 2; c < grid.colCount(); ++c) grid.setCell(c, r, {});
    const int kind = clampKind(Kind);
    for (int i = 0; i < int(AccountNames.size()); ++i)
        for (int j = 0; j < int(AuxNames.size()); ++j) {
            auto it = lastOfPair_.find({AccountNames[i], AuxNames[j]});
            if (it == lastOfPair_.end()) continue;
            // Account 1 with subject 2 lands in row 4, group 2 (columns 8 to 10) under Orientation
            // 0, and in row 5, group 1 (columns 5 to 7) otherwise.
            const int row = Orientation == 0 ? 3 + i : 3 + j;
            const int group = Orientation == 0 ? j : i;
            writeCrossing(grid, row, group, &rows_[it->second], kind);
        }
}

void CrossTable::SwitchGroupContent(IAnalysisGrid& grid, int column, int kind) const {
    if (LoadState != 4 || column < 2 || column >= grid.colCount()) return;
    kind = clampKind(kind);
    // Any of the three columns selects the group: column 9 gives (9 - 2) / 3 = 2, with its amount
    // in column 10. The table's own Kind stays as it is, so the next FillCrossGrid overwrites the
    // switched figures.
    const int group = groupOf(column);
    const int s = amountColumn(group);
    if (s >= grid.colCount()) return;
    grid.setCell(s, 2, std::string(CrossKindWord(kind)) + "金额");
    std::string name = grid.cell(s, 1);
    // The amount column holds the name only while quantity and price are hidden; otherwise it is
    // read from the price column.
    if (name.empty()) name = grid.cell(s - 1, 1);
    for (int r = 3; r < grid.rowCount(); ++r) {
        const std::string rowName = grid.cell(1, r);
        const std::string& account = Orientation == 0 ? rowName : name;
        const std::string& aux = Orientation == 0 ? name : rowName;
        auto it = lastOfPair_.find({account, aux});
        writeCrossing(grid, r, group, it == lastOfPair_.end() ? nullptr : &rows_[it->second], kind);
    }
}

bool CrossTable::CellPair(const IStringGrid& grid, int col, int row, std::string& account,
                          std::string& aux) const {
    // Emptied before the checks, so a false result never leaves an earlier pair behind.
    account.clear();
    aux.clear();
    if (LoadState != 4 || col < 2 || row < 3 || col >= grid.colCount() || row >= grid.rowCount())
        return false;
    const int s = amountColumn(groupOf(col));
    std::string name = s < grid.colCount() ? grid.cell(s, 1) : std::string();
    if (name.empty()) name = grid.cell(s - 1, 1);
    const std::string rowName = grid.cell(1, row);
    account = Orientation == 0 ? rowName : name;
    aux = Orientation == 0 ? name : rowName;
    return true;
}

std::string CrossTable::StatusText(const IStringGrid& grid, int col, int row) const {
    std::string account, aux;
    if (!CellPair(grid, col, row, account, aux)) return {};
    std::string text = gbk::trim(grid.cell(col, row));
    // A cell left blank for a zero or a missing row reads as 0.00 in the status line.
    if (text.empty()) text = "0.00";
    return account + "－－" + aux + "－－" + grid.cell(col, 2) + "－－" + text;
}

// The pointer leads into rows_, so it is good only until Reset or the next load with mode 0.
const CrossRow* CrossTable::FindCrossing(const std::string& account, const std::string& aux) const {
    auto it = firstOfPair_.find({account, aux});
    return it == firstOfPair_.end() ? nullptr : &rows_[it->second];
}
