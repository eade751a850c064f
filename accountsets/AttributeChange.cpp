/*
 * Builds and runs the SQL that carries an account's stored rows over to a new attribute.
 * SaveAttributeChange is the entry: for a used account whose attribute differs it picks one of
 * three case methods, which ask the operator and queue statements; then it queues the chart row
 * and runs the queue. The methods share MigrationStatements and the unit variables JcKm2SOld,
 * JcKm2SNew and JcKm2SDbName, which must be set first. MigrateAttributeData empties the queue, so
 * further statements have to be added after it.
 */
#include "accountsets/AttributeChange.h"

#include <exception>

#include "core/MyDBUtils.h"
#include "core/MyPeriods.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

std::vector<ChartStatement> MigrationStatements;

namespace {

bool keepsQuantities(int attr) { return attr == 4 || attr == 14; }

void add(std::string sql, db::Params params) {
    MigrationStatements.push_back({std::move(sql), std::move(params)});
}

// Quantity 1 where an amount has none; on voucher lines also the price of one unit.
// Lines marked "1" in bz keep their columns.
void addQuantitySet(const std::string& code) {
    // Each pair is a quantity column and its amount column, tested on its own: a row with ncSL
    // Null and ncJE 500 gets ncSL 1, while its SL stays as it is if JE is 0. Column names cannot
    // be bound as values, so they come from this fixed table.
    static const char* const balance[4][2] = {
        {"SL", "JE"}, {"ncSL", "ncJE"}, {"jfslLJ", "jfjeLJ"}, {"dfslLJ", "dfjeLJ"}};
    for (const auto& qa : balance)
        add(std::string("update yeGL set [") + qa[0] + "] = 1 where kjdm = ? and ifnull([" + qa[0] +
                "], 0) = 0 and ifnull([" + qa[1] + "], 0) <> 0",
            {code});
    // A line with jfJE 500 and jfSL 0 becomes jfSL 1 and jfDJ 500, so quantity times price still
    // gives the amount.
    for (const char* side : {"jf", "df"}) {
        const std::string sl = std::string(side) + "SL", dj = std::string(side) + "DJ",
                          je = std::string(side) + "JE";
        // ifnull makes a Null bz count as unmarked; a plain bz <> '1' would be Null there and skip
        // the line.
        add("update pzGL set [" + sl + "] = 1, [" + dj + "] = [" + je +
                "] where kjdm = ? and ifnull(bz, '') <> '1' and ifnull([" + sl +
                "], 0) = 0 and ifnull([" + je + "], 0) <> 0",
            {code});
    }
}

// The chart row of the account, and the level-1 account's category, direction and
// monetary flag on everything below it.
void addChartRow() {
    const AccountFields s = StoredAccountFields(JcKm2SNew);
    add("update kjkmGL set mc = ?, py = ?, wb = ?, jc = ?, lb = ?, fx = ?, sx = ?, hb = ?, bz = ? "
        "where dm = ?",
        {s.mc, s.py, s.wb, s.jc, s.lb, s.fx, s.sx, s.hb, s.bz, JcKm2SOld.dm});
    // The accounts below are found by length and prefix: for 1001 the code 100101 matches, 1001
    // itself and 1002 do not. s.dm is bound three times because three marks use it.
    if (JcKm2SMode == 2 && AccountCodeLevel(s.dm) == 1)
        add("update kjkmGL set lb = ?, fx = ?, hb = ? "
            "where length(dm) > length(?) and substr(dm, 1, length(?)) = ?",
            {s.lb, s.fx, s.hb, s.dm, s.dm, s.dm});
}

std::string sharingMessage(const std::string& code, const std::string& other,
                           const std::string& subject) {
    return "●会计科目：" + other + " 也占用了辅助科目──→　" + subject + "\n" +
           "　必须先消除共用的情况，才能改变属性，因为：" + "\n" + "\n" + "　系统在改变 " + code +
           " 的属性时，会将其用过的所有辅助科目转到新的属性类别中，" + "\n" + "　这样，" + other +
           " 就无法使用它们了！" + "\n" + "\n" + "●特别说明：" + "\n" + "\n" +
           "　如果是要将[固定资产或累计折旧]科目改变为[固定资产]属性，且提示" + "\n" +
           "　　　　　　[累计折旧或累计折旧]共用了辅助科目，那么可按照以下顺序操作：" + "\n" +
           "\n" + "　第１步：将[累计折旧]属性改为（无）；" + "\n" +
           "　第２步：将[固定资产]属性改为 [固定资产(原值)] 属性；" + "\n" +
           "　第３步：将[累计折旧]属性改为 [固定资产(折旧)] 属性。";
}

}  // namespace

