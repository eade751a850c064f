/*
 * Writes the rule editor's settings to the rule table, its line table and the table of tax
 * sub-entries. Settings are first turned into lists of column names and values, which two general
 * row writers make into INSERT and UPDATE statements. The exported writers each open a transaction
 * and commit it last; the helpers open none, apart from addSingleRule, and count on their
 * caller's. A new rule's row goes in first because its lines and sub-entries need its number. The
 * input is not validated here, so the editor's checks must have run before.
 */
#include "monthend/AutoPzRuleWriters.h"

#include <utility>

#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Column names come from this file only; values are bound.
using Columns = std::vector<std::pair<const char*, db::Value>>;

// An empty text is stored as Null, not as an empty string.
db::Value textOrNull(const std::string& s) { return s.empty() ? db::Value() : db::Value(s); }

// The columns bh and xh give "(bh, xh) VALUES (?, ?)", with the values bound in the same order. A
// column may appear only once in the list.
void insertRow(const db::Database& set, const char* table, const Columns& columns) {
    std::string names, marks;
    db::Params values;
    for (const auto& [name, value] : columns) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += name;
        marks += "?";
        values.push_back(value);
    }
    set.exec(std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + marks + ")",
             values);
}

// Changes every row whose key column equals the key; columns missing from the list keep their
// stored values.
void updateRows(const db::Database& set, const char* table, const Columns& columns,
                const char* keyColumn, const db::Value& key) {
    std::string assignments;
    db::Params values;
    for (const auto& [name, value] : columns) {
        if (!assignments.empty()) assignments += ", ";
        assignments += std::string(name) + "=?";
        values.push_back(value);
    }
    // Parameters are bound by position and the WHERE mark comes after those of SET, so the key
    // must be added last.
    values.push_back(key);
    set.exec(std::string("UPDATE ") + table + " SET " + assignments + " WHERE " + keyColumn + "=?",
             values);
}

// The columns every save writes of the rule row.
Columns headerColumns(const RuleHeader& h) {
    // Shared by adding and editing, so it holds neither bh, xh nor LB: an edit must not renumber
    // or move the rule.
    return {{"zy0", gbk::trim(h.zy0)},
            {"beginY", h.period.beginY},
            {"beginM", h.period.beginM},
            {"endY", h.period.endY},
            {"endM", h.period.endM},
            {"fjs", h.fjs},
            {"iWhere", 0},
            {"iWhen", h.iWhen}};
}

// Appends a new rule row of a category with its own columns; returns its number.
int appendRule(const db::Database& set, RuleCategory category, const RuleHeader& h,
               const Columns& own) {
    // NextRuleNumber gives the highest number in use, so 7 leads to rule 8. The caller's
    // transaction must span this read and the insert.
    const int bh = NextRuleNumber(set) + 1;
    Columns columns = {{"xh", 0}, {"bh", bh}, {"LB", std::to_string(int(category))}};
    for (auto& c : headerColumns(h)) columns.push_back(c);
    // The category's own columns must not repeat one already in the list, LB included, or the
    // INSERT would name it twice.
    for (auto& c : own) columns.push_back(c);
    insertRow(set, "pzAutoMcGL2", columns);
    return bh;
}

// Writes the header and the category's own columns. With an empty own list, the settings stored in
// other columns stay as they are.
void editRule(const db::Database& set, int bh, const RuleHeader& h, const Columns& own) {
    Columns columns = headerColumns(h);
    for (auto& c : own) columns.push_back(c);
    updateRows(set, "pzAutoMcGL2", columns, "bh", bh);
}

// Numbers the lines from 1 on each call, so an update has to delete the old lines first. Formulas
// are trimmed before the test for empty, so one of blanks only is stored as Null.
void appendCustomLines(const db::Database& set, int bh, const std::vector<CustomLine>& lines) {
    int xh = 0;
    for (const CustomLine& l : lines)
        insertRow(set, "pzAutoDyGL2",
                  {{"bh", bh},
                   {"zdy_XhInBH", ++xh},
                   {"zdy_zy1", textOrNull(l.zy1)},
                   {"zdy_Kjdm", textOrNull(l.kjdm)},
                   {"zdy_Fzdm1", l.fzdm1},
                   {"zdy_jfje", textOrNull(gbk::trim(l.jfje))},
                   {"zdy_dfje", textOrNull(gbk::trim(l.dfje))}});
}

// One line for each source account; the auxiliary subject is always 0.
void appendSource(const db::Database& set, int bh, const std::string& code) {
    insertRow(set, "pzAutoDyGL2", {{"bh", bh}, {"fromKjdm", code}, {"fromFzdm1", 0}});
}

