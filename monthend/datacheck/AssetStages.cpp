// The settings that the automatic depreciation and amortisation vouchers depend on: read
// only, reported in the log.
#include <map>

#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Runs two independent checks, one over the fixed assets and one over the amortisation items, and
// writes the findings through C.Log. The asset check goes from the chart's attributes to the asset
// cards, then to their use in balances and vouchers, and ends early as soon as a query has no rows
// to examine. The amortisation check loads its items once together with the attributes of their
// three accounts, tests them in memory pass by pass, and finally looks up where they were posted.
const char* const kItemRemedy =
    "　　请到[基础设置－科目设置－其他快捷－录入摊提项信息]中重新选择。";

// One amortisation item with its three accounts: no records the original value, kjdm is the debit
// side and tmp the credit side.
struct Item {
    int64_t id = 0;
    std::string mc, lb, no, kjdm, tmp;
    // The auxiliary subjects of the debit side (fzdm1) and the credit side (fzdm0); 0 means none.
    int64_t fzdm1 = 0, fzdm0 = 0;
    double perPer = 0, resiV = 0;
    // Leaf flag and attribute of each account, taken from the chart: Yz belongs to no, Jf to kjdm
    // and Df to tmp.
    bool leafYz = false, leafJf = false, leafDf = false;
    int64_t sxYz = 0, sxJf = 0, sxDf = 0;
};

}  // namespace

