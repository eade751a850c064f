/*
 * Renumbers the vouchers of one month from a list in which new numbers are typed beside the old
 * ones. ReadRenumberMonth gives the list's rows and, separately, the id and number of each stored
 * line; the rows go to FillRenumberGrid and the lines are kept until the write. CheckRenumbering
 * normalises the typed numbers in the grid and has to return true before WriteRenumbering, which
 * tests neither range nor duplicates. The write compares the month with the lines as read and
 * changes nothing when they differ.
 */
#include "vouchers/VoucherFreeRenumber.h"

#include <cstdlib>
#include <exception>
#include <map>
#include <optional>

#include "core/MyDBUtils.h"
#include "core/MyPeriods.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherData.h"

// Besides being shown, this text is a marker: CheckRenumbering finds the gap rows by comparing the
// old number's cell with it.
const char* const kGapText = "断号";

namespace {

const char* const kCR = "\r";

// A gap row has no month, because FillRenumberGrid writes only its old number cell and line
// number; that is what tells it from a voucher.
bool isVoucherRow(const IStringGrid& g, int row) {
    return !gbk::trim(g.cell(rncol::Month, row)).empty();
}

std::optional<int64_t> numberIn(const IStringGrid& g, int col, int row) {
    return WholeNumber(g.cell(col, row));
}

std::string rowText(int row) { return std::to_string(row); }

}  // namespace

// Expects ascending, distinct numbers. A jump gives one gap row however many numbers are absent:
// 1, 2, 5 become rows 1 and 2, a gap in row 3 and voucher 5 in row 4. A first number above 1 puts
// a gap at the top.
void FillRenumberGrid(IStringGrid& grid, const std::vector<VoucherHeadRow>& vouchers) {
    // Nothing below writes the new number or result cells, so getting rid of an earlier month's
    // entries rests on this shrink to the header row.
    grid.setRowCount(1);
    grid.setRowCount(2);
    int row = 1;
    int previous = 0;
    for (size_t i = 0; i < vouchers.size(); ++i) {
        const VoucherHeadRow& v = vouchers[i];
        if (previous + 1 != v.pzh) {
            grid.setCell(rncol::OldNumber, row, kGapText);
            grid.setRowCount(++row + 1);
        }
        grid.setCell(rncol::Year, row, std::to_string(v.year));
        grid.setCell(rncol::Month, row, std::to_string(v.month));
        grid.setCell(rncol::OldNumber, row, std::to_string(v.pzh));
        grid.setCell(rncol::Summary, row, v.zy);
        grid.setCell(rncol::Maker, row, v.zdRen);
        // The grid grows only when another voucher follows, so no blank row is left at the end.
        if (i + 1 < vouchers.size()) grid.setRowCount(++row + 1);
        previous = v.pzh;
    }
    for (int r = 1; r < grid.rowCount(); ++r) grid.setCell(rncol::LineNo, r, std::to_string(r));
}

// The grid is altered even when the answer is false: results are rewritten and typed numbers
// normalised along the way.
bool CheckRenumbering(IStringGrid& g, int jzYear, int jzMonth, int year, int month) {
    if (ComparePeriods(jzYear, jzMonth, year, month, true) < -1) {
        ShowMsg("最早只能修改到记账年月的前一个月，或记账年月以后的月份！");
        return false;
    }
    const int last = g.rowCount() - 1;
    // Numbers typed into gap rows are dropped first, so they cannot count as a change or as a
    // duplicate.
    for (int r = 1; r <= last; ++r) {
        g.setCell(rncol::Result, r, "");
        if (g.cell(rncol::OldNumber, r) == kGapText) g.setCell(rncol::NewNumber, r, "");
    }
    if (last <= 1) {
        ShowMsg("非法！");
        return false;
    }
    for (int r = 1; r <= last; ++r) {
        if (!isVoucherRow(g, r)) continue;
        const auto typed = numberIn(g, rncol::NewNumber, r);
        if (typed && typed == numberIn(g, rncol::OldNumber, r)) {
            ShowMsg("新旧号一样，等于没改！请见第 " + rowText(r) + " 行");
            return false;
        }
    }
    bool anyNew = false;
    // An entry of 0 or no whole number means no change and is emptied; a sign is dropped, so -12
    // becomes 12. WriteRenumbering needs positive numbers, as it uses negative ones for its
    // intermediate step.
    for (int r = 1; r <= last; ++r) {
        const auto typed = numberIn(g, rncol::NewNumber, r);
        if (!typed || *typed == 0) {
            g.setCell(rncol::NewNumber, r, "");
            continue;
        }
        g.setCell(rncol::NewNumber, r, std::to_string(std::llabs(*typed)));
        anyNew = true;
    }
    if (!anyNew) {
        ShowMsg("没有更改！");
        return false;
    }
    for (int a = 1; a <= last; ++a) {
        const auto na = numberIn(g, rncol::NewNumber, a);
        if (!na) continue;
        for (int b = a + 1; b <= last; ++b)
            if (numberIn(g, rncol::NewNumber, b) == na) {
                ShowMsg("两个新号重复：" + std::to_string(*na) + kCR + kCR + "请见第 " +
                        rowText(a) + " 行与第 " + rowText(b) + " 行");
                return false;
            }
    }
    for (int r = 1; r <= last; ++r) {
        const auto n = numberIn(g, rncol::NewNumber, r);
        if (n && *n > 9999) {
            ShowMsg("新凭证号：" + std::to_string(*n) + " 太大" + kCR + kCR + "请见第 " +
                    rowText(r) + " 行");
            return false;
        }
    }
    // The number each voucher would end up with: the new one, or the old one where none was typed.
    // Gap rows stay empty and match nothing.
    std::vector<std::optional<int64_t>> result(size_t(last + 1));
    for (int r = 1; r <= last; ++r) {
        if (!isVoucherRow(g, r)) continue;
        const auto n = numberIn(g, rncol::NewNumber, r);
        result[size_t(r)] = n ? n : numberIn(g, rncol::OldNumber, r);
        if (result[size_t(r)]) g.setCell(rncol::Result, r, std::to_string(*result[size_t(r)]));
    }
    // Compares final numbers, so a new number may reuse one that is being given up. With vouchers
    // 1 and 2, changing only 1 to 2 is refused, while swapping both passes.
    for (int a = 1; a <= last; ++a) {
        if (!result[size_t(a)]) continue;
        for (int b = a + 1; b <= last; ++b)
            if (result[size_t(b)] == result[size_t(a)]) {
                ShowMsg(" 第 " + rowText(a) + " 行与第 " + rowText(b) + " 行，新、旧重号！" + kCR +
                        kCR + "都是：" + std::to_string(*result[size_t(a)]));
                return false;
            }
    }
    return true;
}

