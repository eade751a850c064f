/*
 * Summarises the voucher lines of one year and month range by up to MaxItems ticked items, in the
 * order they were ticked. UpdateItemOrder keeps that order in ItemOrder; PrepareSummarySql checks
 * the conditions and writes SummarySql with its values in SummaryParams; RunSummaryQuery reads the
 * rows into Result as text and sets KeyCols and ValueCols. A plain table then shows one row per
 * record, or a pivot turns the values of the last ticked item into column groups. Each table is
 * laid out first and filled afterwards, and ApplyValueColumns sets widths last, since laying out
 * and filling set widths again. The value order in SummaryParams must follow the question marks in
 * the statement text.
 */
#include "analysis/UniversalSummary.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "books/BooksQuery.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const SummaryTooFewForPivotNoneMessage =
    "如果都没有勾选任何项目，就不能勾选[最后一个勾选项目作为列名]！";
const char* const SummaryNeedBoundsMessage = "勾选了数值项目，就必须输入数值区段！";
const char* const SummaryBadBoundsMessage = "数值区间有误：应从小到大、中间不能为空！";
const char* const SummaryPivotNeedsTwoMessage =
    "勾选了[最后一个勾选项目作为列名]，那么上述的勾选个数就不能少于2个！";

const std::array<const char*, 6> UniversalSummary::kMeasures = {"借方数量", "借方单价", "借方金额",
                                                                "贷方数量", "贷方单价", "贷方金额"};

namespace {

// A figure that can be cut into bands: the text of its radio button, the column the bounds are
// compared with, and the caption of the band column in the result.
struct BandField {
    const char* radio;
    const char* field;
    const char* caption;
};
// Indexed by BandIndex, in the same order as kMeasures.
constexpr BandField kBandFields[6] = {
    {"借方数量", "jfSL", "借方数量区间"}, {"借方单价", "jfDJ", "借方单价区间"},
    {"借方金额", "jfJE", "借方金额区间"}, {"贷方数量", "dfSL", "贷方数量区间"},
    {"贷方单价", "dfDJ", "贷方单价区间"}, {"贷方金额", "dfJE", "贷方金额区间"},
};
// Indexed by item number less one. Item 7 takes its caption from the chosen figure instead, see
// ItemCaption.
constexpr const char* kItemCaptions[7] = {"月", "日", "凭证号", "摘要", "会计科目", "辅助科目", ""};
// Item 5 has no single column here: ItemField gives it a code and a name, and the code depends on
// Item5_1j.
constexpr const char* kItemFields[6] = {"month", "day", "pzh", "zy", "", "fzkmmc1"};

// The measures of a result, in the order of the statement.
constexpr const char* kAggregates =
    " count(*) as 记录条数, sum(jfSL) AS 借方数量,sum(jfJE) AS 借方金额,"
    "round(iif(sum(jfSL)<>0,sum(jfJE)/sum(jfSL),0),2) as 借方平均单价, sum(dfSL) AS "
    "贷方数量,sum(dfJE) AS 贷方金额,round(iif(sum(dfSL)<>0,sum(dfJE)/sum(dfSL),0),2) as "
    "贷方平均单价 ";

// An index outside 0 to 5 falls back to 2, the debit amount, which is also what
// ResetSummaryConditions chooses.
const BandField& bandField(int index) { return kBandFields[index < 0 || index > 5 ? 2 : index]; }

// A bound's state: not given (empty or 0), a number, or no number at all.
enum class BoundState { Absent, Given, Bad };
// Zero counts as not given, so "0" and an empty box behave alike and a band edge can't lie at 0.
// The value is 0 unless the state is Given.
BoundState readBound(const std::string& text, double& value) {
    value = 0;
    const std::string t = gbk::trim(text);
    if (t.empty()) return BoundState::Absent;
    const auto v = num::parse(t);
    if (!v) return BoundState::Bad;
    value = *v;
    return value == 0 ? BoundState::Absent : BoundState::Given;
}

// Only these two spellings are blanked in the plain table; any other text for zero would be shown.
bool zeroText(const std::string& t) { return t == "0" || t == "0.00"; }

// Pads by bytes and never cuts: "7" at width 3 becomes two blanks and "7", while "1234" stays as
// it is.
std::string padLeft(const std::string& v, size_t width) {
    return v.size() >= width ? v : std::string(width - v.size(), ' ') + v;
}

}  // namespace

std::string SummaryTooManyMessage() {
    return "勾选项目不能超过 " + std::to_string(UniversalSummary::MaxItems) + " 个！";
}

std::string SummaryNoDataMessage(const std::string& y, const std::string& m1,
                                 const std::string& m2) {
    return y + "年" + m1 + "月～" + m2 + "月没有数据";
}