// Attribute 13 marks the depreciation account and 14 the original-value accounts. A chart with
// neither ends the check at once without a message.
void CheckFixedAssetSetup(CheckContext& C) {
    auto accounts = C.Db.query(
        "select id, dm, mc, mj, lb, sx from kjkmGL where (sx=13) or (sx=14) order by dm");
    if (accounts->Eof()) return;
    C.Step();
    int depreciation = 0, cost = 0;
    for (accounts->First(); !accounts->Eof(); accounts->Next()) {
        // An attribute on a non-leaf account has no effect, so such a row must not count. If only
        // parent accounts carry the attributes, both counters stay 0 and the setup is reported.
        if (accounts->FieldByName("mj").AsInteger() == 0) continue;
        const int64_t sx = accounts->FieldByName("sx").AsInteger();
        depreciation += sx == 13;
        cost += sx == 14;
    }
    if (depreciation == 0)
        C.Log({"", "　▲错误：", "　　在会计科目设置中，只设置了[固定资产原值]属性，",
               "　　　　　　　　　　而没有设置[固定资产折旧]属性，"});
    if (cost == 0)
        C.Log({"", "　▲错误：", "　　在会计科目设置中，只设置了[固定资产折旧]属性，",
               "　　　　　　　　　　而没有设置[固定资产原值]属性，"});
    // Only the depreciation attribute is limited to one account; several original-value accounts
    // are accepted here, and their shared assets are examined further down.
    if (depreciation > 1)
        C.Log({"", "　▲错误：", "　　在会计科目设置中，设置了多个[固定资产折旧]属性，",
               "　　　　　　　　　　　（只能对一个会计科目设置该属性！"});
    // Closes whichever of the three messages above was logged, so the remedy appears once even
    // when two of them apply.
    if (depreciation == 0 || cost == 0 || depreciation > 1)
        C.Log({"　　这样就无法自动计提折旧！", "", "　　处理方法：",
               "　　如果需要自动计提折旧，请在 [基础设置－－会计科目设置] 中，",
               "　　对[累计折旧]科目设置：[固定资产折旧]属性，",
               "　　对[固定资产]科目设置：[固定资产原值]属性，", "",
               "　　注：对非末级的科目设置属性无效！必须设置到末级！"});
    C.Step();

    auto cards =
        C.Db.query("select id, bh, f_per_per, f_kjdm from fzkmGL where (bh=13) or (bh=14)");
    if (cards->Eof()) return;
    int usable = 0;
    // A card counts when it has a monthly amount and an expense account. The byte comparison with
    // "0" rules out both an empty code and "0" itself. One usable card is enough to keep the hint
    // away.
    for (cards->First(); !cards->Eof(); cards->Next())
        usable += cards->FieldByName("f_per_per").AsFloat() != 0 &&
                  gbk::compareBytes(cards->AsString("f_kjdm"), "0") > 0;
    if (usable == 0)
        C.Log({"", "　△提示：", "　　在辅助科目设置中，固定资产的信息可能有误，",
               "　　　　这将导致自动计提折旧的数字为 0 。", "", "　　处理方法：",
               "　　在 [基础设置]－[辅助科目设置]中的[固定资产] 类别中，",
               "　　如果要让某资产能够计提折旧，那么以下三个信息必须完整：",
               "　　　　[开始折旧年月]、", "　　　　[每计量单位每月的折旧额]、",
               "　　　　[折旧费计入的会计科目  ]", "", "　　这些信息可以在：",
               "　　[基础设置]－[辅助科目设置]－[其他快捷]－",
               "　　　　　　　－[批量录入固定资产信息]中录入", ""});
    C.Step();

    // Sorting by asset first puts the accounts of one asset next to each other. The rows are
    // distinct, so two neighbours with the same asset must have different account codes, and
    // comparing with the previous row is enough.
    auto used = C.Db.query(
        "SELECT DISTINCT kjdm, fzdm1, kjsx FROM (SELECT DISTINCT kjdm, fzdm1, kjsx FROM yeGL WHERE "
        "(kjsx=14) UNION SELECT DISTINCT kjdm, fzdm1, kjsx FROM pzGL WHERE (kjsx=14)) ORDER BY "
        "fzdm1, kjdm");
    if (used->Eof()) return;
    C.Step();
    std::string previousCode;
    int64_t previousAsset = 0;
    // Needed because previousAsset starts at 0: without the flag a first row with asset 0 would
    // seem to share an asset with an empty code.
    bool first = true;
    for (used->First(); !used->Eof(); used->Next()) {
        const int64_t asset = used->FieldByName("fzdm1").AsInteger();
        const std::string code = used->AsString("kjdm");
        if (!first && asset == previousAsset) {
            // The asset may no longer have a row in fzkmGL; the null is turned into an empty name
            // below.
            const db::Value name = C.Db.scalar("SELECT mc FROM fzkmGL WHERE id=?", {asset});
            C.Log(
                {"", "　▲错误：", "　　系统允许多个会计科目都设置为：固定资产(原值)属性，",
                 "　　但是，不允许这些会计科目共用同一个固定资产，",
                 "　　例如：固定资产－－房屋建筑物　　使用了　１号厂房",
                 "　　　　　固定资产－－设备　　　　　也用了　１号厂房", "　　这是不允许的！",
                 "　　这种共用的情况可能会导致：",
                 "　　折旧计提错误、固定资产盘存表、固定资产明细账出错。", "",
                 "　　请检测初始余额、及凭证中是否有该情况。", "",
                 "　　本处检查出：会计代码：" + previousCode + " 和 " + code,
                 "　　　　　　　　共用了资产：" + (name.isNull() ? std::string() : name.asString()),
                 ""});
            // One example is enough for the user, so the search stops at the first shared asset.
            break;
        }
        first = false;
        previousAsset = asset;
        previousCode = code;
    }
    C.Step();

    // Finds assets whose expense account has a quantity attribute (4) or is itself a fixed-asset
    // account (13, 14). Ordering by id makes the one reported row the same on each check.
    auto expense = C.Db.query(
        " SELECT a.mc as gdzcmc, a.f_kjdm, b.dm, b.mc, b.sx, b.mj FROM fzkmGL AS a, kjkmGL AS b "
        "WHERE (a.f_kjdm=b.dm) and ((b.sx=4) or (b.sx=14) or (b.sx=13)) order by a.id");
    if (expense->Eof()) return;
    C.Log(
        {"", "　▲错误：", "　　固定资产：" + expense->AsString("gdzcmc"),
         "　　其[折旧计入的会计科目]为：" + expense->AsString("dm") + " " + expense->AsString("mc"),
         "　　这是错误的，因为该会计科目的属性是：",
         "　　　　实物加数量、或 固定资产(原值、折旧) 。", "",
         "  　请到 [基础设置－会计科目设置－其他快捷－录入固定资产信息] 中更改。",
         "　　（本次仅显示一条错误信息，请修改后再次检查直至无误为止！）"});
    C.Step();
}

