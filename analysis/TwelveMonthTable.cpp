/*
 * Fills a grid with up to twelve months of account balances, twelve columns to a month and one row
 * per account, auxiliary subject or pair of the two. OpenLookups has to load the accounts and
 * subject names first, since the row keys and names come from them. Run then assigns months to
 * slots, counts how often each month will be needed, makes the sorted row keys and fills the
 * figures month by month. Months are held as rows sorted by code, so a parent account is summed as
 * a range of codes. FillTotalRow, ApplyColumnFilters and DrillDown work on the grid and request
 * Run left behind.
 */
#include "analysis/TwelveMonthTable.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "core/MyDBUtils.h"
#include "core/MyPeriods.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace {

using Figures = TwelveMonthTable::Figures;
using T = TwelveMonthTable;

// An empty prefix matches any text; Sum relies on this when it wants one subject over all codes.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Text cut or padded with blanks to Bytes GBK bytes.
std::string padBytes(const std::string& s, int bytes) {
    // Lengths count GBK bytes, where a Chinese character takes two, so padded columns line up. The
    // length is measured after the cut, so whatever the cut leaves short is made up with blanks:
    // "1002" padded to 20 gets 16 of them.
    std::string out = gbk::byteSlice(s, 0, bytes);
    const int len = gbk::byteLength(out);
    if (len < bytes) out.append(size_t(bytes - len), ' ');
    return out;
}

// A zero figure shows as an empty cell. Callers that need a visible zero have to write it
// themselves, as the carried openings in fillRows do.
std::string numberText(double v) { return v == 0 ? std::string() : FigureText(v); }

// The month balances' field names for the table's fields, and the per-account statement's
// name of the same sum; an accounts' table has amounts only (no name there).
struct FieldName {
    T::Field field;
    const char* subjects;  // JDY_YM_Kmfz5
    const char* accounts;  // JDY_YM_Kmmx1, or nullptr
};
// The reads go through this table by field, so its order is free, but each field of Figures needs
// an entry. The accounts column is only tested for null here: the query asks for the subjects name
// in both kinds of table, and a null entry leaves that field at 0 in an accounts' table.
constexpr FieldName kFieldNames[] = {
    {T::ncSL, "ncSL", nullptr},     {T::ncJE, "ncJE", "ncYE0"},     {T::SL, "SL", nullptr},
    {T::JE, "JE", "ncYE1"},         {T::jfslYJ, "jfslYJ", nullptr}, {T::jfjeYJ, "jfjeYJ", "jfYJ"},
    {T::dfslYJ, "dfslYJ", nullptr}, {T::dfjeYJ, "dfjeYJ", "dfYJ"},  {T::jfslLJ, "jfslLJ", nullptr},
    {T::jfjeLJ, "jfjeLJ", "jfLJ"},  {T::dfslLJ, "dfslLJ", nullptr}, {T::dfjeLJ, "dfjeLJ", "dfLJ"},
    {T::slYE, "slYE", nullptr},     {T::jeYE, "jeYE", "YE"},
};

}  // namespace

// Stops at the first failed check, after its message, so the user sees one message at a time. The
// level matters for combinations 0 and 2, while combination 1 takes its accounts from the ticked
// codes instead.
bool CheckTableRequest(const TwelveMonthRequest& r) {
    if (ComparePeriods(r.beginYear, r.beginMonth, r.year, r.month, false) == -1) {
        ShowMsg("时间不要早于启用年月！");
        return false;
    }
    if (r.combination < 0 || r.combination > 2) {
        ShowMsg("请选择科目组合类别！");
        return false;
    }
    if (r.combination != 1 && (r.level < 1 || r.level > 5)) {
        ShowMsg("请选择科目！");
        return false;
    }
    if (r.combination == 1 && r.tickedCodes.empty()) {
        ShowMsg("请勾择科目！");
        return false;
    }
    return true;
}

// ----------------------------------------------------------------- period data

Figures T::PeriodData::Sum(const std::string& prefix, const std::string& auxId) const {
    // "-1" stands for any code or any subject. The rows must have been through FinishPeriod or be
    // in the same byte order already, because the binary searches below depend on it.
    Figures s{};
    auto add = [&](const DataRow& r) {
        for (int i = 0; i < FieldCount; ++i) s[i] += r.f[i];
    };
    const bool anyCode = prefix == "-1", anyAux = auxId == "-1";
    if (anyCode && anyAux) {
        for (const auto& r : rows) add(r);
    } else if (anyAux) {
        // In byte order the codes sharing a prefix stand together, starting at the first code not
        // below the prefix. For "1002" the loop adds 1002 and 100201 and stops at 1003.
        auto it =
            std::lower_bound(rows.begin(), rows.end(), prefix,
                             [](const DataRow& r, const std::string& p) { return r.kjdm < p; });
        for (; it != rows.end() && startsWith(it->kjdm, prefix); ++it) add(*it);
    } else {
        const std::string code = anyCode ? std::string() : prefix;
        const auto list = byAux.find(auxId);
        // A subject without rows in this month gives zeros. An accounts' table has no subject
        // index at all, so it may only be asked with "-1" as the subject.
        if (list == byAux.end()) return s;
        // byAux holds a start and a count within auxRows, and auxRows holds row numbers in code
        // order. The same prefix search therefore works inside one subject without passing over
        // the others' rows.
        const auto begin = auxRows.begin() + list->second.first, end = begin + list->second.second;
        auto it = std::lower_bound(begin, end, code, [&](int i, const std::string& c) {
            return rows[size_t(i)].kjdm < c;
        });
        for (; it != end && startsWith(rows[size_t(*it)].kjdm, code); ++it) add(rows[size_t(*it)]);
    }
    return s;
}