const char* SummaryBandRadioItem(int index) { return bandField(index).radio; }
const char* SummaryItemCaption(int item) {
    return item >= 1 && item <= 6 ? kItemCaptions[item - 1] : "";
}

// The whole name must match, so the band column "借方金额区间" is not taken for "借方金额". Gives -1 when
// the result has no such column.
int SummaryResult::column(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (gbk::equalNoCase(names[i], name)) return int(i);
    return -1;
}

// ----- Conditions ------------------------------------------------------------------------

void UniversalSummary::UpdateItemOrder(int item, bool nowTicked) {
    // The places stay 1 to n without gaps. Ticking appends after the highest place; unticking
    // moves the later ones up. With items 1, 3 and 5 at places 1, 2 and 3, unticking 3 leaves item
    // 5 at place 2. A repeated call for the same state changes nothing.
    if (item < 1 || item > ItemCount) return;
    if (nowTicked) {
        if (ItemOrder[item] != 0) return;
        ItemOrder[item] = *std::max_element(ItemOrder.begin() + 1, ItemOrder.end()) + 1;
        return;
    }
    const int old = ItemOrder[item];
    if (old == 0) return;
    ItemOrder[item] = 0;
    for (int i = 1; i <= ItemCount; ++i)
        if (ItemOrder[i] > old) --ItemOrder[i];
}

// The default bounds 5000 and 50000 make three bands. LastAsCol, Item5_1j, the year and the months
// are left as they are.
void UniversalSummary::ResetSummaryConditions() {
    BandIndex = 2;
    ItemOrder.fill(0);
    TickedCount = 0;
    Bounds = {"5000", "50000", "", ""};
}

std::string UniversalSummary::OrderLabel(int item) const {
    return ItemOrder[item] ? std::to_string(ItemOrder[item]) : std::string();
}

// Item 5 yields two columns in one text, which suits a group by list but can't take a single
// alias; the select lists therefore write item 5 out themselves.
std::string UniversalSummary::ItemField(int item) const {
    if (item == 5) return Item5_1j ? "kjdm_1j,kjkmmc" : "kjdm,kjkmmc";
    if (item == 7) return bandField(BandIndex).field;
    return item >= 1 && item <= 6 ? kItemFields[item - 1] : "";
}

std::string UniversalSummary::ItemCaption(int item) const {
    if (item == 7) return bandField(BandIndex).caption;
    return SummaryItemCaption(item);
}

// Gives 0 for a place nobody holds, so callers can walk past the last place and skip the gaps.
int UniversalSummary::ItemAt(int place) const {
    for (int i = 1; i <= ItemCount; ++i)
        if (ItemOrder[i] == place) return i;
    return 0;
}

// Recounts TickedCount, which the pivot and the column counts rely on later, so it has to run
// before RunSummaryQuery. The first failing check shows its message and ends the run; the bounds
// matter only when item 7 is ticked.
SummaryCheck UniversalSummary::CheckSummaryConditions() {
    TickedCount = 0;
    for (int i = 1; i <= ItemCount; ++i)
        if (ticked(i)) ++TickedCount;
    if (TickedCount < MinItems && LastAsCol) {
        ShowMsg(SummaryTooFewForPivotNoneMessage);
        return SummaryCheck::Refused;
    }
    // Too few items is no error without the pivot: the whole range is then summed into one row.
    if (TickedCount < MinItems) return SummaryCheck::Everything;
    if (TickedCount > MaxItems) {
        ShowMsg(SummaryTooManyMessage());
        return SummaryCheck::Refused;
    }
    if (LastAsCol && TickedCount < 2) {
        ShowMsg(SummaryPivotNeedsTwoMessage);
        return SummaryCheck::Refused;
    }
    if (!ticked(7)) return SummaryCheck::Valid;
    BoundState state[4];
    double value[4];
    int last = -1;
    for (int i = 0; i < 4; ++i) {
        // last ends at the highest box holding anything, even a text that is no number, so
        // trailing empty boxes are allowed but gaps are not. With 5000, empty, 80000, empty, last
        // is 2 and the empty second box refuses the run.
        state[i] = readBound(Bounds[i], value[i]);
        if (state[i] != BoundState::Absent) last = i;
    }
    if (last < 0) {
        ShowMsg(SummaryNeedBoundsMessage);
        return SummaryCheck::Refused;
    }
    // Every bound up to the last one given must be a number, given, and above the one
    // before it: a missing first bound would leave band 1 without an upper edge.
    for (int i = 0; i <= last; ++i)
        if (state[i] != BoundState::Given || (i > 0 && !(value[i] > value[i - 1]))) {
            ShowMsg(SummaryBadBoundsMessage);
            return SummaryCheck::Refused;
        }
    return SummaryCheck::Valid;
}

