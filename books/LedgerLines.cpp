/*
 * Opens the stored ledger queries with bound values and turns their rows into grid text. A request
 * from LedgerFor goes to OpenLedger directly, or through WalkLedgers, which narrows it to one
 * account at a time for codes such as LedgerAccounts gives. The open record set is then the shared
 * state: the balance, filter and fill routines move its cursor and leave it on the first row. The
 * fill routines write just the rows the current filter lets through.
 */
#include "books/LedgerLines.h"

#include <vector>

#include "books/BooksQuery.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kLedgerHeadings[kAmountLayoutCols] = {"行号",   "年",   "月",   "日",   "凭证号",
                                                        "附件数", "摘要", "借方", "贷方", "余额"};

// The name goes into the SQL text itself, not in as a bound value, so it must stay one of these
// literals. Journal is reached through the default branch, as would be an enumerator without a
// case of its own.
const char* LedgerQueryName(LedgerSource source) {
    switch (source) {
        case LedgerSource::General:
            return "zbzz13";
        case LedgerSource::Detail:
            return "zbmxA13";
        case LedgerSource::Auxiliary:
            return "zbmf14";
        default:
            return "zbmf15";
    }
}

std::optional<LedgerSource> LedgerSourceNamed(const std::string& name) {
    // The sources are listed by hand, so one left out here could not be found by name. " ZBZZ13 "
    // matches General.
    for (LedgerSource s : {LedgerSource::General, LedgerSource::Detail, LedgerSource::Auxiliary,
                           LedgerSource::Journal})
        if (gbk::equalNoCase(gbk::trim(name), LedgerQueryName(s))) return s;
    return std::nullopt;
}

LedgerRequest LedgerFor(LedgerSource source, const std::string& code, int year) {
    LedgerRequest r;
    r.source = source;
    r.firstCode = code;
    // Code "1001" gives "1001" to "1001z", which takes in "100101" because digits sort before z,
    // and stops short of "1002".
    r.lastCode = source == LedgerSource::General ? code + "z" : code;
    r.year = year;
    return r;
}

bool OpenLedger(DbQuery& query, const std::string& dbName, const LedgerRequest& request) {
    // The stored query takes (first code, last code, year); the conditions of the
    // statement's own text take the values after them.
    std::string sql = std::string("select * from ") + LedgerQueryName(request.source);
    db::Params params{request.firstCode, request.lastCode, request.year};
    // Placeholders are matched by position, so terms and values are added in the same order.
    // Months 1 to 3 with account 1001 give "where (month >= ?) and (month <= ?) and (kjdm = ?)",
    // with 1, 3 and "1001" following the first three values.
    std::vector<std::string> terms;
    if (request.months) {
        terms.emplace_back("(month >= ?)");
        terms.emplace_back("(month <= ?)");
        params.emplace_back(request.months->first);
        params.emplace_back(request.months->second);
    }
    if (request.auxId) {
        terms.emplace_back("(fzdm1 = ?)");
        params.emplace_back(static_cast<long long>(*request.auxId));
    }
    if (request.account) {
        terms.emplace_back("(kjdm = ?)");
        params.emplace_back(*request.account);
    }
    for (size_t i = 0; i < terms.size(); ++i) sql += (i == 0 ? " where " : " and ") + terms[i];
    return OpenBooksQuery(query, dbName, sql, params);
}

bool LedgerAccounts(const std::string& dbName, LedgerSource source, const std::string& firstCode,
                    const std::string& lastCode, int year, std::vector<std::string>& codes) {
    codes.clear();
    DbQuery query;
    // The general ledger takes the chart's level-1 accounts and uses neither range nor year;
    // WalkLedgers passes over those outside its request. The union drops duplicates, so an account
    // with both lines and an opening row comes once.
    const bool opened =
        source == LedgerSource::General
            ? OpenBooksQuery(query, dbName, "select dm from kjkmGL where jc = 1 order by dm")
            : OpenBooksQuery(query, dbName,
                             "select kjdm from pzGL where year = ? and kjdm >= ? and kjdm <= ? "
                             "union select kjdm from yeGL where year = ? and kjdm >= ? and "
                             "kjdm <= ? order by 1",
                             {year, firstCode, lastCode, year, firstCode, lastCode});
    if (!opened) return false;
    for (query->First(); !query->Eof(); query->Next()) codes.push_back(query->Fields(0).AsString());
    CloseDbQuery(query, true);
    return true;
}