// The sort by number brings a voucher's lines together, so comparing with the last voucher added
// is enough to start a new row.
bool ReadRenumberMonth(const std::string& dbName, int year, int month,
                       std::vector<VoucherHeadRow>& vouchers, LoadedMonth& lines) {
    vouchers.clear();
    lines = {year, month, {}};
    DbQuery q;
    if (!OpenBoundQuery(q, dbName,
                        "SELECT id, pzh, zy, zdRen FROM pzGL WHERE (year=?) and (month=?) "
                        "ORDER BY pzh, id",
                        {year, month}))
        return false;
    const int id = q->FieldIndex("id"), pzh = q->FieldIndex("pzh"), zy = q->FieldIndex("zy"),
              zd = q->FieldIndex("zdRen");
    for (q->First(); !q->Eof(); q->Next()) {
        const int number = int(q->Fields(pzh).AsInteger());
        lines.lines.emplace_back(q->Fields(id).AsInteger(), number);
        // A voucher's row shows its line of lowest id, the first of its number here.
        if (vouchers.empty() || vouchers.back().pzh != number)
            vouchers.push_back(
                {year, month, number, q->Fields(zy).AsString(), q->Fields(zd).AsString()});
    }
    return true;
}

bool WriteRenumbering(const std::string& dbName, int year, int month, const IStringGrid& g,
                      const LoadedMonth& read) {
    std::map<int64_t, int64_t> changes;  // old number -> new number
    for (int r = 1; r < g.rowCount(); ++r) {
        if (!isVoucherRow(g, r)) continue;
        const auto from = numberIn(g, rncol::OldNumber, r);
        const auto to = numberIn(g, rncol::NewNumber, r);
        if (from && to) changes[*from] = *to;
    }
    const db::Database d = EntryDatabase(dbName);
    bool asRead = true;
    try {
        // The comparison with the month as read runs in the same batch as the updates; when it
        // fails, the commit is not reached.
        db::BatchScope batch(d);
        // The lines of each changed voucher as the list was read, by id: a line that already
        // carries a negative number (or any other number) is never mixed in, and a month
        // another user changed meanwhile is not written at all.
        asRead = read.year == year && read.month == month && MonthAsReadIn(d, read);
        if (asRead) {
            std::vector<std::pair<int64_t, int64_t>> moves;  // id, new number
            for (const auto& [line, number] : read.lines) {
                auto it = changes.find(number);
                if (it != changes.end()) moves.emplace_back(line, it->second);
            }
            // The new numbers are written as negatives first, so no moved line shares a number
            // with a voucher still waiting its turn. Swapping 1 and 2 takes them to -2 and -1, and
            // the second loop then makes these 2 and 1.
            for (const auto& [line, to] : moves)
                d.exec("UPDATE pzGL SET pzh=? WHERE id=?", {-to, line});
            for (const auto& [line, to] : moves)
                d.exec("UPDATE pzGL SET pzh=? WHERE id=?", {to, line});
            batch.commit();
        }
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return false;
    }
    if (!asRead) {
        ShowMsg(std::to_string(year) + "年" + std::to_string(month) +
                "月的凭证已被其他用户改动（增加、删除或改号），凭证号没有修改！\n\n"
                "你填的新号仍在表中；请记下后重新选择月份，刷新列表后再改。");
        return false;
    }
    return true;
}
