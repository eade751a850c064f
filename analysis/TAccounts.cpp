/*
 * Reads a month's first-level balances and voucher lines, builds them into four-column T-accounts
 * and lays these out on a panel and on a worksheet. LoadTAccountQueries fills the data from which
 * BuildTAccounts makes the cells. ComputeTAccountMetrics supplies the sizes for ArrangeTAccounts,
 * whose pixel positions WriteTAccountSheet converts back into sheet cells, so both need the same
 * metrics. The marking functions work on cell texts in the form BuildTAccounts gives them, such as
 * "#12" for a voucher.
 */
#include "analysis/TAccounts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/AnalysisGrid.h"
#include "books/BooksQuery.h"
#include "platform/base/Log.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

const char* const TAccountNoDataTail = "本年月没有数据！请重选！";

namespace {

// One balance row per first-level code, in the direction of the first-level account.
bool readBalances(const std::string& dbName, int year, int month,
                  const std::map<std::string, int>& directions, std::vector<TAccountBalance>& out) {
    out.clear();
    DbQuery q;
    if (!OpenBooksQuery(q, dbName, "select * from JDY_YM_Kmzz1",
                        {std::string("0"), std::string("z"), year, month}))
        return false;
    // Maps each code to its index in out. An index stays valid when push_back moves the elements,
    // which a pointer would not.
    std::map<std::string, size_t> at;
    for (q->First(); !q->Eof(); q->Next()) {
        TAccountBalance b;
        b.kjdm = q->AsString("kjdm");
        b.mc = q->AsString("mc");
        b.kjfx = int(q->FieldByName("kjfx").AsFloat());
        b.ncYE0 = q->FieldByName("ncYE0").AsFloat();
        b.ncYE1 = q->FieldByName("ncYE1").AsFloat();
        b.jfYJ = q->FieldByName("jfYJ").AsFloat();
        b.dfYJ = q->FieldByName("dfYJ").AsFloat();
        b.jfLJ = q->FieldByName("jfLJ").AsFloat();
        b.dfLJ = q->FieldByName("dfLJ").AsFloat();
        b.YE = q->FieldByName("YE").AsFloat();
        const auto d = directions.find(b.kjdm);
        // A code without a first-level entry keeps the direction of its own row.
        const int own = d != directions.end() ? d->second : b.kjfx;
        const bool other = (own == 0) != (b.kjfx == 0);
        // Balances change sign with the direction, while debit and credit turnover stay on their
        // sides. For an account of direction 0, a row of direction 1 with balance 30 counts as
        // -30; joined to one of 100 it leaves 70.
        if (other) {
            b.ncYE0 = -b.ncYE0;
            b.ncYE1 = -b.ncYE1;
            b.YE = -b.YE;
            b.kjfx = own;
        }
        const auto [it, fresh] = at.emplace(b.kjdm, out.size());
        if (fresh) {
            out.push_back(b);
            continue;
        }
        TAccountBalance& a = out[it->second];
        a.ncYE0 += b.ncYE0;
        a.ncYE1 += b.ncYE1;
        a.jfYJ += b.jfYJ;
        a.dfYJ += b.dfYJ;
        a.jfLJ += b.jfLJ;
        a.dfLJ += b.dfLJ;
        a.YE += b.YE;
    }
    // Rounding waits until all rows are added, which clears the small binary remainders of the
    // sums.
    for (auto& a : out)
        for (double* v : {&a.ncYE0, &a.ncYE1, &a.jfYJ, &a.dfYJ, &a.jfLJ, &a.dfLJ, &a.YE})
            *v = num::roundHalfAway(*v, 2);
    return true;
}

std::string text(double v) { return FigureText(v); }

// Whole-number scaling that rounds up: 9 at 75 percent is 6.75 and becomes 7. A positive size thus
// does not shrink to 0 under a positive zoom.
int scaled(int value, int zoom) { return (value * zoom + 99) / 100; }

// Accepts whole numbers from 1 to 100000 and gives nothing for the rest, such as 0 or 1.5, so that
// the caller falls back on its last value. The upper limit also keeps the conversion to int in
// range.
std::optional<int> wholeNumber(const std::string& t) {
    const auto v = num::parse(gbk::trim(t));
    if (!v || *v != std::floor(*v) || *v <= 0 || *v > 100000) return std::nullopt;
    return int(*v);
}

}  // namespace

