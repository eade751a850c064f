/*
 * Feeds expression texts to Evaluate and checks the kind, number or Boolean that comes back.
 * Tables of texts cover arithmetic, comparisons and logic, non-finite results and refusals, so a
 * new case is usually just one more row. The last test bounds nesting from both sides: what must
 * be refused and what must still work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/script/Script.h"

using script::Evaluate;
using Kind = script::Result::Kind;

TEST(Script, NumbersFollowJavaScriptArithmetic) {
    struct Case {
        const char* expr;
        double expected;
    } cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"8/2*2", 8},
        {"7%3", 1},
        {"-7%3", -1},  // the sign of the dividend, as fmod
        {"5.5%2", 1.5},
        {"100-50", 50},
        {"100- -50", 150},
        {"100-+50", 50},
        {"-+5", -5},
        {"+-5", -5},
        {"- - -5", -5},
        {"2*-3", -6},
        {"1e3+1", 1001},
        {"1.5E-3*1000", 1.5},
        {"2.e2", 200},
        {".5+.25", 0.75},
        {"5.", 5},
        {"010", 10},  // leading zeros read as decimal
        {"0.1+0.2", 0.30000000000000004},
        {"1/3", 1.0 / 3},
        {"(((2)))", 2},
        {" \t1 +\n2 ", 3},
        {"\xE3\x80\x80"
         "4",
         4},             // the ideographic space is white space
        {"(1<2)+1", 2},  // true counts as 1
        {"!0+!0", 2},
        {"0||7", 7},  // || and && give one of their operands
        {"3&&4", 4},
        {"0&&4", 0},
        {"1?2:3", 2},
        {"0?2:1?4:5", 4},
        {"1e308*10-1e308*10+5", NAN},
    };
    for (const auto& c : cases) {
        // Names the expression in a failure message, since all rows share the same assertion
        // lines.
        SCOPED_TRACE(c.expr);
        script::Result r = Evaluate(c.expr);
        // NaN equals nothing, itself included, so a row expecting NAN is checked by kind alone. In
        // the last row Infinity - Infinity gives NaN, and adding 5 leaves it NaN.
        if (std::isnan(c.expected)) {
            EXPECT_EQ(r.kind, Kind::NaN);
        } else {
            EXPECT_EQ(r.kind, Kind::Number);
            EXPECT_DOUBLE_EQ(r.number, c.expected);
        }
    }
}

// Loose and strict equality part ways on mixed types: (1<2)==1 holds because true counts as 1,
// while (1<2)===1 fails because a Boolean is not a number. NaN makes ==, < and >= all false.
TEST(Script, ComparisonsAndLogicGiveBooleans) {
    struct Case {
        const char* expr;
        bool expected;
    } cases[] = {
        {"100>=0", true},     {"-5>=0", false},    {"2<3", true},       {"3<=3", true},
        {"3>3", false},       {"1==1", true},      {"1!=1", false},     {"(1<2)==1", true},
        {"(1<2)===1", false}, {"(1<2)!==1", true}, {"1===1", true},     {"!5", false},
        {"!0", true},         {"1<2&&2<3", true},  {"1>2||2>3", false}, {"0/0==0/0", false},
        {"0/0<1", false},     {"0/0>=1", false},   {"1>0?2>1:0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        script::Result r = Evaluate(c.expr);
        EXPECT_EQ(r.kind, Kind::Boolean);
        EXPECT_EQ(r.boolean, c.expected);
    }
}

// Both signs of infinity share one kind, so the sign has to be read from number. A literal too
// large for a double, 1e309, is a valid text giving Infinity, not an error.
TEST(Script, InfinityAndNaNAreToldApartFromNumbers) {
    EXPECT_EQ(Evaluate("1/0").kind, Kind::Infinity);
    EXPECT_EQ(Evaluate("-1/0").kind, Kind::Infinity);
    EXPECT_EQ(Evaluate("0/0").kind, Kind::NaN);
    EXPECT_EQ(Evaluate("5%0").kind, Kind::NaN);
    EXPECT_EQ(Evaluate("1e309").kind, Kind::Infinity);
    EXPECT_FALSE(Evaluate("0/0").boolean);
    EXPECT_TRUE(Evaluate("1/0").boolean);
    EXPECT_TRUE(Evaluate("1/0").number > 0);
    EXPECT_TRUE(Evaluate("12").isFiniteNumber());
}

// Where JavaScript refuses the text, and everything outside the expression language.
TEST(Script, RefusesWhatJavaScriptRefusesAndEveryNameOrStatement) {
    // Spacing matters: "100--50" is refused here, while "100- -50" gives 150 above. Infinity and
    // NaN can be results but are refused as input, being names.
    const char* refused[] = {
        "",      "   ",        "100--50",  "100++50",  "--5",  "5--",      "1<>2", "1=1",
        "x",     "cw(1001,6)", "库存现金", "Infinity", "NaN",  "true",     "1+",   "*2",
        "()",    "(1",         "1)",       "1 2",      "1\n2", "1,2",      "1;2",  "'5'",
        "\"5\"", "1.2.3",      "3in",      "1e",       "1e+",  "1e5e",     ".",    "0x10",
        "1&2",   "1|2",        "1^2",      "~1",       "1<<2", "2**3",     "a=1",  "1+=1",
        "1?2",   "1:2",        "[1]",      "{}",       "/5/",  "alert(1)",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Evaluate(text), script::Error);
    }
}

TEST(Script, DeepNestingIsRefusedNotOverflowed) {
    std::string deep(100000, '(');
    deep += "1";
    deep += std::string(100000, ')');
    EXPECT_THROW(Evaluate(deep), script::Error);
    EXPECT_THROW(Evaluate(std::string(100000, '-') + "1"), script::Error);
    // 300 brackets must still evaluate, so the nesting limit cannot be lowered beneath that.
    std::string ok(300, '(');
    ok += "2";
    ok += std::string(300, ')');
    EXPECT_EQ(Evaluate(ok).number, 2);
    // A long flat sum is no nesting.
    std::string sum = "0";
    // Builds 50000 additions at one level; counting each operator as a level of depth would refuse
    // this text.
    for (int i = 0; i < 50000; ++i) sum += "+1";
    EXPECT_EQ(Evaluate(sum).number, 50000);
}
