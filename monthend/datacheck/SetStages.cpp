// The first stages of a set: its database, its name and unit data, and the normalisation
// every later stage relies on (no null in the compared columns, no row without a positive id).
#include "core/MyPubStatus.h"
#include "core/MyZtList.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Decides whether a set's database can be examined, checks its name and unit details, then repairs
// its tables. Only a database reported as Present gives true from CheckSetDatabase. The null
// repair is driven by a table of columns, each marked for deleting the row or writing 0; the id
// repair deletes rows from a fixed list of tables. Both count first and touch a table only when
// something is found, and both name doomed balance and voucher rows before deleting them, as those
// can no longer be read afterwards.
struct NullColumns {
    const char* table;
    const char* name;  // as the log names the table
    std::vector<const char*> deleted;
    std::vector<const char*> zeroed;
};

// Built on the first call and shared after that. A null year or month makes a balance or voucher
// row unplaceable, so the row goes; the listed figures and codes can stand as 0.
const std::vector<NullColumns>& nullColumns() {
    static const std::vector<NullColumns> t{
        {"kjkmGL", "会计科目表", {}, {"jc", "lb", "fx", "sx", "dj"}},
        {"fzkmGL",
         "辅助科目表",
         {"bh"},
         {"sx", "f_y1", "f_y2", "f_m1", "f_m2", "f_per_per", "f_resi_v", "f_fzdm1", "f_fzdm0"}},
        {"yeGL",
         "余额表",
         {"year", "month"},
         {"fzdm1", "kjsx", "fzsx", "ncJE", "jfjeLJ", "dfjeLJ", "JE", "ncSL", "jfslLJ", "dfslLJ",
          "SL"}},
        {"pzGL",
         "凭证表",
         {"year", "month"},
         {"day", "pzh", "pzh2", "XhInPzh", "fjs", "fzdm1", "fzdm2", "kjsx", "fzsx", "jfSL", "jfDJ",
          "jfJE", "dfSL", "dfDJ", "dfJE"}},
        {"pzAutoMcGL2",
         "自动凭证设置表",
         {},
         {"iWhere", "iWhen", "beginY", "beginM", "endY", "endM"}},
    };
    return t;
}

std::string label(const char* name, const char* table) {
    return std::string(name) + "(" + table + ")";
}

// Must run before the deletion. The condition has to use the alias a, unlike the one passed to
// Apply. Tables other than yeGL and pzGL are passed over without a word.
void nameRows(CheckContext& C, const std::string& table, const std::string& where) {
    if (table == "yeGL") C.NameBalances(where);
    if (table == "pzGL") C.NameLines(where);
}

}  // namespace

bool CheckSetDatabase(CheckContext& C) {
    C.Log({"", "●账套之：" + C.SetName, ""});
    if (C.DbName.empty()) {
        C.Log({"　▲严重错误：账套没有对应的数据库！", "　　处理方法：（严重！无法处理）！"});
        return false;
    }
    // Only Missing leaves the switch and reaches the error below; a database still being made
    // returns false with a mere hint.
    switch (AccountSetDbStateOf(C.DbName)) {
        case AccountSetDbState::Present:
            return true;
        case AccountSetDbState::BeingMade: {
            // Another copy of the program is still writing it: nothing of it is looked at,
            // and nothing is wrong with it.
            const std::vector<std::string> message = AccountSetBeingMadeMessage(C.DbName);
            C.Log("　△提示：" + message[0]);
            for (size_t i = 1; i < message.size(); ++i) C.Log("　　" + message[i]);
            return false;
        }
        case AccountSetDbState::Missing:
            break;
    }
    C.Log({"　▲严重错误：账套对应的数据库不存在！",
           "　　产生原因：可能是手工移动软件时没有完整移动导致丢失。"});
    return false;
}

