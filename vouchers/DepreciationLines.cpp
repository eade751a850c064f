/*
 * Turns the month's depreciation figures into voucher lines in the entry grid. The accounts,
 * cards, charges and subjects are read into memory first and the grid is written only afterwards,
 * so a failed read leaves the grid as it was. Credit lines come from the cards and are computed
 * first, because the last debit is worked out from their sum, yet they stand below the debits on
 * the grid. EntryModified is set only when lines were written.
 */
#include "vouchers/DepreciationLines.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Number.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherGridLine.h"

namespace {

struct Leaf {
    std::string dm, mc;
    int sx = 0, lb = 0, fx = 0;
};

// Fills one grid row, growing the grid when the row lies beyond its end, so rows may be written in
// any order. A null leaf stands for an account code that was not found: the line keeps its code
// but gets a blank name and 0 for attribute, category and side.
void writeLine(IStringGrid& g, int row, const std::string& account, const Leaf* leaf,
               const std::string& auxName, const std::string& auxId, const std::string& auxAttr,
               const std::string& debit, const std::string& credit) {
    if (row >= g.rowCount()) g.setRowCount(row + 1);
    const std::string sx = leaf ? std::to_string(leaf->sx) : "0";
    g.setCell(vcol::Summary, row, "自动计提折旧");
    g.setCell(vcol::AccountName, row, leaf ? leaf->mc : std::string());
    g.setCell(vcol::AuxName, row, auxName);
    g.setCell(vcol::Debit, row, debit);
    g.setCell(vcol::Credit, row, credit);
    g.setCell(vcol::AccountCode, row, account);
    g.setCell(vcol::AccountAttr, row, sx);
    g.setCell(vcol::AuxId, row, auxId);
    g.setCell(vcol::AuxAttr, row, auxAttr);
    // Runs over column numbers, so a column placed between CounterId and CreditPrice in vcol would
    // be set to 0 here too.
    for (int c = vcol::CounterId; c <= vcol::CreditPrice; ++c) g.setCell(c, row, "0");
    g.setCell(vcol::Mark, row, "");
    g.setCell(vcol::LineId, row, "");
    g.setCell(vcol::Changed, row, "*");
    g.setCell(vcol::CounterName, row, "");
    g.setCell(vcol::StoredAccountAttr, row, sx);
    g.setCell(vcol::StoredAuxAttr, row, auxAttr);
    g.setCell(vcol::Category, row, leaf ? std::to_string(leaf->lb) : "0");
    g.setCell(vcol::Side, row, leaf ? std::to_string(leaf->fx) : "0");
}

}  // namespace

DepreciationResult GenerateDepreciationLines(EntryContext& ctx, const std::string& dbName,
                                             const std::string& year, const std::string& month) {
    std::map<std::string, Leaf> leaves;
    // Points into leaves, so that map must not be changed once this is set.
    const Leaf* accumulated = nullptr;
    struct Card {
        std::string id, mc;
        double zj1m, netValue2;
    };
    std::vector<Card> cards;
    struct Charge {
        std::string kjdm;
        int64_t fzdm1;
        double amount;
    };
    std::vector<Charge> charges;
    std::map<int64_t, std::pair<std::string, int>> subjects;
    const db::Database d = EntryDatabase(dbName);
    try {
        auto acc = d.query("select * from kjkmEndALL ");
        for (acc->First(); !acc->Eof(); acc->Next()) {
            Leaf l{acc->AsString("dm"), acc->AsString("mc"),
                   int(acc->FieldByName("sx").AsInteger()), int(acc->FieldByName("lb").AsInteger()),
                   int(acc->FieldByName("fx").AsInteger())};
            leaves[l.dm] = l;
        }
        // The codes compare as text, so of several accounts with attribute 13 the one that sorts
        // first is taken: 1502 comes before 16.
        for (const auto& [dm, l] : leaves)  // code order
            if (l.sx == 13) {
                accumulated = &l;
                break;
            }
        if (!accumulated) return DepreciationResult::NoAccount;
        DbQuery q;
        if (!OpenDbQuery(q, dbName, "select * from gdzc2_zjb1", false, year, month, "0"))
            return DepreciationResult::Failed;
        for (q->First(); !q->Eof(); q->Next()) {
            const double rest = q->FieldByName("netValue2").AsFloat();
            // A card whose netValue2 is below 0.0049 has nothing left to depreciate and gets no
            // line.
            if (rest >= 0.0049)
                cards.push_back(
                    {q->AsString("id"), q->AsString("mc"), q->FieldByName("zj1m").AsFloat(), rest});
        }
        if (cards.empty()) return DepreciationResult::NothingDue;
        if (!OpenDbQuery(q, dbName, "SELECT * FROM gdzc2_zjb2 ", false, year, month, "0"))
            return DepreciationResult::Failed;
        for (q->First(); !q->Eof(); q->Next())
            charges.push_back({q->AsString("f_kjdm"), q->FieldByName("f_fzdm1").AsInteger(),
                               q->FieldByName("zj1m_km").AsFloat()});
        CloseDbQuery(q);
        auto aux = d.query("select id,mc,sx from fzkmGL");
        for (aux->First(); !aux->Eof(); aux->Next())
            subjects[aux->FieldByName("id").AsInteger()] = {
                aux->AsString("mc"), int(aux->FieldByName("sx").AsInteger())};
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return DepreciationResult::Failed;
    }

    IStringGrid& g = ctx.grid;
    const int n = int(charges.size());
    const int before = g.rowCount();
    double credits = 0;
    // Credits start right after the n debit rows: with 2 charges and 3 cards, the cards take rows
    // 3 to 5 and the charges rows 1 and 2.
    int row = n;
    for (const Card& c : cards) {
        ++row;
        // The charge is capped by what the card has left: a zj1m of 100.00 against a netValue2 of
        // 60.50 is credited as 60.50.
        const double a = VerRoundTo(std::min(c.zj1m, c.netValue2), 2);
        credits += a;
        writeLine(g, row, accumulated->dm, accumulated, c.mc, c.id, "0", "0.00", num::text15(a));
    }
    double debits = 0;
    row = 0;
    for (int i = 0; i < n; ++i) {
        ++row;
        const Charge& ch = charges[size_t(i)];
        double b = VerRoundTo(ch.amount, 2);
        // The last debit is the remainder, not its own amount. With credits of 100.00 and three
        // charges of 33.333, the first two become 33.33 each and the last 100.00 - 66.66 = 33.34.
        if (i == n - 1) b = credits - debits;
        debits += b;
        const auto leaf = leaves.find(ch.kjdm);
        const auto sub = subjects.find(ch.fzdm1);
        writeLine(g, row, ch.kjdm, leaf == leaves.end() ? nullptr : &leaf->second,
                  sub == subjects.end() ? std::string() : sub->second.first,
                  std::to_string(ch.fzdm1),
                  sub == subjects.end() ? "0" : std::to_string(sub->second.second),
                  num::text15(VerRoundTo(b, 2)), "0.00");
    }
    // The grid keeps its typed rows below the generated ones: it grew by one row per card
    // and one per debit line after the first.
    g.setRowCount(std::max(g.rowCount(), before + int(cards.size()) + std::max(n - 1, 0)));
    ctx.EntryModified = true;
    return DepreciationResult::Written;
}
