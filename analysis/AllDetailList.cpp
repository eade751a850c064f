/*
 * Reads a year's ledger lines into memory, writes them into a grid and narrows that grid to the
 * lines holding a search text. OpenAllDetailQuery turns the database rows into ready cell texts;
 * FillAllDetailGrid adds the line number and the two names from the maps that OpenLookups filled,
 * so both loads come before the fill. Filtering works on the grid alone and deletes rows from it,
 * while the lines stay in memory: another FillAllDetailGrid brings the full list back.
 */
#include "analysis/AllDetailList.h"

#include <algorithm>
#include <optional>

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace {

struct Column {
    const char* heading;
    int width;
};
// The index is the grid's column number, so the order must agree with the numbers used below: 10
// to 12 are amounts, 13 to 18 quantities and prices. Entries 19 and 20, the aux id and the mark,
// are hidden by their width of -1.
constexpr Column kColumns[kDetailColumns] = {
    {"行号", 28},      {"科目代码", 50},  {"会计科目", 100}, {"辅助科目", 80},  {"年", 40},
    {"月", 30},        {"日", 30},        {"凭证号", 40},    {"附件数", 40},    {"摘要", 180},
    {"借方", 100},     {"贷方", 100},     {"余额", 100},     {"借方数量", 100}, {"借方单价", 100},
    {"贷方数量", 100}, {"贷方单价", 100}, {"余额数量", 100}, {"余额单价", 100}, {"fzdm1", -1},
    {"", -1},
};

std::string rounded(double v, int decimals) { return FigureText(VerRoundTo(v, decimals)); }

// "3" gives 3, while "3.5" differs from its own whole part and gives nothing, as does text that is
// no number.
std::optional<int> wholeNumber(const std::string& text) {
    const auto v = num::parse(gbk::trimView(text));
    if (!v || *v != double(int(*v))) return std::nullopt;
    return int(*v);
}

std::string withoutCommas(std::string s) {
    std::erase(s, ',');
    return s;
}

}  // namespace

const char* AllDetailHeading(int col) {
    return col >= 0 && col < kDetailColumns ? kColumns[col].heading : "";
}
int AllDetailWidth(int col) { return col >= 0 && col < kDetailColumns ? kColumns[col].width : -1; }

std::string AllDetailShownText(int col, int row, const std::string& stored) {
    std::string t = gbk::trim(stored);
    if (row < 1 || t.empty() || col < 10 || col > 18) return t;
    const auto v = num::parse(t);
    if (!v) return t;
    // 1234.5 becomes 1,234.50 in column 10 and 1,234.5000 in column 13; the padding to width 12 is
    // trimmed off again.
    return gbk::trim(num::formatN(*v, col <= 12 ? 2 : 4, 12));
}

bool AllDetailCellMatches(int col, const std::string& shown, const std::string& search) {
    const std::string needle = gbk::asciiLower(gbk::trim(search));
    if (needle.empty()) return false;
    // Without the commas a search for 1234.5 finds the amount shown as 1,234.50.
    const std::string s = gbk::asciiLower(col >= 10 ? withoutCommas(shown) : shown);
    return s.find(needle) != std::string::npos;
}

bool AllDetailList::OpenLookups(const std::string& dbName) {
    accountNames_.clear();
    auxNames_.clear();
    DbQuery q;
    if (!OpenDbQuery(q, dbName, "select dm,mc,fx,sx,hb from kjkmEndALL")) return false;
    // Keys are trimmed just as OpenAllDetailQuery trims the codes and ids; padding left on one
    // side would make the lookups miss. A repeated code keeps the name read last.
    for (q->First(); !q->Eof(); q->Next())
        accountNames_[gbk::trim(q->AsString("dm"))] = q->AsString("mc");
    CloseDbQuery(q);
    if (!OpenDbQuery(q, dbName, "select id,mc from fzkmGL")) return false;
    for (q->First(); !q->Eof(); q->Next())
        auxNames_[gbk::trim(q->AsString("id"))] = q->AsString("mc");
    CloseDbQuery(q);
    return true;
}