// Clears the queue, then adds only the parts its flags ask for. The kind move touches fzkmGL
// without regard to the account, so moveKind fits only when no other account has an attribute of
// the old category.
void MigrateAttributeData(bool setKjsx, bool defaultQuantities, bool moveKind) {
    MigrationStatements.clear();
    const std::string& code = JcKm2SOld.dm;
    const int attr = JcKm2SNew.sx;
    if (setKjsx) {
        add("update yeGL set kjsx = ? where kjdm = ?", {attr, code});
        add("update pzGL set kjsx = ? where kjdm = ?", {attr, code});
    }
    if (defaultQuantities) addQuantitySet(code);
    if (moveKind) {
        // The in list has two marks in either case: kind 3 with partner 4 binds 3 and 4, a kind
        // without a partner (0) binds itself twice. Both kinds end up in the one new kind.
        const int oldKind = AttributeCategory(JcKm2SOld.sx);
        const int partner = AuxPartnerKind(oldKind);
        add("update fzkmGL set bh = ? where bh in (?, ?)",
            {AttributeCategory(attr), oldKind, partner ? partner : oldKind});
    }
}

bool RunMigrationStatements() { return RunChartStatements(MigrationStatements); }

bool AttachDataToAuxSubject(int beginYear, int beginMonth, const AuxSubjectChooser& choose) {
    const std::string& code = JcKm2SOld.dm;
    const int attr = JcKm2SNew.sx;
    const db::Database d = OpenDbFile(JcKm2SDbName);
    bool hasBare = false;
    try {
        for (const char* table : {"yeGL", "pzGL"})
            hasBare = hasBare || d.scalar("select exists (select 1 from " + std::string(table) +
                                              " where kjdm = ? and ifnull(fzdm1, 0) = 0)",
                                          {code})
                                     .asBoolean();
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return false;
    }
    MigrationStatements.clear();
    if (hasBare) {
        AuxSubjectQuestion question{code, JcKm2SOld.mc, attr,
                                    AuxChoicesForAttribute(JcKm2SDbName, attr)};
        const int64_t aux = choose ? choose(question) : 0;
        bool listed = false;
        // The id must be one of the offered subjects; 0, or whatever is answered to an empty list,
        // is refused before a statement is queued.
        for (const AuxChoice& c : question.subjects) listed = listed || (aux != 0 && c.id == aux);
        if (!listed) {
            ShowMsg("没有修改！");
            return false;
        }
        // The start-period balances all go to the chosen subject, whatever they named;
        // later rows and the voucher lines only where they named none.
        add("update yeGL set kjsx = ?, fzdm1 = ?, fzsx = 0 where kjdm = ? and year = ? and month = "
            "?",
            {attr, aux, code, beginYear, beginMonth});
        add("update yeGL set kjsx = ?, fzdm1 = ?, fzsx = 0 where kjdm = ? and ifnull(fzdm1, 0) = 0",
            {attr, aux, code});
        add("update pzGL set kjsx = ?, fzdm1 = ?, fzsx = 0 where kjdm = ? and ifnull(fzdm1, 0) = 0",
            {attr, aux, code});
    }
    // Rows that already named a subject may have been passed over above and still carry the old
    // attribute copy, so kjsx is set on all rows of the account, even if none lacked a subject.
    add("update yeGL set kjsx = ? where kjdm = ?", {attr, code});
    add("update pzGL set kjsx = ? where kjdm = ?", {attr, code});
    if (keepsQuantities(attr)) addQuantitySet(code);
    return true;
}

bool ConfirmAttributeNone() {
    if (!AskYesNo(JcKm2SOld.dm + " " + JcKm2SOld.mc + "\n" + "\n" +
                  "本会计科目事实上已用了辅助核算，" + "\n" + "\n" +
                  "是否仍然将其核算属性变成【无】？"))
        return false;
    MigrateAttributeData(true, false, false);
    return true;
}

bool ChangeAuxKindOfAccount(db::RecordSet& chart) {
    const std::string& code = JcKm2SOld.dm;
    const int oldAttr = JcKm2SOld.sx, newAttr = JcKm2SNew.sx;
    const bool oldQty = keepsQuantities(oldAttr), newQty = keepsQuantities(newAttr);
    // SaveAttributeChange calls this method only with two attributes other than 0; the test relies
    // on that, since 0 would pass it as well.
    if (oldAttr <= 2 && newAttr <= 2) {
        MigrateAttributeData(true, false, false);
        return true;
    }
    if (!AskYesNo(code + " " + JcKm2SOld.mc + "\n" + "\n" + "目前的属性是：    " +
                  AttributeName(oldAttr, false) + "\n" + "\n" + "是否要将属性改为：" +
                  AttributeName(newAttr, false)))
        return false;
    if (AttributeCategory(oldAttr) == AttributeCategory(newAttr)) {
        // Quantities already stored stay when the quantity attribute is left.
        MigrateAttributeData(true, newQty && !oldQty, false);
        return true;
    }
    const bool others = OtherAccountSameCategory(chart, code, oldAttr);
    if (others && CheckAttrChangeSharing(code)) return false;
    // With other accounts in the category the move of the whole kind is left out, and the narrower
    // update below takes its place. It must follow this call, which empties the queue.
    MigrateAttributeData(true, newQty && !oldQty, !others);
    if (others) {
        // Only the subjects this account's data use change kind.
        const int oldKind = AttributeCategory(oldAttr);
        const int partner = AuxPartnerKind(oldKind);
        add("update fzkmGL set bh = ? where bh in (?, ?) and ID in "
            "(select fzdm1 from yeGL where kjdm = ? union select fzdm1 from pzGL where kjdm = ?)",
            {AttributeCategory(newAttr), oldKind, partner ? partner : oldKind, code, code});
    }
    return true;
}

