/*
 * Loads, shows, checks, saves and copies the rules that pair financial entries with budget
 * entries. They are kept in pz2pzMcGL (one row per rule) and pz2pzDyGL (its lines, joined by bh),
 * with groups of equivalent accounts in pz2pzKmGL. Reading fills a BudgetRuleBook in memory, from
 * which the grids are filled; saving takes the grid's cells back to the tables. Writing runs
 * through one helper that holds the transaction and reports failures, so a rule and its lines
 * change together or not at all. Validation is a separate step that the caller must run before
 * saving a rule.
 */
#include "vouchers/BudgetRules.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>

#include "core/MyDBUtils.h"
#include "core/MyStrUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "vouchers/VoucherData.h"

namespace {

std::string trimmed(const std::string& s) { return gbk::trim(s); }
bool filled(const IStringGrid& g, int col, int row) { return !trimmed(g.cell(col, row)).empty(); }

// Pads by bytes to a width of 20, so that a name appended after the code starts at byte 20: a
// 6-byte code gets 14 spaces. A code of 20 bytes or more is left as it is, with no space before
// the name.
std::string padded(const std::string& code) {
    std::string out = code;
    if (out.size() < 20) out.append(20 - out.size(), ' ');
    return out;
}

// Runs Work in one transaction; false after the database's message.
template <typename Work>
bool inTransaction(const std::string& dbName, Work work) {
    const db::Database d = EntryDatabase(dbName);
    try {
        db::Transaction t(d);
        work(d);
        // An exception from work skips this commit, and the transaction object is destroyed
        // uncommitted before the handler runs. A plain return inside work still commits, which
        // SaveBudgetRule uses to leave early.
        t.commit();
        return true;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path().empty() ? dbName : d.path());
        return false;
    }
}

// Column 0 counts from the first data row, so with firstRow 2 the grid row 5 reads 4.
void numberRows(IStringGrid& grid, int firstRow) {
    for (int r = firstRow; r < grid.rowCount(); ++r)
        grid.setCell(0, r, std::to_string(r - firstRow + 1));
}

// Sets the row count first, so that rows gained by growing are emptied too. Column 0 is left out
// of the emptying because numberRows rewrites it.
void clearData(IStringGrid& grid, int rows, int firstRow) {
    grid.setRowCount(rows);
    for (int r = firstRow; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) grid.setCell(c, r, std::string());
    numberRows(grid, firstRow);
}

// Counts UTF-8 characters by passing over continuation bytes (binary 10xxxxxx): 预算01 has 8 bytes
// and counts 4.
size_t charCount(const std::string& s) {
    size_t n = 0;
    for (const unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first N characters of S.
std::string firstChars(const std::string& s, size_t n) {
    // The loop runs on through the continuation bytes of the last wanted character and stops at
    // the first byte of the next, so no character is cut in half. Text of n characters or fewer
    // comes back whole.
    size_t count = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n) break;
            ++count;
        }
    }
    return s.substr(0, i);
}

// Holds a table whose columns are not known beforehand: value i of a row belongs to names[i],
// which lets insertCopied match source and target by column name.
struct ColumnRow {
    std::vector<std::string> names;
    std::vector<std::vector<db::Value>> rows;
};

ColumnRow readAll(const db::Database& d, const std::string& sql) {
    ColumnRow out;
    auto rs = d.query(sql);
    out.names = rs->FieldNames();
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::vector<db::Value> row;
        for (int i = 0; i < rs->FieldCount(); ++i) row.push_back(rs->Fields(i).value());
        out.rows.push_back(std::move(row));
    }
    return out;
}

