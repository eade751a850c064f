// Values of formulas: the stored result of the user's formulas, the computed value of
// ours (and of the user's where the file stored no result, or on a sheet being saved
// after a change).
//
// Formulas refer to formulas, sometimes in chains a hundred thousand cells long (a
// running balance down a ledger), so a formula is never computed by recursing into the
// ones it names: each is tried with the values known so far, the formulas it still needs
// go on an explicit stack above it, and it is tried again once they have values.
//
// A running total =SUM(K$2:Kn) on every row reads the rows above once, not once per row:
// the totals of a range are kept row by row from its first row. What a run reads of ranges
// is bounded, so that no workbook keeps a reader for more than seconds.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/workbook/Model.h"
#include "platform/workbook/Package.h"

namespace wb {

using namespace detail;

namespace {

// A cell as evaluateNumbers takes it: a number, a truth value or nothing (no cell) as
// written; false for a formula or anything else, which go the long way.
bool plainNumber(const CellData* o, double& num, FormulaShapes::Plain& kind) {
    num = 0;
    kind = FormulaShapes::Plain::Empty;
    if (!o) return true;
    if (o->hasFormula) return false;
    switch (o->type) {
        case CellData::Blank:
            return true;
        case CellData::Num:
            num = o->num;
            kind = FormulaShapes::Plain::Number;
            return true;
        case CellData::Bool:
            num = o->num != 0 ? 1 : 0;
            kind = FormulaShapes::Plain::Truth;
            return true;
        default:
            return false;
    }
}

struct CellKey {
    const Worksheet::Impl* sheet;
    int row, col;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    size_t operator()(const CellKey& k) const {
        uint64_t h = reinterpret_cast<uintptr_t>(k.sheet);
        h = h * 0x9E3779B97F4A7C15ULL ^ (uint64_t(uint32_t(k.row)) << 16 ^ uint32_t(k.col));
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

}  // namespace

namespace detail {

class Evaluator {
public:
    explicit Evaluator(Workbook::Impl& book) : book_(book) {}

    // The value of a formula cell; nullopt when it cannot be computed here (a function
    // outside our language, a circle, a sheet that does not exist).
    // row, when given, is the sheet's row of that number.
    std::optional<FValue> value(Worksheet::Impl& sheet, int row, int col,
                                const RowData* known = nullptr) {
        CellKey key{&sheet, row, col};
        if (known) {
            rowSheet_ = &sheet;
            rowNumber_ = row;
            row_ = known;
        }
        // The formula asked for is looked up once, which is all a formula that names no
        // other formula costs. Entries are held by number: the table moves them as it
        // grows.
        const CellData* cell = findCell(sheet, row, col);
        if (!cell) return FValue{};
        // A shape of plain arithmetic over cells that hold numbers (a table's prices) needs
        // none of what follows. Its value is not kept in the table: it reads no formula,
        // so computing it again where another formula names it gives the same value, and a
        // column of a few hundred thousand such cells makes no entry for each.
        if (cell->shape >= 0) {
            readSheet_ = &sheet;
            if (auto v =
                    book_.formulaShapes.evaluateNumbers(cell->shape, row, col, readNumber, this))
                return v;
            findCell(sheet, row, col);  // the formula's row again, for the table
        }
        const uint32_t first = table_.at(*row_, cell);
        if (table_[first].done) return result(key, table_[first]);
        // The lists are the evaluator's, kept from one formula to the next (a value is
        // never asked for while another is computed).
        std::vector<CellKey>& stack = stack_;
        std::vector<CellKey>& missing = missingList_;
        stack.assign(1, key);
        while (!stack.empty()) {
            const CellKey top = stack.back();
            uint32_t at = first;
            if (stack.size() > 1) {
                // Only cells that exist are listed as missing; one that does not is
                // passed over rather than given a place it does not have.
                const CellData* c =
                    findCell(*const_cast<Worksheet::Impl*>(top.sheet), top.row, top.col);
                if (!c) {
                    stack.pop_back();
                    continue;
                }
                at = table_.at(*row_, c);
            }
            if (table_[at].done) {
                stack.pop_back();
                continue;
            }
            // Every active cell lies below this one on the stack and waits for it, so
            // meeting one again is a circle.
            table_[at].active = true;
            missing.clear();
            bool failed = false;
            // A try only looks entries up; none is added before it ends.
            std::optional<FValue> v = attempt(top, missing, failed);
            if (!missing.empty()) {
                stack.insert(stack.end(), missing.begin(), missing.end());
                continue;
            }
            if (failed) v.reset();
            Entry& e = table_[at];
            e.active = false;
            e.done = true;
            e.known = v.has_value();
            if (v) {
                e.type = v->type;
                e.num = v->num;
                if (v->type == FValue::Str || v->type == FValue::Err)
                    texts_[top] = std::move(v->str);
            }
            stack.pop_back();
        }
        return result(key, table_[first]);
    }

