// The name table and the argument mapping, over handlers that record what they are handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/MyFuns_Calc.h"

namespace {

// Stands in for the real handlers: each override puts its own tag before its arguments, joins them
// with '|' and passes the string to text() or number(). One comparison with last then proves which
// handler was reached, the order of the arguments and what was filled in for those left out. Each
// tag must stay unique, or a call sent to the wrong handler could pass.
class Recorder : public FormulaHandlers {
public:
    std::string last;  // handler and the texts it was handed, joined by '|'
    double result = 0;
    // When set, text handlers throw FormulaCallFailed and number handlers a std::runtime_error, so
    // both exception types reach the dispatcher.
    bool fail = false;

    std::string text(const std::string& what) {
        last = what;
        if (fail) throw FormulaCallFailed("x");
        // The prefix shows that the value came back from the handler and was not copied from the
        // call.
        return "T:" + what;
    }
    double number(const std::string& what) {
        last = what;
        if (fail) throw std::runtime_error("a database failure");
        return result;
    }
    std::string GetUnitNameText() override { return text("单位"); }
    std::string GetUnitName2Text() override { return text("单位2"); }
    std::string GetSupervisorText() override { return text("主管"); }
    std::string GetAccountantText() override { return text("会计"); }
    std::string GetTaxNoText() override { return text("税号"); }
    std::string GetYearText(const std::string& f) override { return text("年|" + f); }
    std::string GetMonthText(const std::string& f) override { return text("月|" + f); }
    std::string GetDayText(const std::string& f) override { return text("日|" + f); }
    std::string GetYearMonthText(const std::string& s, const std::string& f) override {
        return text("年月|" + s + "|" + f);
    }
    std::string GetDateText() override { return text("年月日"); }
    std::string GetMonthRangeText() override { return text("起止月"); }
    std::string GetQuarterText() override { return text("季度"); }
    std::string GetKmName(const std::string& c, const std::string& m) override {
        return text("km|" + c + "|" + m);
    }
    double CalcCw(const std::string& c, const std::string& i, const std::string& m,
                  const std::string& a1, const std::string& a2) override {
        return number("cw|" + c + "|" + i + "|" + m + "|" + a1 + "|" + a2);
    }
    double CalcJfDf(int k, int s, const std::string& c, const std::string& m) override {
        // The two numbers tell apart names that share this handler: JF1 gives 3 and 0, df1 gives 3
        // and 1, DF2 gives 4 and 1.
        return number("jfdf|" + std::to_string(k) + "|" + std::to_string(s) + "|" + c + "|" + m);
    }
    double CalcYe(int k, const std::string& c, const std::string& m) override {
        return number("ye|" + std::to_string(k) + "|" + c + "|" + m);
    }
    double CalcFzItem(const std::string& c, const std::string& n, const std::string& i,
                      const std::string& m, const std::string& nm, int mode) override {
        // One handler serves three names, told apart by the mode written last: 0 for 辅助金额, 1 for
        // 辅助数量, 2 for 辅助单价.
        return number("fz|" + c + "|" + n + "|" + i + "|" + m + "|" + nm + "|" +
                      std::to_string(mode));
    }
    double CalcKmFlow(int p, const std::string& f, const std::string& t) override {
        return number("flow|" + std::to_string(p) + "|" + f + "|" + t);
    }
    double CalcCashIn(int p, const std::string& a) override {
        // The account list arrives as a single text with its commas kept and empty entries
        // dropped, so (112,,6001,6051) is recorded as 112,6001,6051.
        return number("in|" + std::to_string(p) + "|" + a);
    }
    double CalcCashOut(int p, const std::string& a) override {
        return number("out|" + std::to_string(p) + "|" + a);
    }
};

}  // namespace

