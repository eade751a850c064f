#pragma once
// Copying automatic-voucher rules into an account set, from an accounting system's rule
// templates (cwFrm.mdb) or from another account set (or the set itself): each chosen rule
// becomes a new rule with the next free number, its summary prefixed "复制_", xh 0, and
// copies of its lines and tax sub-entries. Existing rules are never changed.
//
// Promises: the whole copy runs in one transaction on the target: a failure (db::Error,
// thrown) leaves the target as it was. Template rules are read only under the chosen
// system's own number. A copied summary is cut to the 40 characters of its column.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"

// An accounting system as the copy window lists it (zdGL0 in xh order).
struct CopySystem {
    int zdbh = 0;
    std::string mc{}, kjgs{};
};
std::vector<CopySystem> ReadCopySystems(const db::Database& frm);

// A rule a source offers, in the source's xh order.
struct SourceRule {
    int bh = 0;
    std::string zy0{};
};
std::vector<SourceRule> ReadTemplateRules(const db::Database& frm, int zdbh);
std::vector<SourceRule> ReadAccountSetRules(const db::Database& set);

// The check-list entry of a source rule: its number padded to 10, a blank, its summary;
// and the number of an entry (its first 10 characters, trimmed).
std::string CopyEntryText(const SourceRule& rule);
int CopyEntryNumber(std::string_view entry);

// "复制_" + Summary, cut to 40 characters.
std::string CopiedSummary(std::string_view summary);

// Where the rules come from: the templates of system Zdbh in the template database, or the
// rule tables of an account-set database.
struct CopySource {
    db::Database database;
    bool templates = false;
    int zdbh = 0;
};
// Copies the rules numbered Bhs (in that order) into Target; returns the new numbers.
std::vector<int> CopyRules(const CopySource& source, const db::Database& target,
                           const std::vector<int>& bhs);
