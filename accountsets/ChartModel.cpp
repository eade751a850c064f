#include "accountsets/ChartModel.h"

#include <algorithm>
#include <numeric>

#include "platform/text/Gbk.h"

// Byte order puts every code that begins with c right after c: whatever lies between c
// and a longer code beginning with c begins with c too. So "has a child" is a look at the
// next code, and "is used" a look at the first used code not below c.

namespace {

ChartAccount readAccount(db::RecordSet& rs, const int (&ix)[12]) {
    ChartAccount a;
    a.id = rs.Fields(ix[0]).AsInteger();
    AccountFields& f = a.fields;
    f.dm = gbk::trim(rs.Fields(ix[1]).AsString());
    f.mc = rs.Fields(ix[2]).AsString();
    f.py = rs.Fields(ix[3]).AsString();
    f.wb = rs.Fields(ix[4]).AsString();
    f.jc = int(rs.Fields(ix[5]).AsInteger());
    f.mj = rs.Fields(ix[6]).AsBoolean();
    f.lb = int(rs.Fields(ix[7]).AsInteger());
    f.fx = int(rs.Fields(ix[8]).AsInteger());
    f.sx = int(rs.Fields(ix[9]).AsInteger());
    f.hb = rs.Fields(ix[10]).AsBoolean();
    f.bz = rs.Fields(ix[11]).AsString();
    return a;
}

std::vector<ChartAccount> readAll(db::RecordSet& rs) {
    const char* names[12] = {"ID", "dm", "mc", "py", "wb", "jc",
                             "mj", "lb", "fx", "sx", "hb", "bz"};
    int ix[12];
    for (int i = 0; i < 12; ++i) {
        ix[i] = rs.FieldIndex(names[i]);
        if (ix[i] < 0) throw db::Error(std::string("kjkmGL: no column ") + names[i]);
    }
    std::vector<ChartAccount> out;
    out.reserve(size_t(rs.RecordCount()));
    for (rs.First(); !rs.Eof(); rs.Next()) out.push_back(readAccount(rs, ix));
    return out;
}

}  // namespace

std::vector<bool> LeafFlagsOf(const std::vector<std::string>& codes) {
    std::vector<size_t> order(codes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return codes[a] < codes[b]; });
    std::vector<bool> leaf(codes.size(), true);
    for (size_t p = 0; p < order.size(); ++p) {
        const std::string& c = codes[order[p]];
        size_t q = p + 1;
        while (q < order.size() && codes[order[q]] == c) ++q;  // a doubled code is no child
        leaf[order[p]] = !(q < order.size() && CodeIsBelow(codes[order[q]], c));
    }
    return leaf;
}

void ChartModel::Load(const db::Database& d) {
    auto rs = d.query("select ID, dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz from kjkmGL");
    accounts_ = readAll(*rs);
    index();
}

void ChartModel::Load(db::RecordSet& chart) {
    const auto mark = chart.GetBookmark();
    const bool filtered = chart.Filtered();
    if (filtered) chart.SetFiltered(false);
    std::vector<ChartAccount> all;
    try {
        all = readAll(chart);
    } catch (...) {
        if (filtered) chart.SetFiltered(true);
        throw;
    }
    if (filtered) chart.SetFiltered(true);
    if (mark) chart.GotoBookmark(mark);
    accounts_ = std::move(all);
    index();
}

void ChartModel::index() {
    std::sort(accounts_.begin(), accounts_.end(), [](const ChartAccount& a, const ChartAccount& b) {
        return a.fields.dm < b.fields.dm;
    });
    std::vector<std::string> codes;
    codes.reserve(accounts_.size());
    byCode_.clear();
    for (size_t i = 0; i < accounts_.size(); ++i) {
        codes.push_back(accounts_[i].fields.dm);
        byCode_.emplace(accounts_[i].fields.dm, i);
    }
    leaf_ = LeafFlagsOf(codes);
}