bool T::PeriodData::HasCodePrefix(const std::string& prefix) const {
    // If some code begins with the prefix, the first code not below the prefix is one of them, so
    // looking at that single row is enough.
    auto it = std::lower_bound(rows.begin(), rows.end(), prefix,
                               [](const DataRow& r, const std::string& p) { return r.kjdm < p; });
    return it != rows.end() && startsWith(it->kjdm, prefix);
}

bool T::ReadPeriod(const std::string& dbName, int combination, const std::string& year,
                   const std::string& month, PeriodData& data) const {
    // Emptied before anything can fail, so a failed read leaves no rows of an earlier month in a
    // reused buffer.
    data = {};
    const bool accounts = combination == 0;
    // Both tables read the month balances per account and subject, asking only for the
    // fields the table shows. The accounts' rows are those balances summed per account and
    // brought to 2 decimals, as the per-account statement (JDY_YM_Kmmx1) gives them: summed
    // here, the balances are not sorted and grouped a second time by the database.
    std::string sql = "select kjdm";
    if (!accounts) sql += ", fzdm1";
    for (const auto& n : kFieldNames)
        if (!accounts || n.accounts) sql += std::string(", ") + n.subjects;
    sql += " from jdy_ym_kmfz5";
    DbQuery q;
    if (!OpenDbQuery(q, dbName, sql, false, "0", "z", year, month)) return false;
    // A field missing from kFieldNames would leave its index unset, although the row loop reads
    // all FieldCount of them. An index of -1 marks a field that was not asked for and gives 0.
    int index[FieldCount];
    for (const auto& n : kFieldNames)
        index[n.field] = !accounts || n.accounts ? q->FieldIndex(n.subjects) : -1;
    const int kjdm = q->FieldIndex("kjdm"), fzdm1 = q->FieldIndex("fzdm1");
    data.rows.reserve(size_t(q->RecordCount()));
    for (q->First(); !q->Eof(); q->Next()) {
        DataRow r;
        r.kjdm = gbk::trim(q->Fields(kjdm).AsString());
        r.fzdm1 = fzdm1 >= 0 ? gbk::trim(q->Fields(fzdm1).AsString()) : std::string("0");
        // "0" is the mark for "no auxiliary subject" throughout: collect skips it when listing
        // subjects and DrillDown treats it like an empty id.
        if (r.fzdm1.empty()) r.fzdm1 = "0";
        for (int i = 0; i < FieldCount; ++i)
            r.f[i] = index[i] >= 0 ? q->Fields(index[i]).AsFloat() : 0;
        data.rows.push_back(std::move(r));
    }
    CloseDbQuery(q);
    FinishPeriod(accounts, data);
    return true;
}

// Each row's rank of one of its texts among the rows' texts in byte order (equal texts one
// rank).
static std::vector<uint32_t> textRanks(const std::vector<T::DataRow>& rows,
                                       std::string T::DataRow::*text) {
    // The map and the list keep views into the rows' strings, so the rows must not move while this
    // runs. The result holds plain numbers and stays usable afterwards.
    std::unordered_map<std::string_view, uint32_t> ids;
    std::vector<std::string_view> texts;
    std::vector<uint32_t> out(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& t = rows[i].*text;
        // Neighbours often share a text once rows are sorted by code, and then the hash look-up is
        // saved.
        if (i > 0 && rows[i - 1].*text == t) {
            out[i] = out[i - 1];
            continue;
        }
        auto [it, added] = ids.emplace(t, uint32_t(texts.size()));
        if (added) texts.push_back(t);
        out[i] = it->second;
    }
    // The ids follow first appearance and are now turned into ranks. Texts b, a, b get ids 0, 1,
    // 0; sorted, a has rank 0 and b rank 1, so the result is 1, 0, 1. Ranks run from 0 without
    // gaps, which lets FinishPeriod use them as array positions.
    std::vector<uint32_t> byText(texts.size()), rank(texts.size());
    std::iota(byText.begin(), byText.end(), 0u);
    std::sort(byText.begin(), byText.end(),
              [&](uint32_t a, uint32_t b) { return texts[a] < texts[b]; });
    for (size_t k = 0; k < byText.size(); ++k) rank[byText[k]] = uint32_t(k);
    for (uint32_t& r : out) r = rank[r];
    return out;
}

