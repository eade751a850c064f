// Brings balances and voucher lines back in line with the attributes of the chart and the
// auxiliary subjects after the user changed one (only with the one-shot option on).
#include "core/MyIniFile.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"

namespace {

// The order here fixes the select list, the v array and the assignments of mergeDuplicateBalances,
// all of which assume eight entries.
const char* const kBalanceSums[] = {"ncJE", "jfjeLJ", "dfjeLJ", "JE",
                                    "ncSL", "jfslLJ", "dfslLJ", "SL"};

// Finds the accounts whose sx differs from the copy kept in kjsx, then rewrites the copies account
// by account. The union brings in an account that is out of step in only one of the two tables. A
// null on either side never compares as different, so such rows stay as they are.
void copyAccountAttributes(CheckContext& C) {
    auto rs = C.Db.query(
        "SELECT DISTINCT dm, sx FROM (SELECT DISTINCT a.dm, a.sx FROM kjkmGL AS a, pzGL AS b "
        "WHERE a.dm=b.kjdm and a.sx<>b.kjsx UNION SELECT DISTINCT c.dm, c.sx FROM kjkmGL AS c, "
        "yeGL AS d WHERE c.dm=d.kjdm and c.sx<>d.kjsx)");
    int64_t ye = 0, pz = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const std::string dm = rs->AsString("dm");
        const int64_t sx = rs->FieldByName("sx").AsInteger();
        // sx is bound twice, as the new value and as the comparison, so rows that already agree
        // are neither written nor counted.
        ye += C.Db.exec("UPDATE yeGL SET kjsx=? WHERE kjdm=? and kjsx<>?", {sx, dm, sx});
        pz += C.Apply("pzGL", "UPDATE pzGL SET kjsx=?", "kjdm=? and kjsx<>?", {sx}, {dm, sx});
    }
    C.Repaired("余额表(yeGL)中的科目属性已按会计科目表改正", ye);
    C.Repaired("凭证表(pzGL)中的科目属性已按会计科目表改正", pz);
    C.Step();
}

// Works like copyAccountAttributes, but matches fzkmGL by id against fzdm1 and refreshes fzsx.
void copySubjectAttributes(CheckContext& C) {
    auto rs = C.Db.query(
        "SELECT DISTINCT id, sx FROM (SELECT DISTINCT a.id, a.sx FROM fzkmGL AS a, yeGL AS b "
        "WHERE a.id=b.fzdm1 and a.sx<>b.fzsx UNION SELECT DISTINCT a.id, a.sx FROM fzkmGL AS a, "
        "pzGL AS b WHERE a.id=b.fzdm1 and a.sx<>b.fzsx)");
    int64_t ye = 0, pz = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const int64_t id = rs->FieldByName("id").AsInteger(),
                      sx = rs->FieldByName("sx").AsInteger();
        ye += C.Db.exec("UPDATE yeGL SET fzsx=? WHERE fzdm1=? and fzsx<>?", {sx, id, sx});
        pz += C.Apply("pzGL", "UPDATE pzGL SET fzsx=?", "fzdm1=? and fzsx<>?", {sx}, {id, sx});
    }
    C.Repaired("余额表(yeGL)中的外币属性已按辅助科目表改正", ye);
    C.Repaired("凭证表(pzGL)中的外币属性已按辅助科目表改正", pz);
    C.Step();
}

// Rows count as duplicates only when both attributes agree too, so this has to follow the
// attribute copies. Two rows with ids 5 and 9 and JE 100 and 50 end as row 9 with 150; row 5 is
// deleted and merged grows by 1.
void mergeDuplicateBalances(CheckContext& C) {
    auto groups = C.Db.query(
        "SELECT year, month, kjdm, fzdm1, kjsx, fzsx FROM yeGL GROUP BY year, month, kjdm, fzdm1, "
        "kjsx, fzsx HAVING count(*)>1");
    int64_t merged = 0;
    for (groups->First(); !groups->Eof(); groups->Next()) {
        const db::Params key{groups->FieldByName("year").AsInteger(),
                             groups->FieldByName("month").AsInteger(),
                             groups->AsString("kjdm"),
                             groups->FieldByName("fzdm1").AsInteger(),
                             groups->FieldByName("kjsx").AsInteger(),
                             groups->FieldByName("fzsx").AsInteger()};
        // The six placeholders follow the order of key; the delete below reuses this text and
        // appends the kept id as a seventh.
        const std::string where =
            " where year=? and month=? and kjdm=? and fzdm1=? and kjsx=? and fzsx=?";
        std::string sums;
        for (const char* c : kBalanceSums)
            sums += std::string(sums.empty() ? "" : ", ") + "sum(" + c + ")";
        auto s = C.Db.query("select " + sums + ", max(id) from yeGL" + where, key);
        // Field 8 is max(id), right behind the eight sums.
        const int64_t keep = s->Fields(8).AsInteger();
        double v[8];
        std::string assign;
        for (int i = 0; i < 8; ++i) {
            assign += std::string(i ? ", " : "") + kBalanceSums[i] + "=?";
            v[i] = s->Fields(i).AsFloat();
        }
        const db::Params set{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], keep};
        // The group's sums go into one of its rows; the others go by their ids, so no row
        // outside the group is touched.
        C.Db.exec("update yeGL set " + assign + " where id=?", set);
        merged += C.Db.exec("delete from yeGL" + where + " and id<>?",
                            {key[0], key[1], key[2], key[3], key[4], key[5], keep});
    }
    C.Repaired("余额表(yeGL)中重复的余额已合并（金额、数量相加）", merged);
}

}  // namespace

