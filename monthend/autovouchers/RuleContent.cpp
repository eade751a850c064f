/*
 * Loads two rule tables into plain structs, one row each, and picks the rows of a single rule out
 * of the loaded list. The readers query the database and fix the order by rule number first; the
 * pickers only scan and copy, so they keep that order and need no connection.
 */
#include "monthend/autovouchers/RuleContent.h"

#include "platform/db/RecordSet.h"

namespace {

// Narrows to int, so it serves small codes and numbers; the subject ids (the Fzdm1 columns) are
// read directly to keep 64 bits.
int intOf(db::RecordSet& q, const char* column) { return int(q.FieldByName(column).AsInteger()); }
double realOf(db::RecordSet& q, const char* column) { return q.FieldByName(column).AsFloat(); }

}  // namespace

std::vector<RuleLine> ReadRuleLines(const db::Database& set) {
    std::vector<RuleLine> out;
    // The order within a rule matters: custom lines are computed and written in sequence.
    auto q = set.query("select * from pzAutoDyGL2 order by bh,zdy_XhInBH,fromKjdm");
    for (q->First(); !q->Eof(); q->Next()) {
        RuleLine l;
        l.bh = intOf(*q, "bh");
        l.zdy_XhInBH = intOf(*q, "zdy_XhInBH");
        l.zdy_zy1 = q->AsString("zdy_zy1");
        l.zdy_Kjdm = q->AsString("zdy_Kjdm");
        l.zdy_Fzdm1 = q->FieldByName("zdy_Fzdm1").AsInteger();
        // Amounts and quantities stay text, because a cell may hold a number, a formula or the
        // balancing word; the generator interprets them.
        l.zdy_jfje = q->AsString("zdy_jfje");
        l.zdy_dfje = q->AsString("zdy_dfje");
        l.zdy_jfsl = q->AsString("zdy_jfsl");
        l.zdy_dfsl = q->AsString("zdy_dfsl");
        l.fromKjdm = q->AsString("fromKjdm");
        out.push_back(std::move(l));
    }
    return out;
}

// Returns copies, and an empty list when the rule has no lines.
std::vector<RuleLine> LinesOfRule(const std::vector<RuleLine>& all, int bh) {
    std::vector<RuleLine> out;
    for (const RuleLine& l : all)
        if (l.bh == bh) out.push_back(l);
    return out;
}

std::vector<TaxRuleEntry> ReadTaxRuleEntries(const db::Database& set) {
    std::vector<TaxRuleEntry> out;
    // Columns are fetched by name, so their order in the table does not matter, but renaming one
    // breaks the reader.
    auto q = set.query("select * from pzAutoMcGL2_1 order by bh,xh");
    for (q->First(); !q->Eof(); q->Next()) {
        TaxRuleEntry e;
        e.bh = intOf(*q, "bh");
        e.xh = intOf(*q, "xh");
        e.zy1 = q->AsString("zy1");
        e.condi_if = intOf(*q, "condi_if");
        e.condi_kjdmStr = q->AsString("condi_kjdmStr");
        e.condi_fetchMode = intOf(*q, "condi_fetchMode");
        e.condi_calcMode = intOf(*q, "condi_calcMode");
        e.condi_p1 = realOf(*q, "condi_p1");
        e.condi_p2 = realOf(*q, "condi_p2");
        e.num_kjdmStr = q->AsString("num_kjdmStr");
        e.num_fetchMode = intOf(*q, "num_fetchMode");
        e.num_neg_is_0 = intOf(*q, "num_neg_is_0");
        e.num_calcMode = intOf(*q, "num_calcMode");
        e.num_p1 = realOf(*q, "num_p1");
        e.num_p2 = realOf(*q, "num_p2");
        e.num_p3 = realOf(*q, "num_p3");
        e.num_p4 = realOf(*q, "num_p4");
        e.num_p5 = realOf(*q, "num_p5");
        e.num_r1 = realOf(*q, "num_r1");
        e.num_r2 = realOf(*q, "num_r2");
        e.num_r3 = realOf(*q, "num_r3");
        e.num_r4 = realOf(*q, "num_r4");
        e.num_r5 = realOf(*q, "num_r5");
        e.num_roundTo = intOf(*q, "num_roundTo");
        // The debit account with its subject and attribute, followed by the same three for the
        // credit side.
        e.jf_Kjdm = q->AsString("jf_Kjdm");
        e.jf_Fzdm1 = q->FieldByName("jf_Fzdm1").AsInteger();
        e.jf_Kjsx = intOf(*q, "jf_Kjsx");
        e.df_Kjdm = q->AsString("df_Kjdm");
        e.df_Fzdm1 = q->FieldByName("df_Fzdm1").AsInteger();
        e.df_Kjsx = intOf(*q, "df_Kjsx");
        out.push_back(std::move(e));
    }
    return out;
}

// Works like LinesOfRule: the entries keep their xh order, and an unknown rule gives an empty
// list.
std::vector<TaxRuleEntry> EntriesOfRule(const std::vector<TaxRuleEntry>& all, int bh) {
    std::vector<TaxRuleEntry> out;
    for (const TaxRuleEntry& e : all)
        if (e.bh == bh) out.push_back(e);
    return out;
}