// The passes run over the same list one after another, so the log is grouped by kind of error, not
// by item, and one item can appear in several groups.
void CheckAmortisationItems(CheckContext& C) {
    // The chart is joined three times, once for each account of the item. Left joins keep an item
    // whose account is blank or not in the chart; an inner join would drop just the items that
    // need reporting.
    auto rs = C.Db.query(
        "SELECT a.id, a.mc, a.f_lb, a.f_per_per, a.f_resi_v, a.f_no, a.f_kjdm, a.f_fzdm1, a.f_tmp, "
        "a.f_fzdm0, b.mj as mj_yz, b.sx as kjsx_yz, d.mj as mj_jf, d.sx as kjsx_jf, f.mj as mj_df, "
        "f.sx as kjsx_df FROM fzkmGL AS a LEFT JOIN kjkmGL AS b ON a.f_no=b.dm LEFT JOIN kjkmGL AS "
        "d ON a.f_kjdm=d.dm LEFT JOIN kjkmGL AS f ON a.f_tmp=f.dm WHERE a.bh=9 ORDER BY a.id");
    std::vector<Item> items;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        Item i;
        i.id = rs->FieldByName("id").AsInteger();
        i.mc = rs->AsString("mc");
        i.lb = rs->AsString("f_lb");
        i.no = gbk::trim(rs->AsString("f_no"));
        i.kjdm = gbk::trim(rs->AsString("f_kjdm"));
        i.tmp = gbk::trim(rs->AsString("f_tmp"));
        i.fzdm1 = rs->FieldByName("f_fzdm1").AsInteger();
        i.fzdm0 = rs->FieldByName("f_fzdm0").AsInteger();
        i.perPer = rs->FieldByName("f_per_per").AsFloat();
        i.resiV = rs->FieldByName("f_resi_v").AsFloat();
        i.leafYz = rs->FieldByName("mj_yz").AsInteger() != 0;
        i.leafJf = rs->FieldByName("mj_jf").AsInteger() != 0;
        i.leafDf = rs->FieldByName("mj_df").AsInteger() != 0;
        i.sxYz = rs->FieldByName("kjsx_yz").AsInteger();
        i.sxJf = rs->FieldByName("kjsx_jf").AsInteger();
        i.sxDf = rs->FieldByName("kjsx_df").AsInteger();
        items.push_back(i);
    }
    if (items.empty()) return;
    C.Step();
    for (const Item& i : items) {
        std::string side;
        // Later tests overwrite earlier ones, so an item gets one message and the original-value
        // account wins over debit, and debit over credit. With both no and tmp blank only the
        // first is named; the credit side shows up once that is filled in.
        if (i.tmp.empty()) side = "贷方";
        if (i.kjdm.empty()) side = "借方";
        if (i.no.empty()) side = "记录原值的";
        if (!side.empty())
            C.Log(
                {"", "　▲错误！摊提项目：" + i.mc + "，其" + side + "会计科目为空，", kItemRemedy});
        side.clear();
        // Blank codes are skipped here since they were reported just above. The order of
        // precedence is the same.
        if (!i.tmp.empty() && !i.leafDf) side = "贷方";
        if (!i.kjdm.empty() && !i.leafJf) side = "借方";
        if (!i.no.empty() && !i.leafYz) side = "记录原值的";
        if (!side.empty())
            C.Log({"", "　▲错误！摊提项目：" + i.mc + "，其" + side + "会计科目不是末级，",
                   kItemRemedy});
    }
    C.Step();
    // The item must be its own auxiliary subject on at least one side, otherwise its vouchers
    // would not be posted to it.
    for (const Item& i : items)
        if (i.fzdm1 != i.id && i.fzdm0 != i.id)
            C.Log({"", "　▲错误！摊提项目：" + i.mc, "　　其借贷方辅助科目应该有一个是：" + i.mc,
                   kItemRemedy});
    C.Step();
    for (const Item& i : items) {
        if (i.sxYz != 9)
            C.Log({"", "　▲错误！摊提项目：" + i.mc,
                   "　　其记录原值的会计科目，属性应该是：摊销或预提，", kItemRemedy});
        // One side with attribute 9 is enough: the other side is normally an expense or similar
        // account.
        if (i.sxJf != 9 && i.sxDf != 9)
            C.Log({"", "　▲错误！摊提项目：" + i.mc,
                   "　　其借贷方的会计科目，必须有一个属性应该是：摊销或预提，", kItemRemedy});
    }
    C.Step();
    for (const Item& i : items) {
        std::string side;
        // An account without an attribute must have no auxiliary subject, and one with an
        // attribute must have one. For example, sxJf 0 with fzdm1 12 is reported as a debit error.
        // When both sides are wrong the credit side is named.
        if ((i.sxJf == 0 && i.fzdm1 != 0) || (i.sxJf > 0 && i.fzdm1 == 0)) side = "借方";
        if ((i.sxDf == 0 && i.fzdm0 != 0) || (i.sxDf > 0 && i.fzdm0 == 0)) side = "贷方";
        if (!side.empty())
            C.Log({"", "　▲错误！摊提项目：" + i.mc,
                   "　　其" + side + "会计科目的属性与辅助科目不符，", kItemRemedy});
    }
    C.Step();
    // Applies to accrual items alone. A monthly 600 against a total of 500 is reported, while 500
    // against 500 passes.
    for (const Item& i : items)
        if (i.lb == "预提类" && i.perPer > i.resiV)
            C.Log({"", "　▲错误！摊提项目：" + i.mc,
                   "　　其每月提取额(" + NumberText(i.perPer) + ") 不应该大于提取总额(" +
                       NumberText(i.resiV) + ")",
                   "　　请到[基础设置－科目设置－其他快捷－录入摊提项信息]中重新录入。"});
    C.Step();
    // Where the items are used, read once: the year's balance rows (number 0) and the
    // range's voucher lines that carry an item as their auxiliary subject.
    struct Use {
        int64_t year, month, pzh;
        std::string kjdm;
    };
    std::map<int64_t, std::vector<Use>> uses;
    // One value is bound, the year of the balance rows, so C.PeriodWhere has to be complete
    // condition text without placeholders. The sort puts the balance row before the vouchers of
    // the same month, which makes the first hit below the earliest one.
    auto usage = C.Db.query(
        "select * from (SELECT distinct year, month, 0 as pzh, kjdm, fzdm1 from yeGL where year = "
        "? "
        "UNION SELECT distinct year, month, pzh, kjdm, fzdm1 from pzGL where " +
            C.PeriodWhere +
            ") as u where fzdm1 in (select id from fzkmGL where bh = 9) order by year, month, pzh, "
            "kjdm",
        {C.Year});
    for (usage->First(); !usage->Eof(); usage->Next())
        uses[usage->FieldByName("fzdm1").AsInteger()].push_back(
            {usage->FieldByName("year").AsInteger(), usage->FieldByName("month").AsInteger(),
             usage->FieldByName("pzh").AsInteger(), usage->AsString("kjdm")});
    if (uses.empty()) return;
    for (const Item& i : items) {
        // Besides no, the item may appear under the account of the side where it is its own
        // auxiliary subject. If that holds for both sides, the credit account is the one allowed.
        std::string other;
        if (i.fzdm1 == i.id) other = i.kjdm;
        if (i.fzdm0 == i.id) other = i.tmp;
        // Points at the first use under an account that is neither of the allowed ones. It stays
        // valid because the lists in uses are not changed after loading.
        const Use* third = nullptr;
        for (const Use& u : uses[i.id])
            if (u.kjdm != i.no && (other.empty() || u.kjdm != other)) {
                third = &u;
                break;
            }
        if (!third) continue;
        const std::string year = std::to_string(third->year);
        // Number 0 stands for the balance, so the text is "2024年初余额"; a voucher gives, for
        // example, "2024年3月8号凭证".
        const std::string where = third->pzh == 0
                                      ? year + "年初余额"
                                      : year + "年" + std::to_string(third->month) + "月" +
                                            std::to_string(third->pzh) + "号凭证";
        C.Log({"", "　▲错误！摊提项目：" + i.mc,
               "　　该项目的原值只能记入一个会计科目中(不能同时两个！)，但：",
               "　　1)[基础设置－科目设置－其他快捷－录入摊提项信息]中的第一列，",
               "　　　　　会计科目：" + i.no +
                   (!other.empty() && other != i.no ? "、" + other : std::string()) +
                   " 记录了该项目的原值",
               "　　2)另一会计科目：" + third->kjdm + " 也记录了原值，请见：" + where});
    }
    C.Step();
}
