/*
 * Works out levels and parents from tables derived from the set's coding rule, and uses them to
 * search, check and change the open chart query. LoadCodingRule has to run after JcKm2SRule is set
 * and before the level, parent, check and proposal routines, which all read those tables; while
 * they are zero every code counts as level 1. The use test and RunChartStatements open the file
 * named by JcKm2SDbName instead of going through the query. Bulk changes to the query run in a
 * transaction; on failure the query is read again and the exception goes on to the caller.
 */
#include "accountsets/MyJcKm2S.h"

#include <exception>
#include <unordered_set>

#include "accountsets/ChartModel.h"
#include "core/MyDBUtils.h"
#include "core/MyStrUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

std::string JcKm2SDbName;
std::string JcKm2SSetName;
std::string JcKm2SRule;
int JcKm2SMode = 0;
AccountFields JcKm2SOld;
AccountFields JcKm2SNew;

int RuleTotalLength = 0;
std::array<int, 9> RuleSegmentLength{};
std::array<int, 9> RuleLevelLength{};

namespace {

// Trimmed because codes are compared whole and by length, so blanks stored around dm would
// otherwise hide a match.
std::string codeOf(db::RecordSet& chart, int dmIndex) {
    return gbk::trim(chart.Fields(dmIndex).value().asString());
}

// Puts the cursor back on a remembered row (or on none when there was none).
void restoreCursor(db::RecordSet& chart, db::RecordSet::Bookmark mark) {
    if (mark) chart.GotoBookmark(mark);
}

// The first `levels` levels of a code (its first RuleLevelLength[levels] bytes).
std::string codePrefix(std::string_view code, int levels) {
    if (levels < 1) return std::string();
    return gbk::byteSlice(code, 0, RuleLevelLength[size_t(levels)]);
}

}  // namespace

// The tables are cleared first, so a shorter rule leaves no levels of the previous one behind.
// Rule "432" gives segments 4, 3, 2, level lengths 4, 7, 9 and a total of 9. Characters after the
// eighth are ignored.
void LoadCodingRule() {
    RuleTotalLength = 0;
    RuleSegmentLength.fill(0);
    RuleLevelLength.fill(0);
    const std::string rule = gbk::trim(JcKm2SRule);
    for (size_t i = 0; i < rule.size() && i < 8; ++i) {
        const char c = rule[i];
        const int digit = (c >= '0' && c <= '9') ? c - '0' : 0;
        RuleTotalLength += digit;
        RuleSegmentLength[i + 1] = digit;
        RuleLevelLength[i + 1] = RuleTotalLength;
    }
}

// With rule "4333" a 7-byte code is level 2 and a 10-byte code level 3, while 8 bytes match
// nothing and fall through to 1. The segment test also matters for a 0 inside a rule: with "403"
// level 2 has the same length 4 as level 1, and a 4-byte code must stay level 1.
int AccountCodeLevel(std::string_view code) {
    const int n = gbk::byteLength(code);
    // Levels beyond the rule have length 0; an empty code must not land on them.
    for (int k = 2; k <= 8; ++k)
        if (RuleSegmentLength[size_t(k)] > 0 && RuleLevelLength[size_t(k)] == n) return k;
    return 1;
}

// With rule "4333", "1001002003" is level 3, so its parent is the first 7 bytes, "1001002", and
// its level-1 code is "1001". A code whose length fits no level comes back unchanged in Parent
// mode, because it counts as level 1.
std::string ParentAccountCode(std::string_view code, ParentMode mode) {
    if (mode == ParentMode::Level1) return codePrefix(code, 1);
    const int level = AccountCodeLevel(code);
    if (level > 1) return codePrefix(code, level - 1);
    return std::string(code);
}

void ParentAccountCode(std::string_view code, int mode, std::string& parent) {
    parent = ParentAccountCode(code, mode == 2 ? ParentMode::Level1 : ParentMode::Parent);
}

bool CheckCodeByRule(std::string_view code) {
    const int n = gbk::byteLength(code);
    if (n > RuleTotalLength) {
        ShowMsg("代码 [" + std::string(code) + "] 太长！");
        return false;
    }
    // Unlike AccountCodeLevel this starts at level 1, so a length that fits no level is told apart
    // from a real level-1 code. An empty code matches nothing and is refused too.
    for (int k = 1; k <= 8; ++k)
        if (RuleSegmentLength[size_t(k)] > 0 && RuleLevelLength[size_t(k)] == n) return true;
    ShowMsg("代码 [" + std::string(code) + "] 不符合编码规则！");
    return false;
}

