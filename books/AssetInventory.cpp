/*
 * Reads one month's fixed-asset figures for an account set and lays them out in a string grid.
 * QueryAssetInventory fills an AssetInventory with open queries, totals, retitled headings and a
 * map of month depreciation by asset id. FillAssetInventory then walks the same open inventory
 * query to write the rows, and returns the asset ids that InventoryLedgerTargetOf later uses to
 * turn a clicked cell into a ledger. The layout stored by the query decides which field names and
 * column numbers apply, so the grid must be sized for that layout before it is filled.
 */
#include "books/AssetInventory.h"

#include <cmath>

#include "books/BooksQuery.h"
#include "core/MyVer.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const std::array<const char*, 9> kNoAssetsLines = {
    "▲该账套未设置固定资产属性，或设置不符合要求，",
    "　故无法自动计提折旧、没有固定资产盘存表、明细账等。",
    "",
    "▲固定资产的完整使用流程请见：",
    "",
    "　[基础设置]－[会计科目与辅助科目设置]界面上的",
    "",
    "　[如何启用固定资产功能？]",
    "",
};

namespace {

// Detail columns by meaning.
namespace dcol {
// These positions must match the order of InventoryHeadings and InventoryWidths. The category
// layout has its own seven columns and uses plain numbers instead.
constexpr int Code = 1, Name = 2, Asset = 3, Unit = 4, Quantity = 5, Price = 6, Value = 7,
              Accumulated = 8, Net = 9, NetLessResidual = 10, Remark = 11, Month = 12, Year = 13,
              Start = 14;
}  // namespace dcol

// A null field counts as 0, so one empty figure does not spoil a sum or a difference.
double number(db::RecordSet& rs, const char* field) {
    const db::Field f = rs.FieldByName(field);
    return f.IsNull() ? 0.0 : f.AsFloat();
}

std::string text(db::RecordSet& rs, const char* field) { return rs.FieldByName(field).AsString(); }

std::string figure(double v) { return num::text15(v); }

// Tests the pointer first, then the open state, then the count, so a query that was never opened
// or has been closed simply has no rows.
bool queryHasRows(const DbQuery& q) { return q && q->Active() && q->RecordCount() > 0; }

}  // namespace

bool IsDetailLayout(InventoryLayout layout) { return layout != InventoryLayout::Category; }

int InventoryColCount(InventoryLayout layout) {
    return IsDetailLayout(layout) ? kDetailCols : kCategoryCols;
}

// Columns 15 to 24 of the detail headings follow the order of the card fields in
// FillAssetInventory; move one and the other must move with it.
std::vector<std::string> InventoryHeadings(InventoryLayout layout) {
    if (!IsDetailLayout(layout))
        return {"行号", "科目代码", "科目名称", "总原值", "累计折旧", "净值", "本年折旧额"};
    return {"行号",
            "科目代码",
            "科目名称",
            "资产名称",
            "计量单位",
            "数量",
            "单价",
            "总原值",
            "累计折旧",
            "净值",
            "净值-残值",
            "备注",
            "本月折旧额",
            "本年折旧额",
            "开始折旧年月",
            "月折旧额[1台设备]",
            "预计残值[1台设备]",
            "资产编号",
            "资产类别",
            "生产厂家",
            "购买年",
            "购买月",
            "预计使用年限",
            "使用部门",
            "使用状态"};
}

// Both detail layouts keep all 25 columns and differ only in hiding the account code and name, so
// the dcol positions hold for either of them.
std::vector<int> InventoryWidths(InventoryLayout layout) {
    if (!IsDetailLayout(layout)) return {35, 100, 120, 110, 110, 110, 135};
    const bool accounts = layout == InventoryLayout::CategoryAndDetail;
    return {35,
            accounts ? 80 : -1,
            accounts ? 100 : -1,
            170,
            60,
            55,
            90,
            110,
            110,
            110,
            110,
            100,
            110,
            135,
            85,
            120,
            120,
            100,
            100,
            100,
            100,
            100,
            100,
            100,
            100};
}

// The count includes column 0 and hidden columns. In Detail, 4 covers the number, the two hidden
// account columns and the asset name; in CategoryAndDetail, 3 ends after the account name.
int InventoryFixedCols(InventoryLayout layout, bool lockToName) {
    if (!lockToName) return 1;
    switch (layout) {
        case InventoryLayout::Category:
            return 1;
        case InventoryLayout::Detail:
            return 4;
        case InventoryLayout::CategoryAndDetail:
            return 3;
    }
    return 1;
}