// k bounds make k + 1 bands that together cover the number line without overlap. 5000 and 50000
// give up to 5000, above 5000 up to 50000, and above 50000; a figure of exactly 5000 belongs to
// band 1. With item 7 ticked, at least one bound must be given, because given[0] is read untested;
// CheckSummaryConditions ensures it.
std::vector<UniversalSummary::Band> UniversalSummary::bands() const {
    std::vector<Band> out;
    if (!ticked(7)) {
        // Without item 7 a single band with no limits remains, so the statement builders run their
        // loop once and add no figure condition.
        out.push_back({});
        return out;
    }
    std::vector<std::pair<std::string, double>> given;
    for (const auto& b : Bounds) {
        double v = 0;
        // Stopping at the first box not given loses nothing after the check, which allows empty
        // boxes only at the end.
        if (readBound(b, v) != BoundState::Given) break;
        given.emplace_back(b, v);
    }
    const int k = int(given.size());
    for (int j = 0; j <= k; ++j) {
        Band band;
        // The number in front keeps the bands in order when the result is sorted by label text;
        // with four bounds it goes no higher than 5.
        const std::string n = std::to_string(j + 1) + ") ";
        if (j == 0) {
            band.label = n + "小于 " + given[0].first;
            band.op2 = "<=";
            band.hi = given[0].second;
        } else if (j == k) {
            band.label = n + "大于 " + given[k - 1].first;
            band.op1 = ">";
            band.lo = given[k - 1].second;
        } else {
            band.label = n + given[j - 1].first + " 至 " + given[j].first;
            band.op1 = ">";
            band.lo = given[j - 1].second;
            band.op2 = "<=";
            band.hi = given[j].second;
        }
        out.push_back(band);
    }
    return out;
}

std::string UniversalSummary::source() const { return Item5_1j ? " from A3_1j " : " from A3 "; }

// A refusal returns before anything is rebuilt, so SummarySql and SummaryParams still hold the
// previous statement; only TickedCount has been renewed.
bool UniversalSummary::PrepareSummarySql() {
    const SummaryCheck check = CheckSummaryConditions();
    if (check == SummaryCheck::Refused) return false;
    SummaryParams.clear();
    if (check == SummaryCheck::Everything) {
        ownParams_ = false;
        // The row's label is bound as the first value because its question mark comes first in the
        // text, ahead of the year and the two months.
        SummarySql = std::string(" select ? as 统计项目, ") + kAggregates + source() +
                     "where (year=?) and ((month>=?) and (month<=?))";
        SummaryParams.emplace_back(Year + "年" + Month1 + "月～" + Month2 + "月全部凭证");
        for (const std::string* t : {&Year, &Month1, &Month2})
            SummaryParams.emplace_back(num::parse(*t).value_or(0));
        return true;
    }
    SummarySql = BuildSummarySql();
    return true;
}

