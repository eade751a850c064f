// The chart of accounts and the auxiliary subjects: what can be derived is repaired, what
// the user must correct is reported.
#include <array>
#include <map>
#include <set>
#include <vector>

#include "core/MyPeriods.h"
#include "core/MyStrUtils.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Walks the chart of accounts and then, in a separate check, the auxiliary subjects, comparing
// each row with its predecessor or with sets of codes. The chart check reads all accounts into
// memory first, because whether a code may be trimmed, has a parent or has children depends on the
// other rows. It writes each changed account back once, then trimHeldCodes carries trimmed codes
// into the tables that refer to them, and the later queries see the corrected chart. Repairs are
// counted and passed to C.Repaired, while findings go to C.Log.
const char* const kChartRemedy = "　　处理方法：请在 [基础设置－－会计科目与辅助科目设置] 中修改。";

// The first N characters of UTF-8 text.
std::string chars(const std::string& s, size_t n) {
    // The lead byte gives the length of each character, so two characters of "银行存款" are 6 bytes.
    // The min covers a text whose last character is cut short, where i would run past the end.
    size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++count;
    }
    return s.substr(0, std::min(i, s.size()));
}

// The fields stand in the order of the select in CheckChartOfAccounts, which fills them by
// position; change both together.
struct Account {
    int64_t id = 0;
    std::string dm, mc, py, wb;
    // hb marks a monetary account, mj a leaf.
    bool hb = false, mj = false;
    // Level, category, balance direction and attribute. Category 0 is assets, 1 to 3 are the
    // credit-side kinds and 4 and 5 costs and expenses; fx is 0 for debit and 1 for credit.
    int jc = 0, lb = 0, fx = 0, sx = 0;
};

// Compares a code's length with the total lengths of levels 2 to 8. A length that fits none also
// gives 1, so a result of 1 does not prove that the code is well formed.
int levelOf(const CheckContext& C, size_t length) {
    for (int k = 2; k <= 8; ++k)
        if (size_t(C.LevelCodeLengths[k]) == length) return k;
    return 1;
}

// The columns outside the chart that hold an account code, by table. A column with a
// condition holds a code only on the rows it selects (an amortisation item's value and
// credit accounts; the same columns of other subjects hold other things).
struct CodeColumn {
    const char* name;
    const char* onlyWhen = nullptr;
};
struct CodeTable {
    const char* table;
    const char* title;
    // Table, column and condition texts go into the SQL unescaped, so they must be fixed names,
    // and each table needs an id column for the update.
    std::vector<CodeColumn> columns;
};

const std::vector<CodeTable>& codeTables() {
    static const std::vector<CodeTable> tables{
        {"yeGL", "余额表", {{"kjdm"}}},
        {"pzGL", "凭证表", {{"kjdm"}}},
        {"pzAutoMcGL2", "自动凭证设置表", {{"km_sp"}, {"km_sr"}, {"km_cb"}, {"toKjdm"}}},
        {"pzAutoDyGL2", "自动凭证分录表", {{"zdy_Kjdm"}, {"fromKjdm"}}},
        {"pzAutoMcGL2_1", "自动凭证税费分录表", {{"jf_Kjdm"}, {"df_Kjdm"}}},
        {"pz2pzDyGL", "预算分录设置表", {{"kjdm"}, {"kjdm2"}}},
        {"pz2pzKmGL",
         "预算科目对照表",
         {{"kjdm1"}, {"kjdm2"}, {"kjdm3"}, {"kjdm4"}, {"kjdm5"}, {"kjdm6"}, {"kjdm7"}, {"kjdm8"}}},
        {"pzCheckGL", "自定义检查表", {{"kjdm"}}},
        {"pzModelDyGL", "凭证模板分录表", {{"kjdm"}}},
        {"fzkmGL", "辅助科目表", {{"f_kjdm"}, {"f_no", "bh=9"}, {"f_tmp", "bh=9"}}},
    };
    return tables;
}