// Brings freshly read rows into the state the look-ups need: for an accounts' table one rounded
// row per code, otherwise rows sorted by code and subject plus the index by subject.
void T::FinishPeriod(bool accounts, PeriodData& data) {
    if (accounts) {
        auto byCode = [](const DataRow& a, const DataRow& b) { return a.kjdm < b.kjdm; };
        if (!std::is_sorted(data.rows.begin(), data.rows.end(), byCode))
            std::stable_sort(data.rows.begin(), data.rows.end(), byCode);
        // Groups are written back into the same vector. This is sound because a group takes at
        // least one row, so kept never passes the next unread row.
        size_t kept = 0;
        for (size_t i = 0; i < data.rows.size();) {
            DataRow sum = std::move(data.rows[i]);
            for (++i; i < data.rows.size() && data.rows[i].kjdm == sum.kjdm; ++i)
                for (int k = 0; k < FieldCount; ++k) sum.f[k] += data.rows[i].f[k];
            // Rounded once per code after summing. Rounding each part first could shift the total:
            // 0.004 three times gives 0.01 this way but 0.00 if each part were rounded.
            for (double& v : sum.f) v = num::roundHalfAway(v, 2);
            data.rows[kept++] = std::move(sum);
        }
        data.rows.resize(kept);
    }
    // The statement gives the rows in code order already, but compares as the collation
    // GBK does; the look-ups need plain byte order.
    auto byCode = [](const DataRow& a, const DataRow& b) {
        return a.kjdm != b.kjdm ? a.kjdm < b.kjdm : a.fzdm1 < b.fzdm1;
    };
    std::vector<uint32_t> subject;
    if (!std::is_sorted(data.rows.begin(), data.rows.end(), byCode)) {
        // The rows' places sorted, then the rows moved once; the places are compared by the
        // ranks of their texts, which compare as the texts do: the same comparisons, so the
        // same order as sorting the rows themselves.
        const std::vector<uint32_t> code = textRanks(data.rows, &DataRow::kjdm);
        subject = textRanks(data.rows, &DataRow::fzdm1);
        std::vector<uint32_t> at(data.rows.size());
        std::iota(at.begin(), at.end(), 0u);
        std::sort(at.begin(), at.end(), [&](uint32_t a, uint32_t b) {
            return code[a] != code[b] ? code[a] < code[b] : subject[a] < subject[b];
        });
        std::vector<DataRow> sorted;
        sorted.reserve(data.rows.size());
        // The subject ranks have to follow the rows to their new places, since the index below
        // pairs subject[i] with rows[i].
        std::vector<uint32_t> subjectAt(at.size());
        for (size_t k = 0; k < at.size(); ++k) {
            sorted.push_back(std::move(data.rows[at[k]]));
            subjectAt[k] = subject[at[k]];
        }
        data.rows.swap(sorted);
        subject.swap(subjectAt);
    }
    // An accounts' table sums by code only.
    if (accounts) return;
    // Each subject's rows in code order: the rows placed by their subject's rank, in the
    // order they come.
    if (subject.empty()) subject = textRanks(data.rows, &DataRow::fzdm1);
    // A counting sort: first holds each subject's row count, and then the place where its share of
    // auxRows begins. Counts 2, 3, 1 become starts 0, 2, 5.
    std::vector<int> first;
    for (uint32_t r : subject) {
        if (r >= first.size()) first.resize(r + 1, 0);
        ++first[r];
    }
    int next = 0;
    for (int& f : first) {
        const int count = f;
        f = next;
        next += count;
    }
    data.auxRows.resize(data.rows.size());
    data.byAux.reserve(first.size());
    for (size_t i = 0; i < data.rows.size(); ++i) {
        // Takes the subject's next free place and moves it on by one. As rows are visited in code
        // order, each subject's share ends up in code order too, as Sum's binary search requires.
        const int at = first[subject[i]]++;
        data.auxRows[size_t(at)] = int(i);
        // The start is stored only when the subject is met for the first time; later rows find the
        // entry and just raise its count.
        auto [it, added] = data.byAux.try_emplace(data.rows[i].fzdm1, at, 0);
        ++it->second.second;
    }
}

// Opens the months counted by planReads in one go. If that returns false or throws, the reader is
// closed and the run goes on with one query per month, so a failure here costs speed and not the
// table.
void T::readAhead(const TwelveMonthRequest& r) {
    std::vector<std::pair<int, int>> periods;
    // Month 0 (the year-start balances) is the query's alone.
    for (const auto& [key, uses] : wanted_)
        if (uses > 0 && key.second >= 1 && key.second <= 12) periods.push_back(key);
    if (!balances_) balances_ = std::make_shared<MonthBalances>();
    try {
        if (balances_->Open(r.dbName, periods, r.combination == 0)) return;
    } catch (const std::exception&) {
        // Each month is then read by the query, which says what failed.
    }
    balances_->Close();
}

// Gives the same rows as ReadPeriod, but from the months opened ahead. The figures of a balance
// row are taken by Field number, so both must keep the same order of fields.
void T::readBalances(int combination, int year, int month, PeriodData& data) {
    data = {};
    const bool accounts = combination == 0;
    balances_->Read(year, month, balanceRows_);
    auto figures = [accounts](const MonthBalanceRow& b, Figures& f) {
        for (const auto& n : kFieldNames)
            f[n.field] = !accounts || n.accounts ? b.figures[size_t(n.field)] : 0;
    };
    // An accounts' table sums the rows per code as they come where their codes come in byte
    // order, as the usual codes do (FinishPeriod's sums, without a row per pair).
    if (accounts) {
        // Checked over the whole month before anything is added, so the slower way below starts
        // from an empty data. Equal neighbours count as ordered, and they are the rows to be
        // summed.
        bool ordered = true;
        for (size_t i = 1; i < balanceRows_.size() && ordered; ++i)
            ordered =
                gbk::trimView(balanceRows_[i - 1].code) <= gbk::trimView(balanceRows_[i].code);
        if (ordered) {
            for (const MonthBalanceRow& b : balanceRows_) {
                const std::string_view code = gbk::trimView(b.code);
                Figures f;
                figures(b, f);
                if (!data.rows.empty() && data.rows.back().kjdm == code) {
                    for (int k = 0; k < FieldCount; ++k) data.rows.back().f[k] += f[k];
                    continue;
                }
                DataRow& row = data.rows.emplace_back();
                row.kjdm = code;
                row.fzdm1 = "0";
                row.f = f;
            }
            // Rounding waits until the sums are complete, as in FinishPeriod. The rows are then
            // unique and in byte order, so FinishPeriod can be left out.
            for (DataRow& row : data.rows)
                for (double& v : row.f) v = num::roundHalfAway(v, 2);
            return;
        }
    }
    data.rows.reserve(balanceRows_.size());
    for (const MonthBalanceRow& b : balanceRows_) {
        DataRow& row = data.rows.emplace_back();
        row.kjdm = gbk::trimView(b.code);
        row.fzdm1 = accounts ? std::string_view() : gbk::trimView(b.subject);
        if (row.fzdm1.empty()) row.fzdm1 = "0";
        figures(b, row.f);
    }
    FinishPeriod(accounts, data);
}