bool LoadTAccountQueries(const std::string& dbName, int year, int month, int beginYear,
                         int beginMonth, TAccountData& data) {
    // Data of an earlier load is dropped at once. A false return can leave the new data half
    // filled, for example balances without voucher lines.
    data = {};
    data.Year = year;
    data.Month = month;
    data.BeginYear = beginYear;
    data.BeginMonth = beginMonth;
    std::map<std::string, int> directions;
    {
        DbQuery q;
        if (!OpenBooksQuery(q, dbName, "select dm, fx from kjkmGL where jc = 1")) return false;
        for (q->First(); !q->Eof(); q->Next())
            directions[q->AsString("dm")] = int(q->FieldByName("fx").AsFloat());
    }
    if (!readBalances(dbName, year, month, directions, data.Balances)) return false;
    const bool startPeriod = year == beginYear && month == beginMonth;
    // BuildTAccounts needs the month before only outside January and the start month, as those two
    // take their opening balance from the current rows.
    if (!startPeriod && month != 1 &&
        !readBalances(dbName, year, month - 1, directions, data.Previous))
        return false;
    DbQuery q;
    if (!OpenBooksQuery(q, dbName,
                        "select year,month,pzh,kjdm,jfje,dfje from pzGL where (year=?) and "
                        "(month=?) order by pzh, XhinPzh",
                        {year, month}))
        return false;
    // The query's voucher order is kept, and BuildTAccounts lists the entries in it.
    for (q->First(); !q->Eof(); q->Next())
        data.Lines.push_back({int(q->FieldByName("pzh").AsFloat()), q->AsString("kjdm"),
                              q->FieldByName("jfje").AsFloat(), q->FieldByName("dfje").AsFloat()});
    return true;
}

std::vector<TAccountCells> BuildTAccounts(const TAccountData& data,
                                          const TAccountContent& content) {
    std::vector<TAccountCells> out;
    out.reserve(data.Balances.size());
    const bool startPeriod = data.Year == data.BeginYear && data.Month == data.BeginMonth;
    int n = 0;
    for (const auto& b : data.Balances) {
        ++n;
        TAccountCells cells;
        // Row 0 is the heading with running number and code on the debit side and the name on the
        // credit side. WriteTAccountSheet relies on it being first when it draws the T.
        cells.push_back({"", "( " + std::to_string(n) + " ) " + b.kjdm, b.mc, ""});
        // Puts a balance on one side only: column 1 for direction 0, column 2 for any other.
        auto sided = [&](const char* label, const std::string& v) {
            cells.push_back({label, b.kjfx == 0 ? v : "", b.kjfx != 0 ? v : "", ""});
        };
        if (content.nc) sided("年初", text(b.ncYE0));
        if (content.yc) {
            // Stays in place when the account has no row in the previous month.
            std::string start = "0.00";
            // January is tested before the start month, so books that start in January show the
            // year's opening balance here.
            if (data.Month == 1)
                start = text(b.ncYE0);
            else if (startPeriod)
                start = text(b.ncYE1);
            else
                for (const auto& p : data.Previous)
                    if (p.kjdm == b.kjdm) {
                        start = text(p.YE);
                        break;
                    }
            sided("月初", start);
        }
        if (content.pz) {
            const size_t s = cells.size();
            // The two sides advance separately and share rows. Debits of 5 and 7 and a credit of 3
            // take two rows, with the credit beside the first debit. Neither index gets past the
            // row count, so one new row is enough each time.
            size_t debit = s, credit = s;
            for (const auto& l : data.Lines) {
                // A prefix match: voucher lines on 100101 count towards the first-level account
                // 1001.
                if (l.kjdm.rfind(b.kjdm, 0) != 0) continue;
                if (l.jfje != 0) {
                    if (debit >= cells.size()) cells.push_back({"", "", "", ""});
                    cells[debit][0] = "#" + std::to_string(l.pzh);
                    cells[debit][1] = text(l.jfje);
                    ++debit;
                }
                if (l.dfje != 0) {
                    if (credit >= cells.size()) cells.push_back({"", "", "", ""});
                    cells[credit][2] = text(l.dfje);
                    cells[credit][3] = "#" + std::to_string(l.pzh);
                    ++credit;
                }
            }
        }
        if (content.yj) cells.push_back({"月计", text(b.jfYJ), text(b.dfYJ), ""});
        if (content.lj) cells.push_back({"累计", text(b.jfLJ), text(b.dfLJ), ""});
        if (content.ym) sided("月末", text(b.YE));
        out.push_back(std::move(cells));
    }
    return out;
}