// A code held with blanks around it elsewhere takes the form the chart holds it in, so the
// balances, lines and settings of an account whose code the chart has just trimmed (or
// trimmed in an earlier check) still find it, and no later stage deletes or reports them as
// belonging to no account. A value the chart holds as it is stays: it names that account.
void trimHeldCodes(CheckContext& C, const std::set<std::string>& chartCodes) {
    for (const CodeTable& t : codeTables()) {
        // A conditional column is read through a case expression that gives null on the other
        // rows, for example f_no where bh is not 9. Those nulls are skipped below, so such values
        // are never rewritten.
        std::string select = "select id", blanks;
        for (const CodeColumn& c : t.columns) {
            const std::string col = c.name;
            select += c.onlyWhen ? ", case when " + std::string(c.onlyWhen) + " then " + col +
                                       " end as " + col
                                 : ", " + col;
            // Looks at the code point of the first and of the last character; 32 is the blank and
            // smaller values are control characters. This only narrows the rows down, and the
            // comparison after gbk::trim decides.
            blanks += std::string(blanks.empty() ? "" : " or ") + "unicode(" + col +
                      ") <= 32 or unicode(substr(" + col + ", -1)) <= 32";
        }
        auto rs = C.Db.query(select + " from " + t.table + " where " + blanks + " order by id");
        int64_t n = 0;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string set;
            db::Params params;
            params.reserve(t.columns.size() + 1);
            for (size_t k = 0; k < t.columns.size(); ++k) {
                // Field 0 is the id, so column k of the table is field k + 1.
                const db::Field& f = rs->Fields(int(k) + 1);
                if (f.IsNull()) continue;
                const std::string held = f.AsString(), code = gbk::trim(held);
                // With "1001" in the chart, a held " 1001" becomes "1001". It stays when the chart
                // has no such trimmed code, or when the chart itself still holds " 1001" because
                // trimming it there would have made a duplicate.
                if (code == held || !chartCodes.count(code) || chartCodes.count(held)) continue;
                set += std::string(set.empty() ? "" : ", ") + t.columns[k].name + " = ?";
                params.emplace_back(code);
            }
            // The row may have been selected for a column that must not be changed; without this
            // the update would have an empty set list.
            if (set.empty()) continue;
            // The id is bound last because its placeholder follows those of the set list.
            params.emplace_back(rs->Fields(0).AsInteger());
            C.Db.exec("update " + std::string(t.table) + " set " + set + " where id = ?", params);
            // Counts rows, not values: a row with two trimmed codes adds one.
            ++n;
        }
        C.Repaired(std::string(t.title) + "(" + t.table + ")中会计代码前后的空格已去掉", n);
    }
}

}  // namespace

// Reports a code whose parent is missing from the chart's trimmed codes.
static void CheckAccountParents(CheckContext& C, const std::set<std::string>& codes,
                                const std::string& code) {
    // A code no longer than level 1 has no parent. This also lets an empty code through, which is
    // reported elsewhere.
    if (code.size() <= size_t(C.LevelCodeLengths[1])) return;
    int k = 2;
    for (; k <= 8; ++k)
        if (size_t(C.LevelCodeLengths[k]) == code.size()) break;
    // A length that fits no level is checked against its level 1 prefix. With lengths 4, 6 and 8,
    // 222101 needs 2221, and so does the malformed 22210.
    if (k > 8) k = 2;
    const std::string parent = code.substr(0, size_t(C.LevelCodeLengths[k - 1]));
    if (!codes.count(parent))
        C.Log({"　▲错误　　：会计科目表中代码 [" + code + "] 没有上一级！", kChartRemedy});
}