bool HasAssetAccounts(const std::string& dbName) {
    // A missing file was reported when the set was chosen; counting on the cleared name
    // would only add the data layer's complaint.
    if (gbk::trim(dbName).empty()) return false;
    // Both attributes must be present; the second count runs only when the first one finds an
    // account.
    return DbRecordCount(dbName, "select sx from kjkmGL where sx=13") > 0 &&
           DbRecordCount(dbName, "select sx from kjkmGL where sx=14") > 0;
}

// Resets the whole state before opening anything, so a failed open returns with zero totals and
// empty headings rather than figures of the set shown before. The queries stay open on success
// because filling the grid and finding a ledger read them again.
bool QueryAssetInventory(AssetInventory& inv, const std::string& dbName, InventoryLayout layout,
                         bool showZero, int year, int month) {
    CloseDbQuery(inv.Depreciation, true);
    CloseDbQuery(inv.Inventory, true);
    CloseDbQuery(inv.MonthDepreciation, true);
    inv.Layout = layout;
    inv.Year = year;
    inv.Month = month;
    inv.Quantity = inv.UnitValue = inv.Value = inv.Accumulated = inv.Net = inv.YearDepr =
        inv.MonthDepr = 0;
    inv.MonthHeading.clear();
    inv.YearHeading.clear();
    inv.MonthByAsset.clear();
    if (!OpenBooksQuery(inv.Depreciation, dbName, "select * from kjkmGL where sx=13 order by dm"))
        return false;
    // The same four values are bound to whichever inventory statement is chosen: a code range from
    // "0" to "z", then year and month.
    const db::Params range{"0", "z", year, month};
    const bool detail = IsDetailLayout(layout);
    std::string sql;
    // showZero matters only in the detail layouts. Without it the outer condition drops assets
    // whose net value is 0 or less, and also those whose acquisition value is not above 0.
    if (!detail)
        sql = "select * from gdzc_JDY_YM_52 ";
    else if (showZero)
        sql = "select * from gdzc_JDY_YM_51 ";
    else
        sql = "select * from gdzc_JDY_YM_51 where (jeYE>0) and (jeYE_netV>0)";
    if (!OpenBooksQuery(inv.Inventory, dbName, sql, range)) return false;
    // Grouping by account as well as by asset can give one asset several rows. The two
    // placeholders take year and month in that order. In the category layout this query stays
    // closed.
    if (detail &&
        !OpenBooksQuery(inv.MonthDepreciation, dbName,
                        "SELECT [year], [month], [kjdm], [kjsx], [fzdm1], sum([jfJE]) AS jf, "
                        "sum([dfJE]) AS df FROM pzGL WHERE ([year]=?) and ([month]=?) and "
                        "([kjsx]=13) GROUP BY [year],[month],[kjdm],[kjsx],[fzdm1] ",
                        {year, month}))
        return false;

    db::RecordSet& t = *inv.Inventory;
    // An empty table is a success: the totals stay 0 and the retitled headings stay empty, which
    // tells WriteInventoryHeadings to keep the standard ones.
    if (t.RecordCount() == 0) return true;
    for (t.First(); !t.Eof(); t.Next()) {
        if (detail) {
            inv.Quantity += number(t, "slYE");
            inv.Value += number(t, "jeYE");
            inv.Accumulated += number(t, "jeYE13");
            inv.Net += number(t, "jeYE_netV");
            // The year's depreciation is the difference of two accumulated figures: 1200 in jeYE13
            // against 900 in ncJE13 adds 300.
            inv.YearDepr += number(t, "jeYE13") - number(t, "ncJE13");
        } else {
            inv.Value += number(t, "jeYE_yz");
            inv.Accumulated += number(t, "jeYE_zj");
            inv.Net += number(t, "jeYE_jz");
            inv.YearDepr += number(t, "jeYE_zj") - number(t, "ncJE_zj");
        }
    }
    // The total row's unit value is an average over all quantities, so 30000 over 4 pieces gives
    // 7500. With no quantity, as in the category layout, it stays 0 and the division is skipped.
    if (inv.Quantity != 0) inv.UnitValue = VerRoundTo(inv.Value / inv.Quantity, 4);
    const std::string y = std::to_string(year), m = std::to_string(month);
    if (detail) {
        db::RecordSet& d = *inv.MonthDepreciation;
        for (d.First(); !d.Eof(); d.Next()) {
            // Credit less debit, so a debit entry reduces the month's depreciation: 500 credit and
            // 100 debit give 400.
            const double amount = number(d, "df") - number(d, "jf");
            inv.MonthDepr += amount;
            // Adds rather than assigns, because the rows of one asset under different accounts
            // must end up in one figure.
            inv.MonthByAsset[d.FieldByName("fzdm1").AsInteger()] += amount;
        }
        inv.MonthHeading = y + "年" + m + "月折旧额";
    }
    inv.YearHeading = y + "年1至" + m + "月折旧额";
    return true;
}

