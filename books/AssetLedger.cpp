/*
 * Builds the ledger of a single fixed asset, with cost and depreciation movements merged into
 * shared grid rows. AssetAccountRange comes first, because QueryAssetLedger binds the code range
 * it stores; the rows of all assets in that range are then held in one open query. FillAssetLedger
 * filters that query to one asset, collects the row keys in a first pass, writes the lines in a
 * second, and finally carries the balances down the grid. The months before the range supply only
 * starting balances and get no rows.
 */
#include "books/AssetLedger.h"

#include <map>
#include <tuple>

#include "books/BooksQuery.h"
#include "books/OutputFrame.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

// The two heading rows and the widths are parallel lists of 18 entries, indexed by the acol
// positions.
const std::vector<std::string> kAssetLedgerHeadings0 = {
    "行", "年",   "月", "日", "凭证", "附件", "摘要", "数量", "单价",
    "",   "原值", "",   "",   "折旧", "",     "净值", "",     ""};
const std::vector<std::string> kAssetLedgerHeadings1 = {
    "号",   "",     "",     "",     "号",   "数",   "", "", "",
    "借方", "贷方", "余额", "借方", "贷方", "余额", "", "", ""};
const std::vector<int> kAssetLedgerWidths = {28,  40,  30,  30,  40,  40,  185, 120, 120,
                                             120, 120, 120, 120, 120, 120, 120, -1,  -1};

// Serves the map lookup in FillAssetLedger, where two keys that are not less than each other count
// as the same row. The display order comes from the query, not from this comparison.
bool AssetLedgerKey::operator<(const AssetLedgerKey& o) const {
    return std::tie(year, month, flag, pzh, xh) < std::tie(o.year, o.month, o.flag, o.pzh, o.xh);
}

namespace {

double number(db::RecordSet& rs, const char* field) {
    const db::Field f = rs.FieldByName(field);
    return f.IsNull() ? 0.0 : f.AsFloat();
}

int integer(db::RecordSet& rs, const char* field) { return int(rs.FieldByName(field).AsInteger()); }

AssetLedgerKey keyOf(db::RecordSet& rs) {
    return {integer(rs, "year"), integer(rs, "month"), integer(rs, "flag"), integer(rs, "pzh"),
            integer(rs, "XhinPzh")};
}

// A blank cell gives no value instead of 0, which lets the carry-down tell a missing balance from
// a real balance of 0.
std::optional<double> cellNumber(const IStringGrid& grid, int col, int row) {
    const std::string t = gbk::trim(grid.cell(col, row));
    if (t.empty()) return std::nullopt;
    return num::parse(t);
}

}  // namespace

bool AssetAccountRange(AssetLedger& ledger, const std::string& dbName) {
    // Cleared before the query, so a failure leaves an empty range and not that of another set.
    ledger.RangeStart.clear();
    ledger.RangeEnd.clear();
    DbQuery q;
    if (!OpenBooksQuery(q, dbName, "select dm,sx from kjkmGL where (sx=13) or (sx=14) order by dm"))
        return false;
    if (q->RecordCount() == 0) return false;
    q->First();
    ledger.RangeStart = q->AsString("dm");
    q->Last();
    // The added "z" makes the upper bound take in longer codes that begin with the highest one:
    // "160201" sorts before "1602z".
    ledger.RangeEnd = q->AsString("dm") + "z";
    return true;
}

bool QueryAssetLedger(AssetLedger& ledger, const std::string& dbName, AssetLedgerPart what,
                      int year, int firstMonth, int lastMonth) {
    if (what != AssetLedgerPart::Lines &&
        !OpenBooksQuery(ledger.AssetList, dbName,
                        "select * from fzkmGL where (bh=13) or (bh=14) order by mc"))
        return false;
    // Reading the list alone leaves year and months untouched, so they still describe the ledger
    // rows read earlier. FillAssetLedger depends on this, as it separates opening balances from
    // shown rows by FirstMonth.
    if (what == AssetLedgerPart::List) return true;
    ledger.Year = year;
    ledger.FirstMonth = firstMonth;
    ledger.LastMonth = lastMonth;
    // The months before the range come along: they give the balances the range starts
    // from. A start after the end shows nothing, as asked.
    return OpenBooksQuery(
        ledger.Ledger, dbName, "select * from gdzc_mx1 where (month<=?)",
        {ledger.RangeStart, ledger.RangeEnd, year, firstMonth <= lastMonth ? lastMonth : 0});
}