Columns salesCostColumns(const SalesCostSettings& s) {
    return {{"km_dj", s.km_dj},
            {"km_sp", textOrNull(s.km_sp)},
            {"km_sr", textOrNull(s.km_sr)},
            {"km_cb", textOrNull(s.km_cb)}};
}

// The amount choice bz is an int in the settings but is written as text, and the target never
// carries an auxiliary subject.
Columns carryForwardColumns(const CarryForwardSettings& s) {
    return {{"toKjdm", textOrNull(s.toKjdm)},
            {"toKjfx", s.toKjfx},
            {"toFzdm1", 0},
            {"toUseYe", s.toUseYe},
            {"bz", std::to_string(s.bz)}};
}

// Offset rules keep one account in km_sp, the column that sales-cost rules use too, and the other
// in toKjdm.
Columns offsetColumns(const OffsetSettings& s) {
    return {{"km_sp", textOrNull(s.km_sp)}, {"toKjdm", textOrNull(s.toKjdm)}, {"toKjfx", s.toKjfx}};
}

// Counts and appends in one transaction. When the category already has a rule, it returns number 0
// with the refusal, before anything has been written.
SingleRuleResult addSingleRule(const db::Database& set, RuleCategory category, const RuleHeader& h,
                               const char* refusal) {
    db::Transaction t(set);
    if (set.scalar("select count(*) from pzAutoMcGL2 where LB=?", {std::to_string(int(category))})
            .asInteger() > 0)
        return {0, refusal};
    const int bh = appendRule(set, category, h, {});
    t.commit();
    return {bh, {}};
}

// The sub-entry's columns as the editor writes them.
Columns taxEntryColumns(int bh, int xh, const TaxEntry& e) {
    Columns c;
    auto add = [&c](const char* name, db::Value value) { c.emplace_back(name, std::move(value)); };
    add("bh", bh);
    add("xh", xh);
    add("zy1", textOrNull(e.zy1));
    // These columns have no field in TaxEntry and are written as 0 on every save.
    for (const char* zero :
         {"condi_p3", "num_p3", "num_r4", "jf_Kjsx", "jf_Fzdm1", "df_Kjsx", "df_Fzdm1"})
        add(zero, 0);
    add("jf_Kjdm", textOrNull(e.jf_Kjdm));
    add("df_Kjdm", textOrNull(e.df_Kjdm));
    add("num_roundTo", e.num_roundTo);
    add("num_kjdmStr", textOrNull(e.num_kjdmStr));
    add("num_neg_is_0", e.num_neg_is_0);
    add("num_fetchMode", e.num_fetchMode);
    add("num_calcMode", e.num_calcMode);
    // Mode 5 writes p1, p2 and r1, mode 9 none of the five, and mode 12 all of them. A column left
    // out keeps its old value on an edit and takes the table's default on an insert.
    if (e.num_calcMode <= 7 || e.num_calcMode >= 11) {
        add("num_p1", e.num_p1);
        add("num_p2", e.num_p2);
        add("num_r1", e.num_r1);
    }
    if (e.num_calcMode >= 11) {
        add("num_r2", e.num_r2);
        add("num_r3", e.num_r3);
    }
    add("condi_if", e.condi_if);
    // Without a condition only condi_if is written, so an edit that switches the condition off
    // leaves its accounts and modes in the row.
    if (e.condi_if == 1) {
        add("condi_kjdmStr", textOrNull(e.condi_kjdmStr));
        add("condi_fetchMode", e.condi_fetchMode);
        add("condi_calcMode", e.condi_calcMode);
        add("condi_p1", e.condi_p1);
        add("condi_p2", e.condi_p2);
    }
    return c;
}

}  // namespace

// ----- Custom formula rules -------------------------------------------------------------------

std::vector<CustomLine> CustomLinesOfGrid(const std::vector<CustomRow>& rows, int codeWidth,
                                          const std::vector<AuxSubjectItem>& subjects,
                                          const std::string& ruleSummary) {
    std::vector<CustomLine> lines;
    const int last = LastValidCustomRow(rows);
    // Rows count from 1 and the vector from 0, hence r - 1. With no valid row, last is 0 and the
    // result is empty.
    for (int r = 1; r <= last; ++r) {
        const CustomRow& row = rows[size_t(r - 1)];
        CustomLine l;
        l.zy1 = gbk::trim(row[0]).empty() ? gbk::trim(ruleSummary) : gbk::trim(row[0]);
        l.kjdm = CodeOfAccountText(row[1], codeWidth);
        if (!gbk::trim(row[2]).empty()) {
            // Column 1 of the lookup is the subject's id as text. It must be numeric when present,
            // since stoll throws on anything else.
            const std::string id = LookupAuxiliary(subjects, row[2], 1);
            l.fzdm1 = id.empty() ? 0 : std::stoll(id);
        }
        l.jfje = gbk::trim(row[3]);
        l.dfje = gbk::trim(row[4]);
        lines.push_back(std::move(l));
    }
    return lines;
}

