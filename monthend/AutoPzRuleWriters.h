#pragma once
// The rule editor's writers: a new rule or a changed one of every category, with its
// lines (custom and carry-forward rules) or one tax sub-entry; deleting and ordering the
// sub-entries of a tax rule.
//
// Promises: every save (the rule row with its lines or its sub-entry; a modify's delete and
// re-append), every sub-entry delete and every new sub-entry order runs in one
// transaction: a failure (db::Error, thrown to the caller) changes nothing. A new rule
// takes the highest rule number plus 1, xh 0 and iWhere 0; a carry-forward update keeps
// the lines of the sources that stay ticked.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monthend/AutoPzRuleChecks.h"
#include "monthend/AutoPzRules.h"
#include "platform/db/Database.h"

// What every category writes of the rule row.
struct RuleHeader {
    std::string zy0{};  // trimmed by the writer
    int fjs = 0;
    int iWhen = 0;
    RulePeriod period{};
};

// ----- Custom formula rules -------------------------------------------------------------------

struct CustomLine {
    std::string zy1{}, kjdm{};
    int64_t fzdm1 = 0;
    std::string jfje{}, dfje{};  // empty: stored as Null
};
// The lines of the grid's rows up to the last valid one: a blank line summary takes the
// rule's, the code is the account text's first CodeWidth characters, an auxiliary subject
// is found by name (0 when blank or not found).
std::vector<CustomLine> CustomLinesOfGrid(const std::vector<CustomRow>& rows, int codeWidth,
                                          const std::vector<AuxSubjectItem>& subjects,
                                          const std::string& ruleSummary);
int AddCustomRule(const db::Database& set, const RuleHeader& header,
                  const std::vector<CustomLine>& lines);
void UpdateCustomRule(const db::Database& set, int bh, const RuleHeader& header,
                      const std::vector<CustomLine>& lines);

// ----- Sales cost, carry-forward, depreciation, offset, amortisation -------------------------

struct SalesCostSettings {
    std::string km_sp{}, km_sr{}, km_cb{};
    int km_dj = 0;
};
int AddSalesCostRule(const db::Database& set, const RuleHeader& header, const SalesCostSettings& s);
void UpdateSalesCostRule(const db::Database& set, int bh, const RuleHeader& header,
                         const SalesCostSettings& s);

struct CarryForwardSettings {
    std::string toKjdm{};
    int toKjfx = 0;
    int toUseYe = 0;
    int bz = 0;                        // 0 全部转出, 1 大于零才转出, 2 小于零才转出
    std::vector<std::string> sources;  // in the list's order
};
int AddCarryForwardRule(const db::Database& set, const RuleHeader& header,
                        const CarryForwardSettings& s);
void UpdateCarryForwardRule(const db::Database& set, int bh, const RuleHeader& header,
                            const CarryForwardSettings& s);

struct OffsetSettings {
    std::string km_sp{}, toKjdm{};
    int toKjfx = 1;
};
int AddOffsetRule(const db::Database& set, const RuleHeader& header, const OffsetSettings& s);
void UpdateOffsetRule(const db::Database& set, int bh, const RuleHeader& header,
                      const OffsetSettings& s);

// An account set keeps at most one depreciation and one amortisation rule: a second one
// is refused with its message (Refusal) and nothing is written.
struct SingleRuleResult {
    int bh = 0;
    std::string refusal{};
};
SingleRuleResult AddDepreciationRule(const db::Database& set, const RuleHeader& header);
SingleRuleResult AddAmortisationRule(const db::Database& set, const RuleHeader& header);
// The update of the rule row alone (depreciation, amortisation, and a tax rule saved
// without a sub-entry).
void UpdateRuleHeader(const db::Database& set, int bh, const RuleHeader& header);

// ----- Tax rules --------------------------------------------------------------------------------

struct TaxEntry {
    std::string zy1{};
    int condi_if = 0;
    std::string condi_kjdmStr{};
    int condi_fetchMode = 0, condi_calcMode = 0;
    double condi_p1 = 0, condi_p2 = 0;
    std::string num_kjdmStr{};
    int num_fetchMode = 0, num_neg_is_0 = 1, num_calcMode = 0;
    // Modes 0 to 7 use p1 (m), p2 (n) and r1 (the rate); 11 and 12 the bounds p1, p2 and the
    // rates r1 to r3; 8 to 10 none.
    double num_p1 = 0, num_p2 = 0, num_r1 = 100, num_r2 = 0, num_r3 = 0;
    int num_roundTo = 2;
    std::string jf_Kjdm{}, df_Kjdm{};
};
struct TaxEntryRow {
    int64_t id = 0;
    int bh = 0, xh = 0;
    TaxEntry entry{};
};
std::vector<TaxEntryRow> ReadTaxEntries(const db::Database& set, int bh);

// The rounding item of cmb_6_roundTo (0 to 5) and the stored num_roundTo (0, 1, 2, -1,
// -2, -3).
int RoundToOfItem(int item);
int ItemOfRoundTo(int roundTo);

// Saves a tax rule: the rule row (appended when Bh is not above 0, else edited) and, when
// an entry is given, that sub-entry: appended when Adding or when no sub-entry has the
// id EntryId, else edited (an entry without condition keeps the condition columns it had).
// The new sub-entry's xh is Xh. Returns the rule's number.
int SaveTaxRule(const db::Database& set, int bh, const RuleHeader& header, const TaxEntry* entry,
                int64_t entryId, bool adding, int xh);
void DeleteTaxEntry(const db::Database& set, int64_t id);
// Gives the sub-entries xh 1, 2, 3 … in the order of their ids.
void SaveTaxEntryOrder(const db::Database& set, const std::vector<int64_t>& idsInOrder);
