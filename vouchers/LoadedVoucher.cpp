/*
 * Detects whether voucher lines read earlier from pzGL still stand as they were read.
 * ReadLoadedVoucher takes a snapshot of ids and joined contents, and StandingOfIn looks those ids
 * up again, which lets it follow a voucher whose year, month or number has changed.
 * WhatAnotherUserDid words the outcome, and DeleteLinesReadIn removes just the ids of the
 * snapshot. MonthAsReadIn compares a whole month by id and number. Nothing here opens a
 * transaction, so a check and the write relying on it are only tied together if the caller does
 * that.
 */
#include "vouchers/LoadedVoucher.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "vouchers/VoucherData.h"

namespace {

// What the window shows of a line and the save writes, but the key.
const char* const kContentColumns[] = {"day",   "fjs",   "XhinPzh", "zy",   "kjdm", "fzdm1",
                                       "fzdm2", "qtxx1", "qtxx2",   "jfJE", "dfJE", "jfSL",
                                       "jfDJ",  "dfSL",  "dfDJ",    "bz"};

// The separator keeps neighbouring fields apart: "ab", "c" and "a", "bc" would otherwise join to
// the same text. Snapshot and later reading both pass through here, so their texts are comparable.
std::string contentOf(db::RecordSet& row) {
    std::string out;
    for (const char* column : kContentColumns) {
        out += row.AsString(column);
        out += '\x1f';
    }
    return out;
}

// The id and key columns are for StandingOfIn, the rest for contentOf; both take the content
// columns from one list, so an added column reaches the query and the comparison together.
std::string contentSelect() {
    std::string columns = "id, year, month, pzh";
    for (const char* column : kContentColumns) columns += std::string(", ") + column;
    return "select " + columns + " from pzGL";
}

// Runs Each over the lines whose ids are among Ids, a bounded number of ids per statement.
template <typename Each>
void forLinesByIds(const std::vector<int64_t>& ids, const std::string& sql, Each each) {
    // 1200 ids run as statements of 500, 500 and 200; an empty list runs none.
    constexpr size_t kPerStatement = 500;
    for (size_t at = 0; at < ids.size(); at += kPerStatement) {
        const size_t end = std::min(ids.size(), at + kPerStatement);
        std::string marks;
        db::Params params;
        for (size_t i = at; i < end; ++i) {
            marks += marks.empty() ? "?" : ", ?";
            params.emplace_back(ids[i]);
        }
        each(sql + " where id in (" + marks + ")", params);
    }
}

std::vector<int64_t> idsOf(const LoadedVoucher& read) {
    std::vector<int64_t> ids;
    ids.reserve(read.lines.size());
    for (const LoadedLine& line : read.lines) ids.push_back(line.id);
    return ids;
}

int64_t linesUnder(const db::Database& d, const VoucherKey& key) {
    return CountVoucherLinesIn(d, key.year, key.month, key.number);
}

}  // namespace

LoadedVoucher ReadLoadedVoucher(db::RecordSet& lines, const VoucherKey& key) {
    // The snapshot is marked known even when no line is found, which StandingOfIn treats as a
    // voucher read as empty.
    LoadedVoucher read{true, key, {}};
    for (lines.First(); !lines.Eof(); lines.Next())
        read.lines.push_back({lines.FieldByName("id").AsInteger(), contentOf(lines)});
    return read;
}

VoucherStanding StandingOfIn(const db::Database& d, const LoadedVoucher& read, bool contents) {
    // Without a known snapshot there is nothing to compare, so the answer is the cautious one.
    if (!read.known) return {Standing::Changed, read.key};
    // No ids to look up: an empty voucher is as read while its key still has no lines.
    if (read.lines.empty())
        return {linesUnder(d, read.key) == 0 ? Standing::AsRead : Standing::Changed, read.key};
    struct Now {
        VoucherKey key;
        std::string content;
    };
    std::unordered_map<int64_t, Now> now;
    forLinesByIds(idsOf(read), contentSelect(), [&](const std::string& sql, const db::Params& p) {
        auto rows = d.query(sql, p);
        for (rows->First(); !rows->Eof(); rows->Next())
            now[rows->FieldByName("id").AsInteger()] = {
                {int(rows->FieldByName("year").AsInteger()),
                 int(rows->FieldByName("month").AsInteger()),
                 int(rows->FieldByName("pzh").AsInteger())},
                contentOf(*rows)};
    });
    // None of the ids is left, so the voucher is gone; if only some are missing, the next test
    // calls it changed.
    if (now.empty()) return {Standing::Gone, {}};
    if (now.size() < read.lines.size()) return {Standing::Changed, {}};
    // Any line's key will do as the reference, because the loop requires the others to equal it.
    const VoucherKey where = now.begin()->second.key;
    for (const auto& [id, line] : now)
        if (!(line.key == where)) return {Standing::Changed, {}};
    // Nothing of another voucher has joined it there, and no line was added to it.
    if (linesUnder(d, where) != int64_t(read.lines.size())) return {Standing::Changed, {}};
    // Without contents, AsRead and Moved vouch only for the set of lines and their place, not for
    // what the lines say.
    if (contents)
        for (const LoadedLine& line : read.lines)
            if (now.at(line.id).content != line.content) return {Standing::Changed, {}};
    return {where == read.key ? Standing::AsRead : Standing::Moved, where};
}

std::string WhatAnotherUserDid(const LoadedVoucher& read, const VoucherStanding& now) {
    const std::string voucher =
        VoucherKeyCaption(read.key.year, read.key.month, read.key.number) + " 已被其他用户";
    switch (now.standing) {
        case Standing::Moved:
            return voucher + "改为 " +
                   VoucherKeyCaption(now.where.year, now.where.month, now.where.number);
        case Standing::Gone:
            return voucher + "删除";
        // AsRead would also end up here and be worded as modified, so call this only for a
        // standing that differs. The where key is used for Moved alone.
        default:
            return voucher + "修改";
    }
}

// Going by id, this also removes lines that were moved to another key and leaves lines added since
// under the old one. It makes no comparison itself; that is up to StandingOfIn.
void DeleteLinesReadIn(const db::Database& d, const LoadedVoucher& read) {
    forLinesByIds(idsOf(read), "delete from pzGL",
                  [&](const std::string& sql, const db::Params& p) { d.exec(sql, p); });
}

bool SameLines(const LoadedVoucher& a, const LoadedVoucher& b) {
    // Sorted copies make the order of reading irrelevant. Only ids count: keys and contents may
    // differ.
    std::vector<int64_t> x = idsOf(a), y = idsOf(b);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

bool MonthAsReadIn(const db::Database& d, const LoadedMonth& read) {
    std::vector<std::pair<int64_t, int>> now;
    auto rows =
        d.query("select id, pzh from pzGL where year = ? and month = ?", {read.year, read.month});
    for (rows->First(); !rows->Eof(); rows->Next())
        now.emplace_back(rows->FieldByName("id").AsInteger(),
                         int(rows->FieldByName("pzh").AsInteger()));
    // Copied because the snapshot is const and both sides need sorting. An added, deleted or
    // renumbered line makes the lists differ; a change to other columns goes unnoticed.
    std::vector<std::pair<int64_t, int>> then = read.lines;
    std::sort(now.begin(), now.end());
    std::sort(then.begin(), then.end());
    return now == then;
}
