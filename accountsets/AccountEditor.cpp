/*
 * Turns the account editor's form into an account and back, checks it against the open chart, and
 * saves it as an addition, a change in place or a new code. Both saves collect the form first,
 * which also fills JcKm2SNew; an addition inserts from that variable. New rows and recoded
 * accounts go through RunChartStatements as one list, followed by a requery. JcKm2SMode must be
 * set before validation and JcKm2SOld before a modification, because the level-1 question and the
 * comparison of values depend on them.
 */
#include "accountsets/AccountEditor.h"

#include <exception>
#include <vector>

#include "core/MyDBUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

namespace {

// Only these items have a budget form, stored ten higher as 12, 13 and 15.
bool budgetItem(int item) { return item == 2 || item == 3 || item == 5; }

// The leaf flag of the accounts the condition selects, from the codes as they stand.
const char* const kLeafFlag =
    "update kjkmGL set mj = case when exists (select 1 from kjkmGL as k "
    "where length(k.dm) > length(kjkmGL.dm) and substr(k.dm, 1, length(kjkmGL.dm)) = kjkmGL.dm) "
    "then 0 else 1 end where ";

// An account is a leaf when no longer code begins with its own: 1001 gets 0 while 100101 exists.
// For a level-1 code ParentAccountCode gives the code itself, so both parameters name the same
// row.
ChartStatement leafFlagsOf(const std::string& code, const std::string& parent) {
    return {std::string(kLeafFlag) + "dm in (?, ?)", {code, parent}};
}

// The prefix match includes the top account itself. A code change applies this to the old and the
// new tree: when 100201 becomes 100301, 1002 may turn into a leaf again and 1003 stops being one.
// It has to follow the insert and delete in the list, since it reads the rows present at that
// point.
ChartStatement leafFlagsOfTree(const std::string& top) {
    return {std::string(kLeafFlag) + "substr(dm, 1, length(?)) = ?", {top, top}};
}

// The row starts as a leaf (mj 1); the flag statement later in the same list settles the final
// value from the codes.
ChartStatement insertAccount(const AccountFields& values) {
    const AccountFields s = StoredAccountFields(values);
    return {
        "insert into kjkmGL (dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz) "
        "values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
        {s.dm, s.mc, s.py, s.wb, s.jc, s.lb, s.fx, s.sx, s.hb, s.bz}};
}

// The first account of the chart (code order) in a category; false when none.
bool firstOfCategory(db::RecordSet& chart, int lb, std::string& code, std::string& name) {
    const auto mark = chart.GetBookmark();
    const int dm = chart.FieldIndex("dm"), mc = chart.FieldIndex("mc"),
              lbIx = chart.FieldIndex("lb");
    bool found = false;
    // Next runs once more after a hit, so code and name are copied inside the loop and not read
    // from the cursor afterwards.
    for (chart.First(); !chart.Eof() && !found; chart.Next())
        if (chart.Fields(lbIx).AsInteger() == lb) {
            code = gbk::trim(chart.Fields(dm).AsString());
            name = chart.Fields(mc).AsString();
            found = true;
        }
    if (mark) chart.GotoBookmark(mark);
    return found;
}

// The stored values of an account of the chart; false when the chart has no such code.
bool accountOf(db::RecordSet& chart, const std::string& code, AccountFields& out) {
    const auto mark = chart.GetBookmark();
    const bool found = AccountCodeInChart(chart, code, ChartSearch::Code);
    // Only dm, lb, fx and hb are filled; the other fields of out keep what they held, so it is no
    // complete account.
    if (found) {
        out.dm = code;
        out.lb = int(chart.FieldByName("lb").AsInteger());
        out.fx = int(chart.FieldByName("fx").AsInteger());
        out.hb = chart.FieldByName("hb").AsBoolean();
    }
    if (mark) chart.GotoBookmark(mark);
    return found;
}

// Another account than Code with the attribute 折旧 (13); a failure to count refuses.
bool otherDepreciationAccount(const std::string& code) {
    const db::Database d(ResolveDbPath(JcKm2SDbName));
    try {
        // Leaving out the code itself lets the account that already has attribute 13 be saved
        // again in place.
        return d.scalar("select count(*) from kjkmGL where sx = 13 and dm <> ?", {code})
                   .asInteger() >= 1;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return true;
    }
}

void codeChangeHint(const AccountEditorHooks& hooks) {
    if (hooks.showCodeChangeHint) hooks.showCodeChangeHint();
}

}  // namespace

