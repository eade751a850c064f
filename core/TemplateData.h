#pragma once
// The shipped template data of the accounting systems (cwFrm.mdb's zdGL0, kjkmGL0,
// fzkmGL0 and the period-end rule templates pzautoMcGL2_0, pzautoDyGL2_0 and
// pzautoMcGL2_1_0), kept as UTF-8 text files under data/templates/ and loaded at build
// time.
// The file format is described in data/templates/README.md. Initials (py, wb) are not
// stored: the loader computes them from the names.
#include <map>
#include <string>
#include <vector>

namespace tpl {

// One row of zdGL0: an accounting system offered when an account set is created.
struct AccountingSystem {
    int zdbh = 0;
    std::string xh;
    std::string mc;  // as stored: leading blanks kept
    int zdLX = 0;
    std::string kjgs;
    std::string bbXls;
    std::string bz;
    std::string memo;  // "[\]" marks a line break; empty for none (stored as Null)
};

// One row of kjkmGL0.
struct TemplateAccount {
    int zdbh = 0;
    std::string dm;
    std::string mc;
    int jc = 0;
    bool mj = false;
    int lb = 0;
    int fx = 0;
    int sx = 0;
    bool hb = false;
    std::string bz;
};

// One row of fzkmGL0.
struct TemplateAuxSubject {
    int zdbh = 0;
    int bh = 0;
    std::string mc;
    int sx = 0;
    std::string xh;
    std::string bz;
};

// One row of pzautoMcGL2_0: a period-end rule of a system. Columns not in the file keep
// their defaults (km_cb_Fzdm1, toFzdm1 0).
struct TemplateRule {
    int zdbh = 0, xh = 0, bh = 0;
    std::string LB, zy0;
    int fjs = 0, iWhere = 0, iWhen = 0;
    int beginY = 0, beginM = 0, endY = 0, endM = 0;
    std::string km_sp, km_sr, km_cb;
    int km_dj = 0;
    std::string toKjdm;
    int toKjfx = 0, toUseYe = 0;
    std::string bz;
};

// One row of pzautoDyGL2_0: a source account of a carry-forward rule (the only lines the
// shipped rules have).
struct TemplateRuleLine {
    int zdbh = 0, bh = 0;
    std::string fromKjdm;
};

// One row of pzautoMcGL2_1_0: a sub-entry of a tax rule, the columns the rule editor
// writes.
struct TemplateTaxEntry {
    int zdbh = 0, bh = 0, xh = 0;
    std::string zy1;
    int condi_if = 0;
    std::string condi_kjdmStr;
    int condi_fetchMode = 0, condi_calcMode = 0;
    double condi_p1 = 0, condi_p2 = 0;
    std::string num_kjdmStr;
    int num_fetchMode = 0, num_neg_is_0 = 0, num_calcMode = 0;
    double num_p1 = 0, num_p2 = 0, num_r1 = 0, num_r2 = 0, num_r3 = 0;
    int num_roundTo = 0;
    std::string jf_Kjdm, df_Kjdm;
};

// The rules of one system with their lines and sub-entries, each in file order.
struct TemplateRuleSet {
    std::vector<TemplateRule> rules;
    std::vector<TemplateRuleLine> lines;
    std::vector<TemplateTaxEntry> entries;
};

// One row of pz2pzMcGL0: a budget matching rule of government accounting (zdbh 0: every
// system; the creation copies them only into sets of government accounting).
struct TemplateBudgetRule {
    int zdbh = 0, bh = 0, xh = 0, addMode = 0;
    bool pause = false;
    std::string zy0, zy_yes1, zy_yes2, zy_no, bz;
};

// One row of pz2pzDyGL0: a line of a budget matching rule.
struct TemplateBudgetRuleLine {
    int zdbh = 0, bh = 0, xh = 0;
    std::string jd, kjdm;
    int fzdm1 = 0;
    std::string jd2, kjdm2;
    int fzdm1_2 = 0;
    std::string je2Calc, bz;
};

struct TemplateData {
    std::vector<AccountingSystem> systems;                 // in file order
    std::map<int, std::vector<TemplateAccount>> accounts;  // by zdbh, each in file order
    std::vector<TemplateAuxSubject> auxSubjects;           // in file order
    std::map<int, TemplateRuleSet> rules;                  // by zdbh; systems without rules absent
    std::vector<TemplateBudgetRule> budgetRules;           // in file order
    std::vector<TemplateBudgetRuleLine> budgetLines;       // in file order
};

// Names of the files inside the templates folder.
inline constexpr const char* kSystemsFile = "zdGL0.tsv";
inline constexpr const char* kAuxSubjectsFile = "fzkmGL0.tsv";
inline constexpr const char* kRulesFile = "pzautoMcGL2_0.tsv";
inline constexpr const char* kRuleLinesFile = "pzautoDyGL2_0.tsv";
inline constexpr const char* kTaxEntriesFile = "pzautoMcGL2_1_0.tsv";
inline constexpr const char* kBudgetRulesFile = "pz2pzMcGL0.tsv";
inline constexpr const char* kBudgetRuleLinesFile = "pz2pzDyGL0.tsv";
// "kjkmGL0_" + zdbh + ".tsv"
std::string ChartFileName(int zdbh);

// Reads zdGL0.tsv, the chart file of every system it lists, fzkmGL0.tsv and the three
// rule files from `folder`; every rule row must belong to a listed system. Every field is checked
// against its column (type, range, width, required); the first fault ends the load with false and a
// message naming file, line and column.
bool LoadTemplateData(const std::string& folder, TemplateData& out, std::string& error);

// Single-file readers, used by LoadTemplateData and by tests on hand-made files.
bool ReadSystemsFile(const std::string& path, std::vector<AccountingSystem>& out,
                     std::string& error);
bool ReadChartFile(const std::string& path, int zdbh, std::vector<TemplateAccount>& out,
                   std::string& error);
bool ReadAuxSubjectsFile(const std::string& path, std::vector<TemplateAuxSubject>& out,
                         std::string& error);
bool ReadRulesFile(const std::string& path, std::vector<TemplateRule>& out, std::string& error);
bool ReadRuleLinesFile(const std::string& path, std::vector<TemplateRuleLine>& out,
                       std::string& error);
bool ReadTaxEntriesFile(const std::string& path, std::vector<TemplateTaxEntry>& out,
                        std::string& error);
bool ReadBudgetRulesFile(const std::string& path, std::vector<TemplateBudgetRule>& out,
                         std::string& error);
bool ReadBudgetRuleLinesFile(const std::string& path, std::vector<TemplateBudgetRuleLine>& out,
                             std::string& error);

// Cumulative code lengths of a coding rule ("433333" gives 4, 7, 10, 13, 16, 19); empty
// when the rule is not 2 to 8 digits 1-9 summing to at most 20.
std::vector<int> RuleLevelLengths(const std::string& kjgs);

// The invariants every shipped chart keeps: codes of digits at a level length of the
// rule, unique, each parent present, jc the code's level, mj exactly on codes without
// children, lb/fx/sx in their domains, direction by category, descendants sharing the
// lb, fx and hb of their level-1 account, at most one sx 13. Returns one line per fault.
std::vector<std::string> CheckChart(const std::string& kjgs,
                                    const std::vector<TemplateAccount>& chart);

// What a system's shipped rules keep against its chart (the rule editor's own checks are
// applied by the month-end tests on top):
//   - only carry-forward (LB "2") and tax (LB "6") rules; bh and zy0 (exactly) unique,
//     zy0 not blank; every line and sub-entry belongs to a rule of its kind, every
//     carry-forward rule has lines and every tax rule sub-entries;
//   - the target, every source and the debit and credit account of a sub-entry are leaf
//     accounts of the chart; a list is codes of the chart each followed by ",", within 250
//     characters and 29 codes;
//   - into an equity account (lb 2) income (lb 3) is credited and expenses (lb 5) debited;
//   - where the system has rules, every leaf of lb 3 or 5 (but 损益调整 and 利润调整) is a
//     source of a monthly rule;
//   - in generation order (xh, LB, bh), no carry-forward into another category follows one
//     into equity (not for government accounting, ZdLX 1), and a rule comes after every
//     rule that carries into one of its sources.
// Returns one line per fault.
std::vector<std::string> CheckRules(const AccountingSystem& system,
                                    const std::vector<TemplateAccount>& chart,
                                    const TemplateRuleSet& rules);

// What the budget matching rules keep against the government chart (the rule window's own
// checks and a generation run are applied by the voucher-entry tests on top):
//   - every rule has zdbh 0 and addMode 0, is not paused, has xh equal to its bh, a
//     unique bh and a unique zy0 that begins with a letter, two digits and a blank;
//   - every line belongs to a rule, its lines are numbered 1 to n, fzdm1 and fzdm1_2 are 0;
//   - jd is "借" or "贷" and kjdm a code of the chart with lb below 6; a line with kjdm2
//     has jd2 "借" or "贷" and kjdm2 is a leaf with lb above 6;
//   - je2Calc lists only codes of the rule's own financial lines, each once, in the order
//     those lines stand.
// Returns one line per fault.
std::vector<std::string> CheckBudgetRules(const std::vector<TemplateAccount>& chart,
                                          const std::vector<TemplateBudgetRule>& rules,
                                          const std::vector<TemplateBudgetRuleLine>& lines);

}  // namespace tpl
