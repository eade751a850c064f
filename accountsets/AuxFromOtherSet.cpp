/*
 * Copies auxiliary subjects that one account set lacks from another and adapts their references.
 * ImportAuxSubjectsFromSet reads the target's subjects, chart codes and columns, chooses the
 * source rows, inserts them and then rewrites references in a second pass. That pass has to wait
 * because a row may point to one inserted later, whose new id is known only after its insert.
 * Subjects are matched across the sets by kind and name, since ids are local to each database.
 */
#include "accountsets/AuxFromOtherSet.h"

#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "accountsets/AuxSubjects.h"
#include "core/MyDBUtils.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// A subject by kind (partners counted as one) and name as stored.
using KindName = std::pair<int, std::string>;

struct SourceRow {
    int64_t id = 0;
    int bh = 0;
    std::string mc;
    std::vector<std::pair<std::string, db::Value>> values;  // target column, value
};

bool isColumn(const std::string& a, const char* b) { return gbk::equalNoCase(a, b); }

}  // namespace

std::string AuxImportDoneMessage(int count) {
    return "导入完毕！ 共导入 [ " + std::to_string(count) + " ] 个辅助科目";
}

bool SameAccountSetDb(const std::string& a, const std::string& b) {
    const std::string pa = ResolveDbPath(gbk::trim(a), DbPathMode::InDataFolder);
    const std::string pb = ResolveDbPath(gbk::trim(b), DbPathMode::InDataFolder);
    // Names that do not resolve are compared as trimmed text. The error_code form of equivalent
    // returns false instead of throwing, for instance when a file is missing, and the resolved
    // paths are then compared as text.
    if (pa.empty() || pb.empty()) return gbk::trim(a) == gbk::trim(b);
    std::error_code ec;
    if (std::filesystem::equivalent(pa, pb, ec)) return true;
    return pa == pb;
}

