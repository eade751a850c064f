/*
 * Shows one year's opening balances at a chosen level. OpenBalanceSummary opens the level's query;
 * SumBalanceSummary and LoadBalanceSummary then each walk the open record set from its first row
 * to the end. The auxiliary query names its fields differently from the other two, so both must be
 * given the level that was opened. The column number 0 to 13 ties headings, widths, cells and
 * total texts together, so moving a column means changing all of them.
 */
#include "opening/BalanceSummary.h"

#include <vector>

#include "books/BooksQuery.h"
#include "books/OutputFrame.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace {

// The position is the column number. A missing entry would compile as a null pointer, which
// SummaryHeading cannot turn into a string.
const char* const kHeadings[kSummaryColumns] = {"行号",
                                                "年",
                                                "会计科目代码",
                                                "会计科目名称",
                                                "辅助科目名称",
                                                "方向",
                                                "年初余额",
                                                "年初数量余额",
                                                "月初借方累计",
                                                "月初贷方累计",
                                                "月初余额",
                                                "月初借方数量累计",
                                                "月初贷方数量累计",
                                                "月初数量余额"};

std::string figure(db::RecordSet& q, const char* field, int decimals) {
    // Rounding comes before the zero test, so 0.004 at 2 decimals gives an empty cell.
    const double v = VerRoundTo(q.FieldByName(field).AsFloat(), decimals);
    return v == 0 ? std::string() : num::text15(v);
}

}  // namespace

std::string SummaryQueryNameOf(SummaryLevel level) {
    switch (level) {
        case SummaryLevel::Detail:
            return "YE_NC_kmmx1";
        case SummaryLevel::Auxiliary:
            return "YE_NC_kmfz1";
        default:
            return "YE_NC_kmzz1";
    }
}

SummaryLevel SummaryLevelOf(const std::string& queryName) {
    // The name is trimmed and lowered first, so the literals below must stay in lower case.
    const std::string n = gbk::asciiLower(gbk::trim(queryName));
    if (n == "ye_nc_kmmx1") return SummaryLevel::Detail;
    if (n == "ye_nc_kmfz1") return SummaryLevel::Auxiliary;
    return SummaryLevel::General;
}

std::string SummaryHeading(int col) {
    return col >= 0 && col < kSummaryColumns ? kHeadings[col] : std::string();
}

// Columns 4 and 7 need the auxiliary level, 8 to 10 need showAll, and 11 to 13 need both: column
// 13 at Auxiliary without showAll gives -1.
int SummaryColumnWidth(int col, SummaryLevel level, bool showAll) {
    const bool aux = level == SummaryLevel::Auxiliary;
    switch (col) {
        case 0:
            return 28;
        case 1:
        case 5:
            return 40;
        case 2:
            return 80;
        case 3:
            return 160;
        case 4:
            return aux ? 120 : -1;
        case 6:
            return 100;
        case 7:
            return aux ? 100 : -1;
        case 8:
        case 9:
        case 10:
            return showAll ? 100 : -1;
        case 11:
        case 12:
        case 13:
            return aux && showAll ? 100 : -1;
        default:
            return -1;
    }
}

bool SummaryAmountColumn(int col) { return col == 6 || col == 8 || col == 9 || col == 10; }

bool SummaryQuantityColumn(int col) { return col == 7 || col == 11 || col == 12 || col == 13; }

bool OpenBalanceSummary(DbQuery& query, const std::string& dbName, const std::string& queryName,
                        const std::string& yearText) {
    // Closed before the year is checked, so a bad year does not leave the previous result open.
    CloseDbQuery(query, true);
    const std::optional<int> year = WholeNumber(yearText);
    if (!year) return false;
    // A query name cannot be a bound value. Passing it through the level and back means that one
    // of three fixed names enters the SQL, whatever text came in.
    return OpenBooksQuery(query, dbName,
                          "select * from " + SummaryQueryNameOf(SummaryLevelOf(queryName)),
                          {"0", "z", *year});
}

