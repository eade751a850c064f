/*
 * Moves month-end rates between the wbGL2 table of cwSys.mdb and a grid of text cells, and answers
 * lookups and readiness checks on them. Between load and save the grid holds the edits:
 * LoadRateGrid fills it, a "*" in the Mark column selects rows, and SaveRateGrid finds each marked
 * row's record again by currency name, not by id. Month m sits in grid column Currency + m and
 * table column "m" plus m. Load, save and delete turn a db::Error into a message and false;
 * StoredRate lets it pass to its caller.
 */
#include "vouchers/ExchangeRates.h"

#include <algorithm>
#include <optional>

#include "core/MyCheckInput.h"
#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherData.h"

// Kept in the order of rcol, since ratesFit takes the month's name for its message from index
// Currency + m.
const char* const kRateGridHeaders[kRateGridCols] = {
    "行号", "修改标记", "外币名称", "一月", "二月", "三月",   "四月",  "五月",
    "六月", "七月",     "八月",     "九月", "十月", "十一月", "十二月"};

namespace {
const char* const kSys = "cwSys.mdb";
// The result is joined into SQL text as a column name, so m must be 1 to 12; the callers loop over
// that range or check it first.
std::string monthColumn(int m) { return "m" + std::to_string(m); }
}  // namespace

bool LoadRateGrid(IStringGrid& grid, const std::string& dbName) {
    // Row 1 survives the cut to two rows below, so it has to be emptied here. CheckExchangeSteps
    // reads an empty currency in row 1 as no currency at all.
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < kRateGridCols; ++c) grid.setCell(c, r, {});
    grid.setRowCount(2);
    const db::Database sys = EntryDatabase(kSys);
    const db::Database set = EntryDatabase(dbName);
    try {
        auto currencies =
            set.query("select distinct wbMC from fzkmGL where (wbMC is not null) order by wbMC");
        db::Transaction t(sys);
        for (currencies->First(); !currencies->Eof(); currencies->Next()) {
            const std::string name = currencies->AsString("wbMC");
            // The query drops only null names; a name made of blanks is dropped here.
            if (gbk::trim(name).empty()) continue;
            // Inserting only when the count is 0 keeps a currency's existing rates and avoids a
            // second row of the same name.
            if (sys.scalar("select count(*) from wbGL2 where mc = ?", {name}).asInteger() == 0)
                sys.exec("insert into wbGL2 (mc) values (?)", {name});
        }
        t.commit();
        // Read after the inserts, so currencies added just now are listed too.
        auto rates = sys.query("select * from wbGL2 order by mc");
        int k = 0;
        for (rates->First(); !rates->Eof(); rates->Next()) {
            ++k;
            // Two rows hold the header and k = 1; at k = 2 the count becomes 3, and so on.
            if (k >= grid.rowCount()) grid.setRowCount(k + 1);
            grid.setCell(rcol::RowNo, k, std::to_string(k));
            grid.setCell(rcol::Currency, k, rates->AsString("mc"));
            for (int m = 1; m <= 12; ++m) {
                const double v = rates->FieldByName(monthColumn(m)).AsFloat();
                grid.setCell(rcol::Currency + m, k, v == 0 ? std::string() : num::text15(v));
            }
        }
    } catch (const db::Error& e) {
        ShowDbError(e, sys.path());
        return false;
    }
    return true;
}

namespace {
// A typed rate beyond the bound of a stored figure: its message names the row, the
// currency and the month; false then.
bool ratesFit(const IStringGrid& grid) {
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cell(rcol::Mark, r) != "*") continue;
        for (int m = 1; m <= 12; ++m) {
            const std::string typed = gbk::trim(grid.cell(rcol::Currency + m, r));
            const std::optional<double> v = num::parse(typed);
            // Text that is no number passes here and is left for the database to refuse during the
            // save. The bound is tested on the rate rounded to 4 decimals.
            if (!v || FigureFits(VerRoundTo(*v, 4))) continue;
            ShowMsg("第" + std::to_string(r) + "行[" + grid.cell(rcol::Currency, r) + "]的" +
                    FigureOutOfRangeText(std::string(kRateGridHeaders[rcol::Currency + m]) + "汇率",
                                         typed));
            return false;
        }
    }
    return true;
}
}  // namespace

