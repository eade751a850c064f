// Which of the user's formulas may have lost their stored result to the cells written
// since the workbook was read. Their results are computed again on save, or dropped
// when our evaluator cannot compute them; every other formula keeps the result its
// file stored, so readers that do not recalculate (and we ourselves on reopening) still
// read it.
//
// A formula may depend on a changed cell when one of the cells or ranges it names holds
// a changed cell or a formula that may; when what it names cannot be known from its text
// (INDIRECT, OFFSET, defined names, a sheet that no longer exists); or when it takes
// part in a circle. Chains are followed with an explicit stack, as values are.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

namespace {

struct Key {
    Worksheet::Impl* sheet;
    int row, col;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        uint64_t h = reinterpret_cast<uintptr_t>(k.sheet);
        h = h * 0x9E3779B97F4A7C15ULL ^ (uint64_t(uint32_t(k.row)) << 16 ^ uint32_t(k.col));
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// The formula cells of a sheet by column, and the areas its array formulas fill.
struct SheetIndex {
    std::map<int, std::vector<int>> formulaRows;  // column -> rows, ascending
    struct Area {
        RangeRef area;
        int row, col;  // the cell holding the formula
    };
    std::vector<Area> arrays;
};

class StaleFinder {
public:
    explicit StaleFinder(Workbook::Impl& book) : book_(book) {
        for (auto& ws : book.sheets) {
            Worksheet::Impl& s = ws->impl();
            s.load();
            SheetIndex& idx = index_[&s];
            for (auto& [rn, row] : s.rows)
                for (const CellData& c : row.cells) {
                    if (!c.hasFormula) continue;
                    idx.formulaRows[c.col].push_back(rn);
                    if (c.ex().fType == "array" && !c.ex().fRef.empty())
                        if (auto a = parseRange(c.ex().fRef)) idx.arrays.push_back({*a, rn, c.col});
                }
        }
    }

    bool stale(Worksheet::Impl& sheet, int row, int col) {
        Key key{&sheet, row, col};
        std::vector<Key> stack{key};
        std::vector<Key> precedents;
        while (!stack.empty()) {
            Key top = stack.back();
            State& st = state_[top];
            if (st == State::Clean || st == State::Stale) {
                stack.pop_back();
                continue;
            }
            st = State::Active;
            precedents.clear();
            bool isStale = !collect(top, precedents);
            bool waiting = false;
            for (const Key& p : precedents) {
                if (isStale) break;
                auto it = state_.find(p);
                State ps = it == state_.end() ? State::Unseen : it->second;
                if (ps == State::Stale || ps == State::Active) {
                    isStale = true;  // a stale precedent, or a circle
                } else if (ps == State::Unseen) {
                    stack.push_back(p);
                    waiting = true;
                }
            }
            if (!isStale && waiting) continue;
            state_[top] = isStale ? State::Stale : State::Clean;
            stack.pop_back();
        }
        return state_[key] == State::Stale;
    }

private:
    enum class State : uint8_t { Unseen, Active, Clean, Stale };

    // The formula cells a formula names; false when it names a changed cell or what it
    // names cannot be known.
    bool collect(const Key& key, std::vector<Key>& out) {
        Worksheet::Impl& s = *key.sheet;
        const CellData* cell = s.findCell(key.row, key.col);
        if (!cell) return true;
        if (cell->ours) return false;  // written now: its value is new
        std::optional<std::vector<FormulaRef>> refs;
        try {
            std::string text = book_.formulaText(s, key.row, *cell);
            if (!text.empty()) refs = formulaReferences(text);
        } catch (const WorkbookError& e) {
            LogPassedOver(
                lcWorkbook(),
                std::string("a formula that cannot be read counts as stale: ") + e.what());
        }
        if (!refs) return false;
        for (const FormulaRef& ref : *refs) {
            Worksheet::Impl* t = ref.sheet.empty() ? &s : book_.sheetByName(ref.sheet);
            if (!t) return false;
            const RangeRef& r = ref.range;
            for (auto it = std::lower_bound(t->changedCells.begin(), t->changedCells.end(),
                                            std::pair<int, int>(r.row1, 0));
                 it != t->changedCells.end() && it->first <= r.row2; ++it)
                if (it->second >= r.col1 && it->second <= r.col2) return false;
            const SheetIndex& idx = index_[t];
            for (auto c = idx.formulaRows.lower_bound(r.col1);
                 c != idx.formulaRows.end() && c->first <= r.col2; ++c) {
                const std::vector<int>& rows = c->second;
                for (auto rw = std::lower_bound(rows.begin(), rows.end(), r.row1);
                     rw != rows.end() && *rw <= r.row2; ++rw)
                    out.push_back({t, *rw, c->first});
            }
            for (const SheetIndex::Area& a : idx.arrays)
                if (!(a.area.row2 < r.row1 || a.area.row1 > r.row2 || a.area.col2 < r.col1 ||
                      a.area.col1 > r.col2))
                    out.push_back({t, a.row, a.col});
        }
        return true;
    }

    Workbook::Impl& book_;
    std::unordered_map<Worksheet::Impl*, SheetIndex> index_;
    std::unordered_map<Key, State, KeyHash> state_;
};

}  // namespace

void Workbook::Impl::markStale() {
    bool anyChange = sheetNamesChanged;
    for (auto& ws : sheets) anyChange = anyChange || !ws->impl().changedCells.empty();
    if (!anyChange) return;
    for (auto& ws : sheets) ws->impl().load();
    // Only the user's formulas can go stale: a workbook made here (an export of a
    // million cells and a few hundred thousand formulas of ours) has none to look for.
    const bool usersFormulas = std::any_of(sheets.begin(), sheets.end(), [](const auto& ws) {
        for (const auto& [rn, row] : ws->impl().rows)
            for (const CellData& c : row.cells)
                if (c.hasFormula && !c.ours) return true;
        return false;
    });
    if (!usersFormulas) return;
    for (auto& ws : sheets) {
        auto& changes = ws->impl().changedCells;
        std::sort(changes.begin(), changes.end());
        changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    }
    StaleFinder finder(*this);
    for (auto& ws : sheets) {
        Worksheet::Impl& s = ws->impl();
        if (s.isChart) continue;
        for (auto& [rn, row] : s.rows)
            for (CellData& c : row.cells) {
                if (!c.hasFormula || c.ours) continue;
                c.stale = finder.stale(s, rn, c.col);
                // Its stored result changes, so its sheet is written again.
                if (c.stale && c.ex().fType != "array" && c.ex().fType != "dataTable")
                    s.dirty = true;
            }
    }
}

}  // namespace wb