std::vector<ListEntry> AssetListEntries(AssetLedger& ledger) {
    std::vector<ListEntry> out;
    // A list query that was not opened gives an empty list.
    if (!ledger.AssetList || !ledger.AssetList->Active()) return out;
    db::RecordSet& t = *ledger.AssetList;
    for (t.First(); !t.Eof(); t.Next()) {
        const std::string name = t.AsString("mc");
        out.push_back({name, t.AsString("ID"), name});
    }
    return out;
}

void InitAssetLedgerGrid(IStringGrid& grid) {
    // The grid must have its two heading rows before the texts are written; the clearing at the
    // end does not touch them.
    grid.setRowCount(3);
    for (int c = 0; c < kAssetLedgerCols && c < grid.colCount(); ++c) {
        grid.setCell(c, 0, kAssetLedgerHeadings0[size_t(c)]);
        grid.setCell(c, 1, kAssetLedgerHeadings1[size_t(c)]);
    }
    ClearAssetLedgerGrid(grid);
}

void ClearAssetLedgerGrid(IStringGrid& grid) {
    grid.setRowCount(3);
    for (int r = 2; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, "");
}

// Writes only the money columns of its own account, so a cost line and a depreciation line with
// equal keys fill one row side by side. Day, attachments and summary are shared, and the later
// line's text stands.
void PutAssetLedgerLine(IStringGrid& grid, db::RecordSet& line, int index, int attribute) {
    const int row = index + 2;
    grid.setCell(acol::Day, row, line.AsString("day"));
    grid.setCell(acol::Fjs, row, line.AsString("fjs"));
    grid.setCell(acol::Zy, row, line.AsString("zy"));
    const int flag = integer(line, "flag");
    const double jf = number(line, "jfje"), df = number(line, "dfje");
    double quantity = 0, price = 0;
    // Rows with flag 0 or 1 show the quantity and price of the balance; other rows show those of
    // the movement.
    if (flag == 0 || flag == 1) {
        quantity = number(line, "yesl");
        price = number(line, "yedj");
    } else {
        if (df != 0) {
            quantity = number(line, "dfsl") - number(line, "jfsl");
            price = number(line, "dfdj");
        }
        // A debit amount decides over a credit amount.
        if (jf != 0) {
            // The quantity is net on the side that decides: 3 pieces debit and 1 credit show 2. If
            // neither side has an amount, both cells are left alone.
            quantity = number(line, "jfsl") - number(line, "dfsl");
            price = number(line, "jfdj");
        }
    }
    // Zeros are not written, so a line without a quantity does not wipe the one another line put
    // in the same row.
    if (quantity != 0) grid.setCell(acol::Quantity, row, num::text15(quantity));
    if (price != 0) grid.setCell(acol::Price, row, num::text15(price));
    // Relies on debit, credit and balance standing next to each other: columns 9 to 11 for cost,
    // 12 to 14 for depreciation.
    const int base = attribute == 14 ? acol::CostDr : acol::DeprDr;
    if (jf != 0) grid.setCell(base, row, num::text15(jf));
    if (df != 0) grid.setCell(base + 1, row, num::text15(df));
    // Written even when 0, because a blank cell would be taken as missing and filled with an older
    // balance.
    grid.setCell(base + 2, row, num::text15(number(line, "yeje")));
}

