/*
 * Turns stored data into the state voucher entry works from: a registry row becomes the open set,
 * ini keys become settings, and the account and auxiliary tables become lookups in memory beside
 * queries that stay open. In EntryLists the vector keeps accounts in row order and the code map
 * holds positions in it, so the two must be filled and cleared together. Lookups are answered from
 * this copy and see later table changes only after the list is opened again.
 */
#include "vouchers/EntryContext.h"

#include "core/IniDefaults.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "platform/base/Log.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherData.h"

OpenSet OpenSetFromRow(db::RecordSet& row, const std::string& selectorText) {
    OpenSet s;
    s.name = selectorText;
    s.dbName = gbk::trim(row.AsString("dbname"));
    s.unitName = row.AsString("dwmc");
    s.supervisor = row.AsString("dwzg");
    s.bookkeeper = row.AsString("dwjz");
    s.auditor = row.AsString("dwsh");
    s.beginYear = int(row.FieldByName("beginYear").AsInteger());
    s.beginMonth = int(row.FieldByName("beginMonth").AsInteger());
    s.jzYear = int(row.FieldByName("jzYear").AsInteger());
    s.jzMonth = int(row.FieldByName("jzMonth").AsInteger());
    // An older registry without the column reads as an ordinary set.
    try {
        // Only this field has a fallback; a database error while reading the fields above goes on
        // to the caller.
        s.zdLX = int(row.FieldByName("zdLX").AsInteger());
    } catch (const db::Error& e) {
        LogPassedOver(lcDb(), std::string("the set is read as an ordinary one: ") + e.what());
        s.zdLX = 0;
    }
    return s;
}

EntrySettings LoadEntrySettings(const std::string& iniName) {
    using namespace ini;
    EntrySettings s;
    s.quickButtons = IniReadSetting(iniName, {pzsr::Section, pzsr::Custom});
    s.autoAddPZ = IniReadSetting(iniName, {runparams::Section, runparams::AutoAddPZ}) == "1";
    s.autoBalance = IniReadSetting(iniName, {runparams::Section, runparams::AutoBalance}) == "1";
    s.storedOrder = IniReadSetting(iniName, {runparams::Section, runparams::PZOrder}) == "0";
    s.multiJDHint = IniReadSetting(iniName, {runparams::Section, runparams::ShowMultiJD}) == "0";
    // Only the presence of the key counts here, not its value; the first-hint keys below are
    // treated the same way.
    s.imeChnSet = IniValueExists(iniName, runparams::Section, runparams::ImeChn);
    for (const char* key :
         {first::PzUseCalc, first::PzAddZy, first::PzAddKj, first::PzAddFz, first::PzAddJe,
          first::PzModiZy, first::PzModiKj, first::PzModiFz, first::PzModiJe})
        if (IniValueExists(iniName, first::Section, key)) s.firstHintsShown.insert(key);
    return s;
}

// ----- Lists ----------------------------------------------------------------------------------