// The parent is worked out once, before the walk. For a level-1 code it is the code itself, so a
// Parent search then finds the account's own row. The early return deliberately skips the restore:
// callers can go on with the row under the cursor.
bool AccountCodeInChart(db::RecordSet& chart, std::string_view code, ChartSearch what) {
    const std::string parent = ParentAccountCode(code);
    const auto mark = chart.GetBookmark();
    const int dm = chart.FieldIndex("dm");
    for (chart.First(); !chart.Eof(); chart.Next()) {
        const std::string row = codeOf(chart, dm);
        const bool found = what == ChartSearch::Parent ? row == parent
                           : what == ChartSearch::Code ? row == code
                                                       : CodeIsBelow(row, code);
        if (found) return true;
    }
    restoreCursor(chart, mark);
    return false;
}

bool AccountCodeInChart(db::RecordSet& chart, std::string_view code, int mode) {
    return AccountCodeInChart(chart, code,
                              mode == 1   ? ChartSearch::Parent
                              : mode == 0 ? ChartSearch::Code
                                          : ChartSearch::AnyChild);
}

// Each scope sets a condition together with exactly as many values as it has question marks, in
// that order; a new scope must keep the two in step. The prefix is compared with substr, so % or _
// in a code has no wildcard meaning. One hit in either table settles the answer.
bool AccountCodeUsed(std::string_view code, UseScope scope) {
    const std::string c(code);
    std::string where;
    db::Params params;
    switch (scope) {
        case UseScope::Parent:
            where = "kjdm = ?";
            params = {ParentAccountCode(code)};
            break;
        case UseScope::Code:
            where = "kjdm = ?";
            params = {c};
            break;
        case UseScope::Children:
            where = "length(kjdm) > length(?) and substr(kjdm, 1, length(?)) = ?";
            params = {c, c, c};
            break;
        case UseScope::CodeOrChildren:
            where = "substr(kjdm, 1, length(?)) = ?";
            params = {c, c};
            break;
    }
    const db::Database d = OpenDbFile(JcKm2SDbName);
    try {
        for (const char* table : {"pzGL", "yeGL"})
            if (d.scalar(
                     "select exists (select 1 from " + std::string(table) + " where " + where + ")",
                     params)
                    .asBoolean())
                return true;
        return false;
    } catch (const std::exception& e) {
        // Read as used: a guess of "unused" would let a delete or a re-code lose data.
        ShowDbError(e, d.path());
        return true;
    }
}

bool AccountCodeUsed(std::string_view code, int mode) {
    switch (mode) {
        case 1:
            return AccountCodeUsed(code, UseScope::Parent);
        case 0:
            return AccountCodeUsed(code, UseScope::Code);
        case -1:
            return AccountCodeUsed(code, UseScope::Children);
        default:
            return AccountCodeUsed(code, UseScope::CodeOrChildren);
    }
}

// One walk looks for both the account's row and an account below it, and stops once it has the
// two. The flag can only be written after going back to the remembered row, since Edit works on
// the current one. A code that is not in the chart changes nothing.
void RefreshLeafFlag(db::RecordSet& chart, std::string_view code) {
    const int dm = chart.FieldIndex("dm");
    bool hasChild = false;
    // 0 stands for "row not seen yet", as in restoreCursor.
    db::RecordSet::Bookmark row = 0;
    for (chart.First(); !chart.Eof(); chart.Next()) {
        const std::string c = codeOf(chart, dm);
        if (!row && c == code) row = chart.GetBookmark();
        if (!hasChild && CodeIsBelow(c, code)) hasChild = true;
        if (row && hasChild) break;
    }
    if (!row) return;
    chart.GotoBookmark(row);
    if (chart.FieldByName("mj").AsBoolean() != !hasChild) {
        chart.Edit();
        chart.FieldByName("mj") = !hasChild;
        chart.Post();
    }
}