// ----------------------------------------------------------------- look-ups

bool T::OpenLookups(const std::string& dbName) {
    // Starting from empty maps keeps accounts of a previously opened set from mixing with the new
    // ones.
    CloseLookups();
    DbQuery q;
    if (!OpenDbQuery(q, dbName, "select dm,mc,jc,mj,lb,fx,sx from kjkmGL order by dm"))
        return false;
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string code = gbk::trim(q->AsString("dm"));
        TwelveAccount a;
        a.mc = q->AsString("mc");
        a.jc = int((*q)["jc"].asInteger());
        a.leaf = (*q)["mj"].asBoolean();
        a.sx = int((*q)["sx"].asInteger());
        // For a code that occurs twice the first record stays, and codes_ gets the code once, so
        // at() on a code from codes_ finds its account.
        if (accounts_.emplace(code, a).second) codes_.push_back(code);
    }
    CloseDbQuery(q);
    // The database orders by its collation. Sorting again gives byte order, the order in which
    // period rows are kept.
    std::sort(codes_.begin(), codes_.end());
    if (!OpenDbQuery(q, dbName, "select id,bh,mc,py,dwmc from fzkmGL order by py")) return false;
    for (q->First(); !q->Eof(); q->Next())
        auxNames_[gbk::trim(q->AsString("id"))] = q->AsString("mc");
    CloseDbQuery(q);
    return true;
}

void T::CloseLookups() {
    accounts_.clear();
    codes_.clear();
    auxNames_.clear();
}

// Lists just the accounts with an attribute above 0. Each item begins with the code padded to 20
// bytes, so the code can be cut off again at a fixed place.
std::vector<std::string> T::AuxiliaryAccountItems() const {
    std::vector<std::string> items;
    for (const auto& code : codes_) {
        const TwelveAccount& a = accounts_.at(code);
        if (a.sx <= 0) continue;
        items.push_back(padBytes(code, 20) + "【" + AttributeName(a.sx, false) + "】 " + a.mc);
    }
    return items;
}

// An unknown id gives an empty name instead of an error; the row is then still told apart by the
// id at the end of its key.
std::string T::lookupAuxiliary(const std::string& id) const {
    auto it = auxNames_.find(id);
    return it == auxNames_.end() ? std::string() : it->second;
}

// ----------------------------------------------------------------- the run

void T::ClearTableGrid(IAnalysisGrid& grid, int mode) {
    // Mode 0 empties every row below the header and shrinks the grid to 5 rows. Other modes empty
    // the three caption rows alone and leave the figures standing, which is what a change of
    // filters needs.
    const int lastRow = mode == 0 ? grid.rowCount() - 1 : std::min(3, grid.rowCount() - 1);
    for (int r = 1; r <= lastRow; ++r)
        for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, {});
    if (mode == 0) grid.setRowCount(5);
}

// Gives slots 1 to 12 their months, with slot 0 as the month before slot 1. A slot with year 0 is
// unassigned, and computeSlotColumns passes over it.
void T::ComputeMonthSlots(const TwelveMonthRequest& r) {
    for (int k = 0; k <= 12; ++k) SlotYears[k] = SlotMonths[k] = 0;
    if (r.year < 1972 || r.month < 1) return;
    if (r.type == 0) {
        for (int k = 1; k <= 12; ++k) {
            SlotYears[k] = r.year;
            SlotMonths[k] = k;
        }
        SlotYears[0] = r.year - 1;
        SlotMonths[0] = 12;
        return;
    }
    // The twelve months ending with the requested one. For March 2024, slot 12 is 2024-03 and slot
    // 10 is 2024-01; slot 9 has b = 3, so 3 - 3 + 12 gives 2023-12.
    for (int j = 12; j >= 0; --j) {
        const int b = 12 - j;
        if (r.month - b >= 1) {
            SlotYears[j] = r.year;
            SlotMonths[j] = r.month - b;
        } else {
            SlotYears[j] = r.year - 1;
            SlotMonths[j] = r.month - b + 12;
        }
    }
}

// The caption of a group goes over one of its three columns: quantity 0, price 1, amount 2. It has
// to be a column that is still shown, or the caption would vanish with the hidden one.
int T::captionOffset(const TwelveMonthRequest& r) const {
    return r.showPrice ? 1 : r.showAmount ? 2 : 0;
}

// Needs the slots from ComputeMonthSlots for the month captions. Mode 0 also sets columns and
// widths; the other mode rewrites the captions and keeps the widths ApplyColumnFilters has just
// set.
void T::LayoutTableGrid(IAnalysisGrid& grid, int mode, const TwelveMonthRequest& r,
                        int valueWidth) const {
    if (mode == 0) {
        grid.setColCount(kTwelveColumns);
        if (grid.rowCount() < 5) grid.setRowCount(5);
    } else {
        ClearTableGrid(grid, 1);
    }
    grid.setCell(0, 0, {});
    if (mode == 0) {
        for (int c = 0; c < kTwelveColumns; ++c) grid.setColWidth(c, valueWidth);
        grid.setColWidth(0, 35);
        grid.setColWidth(1, 200);
        // The key columns are hidden by a width of -1 but still hold their texts, which DrillDown
        // reads to find the account and subject of a row.
        for (int c : {2, 3, kTwelveKeyCode, kTwelveKeyAux, kTwelveKeyAuxName})
            grid.setColWidth(c, -1);
    }
    if (r.year > 1972 && r.month > 0) {
        const int at = captionOffset(r);
        static const char* const annual[] = {"年初余额", "借方累计", "贷方累计", "月末余额"};
        static const char* const monthly[] = {"月初余额", "借方月计", "贷方月计", "月末余额"};
        static const char* const measures[] = {"数量", "单价", "金额"};
        for (int k = 1; k <= 12; ++k) {
            // A month takes twelve columns from here: opening, debit, credit and closing, each as
            // quantity, price and amount. Slot 1 covers columns 4 to 15 and slot 12 covers 136 to
            // 147.
            const int first = 12 * (k - 1) + 4;
            const std::string caption =
                std::to_string(SlotYears[k]) + "年" + std::to_string(SlotMonths[k]) + "月";
            for (int o = 0; o < 12; ++o) {
                grid.setCell(first + o, 1, caption);
                grid.setCell(first + o, 3, measures[o % 3]);
            }
            for (int kind = 0; kind < 4; ++kind)
                grid.setCell(first + 3 * kind + at, 2, (r.kind == 0 ? annual : monthly)[kind]);
        }
        grid.setCell(1, 2, "科目名称");
        grid.setCell(3, 3, "计量单位");
    }
    for (int row = 1; row < grid.rowCount(); ++row) grid.setCell(0, row, std::to_string(row));
    for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, 0, std::to_string(c));
}