TAccountMetrics ComputeTAccountMetrics(const TAccountMetrics& last, const std::string& zoomText,
                                       const std::string& kmsText, bool fitToScreen,
                                       int clientWidth, int count, int firstTop) {
    TAccountMetrics m;
    m.firstTop = firstTop;
    m.zoom = wholeNumber(zoomText).value_or(last.zoom);
    m.hGap = scaled(20, m.zoom);
    m.vGap = scaled(20, m.zoom);
    m.fontSize = scaled(9, m.zoom);
    const int base[4] = {40, 100, 100, 40};
    for (int i = 0; i < 4; ++i) m.colWidths[i] = scaled(base[i], m.zoom);
    m.rowHeight = scaled(20, m.zoom);
    m.count = count;
    if (fitToScreen) {
        const int cols = m.colWidths[0] + m.colWidths[1] + m.colWidths[2] + m.colWidths[3];
        // At zoom 100 a T-account is 280 wide with a gap of 20, so a width of 1000 gives 990 /
        // 300, that is 3 side by side.
        m.across = (clientWidth - 10) / (cols + m.hGap);
    } else {
        m.across = wholeNumber(kmsText).value_or(last.across);
    }
    if (m.across < 1) m.across = 1;
    // Not more columns than T-accounts; a count of 0 leaves the number as it is.
    if (m.across > count && count > 0) m.across = count;
    return m;
}

std::vector<TAccountPlace> ArrangeTAccounts(const TAccountMetrics& m,
                                            const std::vector<int>& heights, bool alignedRows) {
    std::vector<TAccountPlace> out(heights.size());
    const int W = m.width();
    // At least 1, because the aligned loop steps by this number and would not advance with 0.
    const int across = std::max(1, m.across);
    if (alignedRows) {
        int top = m.firstTop;
        for (size_t start = 0; start < heights.size(); start += across) {
            int tallest = 0;
            for (size_t i = start; i < std::min(heights.size(), start + across); ++i) {
                out[i] = {int(i - start) * (W + m.hGap) + m.leftMargin, top};
                tallest = std::max(tallest, heights[i]);
            }
            // The next row begins below the tallest T-account of this one, so that the tops line
            // up.
            top += tallest + m.vGap;
        }
        return out;
    }
    std::vector<int> tops(across, m.firstTop);
    for (size_t i = 0; i < heights.size(); ++i) {
        // Takes the column that ends highest, the leftmost on a tie. With two columns, a gap of 20
        // and heights of 100, 40 and 60, the third goes under the second, 60 below the first top.
        const int col = int(std::min_element(tops.begin(), tops.end()) - tops.begin());
        out[i] = {col * (W + m.hGap) + m.leftMargin, tops[col]};
        tops[col] += heights[i] + m.vGap;
    }
    return out;
}

bool TAccountVoucherMarked(const std::string& cell, const std::string& pzhText) {
    // Compares the whole text, so 12 marks "#12" but not "#112".
    return gbk::trim(cell) == "#" + gbk::trim(pzhText);
}

