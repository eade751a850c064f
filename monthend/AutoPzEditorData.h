#pragma once
// What the rule editor reads of an account set to fill its pickers and load a rule: the
// leaf accounts with their full names, the whole chart, the auxiliary subjects, a rule's
// lines and tax sub-entries, the other rules' summaries; and the texts of its pickers and
// check lists with the lookups on them.
//
// Account texts are the code padded with blanks to a width, then the name; the code of a
// text is its first Width characters, trimmed. Reads throw db::Error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"

// A leaf account of kjkmEndALL: code, full name (the levels' names joined), category,
// balance side, attribute.
struct LeafAccount {
    std::string dm{}, mc{};
    int lb = 0, fx = 0, sx = 0;
};
std::vector<LeafAccount> ReadLeafAccounts(const db::Database& set);

// An account of kjkmGL, every level, with its own name.
struct ChartAccount {
    std::string dm{}, mc{};
    int jc = 0;
};
std::vector<ChartAccount> ReadChartAccounts(const db::Database& set);

// An auxiliary subject (fzkmGL), in category and initials order.
struct AuxSubjectItem {
    int64_t id = 0;
    int bh = 0;
    std::string mc{}, py{};
};
std::vector<AuxSubjectItem> ReadAuxSubjects(const db::Database& set);

// The summaries of every rule but the one numbered ExceptBh (-1: none excepted).
std::vector<std::string> OtherRuleSummaries(const db::Database& set, int exceptBh);

// The lines of a custom rule, in line order.
struct CustomLineRow {
    int xhInBh = 0;
    std::string zy1{}, kjdm{};
    int64_t fzdm1 = 0;
    std::string jfje{}, dfje{};
};
std::vector<CustomLineRow> ReadCustomLines(const db::Database& set, int bh);

// The source accounts of a carry-forward rule (trimmed), in the stored order.
std::vector<std::string> ReadCarryForwardSources(const db::Database& set, int bh);

// ----- Texts and lookups --------------------------------------------------------------------

// Code padded with blanks to Width characters (a longer code is cut), then Name.
std::string AccountText(std::string_view code, std::string_view name, int width);
// The first Width characters of an account text, trimmed.
std::string CodeOfAccountText(std::string_view text, int width);
// An entry of the tax rule's check lists: the trimmed code padded to 20, four blanks per
// level below the first, and the account's own name.
std::string ChartListText(const ChartAccount& account);
// The first Count characters of Text.
std::string LeftChars(std::string_view text, int count);

// LookupAccountField: the text of mc, lb, fx or sx (column compared in lower case) of the
// leaf account whose code equals the trimmed code; empty when the code is no leaf account
// or the column another.
std::string LookupAccountField(const std::vector<LeafAccount>& leaves, std::string_view code,
                               std::string_view column);
const LeafAccount* FindLeafAccount(const std::vector<LeafAccount>& leaves, std::string_view code);

// LookupAuxiliary: mode 0 the name of the subject whose id text equals the trimmed key,
// mode 1 the id of the first subject of that name, mode 2 its category; empty when none.
std::string LookupAuxiliary(const std::vector<AuxSubjectItem>& subjects, std::string_view key,
                            int mode);
// The subjects an account of that attribute takes (the category filter of the
// attribute), in their order; none for an attribute of no category.
std::vector<const AuxSubjectItem*> AuxSubjectsForAttribute(
    const std::vector<AuxSubjectItem>& subjects, int attribute);

// Which leaf accounts each sales-cost picker offers.
bool OffersAsStockAccount(const LeafAccount& a);    // class 0, attribute 4
bool OffersAsRevenueAccount(const LeafAccount& a);  // class 3, attribute 4
bool OffersAsCostAccount(const LeafAccount& a);     // class 4 or above, attribute 0, 3 or 4

// The items of the tax sub-entry's option lists, in code order (item i is code i).
std::vector<std::string> FetchModeCaptions();      // 21 fetch modes
std::vector<std::string> ConditionModeCaptions();  // 6 condition modes
std::vector<std::string> NegativeCaptions();       // 3 handlings of a negative amount
std::vector<std::string> CalcModeCaptions();       // 13 calculation modes
std::vector<std::string> RoundingCaptions();       // 6 roundings (items of num_roundTo)

// The carry-forward sketch of mem_2_DspPZ for a side (0 借方, 1 贷方) and the target's
// picker text; empty when either is missing.
std::vector<std::string> CarryForwardSketch(int side, std::string_view targetText);
