#pragma once
// The rules of an account set's automatic period-end vouchers (期末自动生成凭证): the rule
// row of pzAutoMcGL2 as a record, the next free rule number, the validity interval and
// the timing, the texts the rule list shows for a rule, and the two changes the list
// makes itself: deleting a rule and storing a new order.
//
// Promises: a delete (the rule with its lines and tax sub-entries) and a new order (xh
// 1..n) each run in one transaction, so a failure leaves the tables as they were; values
// are bound. Nothing here shows a message: failures reach the caller as db::Error.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

// The rule list's statement, every rule in generation order.
inline constexpr const char* kRuleListSql = "select * from pzAutoMcGL2 order by xh,lb,bh ";

// Categories (LB), stored as the digit text.
enum class RuleCategory {
    Custom = 0,        // 自定义类
    SalesCost = 1,     // 销售成本结转类
    CarryForward = 2,  // 通用结转类
    Depreciation = 3,  // 计提折旧类
    Offset = 4,        // 科目余额对冲类
    Amortisation = 5,  // 摊销或预提类
    Tax = 6,           // 计提税费类
};

// The rule row as the list reads it (integers 0, texts empty, bz "0" when reset).
struct AutoPzRuleRecord {
    int xh = 0, bh = 0, fjs = 0, iWhere = 0, iWhen = 0;
    int beginY = 0, beginM = 0, endY = 0, endM = 0;
    int km_cb_Fzdm1 = 0, km_dj = 0, toKjfx = 0, toFzdm1 = 0, toUseYe = 0;
    std::string LB{}, zy0{}, km_sp{}, km_sr{}, km_cb{}, toKjdm{}, bz = "0";
};

// The record reset, then filled from the query's current row when it has one.
AutoPzRuleRecord ReadRuleRecord(db::RecordSet& rules);

// The highest bh among the rules, 0 when there is none; a new rule takes it plus 1.
int NextRuleNumber(const db::Database& set);
int NextRuleNumber(db::RecordSet& rules);

// ----- Validity and timing ------------------------------------------------------------------

// The editor's validity choice (cmb_period's items).
enum class ValidityChoice {
    Forever = 0,    // 永久
    UntilEnd = 1,   // 开始　→　某结束年月
    FromBegin = 2,  // 某开始年月　→　永久
    Between = 3,    // 某开始年月　→　某结束年月
};
struct RulePeriod {
    int beginY = 0, beginM = 0, endY = 0, endM = 0;
    bool operator==(const RulePeriod&) const = default;
};
// The four columns of a choice and the four edit values: Forever all 0, UntilEnd the
// begin pair 0, FromBegin the end pair 0.
RulePeriod PeriodOfChoice(ValidityChoice choice, int y1, int m1, int y2, int m2);
// The choice the editor shows for stored columns.
ValidityChoice ChoiceOfPeriod(const RulePeriod& period);
// Whether (Year, Month) lies in the interval, both bounds included; an end year of 0
// counts as 9999 and an end month of 0 as 12; a begin of 0/0 lies before every period.
bool PeriodContains(const RulePeriod& period, int year, int month);
RulePeriod PeriodOf(const AutoPzRuleRecord& rule);

// Whether a timing falls on a month: 1 at quarter end (3, 6, 9, 12), 2 in December, 3
// never (paused), any other value every month.
bool TimingFallsOn(int iWhen, int month);

// ----- The list's texts ---------------------------------------------------------------------

// By the first character of LB: "自定义类", "商品销售成本结转类", …; empty for others.
std::string RuleCategoryText(std::string_view lb);
// 0 "每月末", 1 "每季度末", 2 "年末", 3 "暂停"; empty for others.
std::string RuleTimingText(int iWhen);
// "永久", "开始→2025年12月", "2024年4月→永久", "2024年4月→2025年3月".
std::string RuleValidityText(const AutoPzRuleRecord& rule);
// Column 5 (结转内容): carry-forward rules by toUseYe and bz, offsets "km_sp, toKjdm".
std::string RuleContentText(const AutoPzRuleRecord& rule);
// Column 6 (结转方式): carry-forward "转到 3131 的贷方", offsets by their mode.
std::string RuleModeText(const AutoPzRuleRecord& rule);

// One row of the rule grid: columns 0 生成顺序 to 6 结转方式, 7 bh and 8 "T"/"F" (whether
// the bookkeeping month lies in the validity interval).
struct RuleListRow {
    std::array<std::string, 9> cells{};
};
// The rows of every rule of the query, in its order.
std::vector<RuleListRow> RuleListRows(db::RecordSet& rules, int jzYear, int jzMonth);
// Whether the list greys the row out: paused, or the bookkeeping month outside.
bool RuleRowGrey(const RuleListRow& row);

// ----- Changes of the list ------------------------------------------------------------------

// Deletes the rule with its lines and tax sub-entries, in one transaction.
void DeleteRule(const db::Database& set, int bh);
// Gives the rules xh 1, 2, 3 … in the order of their numbers, in one transaction.
void SaveRuleOrder(const db::Database& set, const std::vector<int>& bhInOrder);