bool TAccountAmountMarked(const std::string& cell, const std::string& je1, const std::string& je2) {
    const std::string t = gbk::trim(cell);
    if (t.empty()) return false;
    // Commas are taken out of the cell so that 1,234.50 reads as 1234.5. Both limits are
    // inclusive; if one of the three texts is not a number, or the limits are reversed, nothing is
    // marked.
    std::string plain;
    for (char c : t)
        if (c != ',') plain += c;
    const auto v = num::parse(plain), lo = num::parse(gbk::trim(je1)),
               hi = num::parse(gbk::trim(je2));
    return v && lo && hi && *lo <= *v && *v <= *hi;
}

// Takes the number back out of a voucher cell: "#12" gives "12". A cell without the leading mark
// gives an empty text, and at most 10 bytes after the mark are used.
std::string TAccountVoucherOf(const std::string& cell) {
    const std::string t = gbk::trim(cell);
    if (t.empty() || t[0] != '#') return {};
    return gbk::trim(t.substr(1, 10));
}

std::string TAccountSheetTitle(const std::string& setName, int year, int month) {
    return setName + std::to_string(year) + "年" + std::to_string(month) + "月_丁字账.xls";
}

void WriteTAccountSheet(const std::vector<TAccountCells>& accounts,
                        const std::vector<TAccountPlace>& places, const TAccountMetrics& m,
                        int panelBottom, wb::Worksheet& sheet) {
    // Keeps the row division below from dividing by zero.
    const int R = std::max(1, m.rowHeight);
    const int step = m.width() + m.hGap;
    int lastRow = 1;
    for (size_t i = 0; i < accounts.size() && i < places.size(); ++i) {
        // Each T-account takes a block of five sheet columns. A left of 10 gives column 2; one
        // step further right gives column 7.
        const int c0 = 5 * int(std::ceil(double(places[i].left - 10) / step)) + 2;
        // Pixels below the panel become sheet rows, rounded up: 60 pixels at a row height of 20
        // give row 5.
        const int r0 = int(std::ceil(double(places[i].top - panelBottom) / R)) + 2;
        const TAccountCells& cells = accounts[i];
        for (size_t r = 0; r < cells.size(); ++r)
            for (int c = 0; c < 4; ++c)
                if (!cells[r][c].empty()) sheet.setValue(r0 + int(r), c0 + c, cells[r][c]);
        // These borders draw the T: a line under the heading and, in the rows below it, one
        // between debit and credit.
        sheet.range(r0, c0, r0, c0 + 3).setBorder(wb::Edge::Bottom, wb::LineStyle::Thin);
        for (size_t r = 1; r < cells.size(); ++r)
            sheet.cells(r0 + int(r), c0 + 2).setBorder(wb::Edge::Left, wb::LineStyle::Thin);
        lastRow = std::max(lastRow, r0 + int(cells.size()) - 1);
    }
    // The widths repeat every five columns: gap, left label, debit, credit, right voucher number.
    // The second and third after the gap hold the amounts and get the number format.
    static const double kWidths[5] = {3, 4, 12, 12, 4};
    const int lastCol = 5 * m.across + 3;
    for (int c = 1; c <= lastCol; ++c) {
        sheet.setColumnWidth(c, kWidths[(c - 1) % 5]);
        if ((c - 1) % 5 == 2 || (c - 1) % 5 == 3)
            sheet.range(1, c, lastRow, c).setNumberFormat("#,##0.00");
    }
    for (int r = 1; r <= lastRow; ++r) sheet.setRowHeight(r, 18);
    sheet.range(1, 1, lastRow, lastCol)
        .setFontName("宋体")
        .setFontSize(9)
        .setVerticalAlignment(wb::VAlign::Center);
    // A zoom that cannot be set is logged, and the finished sheet is kept.
    try {
        sheet.pageSetup().setZoom(m.zoom);
    } catch (const std::exception& e) {
        LogPassedOver(lcWorkbook(), std::string("page zoom: ") + e.what());
    }
}