// The insert of a copied row: every column of the source that the target has, but the
// ones left out, with the values the caller puts first.
void insertCopied(const db::Database& d, const std::string& table,
                  const std::vector<std::string>& targetColumns, const ColumnRow& source,
                  const std::vector<db::Value>& row, const std::vector<std::string>& skip,
                  const std::vector<std::pair<std::string, db::Value>>& first) {
    std::string cols, marks;
    db::Params params;
    // The list must hold at least one column, because the loop over the source puts a comma before
    // each column it adds. Its names must also stand in skip, or a column could appear twice in
    // the insert.
    for (const auto& [name, value] : first) {
        cols += (cols.empty() ? "" : ", ") + std::string("[") + name + "]";
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(value);
    }
    for (size_t i = 0; i < source.names.size(); ++i) {
        const std::string low = gbk::asciiLower(source.names[i]);
        // The source name is in lower case here, so the entries of skip must be given in lower
        // case.
        if (std::find(skip.begin(), skip.end(), low) != skip.end()) continue;
        // The target's own spelling goes into the statement: a source file's column names
        // only choose among the target's columns.
        const auto target =
            std::find_if(targetColumns.begin(), targetColumns.end(),
                         [&](const std::string& t) { return gbk::asciiLower(t) == low; });
        // A source column unknown to the target is dropped, and a target column missing from the
        // source gets its default, so tables with somewhat different columns can still be copied.
        if (target == targetColumns.end()) continue;
        cols += ", [" + *target + "]";
        marks += ", ?";
        params.push_back(row[i]);
    }
    // The table name is joined in as text, unlike the values, so it must be a fixed name from the
    // code.
    d.exec("insert into " + table + " (" + cols + ") values (" + marks + ")", params);
}

}  // namespace

// This and the next three lookups return a pointer into the book's own vectors, or null when
// nothing matches. The pointer must not be kept once the book is read again. If a key occurs
// twice, the first entry wins.
const BudgetRule* BudgetRuleBook::rule(int bh) const {
    for (const BudgetRule& r : rules)
        if (r.bh == bh) return &r;
    return nullptr;
}
const BudgetAccount* BudgetRuleBook::account(const std::string& dm) const {
    for (const BudgetAccount& a : accounts)
        if (a.dm == dm) return &a;
    return nullptr;
}
const BudgetAccount* BudgetRuleBook::leaf(const std::string& dm) const {
    for (const BudgetAccount& a : leaves)
        if (a.dm == dm) return &a;
    return nullptr;
}
const BudgetAuxSubject* BudgetRuleBook::aux(int64_t id) const {
    for (const BudgetAuxSubject& a : auxSubjects)
        if (a.id == id) return &a;
    return nullptr;
}

