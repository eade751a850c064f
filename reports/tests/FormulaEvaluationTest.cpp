// The evaluation of formulas over a stand-in for the dispatcher: cw(1002,6) is 100,
// cw(1001,6) is -50, 计算 and 财务 are other names of cw; bad() fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "reports/MyFuns_Calc.h"

namespace {

// The one text reported for any of its sixteen forbidden pairs, whichever was met. "--" is not
// among them, so 5--3 is computed, while 2*-3 is refused for its "*-".
const char* const kPairsMessage =
    "非法字串：\r(*  (/  *)  /)  +)  -)  +*  +/  -*  -/  *+  *-  */  /+  /-  /*";

// Runs EvalFormula against a fixed table of calls. stub() supplies the callback, eval() passes it
// on and gathers the result, and calls keeps every call text handed over, so a test can check both
// the value and what the evaluator asked for.
class FormulaTest : public ::testing::Test {
protected:
    // The callback holds this, so it must not outlive the fixture. It notes the call before
    // looking it up, which means a failing call is recorded too, and it leaves value untouched
    // when it returns false.
    FormulaCall stub() {
        return [this](const std::string& call, std::string& value) {
            calls.push_back(call);
            static const std::map<std::string, std::string> known = {
                {"cw(1002,6)", "100"},    {"CW(1002,6)", "100"}, {"计算(1002,6)", "100"},
                {"财务(1002,6)", "100"},  {"cw(1001,6)", "-50"}, {"cw(1001,6,6)", "7"},
                {"km(1001)", "库存现金"}, {"cw(1003,6)", "0.5"},
            };
            // The lookup is by exact text, so a key must be spelled as the evaluator passes the
            // call: letter case kept, which is why CW has its own entry, and arguments already
            // computed.
            auto it = known.find(call);
            if (it == known.end()) return false;
            value = it->second;
            return true;
        };
    }
    struct Outcome {
        bool ok;
        std::string value, error;
    };
    // Value and error start empty for each formula, but calls is not cleared and grows over all
    // evaluations of one test.
    Outcome eval(const std::string& formula) {
        Outcome o;
        o.ok = EvalFormula(formula, o.value, o.error, stub());
        return o;
    }
    std::vector<std::string> calls;
};

}  // namespace