int ImportAuxSubjectsFromSet(const std::string& sourceDb, const std::string& targetDb,
                             const AuxImportChoice& choice, const std::function<void(int)>& begin,
                             const std::function<void()>& step) {
    const db::Database source(ResolveDbPath(gbk::trim(sourceDb), DbPathMode::InDataFolder));
    const db::Database target(ResolveDbPath(gbk::trim(targetDb), DbPathMode::InDataFolder));
    // Names the database being worked on, so the catch block shows the right path; it must change
    // with each switch between target and source.
    std::string failedIn = target.path();
    try {
        // What the target holds when the run begins: the subjects (the skip test) and the
        // chart's codes (what an account reference may keep).
        std::set<std::pair<int, std::string>> present;
        std::map<KindName, int64_t> targetByName;
        {
            auto t = target.query("select id,bh,mc from fzkmGL order by id");
            for (t->First(); !t->Eof(); t->Next()) {
                const int bh = int((*t)["bh"].asInteger());
                const std::string mc = t->AsString("mc");
                present.emplace(bh, mc);
                // emplace keeps the first entry, so among target subjects with the same main kind
                // and name the lowest id takes the references.
                targetByName.emplace(KindName{AuxMainKind(bh), mc}, (*t)["id"].asInteger());
            }
        }
        std::unordered_set<std::string> codes;
        {
            auto k = target.query("select dm from kjkmGL");
            for (k->First(); !k->Eof(); k->Next()) codes.insert(gbk::trim(k->AsString("dm")));
        }
        std::vector<std::string> targetColumns = target.columnNames("fzkmGL");

        failedIn = source.path();
        std::unordered_set<int64_t> withBalance;
        if (choice.onlyWithBalance) {
            auto b = source.query("select year,month,kjdm,fzdm1,slYE,jeYE from jdy_ym_kmfz5",
                                  {"0", "z", choice.year, choice.month});
            // A subject counts as soon as one of its rows has a quantity or an amount other than
            // 0.
            for (b->First(); !b->Eof(); b->Next())
                if ((*b)["slYE"].asFloat() != 0 || (*b)["jeYE"].asFloat() != 0)
                    withBalance.insert((*b)["fzdm1"].asInteger());
        }
        auto s = source.query("select * from fzkmGL order by id");
        std::unordered_map<int64_t, KindName> sourceById;
        std::vector<SourceRow> rows;
        const std::vector<std::string>& names = s->FieldNames();
        if (begin) begin(s->RecordCount());
        for (s->First(); !s->Eof(); s->Next()) {
            SourceRow r;
            r.id = (*s)["id"].asInteger();
            r.bh = int((*s)["bh"].asInteger());
            r.mc = s->AsString("mc");
            // Recorded before the skip test, because a copied row may point to a subject that is
            // not copied: source id 7, which the target already holds as id 12, must still lead to
            // 12.
            sourceById.emplace(r.id, KindName{AuxMainKind(r.bh), r.mc});
            if (present.count({r.bh, r.mc}) ||
                (choice.onlyWithBalance && !withBalance.count(r.id))) {
                // Skipped rows are counted here and copied ones at their insert, which makes one
                // step per source row.
                if (step) step();
                continue;
            }
            for (const std::string& name : names) {
                // The id is left out so that the target assigns its own.
                if (isColumn(name, "id")) continue;
                for (const std::string& column : targetColumns)
                    if (gbk::equalNoCase(column, name)) r.values.emplace_back(column, (*s)[name]);
            }
            rows.push_back(std::move(r));
        }

        failedIn = target.path();
        db::BatchScope batch(target);
        // Runs parallel to rows: entry i is the target's id of rows[i], which the second pass
        // needs.
        std::vector<int64_t> newIds;
        for (const SourceRow& r : rows) {
            std::string columns, marks;
            db::Params values;
            for (const auto& [column, value] : r.values) {
                columns += (columns.empty() ? "" : ", ") + db::quoteName(column);
                marks += marks.empty() ? "?" : ", ?";
                values.push_back(value);
            }
            target.exec("insert into fzkmGL (" + columns + ") values (" + marks + ")", values);
            newIds.push_back(target.lastInsertId());
            targetByName.emplace(KindName{AuxMainKind(r.bh), r.mc}, newIds.back());
            if (step) step();
        }
        // References to the source's subjects and accounts, made to name the target's.
        auto subjectIn = [&](const db::Value& v) -> int64_t {
            // 0 means no subject: it is returned for 0 itself, for an id the source does not hold
            // and for a subject without a counterpart in the target.
            const int64_t id = v.asInteger();
            if (id == 0) return 0;
            const auto it = sourceById.find(id);
            if (it == sourceById.end()) return 0;
            const auto there = targetByName.find(it->second);
            return there == targetByName.end() ? 0 : there->second;
        };
        auto accountIn = [&](const db::Value& v) -> db::Value {
            if (v.isNull()) return v;
            const std::string code = gbk::trim(v.asString());
            if (code.empty()) return v;
            // A known code is returned as stored, blanks included, so the comparison below sees no
            // change.
            return codes.count(code) ? v : db::Value("");
        };
        for (size_t i = 0; i < rows.size(); ++i) {
            const SourceRow& r = rows[i];
            std::string sets;
            db::Params values;
            for (const auto& [column, value] : r.values) {
                db::Value now;
                if (isColumn(column, "f_fzdm1") || isColumn(column, "f_fzdm0")) {
                    // Null stays Null instead of turning into 0.
                    if (value.isNull()) continue;
                    now = db::Value(subjectIn(value));
                } else if (isColumn(column, "flMc") || isColumn(column, "f_kjdm") ||
                           isColumn(column, "f_tmp") ||
                           (isColumn(column, "f_no") && r.bh == AuxItem)) {
                    now = accountIn(value);
                } else {
                    continue;
                }
                // A reference with the same id in both sets, or a code the target's chart has,
                // needs no update.
                if (now == value) continue;
                sets += (sets.empty() ? "" : ", ") + db::quoteName(column) + " = ?";
                values.push_back(now);
            }
            if (sets.empty()) continue;
            values.push_back(newIds[i]);
            target.exec("update fzkmGL set " + sets + " where id = ?", values);
        }
        batch.commit();
        return int(rows.size());
    } catch (const std::exception& e) {
        ShowDbError(e, failedIn);
        return -1;
    }
}