// Collects into a local book and moves it to the caller's at the end, so a failed query leaves the
// caller's book as it was instead of half replaced.
bool ReadBudgetRuleBook(const std::string& dbName, BudgetRuleBook& book) {
    const db::Database d = EntryDatabase(dbName);
    BudgetRuleBook b;
    try {
        auto rs = d.query("select * from kjkmGL order by dm");
        for (rs->First(); !rs->Eof(); rs->Next())
            b.accounts.push_back({trimmed(rs->AsString("dm")), rs->AsString("mc"),
                                  int(rs->FieldByName("sx").AsInteger()),
                                  int(rs->FieldByName("lb").AsInteger())});
        rs = d.query("select * from kjkmEndALL order by dm");
        for (rs->First(); !rs->Eof(); rs->Next())
            b.leaves.push_back({trimmed(rs->AsString("dm")), rs->AsString("mc"),
                                int(rs->FieldByName("sx").AsInteger()),
                                int(rs->FieldByName("lb").AsInteger())});
        rs = d.query("select id,mc from fzkmGL order by mc");
        for (rs->First(); !rs->Eof(); rs->Next())
            b.auxSubjects.push_back({rs->FieldByName("id").AsInteger(), rs->AsString("mc")});
        rs = d.query("select * from pz2pzMcGL order by pause DESC, zy0, bh");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            BudgetRule r;
            r.bh = int(rs->FieldByName("bh").AsInteger());
            r.xh = int(rs->FieldByName("xh").AsInteger());
            r.addMode = int(rs->FieldByName("addMode").AsInteger());
            r.pause = rs->FieldByName("pause").AsBoolean();
            r.zy0 = rs->AsString("zy0");
            r.py = rs->AsString("py");
            r.wb = rs->AsString("wb");
            r.zyYes1 = rs->AsString("zy_yes1");
            b.rules.push_back(std::move(r));
        }
        // Active rules first: pause DESC puts True (1) first in the file's order, but the
        // list shows the paused ones after the others.
        std::stable_partition(b.rules.begin(), b.rules.end(),
                              [](const BudgetRule& r) { return !r.pause; });
        // FillRuleLines takes the lines in the order stored here, so sorting by bh and xh decides
        // how they stand in the grid.
        rs = d.query("select * from pz2pzDyGL order by bh, xh");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            BudgetRuleLine l;
            l.bh = int(rs->FieldByName("bh").AsInteger());
            l.xh = int(rs->FieldByName("xh").AsInteger());
            l.jd = trimmed(rs->AsString("jd"));
            l.kjdm = trimmed(rs->AsString("kjdm"));
            l.jd2 = trimmed(rs->AsString("jd2"));
            l.kjdm2 = trimmed(rs->AsString("kjdm2"));
            l.je2Calc = trimmed(rs->AsString("je2Calc"));
            l.bz = rs->AsString("bz");
            l.fzdm1_2 = rs->FieldByName("fzdm1_2").AsInteger();
            b.lines.push_back(std::move(l));
        }
        rs = d.query("select * from pz2pzKmGL order by id");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::array<std::string, 6> g;
            for (int i = 0; i < 6; ++i)
                g[size_t(i)] = trimmed(rs->AsString("kjdm" + std::to_string(i + 1)));
            b.groups.push_back(g);
        }
    } catch (const std::exception& e) {
        ShowDbError(e, d.path().empty() ? dbName : d.path());
        return false;
    }
    book = std::move(b);
    return true;
}

void ClearRuleList(IStringGrid& grid) { clearData(grid, 2, 1); }
void ClearRuleLines(IStringGrid& grid) { clearData(grid, ysfl::FirstRow + ysfl::LineRows, 2); }
void ClearGroupGrid(IStringGrid& grid) { clearData(grid, 1 + kmcol::GroupRows, 1); }

// Grows the grid when needed but neither shrinks it nor empties rows beyond the list. Before a
// shorter list is shown, ClearRuleList must run, or old rules stay below the new ones. The fill
// functions for lines and groups work the same way.
void FillRuleList(IStringGrid& grid, const std::vector<BudgetRule>& rules) {
    if (grid.rowCount() < int(rules.size()) + 1) grid.setRowCount(int(rules.size()) + 1);
    int row = 1;
    for (const BudgetRule& r : rules) {
        grid.setCell(zycol::Summary, row, r.zy0);
        grid.setCell(zycol::Paused, row, r.pause ? "暂停" : "");
        grid.setCell(zycol::Bh, row, std::to_string(r.bh));
        grid.setCell(zycol::KeySummary, row, r.zyYes1);
        grid.setCell(zycol::AddMode, row, std::to_string(r.addMode));
        ++row;
    }
    numberRows(grid, 1);
}