// Expects checked conditions with at least one ticked item, since the order by list is built from
// the items. GroupCodesFirst chooses the statement that groups the lines by code before it looks
// up names; both give the same column captions, so the tables need not know which one ran.
std::string UniversalSummary::BuildSummarySql() {
    ownParams_ = GroupCodesFirst;
    if (GroupCodesFirst) return buildGroupedSql();
    SummaryParams.clear();
    std::string group;
    std::string order;
    for (int place = 1; place <= MaxItems + 2; ++place) {
        const int item = ItemAt(place);
        if (!item) continue;
        // The band label is a constant within each band's select, so it is sorted by but not
        // grouped by.
        if (item != 7) group += ItemField(item) + ",";
        order += (order.empty() ? "" : ",") + ItemCaption(item);
        // Accounts of one name under several codes stay apart and keep their order.
        if (item == 5) order += std::string(",") + (Item5_1j ? "kjdm_1j" : "kjdm");
    }
    if (!group.empty()) {
        group.pop_back();
        group = " group by " + group;
    }
    // The order names the captions of the combined result, not the source's columns, because it
    // stands outside the union.
    order = " order by " + order;
    const double y = num::parse(Year).value_or(0), m1 = num::parse(Month1).value_or(0),
                 m2 = num::parse(Month2).value_or(0);
    const auto all = bands();
    std::string sql = "select * from ( \r";
    // One select per band, joined by union all. As no figure lies in two bands, no voucher line is
    // counted twice.
    for (size_t b = 0; b < all.size(); ++b) {
        const Band& band = all[b];
        std::string select;
        for (int place = 1; place <= MaxItems; ++place) {
            const int item = ItemAt(place);
            if (!item) continue;
            if (item == 7) {
                // The label goes into SummaryParams here, before the band's limits and the period,
                // matching the place of its question mark in the select list.
                select += "? as " + ItemCaption(7) + ", ";
                SummaryParams.push_back(band.label);
            } else if (item == 5) {
                select += std::string(Item5_1j ? "kjdm_1j" : "kjdm") + ",kjkmmc as 会计科目,";
            } else {
                select += ItemField(item) + " as " + ItemCaption(item) + ",";
            }
        }
        std::string where = " where ";
        const std::string f = ItemField(7);
        // The limits test the figure of the single line before grouping, so a line of 6000 counts
        // in the 5000 to 50000 band whatever its group adds up to.
        if (!band.op1.empty() && !band.op2.empty()) {
            where += "((" + f + ">?) and (" + f + "<=?)) and ";
            SummaryParams.push_back(band.lo);
            SummaryParams.push_back(band.hi);
        } else if (!band.op1.empty()) {
            where += "(" + f + ">?) and ";
            SummaryParams.push_back(band.lo);
        } else if (!band.op2.empty()) {
            where += "(" + f + "<=?) and ";
            SummaryParams.push_back(band.hi);
        }
        where += " (year=?) and ((month>=?) and (month<=?))";
        SummaryParams.push_back(y);
        SummaryParams.push_back(m1);
        SummaryParams.push_back(m2);
        sql += " select " + select + kAggregates + "\r" + source() + "\r" + where + "\r" + group +
               "\r" + (b + 1 < all.size() ? " union all " : "") + "\r";
    }
    sql += " ) as d" + order;
    return sql;
}