void FillAssetLedger(IStringGrid& grid, AssetLedger& ledger, int64_t assetId) {
    ClearAssetLedgerGrid(grid);
    ledger.Keys.clear();
    // The grid and keys are already emptied here, so a missing query or an id of 0 or less shows
    // an empty ledger instead of the previous asset.
    if (!ledger.Ledger || !ledger.Ledger->Active() || assetId <= 0) return;
    db::RecordSet& t = *ledger.Ledger;
    // The id is the list's own integer, never typed text.
    t.SetFilter("(fzdm1 = " + std::to_string(assetId) + ")");
    t.SetFiltered(true);

    // Balances at the end of the month before the range, and the keys of the shown rows in
    // the query's order (year, month, flag, voucher, line).
    std::optional<double> costBefore, deprBefore;
    std::map<AssetLedgerKey, int> indexOf;
    for (t.First(); !t.Eof(); t.Next()) {
        const int month = integer(t, "month");
        const int flag = integer(t, "flag");
        const bool cost = integer(t, "kjsx") == 14;
        if (month < ledger.FirstMonth) {
            // Total rows before the range are skipped; of the remaining rows the last one read
            // sets the opening balance. With a range from March, the last ordinary row of January
            // or February counts.
            if (flag == 8 || flag == 9) continue;
            (cost ? costBefore : deprBefore) = number(t, "yeje");
            continue;
        }
        const AssetLedgerKey key = keyOf(t);
        // Only a new key gets a row. A second record with the same key, such as the depreciation
        // side of a line, finds the index already there.
        if (indexOf.emplace(key, int(ledger.Keys.size())).second) ledger.Keys.push_back(key);
    }
    if (ledger.Keys.empty()) {
        // The filter must come off on this way out too, since the query is shared by all assets.
        t.SetFiltered(false);
        return;
    }
    // Ties grid row r to Keys[r - 2], which the carry-down loop below uses without a check.
    grid.setRowCount(2 + int(ledger.Keys.size()));
    for (size_t i = 0; i < ledger.Keys.size(); ++i) {
        const AssetLedgerKey& k = ledger.Keys[i];
        const int row = int(i) + 2;
        grid.setCell(0, row, std::to_string(i + 1));
        grid.setCell(acol::Year, row, std::to_string(k.year));
        grid.setCell(acol::Month, row, std::to_string(k.month));
        grid.setCell(acol::Flag, row, std::to_string(k.flag));
        grid.setCell(acol::Pzh, row, std::to_string(k.pzh));
        grid.setCell(acol::Xh, row, std::to_string(k.xh));
    }
    for (t.First(); !t.Eof(); t.Next()) {
        if (integer(t, "month") < ledger.FirstMonth) continue;
        // The lookup throws on an unknown key, so this pass must skip exactly the months the first
        // pass skipped and run under the same filter.
        const int index = indexOf.at(keyOf(t));
        PutAssetLedgerLine(grid, t, index, integer(t, "kjsx") == 14 ? 14 : 13);
    }
    t.SetFiltered(false);

    // Carry both balances down: a row without one takes the last seen; the total rows
    // take the balances of the row before them.
    std::optional<double> last[2] = {costBefore, deprBefore};
    const int balanceCols[2] = {acol::CostBalance, acol::DeprBalance};
    for (int row = 2; row < grid.rowCount(); ++row) {
        const int flag = int(ledger.Keys[size_t(row - 2)].flag);
        for (int i = 0; i < 2; ++i) {
            const int col = balanceCols[i];
            const std::optional<double> shown = cellNumber(grid, col, row);
            // Total rows take the carried balance even if they brought their own. Example: cost
            // 10000 in one row and only a depreciation balance of 200 in the next; the next row
            // then shows cost 10000 and a net value of 9800.
            if (flag == 8 || flag == 9 || !shown) {
                grid.setCell(col, row, last[i] ? num::text15(*last[i]) : std::string());
            } else {
                last[i] = shown;
            }
        }
        const double net = cellNumber(grid, acol::CostBalance, row).value_or(0) -
                           cellNumber(grid, acol::DeprBalance, row).value_or(0);
        grid.setCell(acol::Net, row, num::text15(net));
        // Only rows of flag 3 keep day, voucher number and attachments. The cells are blanked
        // here, while Keys still holds the full key of the row.
        if (flag != 3) {
            grid.setCell(acol::Day, row, "");
            grid.setCell(acol::Pzh, row, "");
            grid.setCell(acol::Fjs, row, "");
        }
    }
}

// Needs the voucher number from the grid, which FillAssetLedger leaves only on rows of flag 3, so
// a balance or total row opens nothing.
std::optional<AssetLedgerVoucher> AssetLedgerVoucherAt(const IStringGrid& grid, int row) {
    if (row < 2 || row >= grid.rowCount()) return std::nullopt;
    const std::optional<int> y = WholeNumber(grid.cell(acol::Year, row));
    const std::optional<int> m = WholeNumber(grid.cell(acol::Month, row));
    const std::optional<int> p = WholeNumber(grid.cell(acol::Pzh, row));
    if (!y || !m || !p) return std::nullopt;
    return AssetLedgerVoucher{*y, *m, *p};
}

// Seven fixed columns are 0 to 6, ending with the summary.
int AssetLedgerFixedCols(bool lockToSummary) { return lockToSummary ? 7 : 1; }
