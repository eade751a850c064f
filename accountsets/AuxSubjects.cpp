/*
 * Answers questions about auxiliary subjects, from pure rules on the kind number to queries on
 * fzkmGL, pzGL and yeGL. Kind comparisons fold a partner onto its main kind through AuxMainKind
 * first, so captions, list positions and name checks treat both alike. The functions that read
 * data open the database by name on each call, and nothing is kept between calls. The pairs stand
 * in AuxMainKind, in AuxPartnerKind and as literals in AuxKindFilterSql, and these must change
 * together.
 */
#include "accountsets/AuxSubjects.h"

#include <exception>

#include "core/MyDBUtils.h"
#include "core/MyPeriods.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"

namespace {

// Kinds in the order of the chart window's and the editors' kind lists.
constexpr int kKindAtIndex[7] = {AuxHolder, AuxGoods, AuxProject, AuxDepartment,
                                 AuxUnit,   AuxAsset, AuxItem};

}  // namespace

// Unknown values pass through unchanged, so the result is no proof of a real kind: 8 stays 8, and
// only IsAuxKind tells that it is none.
int AuxMainKind(int bh) {
    switch (bh) {
        case AuxHolderPartner:
            return AuxHolder;
        case AuxGoodsPartner:
            return AuxGoods;
        case AuxAssetPartner:
            return AuxAsset;
        default:
            return bh;
    }
}

int AuxPartnerKind(int bh) {
    switch (bh) {
        case AuxHolder:
            return AuxHolderPartner;
        case AuxHolderPartner:
            return AuxHolder;
        case AuxGoods:
            return AuxGoodsPartner;
        case AuxGoodsPartner:
            return AuxGoods;
        case AuxAsset:
            return AuxAssetPartner;
        case AuxAssetPartner:
            return AuxAsset;
        default:
            return 0;
    }
}

// Two unknown values count as the same kind when they are equal, since both pass through the
// folding unchanged.
bool SameAuxKind(int bh1, int bh2) { return AuxMainKind(bh1) == AuxMainKind(bh2); }

bool IsAuxKind(int bh) { return AuxKindIndex(bh) >= 0; }

std::string AuxKindName(int bh) {
    switch (AuxMainKind(bh)) {
        case AuxHolder:
            return "户头";
        case AuxGoods:
            return "实物";
        case AuxProject:
            return "项目";
        case AuxDepartment:
            return "部门";
        case AuxUnit:
            return "单位";
        case AuxItem:
            return "摊销或预提";
        case AuxAsset:
            return "固定资产";
        default:
            return std::string();
    }
}

// Folding comes first because the table holds main kinds only: 14 becomes 13 and is found at index
// 5.
int AuxKindIndex(int bh) {
    const int main = AuxMainKind(bh);
    for (int i = 0; i < 7; ++i)
        if (kKindAtIndex[i] == main) return i;
    return -1;
}

int AuxKindAtIndex(int index) { return index >= 0 && index < 7 ? kKindAtIndex[index] : -1; }

// The numbers must agree with kKindAtIndex, where index 5 is kind 13 and index 6 is kind 9. The
// condition goes into a statement as text, which is harmless because it is picked from literals.
std::string AuxKindFilterSql(int index) {
    switch (index) {
        case 0:
            return " ((bh = 1) or (bh = 2)) ";
        case 1:
            return " ((bh = 3) or (bh = 4)) ";
        case 2:
            return " (bh = 5) ";
        case 3:
            return " (bh = 6) ";
        case 4:
            return " (bh = 7) ";
        case 5:
            return " ((bh =13) or (bh =14)) ";
        case 6:
            return " (bh = 9) ";
        default:
            return " (bh = -1) ";
    }
}

// The statement has two places for kinds. Kind 2 folds to 1 and binds 1 and 2; the single kind 5
// has no partner and binds 5 twice. Nothing is caught here, so a database exception reaches the
// caller, unlike in the use tests below.
bool AuxNameTaken(const std::string& dbName, int bh, std::string_view name, int64_t exceptId) {
    const int main = AuxMainKind(bh);
    const int partner = AuxPartnerKind(main);
    return OpenDbFile(dbName)
        .scalar(
            "select exists (select 1 from fzkmGL "
            "where bh in (?, ?) and trim(mc) = ? collate GBK and ID <> ?)",
            {main, partner ? partner : main, gbk::trim(name), exceptId})
        .asBoolean();
}

bool AuxCurrencyComplete(const AuxSubject& s) {
    return s.sx != 1 || !gbk::trimView(s.wbMC).empty();
}

// Go by the result, not by the text: after a failure the text may be empty or hold the voucher
// part alone. A subject found only in a balance row gives a text that begins with "\r".
bool FindFirstAuxUse(const std::string& dbName, int64_t id, std::string& useText) {
    useText.clear();
    const db::Database d = OpenDbFile(dbName);
    try {
        bool used = false;
        auto line = d.query(
            "select year, month, pzh from pzGL where fzdm1 = ? or fzdm2 = ? order by ID limit 1",
            {id, id});
        if (line->RecordCount() > 0) {
            used = true;
            useText = line->AsString("year") + "年" + line->AsString("month") + "月" +
                      line->AsString("pzh") + "号凭证";
        }
        // Asked even when a line was found, so that the text can name both uses, as in
        // "2023年5月12号凭证\r2023年初余额".
        auto balance = d.query("select year from yeGL where fzdm1 = ? order by ID limit 1", {id});
        if (balance->RecordCount() > 0) {
            used = true;
            useText += "\r" + balance->AsString("year") + "年初余额";
        }
        return used;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        // A use that could not be ruled out counts as one, so a caller that acts only on unused
        // subjects stops here.
        return true;
    }
}

// Balances are counted only when no voucher line was found. A subject standing only in fzdm2 gives
// false here although FindFirstAuxUse reports it as used.
bool AuxNamedByLinesOrBalances(const std::string& dbName, int64_t id) {
    const db::Database d = OpenDbFile(dbName);
    try {
        return d.scalar("select count(*) from pzGL where fzdm1 = ?", {id}).asInteger() > 0 ||
               d.scalar("select count(*) from yeGL where fzdm1 = ?", {id}).asInteger() > 0;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return true;
    }
}

// Ordering by id after the name gives subjects of equal name a fixed order, on which
// AuxChoiceByName relies when it takes the first match.
std::vector<AuxChoice> AuxChoicesForAttribute(const std::string& dbName, int attr) {
    const db::Database d = OpenDbFile(dbName);
    std::vector<AuxChoice> out;
    try {
        // The condition is a fixed text chosen by the attribute, never input.
        auto rs = d.query("select id, bh, mc, sx from fzkmGL where " + CategoryFilterSql(attr) +
                          " order by mc, id");
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back({rs->FieldByName("id").AsInteger(),
                           int(rs->FieldByName("bh").AsInteger()), rs->FieldByName("mc").AsString(),
                           int(rs->FieldByName("sx").AsInteger())});
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        // Rows read before the failure are dropped, so the operator never chooses from a partial
        // list.
        out.clear();
    }
    return out;
}

// The comparison is exact, with no trimming or case folding, so the name must be passed as the
// list holds it: "张三" does not find "张三 ".
int64_t AuxChoiceByName(const std::vector<AuxChoice>& list, std::string_view name) {
    if (name.empty()) return 0;
    for (const AuxChoice& c : list)
        if (c.mc == name) return c.id;
    return 0;
}
