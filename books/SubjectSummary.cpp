/*
 * Reads per-subject monthly debit and credit sums from one of three stored views and turns them
 * into grid cells, column totals, a caption and the target of a double click. OpenSubjectSummary
 * binds the period and opens the rows; the totals, the grid fill and the ledger lookup then walk
 * that same record set. They share its cursor, so the totals and the fill rewind to the first row,
 * while the lookup returns to the row it started from. The voucher count runs on a query of its
 * own and reaches the caption as optional text.
 */
#include "books/SubjectSummary.h"

#include "books/BooksQuery.h"
#include "books/OutputFrame.h"
#include "core/MyVer.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kSummaryNoDataText = "没有显示数据！注意：输入正确的年、月后，还须再点击账套！";
const char* const kSummaryTooFewRowsText = "录入年月、然后点击一个账套名称才能显示数据！";

const std::array<const char*, kSummaryCols> kSummaryHeadings = {
    "行号",     "年",       "月",       "科目代码",   "科目名称",
    "辅助科目", "借方合计", "贷方合计", "☆ 借方合计", "☆ 贷方合计"};

const char* SummaryViewName(SummaryLevel level) {
    switch (level) {
        case SummaryLevel::General:
            return "JD_YM_kmzz";
        case SummaryLevel::Detail:
            return "JD_YM_kmmx1";
        default:
            return "JD_YM_kmfz1";
    }
}

bool OpenSubjectSummary(DbQuery& query, const std::string& dbName, SummaryLevel level,
                        const StatsPeriod& p) {
    // The auxiliary name sorts ahead of year and month, so the months of one account and auxiliary
    // subject stay together.
    const char* order =
        level == SummaryLevel::Auxiliary ? " kjdm,fzkmmc,year,month " : " kjdm,year,month ";
    const std::string sql = std::string("select * from ") + SummaryViewName(level) +
                            " where ( month >= ? and month <= ?)" + " order by " + order;
    // Values bind by position: the view's own code range and year come first, then the two month
    // marks of the where clause. Swapping them would filter by the wrong values.
    return OpenBooksQuery(query, dbName, sql, {"0", "z", p.year, p.firstMonth, p.lastMonth});
}

SummaryTotals SumSummaryTotals(db::RecordSet& rows) {
    SummaryTotals t;
    if (!rows.Active()) return t;
    // An absent column gives a negative index and leaves its total at 0 instead of stopping the
    // walk.
    const int jf = rows.FieldIndex("jfjeHJ"), df = rows.FieldIndex("dfjeHJ");
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (jf >= 0) t.debit += rows.Fields(jf).AsFloat();
        if (df >= 0) t.credit += rows.Fields(df).AsFloat();
    }
    rows.First();
    return t;
}

// A voucher repeats its number and attachment count on each of its lines, so the inner DISTINCT
// folds them before counting: three lines of voucher 5 with 2 attachments give one voucher and 2
// attachments, not 3 and 6.
std::optional<VoucherCount> CountPeriodVouchers(const std::string& dbName, const StatsPeriod& p) {
    DbQuery count;
    const bool opened = OpenBooksQuery(
        count, dbName,
        "SELECT a.year, count(*) AS pzhSum, sum(fjs) AS fjsSum FROM (SELECT DISTINCT year, month, "
        "pzh,fjs FROM pzGL where ((year = ?) and ((month >= ?) and (month <= ?)))) As a GROUP by "
        "year",
        {p.year, p.firstMonth, p.lastMonth});
    std::optional<VoucherCount> out;
    // The GROUP BY matters here: a period without lines yields no row at all, whereas a bare
    // aggregate would return one row with a count of 0.
    if (opened && !count->IsEmpty()) {
        count->First();
        out = VoucherCount{count->AsString("pzhSum"), count->AsString("fjsSum")};
        if (out->attachments.empty()) out->attachments = "0";
    }
    // Runs after a failed open too; the counts have already been copied into strings.
    CloseDbQuery(count, true);
    return out;
}

std::string SummaryCaption(const std::string& setName, int beginYear, int beginMonth, int jzYear,
                           int jzMonth, const std::optional<VoucherCount>& counts) {
    std::string c = setName + "(启用年月：" + std::to_string(beginYear) + "." +
                    std::to_string(beginMonth) + "；" + "记账年月：" + std::to_string(jzYear) +
                    "." + std::to_string(jzMonth);
    // The closing bracket is added after this step, so the caption stays balanced with or without
    // counts.
    if (counts) c += "；凭证数：" + counts->vouchers + "；附件数：" + counts->attachments;
    return c + ")";
}

std::array<int, kSummaryCols> SummaryWidths(SummaryLevel level, bool showQuantities) {
    const bool aux = level == SummaryLevel::Auxiliary;
    // The quantity columns need both the auxiliary level and the option; at other levels the
    // option has no effect.
    const int qty = aux && showQuantities ? 100 : -1;
    return {28, 40, 30, 80, 180, aux ? 120 : -1, 100, 100, qty, qty};
}