void AllDetailList::Close() {
    lines_.clear();
    accountNames_.clear();
    auxNames_.clear();
}

bool AllDetailList::OpenAllDetailQuery(const std::string& dbName, const std::string& year,
                                       const std::string& m1, const std::string& m2) {
    // Dropped before the checks, so after a failure HasRows is false and no earlier list passes
    // for the new one.
    lines_.clear();
    if (dbName.empty()) return false;
    const auto from = wholeNumber(m1), to = wholeNumber(m2);
    if (!from || !to) {
        ShowMsg(std::string(!from ? "起始月" : "终止月") + "为非法数值,请检查!");
        return false;
    }
    DbQuery q;
    // The months are whole numbers read from the fields; the rows of the year are taken
    // and the months chosen here, so no field's text reaches the statement.
    if (!OpenDbQuery(q, dbName, "select * from zbmf14", false, "0", "z", year)) return false;
    auto idx = [&](const char* n) { return q->FieldIndex(n); };
    const int kjdm = idx("kjdm"), fzdm1 = idx("fzdm1"), flag = idx("flag"), y = idx("year"),
              month = idx("month"), day = idx("day"), pzh = idx("pzh"), fjs = idx("fjs"),
              zy = idx("zy"), jfje = idx("jfje"), dfje = idx("dfje"), yeje = idx("yeje"),
              jfsl = idx("jfsl"), jfdj = idx("jfdj"), dfsl = idx("dfsl"), dfdj = idx("dfdj"),
              yesl = idx("yesl"), yedj = idx("yedj");
    for (q->First(); !q->Eof(); q->Next()) {
        const int m = int(q->Fields(month).AsFloat());
        // Both end months count. A start month after the end month takes no row and still returns
        // true, so HasRows tells whether there is anything to show.
        if (m < *from || m > *to) continue;
        Line l;
        // Cells 0, 2, 3 and 20 stay empty here: FillAllDetailGrid supplies the number and the
        // names, FilterAllDetailGrid the mark.
        auto& c = l.cells;
        const int kind = int(q->Fields(flag).AsFloat());
        c[1] = gbk::trim(q->Fields(kjdm).AsString());
        c[4] = q->Fields(y).AsString();
        c[5] = q->Fields(month).AsString();
        if (kind == 3) {
            c[6] = q->Fields(day).AsString();
            c[7] = q->Fields(pzh).AsString();
            c[8] = q->Fields(fjs).AsString();
        }
        c[9] = q->Fields(zy).AsString();
        auto amount = [&](int field, int col, int decimals) {
            const double v = q->Fields(field).AsFloat();
            if (v != 0) c[size_t(col)] = rounded(v, decimals);
        };
        amount(jfje, 10, 2);
        amount(dfje, 11, 2);
        // Unlike the other figures, the balance is written even when it is 0; a flag of 8 or more
        // leaves it blank.
        if (kind < 8) c[12] = rounded(q->Fields(yeje).AsFloat(), 2);
        amount(jfsl, 13, 4);
        amount(jfdj, 14, 4);
        amount(dfsl, 15, 4);
        amount(dfdj, 16, 4);
        amount(yesl, 17, 4);
        amount(yedj, 18, 4);
        c[kDetailAuxIdColumn] = gbk::trim(q->Fields(fzdm1).AsString());
        lines_.push_back(std::move(l));
    }
    CloseDbQuery(q);
    return true;
}

void AllDetailList::InitAllDetailGrid(IAnalysisGrid& grid) {
    grid.setColCount(kDetailColumns);
    grid.setRowCount(2);
    for (int c = 0; c < kDetailColumns; ++c) {
        grid.setCell(c, 0, AllDetailHeading(c));
        grid.setColWidth(c, AllDetailWidth(c));
    }
    grid.setCell(0, 1, "1");
}