bool WalkLedgers(const std::string& dbName, const LedgerRequest& request,
                 const std::vector<std::string>& codes,
                 const std::function<bool(const std::string& code, db::RecordSet& ledger)>& visit) {
    for (const std::string& code : codes) {
        // The account's own part of the range: the codes that begin with a level-1 code
        // lie between it and it followed by the last character there is (U+10FFFF sorts
        // after every character, whether GBK has it or not); an account as booked is the
        // code itself. The statement's key keeps a general ledger to that one level-1
        // account, whose code may begin another level-1 account's.
        LedgerRequest one = request;
        const bool general = request.source == LedgerSource::General;
        const std::string own = general ? code + "\xF4\x8F\xBF\xBF" : code;
        one.account = code;
        // The account's range is cut to the request's: the later start and the earlier end. For a
        // request "1001" to "1002z", code "1002" gives "1002" to "1002z", while "1003" gives
        // "1003" to "1002z", an empty range skipped without a query.
        one.firstCode = gbk::compareNoCase(code, request.firstCode) > 0 ? code : request.firstCode;
        one.lastCode = gbk::compareNoCase(own, request.lastCode) < 0 ? own : request.lastCode;
        if (gbk::compareNoCase(one.firstCode, one.lastCode) > 0) continue;
        DbQuery ledger;
        if (!OpenLedger(ledger, dbName, one)) return false;
        // The record set is closed right after the visit, so Visit must not keep a reference to
        // it. A stop asked for by Visit is no failure: the walk still returns true.
        const bool goOn = ledger->IsEmpty() || visit(code, *ledger);
        CloseDbQuery(ledger, true);
        if (!goOn) break;
    }
    return true;
}

MonthEndBalances TakeMonthEndBalances(db::RecordSet& ledger) {
    MonthEndBalances balances{};
    if (!ledger.Active()) return balances;
    const bool filtered = ledger.Filtered();
    // A totals-only filter hides the very voucher lines whose balances are wanted, so it is off
    // during the walk.
    ledger.SetFiltered(false);
    // Walking back from the last row: the row before a month total is the month's last
    // voucher line, whose balance is the month's end balance.
    ledger.Last();
    while (!ledger.Bof() && ledger.RecNo() > 0) {
        if (ledger.FieldByName("flag").AsInteger() == 8) {
            // Take a January voucher line with balance 150, then its month total and cumulative
            // line. The walk passes flag 9, meets flag 8, steps back to the voucher line and
            // stores "150" at index 0.
            ledger.Prior();
            if (ledger.Bof()) break;
            const int64_t month = ledger.FieldByName("month").AsInteger();
            if (month >= 1 && month <= 12)
                balances[size_t(month - 1)] = ledger.FieldByName("yeje").AsString();
        }
        ledger.Prior();
    }
    ledger.SetFiltered(filtered);
    ledger.First();
    return balances;
}

void ApplyTotalsOnly(db::RecordSet& ledger, bool totalsOnly) {
    if (!ledger.Active()) return;
    ledger.SetFiltered(false);
    ledger.SetFilter(totalsOnly ? "flag <> 3" : "");
    ledger.SetFiltered(totalsOnly);
    ledger.First();
}

// Both kinds share the same record fields and columns, a foreign amount standing where a quantity
// would and its rate where the price would; only the headings differ.
std::array<std::string, 6> QuantityHeadings(bool foreignCurrency) {
    if (foreignCurrency)
        return {"借方外币", "借方汇率", "贷方外币", "贷方汇率", "余额外币", "余额汇率"};
    return {"借方数量", "借方单价", "贷方数量", "贷方单价", "余额数量", "余额单价"};
}

void ClearLedgerGrid(IStringGrid& grid) {
    grid.setRowCount(2);
    for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, 1, "");
}

std::string PlainNumber(double value, int decimals) {
    return num::text15(VerRoundTo(value, decimals));
}

std::string BalanceSideCaption(int fx) { return fx == 0 ? "余额方向：借方" : "余额方向：贷方"; }