void ClearSummaryGrid(IStringGrid& grid) {
    grid.setRowCount(2);
    // Row 0 keeps its headings. Column 0 is skipped because it holds the row number, written
    // below.
    for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, 1, "");
    grid.setCell(0, 1, "1");
}

namespace {

// The plain text of a sum rounded to Decimals, empty for 0.
std::string sumText(const db::Value& v, int decimals) {
    // The comparison follows the rounding, so a sum whose rounded text is "0" leaves an empty
    // cell, not just an exact zero.
    const std::string t = RoundedText(v.asFloat(), decimals);
    return t == "0" ? std::string() : t;
}

}  // namespace

// Clearing comes first, so an inactive or empty record set leaves one blank body row numbered 1.
void FillSubjectSummary(IStringGrid& grid, db::RecordSet& rows, SummaryLevel level) {
    ClearSummaryGrid(grid);
    if (!rows.Active()) return;
    const bool aux = level == SummaryLevel::Auxiliary;
    // The account name comes from kjkmmc at the auxiliary level and from mc otherwise. Columns not
    // looked up keep -1, which the code below treats like a missing column.
    const int year = rows.FieldIndex("year"), month = rows.FieldIndex("month"),
              code = rows.FieldIndex("kjdm"), name = rows.FieldIndex(aux ? "kjkmmc" : "mc"),
              jf = rows.FieldIndex("jfjeHJ"), df = rows.FieldIndex("dfjeHJ"),
              auxName = aux ? rows.FieldIndex("fzkmmc") : -1,
              jfsl = aux ? rows.FieldIndex("jfslHJ") : -1,
              dfsl = aux ? rows.FieldIndex("dfslHJ") : -1;
    auto text = [&rows](int index) {
        return index >= 0 ? rows.Fields(index).AsString() : std::string();
    };
    int r = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++r;
        // The cleared grid already has room for r = 1; r = 2 raises the count to 3, and so on, so
        // no spare row is left at the end.
        if (r >= grid.rowCount()) grid.setRowCount(r + 1);
        grid.setCell(0, r, std::to_string(r));
        grid.setCell(1, r, text(year));
        grid.setCell(2, r, text(month));
        grid.setCell(3, r, text(code));
        grid.setCell(4, r, text(name));
        grid.setCell(6, r, jf >= 0 ? sumText(rows.Fields(jf).value(), 2) : "");
        grid.setCell(7, r, df >= 0 ? sumText(rows.Fields(df).value(), 2) : "");
        if (aux) {
            grid.setCell(5, r, text(auxName));
            grid.setCell(8, r, jfsl >= 0 ? sumText(rows.Fields(jfsl).value(), 4) : "");
            grid.setCell(9, r, dfsl >= 0 ? sumText(rows.Fields(dfsl).value(), 4) : "");
        }
    }
    rows.First();
}

// Columns 6 and 7 must stay those into which FillSubjectSummary writes the debit and credit sums.
std::string SummaryColumnSumText(int col, const SummaryTotals& totals) {
    if (col == 6) return "本列合计=" + num::text15(totals.debit);
    if (col == 7) return "本列合计=" + num::text15(totals.credit);
    return {};
}

std::optional<LedgerTarget> SummaryLedgerTarget(db::RecordSet& rows, SummaryLevel level, int col,
                                                const std::string& code,
                                                const std::string& auxName) {
    // The blank body row of an empty grid has no code and so opens nothing.
    if (gbk::trim(code).empty()) return std::nullopt;
    LedgerTarget t;
    t.kind = level == SummaryLevel::General ? 0 : 1;
    // Left of column 5 the auxiliary name is ignored, so an auxiliary row opens the plain detail
    // ledger (kind 1) there.
    const std::string name =
        level == SummaryLevel::Auxiliary && col >= 5 ? gbk::trim(auxName) : std::string();
    if (name.empty()) return t;
    t.kind = 2;
    t.auxName = name;
    // From here on each exit keeps kind 2 and the name; auxId stays empty if the rows cannot be
    // searched or none matches.
    if (!rows.Active()) return t;
    const int fz = rows.FieldIndex("fzkmmc"), kj = rows.FieldIndex("kjdm"),
              id = rows.FieldIndex("fzdm1");
    if (fz < 0 || kj < 0 || id < 0) return t;
    const db::RecordSet::Bookmark at = rows.GetBookmark();
    for (rows.First(); !rows.Eof(); rows.Next())
        if (gbk::trim(rows.Fields(fz).AsString()) == name &&
            gbk::trim(rows.Fields(kj).AsString()) == gbk::trim(code)) {
            // The same pair can recur once per month, so the first match is enough.
            t.auxId = rows.Fields(id).AsString();
            break;
        }
    if (at) rows.GotoBookmark(at);
    return t;
}