// The inner select groups the lines of pzGL by their codes and sums them; the outer one joins
// names to those few groups and sums again. The second sum is needed because several codes can end
// in one outer row, such as auxiliary subjects that share a name.
std::string UniversalSummary::buildGroupedSql() {
    SummaryParams.clear();
    const bool item5 = ticked(5), item6 = ticked(6);
    // The first-level source drops lines whose first-level account is missing, so the code
    // is needed whether or not the account is an item.
    const bool code = item5 || Item5_1j;
    std::string inner;  // the code columns of the lines' groups
    std::string outerGroup;
    for (int place = 1; place <= MaxItems + 2; ++place) {
        const int item = ItemAt(place);
        // Items 5 and 6 are grouped by code inside and by name outside, so they are added
        // separately below. The grouping order has no effect on the rows' order, which the final
        // order by sets.
        if (!item || item == 7 || item == 5 || item == 6) continue;
        inner += ItemField(item) + ",";
        outerGroup += "g." + ItemField(item) + ",";
    }
    std::string innerGroupBy = inner;
    if (code && Item5_1j) {
        // Lines of one first-level account group together when every first-level code has
        // one length (as coding rules make them); otherwise by their own codes.
        const std::string cut =
            "substr(kjdm, 1, (select case when count(distinct length(dm)) = 1 then "
            "max(length(dm)) else 1000 end from kjkmGL where jc = 1))";
        // With first-level codes all four characters long, "100201" is grouped as "1002". With
        // mixed lengths the cut of 1000 leaves the code whole, and the join further down finds its
        // first-level account.
        inner += cut + " as kjdm,";
        innerGroupBy += cut + ",";
    } else if (code) {
        inner += "kjdm,";
        innerGroupBy += "kjdm,";
    }
    if (item6) {
        inner += "fzdm1,";
        innerGroupBy += "fzdm1,";
    }
    for (int place = 1; place <= MaxItems + 2; ++place) {
        const int item = ItemAt(place);
        // The code is grouped by along with the name, so accounts with one name under different
        // codes stay separate rows. Auxiliary subjects are grouped by name alone.
        if (item == 5) outerGroup += Item5_1j ? "k.dm,k.mc," : "g.kjdm,e.mc,";
        if (item == 6) outerGroup += "f.mc,";
    }
    std::string order;
    for (int place = 1; place <= MaxItems + 2; ++place) {
        const int item = ItemAt(place);
        if (!item) continue;
        order += (order.empty() ? "" : ",") + ItemCaption(item);
        if (item == 5) order += std::string(",") + (Item5_1j ? "kjdm_1j" : "kjdm");
    }
    if (!outerGroup.empty()) {
        outerGroup.pop_back();
        outerGroup = " group by " + outerGroup;
    }
    const std::string innerGroup =
        innerGroupBy.empty() ? std::string()
                             : " group by " + innerGroupBy.substr(0, innerGroupBy.size() - 1);
    const double y = num::parse(Year).value_or(0), m1 = num::parse(Month1).value_or(0),
                 m2 = num::parse(Month2).value_or(0);
    const std::string f = ItemField(7);
    const auto all = bands();
    std::string sql = "select * from ( \r";
    for (size_t b = 0; b < all.size(); ++b) {
        const Band& band = all[b];
        std::string select;
        for (int place = 1; place <= MaxItems; ++place) {
            const int item = ItemAt(place);
            if (!item) continue;
            if (item == 7) {
                select += "? as " + ItemCaption(7) + ", ";
                SummaryParams.push_back(band.label);
            } else if (item == 5) {
                select += Item5_1j ? "k.dm as kjdm_1j,k.mc as 会计科目,"
                                   : "g.kjdm as kjdm,e.mc as 会计科目,";
            } else if (item == 6) {
                select += "f.mc as 辅助科目,";
            } else {
                select += "g." + ItemField(item) + " as " + ItemCaption(item) + ",";
            }
        }
        // The inner counts are added up instead of counting again, which would count groups and
        // not lines. With only item 7 ticked there is no outer group, and a band without lines
        // still gives one row; coalesce makes its count 0, as count(*) would.
        select +=
            " coalesce(sum(n_),0) as 记录条数, sum(s1_) AS 借方数量,sum(s2_) AS 借方金额,"
            "round(iif(sum(s1_)<>0,sum(s2_)/sum(s1_),0),2) as 借方平均单价, sum(s3_) AS "
            "贷方数量,sum(s4_) AS 贷方金额,round(iif(sum(s3_)<>0,sum(s4_)/sum(s3_),0),2) as "
            "贷方平均单价 ";
        std::string where = " where (kjdm >= ?) and (kjdm <= ?) and (year = ?) and ";
        // The code range and the year are bound here for every band, the same three values that
        // RunSummaryQuery puts in front of the other statements. Band limits and months follow in
        // the order of the text.
        SummaryParams.emplace_back(std::string("0"));
        SummaryParams.emplace_back(std::string("z"));
        SummaryParams.emplace_back(y);
        if (!band.op1.empty()) {
            where += "(" + f + ">?) and ";
            SummaryParams.push_back(band.lo);
        }
        if (!band.op2.empty()) {
            where += "(" + f + "<=?) and ";
            SummaryParams.push_back(band.hi);
        }
        where += "((month>=?) and (month<=?))";
        SummaryParams.push_back(m1);
        SummaryParams.push_back(m2);
        std::string from = " from (select " + inner +
                           " count(*) as n_, sum(jfSL) as s1_, sum(jfJE) as s2_, sum(dfSL) as s3_, "
                           "sum(dfJE) as s4_ from pzGL" +
                           where + innerGroup + ") as g";
        // The inner join drops groups without a first-level account. The two left joins below keep
        // groups whose account or auxiliary subject is not found, with an empty name.
        if (Item5_1j)
            from +=
                " inner join (select distinct length(dm) as n from kjkmGL where jc = 1) as w "
                "inner join kjkmGL as k on k.dm = substr(g.kjdm, 1, w.n) and k.jc = 1";
        else if (item5)
            from += " left join kjkmEndALL as e on e.dm = g.kjdm";
        if (item6) from += " left join fzkmGL as f on f.ID = g.fzdm1";
        sql += " select " + select + "\r" + from + "\r" + outerGroup + "\r" +
               (b + 1 < all.size() ? " union all " : "") + "\r";
    }
    sql += " ) as d order by " + order;
    return sql;
}

