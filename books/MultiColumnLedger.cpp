#include "books/MultiColumnLedger.h"

#include <unordered_map>

#include "books/BooksQuery.h"
#include "books/OutputFrame.h"
#include "books/SheetExport.h"
#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kMultiColumnTitle = "多 栏 明 细 账";
const char* const kMultiColumnNoChildrenText =
    "本账套没有多栏账！\r\r因为本账套的所有会计科目均无下级科目！\r\r而只有有下级的会计科目才会自"
    "动有多栏账；\r注：即便设置了辅助科目也不会有多栏账。";
const char* const kMultiColumnStartMonthText = "[起始月] 必须是 1，否则多栏账数据可能会不正确！";
const char* const kMultiColumnNoDataText =
    "没有显示数据！注意：输入正确的年、月后，还须再点击[ 不能勾选 ]科目！";
const char* const kMultiColumnChooseSetText = "请先选择一个账套！";
const char* const kMultiColumnChooseItemText = "请点击选择[不是勾选]一个科目！";
const char* const kMultiColumnNoContentText =
    "没有内容！注意操作顺序：\r\r1)输入年、起止月份后；\r2)还须再点击选择[不是勾选]一个科目";

namespace {

const char kMonthTotal[] = "月    计";
const char kCumulative[] = "累    计";
const char kLastMonth[] = "上月结转";

// The parent's whole subtree of the year: the stored query's own range, and the exact
// prefix in the statement.
db::Params subtree(const MultiColumnParent& p, int year) { return {p.code, p.code + "z", year}; }

double numberIn(const std::string& text) { return num::parse(text).value_or(0); }

}  // namespace