bool OtherAccountSameCategory(db::RecordSet& chart, std::string_view code, int attr) {
    // The scan moves the caller's cursor, so its place is remembered first.
    const auto mark = chart.GetBookmark();
    const int dm = chart.FieldIndex("dm");
    const int sx = chart.FieldIndex("sx");
    bool found = false;
    for (chart.First(); !chart.Eof() && !found; chart.Next())
        found = gbk::trim(chart.Fields(dm).AsString()) != code &&
                AttributesCompatible(int(chart.Fields(sx).AsInteger()), attr, 1);
    if (mark) chart.GotoBookmark(mark);
    return found;
}

bool CheckAttrChangeSharing(std::string_view code) {
    const std::string c(code);
    const db::Database d = OpenDbFile(JcKm2SDbName);
    std::string other, subject;
    try {
        // Asking for fzdm1 above 0 also keeps a 0 or Null in the account's own rows from matching.
        // union all may repeat pairs, which does no harm as limit 1 takes a single row; the order
        // makes it the lowest subject id, then the lowest code.
        auto shared = d.query(
            "select o.kjdm, o.fzdm1 from ("
            "select kjdm, fzdm1 from yeGL where kjdm <> ? and kjsx > 0 and fzdm1 > 0 union all "
            "select kjdm, fzdm1 from pzGL where kjdm <> ? and kjsx > 0 and fzdm1 > 0) as o "
            "where o.fzdm1 in (select fzdm1 from yeGL where kjdm = ? "
            "union select fzdm1 from pzGL where kjdm = ?) "
            "order by o.fzdm1, o.kjdm limit 1",
            {c, c, c, c});
        if (shared->RecordCount() == 0) return false;
        other = gbk::trim(shared->AsString("kjdm"));
        subject = d.scalar("select mc from fzkmGL where ID = ?",
                           {shared->FieldByName("fzdm1").AsInteger()})
                      .asString();
    } catch (const std::exception& e) {
        ShowDbError(e, d.path());
        return true;
    }
    ShowMsg(sharingMessage(c, other, subject));
    return true;
}

bool SaveAttributeChange(db::RecordSet& chart, int beginYear, int beginMonth,
                         const AuxSubjectChooser& choose) {
    const int oldAttr = JcKm2SOld.sx, newAttr = JcKm2SNew.sx;
    // An account without data skips the case methods, so the queue has to be emptied here before
    // addChartRow appends to it.
    MigrationStatements.clear();
    if (oldAttr != newAttr && AccountCodeUsed(JcKm2SOld.dm, UseScope::Code)) {
        bool go = true;
        // The attributes differ in this branch, so an old 0 implies a new one other than 0, and
        // the last case gets two nonzero attributes.
        if (oldAttr == 0)
            go = AttachDataToAuxSubject(beginYear, beginMonth, choose);
        else if (newAttr == 0)
            go = ConfirmAttributeNone();
        else
            go = ChangeAuxKindOfAccount(chart);
        if (!go) return false;
    }
    // Queued after the cases, since MigrateAttributeData would drop a chart row statement added
    // earlier.
    addChartRow();
    const bool stored = RunMigrationStatements();
    // Done whether the run succeeded or not, so no statements stay behind and the chart query is
    // read afresh.
    MigrationStatements.clear();
    chart.Requery();
    if (!stored) return false;
    if (oldAttr == 0 && newAttr != 0)
        ShowMsg("修改成功！\r\n\r\n你设置了 [" + AttributeName(newAttr, false) + "] 属性，" + "\r" +
                "\n" + "现在可去右侧的 【辅助科目】 处点击 [增加]，" + "\r" + "\n" + "\n" +
                "然后在 [" + AttributeCategoryName(AttributeCategory(newAttr), false) +
                "] 类别里增加实际的名称，以便今后使用。");
    else
        ShowMsg("修改成功！");
    return true;
}