// Adds the row keys one month calls for. The caller passes the same seen set for both months, so a
// row found in each is listed once.
void T::collect(const PeriodData& data, const TwelveMonthRequest& r,
                std::unordered_set<std::string>& seen) {
    if (data.empty()) return;
    auto add = [&](Key k) {
        if (seen.insert(k.text).second) keys_.push_back(std::move(k));
    };
    if (r.combination == 0) {
        // An account is listed when it or any code below it has a row in the month, which is why
        // the test is on the prefix and not on the code itself.
        for (const auto& code : codes_)
            if (accounts_.at(code).jc <= r.level && data.HasCodePrefix(code))
                add({code, code, "", "", true});
    } else if (r.combination == 1) {
        const std::set<std::string> ticked(r.tickedCodes.begin(), r.tickedCodes.end());
        for (const auto& row : data.rows) {
            if (!ticked.count(row.kjdm)) continue;
            const std::string name = lookupAuxiliary(row.fzdm1);
            add({padBytes(name, 80) + " " + row.fzdm1, "", row.fzdm1,
                 gbk::trim(gbk::byteSlice(name, 0, 80)), false});
        }
    } else {
        for (const auto& code : codes_) {
            const TwelveAccount& a = accounts_.at(code);
            if (a.jc > r.level || !data.HasCodePrefix(code)) continue;
            // The account row has blanks where a subject's name would stand and "0" as its id, so
            // it has the same layout as the subject rows of its code.
            add({padBytes(code, 20) + std::string(80, ' ') + " 0", code, "0", "", true});
            // Subjects are listed under leaf accounts and under accounts at the chosen level. With
            // level 2, a level-1 parent gets its account row alone, while a level-2 parent
            // collects the subjects of all its sub-accounts.
            if (!a.leaf && a.jc != r.level) continue;
            // The subjects under the code are found by its code range, not by adjacency. A
            // subject met again under another code of the range gives the same key: its key
            // is made once.
            auto it =
                std::lower_bound(data.rows.begin(), data.rows.end(), code,
                                 [](const DataRow& d, const std::string& p) { return d.kjdm < p; });
            std::unordered_set<std::string_view> met;
            for (; it != data.rows.end() && startsWith(it->kjdm, code); ++it) {
                if (it->fzdm1 == "0" || !met.insert(it->fzdm1).second) continue;
                const std::string name = lookupAuxiliary(it->fzdm1);
                add({padBytes(code, 20) + padBytes(name, 80) + " " + it->fzdm1, code, it->fzdm1,
                     gbk::trim(gbk::byteSlice(name, 0, 80)), false});
            }
        }
    }
}

