/*
 * Copies chosen rules with their lines and sub-entries from one database into another, or within
 * the same one. The readers fill the pick list, and an entry's text carries the rule number that
 * is later parsed back out of it. CopyRules loads the three source tables whole, then filters each
 * by the old number and inserts the rows under a new number. Each row copy is driven by the
 * target's column list, so source and target tables need not have the same columns.
 */
#include "monthend/AutoPzRuleCopy.h"

#include <algorithm>

#include "monthend/AutoPzEditorData.h"
#include "monthend/AutoPzRules.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/Log.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Ignores ASCII letter case, so "BH" and "bh" are one column; the two databases may spell their
// column names differently.
bool sameName(std::string_view a, std::string_view b) {
    return gbk::asciiLower(a) == gbk::asciiLower(b);
}

bool skipped(std::string_view column, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (sameName(column, n)) return true;
    return false;
}

// One table's copy: the target's columns but Skipped, each from the source row's
// same-named column when its value is not empty (else the target's default), then Fixed.
void copyRow(db::RecordSet& source, const db::Database& target, const std::string& table,
             const std::vector<std::string>& targetColumns,
             std::initializer_list<const char*> skippedColumns,
             const std::vector<std::pair<std::string, db::Value>>& fixed) {
    // The three grow together in add, so that the nth mark takes the nth value.
    std::string names, marks;
    db::Params values;
    auto add = [&](const std::string& name, const db::Value& v) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += db::quoteName(name);
        marks += "?";
        values.push_back(v);
    };
    for (const std::string& column : targetColumns) {
        if (skipped(column, skippedColumns)) continue;
        bool isFixed = false;
        // A fixed column is left out here because it is appended after the loop; named twice, it
        // would make the INSERT fail.
        for (const auto& f : fixed) isFixed |= sameName(f.first, column);
        if (isFixed) continue;
        // A column that the source lacks is passed over and keeps the target's default.
        const int index = source.FieldIndex(column);
        if (index < 0) continue;
        const db::Value& v = source.Fields(index).value();
        if (v.asString().empty()) continue;
        add(column, v);
    }
    for (const auto& f : fixed) add(f.first, f.second);
    target.exec("INSERT INTO " + db::quoteName(table) + " (" + names + ") VALUES (" + marks + ")",
                values);
}

}  // namespace

std::vector<CopySystem> ReadCopySystems(const db::Database& frm) {
    std::vector<CopySystem> out;
    auto q = frm.query("select * from zdGL0 order by xh");
    for (q->First(); !q->Eof(); q->Next())
        out.push_back(
            {int(q->FieldByName("zdbh").AsInteger()), q->AsString("mc"), q->AsString("kjgs")});
    return out;
}

std::vector<SourceRule> ReadTemplateRules(const db::Database& frm, int zdbh) {
    std::vector<SourceRule> out;
    auto q = frm.query("select * from pzAutoMcGL2_0 where (zdbh=?) order by xh", {zdbh});
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({int(q->FieldByName("bh").AsInteger()), q->AsString("zy0")});
    return out;
}

std::vector<SourceRule> ReadAccountSetRules(const db::Database& set) {
    std::vector<SourceRule> out;
    auto q = set.query("select * from pzAutoMcGL2 order by xh");
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({int(q->FieldByName("bh").AsInteger()), q->AsString("zy0")});
    return out;
}

// Rule 12 gives "12", eight blanks, one more blank and the summary. CopyEntryNumber relies on this
// width, so change the two together.
std::string CopyEntryText(const SourceRule& rule) {
    std::string number = std::to_string(rule.bh);
    if (number.size() < 10) number.append(10 - number.size(), ' ');
    return number + " " + rule.zy0;
}

// Undoes CopyEntryText. An entry that does not start with a number is logged and gives 0 instead
// of throwing.
int CopyEntryNumber(std::string_view entry) {
    const std::string number = gbk::trim(LeftChars(entry, 10));
    try {
        return std::stoi(number);
    } catch (const std::exception&) {
        LogPassedOver(lcCore(), "no rule number in the copy list's entry '" + number + "'");
        return 0;
    }
}

// The prefix goes on before the cut, so it counts towards the 40 and a long summary loses its
// tail, not its mark.
std::string CopiedSummary(std::string_view summary) {
    return LeftChars("复制_" + std::string(summary), 40);
}

std::vector<int> CopyRules(const CopySource& source, const db::Database& target,
                           const std::vector<int>& bhs) {
    // The source is read whole first: it may be the target itself.
    std::shared_ptr<db::RecordSet> rules, lines, entries;
    // Rules of different systems can share a bh in the template tables, so all three queries are
    // limited to the one zdbh; the later filters compare bh alone.
    if (source.templates) {
        rules = source.database.query("select * from pzAutoMcGL2_0 where (zdbh=?) order by xh",
                                      {source.zdbh});
        entries = source.database.query("select * from pzAutoMcGL2_1_0 where (zdbh=?)  order by bh",
                                        {source.zdbh});
        lines = source.database.query("select * from pzAutoDyGL2_0   where (zdbh=?)  order by bh",
                                      {source.zdbh});
    } else {
        rules = source.database.query("select * from pzAutoMcGL2 order by xh");
        entries = source.database.query("select * from pzAutoMcGL2_1 order by bh");
        lines = source.database.query("select * from pzAutoDyGL2   order by bh");
    }
    const std::vector<std::string> ruleColumns = target.columnNames("pzAutoMcGL2");
    const std::vector<std::string> lineColumns = target.columnNames("pzAutoDyGL2");
    const std::vector<std::string> entryColumns = target.columnNames("pzAutoMcGL2_1");

    std::vector<int> made;
    db::Transaction t(target);
    // The highest number in use, raised before each copy: with 7 as the highest, two copied rules
    // become 8 and 9.
    int next = NextRuleNumber(target);
    for (int old : bhs) {
        rules->SetFilter("(bh=" + std::to_string(old) + ")");
        rules->SetFiltered(true);
        rules->First();
        // A number that the source does not have is passed over before a new one is taken, so the
        // numbering has no gap but the result can be shorter than bhs.
        if (rules->Eof()) continue;
        FaultPoint("AutoPzRuleCopy.rule");
        const int bh = ++next;
        // The id is left out so that the source's is not carried over, and xh starts at 0 whatever
        // place the rule had in its source.
        copyRow(*rules, target, "pzAutoMcGL2", ruleColumns, {"id", "bh", "xh"},
                {{"zy0", CopiedSummary(rules->AsString("zy0"))}, {"bh", bh}, {"xh", 0}});
        // Lines belong to their rule through bh alone, so they are found by the old number and
        // written with the new one. The filter is replaced for each rule on the same record set.
        lines->SetFilter("(bh=" + std::to_string(old) + ")");
        lines->SetFiltered(true);
        for (lines->First(); !lines->Eof(); lines->Next())
            copyRow(*lines, target, "pzAutoDyGL2", lineColumns, {"id", "bh", "zdbh"}, {{"bh", bh}});
        entries->SetFilter("(bh=" + std::to_string(old) + ")");
        entries->SetFiltered(true);
        for (entries->First(); !entries->Eof(); entries->Next())
            copyRow(*entries, target, "pzAutoMcGL2_1", entryColumns, {"id", "bh", "zdbh"},
                    {{"bh", bh}});
        made.push_back(bh);
    }
    t.commit();
    return made;
}
