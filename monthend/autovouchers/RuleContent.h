#pragma once
// What the generators read of a rule beyond its row of pzAutoMcGL2: the lines of custom
// and carry-forward rules (pzAutoDyGL2) and the sub-entries of tax rules (pzAutoMcGL2_1),
// each table read whole once per month in the order period end walks it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/Database.h"

// A row of pzAutoDyGL2: a custom rule's line (zdy_ columns) or one source account of a
// carry-forward rule (fromKjdm). Texts that are Null read empty.
struct RuleLine {
    int bh = 0;
    int zdy_XhInBH = 0;
    std::string zdy_zy1{}, zdy_Kjdm{};
    int64_t zdy_Fzdm1 = 0;
    std::string zdy_jfje{}, zdy_dfje{}, zdy_jfsl{}, zdy_dfsl{};
    std::string fromKjdm{};
};
// Every line, ordered by bh, zdy_XhInBH, fromKjdm. Throws db::Error.
std::vector<RuleLine> ReadRuleLines(const db::Database& set);
// The lines of one rule, in their order.
std::vector<RuleLine> LinesOfRule(const std::vector<RuleLine>& all, int bh);

// A row of pzAutoMcGL2_1: one debit-credit pair of a tax rule.
struct TaxRuleEntry {
    int bh = 0, xh = 0;
    std::string zy1{};
    int condi_if = 0;
    std::string condi_kjdmStr{};
    int condi_fetchMode = 0, condi_calcMode = 0;
    double condi_p1 = 0, condi_p2 = 0;
    std::string num_kjdmStr{};
    int num_fetchMode = 0, num_neg_is_0 = 0, num_calcMode = 0;
    double num_p1 = 0, num_p2 = 0, num_p3 = 0, num_p4 = 0, num_p5 = 0;
    double num_r1 = 0, num_r2 = 0, num_r3 = 0, num_r4 = 0, num_r5 = 0;
    int num_roundTo = 0;
    std::string jf_Kjdm{};
    int64_t jf_Fzdm1 = 0;
    int jf_Kjsx = 0;
    std::string df_Kjdm{};
    int64_t df_Fzdm1 = 0;
    int df_Kjsx = 0;
};
// Every sub-entry, ordered by bh, xh. Throws db::Error.
std::vector<TaxRuleEntry> ReadTaxRuleEntries(const db::Database& set);
std::vector<TaxRuleEntry> EntriesOfRule(const std::vector<TaxRuleEntry>& all, int bh);