SummaryTotals SumBalanceSummary(db::RecordSet& q, SummaryLevel level) {
    const bool aux = level == SummaryLevel::Auxiliary;
    SummaryTotals t;
    for (q.First(); !q.Eof(); q.Next()) {
        const double nc = q.FieldByName(aux ? "ncJE" : "ncje1").AsFloat();
        const double je = q.FieldByName(aux ? "JE" : "je1").AsFloat();
        // A null kjfx counts as credit. LoadBalanceSummary labels rows by the same test, and the
        // two must agree or a row shown as 贷方 would add to the debit totals.
        const bool debitSide =
            !q.FieldByName("kjfx").IsNull() && q.FieldByName("kjfx").AsInteger() == 0;
        (debitSide ? t.yearStartDebit : t.yearStartCredit) += nc;
        (debitSide ? t.monthStartDebit : t.monthStartCredit) += je;
        // Accumulated debits and credits are summed over both balance sides, unlike the year-start
        // and month-start figures.
        t.debits += q.FieldByName(aux ? "jfjeLJ" : "jfjelj1").AsFloat();
        t.credits += q.FieldByName(aux ? "dfjeLJ" : "dfjelj1").AsFloat();
    }
    // Rounding once at the end removes the drift of the additions: ten times 0.1 sums to slightly
    // under 1 and becomes 1. A new total must be added to this list to be rounded.
    for (double* v : {&t.yearStartDebit, &t.yearStartCredit, &t.debits, &t.credits,
                      &t.monthStartDebit, &t.monthStartCredit})
        *v = VerRoundTo(*v, 2);
    return t;
}

void LoadBalanceSummary(IStringGrid& g, db::RecordSet& q, SummaryLevel level) {
    const bool aux = level == SummaryLevel::Auxiliary;
    // Shrinks the grid to the heading row and one blank row, which drops the rows of an earlier
    // load and is what an empty result shows.
    g.setRowCount(2);
    g.setRowCells(1, std::vector<std::string>(kSummaryColumns));
    int row = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        ++row;
        // Row 1 fits the two rows set above; from row 2 on the grid grows by one each time.
        if (row >= g.rowCount()) g.setRowCount(row + 1);
        // Fresh cells for each row, so columns 4, 7 and 11 to 13 stay empty below the auxiliary
        // level.
        std::vector<std::string> cells(kSummaryColumns);
        cells[0] = std::to_string(row);
        cells[1] = q.AsString("year");
        cells[2] = q.AsString(aux ? "kjdm" : "dm");
        cells[3] = q.AsString(aux ? "kjkmmc" : "mc");
        if (aux) cells[4] = q.AsString("fzkmmc");
        const db::Field fx = q.FieldByName("kjfx");
        cells[5] = !fx.IsNull() && fx.AsInteger() == 0 ? "借方" : "贷方";
        if (aux) {
            cells[6] = figure(q, "ncJE", 2);
            cells[7] = figure(q, "ncSL", 4);
            cells[8] = figure(q, "jfjeLJ", 2);
            cells[9] = figure(q, "dfjeLJ", 2);
            cells[10] = figure(q, "JE", 2);
            cells[11] = figure(q, "jfslLJ", 4);
            cells[12] = figure(q, "dfslLJ", 4);
            cells[13] = figure(q, "SL", 4);
        } else {
            cells[6] = figure(q, "ncje1", 2);
            cells[8] = figure(q, "jfjelj1", 2);
            cells[9] = figure(q, "dfjelj1", 2);
            cells[10] = figure(q, "je1", 2);
        }
        g.setRowCells(row, cells);
    }
}

// Columns 6 and 10 show two totals because their rows mix debit and credit balances, which are not
// netted. The totals arrive already rounded from SumBalanceSummary.
std::string SummaryColumnTotalText(int col, const SummaryTotals& t) {
    switch (col) {
        case 6:
            return "本列借方合计=" + num::text15(t.yearStartDebit) + "\n" +
                   "本列贷方合计=" + num::text15(t.yearStartCredit);
        case 8:
            return "本列合计=" + num::text15(t.debits);
        case 9:
            return "本列合计=" + num::text15(t.credits);
        case 10:
            return "本列借方合计=" + num::text15(t.monthStartDebit) + "\n" +
                   "本列贷方合计=" + num::text15(t.monthStartCredit);
        default:
            return {};
    }
}
