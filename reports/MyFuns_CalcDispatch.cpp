// The name table of the formula language and the mapping of a call's arguments onto its
// handler's parameters.
#include <unordered_map>

#include "platform/text/Number.h"
#include "reports/MyFuns_Calc.h"

namespace {

// SplitCallArgs always fills this many slots, so a call with fewer arguments reads empty strings
// for the missing ones, never past the end.
constexpr size_t kMaxArgs = 200;

// One value for each handler method that CallFormulaFunction can reach. The switch there has no
// default, so a value added here needs its own case: without one the call would count as a success
// with an empty text.
enum class H {
    Unit,
    Unit2,
    Supervisor,
    Accountant,
    TaxNo,
    Year,
    Month,
    Day,
    YearMonth,
    Date,
    MonthRange,
    Quarter,
    Km,
    Cw,
    JfDf,
    Ye,
    FzItem,
    KmTexts,
    KmAmounts,
    FzTexts,
    FzAmounts,
    FzTexts2,
    FzAmounts2,
    KmFlow,
    CashIn,
    CashOut,
};

// A handler and its fixed parameters: a kind, mode or period code, and a side.
struct Entry {
    H handler;
    // What a and b mean depends on the handler. Entries that name only a handler leave both 0, and
    // the switch passes them on only where the method takes such a parameter.
    int a = 0;
    int b = 0;
};

using Table = std::unordered_map<std::string, Entry>;

// Gives all aliases of a function the same entry. emplace keeps the first entry of a name, so a
// name listed again later is ignored without notice.
void add(Table& t, std::initializer_list<const char*> names, Entry e) {
    for (const char* n : names) t.emplace(n, e);
}

// Built once, on the first call, and not changed afterwards, so references to its entries stay
// valid. Latin names must stand here in capitals because the lookup raises the written name first.
// A name may contain digits but not begin with one: the call scan skips leading digits, so 2YM
// would be looked up as YM.
const Table& nameTable() {
    static const Table table = [] {
        Table t;
        add(t, {"DWMC", "单位", "单位名称"}, {H::Unit});
        add(t, {"DWMC2", "单位2", "单位名称2"}, {H::Unit2});
        add(t, {"DWZG", "主管", "单位主管"}, {H::Supervisor});
        add(t, {"DWKJ", "会计主管", "会计", "单位会计"}, {H::Accountant});
        add(t, {"DWTID", "税号"}, {H::TaxNo});
        add(t, {"YEAR", "年"}, {H::Year});
        add(t, {"MONTH", "月"}, {H::Month});
        add(t, {"DAY", "日"}, {H::Day});
        add(t, {"YM", "年月"}, {H::YearMonth});
        add(t, {"YMD", "年月日"}, {H::Date});
        add(t, {"YM1M2", "起止月"}, {H::MonthRange});
        add(t, {"YQ", "季度"}, {H::Quarter});
        add(t, {"KM", "KJKM", "科目", "会计科目"}, {H::Km});
        add(t, {"CW", "ZANFELD", "计算", "财务"}, {H::Cw});
        // The first number separates the given month (3) from the moving month (4), the second the
        // debit side (0) from the credit side (1). The balances below use the same 3 and 4 and
        // have no side.
        add(t, {"JF1", "指定月借方"}, {H::JfDf, 3, 0});
        add(t, {"JF2", "移动月借方"}, {H::JfDf, 4, 0});
        add(t, {"DF1", "指定月贷方"}, {H::JfDf, 3, 1});
        add(t, {"DF2", "移动月贷方"}, {H::JfDf, 4, 1});
        add(t, {"YE1", "指定月余额"}, {H::Ye, 3});
        add(t, {"YE2", "移动月余额"}, {H::Ye, 4});
        // The mode picks the figure: 0 amount, 1 quantity, 2 unit price. The auxiliary sequences
        // below number their amounts the same way.
        add(t, {"辅助金额"}, {H::FzItem, 0});
        add(t, {"辅助数量"}, {H::FzItem, 1});
        add(t, {"辅助单价"}, {H::FzItem, 2});
        add(t, {"会计科目代码序列"}, {H::KmTexts, 1});
        add(t, {"会计科目名称序列"}, {H::KmTexts, 2});
        add(t, {"会计科目方向序列"}, {H::KmTexts, 3});
        add(t, {"会计科目金额序列"}, {H::KmAmounts});
        // The 横向 names share the entry of the plain ones, so a handler is not told which of the
        // two was written.
        add(t, {"辅助科目名称序列", "辅助科目名称横向序列"}, {H::FzTexts, 1});
        add(t, {"辅助科目备注序列", "辅助科目备注横向序列"}, {H::FzTexts, 2});
        add(t, {"辅助科目计量单位序列", "辅助科目计量单位横向序列"}, {H::FzTexts, 3});
        add(t, {"辅助科目金额序列", "辅助科目金额横向序列"}, {H::FzAmounts, 0});
        add(t, {"辅助科目数量序列", "辅助科目数量横向序列"}, {H::FzAmounts, 1});
        add(t, {"辅助科目单价序列", "辅助科目单价横向序列"}, {H::FzAmounts, 2});
        // The map compares whole names, so the ending 2 is enough to keep these apart from the
        // first family, whose calls carry their arguments in other places.
        add(t, {"辅助科目名称序列2", "辅助科目名称横向序列2"}, {H::FzTexts2, 1});
        add(t, {"辅助科目备注序列2", "辅助科目备注横向序列2"}, {H::FzTexts2, 2});
        add(t, {"辅助科目计量单位序列2", "辅助科目计量单位横向序列2"}, {H::FzTexts2, 3});
        add(t, {"辅助科目金额序列2", "辅助科目金额横向序列2"}, {H::FzAmounts2, 0});
        add(t, {"辅助科目数量序列2", "辅助科目数量横向序列2"}, {H::FzAmounts2, 1});
        add(t, {"辅助科目单价序列2", "辅助科目单价横向序列2"}, {H::FzAmounts2, 2});

        // Account flows, by period code.
        add(t, {"FLOW_THIS_YM", "本月科目流动", "本年本月科目流动"}, {H::KmFlow, 11});
        // The tens digit is the year, 1 this year and 2 last year. The units digit is the span: 1
        // the month, 2 the month range, 3 January to the month, 4 the quarter, 5 the whole year, 6
        // the month before. So 23 is last year's January to the report month.
        add(t, {"FLOW_THIS_YM1M2", "科目流动", "本年起止月科目流动"}, {H::KmFlow, 12});
        add(t, {"FLOW_THIS_Y1M", "本年累计科目流动", "本年一月至本月科目流动"}, {H::KmFlow, 13});
        add(t, {"本年本季科目流动", "本年本季度科目流动"}, {H::KmFlow, 14});
        add(t, {"FLOW_LAST_YM", "上年本月科目流动"}, {H::KmFlow, 21});
        add(t, {"FLOW_LAST_YM1M2", "上年同期科目流动", "上年起止月科目流动"}, {H::KmFlow, 22});
        add(t, {"上年一月至本月科目流动"}, {H::KmFlow, 23});
        add(t, {"上年本季科目流动", "上年本季度科目流动"}, {H::KmFlow, 24});
        add(t, {"FLOW_LAST_Y", "上年全年科目流动"}, {H::KmFlow, 25});

        // Cash inflows and outflows, by period code. IN and OUT read the range as CASHIN
        // and CASHOUT do; 上年累计… reads last year's January to the report month.
        add(t, {"CASHIN_THIS_YM", "本年本月流入", "本年本月现金流入"}, {H::CashIn, 11});
        add(t, {"CASHOUT_THIS_YM", "本年本月流出", "本年本月现金流出"}, {H::CashOut, 11});
        add(t,
            {"CASHIN", "CASHIN_THIS_YM1M2", "流入", "现金流入", "本年起止月流入",
             "本年起止月现金流入", "IN"},
            {H::CashIn, 12});
        add(t,
            {"CASHOUT", "CASHOUT_THIS_YM1M2", "流出", "现金流出", "本年起止月流出",
             "本年起止月现金流出", "OUT"},
            {H::CashOut, 12});
        add(t,
            {"CASHIN_THIS_Y1M", "本年累计流入", "本年累计现金流入", "本年一月至本月流入",
             "本年一月至本月现金流入"},
            {H::CashIn, 13});
        add(t,
            {"CASHOUT_THIS_Y1M", "本年累计流出", "本年累计现金流出", "本年一月至本月流出",
             "本年一月至本月现金流出"},
            {H::CashOut, 13});
        add(t, {"本年本季流入", "本年本季度流入", "本年本季现金流入", "本年本季度现金流入"},
            {H::CashIn, 14});
        add(t, {"本年本季流出", "本年本季度流出", "本年本季现金流出", "本年本季度现金流出"},
            {H::CashOut, 14});
        // Code 16 exists for cash flows only; the account flows have no entry for the previous
        // month.
        add(t, {"CASHIN_THIS_YM0", "本年上月流入", "本年上月现金流入"}, {H::CashIn, 16});
        add(t, {"CASHOUT_THIS_YM0", "本年上月流出", "本年上月现金流出"}, {H::CashOut, 16});
        add(t, {"CASHIN_LAST_YM", "上年本月流入", "上年本月现金流入"}, {H::CashIn, 21});
        add(t, {"CASHOUT_LAST_YM", "上年本月流出", "上年本月现金流出"}, {H::CashOut, 21});
        add(t,
            {"CASHIN_LAST_YM1M2", "上年同期流入", "上年同期现金流入", "上年起止月流入",
             "上年起止月现金流入"},
            {H::CashIn, 22});
        add(t,
            {"CASHOUT_LAST_YM1M2", "上年同期流出", "上年同期现金流出", "上年起止月流出",
             "上年起止月现金流出"},
            {H::CashOut, 22});
        add(t, {"上年一月至本月流入", "上年一月至本月现金流入", "上年累计流入", "上年累计现金流入"},
            {H::CashIn, 23});
        add(t, {"上年一月至本月流出", "上年一月至本月现金流出", "上年累计流出", "上年累计现金流出"},
            {H::CashOut, 23});
        add(t, {"上年本季流入", "上年本季度流入", "上年本季现金流入", "上年本季度现金流入"},
            {H::CashIn, 24});
        add(t, {"上年本季流出", "上年本季度流出", "上年本季现金流出", "上年本季度现金流出"},
            {H::CashOut, 24});
        add(t, {"CASHIN_LAST_Y", "上年全年流入", "上年全年现金流入"}, {H::CashIn, 25});
        add(t, {"CASHOUT_LAST_Y", "上年全年流出", "上年全年现金流出"}, {H::CashOut, 25});
        return t;
    }();
    return table;
}

// Changes only the bytes a to z, so cw finds CW without depending on the locale.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// An empty string counts as blank too, which joinAccounts relies on for its first argument. Only
// spaces are blank here, not tabs.
bool blankText(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A cash-flow call's accounts: the non-empty arguments joined by ",", the first non-blank
// one first.
std::string joinAccounts(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& a : args) {
        if (a.empty()) continue;
        // A blank start is overwritten, not extended: the arguments " ", "1001", "1002" give
        // "1001,1002". A blank argument after a real one is still appended.
        if (blankText(joined))
            joined = a;
        else
            joined += "," + a;
    }
    return joined;
}

// The text goes back into the formula as it is, sign included: a -50 behind a minus gives 100--50,
// which EvalFinalArithmetic reads as 100+50.
std::string numberText(double v) { return num::text15(v); }

}  // namespace