void FillRuleLines(IStringGrid& grid, const BudgetRuleBook& book, int bh) {
    std::vector<const BudgetRuleLine*> lines;
    for (const BudgetRuleLine& l : book.lines)
        if (l.bh == bh) lines.push_back(&l);
    if (grid.rowCount() < ysfl::FirstRow + int(lines.size()))
        grid.setRowCount(ysfl::FirstRow + int(lines.size()));
    int row = ysfl::FirstRow;
    for (const BudgetRuleLine* l : lines) {
        grid.setCell(ysfl::Jd, row, l->jd);
        const BudgetAccount* a = book.account(l->kjdm);
        // An account found in the book is shown as padded code and name; one that is not found is
        // shown by its code alone, so the line stays recognisable.
        grid.setCell(ysfl::Account, row, a ? padded(l->kjdm) + a->mc : l->kjdm);
        // The second direction is shown only together with its account: with an empty kjdm2 the
        // cell stays blank whatever jd2 holds.
        grid.setCell(ysfl::Jd2, row, l->kjdm2.empty() ? std::string() : l->jd2);
        const BudgetAccount* leaf = l->kjdm2.empty() ? nullptr : book.leaf(l->kjdm2);
        grid.setCell(ysfl::Account2, row, leaf ? l->kjdm2 + " " + leaf->mc : l->kjdm2);
        grid.setCell(ysfl::Sx2, row, leaf ? std::to_string(leaf->sx) : std::string());
        grid.setCell(ysfl::Source, row, l->je2Calc);
        grid.setCell(ysfl::Bh, row, std::to_string(l->bh));
        // The bare codes get cells of their own beside the display text. SaveBudgetRule stores
        // these cells, so whoever changes an account shown in the grid must change its code cell
        // as well.
        grid.setCell(ysfl::Kjdm, row, l->kjdm);
        grid.setCell(ysfl::Kjdm2, row, l->kjdm2);
        grid.setCell(ysfl::Fzdm1_2, row, std::to_string(l->fzdm1_2));
        grid.setCell(ysfl::Xh, row, std::to_string(l->xh));
        // An fzdm1_2 of 0 means no auxiliary subject. An id that the book does not know leaves the
        // name blank, while the id cell filled above still carries it to the next save.
        const BudgetAuxSubject* s = l->fzdm1_2 != 0 ? book.aux(l->fzdm1_2) : nullptr;
        grid.setCell(ysfl::AuxName, row, s ? s->mc : std::string());
        ++row;
    }
    numberRows(grid, ysfl::FirstRow);
}