// Where an argument is left out, the dispatcher supplies a default, but one written empty stays
// empty: cw(1001,6) hands over month 0, cw(1001,6,) an empty month. The two amounts of cw default
// to 1.11 each. Other handlers get an empty text for what is missing, as df1(1002) shows.
TEST(Dispatch, NamesAndAliasesReachTheirHandlersWithTheirArguments) {
    struct Case {
        const char* call;
        const char* handed;
    } cases[] = {
        {"cw(1001,6)", "cw|1001|6|0|1.11|1.11"},
        {"CW(1001,6)", "cw|1001|6|0|1.11|1.11"},
        {"Cw(1001,6)", "cw|1001|6|0|1.11|1.11"},
        {"财务(1001,6)", "cw|1001|6|0|1.11|1.11"},
        {"计算(1001,6)", "cw|1001|6|0|1.11|1.11"},
        {"ZANFELD(1001,6)", "cw|1001|6|0|1.11|1.11"},
        {"cw(1001,6,)", "cw|1001|6||1.11|1.11"},  // a trailing comma: an empty month
        {"cw(1001,6,-1,5000)", "cw|1001|6|-1|5000|1.11"},
        {"cw(1001,6,0,5000,8000)", "cw|1001|6|0|5000|8000"},
        {"cw(\"1001\",'6')", "cw|1001|6|0|1.11|1.11"},  // quotes dropped
        {"cw()", "cw|||0|1.11|1.11"},
        {"JF1(1002,3)", "jfdf|3|0|1002|3"},
        {"移动月借方(1002,-1)", "jfdf|4|0|1002|-1"},
        {"df1(1002)", "jfdf|3|1|1002|"},
        {"DF2(1002,-2)", "jfdf|4|1|1002|-2"},
        {"ye1(1002,0)", "ye|3|1002|0"},
        {"移动月余额(1002,-1)", "ye|4|1002|-1"},
        {"辅助金额(1122,甲公司,6)", "fz|1122|甲公司|6|||0"},
        {"辅助数量(1122,甲,6,0,1)", "fz|1122|甲|6|0|1|1"},
        {"辅助单价(1122,甲,6)", "fz|1122|甲|6|||2"},
        {"科目流动(1002,1001)", "flow|12|1002|1001"},
        {"本月科目流动(2202,1405)", "flow|11|2202|1405"},
        {"上年全年科目流动(2202,1405)", "flow|25|2202|1405"},
        {"本年本月现金流入(112,6001,6051)", "in|11|112,6001,6051"},
        {"本年本月现金流入(112,,6001,6051)", "in|11|112,6001,6051"},
        {"本年本月现金流入(,112)", "in|11|112"},
        {"流入()", "in|12|"},
        {"cashout_last_y(2211)", "out|25|2211"},
        {"本年上月流出(2211)", "out|16|2211"},
        {"IN(6001)", "in|12|6001"},
        {"out(2211)", "out|12|2211"},
        {"上年累计流入(6001)", "in|23|6001"},
        {"上年累计现金流出(2211)", "out|23|2211"},
        {"上年一月至本月现金流出(2211)", "out|23|2211"},
        {"km(1001,3)", "km|1001|3"},
        {"会计科目(1001)", "km|1001|"},
        {"month(-1)", "月|-1"},
        {"Month(-1)", "月|-1"},
        {"月(-1)", "月|-1"},
        {"DAY(1)", "日|1"},
        {"年月(-1,1)", "年月|-1|1"},
        {"dwmc()", "单位"},
        {"单位名称2()", "单位2"},
        {"单位主管()", "主管"},
        {"会计主管()", "会计"},
        {"dwtid()", "税号"},
        {"ymd()", "年月日"},
        {"YM1M2()", "起止月"},
        {"yq()", "季度"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // A new recorder for each case, so a call that reaches no handler leaves last empty
        // instead of keeping the previous match.
        Recorder r;
        std::string value;
        EXPECT_TRUE(CallFormulaFunction(c.call, r, value));
        EXPECT_EQ(r.last, c.handed);
    }
}

TEST(Dispatch, NumbersAreWrittenWithFifteenDigits) {
    Recorder r;
    std::string value;
    for (auto [number, text] :
         std::vector<std::pair<double, const char*>>{{1234.5, "1234.5"},
                                                     {-0.1, "-0.1"},
                                                     {1.0 / 3, "0.333333333333333"},
                                                     {0, "0"},
                                                     {1e-6, "1E-6"},
                                                     {123456789012.34, "123456789012.34"}}) {
        r.result = number;
        EXPECT_TRUE(CallFormulaFunction("cw(1001,6)", r, value));
        EXPECT_EQ(value, text);
    }
    // A text result passes through unformatted and replaces the number left in value by the loop.
    EXPECT_TRUE(CallFormulaFunction("单位()", r, value));
    EXPECT_EQ(value, "T:单位");
}

TEST(Dispatch, UnknownNamesFailedHandlersAndLimits) {
    Recorder r;
    // Starts non-empty so that the check after the unknown name can see the value being cleared.
    std::string value = "old";
    EXPECT_FALSE(CallFormulaFunction("abc(1)", r, value));
    EXPECT_EQ(value, "");
    // The whole name has to match; beginning with a known one such as cw is not enough.
    EXPECT_FALSE(CallFormulaFunction("cww(1001,6)", r, value));
    EXPECT_FALSE(CallFormulaFunction("会计科目名称序列(1001)", r, value));  // no sequence data
    // The next two calls fail in different ways, cw with a std::runtime_error and 单位 with
    // FormulaCallFailed. Both must come back as false, with no exception reaching the caller.
    r.fail = true;
    EXPECT_FALSE(CallFormulaFunction("cw(1001,6)", r, value));
    EXPECT_FALSE(CallFormulaFunction("单位()", r, value));
    r.fail = false;

    // Left without its closing bracket so that the list can grow: one argument here and 199 from
    // the loop make 200, the most a call may have.
    std::string call = "流入(1";
    for (int i = 0; i < 199; ++i) call += ",1";
    EXPECT_TRUE(CallFormulaFunction(call + ")", r, value));  // 200 arguments
    // The 201st argument is reported by an exception, unlike an unknown name or a failed handler,
    // which return false.
    EXPECT_THROW(CallFormulaFunction(call + ",1)", r, value), FormulaEvalError);
}