// Standard headings go in first and the dated ones replace them where they exist, so an empty
// table still gets a full heading row. The loop stops at the narrower of heading list and grid.
void WriteInventoryHeadings(IStringGrid& grid, const AssetInventory& inv) {
    const std::vector<std::string> headings = InventoryHeadings(inv.Layout);
    for (int c = 0; c < int(headings.size()) && c < grid.colCount(); ++c)
        grid.setCell(c, 0, headings[size_t(c)]);
    const bool detail = IsDetailLayout(inv.Layout);
    if (!inv.MonthHeading.empty() && detail) grid.setCell(dcol::Month, 0, inv.MonthHeading);
    // The year's depreciation sits in column 13 of the detail layouts but in column 6, the last
    // one, of the category layout.
    if (!inv.YearHeading.empty()) grid.setCell(detail ? dcol::Year : 6, 0, inv.YearHeading);
    for (int r = 1; r < grid.rowCount(); ++r) grid.setCell(0, r, std::to_string(r));
}

void ClearAssetInventoryGrid(IStringGrid& grid) {
    // Cutting the grid first leaves only row 1 to empty. Column 0 keeps its numbers and row 0 its
    // headings.
    grid.setRowCount(2);
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, "");
}

// The "00" in front guarantees at least two characters for the cut: "3" becomes "003" and yields
// "03", "12" becomes "0012" and yields "12", and an empty month yields "00".
std::string DepreciationStartText(const std::string& year, const std::string& month) {
    const std::string padded = "00" + gbk::trim(month);
    return gbk::trim(year) + padded.substr(padded.size() - 2);
}

std::vector<int64_t> FillAssetInventory(IStringGrid& grid, AssetInventory& inv) {
    // Two zeros match the two rows the cleared grid has, so the returned list fits the grid even
    // when there is nothing to show.
    std::vector<int64_t> ids(2, 0);
    ClearAssetInventoryGrid(grid);
    if (!queryHasRows(inv.Inventory)) return ids;
    db::RecordSet& t = *inv.Inventory;
    const bool detail = IsDetailLayout(inv.Layout);
    const int cols = grid.colCount();
    // Heading row, total row, then one row per record; the id list gets the same length so that a
    // grid row number indexes it directly.
    grid.setRowCount(2 + t.RecordCount());
    ids.assign(size_t(grid.rowCount()), 0);
    // One buffer serves all rows and has the grid's width. The fixed detail positions are written
    // without a bounds check; only the card columns are checked against the width.
    std::vector<std::string> cells(static_cast<size_t>(cols));
    if (detail) {
        cells[dcol::Asset] = kInventoryTotalText;
        cells[dcol::Quantity] = figure(inv.Quantity);
        cells[dcol::Price] = figure(inv.UnitValue);
        cells[dcol::Value] = figure(inv.Value);
        cells[dcol::Accumulated] = figure(inv.Accumulated);
        cells[dcol::Net] = figure(inv.Net);
        cells[dcol::Month] = figure(inv.MonthDepr);
        cells[dcol::Year] = figure(inv.YearDepr);
    } else {
        cells[2] = kInventoryTotalText;
        cells[3] = figure(inv.Value);
        cells[4] = figure(inv.Accumulated);
        cells[5] = figure(inv.Net);
        cells[6] = figure(inv.YearDepr);
    }
    cells[0] = "1";
    grid.setRowCells(1, cells);
    int row = 2;
    for (t.First(); !t.Eof(); t.Next(), ++row) {
        // Must be emptied for each record, since some cells are set conditionally: an asset
        // without depreciation this month would otherwise show the amount of the row above.
        std::fill(cells.begin(), cells.end(), std::string());
        // The number is the grid row itself, so the total row is 1 and the first record is 2.
        cells[0] = std::to_string(row);
        if (!detail) {
            cells[1] = text(t, "kjdm");
            cells[2] = text(t, "kjkmmc");
            cells[3] = figure(number(t, "jeYE_yz"));
            cells[4] = figure(number(t, "jeYE_zj"));
            cells[5] = figure(number(t, "jeYE_jz"));
            cells[6] = figure(number(t, "jeYE_zj") - number(t, "ncJE_zj"));
            grid.setRowCells(row, cells);
            continue;
        }
        const int64_t id = t.FieldByName("fzkmID").AsInteger();
        ids[size_t(row)] = id;
        const double quantity = number(t, "slYE");
        const double value = number(t, "jeYE");
        const double net = number(t, "jeYE_netV");
        cells[dcol::Code] = text(t, "kjdm");
        cells[dcol::Name] = text(t, "kjkmmc");
        cells[dcol::Asset] = text(t, "mc");
        cells[dcol::Unit] = text(t, "dwmc");
        cells[dcol::Quantity] = figure(quantity);
        cells[dcol::Price] = figure(quantity == 0 ? 0 : VerRoundTo(value / quantity, 2));
        cells[dcol::Value] = figure(value);
        cells[dcol::Accumulated] = figure(number(t, "jeYE13"));
        cells[dcol::Net] = figure(net);
        // The residual is held per piece and therefore multiplied by the quantity: net 5000,
        // residual 200 and 3 pieces give 4400. A quantity of 0 shows 0.
        cells[dcol::NetLessResidual] =
            figure(quantity == 0 ? 0 : VerRoundTo(net - number(t, "f_resi_v") * quantity, 2));
        cells[dcol::Remark] = text(t, "bz");
        // Matched by asset id. An asset missing from the map keeps a blank cell, not a 0.
        if (const auto it = inv.MonthByAsset.find(id); it != inv.MonthByAsset.end())
            cells[dcol::Month] = figure(it->second);
        cells[dcol::Year] = figure(number(t, "jeYE13") - number(t, "ncJE13"));
        cells[dcol::Start] = DepreciationStartText(text(t, "f_y1"), text(t, "f_m1"));
        // Ten card fields for columns 15 to 24, in heading order; the loop bound must change
        // together with this list.
        const char* card[] = {"f_per_per", "f_resi_v", "f_no",    "f_lb",     "f_firm",
                              "f_buy_y",   "f_buy_m",  "f_use_y", "f_depart", "f_status"};
        for (int i = 0; i < 10 && 15 + i < cols; ++i) cells[size_t(15 + i)] = text(t, card[i]);
        grid.setRowCells(row, cells);
    }
    t.First();
    return ids;
}