// Makes the rows from the requested month and the previous December, sorts them and writes their
// hidden keys. False when one of these reads fails, before the grid gets its new row count.
bool T::BuildRowKeys(IAnalysisGrid& grid, const TwelveMonthRequest& r) {
    keys_.clear();
    keyTexts_.clear();
    PeriodData scratch;
    bool ok = true;
    phase(0);
    const PeriodData* current = period(r, r.year, r.month, scratch, &ok);
    if (!ok) return false;
    std::unordered_set<std::string> seen;
    phase(int(current->rows.size()));
    // Must come before the next call of period: current may point to scratch, which that call
    // overwrites.
    collect(*current, r, seen);
    phase(0);
    const PeriodData none;
    const PeriodData* previous = &none;
    if (r.month != 12) {
        previous = period(r, r.year - 1, 12, scratch, &ok);
        if (!ok) return false;
    }
    phase(int(previous->rows.size()));
    collect(*previous, r, seen);
    // Keys of accounts with subjects begin with the code in 20 bytes: where every code is
    // ASCII, the first 20 bytes of two keys are whole characters, so two keys compare as
    // their codes' ranks, then (of one code) as what follows; the same outcomes as
    // comparing the whole texts, without walking the code of every pair compared.
    std::vector<uint32_t> codeRank;
    if (r.combination == 2) {
        std::vector<std::string_view> prefixes;
        bool ascii = true;
        for (const Key& k : keys_) {
            // One short or non-ASCII code is enough to give up the ranks; codeRank then stays
            // empty and whole texts are compared.
            ascii = ascii && k.text.size() >= 20;
            for (size_t i = 0; ascii && i < 20; ++i)
                ascii = static_cast<unsigned char>(k.text[i]) < 0x80;
            if (!ascii) break;
            prefixes.push_back(std::string_view(k.text).substr(0, 20));
        }
        if (ascii) {
            std::vector<std::string_view> distinct = prefixes;
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            // Sorted by bytes first so that unique can drop repeats, then by collation so that
            // prefixes equal under it stand side by side and the loop below can give them one
            // rank.
            std::stable_sort(distinct.begin(), distinct.end(),
                             [](std::string_view a, std::string_view b) {
                                 return gbk::compareNoCase(a, b) < 0;
                             });
            // Prefixes equal under the collation share a rank.
            std::unordered_map<std::string_view, uint32_t> rankOf;
            uint32_t rank = 0;
            for (size_t i = 0; i < distinct.size(); ++i) {
                if (i > 0 && gbk::compareNoCase(distinct[i - 1], distinct[i]) != 0) ++rank;
                rankOf[distinct[i]] = rank;
            }
            for (std::string_view p : prefixes) codeRank.push_back(rankOf[p]);
            // The ranks are copied into the keys because sorting moves the keys, and the views
            // into their texts would no longer match.
            for (size_t i = 0; i < keys_.size(); ++i) keys_[i].rank = codeRank[i];
        }
    }
    if (!codeRank.empty())
        std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
            if (a.rank != b.rank) return a.rank < b.rank;
            return gbk::compareNoCase(std::string_view(a.text).substr(20),
                                      std::string_view(b.text).substr(20)) < 0;
        });
    else
        std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
            return gbk::compareNoCase(a.text, b.text) < 0;
        });
    phase(int(keys_.size()));
    // One header row, three caption rows, the keys from row 4 on and a last row for the totals: 10
    // keys make 15 rows, with the total in row 14.
    grid.setRowCount(4 + int(keys_.size()) + 1);
    for (size_t i = 0; i < keys_.size(); ++i) {
        const int row = 4 + int(i);
        keyTexts_.push_back(keys_[i].text);
        grid.setCell(kTwelveKeyCode, row, keys_[i].code);
        grid.setCell(kTwelveKeyAux, row, keys_[i].auxId);
        grid.setCell(kTwelveKeyAuxName, row, keys_[i].auxName);
        step();
    }
    if (progress_) progress_->RowKeys(keyTexts_);
    for (int row = 1; row < grid.rowCount(); ++row) grid.setCell(0, row, std::to_string(row));
    return true;
}

// A column of 0 means the slot stays empty. That goes for months before the start of use and after
// the requested month; a filled slot 3 gets column 28.
void T::computeSlotColumns(const TwelveMonthRequest& r) {
    for (int k = 0; k <= 12; ++k) SlotColumns[k] = 0;
    for (int k = 1; k <= 12; ++k) {
        if (SlotYears[k] == 0) continue;
        if (ComparePeriods(r.beginYear, r.beginMonth, SlotYears[k], SlotMonths[k], false) == -1)
            continue;
        if (ComparePeriods(r.year, r.month, SlotYears[k], SlotMonths[k], false) == 1) continue;
        SlotColumns[k] = 12 * (k - 1) + 4;
    }
}

int T::firstFilledSlot() const {
    for (int s = 1; s <= 12; ++s)
        if (SlotColumns[s]) return s;
    return 0;
}

bool T::AssignSlotColumns(IAnalysisGrid& grid, const TwelveMonthRequest& r) {
    computeSlotColumns(r);
    fillRows(grid, r);
    return true;
}

// The opening of the first filled month: the start-of-use figures only in the start month
// itself; any later month opens with the month before's closing figures (month 0 reads the
// year-start balances).
static bool IsStartMonth(const TwelveMonthRequest& r, int year, int month) {
    return year == r.beginYear && month == r.beginMonth;
}

// Counts each later call of period, so that a month is read once and released after its last use.
// The counts must match the calls in BuildRowKeys and fillRows. For March 2024 with monthly
// figures by calendar year and a start in January 2024: March 2 (keys, slot), December 2023 1,
// January 2 (slot, opening), February 1.
void T::planReads(const TwelveMonthRequest& r) {
    wanted_.clear();
    kept_.clear();
    ++wanted_[{r.year, r.month}];
    if (r.month != 12) ++wanted_[{r.year - 1, 12}];
    computeSlotColumns(r);
    for (int s = 1; s <= 12; ++s)
        if (SlotColumns[s]) ++wanted_[{SlotYears[s], SlotMonths[s]}];
    if (const int first = firstFilledSlot(); first && r.kind == 1) {
        const bool start = IsStartMonth(r, SlotYears[first], SlotMonths[first]);
        ++wanted_[{SlotYears[first], start ? SlotMonths[first] : SlotMonths[first] - 1}];
    }
    readAhead(r);
}

// Returns a month from the kept ones or reads it. The result may lie in scratch, so it holds only
// until the next call with the same scratch.
const T::PeriodData* T::period(const TwelveMonthRequest& r, int year, int month,
                               PeriodData& scratch, bool* ok) {
    const std::pair<int, int> key{year, month};
    auto uses = wanted_.find(key);
    // Takes off this use and tells whether more follow. A month still needed goes to kept_; at its
    // last use it is moved to scratch and dropped, so that big months do not pile up.
    const bool again = uses != wanted_.end() && --uses->second > 0;
    if (auto it = kept_.find(key); it != kept_.end()) {
        if (again) return &it->second;
        scratch = std::move(it->second);
        kept_.erase(it);
        return &scratch;
    }
    bool read = true;
    if (balances_ && balances_->Holds(year, month))
        readBalances(r.combination, year, month, scratch);
    else
        read = ReadPeriod(r.dbName, r.combination, std::to_string(year), std::to_string(month),
                          scratch);
    if (ok) *ok = read;
    if (!read || !again) return &scratch;
    return &(kept_[key] = std::move(scratch));
}