void CheckSetInfo(CheckContext& C) {
    std::string ch;
    FindBadChar(C.SetName, ch);
    // ch stays empty when the name holds no forbidden character. A bad name ends the check, so the
    // unit data is not looked at.
    if (!ch.empty()) {
        C.Log({"　▲错误：", "　　账套名称包含非法字符：　" + ch, "　　这将导致某些地方出错。", "",
               "　　处理方法：", "　　请到[账套管理－修改账套信息]中修改账套名称，",
               "　　其名称不能包含上述非法字符。"});
        return;
    }
    if (C.On(ini::runparams::CheckZtDwmc)) {
        // The first blank field ends the loop with a hint worded for all five, so several blanks
        // still give one hint.
        for (const std::string* s :
             {&C.UnitName, &C.UnitHead, &C.ChiefAccountant, &C.Bookkeeper, &C.Auditor}) {
            if (gbk::trim(*s).empty()) {
                C.Log({"　△提示：", "　　单位名称/单位主管/会计主管/记账/审核人有的未输入。", "",
                       "　　处理方法：", "　　这些信息不是很重要，但在制作报表时可能有用，",
                       "　　可以在 [账套管理－修改账套信息] 中补充输入。"});
                return;
            }
        }
    }
    C.Step();
}

void ZeroNullFields(CheckContext& C) {
    for (const NullColumns& t : nullColumns()) {
        // One scan of the table counts the nulls of every listed column.
        std::string sql = "select ";
        // The deleting columns come first, so an index below t.deleted.size() later tells which
        // repair applies. For fzkmGL, index 0 is bh and deletes, while index 1 is sx and is
        // zeroed.
        std::vector<const char*> all = t.deleted;
        all.insert(all.end(), t.zeroed.begin(), t.zeroed.end());
        for (size_t i = 0; i < all.size(); ++i)
            sql += std::string(i ? ", " : "") + "sum(case when [" + all[i] +
                   "] is null then 1 else 0 end)";
        sql += " from " + std::string(t.table);
        auto rs = C.Db.query(sql);
        std::vector<int64_t> counts(all.size(), 0);
        if (!rs->Eof())
            for (size_t i = 0; i < all.size(); ++i) counts[i] = rs->Fields(int(i)).AsInteger();
        for (size_t i = 0; i < all.size(); ++i) {
            // The counts date from before any repair and only decide whether to act. A voucher
            // line with both year and month null is counted twice but is gone once year is
            // handled, so the log uses n from Apply.
            if (counts[i] == 0) continue;
            const std::string col = all[i];
            if (i < t.deleted.size()) {
                nameRows(C, t.table, "a.[" + col + "] is null");
                const int64_t n = C.Apply(t.table, "DELETE FROM " + std::string(t.table),
                                          "[" + col + "] is null");
                C.Repaired(label(t.name, t.table) + "中 " + col + " 为空的行已删除", n);
            } else {
                const int64_t n =
                    C.Apply(t.table, "UPDATE " + std::string(t.table) + " SET [" + col + "]=0",
                            "[" + col + "] is null");
                C.Repaired(label(t.name, t.table) + "中 " + col + " 为空的值已置为 0", n);
            }
        }
        // Five tables are handled but only four steps taken here, as pzGL takes none; a change to
        // the list changes the number of steps.
        if (std::string(t.table) != "pzGL") C.Step();
    }
    C.Forget();
}

void DeleteBadIdRows(CheckContext& C) {
    static const std::pair<const char*, const char*> tables[] = {{"kjkmGL", "会计科目表"},
                                                                 {"fzkmGL", "辅助科目表"},
                                                                 {"yeGL", "余额表"},
                                                                 {"pzGL", "凭证表"},
                                                                 {"pzAutoMcGL2", "自动凭证设置表"},
                                                                 {"pzAutoDyGL2", "自动凭证分录表"},
                                                                 {"pzModelMcGL", "凭证模板表"},
                                                                 {"pzModelDyGL", "凭证模板分录表"}};
    for (const auto& [table, name] : tables) {
        // The same condition serves the count and the deletion, so the two cannot drift apart; an
        // id of 0 counts as bad too. nameRows needs its own copy with the alias.
        const std::string where = "(id is null) or (id<=0)";
        if (C.Db.scalar("SELECT count(*) FROM " + std::string(table) + " WHERE " + where)
                .asInteger() == 0)
            continue;
        nameRows(C, table, "(a.id is null) or (a.id<=0)");
        const int64_t n = C.Apply(table, "DELETE FROM " + std::string(table), where);
        C.Repaired(label(name, table) + "中 ID 不是正数的行已删除", n);
    }
    C.Forget();
}
