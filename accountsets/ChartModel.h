#pragma once
// The chart of accounts of one account set in memory, with what the chart window and the
// chart routines would otherwise recompute row by row: each account's leaf flag (from the
// codes, not the stored mj) and whether it is used, that is, whether a voucher line or a
// balance row names it or an account below it; and which auxiliary subjects are used
// (fzdm1 of voucher lines and balances, fzdm2 of voucher lines).
//
// Promises: every answer is a lookup (sorted codes, hashed ids), so a chart of thousands
// of accounts over hundreds of thousands of lines is coloured at once. It is a snapshot:
// load it again after the chart or the data change. Refuses nothing; a load that fails
// raises the database's error and leaves the model as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "accountsets/MyJcKm2S.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

struct ChartAccount {
    int64_t id = 0;
    AccountFields fields;  // dm trimmed; mj as stored
};

// The account codes that voucher lines (pzGL) and balance rows (yeGL) name, of every year
// or of one, for the test "the account or one below it is used". A snapshot: load it
// again after the data change.
class UsedAccountCodes {
public:
    // Raises the database's error and keeps the old list when the read fails.
    void Load(const db::Database& d);
    // Only the lines and balance rows of Year.
    void Load(const db::Database& d, int year);
    // Whether a used code begins with Code (the account itself or one below it is used).
    bool IsUsed(std::string_view code) const;
    size_t size() const { return codes_.size(); }
    bool empty() const { return codes_.empty(); }

private:
    void take(db::RecordSet& codes);
    std::vector<std::string> codes_;  // sorted, distinct, trimmed
};

// The auxiliary subjects (fzkmGL ids) that voucher lines name (fzdm1, or fzdm2 as a
// counterparty) or balance rows name (fzdm1).
class UsedAuxSubjects {
public:
    void Load(const db::Database& d);
    bool IsUsed(int64_t id) const { return ids_.count(id) != 0; }
    size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }

private:
    std::unordered_set<int64_t> ids_;
};

// Leaf flags of a list of codes: true where no other code of the list begins with the
// code and is longer. Codes in any order; the flags follow the list's order.
std::vector<bool> LeafFlagsOf(const std::vector<std::string>& codes);

class ChartModel {
public:
    // The chart of the database (kjkmGL), or of an open chart query (every row, whatever
    // its filter; the cursor and the filter are restored).
    void Load(const db::Database& d);
    void Load(db::RecordSet& chart);
    // Which codes and auxiliary subjects the voucher lines and balance rows use.
    void LoadUse(const db::Database& d);

    // Accounts in code order (byte order of the trimmed codes).
    size_t size() const { return accounts_.size(); }
    const ChartAccount& at(size_t i) const { return accounts_[i]; }
    // Position of a code, -1 when the chart has none.
    int Find(std::string_view code) const;

    // Leaf by the codes: no longer code of the chart begins with it.
    bool IsLeaf(size_t i) const { return leaf_[i]; }
    bool HasChildren(std::string_view code) const;
    // Accounts whose code begins with the prefix (the account and everything below it).
    int CountWithPrefix(std::string_view prefix) const;
    // Positions whose stored mj differs from the leaf flag the codes give.
    std::vector<size_t> StaleLeafFlags() const;

    // The account or one below it is named by a voucher line or balance row (after LoadUse).
    bool IsUsed(std::string_view code) const;
    bool IsUsed(size_t i) const { return IsUsed(accounts_[i].fields.dm); }
    bool IsAuxUsed(int64_t id) const { return usedAux_.IsUsed(id); }
    size_t UsedCodeCount() const { return usedCodes_.size(); }
    size_t UsedAuxCount() const { return usedAux_.size(); }

private:
    void index();
    std::vector<ChartAccount> accounts_;
    std::vector<bool> leaf_;
    std::unordered_map<std::string, size_t> byCode_;
    UsedAccountCodes usedCodes_;
    UsedAuxSubjects usedAux_;
};