void T::fillRows(IAnalysisGrid& grid, const TwelveMonthRequest& r) {
    const int n = int(keys_.size());
    auto accountName = [&](const std::string& code) {
        auto it = accounts_.find(code);
        return it == accounts_.end() ? std::string() : it->second.mc;
    };
    phase(n);
    for (int i = 0; i < n; ++i) {
        const Key& k = keys_[size_t(i)];
        step();
        std::string name;
        if (r.combination == 0)
            name = k.code + "  " + accountName(k.code);
        else if (r.combination == 1)
            name = k.auxName;
        else
            name = k.code + "  " + accountName(k.code) + "  " + k.auxName;
        grid.setCell(1, 4 + i, name);
    }
    // An account row sums the whole code range over all subjects; a subject row sums the same
    // range for its one subject.
    auto sums = [&](const PeriodData& d, const Key& k) {
        if (r.combination == 0) return d.Sum(k.code, "-1");
        if (r.combination == 1) return d.Sum("-1", k.auxId);
        return k.accountRow ? d.Sum(k.code, "-1") : d.Sum(k.code, k.auxId);
    };
    // Writes one kind (quantity, price, amount) at column At.
    // A row's closing texts are kept: the next block's opening and, in a month without
    // movement, the next closing are the same figures.
    struct Shown {
        bool set = false;
        double q = 0, a = 0;
        std::string texts[3];
    };
    std::vector<Shown> closings(size_t(n), Shown{});
    auto put = [&](int row, int at, const Key& k, double q, double a, bool zeroAmount,
                   Shown* kept = nullptr) {
        const bool amountOnly = r.combination == 0 || (r.combination == 2 && k.accountRow);
        Shown fresh;
        Shown& shown = kept ? *kept : fresh;
        // The texts are made anew only when quantity or amount differs from the last ones kept for
        // the row, because formatting numbers is the costly part of filling a large table.
        if (!shown.set || shown.q != q || shown.a != a) {
            shown.set = true;
            shown.q = q;
            shown.a = a;
            shown.texts[0] = amountOnly ? std::string() : numberText(q);
            // The price is not stored anywhere: it is amount divided by quantity, and blank when
            // the quantity is 0.
            shown.texts[1] = amountOnly || q == 0 ? std::string() : numberText(a / q);
            shown.texts[2] = numberText(a);
        }
        if (!amountOnly) {
            grid.setCell(at, row, shown.texts[0]);
            grid.setCell(at + 1, row, shown.texts[1]);
        }
        grid.setCell(at + 2, row, zeroAmount && a == 0 ? std::string("0") : shown.texts[2]);
    };
    PeriodData scratch;
    for (int s = 1; s <= 12; ++s) {
        const int c = SlotColumns[s];
        if (!c) continue;
        phase(n);
        const PeriodData& data = *period(r, SlotYears[s], SlotMonths[s], scratch);
        // In monthly figures this month's closing is also written as the next slot's opening, if
        // that slot is filled. The test s < 12 also keeps s + 1 inside the slots.
        const bool carry = r.kind == 1 && s < 12 && SlotColumns[s + 1] != 0;
        for (int i = 0; i < n; ++i) {
            const Key& k = keys_[size_t(i)];
            const int row = 4 + i;
            const Figures f = sums(data, k);
            step();
            Shown& closing = closings[size_t(i)];
            // The closing goes first, so its texts are at hand when the same figures are carried
            // to the next month.
            put(row, c + 9, k, f[slYE], f[jeYE], false, &closing);
            if (r.kind == 0) {
                put(row, c, k, f[ncSL], f[ncJE], false);
                put(row, c + 3, k, f[jfslLJ], f[jfjeLJ], false);
                put(row, c + 6, k, f[dfslLJ], f[dfjeLJ], false);
            } else {
                put(row, c + 3, k, f[jfslYJ], f[jfjeYJ], false);
                put(row, c + 6, k, f[dfslYJ], f[dfjeYJ], false);
                if (carry)
                    put(row, SlotColumns[s + 1], k, f[slYE], f[jeYE], r.combination == 0, &closing);
            }
        }
    }
    phase(r.kind == 1 ? n : 0);
    // Annual figures have written their openings already. In monthly figures the first filled slot
    // has no slot before it to carry from, so its opening is read separately.
    if (r.kind != 1) return;
    const int first = firstFilledSlot();
    if (!first) return;
    const bool startMonth = IsStartMonth(r, SlotYears[first], SlotMonths[first]);
    const PeriodData& data = *period(
        r, SlotYears[first], startMonth ? SlotMonths[first] : SlotMonths[first] - 1, scratch);
    for (int i = 0; i < n; ++i) {
        const Key& k = keys_[size_t(i)];
        const Figures f = sums(data, k);
        step();
        if (startMonth)
            put(4 + i, SlotColumns[first], k, f[SL], f[JE], false);
        else
            put(4 + i, SlotColumns[first], k, f[slYE], f[jeYE], false);
    }
}

// Adds up the figures read back from the grid's cells, so it has to follow a successful Run, which
// does not call it.
void T::FillTotalRow(IAnalysisGrid& grid) const {
    const int last = grid.rowCount() - 1;
    if (last < 4) return;
    grid.setCell(1, last, "合计");
    // Only the top rows add up: the level-1 account rows (a parent already holds its
    // children's figures), or every row of a table of auxiliary subjects.
    phase(last - 4);
    std::vector<int> rows;
    for (int row = 4; row < last; ++row) {
        step();
        const size_t i = size_t(row - 4);
        if (i >= keys_.size()) break;
        const Key& k = keys_[i];
        if (run_.combination == 1) {
            rows.push_back(row);
            continue;
        }
        auto it = accounts_.find(k.code);
        if (k.accountRow && it != accounts_.end() && it->second.jc == 1) rows.push_back(row);
    }
    std::vector<double> total(kTwelveColumns, 0.0);
    phase(147 - 4 + 1);
    for (int c = 4; c <= 147; ++c) {
        step();
        // Prices cannot be added. They are worked out afterwards from the totals beside them: 10
        // at 2 and 30 at 4 give quantity 40, amount 140 and price 3.5.
        if ((c - 4) % 3 == 1) continue;
        double sum = 0;
        for (int row : rows) sum += CellFigure(grid.cell(c, row));
        total[size_t(c)] = sum;
        grid.setCell(c, last, FigureText(sum));
    }
    for (int c = 5; c <= 147; c += 3) {
        const double q = total[size_t(c - 1)], a = total[size_t(c + 1)];
        grid.setCell(c, last, FigureText(q != 0 ? a / q : 0.0));
    }
}