void CheckChartOfAccounts(CheckContext& C) {
    std::vector<Account> rows;
    {
        // The order by code matters beyond the log: the monetary check in the walk relies on a
        // parent coming just before its children.
        auto rs =
            C.Db.query("select id, dm, mc, py, wb, hb, mj, jc, lb, fx, sx from kjkmGL order by dm");
        for (rs->First(); !rs->Eof(); rs->Next())
            rows.push_back({rs->Fields(0).AsInteger(), rs->Fields(1).AsString(),
                            rs->Fields(2).AsString(), rs->Fields(3).AsString(),
                            rs->Fields(4).AsString(), rs->Fields(5).AsInteger() != 0,
                            rs->Fields(6).AsInteger() != 0, int(rs->Fields(7).AsInteger()),
                            int(rs->Fields(8).AsInteger()), int(rs->Fields(9).AsInteger()),
                            int(rs->Fields(10).AsInteger())});
    }
    if (rows.empty()) {
        C.Log({"　▲错误　　：会计科目表为空！",
               "　　处理方法：请在 [基础设置－－会计科目与辅助科目设置] 中设置。"});
        return;
    }
    // stored holds the codes exactly as read and decides whether trimming would collide.
    // trimmedCodes is for the parent and child searches, where a blank must not hide a relation.
    std::set<std::string> stored, trimmedCodes;
    for (const auto& a : rows) stored.insert(a.dm), trimmedCodes.insert(gbk::trim(a.dm));

    // noMonetary starts true and is cleared by the first monetary account. The other flags collect
    // findings that are logged once after the walk, however many rows have them.
    bool emptyCode = false, emptyName = false, mismatch = false, noMonetary = true;
    std::string previous, mismatchText;
    bool previousHb = false;
    int previousJc = 0;
    int64_t nPy = 0, nBankPy = 0, nWb = 0, nLevel = 0, nLeaf = 0;
    // The chart's codes as they stand after the walk, and the ones it trimmed (old, new, name).
    std::set<std::string> codesNow;
    std::vector<std::array<std::string, 3>> trimmed;
    for (Account& a : rows) {
        const std::string dm = gbk::trim(a.dm), mc = gbk::trim(a.mc);
        const std::string py0 = gbk::trim(a.py), wb0 = gbk::trim(a.wb);
        if (dm.empty()) emptyCode = true;
        if (mc.empty()) emptyName = true;
        // The new values start as the untrimmed originals, so the comparison before the update
        // sees only real changes.
        std::string newDm = a.dm, newPy = a.py, newWb = a.wb;
        if (!dm.empty() && dm.size() < a.dm.size()) {
            // A code whose trimmed form is in the chart already (or was taken by another
            // code trimmed before it) stays as it is: trimming it would give the chart two
            // accounts of one code (the duplicates are reported below).
            if (!stored.count(dm) && !codesNow.count(dm))
                newDm = dm, trimmed.push_back({a.dm, dm, mc});
        }
        if (a.hb && a.lb != 0)
            C.Log({"　△提示：", "　　错误　　：" + a.dm + " " + a.mc + "不是资产类却是货币！",
                   "　　　　　　　只有资产类科目，其货币才能设为[是]",
                   "　　处理方法：请在 [基础设置－－会计科目与辅助科目设置] 中修改。"});
        if (a.hb) noMonetary = false;
        // A monetary flag should be the same for an account and its children, and among neighbours
        // on the same level below the first. So 1002 set and 100201 not set is a mismatch. An
        // empty previous code is excluded because it would be a prefix of any code. Only the first
        // case is kept.
        if (!mismatch && !previous.empty() && a.hb != previousHb) {
            const bool child = dm.compare(0, previous.size(), previous) == 0;
            if (child || (a.jc == previousJc && a.jc > 1)) {
                mismatch = true;
                mismatchText = "[" + a.dm + " " + a.mc + "]";
            }
        }
        // A blank input code is derived from the name and cut to 30 characters; a filled one is
        // left alone here.
        if (py0.empty()) newPy = chars(PinyinInitials(mc), 30), ++nPy;
        if (wb0.empty()) newWb = chars(WubiInitials(mc), 30), ++nWb;
        // Names beginning with 银行 must have a code beginning with yh, so this one case also
        // replaces what the user entered.
        if (chars(mc, 2) == "银行" && chars(py0, 2) != "yh") {
            const std::string py = "yh" + PinyinInitialsOf(mc, 3, 4);
            if (py != newPy) {
                // A blank one was counted as filled in above; a code the user gave is replaced.
                if (!py0.empty()) ++nBankPy;
                newPy = py;
            }
        }
        // The level follows from the trimmed length alone; the stored value is overwritten in the
        // update below when it differs.
        const int level = levelOf(C, dm.size());
        if (level != a.jc) ++nLevel;
        if (int(dm.size()) > C.CodeTotalLength)
            C.Log({"　▲错误　　：会计科目表中代码[" + a.dm + "]太长！", kChartRemedy});
        bool fits = false;
        // Has to try all eight lengths itself, because levelOf returns 1 for an unknown length as
        // well.
        for (int k = 1; k <= 8; ++k) fits = fits || size_t(C.LevelCodeLengths[k]) == dm.size();
        if (!fits)
            C.Log({"　▲错误　　：会计科目表中代码[" + a.dm + "]不符合编码规则！", kChartRemedy});
        CheckAccountParents(C, trimmedCodes, dm);
        // In the sorted set the codes that begin with dm follow directly after it, so the loop can
        // stop at the first one that does not. After 1002 comes 100201, a child; for 100201 a
        // following 1012 ends the search. An empty code is excluded, since any code would count as
        // its child.
        bool hasChild = false;
        for (auto it = trimmedCodes.upper_bound(dm);
             it != trimmedCodes.end() && !dm.empty() && it->compare(0, dm.size(), dm) == 0; ++it)
            if (it->size() > dm.size()) hasChild = true;
        const bool leaf = !hasChild;
        if (leaf != a.mj) ++nLeaf;
        // Runs only when the option is switched on, since a chart may contain accounts that
        // deliberately go against the normal direction.
        if (C.On(ini::runparams::CheckKjkmLbFx) &&
            (((a.lb == 1 || a.lb == 2 || a.lb == 3) && a.fx == 0) ||
             ((a.lb == 4 || a.lb == 5) && a.fx == 1)))
            C.Log({"　△提示：", "　　错误　　：会计科目表中代码[" + a.dm + "]的类别与方向不相配！",
                   "　　正常规则：负债、权益、收入类科目正常余额方向应为贷方，",
                   "　　　　　　　成本、费用　　　类科目正常余额方向应为借方。",
                   "　　处理方法：请在 [基础设置－－会计科目与辅助科目设置] 中修改。"});
        // Catches the two attributes being swapped, recognised by the exact account names.
        if ((a.sx == 13 && mc == "固定资产") || (a.sx == 14 && mc == "累计折旧"))
            C.Log({"　△提示：", "　　错误　　：固定资产或累计折旧属性设置错误！",
                   "　　　　　　　固定资产不能是[折旧]属性",
                   "　　　　　　　累计折旧不能是[原值]属性",
                   "　　处理方法：请在 [基础设置－－会计科目与辅助科目设置] 中修改。"});
        // One update carries all repairs of the row, and an account with nothing to change is not
        // written.
        if (newDm != a.dm || newPy != a.py || newWb != a.wb || level != a.jc || leaf != a.mj)
            C.Db.exec("update kjkmGL set dm = ?, py = ?, wb = ?, jc = ?, mj = ? where id = ?",
                      {newDm, newPy, newWb, level, leaf ? 1 : 0, a.id});
        // Holds the code the row really ends up with, including one left untrimmed. Later rows
        // test against it, so of " 1001" and "1001 " only the first is trimmed.
        codesNow.insert(newDm);
        previous = dm;
        previousHb = a.hb;
        previousJc = a.jc;
    }
    C.Repaired("会计科目表(kjkmGL)中代码前后的空格已去掉", int64_t(trimmed.size()));
    // The count above covers all trimmed codes; the list of examples stops at 20 to keep the log
    // short.
    for (size_t i = 0; i < trimmed.size() && i < 20; ++i)
        C.Log("　　　科目：“" + trimmed[i][0] + "”→“" + trimmed[i][1] + "” " + trimmed[i][2]);
    // Must come after the walk: with an incomplete set, a held value could be rewritten although a
    // later account still has exactly that code.
    trimHeldCodes(C, codesNow);
    C.Repaired("会计科目表(kjkmGL)中空白的拼音码已补上", nPy);
    C.Repaired("会计科目表(kjkmGL)中银行科目的拼音码已改为以yh开头", nBankPy);
    C.Repaired("会计科目表(kjkmGL)中空白的五笔码已补上", nWb);
    C.Repaired("会计科目表(kjkmGL)中的级次已按代码长度改正", nLevel);
    C.Repaired("会计科目表(kjkmGL)中的末级标志已按有无下级改正", nLeaf);
    if (emptyCode) C.Log({"　▲错误　　：会计科目表中有代码为空的。", kChartRemedy});
    if (emptyName) C.Log({"　▲错误　　：会计科目表中有名称为空的。", kChartRemedy});
    if (noMonetary)
        C.Log({"　▲错误　　：", "　　你没有选择货币性科目，这样你无法制作现金流量表。", "",
               "　　处理方法：", "  　请在 [基础设置－－会计科目与辅助科目设置] 中，",
               "  　对：[现金、银行存款、其他货币资金]等科目，", "  　将它们的货币属性设置为：是"});
    if (mismatch)
        C.Log({"　▲错误　　：", "　　存在以下情况：",
               "　　某些货币性科目的货币属性没有设置为 [是]，或者：",
               "　　不该是货币性的科目却设置为货币性质，", "　　这两种情况都会影响流量表的正确性。",
               "", "　　处理方法：", "  　请在 [基础设置－－会计科目与辅助科目设置] 中，",
               "  　对： [现金、银行存款、其他货币资金]等科目，",
               "  　将它们的上级、下级的货币属性都设置为：是", "　　或者：",
               "　　将不该是货币性的科目的货币属性设置为：否", "",
               "　　可去检查：" + mismatchText + "所在的上下级科目。",
               "　（本次仅显示一条错误信息，请修改后再次检查直至无误为止！）"});
    C.Step();
    // Duplicates, a code and the same code with blanks around it counting as one.
    std::map<std::string, int> byCode;
    // rows still has the codes as they were read, so a pair kept apart by its blanks is counted
    // together here.
    for (const auto& a : rows) ++byCode[gbk::trim(a.dm)];
    for (const auto& [dm, n] : byCode)
        if (n > 1)
            C.Log({"", "　▲错误　　：", "　　存在代码相同的科目：" + dm, "　　处理方法：",
                   "  　请在 [基础设置－－会计科目与辅助科目设置] 中去修改。"});
    C.Step();
    // Reads the chart again after the updates, so jc is the corrected level. Sorting by name
    // brings equal names together, and a name held three times gives two messages.
    auto first = C.Db.query("select dm, mc from kjkmGL where jc=1 order by mc, dm");
    std::string pdm, pmc;
    for (first->First(); !first->Eof(); first->Next()) {
        const std::string dm = first->AsString("dm"), mc = first->AsString("mc");
        if (!pdm.empty() && mc == pmc)
            C.Log({"", "　▲错误　　：", "　　存在重复名称的一级科目：", "　　" + pdm + " " + pmc,
                   "　　" + dm + " " + mc, "　　处理方法：",
                   "  　请在 [基础设置－－会计科目与辅助科目设置] 中去修改。"});
        pdm = dm, pmc = mc;
    }
    C.Step();
}