// The rule row and its lines are committed together, so a rule is never stored with only part of
// its lines.
int AddCustomRule(const db::Database& set, const RuleHeader& header,
                  const std::vector<CustomLine>& lines) {
    db::Transaction t(set);
    const int bh = appendRule(set, RuleCategory::Custom, header, {});
    appendCustomLines(set, bh, lines);
    t.commit();
    return bh;
}

void UpdateCustomRule(const db::Database& set, int bh, const RuleHeader& header,
                      const std::vector<CustomLine>& lines) {
    db::Transaction t(set);
    editRule(set, bh, header, {});
    // The lines are replaced as a whole, not matched one by one. The delete must come before the
    // append, as it would otherwise remove the new lines too.
    set.exec("DELETE FROM pzAutoDyGL2 WHERE bh=?", {bh});
    appendCustomLines(set, bh, lines);
    t.commit();
}

// ----- Sales cost, carry-forward, depreciation, offset, amortisation -------------------------

int AddSalesCostRule(const db::Database& set, const RuleHeader& header,
                     const SalesCostSettings& s) {
    db::Transaction t(set);
    const int bh = appendRule(set, RuleCategory::SalesCost, header, salesCostColumns(s));
    t.commit();
    return bh;
}

void UpdateSalesCostRule(const db::Database& set, int bh, const RuleHeader& header,
                         const SalesCostSettings& s) {
    db::Transaction t(set);
    editRule(set, bh, header, salesCostColumns(s));
    t.commit();
}

int AddCarryForwardRule(const db::Database& set, const RuleHeader& header,
                        const CarryForwardSettings& s) {
    db::Transaction t(set);
    const int bh = appendRule(set, RuleCategory::CarryForward, header, carryForwardColumns(s));
    // The lines follow the rule row because each needs the new number.
    for (const std::string& code : s.sources) appendSource(set, bh, code);
    t.commit();
    return bh;
}

void UpdateCarryForwardRule(const db::Database& set, int bh, const RuleHeader& header,
                            const CarryForwardSettings& s) {
    db::Transaction t(set);
    editRule(set, bh, header, carryForwardColumns(s));
    // Lines of sources that stay ticked are left as they are (their ids too).
    std::vector<std::string> kept;
    auto lines = set.query("select id, fromKjdm from pzAutoDyGL2 where bh=?", {bh});
    // With A and B stored and B and C ticked, this loop deletes A and keeps B, and the next one
    // appends C. Codes are compared exactly.
    for (lines->First(); !lines->Eof(); lines->Next()) {
        const std::string code = lines->AsString("fromKjdm");
        bool ticked = false;
        for (const std::string& s2 : s.sources) ticked |= s2 == code;
        if (ticked)
            kept.push_back(code);
        else
            set.exec("DELETE FROM pzAutoDyGL2 WHERE id=?", {lines->FieldByName("id").AsInteger()});
    }
    for (const std::string& code : s.sources) {
        bool present = false;
        for (const std::string& k : kept) present |= k == code;
        if (!present) {
            appendSource(set, bh, code);
            // Remembering the appended code means that a source listed twice still gets one line.
            kept.push_back(code);
        }
    }
    t.commit();
}

int AddOffsetRule(const db::Database& set, const RuleHeader& header, const OffsetSettings& s) {
    db::Transaction t(set);
    const int bh = appendRule(set, RuleCategory::Offset, header, offsetColumns(s));
    t.commit();
    return bh;
}

void UpdateOffsetRule(const db::Database& set, int bh, const RuleHeader& header,
                      const OffsetSettings& s) {
    db::Transaction t(set);
    editRule(set, bh, header, offsetColumns(s));
    t.commit();
}

SingleRuleResult AddDepreciationRule(const db::Database& set, const RuleHeader& header) {
    return addSingleRule(set, RuleCategory::Depreciation, header,
                         "已经存在一个自动计提折旧的设置了！\n\n只允许有一个！所以不能再增加了！");
}

SingleRuleResult AddAmortisationRule(const db::Database& set, const RuleHeader& header) {
    return addSingleRule(
        set, RuleCategory::Amortisation, header,
        "已经存在一个自动摊销或预提的设置了！\n\n只允许有一个！所以不能再增加了！");
}

// Writes the header columns alone; the category and its settings are not touched.
void UpdateRuleHeader(const db::Database& set, int bh, const RuleHeader& header) {
    db::Transaction t(set);
    editRule(set, bh, header, {});
    t.commit();
}