// Runs the statement PrepareSummarySql left, so year, months and ticks must not change in between.
// Result and LastItems are emptied first and stay empty when the query fails.
bool UniversalSummary::RunSummaryQuery(const std::string& dbName) {
    Result = {};
    LastItems.clear();
    DbQuery q;
    db::Params params;
    params.reserve(3 + SummaryParams.size());
    // The statements over A3 and A3_1j take the code range and the year ahead of their own values;
    // the grouped statement has bound them already.
    if (!ownParams_) {
        params.emplace_back(std::string("0"));
        params.emplace_back(std::string("z"));
        params.emplace_back(num::parse(Year).value_or(0));
    }
    params.insert(params.end(), SummaryParams.begin(), SummaryParams.end());
    if (!OpenBooksQuery(q, dbName, SummarySql, params)) return false;
    Result.names = q->FieldNames();
    const int n = q->FieldCount();
    Result.rows.reserve(q->RecordCount());
    for (q->First(); !q->Eof(); q->Next()) {
        std::vector<std::string> row(n);
        for (int c = 0; c < n; ++c) {
            const db::Value& v = q->Fields(c).value();
            row[c] = v.type() == db::Value::Type::Real ? num::text15(v.asFloat()) : v.asString();
        }
        Result.rows.push_back(std::move(row));
    }
    CloseDbQuery(q, true);
    if (LastAsCol) CollectPivotValues();
    // Without pivot values, as with an empty result, the run falls back to the plain table. This
    // switches the member itself off, so callers must read LastAsCol after the run to choose the
    // table.
    if (LastItems.empty()) LastAsCol = false;
    const bool item5 = ticked(5);
    if (!LastAsCol) {
        ValueCols = 6;
        // Row number, one column per item, and one more for the account code when item 5 is
        // ticked.
        KeyCols = TickedCount + 1 + (item5 ? 1 : 0);
    } else {
        ValueCols = 6 * int(LastItems.size());
        // The last item has moved into the headings, and its place in the count is taken by the
        // row number. With the account first and the month last this gives 3: row number, code and
        // name. If the account itself is last, its code is no key and the extra column falls away.
        KeyCols = TickedCount + (item5 && ItemOrder[5] != TickedCount ? 1 : 0);
    }
    return true;
}

std::string UniversalSummary::PivotCaption() const { return ItemCaption(ItemAt(TickedCount)); }

namespace {
// A record's pivot value as the list shows it.
std::string pivotText(int item, const std::string& raw) {
    // Padding makes byte order follow number order: " 9" sorts before "10". FillPivotGrid looks
    // groups up by this same text, so both must go through this function.
    std::string v = raw;
    if (item == 1 || item == 2) v = padLeft(v, 2);
    if (item == 3) v = padLeft(v, 3);
    if (gbk::trim(v).empty()) v = "（空）";
    return v;
}
}  // namespace

void UniversalSummary::CollectPivotValues() {
    LastItems.clear();
    if (Result.rows.empty()) return;
    const int item = ItemAt(TickedCount);
    // For item 5 this finds the name column, so accounts sharing a name under different codes
    // share one column group.
    const int p = Result.column(ItemCaption(item));
    if (p < 0) return;
    for (const auto& row : Result.rows) {
        const std::string v = pivotText(item, row[p]);
        if (std::find(LastItems.begin(), LastItems.end(), v) == LastItems.end())
            LastItems.push_back(v);
    }
    std::sort(LastItems.begin(), LastItems.end(), [](const std::string& a, const std::string& b) {
        return gbk::compareBytes(a, b) < 0;
    });
}

// ----- Plain table -----------------------------------------------------------------------

void UniversalSummary::LayoutPlainGrid(IAnalysisGrid& grid) const {
    // Needs the names of a finished run. Every statement ends in the same seven columns, the count
    // and six figures, and the widths are set from that end.
    const int n = int(Result.names.size());
    grid.setColCount(n + 1);
    grid.setRowCount(2);
    grid.setCell(0, 0, "行号");
    for (int c = 1; c <= n; ++c) grid.setCell(c, 0, Result.names[c - 1]);
    grid.setColWidth(0, 35);
    static const int kValueWidths[7] = {55, 80, 120, 110, 80, 120, 110};
    for (int c = 1; c <= n; ++c) {
        const std::string& h = Result.names[c - 1];
        int w = 180;
        if (h == "月" || h == "日") w = 25;
        if (h == "凭证号") w = 40;
        // With ten result columns, column 4 is the count and takes 55, and column 10 takes the
        // last width, 110.
        if (c > n - 7) w = kValueWidths[c - (n - 7) - 1];
        grid.setColWidth(c, w);
    }
    grid.setCell(0, 1, "1");
    const std::string code = Item5_1j ? "kjdm_1j" : "kjdm";
    for (int c = 1; c <= n; ++c)
        if (gbk::equalNoCase(grid.cell(c, 0), code)) {
            // Only the grid's caption changes. Result.names keeps the column's own name, by which
            // LayoutPivotGrid recognises it.
            grid.setCell(c, 0, "科目代码");
            grid.setColWidth(c, 90);
        }
}

