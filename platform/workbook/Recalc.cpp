// Values of formulas: the stored result of the user's formulas, the computed value of
// ours (and of the user's on a sheet being saved after a change).
#include <pthread.h>

#include <exception>
#include <functional>

#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

namespace {

// Runs fn on a thread with a stack large enough for deep formula chains, and waits;
// false (fn not run) when no such thread can be made.
bool runWithLargeStack(const std::function<void()>& fn) {
    struct Job {
        const std::function<void()>* fn;
        std::exception_ptr error;
    } job{&fn, nullptr};
    auto body = [](void* arg) -> void* {
        Job* j = static_cast<Job*>(arg);
        try {
            (*j->fn)();
        } catch (...) {
            j->error = std::current_exception();
        }
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t(1) << 30);
    pthread_t thread;
    bool started = pthread_create(&thread, &attr, body, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!started) return false;
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
    return true;
}

}  // namespace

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
            return FValue::text(c.text);
        case CellData::Bool:
            return FValue::boolean(c.num != 0);
        case CellData::Err:
            return FValue::error(c.text);
    }
    return {};
}

std::string Workbook::Impl::formulaText(Worksheet::Impl& s, int row, const CellData& cell) {
    if (cell.fType == "shared" && cell.formula.empty()) {
        auto m = s.sharedMasters.find(cell.fSi);
        if (m == s.sharedMasters.end()) return {};
        const CellData* master = s.findCell(m->second.first, m->second.second);
        if (!master) return {};
        return detail::shiftFormula(master->formula, row - m->second.first,
                                    cell.col - m->second.second);
    }
    return cell.formula;
}

std::optional<FValue> Workbook::Impl::formulaValue(Worksheet::Impl& s, int row,
                                                   const CellData& cell, int depth) {
    auto key = std::make_tuple(static_cast<const void*>(&s), row, cell.col);
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    if (depth > depthLimit || inProgress.count(key)) return std::nullopt;  // a circle, or too deep
    inProgress.insert(key);
    detail::FormulaContext ctx;
    bool failed = false;
    auto sheetOf = [&](const std::string& name) -> Worksheet::Impl* {
        if (name.empty()) return &s;
        return sheetByName(name);
    };
    auto valueOf = [&](Worksheet::Impl& t, int r, const CellData& o) -> FValue {
        if (!computes(t, o)) return storedValue(o);
        auto v = formulaValue(t, r, o, depth + 1);
        if (!v) {
            failed = true;
            return {};
        }
        return *v;
    };
    ctx.cell = [&](const std::string& sheet, int r, int c) -> FValue {
        Worksheet::Impl* t = sheetOf(sheet);
        if (!t) {
            failed = true;
            return FValue::error("#REF!");
        }
        t->load();
        const CellData* o = t->findCell(r, c);
        return o ? valueOf(*t, r, *o) : FValue{};
    };
    ctx.eachCell = [&](const std::string& sheet, const RangeRef& ref,
                       const std::function<void(const FValue&)>& fn) {
        Worksheet::Impl* t = sheetOf(sheet);
        if (!t) {
            failed = true;
            return;
        }
        t->load();
        for (auto it = t->rows.lower_bound(ref.row1); it != t->rows.end() && it->first <= ref.row2;
             ++it)
            for (const CellData& o : it->second.cells)
                if (o.col >= ref.col1 && o.col <= ref.col2) fn(valueOf(*t, it->first, o));
    };
    std::optional<FValue> v;
    try {
        std::string text = formulaText(s, row, cell);
        if (!text.empty()) v = detail::evaluateFormula(text, ctx);
    } catch (const WorkbookError&) {
        v.reset();
    }
    if (failed) v.reset();
    inProgress.erase(key);
    memo[key] = v;
    return v;
}

FValue Workbook::Impl::cellValue(Worksheet::Impl& s, int r, int c) {
    s.load();
    const CellData* cell = s.findCell(r, c);
    if (!cell) return {};
    if (computes(s, *cell)) {
        memo.clear();
        auto v = formulaValue(s, r, *cell, 0);
        memo.clear();
        return v ? *v : FValue{};
    }
    return storedValue(*cell);
}

void Workbook::Impl::recompute() {
    recomputeAll = true;
    depthLimit = 100000;
    memo.clear();
    // them rather than showing an old result.
    recomputeAll = true;
    depthLimit = 100000;
    memo.clear();
    auto pass = [&] {
        for (auto& ws : sheets) {
            Worksheet::Impl& s = ws->impl();
            if (!s.dirty || s.isChart) continue;
            for (auto& [rn, row] : s.rows) {
                for (CellData& c : row.cells) {
                    if (!computes(s, c)) continue;
                    auto v = formulaValue(s, rn, c, 0);
                    c.text.clear();
                    c.num = 0;
                    if (!v) {
                        c.type = CellData::Blank;
                        continue;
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
                            c.text = v->str;
                            break;
                        case FValue::Bool:
                            c.type = CellData::Bool;
                            c.num = v->num;
                            break;
                        case FValue::Err:
                            c.type = CellData::Err;
                            c.text = v->str;
                            break;
                    }
                }
            }
        }
    };
    if (!runWithLargeStack(pass)) {
        depthLimit = 1000;  // the usual stack: deep chains stay for the spreadsheet
        pass();
    }
    recomputeAll = false;
    depthLimit = 1000;
    memo.clear();
}

}  // namespace wb