    // Room for the formulas a run will compute and the cells of their rows, made once.
    void expect(size_t formulas, size_t cells, size_t rows) {
        table_.reserve(formulas, cells, rows);
    }

private:
    // One try of a formula: cells it names that still need computing are listed in
    // missing and read as blank meanwhile.
    std::optional<FValue> attempt(const CellKey& key, std::vector<CellKey>& missing, bool& failed) {
        Worksheet::Impl& s = *const_cast<Worksheet::Impl*>(key.sheet);
        const CellData* cell = findCell(s, key.row, key.col);
        if (!cell) return FValue{};
        // The context is made once; it reads the formula's sheet and its lists through
        // these, set for each try (a sheet of a few hundred thousand formulas made two
        // function objects on the heap for every one).
        sheet_ = &s;
        missing_ = &missing;
        failed_ = &failed;
        try {
            // Ours were read when written; others are read here, and the formulas of a
            // user's column that share one shape are read once.
            FormulaShapes& shapes = book_.formulaShapes;
            if (cell->shape >= 0) return shapes.evaluate(cell->shape, key.row, key.col, ctx_);
            if (cell->ex().fType == "shared" && cell->formula.empty()) {
                const std::string text = book_.formulaText(s, key.row, *cell);
                if (text.empty()) return std::nullopt;
                return shapes.evaluate(shapes.read(text, key.row, key.col), key.row, key.col, ctx_);
            }
            if (cell->formula.empty()) return std::nullopt;
            return shapes.evaluate(shapes.read(cell->formula, key.row, key.col), key.row, key.col,
                                   ctx_);
        } catch (const WorkbookError& e) {
            LogPassedOver(
                lcWorkbook(),
                std::string("a formula that cannot be read is left uncomputed: ") + e.what());
            return std::nullopt;
        }
    }