void FillGroupGrid(IStringGrid& grid, const std::vector<std::array<std::string, 6>>& groups) {
    if (grid.rowCount() < 1 + int(groups.size())) grid.setRowCount(1 + int(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i)
        for (int c = 0; c < 6; ++c)
            grid.setCell(kmcol::First + c, int(i) + 1, groups[i][size_t(c)]);
    numberRows(grid, 1);
}

std::vector<BudgetRule> SearchBudgetRules(const std::vector<BudgetRule>& rules,
                                          const std::string& text) {
    // Blank text returns the full list. Otherwise the text may stand anywhere in the summary or in
    // its py or wb code, ignoring the case of ASCII letters, and the matches keep the order of the
    // list.
    const std::string t = gbk::asciiLower(trimmed(text));
    if (t.empty()) return rules;
    std::vector<BudgetRule> out;
    for (const BudgetRule& r : rules)
        if (gbk::asciiLower(r.zy0).find(t) != std::string::npos ||
            gbk::asciiLower(r.py).find(t) != std::string::npos ||
            gbk::asciiLower(r.wb).find(t) != std::string::npos)
            out.push_back(r);
    return out;
}

bool ValidateBudgetRule(const IStringGrid& grid, const std::string& zy0, int modifyingBh,
                        const std::vector<BudgetRule>& rules, bool full) {
    const std::string summary = trimmed(zy0);
    if (summary.empty()) {
        ShowMsg("[预算分录的摘要]不能为空，请输入！");
        return false;
    }
    // The rule being edited is passed over by its bh, or saving it under an unchanged summary
    // would be refused as a duplicate. A new rule can pass 0, since SaveBudgetRule takes 0 as
    // adding and numbers from 1.
    for (const BudgetRule& r : rules)
        if (r.bh != modifyingBh && gbk::equalNoCase(r.zy0, summary)) {
            ShowMsg("[预算分录的摘要]内容与现有内容存在重复，请重新输入！");
            return false;
        }
    const int first = ysfl::FirstRow, rows = grid.rowCount();
    // Once a blank row has been seen, a used row after it is a gap: used, blank, used fails at the
    // third row, while blank rows at the end pass.
    bool unusedSeen = false;
    for (int r = first; r < rows; ++r) {
        const bool used = filled(grid, ysfl::Account, r) || filled(grid, ysfl::Account2, r) ||
                          (full && filled(grid, ysfl::AuxName, r));
        if (!used) {
            unusedSeen = true;
        } else if (unusedSeen) {
            ShowMsg("下方表格中，必须从第一行开始填写，不能出现中间空行！");
            return false;
        }
    }
    const int lastCol = full ? ysfl::AuxName : ysfl::Account2;
    for (int r = first; r < rows; ++r) {
        bool any = false;
        // Content in any column from Jd to lastCol obliges the row to have both Jd and Account. In
        // full mode that range reaches as far as AuxName.
        for (int c = ysfl::Jd; c <= lastCol; ++c) any = any || filled(grid, c, r);
        if (any && (!filled(grid, ysfl::Jd, r) || !filled(grid, ysfl::Account, r))) {
            ShowMsg("下方表格中，第" + trimmed(grid.cell(0, r)) + "行填写不完整，请补充!");
            return false;
        }
    }
    if (full)
        for (int r = first; r < rows; ++r)
            if ((filled(grid, ysfl::Account2, r) || filled(grid, ysfl::AuxName, r)) &&
                !filled(grid, ysfl::Jd2, r)) {
                // The lines start at grid row 2, so r - 1 is the number that column 0 shows for
                // the row.
                ShowMsg("下方表格中，第" + std::to_string(r - 1) + "行内容不完整！");
                return false;
            }
    // Only rows with both sides filled count. A row with just the first side is allowed but does
    // not help to reach two: three rows of which one lacks the second side give 2 and pass.
    int complete = 0;
    for (int r = first; r < rows; ++r)
        if (filled(grid, ysfl::Jd, r) && filled(grid, ysfl::Account, r) &&
            filled(grid, ysfl::Jd2, r) && filled(grid, ysfl::Account2, r) &&
            (!full || filled(grid, ysfl::Source, r)))
            ++complete;
    if (complete < 2) {
        ShowMsg(
            "下方表格中，至少需要两行有完整的内容!\n\n"
            "注：1)双方分录至少必须有两行\n"
            "\xE3\x80\x80\xE3\x80\x80"
            "2)双方分录的方向、会计科目都必须选择，\n"
            "\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80"
            "其中，预算分录的辅助科目则可以不选。\n"
            "\xE3\x80\x80\xE3\x80\x80"
            "3)财务分录的行数可以大于预算分录的行数");
        return false;
    }
    return true;
}

std::optional<int> SaveBudgetRule(const std::string& dbName, int modifyingBh,
                                  const std::string& zy0, const std::string& zyYes1,
                                  const IStringGrid& grid) {
    const bool adding = modifyingBh == 0;
    // For an existing rule, a * in the Mark column of any row says that the lines were edited.
    // Without one, only the rule's own row is updated and its stored lines stay untouched.
    bool linesChanged = adding;
    for (int r = ysfl::FirstRow; r < grid.rowCount(); ++r)
        if (trimmed(grid.cell(ysfl::Mark, r)) == "*") linesChanged = true;
    // The py and wb codes are made from the first 40 characters only, while the summary itself is
    // stored in full.
    const std::string slice = firstChars(zy0, 40);
    int bh = modifyingBh;
    const bool ok = inTransaction(dbName, [&](const db::Database& d) {
        if (adding) {
            const db::Value top = d.scalar("select max(bh) from pz2pzMcGL");
            // On an empty table max gives null and the first rule gets 1. The number 0 must stay
            // free because it stands for adding a rule.
            bh = top.isNull() ? 1 : int(top.asInteger()) + 1;
            d.exec(
                "insert into pz2pzMcGL (bh, xh, addMode, zy0, py, wb, zy_yes1) "
                "values (?, 0, 1, ?, ?, ?, ?)",
                {bh, zy0, PinyinInitials(slice), WubiInitials(slice), zyYes1});
        } else {
            // An edited rule is marked 3 and a new one 1. CopyBudgetRules spares both in its
            // DeleteSupplied mode, so editing a rule whose addMode was 0 keeps it from being
            // removed there.
            d.exec(
                "update pz2pzMcGL set addMode = 3, xh = 0, zy0 = ?, py = ?, wb = ?, zy_yes1 = ? "
                "where bh = ?",
                {zy0, PinyinInitials(slice), WubiInitials(slice), zyYes1, bh});
            // The lines are deleted and inserted afresh instead of being matched one by one. Rows
            // without an account are passed over, so xh again runs 1, 2, 3 without gaps.
            if (linesChanged) d.exec("delete from pz2pzDyGL where bh = ?", {bh});
        }
        if (!linesChanged) return;
        int xh = 0;
        for (int r = ysfl::FirstRow; r < grid.rowCount(); ++r) {
            if (!filled(grid, ysfl::Account, r)) continue;
            // A blank cell is stored as null, not as empty text.
            const auto opt = [&](int c) -> db::Value {
                const std::string t = trimmed(grid.cell(c, r));
                return t.empty() ? db::Value() : db::Value(t);
            };
            const std::string fz = trimmed(grid.cell(ysfl::Fzdm1_2, r));
            int64_t fzdm = 0;
            // std::stoll throws on text that is no number or is too large. Catching it here saves
            // the line without an auxiliary subject; otherwise the exception would undo the whole
            // save.
            try {
                fzdm = fz.empty() ? 0 : std::stoll(fz);
            } catch (const std::exception&) {
                fzdm = 0;
            }
            d.exec(
                "insert into pz2pzDyGL (bh, xh, jd, kjdm, jd2, kjdm2, fzdm1_2, je2Calc) "
                "values (?, ?, ?, ?, ?, ?, ?, ?)",
                {bh, ++xh, opt(ysfl::Jd), opt(ysfl::Kjdm), opt(ysfl::Jd2), opt(ysfl::Kjdm2), fzdm,
                 opt(ysfl::Source)});
        }
    });
    if (!ok) return std::nullopt;
    return bh;
}

bool DeleteBudgetRule(const std::string& dbName, int bh) {
    return inTransaction(dbName, [&](const db::Database& d) {
        d.exec("delete from pz2pzDyGL where bh = ?", {bh});
        d.exec("delete from pz2pzMcGL where bh = ?", {bh});
    });
}

bool SetBudgetRulePause(const std::string& dbName, int bh, bool pause) {
    return inTransaction(dbName, [&](const db::Database& d) {
        d.exec("update pz2pzMcGL set pause = ? where bh = ?", {pause, bh});
    });
}

std::string AmountSourceOfItems(const std::vector<std::string>& tickedItems) {
    std::string out;
    for (const std::string& item : tickedItems) {
        // Takes the code from the first 20 bytes, the width padded() fills, and drops what
        // follows. Items with the codes 1001 and 1002 give 1001,1002, and an item that is blank in
        // that part adds nothing.
        const std::string code = trimmed(item.substr(0, std::min<size_t>(20, item.size())));
        if (code.empty()) continue;
        if (!out.empty()) out += ",";
        out += code;
    }
    return out;
}

std::vector<std::array<std::string, 6>> GroupsOfGrid(const IStringGrid& grid) {
    std::vector<std::array<std::string, 6>> out;
    for (int r = 1; r < grid.rowCount(); ++r) {
        std::array<std::string, 6> g;
        bool any = false;
        for (int c = 0; c < 6; ++c) {
            g[size_t(c)] = trimmed(grid.cell(kmcol::First + c, r));
            any = any || !g[size_t(c)].empty();
        }
        // The first blank row ends the list, so groups entered below a gap are not returned.
        if (!any) break;
        out.push_back(g);
    }
    return out;
}

bool CheckAccountGroups(const std::vector<std::array<std::string, 6>>& groups) {
    for (size_t row = 0; row < groups.size(); ++row) {
        const auto& g = groups[row];
        for (size_t i = 0; i < 6; ++i)
            for (size_t j = i + 1; j < 6; ++j) {
                const std::string& a = g[i];
                const std::string& b = g[j];
                if (a.empty() || b.empty()) continue;
                // Two codes clash when one begins with the other: 1002 and 100201 do, 1002 and
                // 1012 do not. Empty cells had to be passed over first, because empty text begins
                // every code. Codes are compared within one row only, so an account may recur in
                // another row.
                if (a.compare(0, b.size(), b) == 0 || b.compare(0, a.size(), a) == 0) {
                    ShowMsg("对等科目不能有同一个科目（上下级也算同一个）！\n\n请见：第" +
                            std::to_string(row + 1) + "行的：" + a + "、" + b);
                    return false;
                }
            }
    }
    return true;
}

bool SaveAccountGroups(const std::string& dbName,
                       const std::vector<std::array<std::string, 6>>& groups) {
    if (!CheckAccountGroups(groups)) return false;
    return inTransaction(dbName, [&](const db::Database& d) {
        std::vector<int64_t> ids;
        auto rs = d.query("select id from pz2pzKmGL order by id");
        for (rs->First(); !rs->Eof(); rs->Next()) ids.push_back(rs->FieldByName("id").AsInteger());
        // Fits the number of stored rows to the number of groups, so that existing ids are used
        // again. With the ids 1, 2, 5 and two groups, row 5 is deleted; with four groups, one row
        // is added.
        while (ids.size() > groups.size()) {
            d.exec("delete from pz2pzKmGL where id = ?", {ids.back()});
            ids.pop_back();
        }
        while (ids.size() < groups.size()) {
            d.exec("insert into pz2pzKmGL (kjdm1) values (null)");
            // The new id must be read right after its own insert, before the next one replaces it.
            // The row stays empty until the update loop below fills it.
            ids.push_back(d.lastInsertId());
        }
        for (size_t i = 0; i < groups.size(); ++i) {
            db::Params p;
            for (const std::string& c : groups[i])
                p.push_back(c.empty() ? db::Value() : db::Value(c));
            p.push_back(ids[i]);
            d.exec(
                "update pz2pzKmGL set kjdm1 = ?, kjdm2 = ?, kjdm3 = ?, kjdm4 = ?, kjdm5 = ?, "
                "kjdm6 = ? where id = ?",
                p);
        }
    });
}

bool CopyBudgetRules(const std::string& targetDb, const std::string& sourceDb, BudgetCopyMode mode,
                     const std::function<void(int, int)>& progress) {
    const db::Database src = EntryDatabase(sourceDb);
    ColumnRow rules, lines;
    // The source is read completely before the target's transaction opens, so a source that cannot
    // be read leaves the target untouched.
    try {
        rules = readAll(src, "select * from pz2pzMcGL order by bh");
        lines = readAll(src, "select * from pz2pzDyGL order by bh, xh, id");
    } catch (const std::exception& e) {
        ShowDbError(e, src.path().empty() ? sourceDb : src.path());
        return false;
    }
    const auto indexOf = [](const ColumnRow& c, const std::string& name) {
        for (size_t i = 0; i < c.names.size(); ++i)
            if (gbk::asciiLower(c.names[i]) == name) return int(i);
        return -1;
    };
    const int ruleBh = indexOf(rules, "bh"), lineBh = indexOf(lines, "bh");
    // Finds the lines of a rule by its old bh. Entries with equal keys keep their order of
    // insertion, so the lines of a rule are copied in the order they were read, by xh.
    std::multimap<int64_t, size_t> linesOf;
    for (size_t i = 0; i < lines.rows.size(); ++i)
        linesOf.emplace(lineBh < 0 ? 0 : lines.rows[i][size_t(lineBh)].asInteger(), i);
    const int total = int(rules.rows.size());
    return inTransaction(targetDb, [&](const db::Database& d) {
        // Read before the deletions, so the numbering goes on from the old highest number even
        // when all rules are removed: with a top bh of 12 the first copied rule gets 13. No copied
        // rule can therefore take a number still in use.
        const db::Value top = d.scalar("select max(bh) from pz2pzMcGL");
        int next = top.isNull() ? 0 : int(top.asInteger());
        if (mode == BudgetCopyMode::DeleteSupplied) {
            // The lines must go before the rules, because the subquery finds them through the
            // rules' rows.
            d.exec(
                "delete from pz2pzDyGL where bh in (select bh from pz2pzMcGL where "
                "(addMode <> 1) and (addMode <> 3))");
            d.exec("delete from pz2pzMcGL where addMode = 0");
        } else if (mode == BudgetCopyMode::DeleteAll) {
            d.exec("delete from pz2pzDyGL");
            d.exec("delete from pz2pzMcGL");
        }
        const std::vector<std::string> ruleCols = d.columnNames("pz2pzMcGL");
        const std::vector<std::string> lineCols = d.columnNames("pz2pzDyGL");
        int done = 0;
        for (const auto& row : rules.rows) {
            ++next;
            // The target assigns its own id. The new bh goes into the rule and, below, into each
            // of its lines, which keeps them joined although the old number is lost.
            insertCopied(d, "pz2pzMcGL", ruleCols, rules, row, {"id", "bh", "xh"},
                         {{"bh", next}, {"xh", next}});
            const int64_t oldBh = ruleBh < 0 ? 0 : row[size_t(ruleBh)].asInteger();
            const auto range = linesOf.equal_range(oldBh);
            for (auto it = range.first; it != range.second; ++it)
                insertCopied(d, "pz2pzDyGL", lineCols, lines, lines.rows[it->second], {"id", "bh"},
                             {{"bh", next}});
            // The callback runs inside the open transaction, so a standard exception thrown from
            // it undoes the whole copy.
            if (progress) progress(++done, total);
        }
    });
}

BudgetSwitchResult SwitchBudgetIndustry(const std::string& dbName, const std::string& from,
                                        const std::string& to,
                                        const std::function<void(int, int)>& progress) {
    const std::string f = trimmed(from), t = trimmed(to);
    // Counts characters, not bytes, so that the check agrees with the cut by firstChars below.
    if (charCount(f) != 4 || charCount(t) != 4) {
        ShowMsg("代码长度必须是4位。");
        return BudgetSwitchResult::Refused;
    }
    if (f == t) return BudgetSwitchResult::NoLines;
    bool any = false;
    const bool ok = inTransaction(dbName, [&](const db::Database& d) {
        auto rs = d.query("select id, kjdm2, bz from pz2pzDyGL order by bh, xh");
        const int total = rs->RecordCount();
        // Records whether there are lines at all, not whether one matched, so Switched is also the
        // result when no kjdm2 begins with the old code.
        any = total > 0;
        int done = 0;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            const std::string code = rs->AsString("kjdm2");
            if (charCount(code) >= 4 && firstChars(code, 4) == f) {
                const std::string bz = rs->AsString("bz");
                // Only the first four characters are exchanged: switching 1234 to 5678 turns
                // 123407 into 567807. An empty bz receives the old code and a filled one stays, so
                // after several switches it still holds the code from before the first.
                d.exec("update pz2pzDyGL set kjdm2 = ?, bz = ? where id = ?",
                       {t + code.substr(firstChars(code, 4).size()), bz.empty() ? f : bz,
                        rs->FieldByName("id").AsInteger()});
            }
            if (progress) progress(++done, total);
        }
    });
    if (!ok) return BudgetSwitchResult::Failed;
    return any ? BudgetSwitchResult::Switched : BudgetSwitchResult::NoLines;
}