// ----- Tax rules --------------------------------------------------------------------------------

std::vector<TaxEntryRow> ReadTaxEntries(const db::Database& set, int bh) {
    std::vector<TaxEntryRow> out;
    // Sub-entries come in xh order, the order that SaveTaxEntryOrder stores.
    auto q = set.query("select * from pzAutoMcGL2_1 where bh=? order by bh,xh", {bh});
    // Both helpers read the record set's current row, so they may be called only inside the loop.
    auto i = [&q](const char* c) { return int(q->FieldByName(c).AsInteger()); };
    auto d = [&q](const char* c) { return q->FieldByName(c).AsFloat(); };
    for (q->First(); !q->Eof(); q->Next()) {
        TaxEntryRow r;
        r.id = q->FieldByName("id").AsInteger();
        r.bh = i("bh");
        r.xh = i("xh");
        TaxEntry& e = r.entry;
        e.zy1 = q->AsString("zy1");
        e.condi_if = i("condi_if");
        e.condi_kjdmStr = q->AsString("condi_kjdmStr");
        e.condi_fetchMode = i("condi_fetchMode");
        e.condi_calcMode = i("condi_calcMode");
        e.condi_p1 = d("condi_p1");
        e.condi_p2 = d("condi_p2");
        e.num_kjdmStr = q->AsString("num_kjdmStr");
        e.num_fetchMode = i("num_fetchMode");
        e.num_neg_is_0 = i("num_neg_is_0");
        e.num_calcMode = i("num_calcMode");
        e.num_p1 = d("num_p1");
        e.num_p2 = d("num_p2");
        e.num_r1 = d("num_r1");
        e.num_r2 = d("num_r2");
        e.num_r3 = d("num_r3");
        e.num_roundTo = i("num_roundTo");
        // The two account codes are trimmed, so that padding in the column does not get into the
        // entry; the other texts are taken as stored.
        e.jf_Kjdm = gbk::trim(q->AsString("jf_Kjdm"));
        e.df_Kjdm = gbk::trim(q->AsString("df_Kjdm"));
        out.push_back(std::move(r));
    }
    return out;
}

// Items 0 to 2 stand for themselves, and 3, 4 and 5 become -1, -2 and -3. An item must be chosen:
// -1 for none would give -1, the same as item 3.
int RoundToOfItem(int item) { return item <= 2 ? item : 2 - item; }
// The inverse of RoundToOfItem: -1 gives 2 + 1 = 3, and -3 gives 5.
int ItemOfRoundTo(int roundTo) { return roundTo >= 0 ? roundTo : 2 - roundTo; }

int SaveTaxRule(const db::Database& set, int bh, const RuleHeader& header, const TaxEntry* entry,
                int64_t entryId, bool adding, int xh) {
    db::Transaction t(set);
    // For an edit only. appendRule sets LB from the category itself, so the append below passes bz
    // alone.
    const Columns own = {{"LB", "6"}, {"bz", db::Value()}};
    if (bh <= 0)
        bh = appendRule(set, RuleCategory::Tax, header, {{"bz", db::Value()}});
    else
        editRule(set, bh, header, own);
    if (entry) {
        // An id that no longer has a row leads to an insert, so the entry is not lost in an update
        // that matches nothing.
        const bool exists =
            !adding &&
            set.scalar("select count(*) from pzAutoMcGL2_1 where id=?", {entryId}).asInteger() > 0;
        // Must come after the rule row is written, since bh may only just have been assigned. An
        // edit writes bh and xh as well, so the caller has to pass the entry's place for it too.
        const Columns columns = taxEntryColumns(bh, xh, *entry);
        if (exists)
            updateRows(set, "pzAutoMcGL2_1", columns, "id", entryId);
        else
            insertRow(set, "pzAutoMcGL2_1", columns);
    }
    t.commit();
    return bh;
}

// The remaining sub-entries keep their xh, which leaves a gap until SaveTaxEntryOrder numbers them
// again.
void DeleteTaxEntry(const db::Database& set, int64_t id) {
    db::Transaction t(set);
    set.exec("DELETE FROM pzAutoMcGL2_1 WHERE id=?", {id});
    t.commit();
}

void SaveTaxEntryOrder(const db::Database& set, const std::vector<int64_t>& idsInOrder) {
    db::Transaction t(set);
    int xh = 0;
    // The ids 30, 10, 20 get xh 1, 2 and 3. The braces evaluate left to right, and a sub-entry
    // missing from the list keeps its old xh, so pass all those of the rule.
    for (int64_t id : idsInOrder) set.exec("UPDATE pzAutoMcGL2_1 SET xh=? WHERE id=?", {++xh, id});
    t.commit();
}
