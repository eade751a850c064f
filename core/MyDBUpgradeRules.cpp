// The rule tables of the upgrade: the oldest rule tables go, the current rule and check
// tables come, and the old transfer definitions become rules of the current tables.
#include <climits>

#include "core/MyDBUpgrade.h"
#include "core/MyDBUpgradeInternal.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "platform/base/Log.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// A text column of the rule read as text; empty text is stored as null, as the record
// set stores it.
db::Value textOrNull(db::RecordSet& rs, const char* field) {
    std::string v = rs.FieldByName(field).AsString();
    return v.empty() ? db::Value() : db::Value(v);
}

}  // namespace

int OldRuleNumber(const std::string& text) {
    const std::string t = gbk::trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    size_t digits = i;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
    // A sign counts only in front of a whole number; other text gives its leading digits.
    if (i > 0 && (digits == i || digits != t.size())) return 0;
    long long value = 0;
    for (size_t k = i; k < digits; ++k) {
        value = value * 10 + (t[k] - '0');
        if (value > 100000) break;  // beyond every column it goes into
    }
    if (negative) value = -value;
    // The rule columns are 16-bit: a larger number is kept at the limit, never refused.
    if (value > SHRT_MAX) value = SHRT_MAX;
    if (value < SHRT_MIN) value = SHRT_MIN;
    return static_cast<int>(value);
}

bool ConvertOldTransferRules(const std::string& DbPath) {
    try {
        const db::Database d(DbPath);
        db::Transaction transaction(d);
        auto rules = d.query("select * from pzjzMcGL");
        for (rules->First(); !rules->Eof(); rules->Next()) {
            d.exec(
                "INSERT INTO pzautoMcGL2 (xh, bh, LB, zy0, fjs, iWhere, iWhen, beginY, beginM, "
                "endY, endM, "
                "toKjdm, toKjfx, toFzdm1, toUseYe) VALUES (?, ?, '2', ?, 0, 0, ?, 0, 0, 0, 0, ?, "
                "?, 0, 0)",
                {rules->FieldByName("xh").AsInteger(), rules->FieldByName("bh").AsInteger(),
                 textOrNull(*rules, "zy"), OldRuleNumber(rules->FieldByName("bz").AsString()),
                 textOrNull(*rules, "toDM"), OldRuleNumber(rules->FieldByName("toFX").AsString())});
        }
        auto lines = d.query("select * from pzjzDyGL");
        for (lines->First(); !lines->Eof(); lines->Next()) {
            d.exec(
                "INSERT INTO pzautoDyGL2 (bh, fromKjdm, fromKjfx, fromFzdm1) VALUES (?, ?, ?, 0)",
                {lines->FieldByName("bh").AsInteger(), textOrNull(*lines, "fromDM"),
                 OldRuleNumber(lines->FieldByName("fromFX").AsString())});
        }
        transaction.commit();
    } catch (const std::exception& e) {
        LogPassedOver(lcUpgrade(), DbPath + ": " + e.what());
        return false;  // nothing of the conversion stays
    }
    return true;
}

bool CreateRuleTables(const std::string& DbName) {
    upgrade::Run run;
    return upgrade::CreateRuleTables(run, DbName);
}

bool upgrade::CreateRuleTables(Run& run, const std::string& DbName) {
    return WithAccountSetDb(run, DbName, 5, [&](const db::Database& d, const std::string& path) {
        auto has = [&](const char* table) { return !upgrade::StoredTableName(d, table).empty(); };
        const bool hadMc2 = has("pzautoMcGL2"), hadDy2 = has("pzautoDyGL2"),
                   hadMc21 = has("pzautoMcGL2_1"), hadCheck = has("pzCheckGL"),
                   hadJzMc = has("pzjzMcGL"), hadJzDy = has("pzjzDyGL");
        // Everything below happens together or not at all: a failed conversion leaves
        // the database as it was, to be tried again at the next start.
        db::Transaction transaction(d);
        for (const char* oldest : {"pzautoMcGL", "pzautoDyGL"}) {
            const std::string stored = upgrade::StoredTableName(d, oldest);
            if (!stored.empty()) d.exec("DROP TABLE " + db::quoteName(stored));
        }
        run.stepBar(2);
        if (!hadMc2) upgrade::CreateTableFromSchema(d, schema::DbKind::Wrk, "pzautoMcGL2");
        if (!hadDy2) upgrade::CreateTableFromSchema(d, schema::DbKind::Wrk, "pzautoDyGL2");
        if (!hadMc21) upgrade::CreateTableFromSchema(d, schema::DbKind::Wrk, "pzautoMcGL2_1");
        if (!hadCheck) upgrade::CreateTableFromSchema(d, schema::DbKind::Wrk, "pzCheckGL");
        run.stepBar(2);
        // The old transfer tables go only once their rows are in the current tables; while
        // a current rule table already existed, or one of the pair is missing, they stay.
        const bool due = !hadMc2 && !hadDy2 && hadJzMc && hadJzDy;
        const bool converted = due && ConvertOldTransferRules(path);
        run.stepBar(2);
        if (due && !converted) throw db::Error("the old transfer rules could not be converted");
        if (converted) {
            d.exec("DROP TABLE " + db::quoteName(upgrade::StoredTableName(d, "pzjzMcGL")));
            d.exec("DROP TABLE " + db::quoteName(upgrade::StoredTableName(d, "pzjzDyGL")));
        }
        run.stepBar(2);
        transaction.commit();
    });
}
