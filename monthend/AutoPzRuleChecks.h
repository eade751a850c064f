#pragma once
// The rule editor's checks before a save, over plain inputs (what its controls hold), so
// that the editor, the tests and the check of the shipped templates apply the same rules:
// the common header, custom formula rules, sales-cost, carry-forward and offset rules, and
// one tax sub-entry. Each check stops at the first failure and gives its message (the
// editor shows it); none reads a database or shows anything itself.
#include <array>
#include <string>
#include <vector>

#include "monthend/AutoPzEditorData.h"

struct RuleCheck {
    bool ok = true;
    std::string message{};
    bool focusSummary = false;  // the editor puts the focus back on the summary
};

// ----- The common header ----------------------------------------------------------------------

struct RuleHeaderInput {
    std::string summary{};               // as typed
    int choice = 0;                      // the validity choice, 0 to 3
    std::string y1{}, m1{}, y2{}, m2{};  // the four period edits; blanks become "0"
};
// Summary not blank and used by no other rule (exact comparison of the trimmed text:
// letter case counts); the period asked for by the choice (end checked first).
RuleCheck ValidateRuleHeader(RuleHeaderInput& input,
                             const std::vector<std::string>& otherSummaries);

// ----- Custom formula rules (category 0) --------------------------------------------------------

inline constexpr int kCustomRows = 50;
// Columns 1 摘要, 2 会计科目, 3 辅助科目, 4 借方公式, 5 贷方公式 of a line row (index 0 is
// column 1).
using CustomRow = std::array<std::string, 5>;
// Trims every cell (written back), then: at least two lines, no empty line above the last
// valid one, auxiliary subjects fitting their accounts, at most one "平衡数".
RuleCheck ValidateCustomRule(std::vector<CustomRow>& rows, int codeWidth,
                             const std::vector<LeafAccount>& leaves,
                             const std::vector<AuxSubjectItem>& subjects);
// The number of the last row with an account and a formula, 0 when there is none.
int LastValidCustomRow(const std::vector<CustomRow>& rows);

// ----- Sales cost, carry-forward, offset (categories 1, 2, 4) -----------------------------------

// An account chosen in a picker: its attribute text as LookupAccountField gives it.
struct PickedAccount {
    bool chosen = false;
    std::string code{};
    std::string attribute{};  // empty when the code is no leaf account
};
RuleCheck ValidateSalesCostRule(const PickedAccount& stock, const PickedAccount& revenue,
                                const PickedAccount& cost);

struct CarryForwardInput {
    int side = -1;  // rdoGrp_2_FX2: -1 none, 0 借方, 1 贷方
    bool targetChosen = false;
    std::string targetText{};  // the target picker's text
    int targetAttribute = 0;
    int amountChoice = 0;  // rdoGrp_2_ToUseYe: -1 none
    struct Source {
        int lb = 0, sx = 0;
    };
    std::vector<Source> sources;  // the ticked sources
};
RuleCheck ValidateCarryForwardRule(const CarryForwardInput& input);

RuleCheck ValidateOffsetRule(const PickedAccount& left, const PickedAccount& right);

// ----- Tax sub-entries (category 6) ------------------------------------------------------------

struct TaxEntryInput {
    bool editing = false;  // a sub-entry is being added or modified (its panels shown)
    std::string summary{};
    bool debitChosen = false, creditChosen = false;
    int rounding = -1;  // cmb_6_roundTo's item, -1 none
    int condition = 0;  // rdoGrp_6_condi: -1 none, 0 否, 1 是
    int numFetch = -1, numCalc = -1;
    std::vector<std::string> numCodes;  // the ticked amount accounts, in list order
    int condiFetch = -1, condiCalc = -1;
    std::vector<std::string> condiCodes;
    // The ten parameter edits (condition m, n; amount m, n, rate; segment bounds and
    // rates); blanks become "0".
    std::array<std::string, 10> params{};
};
inline constexpr int kMaxListCodes = 29;
inline constexpr int kMaxListChars = 250;
RuleCheck ValidateTaxEntry(TaxEntryInput& input);

// The stored form of an account list: each code followed by ","; and the codes of a stored
// list, up to the first empty piece, at most 30.
std::string AccountListText(const std::vector<std::string>& codes);
std::vector<std::string> SplitAccountList(const std::string& text);
// Whether a list fits its column and the period end's reading.
bool AccountListFits(const std::vector<std::string>& codes);
