#include "shell/PickerList.h"

#include <algorithm>

#include "platform/text/Gbk.h"

namespace {

const std::string& roleName(const PickerRoles& roles, int part) {
    switch (part) {
        case 0:
            return roles.code;
        case 1:
            return roles.pinyin;
        case 2:
            return roles.wubi;
        case 3:
            return roles.name;
        case 4:
            return roles.attr;
        default:
            return roles.kind;
    }
}

const std::string kEmpty;

}  // namespace

void PickerList::Load(db::RecordSet& query, const PickerRoles& roles) {
    rows_.clear();
    roles_ = roles;
    int columns[6];
    for (int p = 0; p < 6; ++p) {
        const std::string name(gbk::trimView(roleName(roles, p)));
        columns[p] = name.empty() ? -1 : query.FieldIndex(name);
    }
    for (int p = 0; p < 4; ++p) tested_[p] = columns[p] >= 0;
    if (!query.Active()) return;
    // Every row is read, whatever filter a caller left on the query; its filter and
    // cursor are put back afterwards.
    const db::RecordSet::Bookmark mark = query.GetBookmark();
    const bool wasFiltered = query.Filtered();
    if (wasFiltered) query.SetFiltered(false);
    rows_.reserve(size_t(query.RecordCount()));
    for (query.First(); !query.Eof(); query.Next()) {
        Row& row = rows_.emplace_back();
        for (int p = 0; p < 6; ++p) {
            if (columns[p] < 0) continue;
            db::Field f = query.Fields(columns[p]);
            Cell& c = row.cells[p];
            c.null = f.IsNull();
            if (!c.null) {
                c.text = f.AsString();
                c.lower = gbk::asciiLower(c.text);
            }
        }
    }
    if (wasFiltered) query.SetFiltered(true);
    if (mark) query.GotoBookmark(mark);
}

void PickerList::Clear() { rows_.clear(); }

const std::string& PickerList::Text(int row, PickerPart part) const {
    if (row < 0 || row >= Count()) return kEmpty;
    return rows_[size_t(row)].cells[int(part)].text;
}

void PickerList::Remove(int row) {
    if (row >= 0 && row < Count()) rows_.erase(rows_.begin() + row);
}

std::vector<int> PickerList::Match(std::string_view typed, BlankInput blank) const {
    std::vector<int> out;
    const bool blankText = gbk::trimView(typed).empty();
    if (blankText && blank == BlankInput::AllRows) {
        out.reserve(rows_.size());
        for (int i = 0; i < Count(); ++i) out.push_back(i);
        return out;
    }
    if (blankText) {
        // The prefix range alone, with the text as typed.
        const std::string low(typed);
        const std::string high = low + "做";
        for (int i = 0; i < Count(); ++i)
            for (int p = 0; p < 4; ++p) {
                const Cell& c = rows_[size_t(i)].cells[p];
                if (!tested_[p] || c.null) continue;
                if (gbk::compareNoCase(c.text, low) >= 0 && gbk::compareNoCase(c.text, high) <= 0) {
                    out.push_back(i);
                    break;
                }
            }
        return out;
    }
    // A text that lies between T and T + "做" begins with T (at the first place where it
    // differs from T it would sort below T or above T + "做"), so it also holds T: for a
    // text that is not blank the range adds nothing to the contains test.
    const std::string needle = gbk::asciiLower(typed);
    for (int i = 0; i < Count(); ++i) {
        const Row& row = rows_[size_t(i)];
        for (int p = 0; p < 4; ++p) {
            const Cell& c = row.cells[p];
            if (tested_[p] && !c.null && c.lower.find(needle) != std::string::npos) {
                out.push_back(i);
                break;
            }
        }
    }
    return out;
}

int PickerList::Find(PickerPart part, std::string_view value) const {
    for (int i = 0; i < Count(); ++i)
        if (rows_[size_t(i)].cells[int(part)].text == value) return i;
    return -1;
}

bool PositionQueryOn(db::RecordSet& query, std::string_view column, std::string_view value) {
    if (!query.Active()) return false;
    for (query.First(); !query.Eof(); query.Next())
        if (query.AsString(column) == value) return true;
    return false;
}

void FillPickerGrid(IStringGrid& grid, const PickerList& list, const std::vector<int>& rows,
                    std::span<const PickerPart> parts) {
    const int n = int(rows.size());
    // Down to one data row first: a list refilled by typing starts on its first row, never on a
    // row the earlier list had the cursor in.
    grid.setRowCount(2);
    grid.setRowCount(std::max(2, n + 1));
    if (n == 0)
        for (int c = 0; c < grid.colCount(); ++c) grid.setCell(c, 1, "");
    for (int r = 1; r <= n; ++r) {
        const int i = rows[size_t(r - 1)];
        grid.setCell(0, r, std::to_string(r));
        for (size_t c = 0; c < parts.size(); ++c)
            grid.setCell(int(c) + 1, r, list.Text(i, parts[c]));
    }
}