AccountForm AccountFormOf(const AccountFields& stored) {
    AccountForm f;
    f.code = stored.dm;
    f.name = stored.mc;
    f.note = stored.bz;
    f.budget = stored.lb == 12 || stored.lb == 13 || stored.lb == 15;
    // A stored 13 gives item 3 with the budget box ticked, and CollectAccountForm turns that pair
    // back into 13.
    f.category = stored.lb >= 12 && stored.lb <= 15 ? stored.lb - 10 : stored.lb;
    f.direction = stored.fx;
    f.monetary = stored.hb ? 0 : 1;
    if (stored.sx == 13 || stored.sx == 14) {
        f.attribute = 8;
        f.assetSide = stored.sx - 13;
    } else {
        f.attribute = stored.sx;
    }
    return f;
}

AccountFields CollectAccountForm(const AccountForm& form) {
    AccountFields a;
    a.dm = gbk::trim(form.code);
    a.mc = gbk::trim(form.name);
    a.bz = gbk::trim(form.note);
    a.hb = form.monetary == 0;
    a.lb = form.category + (form.budget && budgetItem(form.category) ? 10 : 0);
    a.fx = form.direction;
    // Nothing is checked yet at this point: attribute 8 without a side gives 13 - 1 = 12.
    // ValidateAccountForm therefore looks for missing choices in the form and not in the collected
    // account.
    a.sx = form.attribute == 8 ? 13 + form.assetSide : form.attribute;
    // Later steps read this copy: SaveAccountAdd inserts from it, and MoveParentDataToChild takes
    // it when called without a child.
    JcKm2SNew = a;
    return a;
}

std::string AccountCategoryCaption(int item, int zdLX) {
    switch (item) {
        case 0:
            return "资产";
        case 1:
            return "负债";
        case 2:
            return zdLX == 1 ? "结余" : "权益";
        case 3:
            return "收入";
        case 4:
            return "成本";
        case 5:
            return "费用";
        default:
            return std::string();
    }
}