// The id comes from the list returned by the last fill, while the account and the asset name are
// read back from the grid. Both must therefore stem from the same fill.
std::optional<InventoryLedgerTarget> InventoryLedgerTargetOf(const AssetInventory& inv,
                                                             const IStringGrid& grid,
                                                             const std::vector<int64_t>& rowIds,
                                                             int col, int row) {
    if (!IsDetailLayout(inv.Layout) || row < 2 || row >= int(rowIds.size())) return std::nullopt;
    InventoryLedgerTarget t;
    t.assetId = rowIds[size_t(row)];
    t.kjdm = gbk::trim(grid.cell(dcol::Code, row));
    t.kjmc = gbk::trim(grid.cell(dcol::Name, row));
    t.assetName = gbk::trim(grid.cell(dcol::Asset, row));
    // The row shows the acquisition-value account, so for accumulated depreciation the account is
    // replaced by the first row of the depreciation query, which is ordered by code. It is cleared
    // beforehand, so without such an account the final check returns no target.
    if (col == dcol::Accumulated) {
        t.kjsx = 13;
        t.kjdm.clear();
        t.kjmc.clear();
        if (queryHasRows(inv.Depreciation)) {
            db::RecordSet& d = *inv.Depreciation;
            d.First();
            t.kjdm = d.AsString("dm");
            t.kjmc = d.AsString("mc");
        }
    }
    if (t.kjdm.empty() || t.kjdm == "0" || t.assetId == 0) return std::nullopt;
    return t;
}

// Judges the text as drawn, not the stored value: a residual difference of 0.004 drawn as "0.00"
// is grey, while "-0.00" is red. Column 11 is left out because a remark may contain a hyphen
// without being negative.
InventoryShade InventoryCellShade(int col, int row, const std::string& drawnText) {
    if (row < 2 || col < 5 || col > 16 || col == 11) return InventoryShade::None;
    if (col == dcol::NetLessResidual && gbk::trim(drawnText) == "0.00") return InventoryShade::Grey;
    if (drawnText.find('-') != std::string::npos) return InventoryShade::Red;
    return InventoryShade::None;
}

// The detail quantity (column 5) and remark (column 11) are not amounts and keep their own text.
bool InventoryAmountColumn(InventoryLayout layout, int col) {
    if (!IsDetailLayout(layout)) return col >= 3 && col <= 6;
    return (col >= 6 && col <= 10) || col == 12 || col == 13 || col == 16;
}

// The suffix already carries the file extension; a layout other than the first two gets the
// combined title.
std::string InventoryExportTitle(const std::string& setName, InventoryLayout layout) {
    const char* kind = layout == InventoryLayout::Category ? "（类别）.xls"
                       : layout == InventoryLayout::Detail ? "（明细）.xls"
                                                           : "（类别加明细）.xls";
    return gbk::trim(setName) + "_固定资产盘存表" + kind;
}