// Plain arithmetic goes through without the callback. A refused formula comes back unchanged in
// value, with the reason in error; division by zero is no refusal and gives 0. A typed 5--3 gives
// 2 while 5-(-3) gives 8, so the bracket must not be dropped as if it made no difference.
TEST_F(FormulaTest, ArithmeticAndItsChecks) {
    struct Case {
        const char* formula;
        const char* value;
        const char* error;
    } cases[] = {
        {"1+2*3", "7", ""},
        {"(1+2)*3", "9", ""},
        {"8/2*2", "8", ""},
        {"10/0", "0", ""},
        {"5--3", "2", ""},
        {"5-(-3)", "8", ""},
        {"2*(-3)", "-6", ""},
        {"1-(2-5)*2", "7", ""},
        {"2*-3", "2*-3", kPairsMessage},
        {"１２×３", "36", ""},
        {"（1+2）", "3", ""},
        {"[1+2]*{3}", "9", ""},
        {")(", ")(", "非法字串：\r)("},
        {")1+2(", ")1+2(", "非法字串：\r)1"},
        {"(1+2", "(1+2", "括号不匹配"},
        {"1/3", "0.333333333333333", ""},
        {"   ", "", ""},
        {"　", "", ""},
        {"1E300*1E300", "1E300*1E300", "四则运算出现错误"},
        // Products of negative brackets: the sign the first fold writes before a negative
        // product reads as one sign.
        {"(1-3)*(2-5)", "6", ""},
        {"-3*(-2)", "6", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Outcome o = eval(c.formula);
        // Success and an empty error must go together; neither may occur alone.
        EXPECT_EQ(o.ok, std::string(c.error).empty());
        EXPECT_EQ(o.value, c.value);
        EXPECT_EQ(o.error, c.error);
    }
    // No row may reach the callback, so the E of 1E300 must not be taken for the name of a
    // function.
    EXPECT_TRUE(calls.empty());
}

TEST_F(FormulaTest, SignsBeforeBracketsAndExponentOperands) {
    EXPECT_EQ(eval("-(3-5)+2").value, "4");
    EXPECT_EQ(eval("1.5e3+1").value, "1501");
    EXPECT_EQ(eval("cw(1002,6)-(3-5)*1.5e1").value, "130");
}

// The number of digits shows which way the last arithmetic went: eight decimals from the script,
// fifteen digits from the passes. Signs are the delicate part: in cw(1002,6)-(0-3)*(0-2) the
// product is 6 and the result 100-6 = 94.
TEST_F(FormulaTest, CallsAreReplacedAndTheFinalArithmeticComputed) {
    struct Case {
        const char* formula;
        const char* value;
    } cases[] = {
        {"cw(1002,6)", "100"},
        {"CW(1002,6)*0.1", "10"},
        {"cw(1002,6)/3", "33.33333333"},         // the script evaluator, 8 decimals
        {"计算(1002,6)/3", "33.3333333333333"},  // no name of a data function: the passes
        {"财务(1002,6)/3", "33.3333333333333"},
        {"cw(1002,6)*0+1/3", "0.33333333"},
        {"100-cw(1001,6)", "150"},  // the script refuses 100--50; the passes read it
        {"cw(1001,6)-cw(1001,6)", "0"},
        {"-cw(1001,6)", "50"},
        {"cw(1002,6)/0", "0"},    // Infinity is no number: the passes divide by zero as 0
        {"cw(1001,6,2*3)", "7"},  // arithmetic inside the arguments first
        {"km(1001)", "库存现金"},
        {"cw(1003,6)+cw(1003,6)", "1"},
        // The changed rows: never "100---6" or "-+94".
        {"cw(1002,6)-(0-3)*(0-2)", "94"},
        {"-3*(0-2)+cw(1002,6)", "106"},
        {"cw(1002,6)-3*(0-2)", "106"},
        {"cw(1002,6)-(-3)", "103"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Outcome o = eval(c.formula);
        EXPECT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.value, c.value);
        EXPECT_EQ(o.error, "");
    }
    // The callback must have received the computed month: 2*3 becomes 6 first, as the table has no
    // entry for cw(1001,6,2*3).
    EXPECT_NE(std::find(calls.begin(), calls.end(), "cw(1001,6,6)"), calls.end());
}

// Two messages are kept apart. A call the callback refuses gives the first, even inside a cwif
// condition; a cwif with too few or too many arguments, with a condition that does not evaluate,
// or with something around it gives the second.
TEST_F(FormulaTest, FailedCallsAndMalformedCwifFailTheFormula) {
    struct Case {
        const char* formula;
        const char* error;
    } cases[] = {
        {"cww(1001,6)", "函数计算出错！"},        // an unknown name
        {"cw(1002,6)+bad(1)", "函数计算出错！"},  // one failed call fails all
        {"bad(1)+cw(1002,6)", "函数计算出错！"},
        {"cwif(cw(1002,6)>0,1)", "函数计算出现错误"},
        {"cwif(cw(1002,6)>0,1,2,3)", "函数计算出现错误"},
        {"cwif(cw(1002,6)=0,1,2)", "函数计算出现错误"},  // "=" assigns in the script
        {"cwif(bad(1)>0,1,2)", "函数计算出错！"},
        {"1+cwif(cw(1002,6)>0,1,2)", "函数计算出现错误"},  // not one cwif call
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Outcome o = eval(c.formula);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.error, c.error);
    }
}