// Handles one row at a time and repairs it directly. Sorting by category and name lets a repeated
// name be found by looking at the previous row.
void CheckAuxSubjects(CheckContext& C) {
    auto rs =
        C.Db.query("select id, bh, mc, sx, wbMC, py, wb, f_lb from fzkmGL order by bh, mc, id");
    if (rs->Eof()) return;
    const char* const remedy = "　　处理方法：请在 [基础设置－－辅助科目设置] 中修改。";
    int previousBh = 0;
    std::string previousName;
    int64_t nBh = 0, nLb = 0, nWbMc = 0, nPy = 0, nWb = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const int64_t id = rs->FieldByName("id").AsInteger();
        int bh = int(rs->FieldByName("bh").AsInteger());
        const std::string mc = gbk::trim(rs->AsString("mc"));
        const int sx = int(rs->FieldByName("sx").AsInteger());
        const std::string wbMC = gbk::trim(rs->AsString("wbMC"));
        // The pairs 1 and 2, 3 and 4, and 13 and 14 share one category, stored under the smaller
        // number. The new bh is used for the rest of the row, including the comparison of names.
        if (bh == 2 || bh == 4 || bh == 14) {
            --bh;
            C.Db.exec("update fzkmGL set bh = ? where id = ?", {bh, id});
            ++nBh;
        }
        if (mc.empty()) C.Log({"　▲错误　　：辅助科目表中有名称为空的记录！", remedy});
        // rfind with position 0 tests the beginning of the name only; both the full-width and the
        // plain sign are refused.
        if (mc.rfind("＝", 0) == 0 || mc.rfind("=", 0) == 0)
            C.Log({"　▲错误　　：辅助科目名称不能以等号开头：" + mc, remedy});
        // An item must be one of the two types. Anything else becomes 摊销类, which keeps it out of
        // the monthly limit that CheckAmortisationItems applies to 预提类.
        if (bh == 9 && rs->AsString("f_lb") != "预提类" && rs->AsString("f_lb") != "摊销类") {
            C.Db.exec("update fzkmGL set f_lb = '摊销类' where id = ?", {id});
            ++nLb;
        }
        // A currency name has meaning only with attribute 1, so elsewhere it is cleared. The
        // opposite case, attribute 1 without a name, cannot be derived and is only reported.
        if (sx != 1 && !wbMC.empty()) {
            C.Db.exec("update fzkmGL set wbMC = null where id = ?", {id});
            ++nWbMc;
        }
        if (sx == 1 && wbMC.empty())
            C.Log({"　▲错误　　：", "　　辅助科目表中 " + mc + " 设置了外币，却没有输入外币名称！",
                   "　　这样在 [凭证输入－－其他快捷] 中将无法生成汇兑损益凭证！",
                   "　　处理方法：请在 [基础设置－－辅助科目设置] 中补充输入外币名称。"});
        // The limit is 40 characters here, against 30 for the accounts.
        if (gbk::trim(rs->AsString("py")).empty()) {
            C.Db.exec("update fzkmGL set py = ? where id = ?", {chars(PinyinInitials(mc), 40), id});
            ++nPy;
        }
        if (gbk::trim(rs->AsString("wb")).empty()) {
            C.Db.exec("update fzkmGL set wb = ? where id = ?", {chars(WubiInitials(mc), 40), id});
            ++nWb;
        }
        // Names are compared after trimming, so two that differ only in surrounding blanks count
        // as equal when they are neighbours.
        if (bh == previousBh && mc == previousName)
            C.Log({"　▲错误　　：",
                   "　　辅助科目表 [" + AttributeCategoryName(bh, false) + "]中有两个重名的：" + mc,
                   "　　处理方法：请在 [基础设置－－辅助科目设置] 中修改成不同的名称。"});
        previousBh = bh;
        previousName = mc;
    }
    C.Repaired("辅助科目表(fzkmGL)中的类别已改为每对属性中较小的代码", nBh);
    C.Repaired("辅助科目表(fzkmGL)中摊提项目的类型已设为摊销类", nLb);
    C.Repaired("辅助科目表(fzkmGL)中非外币科目的外币名称已清除", nWbMc);
    C.Repaired("辅助科目表(fzkmGL)中空白的拼音码已补上", nPy);
    C.Repaired("辅助科目表(fzkmGL)中空白的五笔码已补上", nWb);
    C.Step();
}
