/*
 * Turns a statistic number from 1 to 7 into a query over some months of one year and writes the
 * resulting rows into a grid. A checked StatsPeriod supplies the bound values for
 * OpenVoucherStats, and the opened rows then go to FillVoucherStats with the same number. Headings
 * and widths come separately from VoucherStatsLayout. Its columns must stay in the order of
 * kStatFields, because only position links a heading to its field.
 */
#include "books/VoucherStats.h"

#include "books/BooksQuery.h"
#include "books/OutputFrame.h"

const std::array<const char*, kVoucherStatCount> kVoucherStatCaptions = {
    "各月凭证总张数",
    "各月凭证号序列",
    "各月非法凭证号",
    "各月借贷方总计",
    "各月借贷方总计(只显示借贷不平衡者)",
    "各月每张凭证借贷方总计",
    "各月每张凭证借贷方总计(只显示借贷不平衡者)"};

const char* const kNoStatsRowsText = "没有满足条件的记录！";

namespace {

// The columns each statistic writes after year and month (columns 1 and 2), in column
// order from column 3.
const std::array<std::array<const char*, 5>, kVoucherStatCount> kStatFields = {{
    {"pzhMax", "pzhSum", "pzh2Max", nullptr, nullptr},
    {"pzh", "lines", "pzh2", nullptr, nullptr},
    {"pzh", nullptr, nullptr, nullptr, nullptr},
    {"jfjeHJ", "dfjeHJ", "jfjeHJ_ys", "dfjeHJ_ys", nullptr},
    {"jfjeHJ", "dfjeHJ", nullptr, nullptr, nullptr},
    {"pzh", "jfjeHJ", "dfjeHJ", "jfjeHJ_ys", "dfjeHJ_ys"},
    {"pzh", "jfjeHJ", "dfjeHJ", nullptr, nullptr},
}};

bool validStat(int stat) { return stat >= 1 && stat <= kVoucherStatCount; }

}  // namespace

const char* VoucherStatView(int stat) {
    static const char* const views[] = {"Pzh_YMPzhSum", "pzGL",       "Pzh_YMPzhIllegal", "JD_YM0",
                                        "JD_YM_Not",    "JD_YM_pzh0", "JD_YM_Pzh_Not"};
    // A number outside 1 to 7 falls back to the first view instead of indexing past the table.
    return validStat(stat) ? views[stat - 1] : views[0];
}

std::optional<StatsPeriod> CheckStatsPeriod(const std::string& year, const std::string& month1,
                                            const std::string& month2) {
    const std::optional<int> y = CheckedYear(year);
    if (!y) return std::nullopt;
    const std::optional<int> m1 = CheckedWholeNumber("起始月", month1, 1, 12);
    if (!m1) return std::nullopt;
    // The start month is the lower bound here, so it has to be checked first: 5 to 3 is refused,
    // while 5 to 5 is a single month.
    const std::optional<int> m2 = CheckedWholeNumber("终止月", month2, *m1, 12);
    if (!m2) return std::nullopt;
    return StatsPeriod{*y, *m1, *m2};
}

bool OpenVoucherStats(DbQuery& query, const std::string& dbName, int stat, const StatsPeriod& p) {
    // Holds two placeholders, which the last two values of params fill in each branch below.
    const std::string months = "( ( month >= ?) and (month <= ?))";
    std::string sql;
    db::Params params;
    switch (stat) {
        case 2:
            sql = "select year,month,pzh,pzh2,count(*) as lines from pzGL where year = ? and " +
                  months + " group by year,month,pzh,pzh2 order by year,month,pzh,pzh2";
            params = {p.year, p.firstMonth, p.lastMonth};
            break;
        case 1:
        case 3:
            sql = std::string("select * from ") + VoucherStatView(stat) + " where year = ? and " +
                  months + " order by year,month" + (stat == 3 ? ",pzh" : "");
            params = {p.year, p.firstMonth, p.lastMonth};
            break;
        default:
            sql = std::string("select * from ") + VoucherStatView(stat) + " where " + months;
            // Values bind by position: the stored query takes the account bounds and the year,
            // then the outer where takes the months. Reordering them would put a month where the
            // year belongs.
            params = {"0", "z", p.year, p.firstMonth, p.lastMonth};
            break;
    }
    return OpenBooksQuery(query, dbName, sql, params);
}