    Worksheet::Impl* sheetOf(const std::string& name) {
        if (name.empty()) return sheet_;
        return book_.sheetByName(name);
    }
    // What a formula reading a cell finds there: a value, a formula not computed yet
    // (Missing), one waiting below on the stack for what it reads (Active: a circle), or
    // one whose value cannot be known here (Unknown).
    enum class Found { Value, Missing, Active, Unknown };
    Found find(Worksheet::Impl& t, int r, const RowData& row, const CellData& o, FValue& out) {
        if (!book_.computes(t, o)) {
            // Nothing is known of an array formula the file holds no result for: a formula
            // over it is not computed from a blank.
            if (Workbook::Impl::resultUnseen(o)) return Found::Unknown;
            out = book_.storedValue(o);
            return Found::Value;
        }
        const Entry* e = table_.find(row, &o);
        if (e && e->done) {
            if (!e->known) return Found::Unknown;
            out = *result(CellKey{&t, r, o.col}, *e);
            return Found::Value;
        }
        return e && e->active ? Found::Active : Found::Missing;
    }
    FValue valueOf(Worksheet::Impl& t, int r, const RowData& row, const CellData& o) {
        FValue v;
        switch (find(t, r, row, o, v)) {
            case Found::Value:
                return v;
            case Found::Missing:
                missing_->push_back(CellKey{&t, r, o.col});
                return {};
            case Found::Active:  // a circle
            case Found::Unknown:
                *failed_ = true;
                return {};
        }
        return {};
    }
    // N more rows or cells of a range read. A workbook whose formulas read more of ranges
    // than kVisitBudget in one run (sums of a hundred thousand rows, each from a different
    // row) has the formulas past it left uncomputed, as those outside the model's language
    // are: the spreadsheet computes them when it opens the file, and a reader names them
    // within seconds rather than working for hours.
    bool withinBudget(size_t n = 1) {
        visits_ = std::min(visits_ + n, kVisitBudget + 1);
        if (visits_ <= kVisitBudget) return true;
        *failed_ = true;
        return false;
    }
    FormulaContext makeContext() {
        FormulaContext ctx;
        ctx.cell = [this](const std::string& sheet, int r, int c) -> FValue {
            Worksheet::Impl* t = sheetOf(sheet);
            if (!t) {
                *failed_ = true;
                return FValue::error("#REF!");
            }
            t->load();
            const CellData* o = findCell(*t, r, c);
            return o ? valueOf(*t, r, *row_, *o) : FValue{};
        };
        ctx.eachCell = [this](const std::string& sheet, const RangeRef& ref,
                              const std::function<void(const FValue&)>& fn) {
            Worksheet::Impl* t = sheetOf(sheet);
            if (!t) {
                *failed_ = true;
                return;
            }
            t->load();
            // The range's cells of each row found, not looked for among the row's others
            // (a total under a table of many columns and rows sums one of them). The rows
            // are listed once for the totals of one table's columns, and the cells a few
            // rows ahead asked for early: a row and its cells are far apart in memory,
            // and waiting for each in turn was most of a total's time.
            if (!withinBudget(0)) return;
            const std::vector<RowSpan>& rows = rowsOf(*t, ref.row1, ref.row2);
            constexpr size_t ahead = 8;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (i + ahead < rows.size()) __builtin_prefetch(rows[i + ahead].at(ref.col1));
                const RowSpan& span = rows[i];
                const CellData* end = span.cells + span.size;
                const CellData* o = span.at(ref.col1);
                if (o == end || o->col != ref.col1)
                    o = std::lower_bound(span.cells, end, ref.col1,
                                         [](const CellData& x, int v) { return x.col < v; });
                for (; o != end && o->col <= ref.col2; ++o) {
                    if (!withinBudget()) return;
                    fn(valueOf(*t, span.number, *span.row, *o));
                }
            }
        };
        ctx.totals = [this](const std::string& sheet, const RangeRef& ref, RangeTotals& out) {
            Worksheet::Impl* t = sheetOf(sheet);
            if (!t) return false;  // eachCell tells of the missing sheet
            t->load();
            return totals(*t, ref, out);
        };
        return ctx;
    }

