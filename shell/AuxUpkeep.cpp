/*
 * Lists, adds, changes and deletes the auxiliary subjects of one category in fzkmGL. The category
 * found from the kind text selects the rows of a query, and that open query is then shared: the
 * entry check scans it for names, saving writes through it and the list is read from it, so its
 * current row moves between calls. CheckUpkeepEntry has to come before SaveUpkeepEntry, which
 * repeats none of its checks. Deletion runs as a statement of its own beside the query, so the
 * list must be read again afterwards.
 */
#include "shell/AuxUpkeep.h"

#include "core/MyPeriods.h"
#include "core/MyStrUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "shell/AuxSubjectUse.h"

namespace {

std::string text(db::RecordSet& q, const char* column) {
    const db::Value& v = q[column];
    return v.isNull() ? std::string() : v.asString();
}

}  // namespace

int UpkeepCategory(const std::string& kindText) {
    const auto n = num::parse(gbk::trim(kindText));
    return AttributeCategory(n ? int(*n) : 0);
}

bool UpkeepHasUnit(int category) { return category == 3 || category == 13; }

bool UpkeepHasCurrency(int category) {
    return category == 1 || category == 5 || category == 6 || category == 7;
}

bool OpenUpkeepQuery(DbQuery& query, const std::string& dbName, int category) {
    return OpenDbQuery(query, dbName, "select * from fzkmGL where (bh=?) order by mc", false,
                       std::to_string(category));
}

bool CheckUpkeepEntry(db::RecordSet& query, const UpkeepEntry& entry, bool adding) {
    const std::string name = gbk::trim(entry.name);
    if (name.empty()) {
        ShowMsg("[名称]不能为空，请输入！");
        return false;
    }
    // The scan moves the query's current row, so the bookmark puts the caller back where it was,
    // also when a duplicate was found.
    if (adding && query.Active()) {
        // The database compares names as its collation does (ASCII letters without case).
        const db::RecordSet::Bookmark mark = query.GetBookmark();
        bool exists = false;
        for (query.First(); !query.Eof() && !exists; query.Next())
            exists = gbk::equalNoCase(gbk::trim(text(query, "mc")), name);
        if (mark) query.GotoBookmark(mark);
        if (exists) {
            ShowMsg(name + " 该名称已经存在，不能再增加同名的！");
            return false;
        }
    }
    if (entry.foreign && gbk::trim(entry.currency).empty()) {
        ShowMsg("你对[是否外币]选择了[是]，就必须填写[外币名称]");
        return false;
    }
    return true;
}

bool SaveUpkeepEntry(db::RecordSet& query, int category, bool adding, int64_t id,
                     const UpkeepEntry& entry, int64_t* savedId) {
    if (!query.Active()) return false;
    // Locate makes the row with this id current, and Edit below then changes that row, whatever
    // was selected before. It fails when the query no longer holds the id.
    if (!adding && !query.Locate("id", {id})) {
        ShowMsg("要修改的项目已经不存在，请重新选择！");
        return false;
    }
    const std::string name = gbk::trim(entry.name);
    try {
        if (adding)
            query.Append();
        else
            query.Edit();
        query.FieldByName("bh") = category;
        query.FieldByName("mc") = name;
        // The initials are derived again on a change too: UpkeepListRows searches them, and they
        // would otherwise still belong to the old name.
        query.FieldByName("py") = PinyinInitialsOf(name, 1, 40);
        query.FieldByName("wb") = WubiInitialsOf(name, 1, 40);
        query.FieldByName("bz") = gbk::trim(entry.remark);
        if (UpkeepHasUnit(category)) query.FieldByName("dwmc") = gbk::trim(entry.unit);
        if (UpkeepHasCurrency(category)) {
            query.FieldByName("sx") = entry.foreign ? 1 : 0;
            // A currency typed before foreign was switched off is dropped here.
            query.FieldByName("wbMC") = entry.foreign ? gbk::trim(entry.currency) : std::string();
        }
        query.Post();
        if (savedId) *savedId = query.FieldByName("id").AsInteger();
    } catch (const db::Error& e) {
        // Cancel gives up the row begun by Append or Edit, so the query can be used again.
        query.Cancel();
        ShowDbError(e, query.database().path());
        return false;
    }
    ShowMsg("保存完毕！");
    return true;
}

bool DeleteUpkeepSubject(const std::string& dbName, int64_t id, const std::string& name) {
    const AuxSubjectUseTest& used = RegisteredAuxSubjectUseTest();
    if (!used) {
        // Without the account sets' use test no deletion could be shown safe.
        ShowMsg("无法检查[" + name + "] 是否已经使用过，不能删除！");
        return false;
    }
    std::string useText;
    if (used(dbName, id, useText)) {
        ShowMsg("非法：[" + name + "] 已经使用过，不能删除！" + "\r" + "\r" + "如：" + useText);
        return false;
    }
    // A failing statement is not reported: the list read again afterwards shows the row.
    ExecDbCommand(dbName, "DELETE FROM fzkmGL WHERE (id=?)", 0, std::to_string(id));
    return true;
}

std::vector<UpkeepRow> UpkeepListRows(db::RecordSet& query, const std::string& filterText) {
    std::vector<UpkeepRow> out;
    if (!query.Active()) return out;
    const std::string f = gbk::asciiLower(gbk::trim(filterText));
    for (query.First(); !query.Eof(); query.Next()) {
        if (!f.empty()) {
            bool hit = false;
            // A hit in one of the columns is enough. Filter and column are both lowered, so "AB"
            // finds "xabc".
            for (const char* column : {"mc", "py", "wb"})
                hit = hit || gbk::asciiLower(text(query, column)).find(f) != std::string::npos;
            if (!hit) continue;
        }
        UpkeepRow r;
        r.id = query["id"].asInteger();
        r.bh = int(query["bh"].asInteger());
        r.name = text(query, "mc");
        r.remark = text(query, "bz");
        r.unit = text(query, "dwmc");
        r.currency = text(query, "wbMC");
        r.foreign = query["sx"].asInteger() == 1;
        out.push_back(std::move(r));
    }
    // Leaves the query on its first row rather than past the end.
    query.First();
    return out;
}