std::array<StatsColumn, kVoucherStatCols> VoucherStatsLayout(int stat) {
    // Entries start with an empty heading and width -1, so the columns a statistic does not assign
    // below stay hidden.
    std::array<StatsColumn, kVoucherStatCols> c{};
    c[0] = {"行号", 28};
    c[1] = {"年", 60};
    c[2] = {"月", 40};
    switch (stat) {
        case 1:
            c[3] = {"最大凭证号", 80};
            c[4] = {"凭证总张数", 80};
            c[5] = {"最大预算号", 80, true};
            break;
        case 2:
            c[3] = {"凭证号", 80};
            c[4] = {"分录行数", 80};
            c[5] = {"预算号", 80, true};
            break;
        case 3:
            c[3] = {"凭证号", 80};
            break;
        case 4:
            c[3] = {"借方总计", 115};
            c[4] = {"贷方总计", 115};
            c[5] = {"借方总计[预]", 115, true};
            c[6] = {"贷方总计[预]", 115, true};
            break;
        case 5:
            c[3] = {"借方总计", 115};
            c[4] = {"贷方总计", 115};
            break;
        case 6:
            c[3] = {"凭证号", 50};
            c[4] = {"借方总计", 115};
            c[5] = {"贷方总计", 115};
            c[6] = {"借方总计[预]", 115, true};
            c[7] = {"贷方总计[预]", 115, true};
            break;
        case 7:
            c[3] = {"凭证号", 50};
            c[4] = {"借方总计", 115};
            c[5] = {"贷方总计", 115};
            break;
        default:
            break;
    }
    return c;
}

int VoucherStatsColumnWidth(const StatsColumn& column, int zdLX) {
    // The budget flag overrides the column's own width unless zdLX is 1.
    if (column.budget && zdLX != 1) return -1;
    return column.width;
}

void ClearVoucherStatsGrid(IStringGrid& grid) {
    // Cutting the rows first leaves a single body row to blank; the loop starts at column 1 to
    // spare the row number.
    grid.setRowCount(2);
    for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, 1, "");
}

void FillVoucherStats(IStringGrid& grid, db::RecordSet& rows, int stat) {
    ClearVoucherStatsGrid(grid);
    grid.setCell(0, 1, "1");
    if (!rows.Active() || !validStat(stat)) return;
    const auto& fields = kStatFields[size_t(stat - 1)];
    std::array<int, 5> index{};
    // Positions are looked up once, before the loop; an unused slot gets -1 and writes no cell.
    for (size_t i = 0; i < fields.size(); ++i)
        index[i] = fields[i] ? rows.FieldIndex(fields[i]) : -1;
    const int year = rows.FieldIndex("year"), month = rows.FieldIndex("month");
    int r = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++r;
        // The first record uses the row left by the clearing, later ones add one each: three
        // records end with a row count of 4, heading included.
        if (r >= grid.rowCount()) grid.setRowCount(r + 1);
        grid.setCell(0, r, std::to_string(r));
        if (year >= 0) grid.setCell(1, r, rows.Fields(year).AsString());
        if (month >= 0) grid.setCell(2, r, rows.Fields(month).AsString());
        for (size_t i = 0; i < index.size(); ++i)
            if (index[i] >= 0) grid.setCell(3 + int(i), r, rows.Fields(index[i]).AsString());
    }
}

bool VoucherStatsAmountColumn(int stat, int col) {
    if (stat == 4 || stat == 5) return col >= 3;
    // Column 3 holds the voucher number in these two, so amounts begin one column later than in 4
    // and 5.
    if (stat == 6 || stat == 7) return col >= 4;
    return false;
}

bool VoucherStatsOpensVoucher(int stat) { return stat == 2 || stat == 6; }

bool VoucherStatsHintOn(int stat) { return stat == 2 || stat == 6 || stat == 7; }