std::optional<MultiColumnParent> MultiColumnParentOf(const std::string& rule,
                                                     const std::string& code, int fx) {
    MultiColumnParent p;
    p.code = gbk::trim(code);
    p.fx = fx;
    try {
        p.level = CodeLevelByRule(gbk::trim(rule), p.code);
        if (p.level < 1) return std::nullopt;
        p.codeLength = int(p.code.size());
        p.childLength = ChildCodeLength(gbk::trim(rule), p.level);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    if (p.childLength <= p.codeLength) return std::nullopt;
    return p;
}

bool MultiColumnQueries::Ready() const {
    return columns && columns->Active() && analysis && analysis->Active();
}

void MultiColumnQueries::Close() {
    for (DbQuery* q : {&columns, &analysis, &openingTotals, &openingAnalysis})
        CloseDbQuery(*q, true);
}

bool IsStartYearCase(int year, int beginYear, int beginMonth) {
    return year == beginYear && beginMonth != 1;
}

bool QueryMultiColumnLedger(MultiColumnQueries& q, const std::string& dbName,
                            const MultiColumnParent& p, int year, bool startYearCase) {
    q.Close();
    const long long c = p.childLength, len = p.codeLength;
    db::Params analysis = subtree(p, year);
    analysis.insert(analysis.end(), {p.fx, c, len, p.code});
    // Each statement over ZbmxA13 computes the subtree anew, which is most of the time, so it
    // is read once: one row per child and (voucher, summary), its leaves added up whatever
    // their side, a leaf kept on the other side than the parent lowering the balance. The
    // parent's rows are the runs of equal k, numbered by the database so that its own
    // collation decides which summaries are one.
    bool ok = OpenBooksQuery(
        q.analysis, dbName,
        "SELECT dm, flag, year, month, max(day) AS day, pzh, max(fjs) AS fjs, zy, sum(jfje) AS "
        "jf, sum(dfje) AS df, sum(CASE WHEN kjfx IS NOT NULL AND kjfx <> ? THEN -yeje ELSE yeje "
        "END) AS ye, dense_rank() OVER (ORDER BY year, month, flag, pzh, zy) AS k FROM (SELECT "
        "left(kjdm, ?) AS dm, flag, year, month, day, pzh, fjs, zy, jfje, dfje, yeje, kjfx FROM "
        "ZbmxA13 WHERE left(kjdm, ?) = ?) GROUP BY year, month, flag, pzh, zy, dm ORDER BY "
        "year, month, flag, pzh, zy, dm",
        analysis);
    if (ok) {
        // The children used in the year as a record set of their own, for the callers that
        // name and sort them; the codes reach the statement as bound values only.
        std::set<std::string> codes;
        db::RecordSet& a = *q.analysis;
        for (a.First(); !a.Eof(); a.Next()) codes.insert(a.AsString("dm"));
        std::string values = "SELECT NULL AS dm WHERE 0";
        db::Params params;
        for (const std::string& code : codes) {
            values += " UNION ALL SELECT ?";
            params.emplace_back(code);
        }
        ok = OpenBooksQuery(q.columns, dbName, "SELECT dm FROM (" + values + ") ORDER BY dm",
                            params);
    }
    ok = ok &&
         (!startYearCase ||
          (OpenBooksQuery(q.openingTotals, dbName,
                          "SELECT year, month, sum(jfjeLJ) AS jf, sum(dfjeLJ) AS df, sum(JE) AS ye "
                          "FROM yeGL WHERE left(kjdm, ?) = ? AND year = ? GROUP BY year, month",
                          {len, p.code, year}) &&
           OpenBooksQuery(q.openingAnalysis, dbName,
                          "SELECT left(kjdm, ?) AS dm, year, month, sum(jfjeLJ) AS jf, "
                          "sum(dfjeLJ) AS df, sum(JE) AS ye FROM yeGL WHERE left(kjdm, ?) = ? AND "
                          "year = ? GROUP BY year, month, dm ORDER BY year, month, dm",
                          {c, len, p.code, year})));
    if (!ok) q.Close();
    return ok;
}

AnalysisColumns NameAnalysisColumns(db::RecordSet& columns, db::RecordSet& chart) {
    std::unordered_map<std::string, std::string> names;
    for (chart.First(); !chart.Eof(); chart.Next())
        names.emplace(gbk::trim(chart.AsString("dm")), gbk::trim(chart.AsString("mc")));
    AnalysisColumns out;
    const int n = columns.RecordCount();
    int i = 0;
    for (columns.First(); !columns.Eof(); columns.Next(), ++i) {
        AnalysisColumn e;
        e.code = gbk::trim(columns.AsString("dm"));
        const auto found = names.find(e.code);
        if (found != names.end()) e.name = found->second;
        e.debitCol = kMultiColumnFixedCols + i;
        e.creditCol = kMultiColumnFixedCols + n + i;
        out.push_back(e);
    }
    return out;
}

void SortAnalysisColumnsByName(AnalysisColumns& entries) {
    if (entries.size() < 2) return;
    // A repeated selection of the smallest unmarked name; equal names keep their order.
    for (auto& e : entries) e.mark = ' ';
    std::vector<std::pair<std::string, std::string>> sorted;
    for (size_t k = 0; k < entries.size(); ++k) {
        size_t best = entries.size();
        for (size_t j = 0; j < entries.size(); ++j) {
            if (entries[j].mark != ' ') continue;
            if (best == entries.size() ||
                gbk::compareBytes(entries[j].name, entries[best].name) < 0)
                best = j;
        }
        entries[best].mark = '*';
        sorted.emplace_back(entries[best].code, entries[best].name);
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        entries[k].code = sorted[k].first;
        entries[k].name = sorted[k].second;
        entries[k].mark = ' ';
    }
}

std::vector<std::string> MultiColumnHeadings(const AnalysisColumns& entries) {
    std::vector<std::string> h = {"行号",   "年",   "月",   "日",   "凭证号",
                                  "附件数", "摘要", "借方", "贷方", "余额"};
    for (const auto& e : entries) h.push_back(e.name + "_j");
    for (const auto& e : entries) h.push_back(e.name + "_d");
    return h;
}

namespace {
std::string removeNoCase(std::string text, const std::string& what) {
    for (size_t at = 0; at + what.size() <= text.size();) {
        if (gbk::equalNoCase(std::string_view(text).substr(at, what.size()), what))
            text.erase(at, what.size());
        else
            ++at;
    }
    return text;
}
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void ApplyAnalysisHeadings(IStringGrid& grid, int n, AnalysisSide side) {
    for (int i = 0; i < n; ++i) {
        const int debit = kMultiColumnFixedCols + i, credit = kMultiColumnFixedCols + n + i;
        std::string dh = grid.cell(debit, 0), ch = grid.cell(credit, 0);
        if (side == AnalysisSide::Debit) dh = removeNoCase(dh, "_j");
        if (side == AnalysisSide::Credit) ch = removeNoCase(ch, "_d");
        if (side == AnalysisSide::Both) {
            if (!endsWith(dh, "_j")) dh += "_j";
            if (!endsWith(ch, "_d")) ch += "_d";
        }
        grid.setCell(debit, 0, dh);
        grid.setCell(credit, 0, ch);
    }
}

void FillMultiColumnLedger(IStringGrid& grid, MultiColumnQueries& q, const AnalysisColumns& entries,
                           int month1, int month2, int fx, bool startYearCase) {
    if (!q.Ready()) return;
    const int cols = grid.colCount();
    grid.setRowCount(2);
    grid.setRowCells(1, std::vector<std::string>(size_t(cols)));

    std::unordered_map<std::string, size_t> entryOf;
    for (size_t i = 0; i < entries.size(); ++i) entryOf.emplace(entries[i].code, i);

    // The parent's row of a (voucher, summary) is the sum of its children's rows, which
    // come together in the database's order with the same k.
    std::vector<std::vector<std::string>> rows;
    db::RecordSet& a = *q.analysis;
    const db::Field kField = a.FieldByName("k"), monthField = a.FieldByName("month"),
                    jfField = a.FieldByName("jf"), dfField = a.FieldByName("df"),
                    yeField = a.FieldByName("ye"), dmField = a.FieldByName("dm");
    a.First();
    while (!a.Eof()) {
        const long long k = kField.AsInteger();
        const int month = int(monthField.AsInteger());
        if (month < month1 || month > month2) {
            while (!a.Eof() && kField.AsInteger() == k) a.Next();
            continue;
        }
        std::vector<std::string> row(static_cast<size_t>(cols));
        const size_t r = rows.size() + 1;
        row[0] = std::to_string(r);
        row[1] = a.AsString("year");
        row[2] = a.AsString("month");
        if (a.FieldByName("flag").AsInteger() == 3) row[4] = a.AsString("pzh");
        row[6] = a.AsString("zy");
        double jf = 0, df = 0, ye = 0;
        for (; !a.Eof() && kField.AsInteger() == k; a.Next()) {
            const double debit = jfField.AsFloat(), credit = dfField.AsFloat();
            jf += debit;
            df += credit;
            ye += yeField.AsFloat();
            const auto e = entryOf.find(gbk::trim(dmField.AsString()));
            if (e == entryOf.end()) continue;
            const AnalysisColumn& ac = entries[e->second];
            row[3] = a.AsString("day");
            row[5] = a.AsString("fjs");
            if (ac.debitCol < cols) row[size_t(ac.debitCol)] = RoundedText(debit, 2);
            if (ac.creditCol < cols) row[size_t(ac.creditCol)] = RoundedText(credit, 2);
        }
        row[7] = RoundedText(jf, 2);
        row[8] = RoundedText(df, 2);
        row[9] = RoundedText(ye, 2);
        if (r == 1 && startYearCase && q.openingTotals && q.openingTotals->Active() &&
            q.openingTotals->RecordCount() == 1) {
            q.openingTotals->First();
            row[7] = RoundedText(q.openingTotals->FieldByName("jf").AsFloat(), 2);
            row[8] = RoundedText(q.openingTotals->FieldByName("df").AsFloat(), 2);
        }
        if (r == 1 && startYearCase && q.openingAnalysis && q.openingAnalysis->Active()) {
            db::RecordSet& o = *q.openingAnalysis;
            for (o.First(); !o.Eof(); o.Next()) {
                const auto e = entryOf.find(gbk::trim(o.AsString("dm")));
                if (e == entryOf.end()) continue;
                const AnalysisColumn& ac = entries[e->second];
                if (ac.debitCol < cols)
                    row[size_t(ac.debitCol)] = RoundedText(o.FieldByName("jf").AsFloat(), 2);
                if (ac.creditCol < cols)
                    row[size_t(ac.creditCol)] = RoundedText(o.FieldByName("df").AsFloat(), 2);
            }
        }
        rows.push_back(std::move(row));
    }

    auto summaryOf = [&](size_t i) { return gbk::trim(rows[i][6]); };
    auto isTotal = [&](size_t i) {
        const std::string z = summaryOf(i);
        return z == kMonthTotal || z == kCumulative;
    };
    if (rows.size() >= 2) {
        double balance = numberIn(rows[0][9]);
        for (size_t i = 1; i < rows.size(); ++i) {
            if (isTotal(i)) continue;
            const double dr = numberIn(rows[i][7]), cr = numberIn(rows[i][8]);
            balance = fx == 0 ? balance + dr - cr : balance - dr + cr;
            rows[i][9] = RoundedText(balance, 2);
        }
        const bool fromOpening = startYearCase && summaryOf(0) == kLastMonth;
        for (int c = 7; c < cols; ++c) {
            if (c == 9) continue;
            double sum = fromOpening ? numberIn(rows[0][size_t(c)]) : 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (summaryOf(i) != kMonthTotal) continue;
                if (!rows[i][size_t(c)].empty()) sum += numberIn(rows[i][size_t(c)]);
                if (i + 1 < rows.size()) rows[i + 1][size_t(c)] = RoundedText(sum, 2);
            }
        }
        for (size_t i = 0; i < rows.size(); ++i)
            if (isTotal(i))
                for (int c : {3, 4, 5, 9}) rows[i][size_t(c)].clear();
    }
    if (rows.empty()) return;
    grid.setRowCount(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) grid.setRowCells(int(i) + 1, rows[i]);
}

bool OpenMultiColumnChart(DbQuery& chart, const std::string& dbName) {
    return OpenBooksQuery(chart, dbName, "select * from kjkmGL order by dm");
}

std::optional<std::vector<ListEntry>> FillParentSubjectList(db::RecordSet& chart,
                                                            const std::string& dbName,
                                                            SubjectUse mode,
                                                            const std::string& filter, int year) {
    std::optional<std::set<std::string>> used;
    if (mode != SubjectUse::All) {
        DbQuery codes;
        const bool ok =
            mode == SubjectUse::UsedEver
                ? OpenBooksQuery(codes, dbName,
                                 "SELECT DISTINCT kjdm FROM pzGL UNION SELECT DISTINCT kjdm FROM "
                                 "yeGL")
                : OpenBooksQuery(codes, dbName,
                                 "SELECT DISTINCT kjdm FROM pzGL WHERE year = ? UNION SELECT "
                                 "DISTINCT kjdm FROM yeGL WHERE year = ?",
                                 {year, year});
        if (!ok) return std::nullopt;
        used.emplace();
        for (codes->First(); !codes->Eof(); codes->Next()) used->insert(codes->AsString("kjdm"));
        CloseDbQuery(codes, true);
    }
    std::vector<ListEntry> out;
    for (chart.First(); !chart.Eof(); chart.Next()) {
        if (chart.FieldByName("mj").AsBoolean()) continue;
        const std::string code = gbk::trim(chart.AsString("dm"));
        const std::string name = chart.AsString("mc");
        if (!FilterMatches(filter, {code, name, chart.AsString("py"), chart.AsString("wb")}))
            continue;
        if (used) {
            const auto at = used->lower_bound(code);
            if (at == used->end() || at->compare(0, code.size(), code) != 0) continue;
        }
        const int level = int(chart.FieldByName("jc").AsInteger());
        ListEntry e;
        e.text = VerLeftStr(code + std::string(14, ' '), 14) +
                 std::string(size_t(std::max(0, 2 * level)), ' ') + name;
        e.code = code;
        e.name = gbk::trim(name);
        out.push_back(std::move(e));
    }
    return out;
}

// ----- The workbook -------------------------------------------------------------------------

std::string MultiColumnSubjectLine(const std::string& subjectItem) {
    std::string text = subjectItem;
    const std::string ten(10, ' ');
    for (size_t at = text.find(ten); at != std::string::npos; at = text.find(ten, at + 1))
        text.replace(at, ten.size(), " ");
    return "会计科目：" + text;
}

std::string MultiColumnExportTitle(const std::string& setName, const std::string& subjectItem) {
    std::string title = setName + "_" + kMultiColumnTitle + "_" + subjectItem;
    std::string out;
    for (char ch : title)
        if (ch != ' ') out += ch;
    return out;
}

void BuildMultiColumnSheet(wb::Worksheet& ws, const IStringGrid& grid,
                           const MultiColumnSheetInputs& in) {
    const int n = in.n;
    const int lastCol = 2 * n + 11;
    const int lastRow = grid.rowCount() + 4;
    const std::string lastLetters = wb::columnLetters(lastCol);
    const std::string last = std::to_string(lastRow);
    const std::string corner = lastLetters + last;

    const double widths[] = {1, 3, 3.5, 2.75, 2.75, 4.5, 4.5, 22.5};
    for (int c = 1; c <= 8; ++c) ws.setColumnWidth(c, widths[c - 1]);
    for (int c = 9; c <= lastCol; ++c) ws.setColumnWidth(c, 11.25);
    for (int r = 1; r <= lastRow; ++r) ws.setRowHeight(r, 20.15);
    ws.setRowHeight(1, 25);
    ws.setRowHeight(2, 8);
    ws.range("B1:" + corner)
        .setFontName("宋体")
        .setFontSize(9)
        .setHorizontalAlignment(wb::HAlign::Center)
        .setVerticalAlignment(wb::VAlign::Center);
    ws.range("B4:" + corner).setBorders(wb::LineStyle::Thin);
    ws.range("I6:" + corner).setHorizontalAlignment(wb::HAlign::Right).setNumberFormat("#,##0.00");

    const char* headings[] = {"行号",   "年",   "月",   "日",   "凭证号",
                              "附件数", "摘要", "借方", "贷方", "余额"};
    for (int c = 2; c <= 11; ++c) {
        ws.setText(4, c, headings[c - 2]);
        ws.range(4, c, 5, c).merge();
    }
    if (n > 0) {
        ws.setText(4, 12, "借方分析");
        // A block of one child is a single cell: nothing to merge.
        if (n > 1) ws.range(4, 12, 4, n + 11).merge();
        ws.setText(4, n + 12, "贷方分析");
        if (n > 1) ws.range(4, n + 12, 4, lastCol).merge();
        ws.range(5, 12, 5, lastCol).setWrapText();
        for (int c = 12; c <= lastCol; ++c) {
            std::string name = removeNoCase(removeNoCase(grid.cell(c - 2, 0), "_j"), "_d");
            PutText(ws, 5, c, name);
        }
    }
    ws.range("H6:H" + last).setWrapText().setHorizontalAlignment(wb::HAlign::Left);

    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.colCount() && c + 2 <= lastCol; ++c) {
            const std::string text = grid.cell(c, r);
            if (c == 6) {
                PutText(ws, r + 5, 8, text);
                const std::string z = gbk::trim(text);
                if (z == kMonthTotal || z == kCumulative)
                    ws.cells(r + 5, 8).setHorizontalAlignment(wb::HAlign::Center);
            } else {
                PutFigure(ws, r + 5, c + 2, text);
            }
        }

    ws.setText(1, 11, "多栏明细账");
    ws.cells(1, 11).setFontSize(16).setBold();
    ws.setText(3, 2, "单位名称：" + in.unitName);
    ws.cells(3, 2).setHorizontalAlignment(wb::HAlign::Left);
    ws.setText(3, 9, MultiColumnSubjectLine(in.subjectItem));
    ws.cells(3, 9).setHorizontalAlignment(wb::HAlign::Left);

    if (in.side == AnalysisSide::Credit)
        for (int c = 12; c <= n + 11; ++c) ws.setColumnWidth(c, 0);
    if (in.side == AnalysisSide::Debit)
        for (int c = n + 12; c <= lastCol; ++c) ws.setColumnWidth(c, 0);

    IgnoringPageSetupFailure([&] {
        wb::PageSetup page = ws.pageSetup();
        page.setPrintTitleRows("1:5");
        page.setOrientation(wb::Orientation::Landscape);
        page.setZoom(100);
    });
}