namespace {

// One grid row of a result row: the common columns 0 to 8 of both layouts.
void commonColumns(std::vector<std::string>& cells, int rowNo, db::RecordSet& ledger, int flag) {
    cells[lcol::LineNo] = std::to_string(rowNo);
    cells[lcol::Year] = ledger.FieldByName("year").AsString();
    cells[lcol::Month] = ledger.FieldByName("month").AsString();
    if (flag == 3) {
        cells[lcol::Day] = ledger.FieldByName("day").AsString();
        cells[lcol::Pzh] = ledger.FieldByName("pzh").AsString();
        cells[lcol::Fjs] = ledger.FieldByName("fjs").AsString();
    }
    cells[lcol::Summary] = ledger.FieldByName("zy").AsString();
    // Rounding comes before the test against 0, so 0.004 leaves an empty cell, not a "0".
    const double debit = VerRoundTo(ledger.FieldByName("jfje").AsFloat(), 2);
    const double credit = VerRoundTo(ledger.FieldByName("dfje").AsFloat(), 2);
    if (debit != 0) cells[lcol::Debit] = num::text15(debit);
    if (credit != 0) cells[lcol::Credit] = num::text15(credit);
}

// Rows for every visible result row; the grid keeps at least one data row.
template <class RowWriter>
void fillRows(IStringGrid& grid, db::RecordSet& ledger, RowWriter write) {
    ClearLedgerGrid(grid);
    if (!ledger.Active()) return;
    const int count = ledger.RecordCount();
    // Row 0 holds the headings: 5 lines need 6 rows, and no lines still need 2. RecordCount must
    // agree with the rows visited below, as the loop does not enlarge the grid.
    grid.setRowCount(std::max(2, count + 1));
    std::vector<std::string> cells(size_t(grid.colCount()));
    int row = 0;
    for (ledger.First(); !ledger.Eof(); ledger.Next()) {
        ++row;
        // The row writers skip cells that do not apply, so without this a total line would show
        // the day and voucher of the line before it.
        std::fill(cells.begin(), cells.end(), std::string());
        write(cells, row);
        grid.setRowCells(row, cells);
    }
    ledger.First();
}

}  // namespace

void FillAmountLayout(IStringGrid& grid, db::RecordSet& ledger, bool totalsOnly,
                      const MonthEndBalances& monthEnd) {
    fillRows(grid, ledger, [&](std::vector<std::string>& cells, int row) {
        const int flag = int(ledger.FieldByName("flag").AsInteger());
        commonColumns(cells, row, ledger, flag);
        if (flag < 8) cells[lcol::Balance] = PlainNumber(ledger.FieldByName("yeje").AsFloat(), 2);
        // The month total is known by its summary text, so a cumulative line keeps an empty
        // balance. March takes index 2, in the database's own text and not rounded here.
        if (totalsOnly && gbk::trim(cells[lcol::Summary]) == "月    计" &&
            !cells[lcol::Month].empty()) {
            const int64_t month = ledger.FieldByName("month").AsInteger();
            cells[lcol::Balance] = month >= 1 && month <= 12 ? monthEnd[size_t(month - 1)] : "";
        }
    });
}

void FillQuantityLayout(IStringGrid& grid, db::RecordSet& ledger) {
    fillRows(grid, ledger, [&](std::vector<std::string>& cells, int row) {
        const int flag = int(ledger.FieldByName("flag").AsInteger());
        commonColumns(cells, row, ledger, flag);
        // A grid narrower than 16 columns gets the common columns alone, which keeps the writes
        // below inside the vector.
        if (cells.size() < size_t(kQuantityLayoutCols)) return;
        cells[lcol::DebitQty] = PlainNumber(ledger.FieldByName("jfsl").AsFloat(), 4);
        cells[lcol::DebitPrice] = PlainNumber(ledger.FieldByName("jfdj").AsFloat(), 4);
        cells[lcol::CreditQty] = PlainNumber(ledger.FieldByName("dfsl").AsFloat(), 4);
        cells[lcol::CreditPrice] = PlainNumber(ledger.FieldByName("dfdj").AsFloat(), 4);
        if (flag < 8) {
            cells[lcol::Balance] = PlainNumber(ledger.FieldByName("yeje").AsFloat(), 2);
            cells[lcol::BalanceQty] = PlainNumber(ledger.FieldByName("yesl").AsFloat(), 4);
            cells[lcol::BalancePrice] = PlainNumber(ledger.FieldByName("yedj").AsFloat(), 4);
        }
    });
}