void UniversalSummary::FillPlainGrid(IAnalysisGrid& grid) const {
    const int n = int(Result.names.size());
    const int records = int(Result.rows.size());
    // One heading row, the records, and the total row.
    grid.setRowCount(records + 2);
    double sums[4] = {0, 0, 0, 0};
    const int cols[4] = {Result.column("借方数量"), Result.column("借方金额"),
                         Result.column("贷方数量"), Result.column("贷方金额")};
    for (int k = 1; k <= records; ++k) {
        const auto& rec = Result.rows[k - 1];
        std::vector<std::string> cells(n + 1);
        cells[0] = std::to_string(k);
        for (int c = 1; c <= n; ++c) cells[c] = zeroText(rec[c - 1]) ? "" : rec[c - 1];
        grid.setRowCells(k, cells);
        for (int i = 0; i < 4; ++i)
            if (cols[i] >= 0) sums[i] += CellFigure(rec[cols[i]]);
    }
    const int total = records + 1;
    std::vector<std::string> cells(n + 1);
    cells[0] = std::to_string(total);
    cells[1] = "合计";
    for (double& s : sums) s = VerRoundTo(s, 2);
    // The total's average price comes from the total amount and quantity; adding up the rows'
    // averages would be meaningless. A quantity of 0 gives price 0.
    const double jfDJ = sums[0] != 0 ? VerRoundTo(sums[1] / sums[0], 2) : 0;
    const double dfDJ = sums[2] != 0 ? VerRoundTo(sums[3] / sums[2], 2) : 0;
    // The result's own order, quantity, amount, price, which differs from kMeasures with the price
    // in the middle. With ten columns these go to cells 5 to 10.
    const double values[6] = {sums[0], sums[1], jfDJ, sums[2], sums[3], dfDJ};
    // The count column stays empty: the total row sums figures, not groups.
    for (int i = 0; i < 6 && n - 6 + i >= 1; ++i) cells[n - 5 + i] = FigureText(values[i]);
    grid.setRowCells(total, cells);
}

// ----- Pivot table -----------------------------------------------------------------------

void UniversalSummary::LayoutPivotGrid(IAnalysisGrid& grid) const {
    // Row 0 holds column numbers, row 1 the key captions and pivot values, row 2 the measures;
    // data begins at row 3. Group g starts at column KeyCols + 6 * g. FillPivotGrid adds the total
    // group on the right.
    const int cols = KeyCols + ValueCols;
    grid.setColCount(cols);
    grid.setRowCount(4);
    const std::string code = Item5_1j ? "kjdm_1j" : "kjdm";
    for (int c = 1; c < KeyCols && c - 1 < int(Result.names.size()); ++c) {
        const std::string& name = Result.names[c - 1];
        grid.setCell(c, 1, gbk::equalNoCase(name, code) ? "科目代码" : name);
    }
    const int item = ItemAt(TickedCount);
    const std::string suffix = item == 1 ? "月" : item == 2 ? "日" : item == 3 ? "号" : "";
    for (int g = 0; g < int(LastItems.size()); ++g)
        for (int m = 0; m < 6; ++m) {
            const int c = KeyCols + 6 * g + m;
            grid.setCell(c, 1, LastItems[g] + suffix);
            grid.setCell(c, 2, kMeasures[m]);
        }
    grid.setColWidth(0, 35);
    for (int c = 1; c < cols; ++c) grid.setColWidth(c, c < KeyCols ? 100 : 120);
    for (int r = 1; r <= 3; ++r) grid.setCell(0, r, std::to_string(r));
    grid.setCell(0, 0, "");
    for (int c = 1; c < cols; ++c) grid.setCell(c, 0, std::to_string(c));
}