void RefreshLeafFlags(db::RecordSet& chart, std::string_view code, LeafScope scope) {
    const auto mark = chart.GetBookmark();
    if (scope == LeafScope::One) {
        RefreshLeafFlag(chart, code);
        restoreCursor(chart, mark);
        return;
    }
    // One pass over the codes instead of a walk of the chart per account.
    const std::string top = ParentAccountCode(code, ParentMode::Level1);
    const int dm = chart.FieldIndex("dm");
    const int mj = chart.FieldIndex("mj");
    std::vector<std::string> codes;
    std::vector<db::RecordSet::Bookmark> rows;
    std::vector<bool> stored;
    // Everything is read before anything is written; codes, rows and stored share one index, so
    // the three must be filled together for each row.
    for (chart.First(); !chart.Eof(); chart.Next()) {
        codes.push_back(codeOf(chart, dm));
        rows.push_back(chart.GetBookmark());
        stored.push_back(chart.Fields(mj).AsBoolean());
    }
    // Computed over the whole chart even when only one tree is to be written; the scope is applied
    // in the loop below.
    const std::vector<bool> leaf = LeafFlagsOf(codes);
    try {
        db::Transaction t(chart.database());
        for (size_t i = 0; i < codes.size(); ++i) {
            if (scope == LeafScope::Level1Tree && !codes[i].starts_with(top)) continue;
            // Rows whose flag is already right are not touched, so a refresh without changes posts
            // nothing.
            if (stored[i] == leaf[i]) continue;
            chart.GotoBookmark(rows[i]);
            chart.Edit();
            // An element of vector<bool> is a proxy object, hence the conversion to a plain bool
            // before it is assigned to the field.
            chart.Fields(mj) = bool(leaf[i]);
            chart.Post();
        }
        t.commit();
    } catch (...) {
        // The rows posted before the failure were rolled back: read them again.
        if (chart.state() != db::RecordSet::State::Browse) chart.Cancel();
        chart.Requery();
        throw;
    }
    restoreCursor(chart, mark);
}

void RefreshLeafFlags(db::RecordSet& chart, std::string_view code, int mode) {
    RefreshLeafFlags(chart, code,
                     mode == 1   ? LeafScope::Level1Tree
                     : mode == 2 ? LeafScope::All
                                 : LeafScope::One);
}

AccountFields StoredAccountFields(const AccountFields& values) {
    AccountFields s = values;
    if (s.bz.empty()) s.bz = " ";
    s.jc = AccountCodeLevel(s.dm);
    // For 银行存款 this gives "yh" followed by the initials of 存款. 行 has more than one reading, and
    // the fixed prefix does not depend on which one the lookup would choose. The Wubi initials
    // below need no such case.
    s.py = MbcsCopy(s.mc, 1, 2) == "银行" ? "yh" + PinyinInitialsOf(s.mc, 3, 4)
                                          : PinyinInitialsOf(s.mc, 1, 30);
    s.wb = WubiInitialsOf(s.mc, 1, 30);
    return s;
}

// mj is left out because it depends on the other accounts, not on these values; RefreshLeafFlag or
// RefreshLeafFlags sets it once the row is posted.
void StoreAccountFields(db::RecordSet& chart, const AccountFields& values) {
    const AccountFields s = StoredAccountFields(values);
    chart.FieldByName("dm") = s.dm;
    chart.FieldByName("mc") = s.mc;
    chart.FieldByName("lb") = s.lb;
    chart.FieldByName("fx") = s.fx;
    chart.FieldByName("sx") = s.sx;
    chart.FieldByName("hb") = s.hb;
    chart.FieldByName("bz") = s.bz;
    chart.FieldByName("jc") = s.jc;
    chart.FieldByName("py") = s.py;
    chart.FieldByName("wb") = s.wb;
}

void StoreAccountFields(db::RecordSet& chart) { StoreAccountFields(chart, JcKm2SNew); }