    // Ranges read again and again from one first row, each a row further (a running total
    // =SUM(K$2:Kn) down a sheet): their totals are kept row by row from that first row, so
    // that each formula adds its last row to what the one above found, and the rows are
    // read once, not once per formula. The totals after a row are what adding the cells
    // one by one from the first row gives, in the same order: the same figures, to the
    // last bit.
    struct RangeKey {
        const Worksheet::Impl* sheet;
        int row1, col1, col2;
        bool operator==(const RangeKey&) const = default;
    };
    struct RangeKeyHash {
        size_t operator()(const RangeKey& k) const {
            uint64_t h = reinterpret_cast<uintptr_t>(k.sheet);
            h = h * 0x9E3779B97F4A7C15ULL ^ uint64_t(uint32_t(k.row1));
            h = h * 0x9E3779B97F4A7C15ULL ^ (uint64_t(uint32_t(k.col1)) << 20 ^ uint32_t(k.col2));
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    struct Kept {
        double sum = 0, min = 0, max = 0;
        bool any = false;
        bool error = false;    // the range's first error met: Memo::error
        bool unknown = false;  // a cell whose value cannot be known: so is the formula's
    };
    struct Memo {
        int nextRow = 0;          // the rows above are added in
        Kept now;                 // after all of them
        std::vector<int> rows;    // the rows added that hold a cell of the columns
        std::vector<Kept> after;  // what was kept after each of them
        std::string error;
    };
    // A range shorter than this is read cell by cell: keeping it would cost more.
    static constexpr int kMemoRows = 32;
    // The rows kept over all ranges: a sheet whose totals all start on different rows
    // (each summed down to the last row) reads its ranges cell by cell past this.
    static constexpr size_t kMemoEntries = size_t(2) << 20;

    bool totals(Worksheet::Impl& t, const RangeRef& ref, RangeTotals& out) {
        if (ref.row2 - ref.row1 < kMemoRows) return false;
        const RangeKey key{&t, ref.row1, ref.col1, ref.col2};
        auto it = memos_.find(key);
        if (it == memos_.end()) {
            if (memoEntries_ >= kMemoEntries) return false;
            it = memos_.emplace(key, Memo{}).first;
            it->second.nextRow = ref.row1;
        }
        Memo& m = it->second;
        if (ref.row2 >= m.nextRow && !extend(t, m, ref)) return true;  // the try is spent
        // What was kept after the last row at or above the range's last.
        const auto past = std::upper_bound(m.rows.begin(), m.rows.end(), ref.row2);
        const Kept k = past == m.rows.begin() ? Kept{} : m.after[size_t(past - m.rows.begin()) - 1];
        if (k.unknown) *failed_ = true;
        out.sum = k.sum;
        out.min = k.min;
        out.max = k.max;
        out.any = k.any;
        if (k.error) out.error = m.error;
        return true;
    }
    // Adds the rows from m.nextRow down to ref.row2; false where a cell of them still needs
    // computing (listed as missing, and added in at the next try) or the formula cannot be
    // computed (a circle, the budget spent).
    bool extend(Worksheet::Impl& t, Memo& m, const RangeRef& ref) {
        for (auto it = t.rows.lower_bound(m.nextRow); it != t.rows.end() && it->first <= ref.row2;
             ++it) {
            if (!withinBudget()) return false;
            const std::vector<CellData>& cells = it->second.cells;
            auto o = std::lower_bound(cells.begin(), cells.end(), ref.col1,
                                      [](const CellData& x, int v) { return x.col < v; });
            if (o == cells.end() || o->col > ref.col2) continue;
            Kept k = m.now;
            std::string error;
            for (; o != cells.end() && o->col <= ref.col2; ++o) {
                if (!withinBudget()) return false;
                FValue v;
                switch (find(t, it->first, it->second, *o, v)) {
                    case Found::Missing:
                        missing_->push_back(CellKey{&t, it->first, o->col});
                        return false;
                    case Found::Active:
                        *failed_ = true;
                        return false;
                    case Found::Unknown:
                        k.unknown = true;
                        break;
                    case Found::Value:
                        if (k.error) break;
                        if (v.type == FValue::Err) {
                            k.error = true;
                            error = std::move(v.str);
                        } else if (v.type == FValue::Num) {
                            k.sum += v.num;
                            k.min = k.any ? std::min(k.min, v.num) : v.num;
                            k.max = k.any ? std::max(k.max, v.num) : v.num;
                            k.any = true;
                        }
                        break;
                }
            }
            if (k.error && !m.now.error) m.error = std::move(error);
            m.rows.push_back(it->first);
            m.after.push_back(k);
            m.now = k;
            m.nextRow = it->first + 1;
            ++memoEntries_;
        }
        m.nextRow = std::max(m.nextRow, ref.row2 + 1);
        return true;
    }
    std::unordered_map<RangeKey, Memo, RangeKeyHash> memos_;
    size_t memoEntries_ = 0;
    // The rows and cells of ranges a reader may read in a run (a few seconds' work).
    static constexpr size_t kVisitBudget = size_t(32) << 20;
    size_t visits_ = 0;

    // A row of a range, its cells at hand.
    struct RowSpan {
        int number;
        const RowData* row;
        const CellData* cells;
        size_t size;
        int firstCol;
        // Where column col stands when the row's cells lie side by side from its first
        // (the end when it lies outside them).
        const CellData* at(int col) const {
            const size_t guess = size_t(col) - size_t(firstCol);
            return guess < size ? cells + guess : cells + size;
        }
    };
    // The rows of sheet t from row1 to row2, kept for the next range over the same rows.
    const std::vector<RowSpan>& rowsOf(const Worksheet::Impl& t, int row1, int row2) {
        if (&t == spansSheet_ && row1 == spansRow1_ && row2 == spansRow2_) return spans_;
        spans_.clear();
        for (auto it = t.rows.lower_bound(row1); it != t.rows.end() && it->first <= row2; ++it)
            spans_.push_back({it->first, &it->second, it->second.cells.data(),
                              it->second.cells.size(),
                              it->second.cells.empty() ? 0 : it->second.cells.front().col});
        visits_ = std::min(visits_ + spans_.size(), kVisitBudget + 1);  // the rows walked
        spansSheet_ = &t;
        spansRow1_ = row1;
        spansRow2_ = row2;
        return spans_;
    }
    std::vector<RowSpan> spans_;
    const Worksheet::Impl* spansSheet_ = nullptr;
    int spansRow1_ = 0, spansRow2_ = 0;

    // A cell of readSheet_ as evaluateNumbers takes it: a number, a truth value or nothing,
    // written rather than computed (a formula goes the long way, in order).
    static bool readNumber(void* self, int r, int c, double& num, FormulaShapes::Plain& kind) {
        auto& e = *static_cast<Evaluator*>(self);
        return plainNumber(e.findCell(*e.readSheet_, r, c), num, kind);
    }
    Worksheet::Impl* readSheet_ = nullptr;

    Workbook::Impl& book_;
    // A cell's row, remembered from the last look-up: the cells a formula names mostly
    // share its row, and finding a row among a sheet's tens of thousands is the slow part.
    const CellData* findCell(Worksheet::Impl& t, int r, int c) {
        if (&t != rowSheet_ || r != rowNumber_) {
            auto it = t.rows.find(r);
            if (it == t.rows.end()) return nullptr;
            rowSheet_ = &t;
            rowNumber_ = r;
            row_ = &it->second;
        }
        return row_->find(c);
    }

    // What is known of a formula, small: a run computes a few hundred thousand, and
    // the memory for them is a good part of its time. Texts and error codes, which few
    // formulas give, are kept apart.
    struct Entry {
        bool active = false;  // waiting for the formulas it names
        bool done = false;
        bool known = false;  // computed here; otherwise left to the spreadsheet
        FValue::Type type = FValue::Blank;
        double num = 0;
    };
    std::optional<FValue> result(const CellKey& key, const Entry& e) const {
        if (!e.known) return std::nullopt;
        FValue v{e.type, e.num, {}};
        if (e.type == FValue::Str || e.type == FValue::Err) {
            auto t = texts_.find(key);
            if (t != texts_.end()) v.str = t->second;
        }
        return v;
    }
    // The entries, found through the row and the cell's place in it: a run computes a
    // few hundred thousand formulas row by row, and a node on the heap for each, or a
    // hash table of megabytes read at random, was a good part of its time. A row is
    // looked up once for all its cells; no cell is added or removed while an evaluator
    // lives, so the places hold.
    class Table {
    public:
        void reserve(size_t formulas, size_t cells, size_t rows) {
            rows_.reserve(rows);
            entries_.reserve(formulas);
            places_.reserve(cells);
        }
        // The entry of the cell of row, made when missing.
        uint32_t at(const RowData& row, const CellData* cell) {
            uint32_t& slot = places_[base(row, true) + size_t(cell - row.cells.data())];
            if (slot == 0) {
                entries_.emplace_back();
                slot = uint32_t(entries_.size());
            }
            return slot - 1;
        }
        const Entry* find(const RowData& row, const CellData* cell) {
            const size_t b = base(row, false);
            if (b == npos) return nullptr;
            const uint32_t slot = places_[b + size_t(cell - row.cells.data())];
            return slot == 0 ? nullptr : &entries_[slot - 1];
        }
        Entry& operator[](uint32_t i) { return entries_[i]; }

    private:
        static constexpr size_t npos = size_t(-1);
        // Where the row's places start; npos when it has none and make is false.
        size_t base(const RowData& row, bool make) {
            if (&row == lastRow_) return lastBase_;
            auto it = rows_.find(&row);
            if (it == rows_.end()) {
                if (!make) return npos;
                it = rows_.emplace(&row, places_.size()).first;
                places_.resize(places_.size() + row.cells.size(), 0);
            }
            lastRow_ = &row;
            lastBase_ = it->second;
            return lastBase_;
        }
        std::unordered_map<const RowData*, size_t> rows_;
        const RowData* lastRow_ = nullptr;
        size_t lastBase_ = 0;
        std::vector<uint32_t> places_;  // per cell of a row met: entry number + 1; 0 none
        std::vector<Entry> entries_;
    };
    Table table_;
    std::unordered_map<CellKey, std::string, CellKeyHash> texts_;
    std::vector<CellKey> stack_, missingList_;
    const Worksheet::Impl* rowSheet_ = nullptr;
    int rowNumber_ = 0;
    const detail::RowData* row_ = nullptr;
    Worksheet::Impl* sheet_ = nullptr;
    std::vector<CellKey>* missing_ = nullptr;
    bool* failed_ = nullptr;
    FormulaContext ctx_ = makeContext();
};

}  // namespace detail

FValue Workbook::Impl::storedValue(const CellData& c) {
    switch (c.type) {
        case CellData::Blank:
            return {};
        case CellData::Num:
            return FValue::number(c.num);
        case CellData::Sst:
            return FValue::text(sstAt(c.sst));
        case CellData::Inline:
        case CellData::Str:
            return FValue::text(c.ex().text);
        case CellData::Bool:
            return FValue::boolean(c.num != 0);
        case CellData::Err:
            return FValue::error(c.ex().text);
    }
    return {};
}

std::string Workbook::Impl::formulaText(Worksheet::Impl& s, int row, const CellData& cell) {
    if (cell.ex().fType == "shared" && cell.formula.empty()) {
        auto m = s.sharedMasters.find(cell.ex().fSi);
        if (m == s.sharedMasters.end()) return {};
        const CellData* master = s.findCell(m->second.first, m->second.second);
        if (!master) return {};
        return detail::shiftFormula(master->formula, row - m->second.first,
                                    cell.col - m->second.second);
    }
    return ownFormula(formulaShapes, cell, row);
}

std::optional<FValue> Workbook::Impl::cellValue(Worksheet::Impl& s, int r, int c) {
    s.load();
    const CellData* cell = s.findCell(r, c);
    if (!cell) return FValue{};
    if (computes(s, *cell))
        return guarded(s.part, [&] {
            // Kept until the next change; one cut short by a failure is not kept.
            if (!reader) reader = std::make_shared<Evaluator>(*this);
            std::shared_ptr<Evaluator> held = reader;
            reader.reset();
            std::optional<FValue> v = held->value(s, r, c);
            reader = std::move(held);
            return v;
        });
    if (resultUnseen(*cell)) return std::nullopt;
    return storedValue(*cell);
}

namespace {

// A computed value stored in its cell as the file keeps it.
void storeValue(CellData& c, std::optional<FValue>& v) {
    c.clearText();
    c.num = 0;
    if (!v) {
        c.type = CellData::Blank;
        return;
    }
    switch (v->type) {
        case FValue::Blank:
            c.type = CellData::Num;
            break;
        case FValue::Num:
            c.type = CellData::Num;
            c.num = v->num;
            break;
        case FValue::Str:
            c.type = CellData::Str;
            c.x().text = std::move(v->str);
            break;
        case FValue::Bool:
            c.type = CellData::Bool;
            c.num = v->num;
            break;
        case FValue::Err:
            c.type = CellData::Err;
            c.x().text = std::move(v->str);
            break;
    }
}

// A row of a changed sheet, as the first pass of recompute walks it.
struct PassRow {
    Worksheet::Impl* sheet;
    int number;
    RowData* row;
    size_t firstCell;  // its first cell's place among all rows' cells
};

// What a run of rows of the first pass leaves to the evaluator: for expect().
struct PassCount {
    size_t formulas = 0, cells = 0, rows = 0;
};

// Reads cells of one sheet for evaluateNumbers on one thread: a number, a truth value or
// nothing as written; a formula or anything else is not taken.
struct PlainReader {
    const Worksheet::Impl* sheet = nullptr;
    const RowData* row = nullptr;
    int rowNumber = 0;
    static bool read(void* self, int r, int c, double& num, FormulaShapes::Plain& kind) {
        auto& me = *static_cast<PlainReader*>(self);
        if (!me.row || r != me.rowNumber) {
            auto it = me.sheet->rows.find(r);
            if (it == me.sheet->rows.end()) return plainNumber(nullptr, num, kind);
            me.row = &it->second;
            me.rowNumber = r;
        }
        return plainNumber(me.row->find(c), num, kind);
    }
};

// Below this many cells the first pass stays on the calling thread: starting threads
// costs more than they save.
constexpr size_t ThreadedPassCells = 60000;
constexpr unsigned MaxPassThreads = 8;

}  // namespace

void Workbook::Impl::recompute() {
    // What was computed for reading is not what a save computes (the stale formulas are
    // computed here only), and the values stored below are read as stored afterwards.
    reader.reset();
    recomputeAll = true;
    std::vector<PassRow> rowsList;
    size_t cellTotal = 0;
    for (auto& ws : sheets) {
        Worksheet::Impl& s = ws->impl();
        if (!s.dirty || s.isChart) continue;
        for (auto& [rn, row] : s.rows) {
            if (row.cells.empty()) continue;
            rowsList.push_back({&s, rn, &row, cellTotal});
            cellTotal += row.cells.size();
        }
    }
    // Our formulas of a numeric shape over written numbers (a table's prices, a few
    // hundred thousand of them) read only cells without a formula, which this run never
    // writes, and each writes only its own cell: so they are computed first, a run of
    // rows on each of several threads, with the same value the evaluator gives them.
    // Whatever they cannot compute so (a cell they read holds a formula or a text, an
    // error) is left, with the user's formulas, to the evaluator below, in order.
    std::vector<uint8_t> done(cellTotal, 0);
    std::vector<uint8_t> rowLeft(rowsList.size(), 0);
    const FormulaShapes& shapes = formulaShapes;
    auto pass = [&](size_t from, size_t to, PassCount& count) {
        PlainReader reader;
        for (size_t i = from; i < to; ++i) {
            const PassRow& pr = rowsList[i];
            reader.sheet = pr.sheet;
            reader.row = nullptr;
            size_t here = 0;
            std::vector<CellData>& cells = pr.row->cells;
            for (size_t k = 0; k < cells.size(); ++k) {
                CellData& c = cells[k];
                if (!computes(*pr.sheet, c)) continue;
                if (c.ours && c.shape >= 0) {
                    std::optional<FValue> v = shapes.evaluateNumbers(c.shape, pr.number, c.col,
                                                                     PlainReader::read, &reader);
                    if (v) {
                        storeValue(c, v);
                        done[pr.firstCell + k] = 1;
                        continue;
                    }
                }
                ++here;
            }
            if (here > 0) {
                rowLeft[i] = 1;
                count.formulas += here;
                count.cells += cells.size();
                ++count.rows;
            }
        }
    };
    std::vector<PassCount> counts(1);
    const unsigned cores = detail::usableCores();
    unsigned parts =
        cellTotal < ThreadedPassCells || cores < 2 ? 1 : std::min(cores, MaxPassThreads);
    // Runs of rows of about the same number of cells each.
    std::vector<size_t> bounds{0};
    for (size_t i = 0, partCells = (cellTotal + parts - 1) / std::max(1u, parts), next = partCells;
         i < rowsList.size(); ++i)
        if (rowsList[i].firstCell >= next && bounds.size() < parts) {
            bounds.push_back(i);
            next += partCells;
        }
    bounds.push_back(rowsList.size());
    counts.assign(bounds.size() - 1, PassCount{});
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> errors(counts.size());
    auto runPart = [&](size_t p) {
        try {
            pass(bounds[p], bounds[p + 1], counts[p]);
        } catch (...) {
            errors[p] = std::current_exception();
        }
    };
    size_t startedFrom = 1;
    try {
        for (; startedFrom < counts.size(); ++startedFrom)
            threads.emplace_back(runPart, startedFrom);
    } catch (const std::system_error&) {
        // A thread refused: this one does the runs that got none.
    }
    runPart(0);
    for (size_t p = startedFrom; p < counts.size(); ++p) runPart(p);
    for (std::thread& t : threads) t.join();
    for (std::exception_ptr& e : errors)
        if (e) {
            recomputeAll = false;
            std::rethrow_exception(e);
        }
    size_t formulas = 0, cells = 0, formulaRows = 0;
    for (const PassCount& c : counts) {
        formulas += c.formulas;
        cells += c.cells;
        formulaRows += c.rows;
    }

    Evaluator eval(*this);
    eval.expect(formulas, cells, formulaRows);
    for (size_t i = 0; i < rowsList.size(); ++i) {
        if (!rowLeft[i]) continue;
        const PassRow& pr = rowsList[i];
        std::vector<CellData>& rowCells = pr.row->cells;
        for (size_t k = 0; k < rowCells.size(); ++k) {
            CellData& c = rowCells[k];
            if (done[pr.firstCell + k] || !computes(*pr.sheet, c)) continue;
            auto v = eval.value(*pr.sheet, pr.number, c.col, pr.row);
            storeValue(c, v);
        }
    }
    recomputeAll = false;
    reader.reset();
}

}  // namespace wb