// Calls are replaced before the condition is judged. With 100 and -50, the difference 150 exceeds
// 149 and selects 1; -50*2 is -100, which meets <=-100 and selects 3. The chosen branch may be
// arithmetic itself: (100+1)*2 is 202.
TEST_F(FormulaTest, CwifDecidesByTheScript) {
    struct Case {
        const char* formula;
        const char* value;
    } cases[] = {
        {"cwif(cw(1002,6)>=0,cw(1002,6),0)", "100"},
        {"cwif(cw(1001,6)>=0,cw(1001,6),0)", "0"},
        {"cwif(cw(1002,6)<>0,1,2)", "1"},  // "<>" as the formula reference teaches it
        {"cwif(cw(1002,6)＞0,1,2)", "1"},
        {"cwif(cw(1002,6)-cw(1001,6)>149,1,2)", "1"},  // 100--50 in a condition
        {"cwif(cw(1001,6)*2<=-100,3,4)", "3"},
        {"cwif(cw(1002,6)>0,(cw(1002,6)+1)*2,0)", "202"},
        {"CWIF(cw(1002,6)>0,1,2)", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Outcome o = eval(c.formula);
        EXPECT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.value, c.value);
    }
}

TEST(FormulaText, NormaliseCheckAndSplit) {
    // Full-width brackets, commas, digits, comparison signs and curly quotes all become their
    // plain forms, and the outer blanks go.
    EXPECT_EQ(NormalizeFormula(" cwif（cw(1002，6)＞＝０,“1”,‘2’） "),
              "cwif(cw(1002,6)>=0,\"1\",'2')");
    // The plus inside a run of signs is dropped, but the two minus signs are not merged.
    EXPECT_EQ(NormalizeFormula("5-+-3"), "5--3");
    std::string error;
    EXPECT_TRUE(CheckFormulaSyntax("cwif(cw(1,6)>0,cw(1,6),0)", error));
    EXPECT_TRUE(CheckFormulaSyntax("cw(1,6)<=cw(2,6)", error));
    // A letter straight after a closing bracket is refused, and the message quotes just the two
    // offending characters.
    EXPECT_FALSE(CheckFormulaSyntax("cw(1,6)a", error));
    EXPECT_EQ(error, "非法字串：\r)a");

    std::vector<std::string> calls;
    // Unlike the scan that replaces calls, the comparison signs start a call here.
    EXPECT_EQ(SplitFormulaCalls("cw(1,6)+km(2)*3>=年月(-1)", calls), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"cw(1,6)", "km(2)", ">=年月(-1)"}));
    // With a limit of 2 the third call is left out, and the list is refilled rather than added to:
    // it held three entries before.
    EXPECT_EQ(SplitFormulaCalls("a(1)+b(2)+c(3)", calls, 2), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a(1)", "b(2)"}));

    std::string name;
    std::vector<std::string> args;
    // The result is the index of the last argument, not their number: four arguments, one of them
    // empty, give 3. Quotes are stripped and the name keeps its case.
    EXPECT_EQ(SplitCallArgs("Cw(\"1001\",'6',,x)", name, args), 3);
    EXPECT_EQ(name, "Cw");
    // Reading five entries relies on args being longer than the four arguments found, with the
    // unused ones empty.
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 5),
              (std::vector<std::string>{"1001", "6", "", "x", ""}));
    EXPECT_EQ(SplitCallArgs("单位()", name, args), 0);
    EXPECT_EQ(name, "单位");
    EXPECT_EQ(SplitCallArgs("abc", name, args), 0);
    EXPECT_EQ(name, "abc");
}

// Exactly 500 calls are accepted and the 501st is refused.
TEST(FormulaText, LimitsOfCallsAndArguments) {
    auto ok = [](const std::string&, std::string& v) {
        v = "1";
        return true;
    };
    std::string formula = "a0(1)";
    for (int i = 1; i < 500; ++i) formula += "+a" + std::to_string(i) + "(1)";
    // 500 results of one character and the 499 plus signs between them make 999.
    EXPECT_EQ(ReplaceFormulaCalls(formula, ok).size(), 999u);
    formula += "+a500(1)";
    EXPECT_THROW(ReplaceFormulaCalls(formula, ok), FormulaEvalError);
    std::string value, error;
    // ReplaceFormulaCalls throws, but EvalFormula must turn the same overflow into false and a
    // message.
    EXPECT_FALSE(EvalFormula(formula, value, error, ok));
    EXPECT_EQ(error, "函数计算出现错误");
}