void SyncChildrenWithLevel1(db::RecordSet& chart) {
    // Only a level-1 account passes its values down, so an added account or a change deeper in the
    // tree ends here.
    if (JcKm2SMode != 2 || AccountCodeLevel(JcKm2SNew.dm) != 1) return;
    const std::string& top = JcKm2SNew.dm;
    const auto mark = chart.GetBookmark();
    const int dm = chart.FieldIndex("dm");
    const int lb = chart.FieldIndex("lb");
    const int fx = chart.FieldIndex("fx");
    const int hb = chart.FieldIndex("hb");
    try {
        db::Transaction t(chart.database());
        for (chart.First(); !chart.Eof(); chart.Next()) {
            if (!CodeIsBelow(codeOf(chart, dm), top)) continue;
            if (chart.Fields(lb).AsInteger() == JcKm2SNew.lb &&
                chart.Fields(fx).AsInteger() == JcKm2SNew.fx &&
                chart.Fields(hb).AsBoolean() == JcKm2SNew.hb)
                continue;
            // Reached only by rows that differ in at least one of the three fields. The code is
            // not among the fields written, so the query's order by dm is unaffected during the
            // walk.
            chart.Edit();
            chart.Fields(lb) = JcKm2SNew.lb;
            chart.Fields(fx) = JcKm2SNew.fx;
            chart.Fields(hb) = JcKm2SNew.hb;
            chart.Post();
        }
        t.commit();
    } catch (...) {
        if (chart.state() != db::RecordSet::State::Browse) chart.Cancel();
        chart.Requery();
        throw;
    }
    restoreCursor(chart, mark);
}

// With rule "4333", a sibling of "1001001" at level 2 has prefix "1001" and a segment of 3:
// "1001001" is taken, so "1001002" is proposed if free. With nextLevel the prefix is the whole
// code and the first candidate is "1001001001".
std::string ProposeRelatedAccountCode(db::RecordSet& chart, std::string_view code, int level,
                                      bool nextLevel) {
    if (level < 1 || level > 8 || (!nextLevel && level == 1)) return std::string();
    const int newLevel = nextLevel ? level + 1 : level;
    if (newLevel > 8) return std::string();
    const int segment = RuleSegmentLength[size_t(newLevel)];
    if (segment <= 0) return std::string();
    const std::string prefix = nextLevel ? std::string(code) : codePrefix(code, level - 1);

    // The codes are collected in one pass, so trying a candidate is a set lookup and not another
    // walk of the chart.
    std::unordered_set<std::string> taken;
    const auto mark = chart.GetBookmark();
    const int dm = chart.FieldIndex("dm");
    for (chart.First(); !chart.Eof(); chart.Next()) taken.insert(codeOf(chart, dm));
    restoreCursor(chart, mark);

    std::string candidate;
    for (int n = 1; n <= 10000; ++n) {
        // Ten zeros in front leave enough digits for a segment of up to 9; the last `segment`
        // characters are kept, so 2 becomes "002" for a segment of 3.
        const std::string digits = "0000000000" + std::to_string(n);
        candidate = prefix + digits.substr(digits.size() - size_t(segment));
        if (!taken.count(candidate)) break;
    }
    return candidate;
}

// 费用 has no case of its own: 5, which DirectionFitsCategory treats as a debit category, lands in
// the default with the unknown values.
std::string AccountCategoryName(int lb) {
    switch (lb) {
        case 0:
            return "资产";
        case 1:
            return "负债";
        case 2:
            return "权益";
        case 3:
            return "收入";
        case 4:
            return "成本";
        case 12:
            return "预算结余";
        case 13:
            return "预算收入";
        case 15:
            return "预算支出";
        default:
            return "费用";
    }
}

// fx 0 is debit and 1 credit. Each test rules out only the opposite side, so lb 1 with fx 0 fails
// while lb 0, 12, 13 and 15 accept either.
bool DirectionFitsCategory(int lb, int fx) {
    if (lb == 1 || lb == 2 || lb == 3) return fx != 0;
    if (lb == 4 || lb == 5) return fx != 1;
    return true;
}

// Opening has its own try block because it reports a different message from a failing statement.
// Blank statements are skipped, so a list of nothing else still succeeds.
bool RunChartStatements(const std::vector<ChartStatement>& statements) {
    const db::Database d = OpenDbFile(JcKm2SDbName);
    try {
        d.open();
    } catch (const std::exception&) {
        ShowMsg("因某种原因没有更新成功！");
        return false;
    }
    try {
        // Declared inside the try block, so a throwing statement leaves its scope without commit,
        // and the earlier statements are undone before the message is shown.
        db::Transaction t(d);
        for (const ChartStatement& s : statements)
            if (!gbk::trimView(s.sql).empty()) d.exec(s.sql, s.params);
        t.commit();
        return true;
    } catch (const std::exception& e) {
        ShowMsg(std::string("更新失败！原因如下：\n\n") + e.what());
        return false;
    }
}