// The voucher lines' codes are found by walking the (year, kjdm) index from one code to
// the next, a seek per code instead of a pass over every line; lines without a year are
// looked up apart, since the walk over the years skips them.
void UsedAccountCodes::Load(const db::Database& d) {
    auto codes = d.query(
        "with recursive usedYears(y) as ("
        " select min(year) from pzGL"
        " union all select (select min(year) from pzGL where year > usedYears.y)"
        " from usedYears where usedYears.y is not null),"
        " usedCodes(y, k) as ("
        " select y, (select min(kjdm) from pzGL where year = usedYears.y)"
        " from usedYears where usedYears.y is not null"
        " union all select y, (select min(kjdm) from pzGL where year = usedCodes.y and kjdm > "
        "usedCodes.k)"
        " from usedCodes where usedCodes.k is not null)"
        " select k from usedCodes where k is not null"
        " union select kjdm from pzGL where year is null"
        " union select kjdm from yeGL");
    take(*codes);
}

// One year's codes: the same walk over the index within the year.
void UsedAccountCodes::Load(const db::Database& d, int year) {
    auto codes = d.query(
        "with recursive usedCodes(k) as ("
        " select min(kjdm) from pzGL where year = ?"
        " union all select (select min(kjdm) from pzGL where year = ? and kjdm > usedCodes.k)"
        " from usedCodes where usedCodes.k is not null)"
        " select k from usedCodes where k is not null"
        " union select kjdm from yeGL where year = ?",
        {year, year, year});
    take(*codes);
}

void UsedAccountCodes::take(db::RecordSet& codes) {
    std::vector<std::string> used;
    used.reserve(size_t(codes.RecordCount()));
    for (codes.First(); !codes.Eof(); codes.Next())
        used.push_back(gbk::trim(codes.Fields(0).AsString()));
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    codes_ = std::move(used);
}

bool UsedAccountCodes::IsUsed(std::string_view code) const {
    if (code.empty()) return false;
    auto it = std::lower_bound(codes_.begin(), codes_.end(), code,
                               [](const std::string& u, std::string_view c) { return u < c; });
    return it != codes_.end() && it->starts_with(code);
}

// Subjects have no index for fzdm2, so these are plain scans, merged here rather than by a
// UNION that would sort every line again.
void UsedAuxSubjects::Load(const db::Database& d) {
    std::unordered_set<int64_t> aux;
    for (const char* sql : {"select distinct fzdm1 from yeGL where fzdm1 > 0",
                            "select distinct fzdm1 from pzGL where fzdm1 > 0",
                            "select distinct fzdm2 from pzGL where fzdm2 > 0"}) {
        auto ids = d.query(sql);
        for (ids->First(); !ids->Eof(); ids->Next()) aux.insert(ids->Fields(0).AsInteger());
    }
    ids_ = std::move(aux);
}

void ChartModel::LoadUse(const db::Database& d) {
    UsedAccountCodes codes;
    UsedAuxSubjects aux;
    codes.Load(d);
    aux.Load(d);
    usedCodes_ = std::move(codes);
    usedAux_ = std::move(aux);
}

int ChartModel::Find(std::string_view code) const {
    const auto it = byCode_.find(std::string(code));
    return it == byCode_.end() ? -1 : int(it->second);
}

bool ChartModel::HasChildren(std::string_view code) const {
    auto it =
        std::upper_bound(accounts_.begin(), accounts_.end(), code,
                         [](std::string_view c, const ChartAccount& a) { return c < a.fields.dm; });
    return it != accounts_.end() && CodeIsBelow(it->fields.dm, code);
}

int ChartModel::CountWithPrefix(std::string_view prefix) const {
    auto it =
        std::lower_bound(accounts_.begin(), accounts_.end(), prefix,
                         [](const ChartAccount& a, std::string_view c) { return a.fields.dm < c; });
    int n = 0;
    for (; it != accounts_.end() && it->fields.dm.starts_with(prefix); ++it) ++n;
    return n;
}

std::vector<size_t> ChartModel::StaleLeafFlags() const {
    std::vector<size_t> out;
    for (size_t i = 0; i < accounts_.size(); ++i)
        if (accounts_[i].fields.mj != leaf_[i]) out.push_back(i);
    return out;
}

bool ChartModel::IsUsed(std::string_view code) const { return usedCodes_.IsUsed(code); }