void UniversalSummary::FillPivotGrid(IAnalysisGrid& grid) const {
    // The key columns are the result's first ones, because the pivot item was ticked last and is
    // selected after them.
    const int keys = KeyCols - 1;
    const int groups = int(LastItems.size());
    const int item = ItemAt(TickedCount);
    const int p = Result.column(ItemCaption(item));
    const int jfSL = Result.column("借方数量"), jfJE = Result.column("借方金额"),
              dfSL = Result.column("贷方数量"), dfJE = Result.column("贷方金额");
    // Rows: one per distinct key, in the result's order.
    std::unordered_map<std::string, int> rowOf;
    std::vector<int> firstRecord;  // of each row
    std::vector<int> recordRow(Result.rows.size());
    std::string key;
    for (size_t i = 0; i < Result.rows.size(); ++i) {
        key.clear();
        // The separator keeps the parts of a key apart: "1" with "23" and "12" with "3" would
        // otherwise become the same row.
        for (int k = 0; k < keys; ++k) (key += Result.rows[i][k]) += '\x1f';
        // The next free row number is offered with each key; for a key already met, emplace keeps
        // the old number. firstRecord thus grows by one per new row and later supplies that row's
        // key texts.
        auto [it, fresh] = rowOf.emplace(key, int(firstRecord.size()));
        if (fresh) firstRecord.push_back(int(i));
        recordRow[i] = it->second;
    }
    std::unordered_map<std::string, int> groupOf;
    for (int g = 0; g < groups; ++g) groupOf[LastItems[g]] = g;

    const int dataRows = int(firstRecord.size());
    const int totalCols = KeyCols + 6 * (groups + 1);
    grid.setColCount(totalCols);
    grid.setRowCount(3 + dataRows + 1);
    // Four sums per row and group (the total group last).
    std::vector<std::vector<std::array<double, 4>>> sums(
        dataRows + 1, std::vector<std::array<double, 4>>(groups + 1, {0, 0, 0, 0}));
    for (size_t i = 0; i < Result.rows.size(); ++i) {
        const auto& rec = Result.rows[i];
        const auto g = groupOf.find(pivotText(item, p >= 0 ? rec[p] : std::string()));
        if (g == groupOf.end()) continue;
        const int r = recordRow[i];
        // These columns are read without a test for -1, so every statement must go on naming all
        // four.
        const double v[4] = {CellFigure(rec[jfSL]), CellFigure(rec[jfJE]), CellFigure(rec[dfSL]),
                             CellFigure(rec[dfJE])};
        for (int m = 0; m < 4; ++m) sums[r][g->second][m] += v[m];
    }
    // Adds each cell to its row's total group and to its column's total. The corner is summed from
    // the row totals afterwards, so it must not be added to here as well.
    for (int r = 0; r < dataRows; ++r)
        for (int g = 0; g < groups; ++g)
            for (int m = 0; m < 4; ++m) {
                sums[r][groups][m] += sums[r][g][m];
                sums[dataRows][g][m] += sums[r][g][m];
            }
    for (int r = 0; r < dataRows; ++r)
        for (int m = 0; m < 4; ++m) sums[dataRows][groups][m] += sums[r][groups][m];

    for (int m = 0; m < 6; ++m) {
        const int c = KeyCols + 6 * groups + m;
        grid.setCell(c, 1, "合计");
        grid.setCell(c, 2, kMeasures[m]);
        grid.setColWidth(c, 120);
    }
    for (int c = 1; c < totalCols; ++c) grid.setCell(c, 0, std::to_string(c));
    // Places the four sums among the six measures: quantities at 0 and 3, amounts at 2 and 5.
    // Offsets 1 and 4 are left for the prices.
    static const int kPlace[4] = {0, 2, 3, 5};
    for (int r = 0; r <= dataRows; ++r) {
        const int row = 3 + r;
        std::vector<std::string> cells(totalCols);
        cells[0] = std::to_string(row);
        if (r < dataRows)
            for (int k = 0; k < keys; ++k) cells[1 + k] = Result.rows[firstRecord[r]][k];
        else
            cells[1] = "合计";
        for (int g = 0; g <= groups; ++g) {
            const int base = KeyCols + 6 * g;
            const bool always = g == groups || r == dataRows;
            for (int m = 0; m < 4; ++m) {
                const double v = sums[r][g][m];
                // A data cell whose sum is 0 stays empty; the totals show every sum.
                if (always || v != 0) cells[base + kPlace[m]] = FigureText(v);
            }
            const auto& s = sums[r][g];
            // The price is derived from the cell's sums: quantity 4 and amount 10 give 2.5. It
            // stays empty, in the totals too, when the quantity or the price is 0.
            if (s[0] != 0 && s[1] / s[0] != 0) cells[base + 1] = FigureText(s[1] / s[0]);
            if (s[2] != 0 && s[3] / s[2] != 0) cells[base + 4] = FigureText(s[3] / s[2]);
        }
        grid.setRowCells(row, cells);
    }
    for (int r = 1; r <= 2; ++r) grid.setCell(0, r, std::to_string(r));
}

int UniversalSummary::ApplyValueColumns(IAnalysisGrid& grid, const std::array<bool, 6>& shown,
                                        bool lockLeft) const {
    // The measures stand in row 2 of the pivot table and in row 0 of the plain one. LastAsCol must
    // be as the run left it.
    const int header = LastAsCol ? 2 : 0;
    for (int c = 1; c < grid.colCount(); ++c) {
        const std::string h = grid.cell(c, header);
        int box = -1;
        if (h == "借方数量") box = 0;
        if (h == "借方单价" || h == "借方平均单价") box = 1;
        if (h == "借方金额") box = 2;
        if (h == "贷方数量") box = 3;
        if (h == "贷方单价" || h == "贷方平均单价") box = 4;
        if (h == "贷方金额") box = 5;
        // Columns are found by caption, so one box governs its measure in every pivot group and in
        // the total group. Key columns and the count match no box and keep their width.
        if (box >= 0) grid.setColWidth(c, shown[box] ? 120 : -1);
    }
    // The number of left columns to hold in place: all key columns, or just the row numbers.
    return lockLeft ? KeyCols : 1;
}
