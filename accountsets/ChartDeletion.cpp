/*
 * Removes accounts and auxiliary subjects from an account set, each behind a question and a test
 * for existing use. For an account, the chart rows are scanned to choose the question, then pzGL
 * and yeGL are searched by code prefix, and a used account goes on only if the chart shows it to
 * be a sole child. The writes are collected on the way and handed over together at the end. An
 * auxiliary subject takes a shorter path that ends in a single delete.
 */
#include "accountsets/ChartDeletion.h"

#include <exception>
#include <vector>

#include "accountsets/AuxSubjects.h"
#include "accountsets/MyJcKm2S.h"
#include "core/MyDBUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

bool FindFirstAccountUse(std::string_view code, std::string& useText) {
    useText.clear();
    const std::string c(code);
    const db::Database d(ResolveDbPath(JcKm2SDbName));
    try {
        bool used = false;
        // Comparing the first length(?) characters takes in the account and its descendants: 1002
        // matches 1002 and 100201 but not 1012.
        auto line = d.query(
            "select year, month, pzh from pzGL where substr(kjdm, 1, length(?)) = ? "
            "order by ID limit 1",
            {c, c});
        if (line->RecordCount() > 0) {
            used = true;
            useText = line->AsString("year") + "年" + line->AsString("month") + "月" +
                      line->AsString("pzh") + "号凭证";
        }
        // Runs even after a voucher hit, so useText can quote both uses; with a balance row alone
        // it begins with the line break.
        auto balance = d.query(
            "select year from yeGL where substr(kjdm, 1, length(?)) = ? order by ID limit 1",
            {c, c});
        if (balance->RecordCount() > 0) {
            used = true;
            useText += "\r" + balance->AsString("year") + "年初余额";
        }
        return used;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return true;
    }
}

// Counts the rows whose code begins with the parent's, the parent's own row included. Under a
// 4-2-2 rule, 1002 with 100201 gives 2 and the answer is true; a 100202, or a 10020101 below the
// child, makes it 3 and ends the loop.
bool IsSoleChildAccount(db::RecordSet& chart, std::string_view code) {
    if (AccountCodeLevel(code) <= 1) return false;
    const std::string parent = ParentAccountCode(code);
    const auto mark = chart.GetBookmark();
    const int dm = chart.FieldIndex("dm");
    int branch = 0;  // the parent and everything below it
    for (chart.First(); !chart.Eof() && branch <= 2; chart.Next())
        if (gbk::trim(chart.Fields(dm).AsString()).starts_with(parent)) ++branch;
    if (mark) chart.GotoBookmark(mark);
    return branch <= 2;
}

bool DeleteAccountAndChildren(db::RecordSet& chart, std::string_view code, std::string_view name) {
    const std::string c(code);
    bool leaf = true;
    {
        const auto mark = chart.GetBookmark();
        const int dm = chart.FieldIndex("dm");
        // Stops at the first code below the account. The result only picks the wording of the
        // question; the delete takes the whole branch either way.
        for (chart.First(); !chart.Eof() && leaf; chart.Next())
            leaf = !CodeIsBelow(gbk::trim(chart.Fields(dm).AsString()), c);
        if (mark) chart.GotoBookmark(mark);
    }
    if (!AskYesNo(c + " " + std::string(name) + "\n" + "\n" +
                  (leaf ? "确实要删除该科目吗？" : "删除上级科目，其下级也将被一并删除，确认吗？")))
        return false;

    std::vector<ChartStatement> statements;
    const std::string parent = ParentAccountCode(c);
    std::string useText;
    if (FindFirstAccountUse(c, useText)) {
        if (!IsSoleChildAccount(chart, c)) {
            ShowMsg("非法：[" + c + " " + std::string(name) + "] 或其下级已经使用过，不能删除！" +
                    "\r" + "\r" + "如：" + useText);
            return false;
        }
        // Rows under codes below a sole child (the chart has none) go to the parent too.
        for (const char* table : {"yeGL", "pzGL"})
            statements.push_back({"update " + std::string(table) +
                                      " set kjdm = ? where substr(kjdm, 1, length(?)) = ?",
                                  {parent, c, c}});
    }
    // Has to follow the moves and precede the leaf update, whose "not exists" test must see the
    // chart without the deleted branch.
    statements.push_back({"delete from kjkmGL where substr(dm, 1, length(?)) = ?", {c, c}});
    // A level-1 account is its own "parent": gone by now, so this changes nothing.
    statements.push_back(
        {"update kjkmGL set mj = 1 where dm = ? and not exists (select 1 from kjkmGL as k "
         "where length(k.dm) > length(?) and substr(k.dm, 1, length(?)) = ?)",
         {parent, parent, parent, parent}});
    const bool deleted = RunChartStatements(statements);
    // Runs after a failed batch too, so the open set is read again in either case.
    chart.Requery();
    return deleted;
}

bool DeleteAuxSubject(const std::string& dbName, int64_t id, std::string_view name) {
    const std::string n(name);
    if (!AskYesNo(n + "\n" + "\n" + "确实要删除该辅助科目吗？")) return false;
    std::string useText;
    // Any use refuses here; unlike an account, a subject has no parent to take over its rows.
    if (FindFirstAuxUse(dbName, id, useText)) {
        ShowMsg("非法：[" + n + "] 已经使用过，不能删除！" + "\r" + "\r" + "如：" + useText);
        return false;
    }
    const db::Database d(ResolveDbPath(dbName));
    try {
        d.exec("delete from fzkmGL where ID = ?", {id});
        return true;
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return false;
    }
}
