#pragma once
// The stored lines a window read, and where they stand now. Another user may have written
// since a window showed a voucher: closed a gap before it (its number went down by one),
// inserted a voucher before it (up by one), edited, added or deleted a line of it, or deleted
// it. A key read earlier (year, month, number) names rows, it does not own them: a write that
// acts on the voucher shown acts on the lines the window read, by their ids, and checks inside
// its transaction that they still are the voucher under one key, whole and alone (every line
// read still there, under one key, and no other line under that key), and, where the write
// takes what the window shows of them as what the file holds (the save, a reversal), that no
// line was changed. Where they are not, the write writes nothing and says what another user
// did, naming the voucher ("2024年1月 #3 已被其他用户改为 2024年1月 #2").
//
// What a line holds here is what the voucher window shows of it and the save writes: day,
// attachments, line order, summary, account, subject and counterparty, bill, amounts,
// quantities and prices, and the line's mark. The account's and the subject's attributes
// follow the chart, the budget number is renewed by the budget tools and at month end, and
// the signers are stamped by their own dialog: none of them makes the voucher another one.
//
// The free renumbering of a month keeps the month's lines as it read them (each line's id and
// number) and writes only while the month still holds exactly those.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

// A voucher's key.
struct VoucherKey {
    int year = 0, month = 0, number = 0;
    bool operator==(const VoucherKey&) const = default;
};

// One stored line as read: its id and what it holds (the columns above, as text).
struct LoadedLine {
    int64_t id = 0;
    std::string content;
};

// A voucher as a window read it. Known is false when the window read no voucher (no set, a
// key that is no three numbers); Lines is empty when it read its number empty (a gap).
struct LoadedVoucher {
    bool known = false;
    VoucherKey key;
    std::vector<LoadedLine> lines;
};

// The lines a record set over pzGL holds (every row, first to last; the cursor is left after
// the last), read as the voucher of Key. The record set selects at least the columns above.
LoadedVoucher ReadLoadedVoucher(db::RecordSet& lines, const VoucherKey& key);

// Where the lines read stand now.
enum class Standing {
    AsRead,   // whole and alone under the key they were read under
    Moved,    // whole and alone under another key (Where)
    Changed,  // a line gone, added or split off, or merged with another voucher's; with
              // Contents, a line changed
    Gone,     // every line deleted
};
struct VoucherStanding {
    Standing standing = Standing::AsRead;
    VoucherKey where;  // AsRead and Moved: the key the lines stand under now
};

// Reads where the voucher's lines stand, inside the caller's transaction when it has one;
// raises db::Error. A voucher read empty stands AsRead while its number holds no line, else
// Changed. With Contents, a line whose content differs counts as Changed.
VoucherStanding StandingOfIn(const db::Database& d, const LoadedVoucher& read, bool contents);

// "2024年1月 #3 已被其他用户改为 2024年1月 #2", "… 已被其他用户修改", "… 已被其他用户删除": what
// another user did to the voucher Read (a Standing other than AsRead).
std::string WhatAnotherUserDid(const LoadedVoucher& read, const VoucherStanding& now);

// Deletes the lines read, by id, inside the caller's transaction; raises db::Error.
void DeleteLinesReadIn(const db::Database& d, const LoadedVoucher& read);

// Whether two readings hold the same lines (their ids, in any order).
bool SameLines(const LoadedVoucher& a, const LoadedVoucher& b);

// A month's lines as read: each line's id and voucher number.
struct LoadedMonth {
    int year = 0, month = 0;
    std::vector<std::pair<int64_t, int>> lines;  // (id, pzh) by pzh, id
};
// Whether the month still holds exactly those lines, each under the number read, inside the
// caller's transaction; raises db::Error.
bool MonthAsReadIn(const db::Database& d, const LoadedMonth& read);
