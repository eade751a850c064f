#pragma once
// The upkeep of one category's auxiliary subjects from inside the auxiliary-subject
// picker: list, add, change and delete rows of fzkmGL in an account set's database.
// Its rules are lighter than those of the chart window's editor and it checks no
// operator right; but it never deletes a subject that voucher lines or balance rows use
// (the account sets' use test decides, AuxSubjectUse.h).
//
// Messages go through the message sink with the texts of the upkeep window.
#include <cstdint>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"

// The category the window works on for the kind text the picker hands over: 1 and 2
// give 1, 3 and 4 give 3, 13 and 14 give 13, the others themselves (text that is no
// number counts as 0).
int UpkeepCategory(const std::string& kindText);
// Categories with a unit of measure (3, 13) and with a foreign currency (1, 5, 6, 7).
bool UpkeepHasUnit(int category);
bool UpkeepHasCurrency(int category);

// The category's subjects by name.
bool OpenUpkeepQuery(DbQuery& query, const std::string& dbName, int category);

// What the entry panel holds.
struct UpkeepEntry {
    std::string name, remark, unit;
    bool foreign = false;
    std::string currency;
};

// The entry check; true when the entry may be saved, otherwise after its message. A new
// subject may not take a name the category already has; a change is not checked for
// names.
bool CheckUpkeepEntry(db::RecordSet& query, const UpkeepEntry& entry, bool adding);

// Appends a subject (adding) or changes the one with Id, through the open query. True
// after "保存完毕！", with the subject's id in SavedId when given; false after the
// database's message (the query is left as before).
bool SaveUpkeepEntry(db::RecordSet& query, int category, bool adding, int64_t id,
                     const UpkeepEntry& entry, int64_t* savedId = nullptr);

// Deletes a subject unless it is in use: the use test refuses with
// "非法：[Name] 已经使用过，不能删除！\r\r如：" + the use. Without a use test nothing is
// deleted either. True when the delete statement ran.
bool DeleteUpkeepSubject(const std::string& dbName, int64_t id, const std::string& name);

// One subject as the list shows it.
struct UpkeepRow {
    int64_t id = 0;
    int bh = 0;
    std::string name, remark, unit, currency;
    bool foreign = false;  // sx = 1
};
// The rows of the list whose name, pinyin or wubi initials contain the filter text
// (trimmed, without regard to ASCII case), in name order; every row for a blank text.
std::vector<UpkeepRow> UpkeepListRows(db::RecordSet& query, const std::string& filterText);