bool SaveRateGrid(const IStringGrid& grid) {
    // Checked over the whole grid before the database is opened, so a refusal cannot leave some
    // rows written.
    if (!ratesFit(grid)) return false;
    const db::Database sys = EntryDatabase(kSys);
    try {
        auto rates = sys.query("select * from wbGL2 order by mc");
        db::Transaction t(sys);
        for (int r = 1; r < grid.rowCount(); ++r) {
            if (grid.cell(rcol::Mark, r) != "*") continue;
            const std::string name = grid.cell(rcol::Currency, r);
            bool found = false;
            // The scan restarts for each marked row and leaves the cursor on the match, which Edit
            // then changes. Names are compared exactly, without trimming.
            for (rates->First(); !rates->Eof(); rates->Next())
                if (rates->AsString("mc") == name) {
                    found = true;
                    break;
                }
            if (!found) continue;
            rates->Edit();
            for (int m = 1; m <= 12; ++m) {
                const std::string typed = gbk::trim(grid.cell(rcol::Currency + m, r));
                // The typed text itself is stored, unrounded. Since an empty cell is skipped, a
                // rate is cleared by typing 0, which LoadRateGrid then shows as empty.
                if (!typed.empty()) rates->FieldByName(monthColumn(m)).Set(db::Value(typed));
            }
            rates->Post();
        }
        t.commit();
    } catch (const db::Error& e) {
        ShowDbError(e, sys.path());
        return false;
    }
    return true;
}

bool DeleteCurrencyRates(const std::string& name) {
    const db::Database sys = EntryDatabase(kSys);
    try {
        // With duplicate names only the lowest id goes. With no match the subquery gives null,
        // nothing is deleted and the result is still true.
        sys.exec("delete from wbGL2 where id = (select min(id) from wbGL2 where mc = ?)", {name});
    } catch (const db::Error& e) {
        ShowDbError(e, sys.path());
        return false;
    }
    return true;
}

int RemoveRateGridRow(IStringGrid& grid, int row) {
    if (row < 1 || row >= grid.rowCount()) return row;
    for (int c = 1; c < kRateGridCols; ++c) grid.setCell(c, row, {});
    // The only body row is emptied but kept, so the grid never falls below a header and one row
    // here.
    if (grid.rowCount() <= 2) return row;
    // With 5 rows and row 2 removed, rows 3 and 4 are copied to 2 and 3 and the count drops to 4.
    for (int r = row; r < grid.rowCount() - 1; ++r) grid.setRowCells(r, grid.rowCells(r + 1));
    grid.setRowCount(grid.rowCount() - 1);
    for (int r = 1; r < grid.rowCount(); ++r) grid.setCell(rcol::RowNo, r, std::to_string(r));
    // Removing the last row moves the current one up: row 4 of 5 gives min(4, 3) = 3.
    const int current = std::min(row, grid.rowCount() - 1);
    grid.setCell(rcol::Mark, current, "*");
    return current;
}

std::optional<double> StoredRate(const std::string& currency, int month) {
    if (month < 1 || month > 12) return std::nullopt;
    const db::Database sys = EntryDatabase(kSys);
    auto rs =
        sys.query("select " + monthColumn(month) + " as rate from wbGL2 where mc = ? order by id",
                  {currency});
    rs->First();
    // No row gives nullopt, while a row whose rate is 0 gives 0, so a caller must treat the two
    // separately.
    if (rs->Eof()) return std::nullopt;
    return rs->FieldByName("rate").AsFloat();
}

// Step 0 runs both checks and stops at the first that fails, so one call shows one message at
// most.
bool CheckExchangeSteps(int step, bool gainLossChosen, bool anyTicked, const IStringGrid& rates) {
    if ((step == 0 || step == 1) && (!anyTicked || !gainLossChosen)) {
        ShowMsg("第一步不符合要求，请看其说明！");
        return false;
    }
    if ((step == 0 || step == 2) && rates.cell(rcol::Currency, 1).empty()) {
        ShowMsg("第二步不符合要求，请看其说明！");
        return false;
    }
    return true;
}