bool T::Run(IAnalysisGrid& grid, const TwelveMonthRequest& r) {
    // The request is kept because the filters, the totals and the drill-down must go by what the
    // grid shows. ran_ stays false until the end, so DrillDown does nothing after a failed run.
    run_ = r;
    ran_ = false;
    ClearTableGrid(grid, 0);
    ComputeMonthSlots(r);
    LayoutTableGrid(grid, 0, r);
    planReads(r);
    const bool built = BuildRowKeys(grid, r);
    if (built) AssignSlotColumns(grid, r);
    // Dropped whether or not the keys were built, since a failed run leaves counts and kept months
    // that must not reach the next one.
    wanted_.clear();
    kept_.clear();
    if (balances_) balances_->Close();
    if (!built) return false;
    ran_ = true;
    return true;
}

// Changes widths and captions without reading figures again. The filters are corrected in place,
// so the caller can set its boxes by them.
FilterOutcome T::ApplyColumnFilters(IAnalysisGrid& grid, TwelveMonthFilters& f,
                                    int valueWidth) const {
    if (!f.opening && !f.debit && !f.credit && !f.closing) {
        ShowMsg("期初、借、贷、余额　四个至少要勾选一个！");
        f.closing = true;
    }
    if (!f.quantity && !f.price && !f.amount) {
        ShowMsg("数量、单价、金额　三个至少要勾选一个！");
        f.amount = true;
    }
    FilterOutcome out;
    if (run_.combination == 0) {
        // An accounts-only table has amounts only: the measure boxes go.
        f.quantity = f.price = false;
        out.measurePanelShown = false;
    }
    out.measureRowShown = f.quantity || f.price;
    if (grid.colCount() < kTwelveColumns) return out;
    // All month columns are shown first and then hidden as needed, so a column hidden by earlier
    // filters comes back.
    for (int c = 4; c <= 147; ++c) grid.setColWidth(c, valueWidth);
    for (int m = 0; m < 12; ++m)
        if (!f.months[size_t(m)])
            for (int c = 12 * m + 4; c <= 12 * m + 15; ++c) grid.setColWidth(c, -1);
    const bool measure[3] = {f.quantity, f.price, f.amount};
    const bool kind[4] = {f.opening, f.debit, f.credit, f.closing};
    for (int c = 4; c <= 147; ++c) {
        // The place within a month gives both parts: column 11 has o = 7, so measure 1 (price) and
        // kind 2 (credit).
        const int o = (c - 4) % 12;
        if (!measure[o % 3] || !kind[o / 3]) grid.setColWidth(c, -1);
    }
    // A copy with the new measures is laid out, so the captions move to a column still shown while
    // the kept request stays as it was run.
    TwelveMonthRequest shown = run_;
    shown.showQuantity = f.quantity;
    shown.showPrice = f.price;
    shown.showAmount = f.amount;
    LayoutTableGrid(grid, 1, shown, valueWidth);
    return out;
}

TwelveDrill T::DrillDown(const IStringGrid& grid, int row) const {
    TwelveDrill d;
    if (!ran_) return d;
    if (run_.combination == 1) {
        d.outcome = TwelveDrill::Outcome::Refused;
        d.message = "在上个界面选择了[仅辅助科目]则不支持联查账本！";
        return d;
    }
    // An empty first name cell means the table has no rows. Clicks on the header and caption rows
    // are passed over without a message.
    if (grid.cell(1, 4).empty() || row < 4 || row >= grid.rowCount()) return d;
    d.code = gbk::trim(grid.cell(kTwelveKeyCode, row));
    d.auxId = gbk::trim(grid.cell(kTwelveKeyAux, row));
    d.auxName = gbk::trim(grid.cell(kTwelveKeyAuxName, row));
    auto it = accounts_.find(d.code);
    // An account between level 1 and the leaves is refused, and so is a row without a code.
    if (d.code.empty() || it == accounts_.end() || (it->second.jc != 1 && !it->second.leaf)) {
        d.outcome = TwelveDrill::Outcome::Refused;
        d.message = "请在一级科目或末级科目所在行双击！";
        return d;
    }
    const TwelveAccount& a = it->second;
    // Leaf is tested before level 1, so an account that is both opens as source 1. A level-1
    // parent opens as 0, a leaf with a subject as 2, and a subject under a level-1 parent is
    // refused.
    const bool noAux = d.auxId.empty() || d.auxId == "0";
    if (a.leaf && noAux)
        d.source = 1;
    else if (a.jc == 1 && noAux)
        d.source = 0;
    else if (a.leaf)
        d.source = 2;
    else {
        d.outcome = TwelveDrill::Outcome::Refused;
        d.message = "请在末级科目的辅助科目行双击！";
        return d;
    }
    d.outcome = TwelveDrill::Outcome::Open;
    d.accountName = a.mc;
    d.attribute = a.sx;
    d.year = std::to_string(run_.year);
    d.month = std::to_string(run_.month);
    return d;
}