// The steps build on each other: later conditions read kjsx and fzsx, so the copies are corrected
// first, and merging comes last because earlier steps can make rows alike.
void CleanAttributeMismatch(CheckContext& C) {
    // Writing "1" switches the option off for the next run. This run still goes ahead, because
    // On() looks at the value held in Options and not at the file.
    IniWriteString(C.IniFile, ini::runparams::Section, ini::runparams::CheckClean, "1");
    if (!C.On(ini::runparams::CheckClean)) return;
    copyAccountAttributes(C);  // 3
    // Clearing the subject can leave an account with several rows for one month that now share
    // fzdm1 0; the merge at the end joins them.
    int64_t n = C.Db.exec("UPDATE yeGL SET fzdm1=0 WHERE (kjsx=0) and (fzdm1<>0)");
    C.Repaired("余额表(yeGL)中无属性科目的辅助科目已清除", n);
    C.Step();
    n = C.Apply("pzGL", "UPDATE pzGL SET fzdm1=0", "(kjsx=0) and (fzdm1<>0)");
    C.Repaired("凭证表(pzGL)中无属性科目的辅助科目已清除", n);
    C.Step();
    // The foreign-currency mark is brought up to date before quantities are judged by it:
    // a stale mark would clear the foreign amounts of a foreign-currency subject.
    copySubjectAttributes(C);  // 10
    // Quantities are kept where kjsx is 4 or 14 or fzsx is 1. Requiring a nonzero column limits
    // the logged count to rows that really change.
    const std::string yeW =
        " (kjsx<>4) and (kjsx<>14) and (fzsx<>1) and ((ncSL<>0) or (jfslLJ<>0) or (dfslLJ<>0) or "
        "(SL<>0)) ";
    n = C.Db.exec("UPDATE yeGL SET ncSL=0, jfslLJ=0, dfslLJ=0, SL=0 WHERE " + yeW);
    C.Repaired("余额表(yeGL)中不核算数量的余额的数量已清零", n);
    C.Step();
    const std::string pzW =
        " (kjsx<>4) and (kjsx<>14) and (fzsx<>1) and ((jfSL<>0) or (jfDJ<>0) or (dfSL<>0) or "
        "(dfDJ<>0)) ";
    n = C.Apply("pzGL", "UPDATE pzGL SET jfSL=0, jfDJ=0, dfSL=0, dfDJ=0", pzW);
    C.Repaired("凭证表(pzGL)中不核算数量的分录的数量、单价已清零", n);
    C.Step();
    // Naming has to come before the delete, while the rows can still be read.
    C.NameBalances("(a.kjsx<>0) and (a.fzdm1=0)");
    n = C.Db.exec("DELETE FROM yeGL WHERE (kjsx<>0) and (fzdm1=0)");
    C.Repaired("余额表(yeGL)中有属性却无辅助科目的余额已删除", n);
    C.Step();
    // Expects category 3 for kjsx 4, 13 for 14, 1 for 2, and otherwise a category equal to kjsx,
    // so kjsx 5 needs bh 5. A subject id with no row in fzkmGL fails the exists test and is not
    // selected.
    const std::string wrongCategory =
        "a.kjsx<>0 and exists (select 1 from fzkmGL as b where a.fzdm1=b.id and "
        "((a.kjsx=4 and b.bh<>3) or (a.kjsx=14 and b.bh<>13) or (a.kjsx=2 and b.bh<>1) or "
        "(a.kjsx<>4 and a.kjsx<>14 and a.kjsx<>2 and a.kjsx<>b.bh)))";
    // One mismatching row condemns its account and subject pair in every period, as the delete
    // below filters on nothing else. The naming query therefore looks for the pair through w
    // instead of testing the row itself.
    auto pairs =
        C.Db.query("select distinct a.kjdm, a.fzdm1 from yeGL as a where " + wrongCategory);
    C.NameBalances("exists (select 1 from yeGL as w where w.kjdm=a.kjdm and w.fzdm1=a.fzdm1 and " +
                   [&] {
                       std::string s = wrongCategory;
                       // Moves the condition from alias a to w, since a is the outer row inside
                       // NameBalances. The loop ends because "w." contains no "a."; any other "a."
                       // in the text would be rewritten too.
                       for (size_t p; (p = s.find("a.")) != std::string::npos;)
                           s.replace(p, 2, "w.");
                       return s;
                   }() +
                   ")");
    n = 0;
    for (pairs->First(); !pairs->Eof(); pairs->Next())
        n += C.Db.exec("DELETE FROM yeGL WHERE kjdm=? and fzdm1=?",
                       {pairs->AsString("kjdm"), pairs->FieldByName("fzdm1").AsInteger()});
    C.Repaired("余额表(yeGL)中辅助科目类别与科目属性不符的余额已删除", n);
    C.Step();
    mergeDuplicateBalances(C);  // 11
    // pzGL was updated above, so lines cached earlier would carry old attributes.
    C.Forget();
}