// The sequence methods have a body, so handlers without sequence data need not override them. The
// exception ends in CallFormulaFunction as false, and a sequence name then fails like an unknown
// one.
std::string FormulaHandlers::ListKmTexts(const std::string&, int) {
    throw FormulaCallFailed("no sequence data");
}
double FormulaHandlers::ListKmAmounts(const std::string&, const std::string&, const std::string&) {
    throw FormulaCallFailed("no sequence data");
}
std::string FormulaHandlers::ListFzTexts(const std::string&, int) {
    throw FormulaCallFailed("no sequence data");
}
double FormulaHandlers::ListFzAmounts(const std::string&, const std::string&, const std::string&,
                                      int) {
    throw FormulaCallFailed("no sequence data");
}
std::string FormulaHandlers::ListFzTexts2(const std::string&, int) {
    throw FormulaCallFailed("no sequence data");
}
double FormulaHandlers::ListFzAmounts2(const std::string&, const std::string&, const std::string&,
                                       const std::string&, int) {
    throw FormulaCallFailed("no sequence data");
}

// Splits the call, finds its name in the table and lets the switch map the arguments by position.
// Surplus arguments are ignored, except by the cash flows, which take them all. When this serves
// as the FormulaCall of ReplaceFormulaCalls, a false ends the whole formula, not just this call.
bool CallFormulaFunction(std::string_view callText, FormulaHandlers& h, std::string& value) {
    value.clear();
    std::string written;
    std::vector<std::string> args;
    const int commas = SplitCallArgs(callText, written, args, kMaxArgs);
    // Arguments past the capacity are dropped by the split but their commas still counted, which
    // is how the excess shows: 199 commas make 200 arguments and pass, 200 commas throw.
    if (size_t(commas) >= kMaxArgs) throw FormulaEvalError("more than 200 arguments in a call");
    // A text without "(" is all name, so 单位 alone works like 单位(). The name is not trimmed here.
    const auto it = nameTable().find(upperAscii(written));
    if (it == nameTable().end()) return false;
    const Entry& e = it->second;
    const int count = commas + 1;  // k commas make k+1 arguments, the last perhaps empty
    // Numbered from 1 as in the formula. No check is needed while n stays within 1 to kMaxArgs.
    auto arg = [&](int n) -> const std::string& { return args[size_t(n - 1)]; };
    try {
        switch (e.handler) {
            case H::Unit:
                value = h.GetUnitNameText();
                break;
            case H::Unit2:
                value = h.GetUnitName2Text();
                break;
            case H::Supervisor:
                value = h.GetSupervisorText();
                break;
            case H::Accountant:
                value = h.GetAccountantText();
                break;
            case H::TaxNo:
                value = h.GetTaxNoText();
                break;
            case H::Year:
                value = h.GetYearText(arg(1));
                break;
            case H::Month:
                value = h.GetMonthText(arg(1));
                break;
            case H::Day:
                value = h.GetDayText(arg(1));
                break;
            case H::YearMonth:
                value = h.GetYearMonthText(arg(1), arg(2));
                break;
            case H::Date:
                value = h.GetDateText();
                break;
            case H::MonthRange:
                value = h.GetMonthRangeText();
                break;
            case H::Quarter:
                value = h.GetQuarterText();
                break;
            case H::Km:
                value = h.GetKmName(arg(1), arg(2));
                break;
            // The defaults depend on the number of arguments, not on whether they are empty:
            // cw(1001,6) has count 2 and gets month "0", while cw(1001,6,) has count 3 and passes
            // an empty month.
            case H::Cw:
                // "1.11" stands for an amount not given.
                value =
                    numberText(h.CalcCw(arg(1), arg(2), count < 3 ? "0" : arg(3),
                                        count < 4 ? "1.11" : arg(4), count < 5 ? "1.11" : arg(5)));
                break;
            case H::JfDf:
                value = numberText(h.CalcJfDf(e.a, e.b, arg(1), arg(2)));
                break;
            case H::Ye:
                value = numberText(h.CalcYe(e.a, arg(1), arg(2)));
                break;
            case H::FzItem:
                value = numberText(h.CalcFzItem(arg(1), arg(2), arg(3), arg(4), arg(5), e.a));
                break;
            case H::KmTexts:
                value = h.ListKmTexts(arg(1), e.a);
                break;
            case H::KmAmounts:
                // The expanded call is Name(filter,item,level,month), and MarkSequenceCall puts
                // the row's key in front. So the key is argument 1, the item 3 and the month 5;
                // the filter and level in 2 and 4 are not needed for a single row.
                value = numberText(h.ListKmAmounts(arg(1), arg(3), arg(5)));
                break;
            case H::FzTexts:
                value = h.ListFzTexts(arg(1), e.a);
                break;
            case H::FzAmounts:
                // Behind the key stand the code and the item; the row limit and account prefixes
                // that follow them are not passed on.
                value = numberText(h.ListFzAmounts(arg(1), arg(2), arg(3), e.a));
                break;
            case H::FzTexts2:
                value = h.ListFzTexts2(arg(1), e.a);
                break;
            case H::FzAmounts2:
                // This family's calls do carry a month, as argument 4 behind key, code and item.
                value = numberText(h.ListFzAmounts2(arg(1), arg(2), arg(3), arg(4), e.a));
                break;
            case H::KmFlow:
                value = numberText(h.CalcKmFlow(e.a, arg(1), arg(2)));
                break;
            case H::CashIn:
                // Takes any number of accounts, so all slots are joined; the unused ones are empty
                // and drop out.
                value = numberText(h.CalcCashIn(e.a, joinAccounts(args)));
                break;
            case H::CashOut:
                value = numberText(h.CalcCashOut(e.a, joinAccounts(args)));
                break;
        }
    } catch (const FormulaEvalError&) {
        // Must come before the general handler, which would otherwise turn a formula beyond its
        // limits into an ordinary failed call with a different error text.
        throw;
    } catch (const std::exception&) {
        value.clear();
        return false;
    }
    return true;
}