bool EntryLists::OpenAccounts(const std::string& dbName) {
    // Emptied before the query is opened, so after a failure the lookups find nothing rather than
    // accounts of the set opened before.
    inOrder_.clear();
    byCode_.clear();
    if (!OpenBoundQuery(accounts, dbName, "select dm,py,wb,mc,lb,fx,sx,jc,hb from kjkmEndALL", {}))
        return false;
    db::RecordSet& q = *accounts;
    // Column positions are looked up once, so the loop does not search by name for each row.
    const int dm = q.FieldIndex("dm"), py = q.FieldIndex("py"), wb = q.FieldIndex("wb"),
              mc = q.FieldIndex("mc"), lb = q.FieldIndex("lb"), fx = q.FieldIndex("fx"),
              sx = q.FieldIndex("sx"), jc = q.FieldIndex("jc"), hb = q.FieldIndex("hb");
    byCode_.reserve(size_t(q.RecordCount()));
    inOrder_.reserve(size_t(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next()) {
        AccountEntry a;
        a.dm = q.Fields(dm).AsString();
        a.py = q.Fields(py).AsString();
        a.wb = q.Fields(wb).AsString();
        a.mc = q.Fields(mc).AsString();
        a.lb = int(q.Fields(lb).AsInteger());
        a.fx = int(q.Fields(fx).AsInteger());
        a.sx = int(q.Fields(sx).AsInteger());
        a.jc = int(q.Fields(jc).AsInteger());
        a.hb = q.Fields(hb).AsBoolean();
        // The first of two equal codes wins, as a walk from the first row finds it.
        byCode_.emplace(a.dm, inOrder_.size());
        // Has to come after the emplace: the size read there is the index this entry receives
        // here, and the move takes the strings out of a. A repeated code still enters the vector,
        // so the walks over inOrder_ see both rows.
        inOrder_.push_back(std::move(a));
    }
    // Puts the query back on its first row, as it stays open for those who use it directly.
    q.First();
    return true;
}

bool EntryLists::OpenAuxiliaries(const std::string& dbName) {
    byId_.clear();
    if (!OpenBoundQuery(auxiliaries, dbName, "select id,mc,sx,dwmc,wbMC from fzkmGL ", {}))
        return false;
    db::RecordSet& q = *auxiliaries;
    const int id = q.FieldIndex("id"), mc = q.FieldIndex("mc"), sx = q.FieldIndex("sx"),
              dwmc = q.FieldIndex("dwmc"), wbMC = q.FieldIndex("wbMC");
    byId_.reserve(size_t(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next()) {
        AuxEntry a;
        a.id = q.Fields(id).AsInteger();
        a.mc = q.Fields(mc).AsString();
        a.sx = int(q.Fields(sx).AsInteger());
        a.dwmc = q.Fields(dwmc).AsString();
        a.wbMC = q.Fields(wbMC).AsString();
        // As with accounts, the first row of a repeated id is kept and later ones are dropped.
        byId_.emplace(a.id, std::move(a));
    }
    q.First();
    return true;
}

void EntryLists::Close() {
    CloseDbQuery(accounts, true);
    CloseDbQuery(auxiliaries, true);
    inOrder_.clear();
    byCode_.clear();
    byId_.clear();
}

// The pointer leads into inOrder_ and is good only until the next OpenAccounts or Close.
const AccountEntry* EntryLists::Account(std::string_view dm) const {
    auto it = byCode_.find(std::string(dm));
    return it == byCode_.end() ? nullptr : &inOrder_[it->second];
}

// Each account is tested on all three texts before the next one, so an earlier account matching by
// py is returned ahead of a later one matching by dm.
const AccountEntry* EntryLists::AccountByCodeOrInitials(std::string_view text) const {
    for (const AccountEntry& a : inOrder_)
        if (a.dm == text || a.py == text || a.wb == text) return &a;
    return nullptr;
}

const AuxEntry* EntryLists::Aux(int64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &it->second;
}

// The result is capped: a level of 7 also gives 5, and an empty list gives 4.
int EntryLists::MaxLevel() const {
    for (const AccountEntry& a : inOrder_)
        if (a.jc >= 5) return 5;
    return 4;
}

// ----- Number texts ---------------------------------------------------------------------------

std::optional<int64_t> WholeNumber(std::string_view text) {
    const std::string_view t = gbk::trimView(text);
    // At most 18 characters, sign included, keeps the value inside int64_t, which holds any
    // 18-digit number, so the loop below cannot overflow.
    if (t.empty() || t.size() > 18) return std::nullopt;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        // " -12 " is trimmed to "-12", the sign is skipped, v goes 1, then 12, and -12 is
        // returned. "12.0" gives none because of the point.
        v = v * 10 + (t[i] - '0');
    }
    return t[0] == '-' ? -v : v;
}

double LenientNumber(std::string_view text) {
    return num::parse(gbk::trimView(text)).value_or(0.0);
}

std::string Trimmed(std::string_view text) { return gbk::trim(text); }