void AllDetailList::ClearAllDetailGrid(IAnalysisGrid& grid) {
    // Blanked before the shrink, since row 1 stays in the grid and could keep its old text.
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, {});
    grid.setRowCount(2);
    grid.setCell(0, 1, "1");
}

void AllDetailList::FillAllDetailGrid(IAnalysisGrid& grid) const {
    grid.setRowCount(std::max<int>(2, int(lines_.size()) + 1));
    std::vector<std::string> cells(kDetailColumns);
    // The lines come account by account and subject by subject: a name is looked up when
    // the code or the id changes, not on every line.
    const std::string* lastCode = nullptr;
    // Both pointers look into lines_, which does not change during the loop. Null means nothing
    // has been looked up yet, so a first line with an empty code still gets its lookup.
    const std::string* lastId = nullptr;
    std::string account, subject;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto& c = lines_[i].cells;
        if (!lastCode || *lastCode != c[1]) {
            auto a = accountNames_.find(c[1]);
            account = a == accountNames_.end() ? std::string() : a->second;
            lastCode = &c[1];
        }
        const std::string& id = c[kDetailAuxIdColumn];
        if (!lastId || *lastId != id) {
            // A line without a subject id has no subject name.
            auto s = id.empty() ? auxNames_.end() : auxNames_.find(id);
            subject = s == auxNames_.end() ? std::string() : s->second;
            lastId = &id;
        }
        // This copies column 20 too, which is empty in every line, so a refill clears the marks of
        // an earlier filter.
        for (int k = 1; k < kDetailColumns; ++k) cells[size_t(k)] = c[size_t(k)];
        cells[0] = std::to_string(i + 1);
        cells[2] = account;
        cells[3] = subject;
        grid.setRowCells(int(i) + 1, cells);
    }
}

void AllDetailList::ApplyAllDetailColumns(IAnalysisGrid& grid,
                                          const std::array<bool, kDetailChoosable>& shown) {
    // All widths go back first, so a column ticked again reappears; shown[0] belongs to column 1.
    for (int c = 0; c <= kDetailChoosable; ++c) grid.setColWidth(c, AllDetailWidth(c));
    for (int c = 1; c <= kDetailChoosable; ++c)
        if (!shown[size_t(c - 1)]) grid.setColWidth(c, -1);
}

void AllDetailList::FilterAllDetailGrid(IAnalysisGrid& grid, const std::string& search) {
    const std::string needle = gbk::asciiLower(gbk::trim(search));
    // A shown figure holds only digits, a sign, a point and commas: a search with any
    // other character can match a figure column only where it holds no number, so the
    // formatting of every figure is spared for such searches.
    const bool figureLike = needle.find_first_not_of("0123456789.-,") == std::string::npos;
    auto matches = [&](int c, int r) {
        const std::string stored = grid.cell(c, r);
        if (figureLike || c < 10 || c > 18)
            return AllDetailCellMatches(c, AllDetailShownText(c, r, stored), search);
        // The text search comes first, so only a cell that holds the needle is parsed. A cell that
        // is no number is shown as stored, so its match counts.
        if (gbk::asciiLower(withoutCommas(stored)).find(needle) == std::string::npos) return false;
        return !num::parse(gbk::trim(stored)).has_value();
    };
    std::vector<bool> keep(size_t(grid.rowCount()), false);
    if (!keep.empty()) keep[0] = true;  // the heading line
    for (int r = 1; r < grid.rowCount(); ++r) {
        bool hit = false;
        // The first hit ends the row's search. An empty search text hits nothing, so every data
        // line goes and only the heading is left.
        for (int c = 1; c <= kDetailChoosable && !hit && !needle.empty(); ++c) hit = matches(c, r);
        grid.setCell(kDetailMarkColumn, r, hit ? "*" : "");
        keep[size_t(r)] = hit;
    }
    // Rows are removed after the loop, so the row numbers stay valid while the rows are tested.
    grid.keepRows(keep);
}