bool ValidateAccountForm(db::RecordSet& chart, const AccountForm& form, int zdLX) {
    const AccountFields a = CollectAccountForm(form);
    if (a.dm.empty()) {
        ShowMsg("代码不能为空！");
        return false;
    }
    if (a.mc.empty()) {
        ShowMsg("名称不能为空！");
        return false;
    }
    // The chain reports the first missing choice only. It must come before DirectionFitsCategory,
    // which would otherwise be handed a category or direction derived from -1.
    const char* missing = form.category < 0    ? "科目类别必须确定！"
                          : form.direction < 0 ? "科目方向必须确定！"
                          : form.monetary < 0  ? "必须确定是否货币科目！"
                          : form.attribute < 0 ? "科目属性必须确定！"
                          : form.attribute == 8 && form.assetSide < 0
                              ? "对固定资产属性，还必须选择是[折旧]还是[原值]！"
                              : nullptr;
    if (missing) {
        ShowMsg(missing);
        return false;
    }
    if (!DirectionFitsCategory(a.lb, a.fx)) {
        ShowMsg(
            "负债、权益、收入类科目正常余额方向应为贷方，\r\r成本、费用　　　类科目正常余额方向应为"
            "借"
            "方。");
        return false;
    }
    const int level = AccountCodeLevel(a.dm);
    // The question concerns new level-1 codes only. If the category's first account is 1001,
    // adding 2001 asks and adding 1101 does not; a category without accounts has nothing to
    // compare with and passes.
    if (JcKm2SMode == 0 && level == 1) {
        std::string firstCode, firstName;
        if (firstOfCategory(chart, a.lb, firstCode, firstName) && !firstCode.empty() &&
            firstCode[0] != a.dm[0]) {
            const std::string caption = AccountCategoryCaption(form.category, zdLX);
            if (!AskYesNo("增加一级科目时，相同类别的科目，代码第一位应尽量相同！\r\r你所选的科目类"
                          "别为：" +
                          caption + "\r" + "现有科目里，" + caption + "类科目其代码第一位为：" +
                          firstCode.substr(0, 1) + "\r" + "例如：" + firstCode + " " + firstName +
                          "\r" + "\r" + "是否仍然增加？"))
                return false;
        }
    }
    // Category, direction and monetary flag are compared with the level-1 account, not the direct
    // parent. If that account is missing these tests are skipped; both saves look for the direct
    // parent themselves before inserting a row.
    if (level > 1) {
        AccountFields top;
        if (accountOf(chart, ParentAccountCode(a.dm, ParentMode::Level1), top)) {
            if (top.lb != a.lb) {
                ShowMsg(
                    "所有明细科目，其[科目类别]必须与一级科目一致！\r\r该科目的一级科目的[科目类"
                    "别]为：" +
                    AccountCategoryName(top.lb));
                return false;
            }
            if (top.fx != a.fx) {
                ShowMsg(
                    "所有明细科目，其[余额方向]必须与一级科目一致！\r\r该科目的一级科目的[余额方"
                    "向]为：" +
                    std::string(top.fx == 0 ? "借方" : "贷方"));
                return false;
            }
            if (top.hb != a.hb) {
                ShowMsg("所有明细科目，其[货币科目]必须与一级科目一致！\r\r该科目的一级科目：" +
                        std::string(top.hb ? "是" : "不是") + "货币科目");
                return false;
            }
        }
    }
    if (a.sx == 13 && otherDepreciationAccount(a.dm)) {
        ShowMsg(
            "只能有一个科目[一般是累计折旧科目]的属性是 [折旧] ！\r\r注：而且累计折旧科目一般不能有"
            "下级科目\r　　若固定资产科目有下级，则系统将自动与之配对以生成账簿。");
        return false;
    }
    return true;
}

bool SaveAccountAdd(db::RecordSet& chart, const AccountForm& form, int zdLX,
                    const AccountEditorHooks& hooks) {
    const AccountFields a = CollectAccountForm(form);
    // The form checks run first, so CheckCodeByRule is not reached with an empty code.
    if (!ValidateAccountForm(chart, form, zdLX) || !CheckCodeByRule(a.dm)) return false;
    if (AccountCodeInChart(chart, a.dm, ChartSearch::Code)) {
        ShowMsg("非法：该代码已经存在，不能增加！");
        return false;
    }
    const int level = AccountCodeLevel(a.dm);
    if (level > 1 && !AccountCodeInChart(chart, a.dm, ChartSearch::Parent)) {
        ShowMsg("非法：该代码的上级不存在，不能增加！");
        return false;
    }
    // A used parent cannot simply receive a child: it would stop being a leaf while vouchers or
    // balances still name it. Without a hook the result counts as cancelled and nothing is
    // written.
    if (level > 1 && AccountCodeUsed(a.dm, UseScope::Parent)) {
        // The explanation window adds the child with its parent's data, or nothing.
        const int result = hooks.moveParentData ? hooks.moveParentData() : AddNextKjdmCancelled;
        // A moved result means the child row already exists, so this branch inserts nothing and
        // goes on to the success message.
        if (result != AddNextKjdmMoved) {
            ShowMsg("没有修改！");
            return false;
        }
    } else {
        // The insert precedes the flag statement so that the new child is counted: adding 100101
        // leaves it with mj 1 and sets 1001 to 0.
        const bool added = RunChartStatements(
            {insertAccount(JcKm2SNew), leafFlagsOf(a.dm, ParentAccountCode(a.dm))});
        chart.Requery();
        if (!added) return false;
    }
    codeChangeHint(hooks);
    ShowMsg("增加成功！");
    return true;
}

bool SaveAccountModify(db::RecordSet& chart, const AccountForm& form, int zdLX, int beginYear,
                       int beginMonth, const AccountEditorHooks& hooks) {
    const AccountFields a = CollectAccountForm(form);
    const AccountFields& old = JcKm2SOld;
    // These are exactly the fields CollectAccountForm fills; the others do not come from the form
    // and would give false differences.
    if (a.dm == old.dm && a.mc == old.mc && a.lb == old.lb && a.fx == old.fx && a.hb == old.hb &&
        a.sx == old.sx && a.bz == old.bz) {
        ShowMsg("未做任何修改！");
        return false;
    }
    // Changing 1001 to 100101 would destroy the new row as well, because the delete further down
    // removes every code that begins with 1001.
    if (a.dm != old.dm && a.dm.starts_with(old.dm)) {
        ShowMsg("不允许将上级直接变成下级！");
        return false;
    }
    if (a.dm == old.dm) {
        // This is a hint only; the save goes on after it.
        if (a.sx > 0 && !old.mj)
            ShowMsg(
                "提示【不是错误】：\n\n对不是末级的科目设置属性，不会起作用， \n        [ "
                "注：可以设置，只是不起作用！]\n\n只有对末级的科目设置属性，才会起作用。");
        // With the code unchanged, the coding rule, the duplicate test and the search for the
        // parent are not needed.
        if (!ValidateAccountForm(chart, form, zdLX)) return false;
        // The same attribute stores the row alone; another one moves a used account's data.
        return SaveAttributeChange(chart, beginYear, beginMonth, hooks.chooseAux);
    }

    const std::string account = old.dm + " " + old.mc + "\n" + "\n";
    if (!AskYesNo(account + (old.mj ? "这个代码被修改，意味着：该代码将被删除，确认吗？"
                                    : "这个代码有下级科目，它被修改，意味着：\n"
                                      "该代码及其下级都将被删除，确认吗？")))
        return false;
    // Children count too, because the delete takes them along and their voucher or balance rows
    // would be left naming codes that are gone.
    if (AccountCodeUsed(old.dm, UseScope::CodeOrChildren)) {
        ShowMsg(account + "非法：该代码或其下级已经使用过，不能修改！");
        return false;
    }
    if (!ValidateAccountForm(chart, form, zdLX) || !CheckCodeByRule(a.dm)) return false;
    const std::string account2 = a.dm + " " + a.mc + "\n" + "\n";
    if (AccountCodeInChart(chart, a.dm, ChartSearch::Code)) {
        ShowMsg(account2 + "非法：修改后的这个代码已经存在，不能增加！");
        return false;
    }
    const int level = AccountCodeLevel(a.dm);
    // The parent found here is not among the rows about to be deleted, since a new code below the
    // old one was refused above.
    if (level > 1 && !AccountCodeInChart(chart, a.dm, ChartSearch::Parent)) {
        ShowMsg(account2 + "非法：修改后的这个代码的上级不存在，不能增加！");
        return false;
    }
    // Unlike an addition, a code change offers no move of the parent's data, so a used parent ends
    // the save.
    if (level > 1 && AccountCodeUsed(a.dm, UseScope::Parent)) {
        ShowMsg("非法：修改后的这个代码的上级已经使用，不能增加下级了！");
        return false;
    }
    // The new code first, then the old account with everything below it; the accounts
    // below are not re-created under the new code.
    const bool stored = RunChartStatements(
        {insertAccount(a),
         {"delete from kjkmGL where substr(dm, 1, length(?)) = ?", {old.dm, old.dm}},
         leafFlagsOfTree(ParentAccountCode(old.dm, ParentMode::Level1)),
         leafFlagsOfTree(ParentAccountCode(a.dm, ParentMode::Level1))});
    // The chart is read again even when the statements failed, before the result is examined.
    chart.Requery();
    if (!stored) return false;
    codeChangeHint(hooks);
    ShowMsg("修改成功！");
    return true;
}
