#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/My4Operations.h"
#include "platform/text/Number.h"
#include "testsupport/ArithmeticReference.h"

namespace {

const std::string kPairsMessage =
    "非法字串：\r(*  (/  *)  /)  +)  -)  +*  +/  -*  -/  *+  *-  */  /+  /-  /*";

struct EvalCase {
    const char* expr;
    bool ok;
    std::string value;
    std::string error;
};

TEST(Arithmetic, DocumentedExpressions) {
    const EvalCase cases[] = {
        {"", true, "", ""},
        {"  　 ", true, "", ""},
        {"005", true, "005", ""},  // a number alone is not rewritten
        {"2+3*4", true, "14", ""},
        {"(1+2)*3", true, "9", ""},
        {"2*(3+4)", true, "14", ""},
        {"((2))", true, "2", ""},
        {"-5*2", true, "-10", ""},
        {"-5+2", true, "-3", ""},
        {"5-8+1", true, "-2", ""},
        {"5--3", true, "2", ""},  // the doubled minus folds to one
        {"5-(-3)", true, "8", ""},
        {"1-(2-5)*2", true, "7", ""},
        {"3*-2", false, "3*-2", kPairsMessage},
        {"3*(-2)", true, "-6", ""},
        {"7/0", true, "0", ""},
        {"0/0", true, "0", ""},
        {"1/3*3", true, "0.999999999999999", ""},  // every step written back with 15 digits
        {"0.1+0.2", true, "0.3", ""},
        {"0.00001*1", true, "1E-5", ""},
        {"(1+2", false, "(1+2", "括号不匹配"},
        {")1+2(", false, ")1+2(", "非法字串：\r)1"},
        {"2(3+4)", true, "2(7)", ""},
        {"5+", true, "5+", ""},
        {"1,000+1", true, "1,000+1", ""},
        {"１２＋３", true, "15", ""},
        {"2×3", true, "6", ""},
        {"[1+2]*{3}", true, "9", ""},
        {"2**3", true, "6", ""},
        // Changed from the passes as written: a fault no longer passes for success.
        {"1E300*1E300", false, "1E300*1E300", kArithmeticErrorText},
        // A negative product behind a minus turns the minus round instead of leaving --6.
        {"-3*(-2)", true, "6", ""},
        {"(0-3)*(0-2)", true, "6", ""},
        {"1+(0-3)*(0-2)", true, "7", ""},
        {"1E308+1E308", false, "1E308+1E308", kArithmeticErrorText},
        {"1E400+1", false, "1E400+1", kArithmeticErrorText},
        {"1E-400+1", true, "1", ""},  // below the double range: 0
        {"1E300/1E-300", false, "1E300/1E-300", kArithmeticErrorText},
        // Other results the callers rely on.
        {" 1 000 + 2 ", true, "1002", ""},
        {"5-+-3", true, "8", ""},  // folds to 5--3, read as 5 minus -3
        {"10/4", true, "2.5", ""},
        {"8/2*2", true, "8", ""},
        {"2*3-6", true, "0", ""},
        {"1-(0-3)*2", true, "7", ""},
        {"5-3*(0-2)", true, "11", ""},
        {"1E-300*1E-300", true, "0", ""},  // underflow is no fault
        {"100000000*10000000", true, "1E15", ""},
        {"1/100000", true, "1E-5", ""},
        {"1/30000", true, "3.33333333333333E-5", ""},
        {"a-+-3", true, "a--3", ""},  // text stays text; its doubled sign was typed
        {"（1+2）＊3", false, "(1+2)＊3", "非法字串：\r)＊"},  // full-width asterisk: not mapped
        {"(1)中", false, "(1)中", "非法字串：\r)中"},  // the whole character, not half of it
        // Results below 0.0001 are written with an exponent; they still take part.
        {"1/100000*3", true, "3E-5", ""},
        {"1/100000+1", true, "1.00001", ""},
        {"2-1/100000", true, "1.99999", ""},
        {"1/100000-1/100000", true, "0", ""},
        {"100000000*10000000*2+1", true, "2E15", ""},
        {"0.00001*0.00001*1E10", true, "1", ""},
    };
    for (const auto& c : cases) {
        std::string value = "stale", error = "stale";
        bool ok = EvaluateArithmetic(c.expr, value, error);
        EXPECT_EQ(ok, c.ok) << c.expr;
        EXPECT_EQ(value, c.value) << c.expr;
        EXPECT_EQ(error, c.error) << c.expr;
    }
}

TEST(Arithmetic, Normalisation) {
    EXPECT_EQ(NormalizeArithmetic(" [1 ＋ ２]×｛3｝ "), "(1+2)*｛3｝");  // full-width braces stay
    EXPECT_EQ(NormalizeArithmetic("{1}（2）"), "(1)(2)");
    EXPECT_EQ(NormalizeArithmetic("“a”，‘b’"), "\"a\",'b'");
    EXPECT_EQ(NormalizeArithmetic("1,000 \"x\""), "1,000\"x\"");  // ASCII commas and quotes stay
    EXPECT_EQ(NormalizeArithmetic("1÷2"), "1÷2");
    EXPECT_EQ(NormalizeArithmetic("1+++2"), "1+2");
    EXPECT_EQ(NormalizeArithmetic("1---2"), "1-2");
    EXPECT_EQ(NormalizeArithmetic("1+-+-2"),
              "1--2");  // +- then -+ makes a new pair, not folded again
    EXPECT_EQ(NormalizeArithmetic("2***3///4"), "2*3/4");
    EXPECT_EQ(NormalizeArithmetic("１－２"), "1-2");
}

TEST(Arithmetic, Checks) {
    struct {
        const char* text;
        bool ok;
        std::string error;
    } cases[] = {
        {"", true, ""},
        {"(1+2)*3", true, ""},
        {")(", false, "非法字串：\r)("},  // balanced count, wrong order
        {")1+2(", false, "非法字串：\r)1"},
        {"(1+2))", false, "括号不匹配"},
        {"2*(-3)", true, ""},
        {"(*2)", false, kPairsMessage},
        {"1-/2", false, kPairsMessage},
        {"f(1),2", false, "非法字串：\r),"},
        {"(1+2)", true, ""},  // ")" at the end is allowed
    };
    for (const auto& c : cases) {
        std::string error = "stale";
        EXPECT_EQ(CheckArithmetic(c.text, error), c.ok) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    EXPECT_TRUE(CheckArithmetic("f(1),2<3", error, ",<=>"));  // the formula engine's followers
    EXPECT_FALSE(CheckArithmetic("f(1)x", error, ",<=>"));
}

// The formula engine runs the passes on texts with calls and names in them.
TEST(Arithmetic, PassesOnTheirOwn) {
    std::string r;
    EXPECT_TRUE(MultiplyDividePass("2*3+4/8", r));
    EXPECT_EQ(r, "6+0.5");
    EXPECT_TRUE(MultiplyDividePass("-3*2", r));
    EXPECT_EQ(r, "-6");
    EXPECT_TRUE(MultiplyDividePass("2*x*3", r));  // stops at the first operand that is no number
    EXPECT_EQ(r, "2*x*3");
    EXPECT_TRUE(MultiplyDividePass("2*-3", r));  // a signed right operand, as brackets leave it
    EXPECT_EQ(r, "-6");
    EXPECT_FALSE(MultiplyDividePass("1E300*1E300", r));
    EXPECT_EQ(r, "1E300*1E300");
    EXPECT_THROW(MultiplyDividePass("1E999*2", r), ArithmeticFault);  // its own operand

    EXPECT_EQ(AddSubtractPass(""), "");
    EXPECT_EQ(AddSubtractPass("100--50"), "150");  // a negative value put in after a minus
    EXPECT_EQ(AddSubtractPass("1+2-x+4"), "3-x+4");
    EXPECT_EQ(AddSubtractPass("x+2-5"), "x-3");  // the "+" goes, the result brings its "-"
    EXPECT_EQ(AddSubtractPass("x-2+5"), "x+3");
    EXPECT_EQ(AddSubtractPass("x+2-2"), "x");
    EXPECT_EQ(AddSubtractPass("x-2+2"), "x");
    EXPECT_EQ(AddSubtractPass("6,0-1"), "6,0-1");  // commas stop it: call arguments stay
    EXPECT_THROW(AddSubtractPass("1E308+1E308"), ArithmeticFault);

    // As the passes leave it, for a caller that judges faults itself.
    BracketReduction b = ReduceBrackets("cw(1001,6,2*3)+1E300*1E300");
    EXPECT_EQ(b.text, "cw(1001,6,6)+1E300*1E300");
    EXPECT_TRUE(b.mulDivFault);
    EXPECT_EQ(ReduceBrackets("-3*(-2)").text, "6");
    EXPECT_FALSE(ReduceBrackets("-3*(-2)").mulDivFault);
    EXPECT_EQ(ReduceBrackets("cw(1001,6,0-1)").text, "cw(1001,6,0-1)");
    EXPECT_EQ(ReduceBrackets("()+1").text, "()+1");  // an empty pair stops the reduction
    EXPECT_EQ(EvaluateBrackets("-3*(-2)"), "6");
    EXPECT_EQ(EvaluateBrackets("2*(3+4)-1"), "13");
}

TEST(Arithmetic, NumberReadingAndText) {
    for (const char* yes :
         {"5", " 5", "-5", "+.5", ".", "5.", "E5", "1e-3", "1.5E+10", "-0", "-E5"})
        EXPECT_TRUE(ReadsAsNumber(yes)) << yes;
    for (const char* no : {"", " ", "-", "+", "1E", "1E+", "5 ", "1,0", "1.2.3", "--1", "x"})
        EXPECT_FALSE(ReadsAsNumber(no)) << no;

    struct {
        double value;
        const char* text;
    } texts[] = {{0, "0"},
                 {-0.0, "0"},
                 {14, "14"},
                 {-2.5, "-2.5"},
                 {0.0001, "0.0001"},
                 {0.00001, "1E-5"},
                 {-0.000012345, "-1.2345E-5"},
                 {1.0 / 3, "0.333333333333333"},
                 {999999999999999, "999999999999999"},
                 {1e15, "1E15"},
                 {1.5e15, "1.5E15"},
                 {1e-300, "1E-300"}};
    for (const auto& t : texts) EXPECT_EQ(ArithmeticNumberText(t.value), t.text) << t.value;
}

// The plain form the report engine folds back into formula text: the same 15 digits, no
// exponent at any size, reading back as the same number.
TEST(Arithmetic, PlainNumbersCarryNoExponent) {
    struct {
        double value;
        const char* text;
    } texts[] = {{0, "0"},
                 {14, "14"},
                 {0.0001, "0.0001"},
                 {0.00005, "0.00005"},
                 {-0.000012345, "-0.000012345"},
                 {1e-12, "0.000000000001"},
                 {6930e-12, "0.00000000693"},
                 {1.0 / 3e6, "0.000000333333333333333"},
                 {1e15, "1000000000000000"},
                 {1.5e15, "1500000000000000"},
                 {-1.23456789012345e20, "-123456789012345000000"},
                 {123456.789, "123456.789"}};
    for (const auto& t : texts) {
        EXPECT_EQ(PlainNumberText(t.value), t.text) << t.value;
        EXPECT_EQ(num::parse(PlainNumberText(t.value)), num::parse(ArithmeticNumberText(t.value)));
    }
    EXPECT_EQ(PlainNumberText(1e-300).size(), 302u);  // "0." and 299 zeros before the 1
    EXPECT_EQ(PlainNumberText(1e300).size(), 301u);

    // The passes in either form; the calculator's form is unchanged.
    EXPECT_EQ(ReduceBrackets("(1/20000)*cw(1002,6)", NumberForm::Plain).text, "0.00005*cw(1002,6)");
    EXPECT_EQ(ReduceBrackets("(1/20000)*cw(1002,6)").text, "5E-5*cw(1002,6)");
    EXPECT_EQ(ReduceBrackets("x+(100000000000*1000000000)", NumberForm::Plain).text,
              "x+100000000000000000000");
    EXPECT_EQ(ReduceBrackets("x-(1/100000)", NumberForm::Plain).text, "x-0.00001");
    std::string r;
    EXPECT_TRUE(MultiplyDividePass("1/20000*x", r, NumberForm::Plain));
    EXPECT_EQ(r, "0.00005*x");
    EXPECT_EQ(AddSubtractPass("x+0.00001-0.00002", NumberForm::Plain), "x-0.00001");
    std::string value, error;
    EXPECT_TRUE(EvaluateArithmetic("1/20000", value, error));
    EXPECT_EQ(value, "5E-5");

    // A number run into a name or another number is left standing: a product written out in
    // plain digits would otherwise join its neighbour (a name's "e", a ".131") into a number,
    // and a name's digits would change.
    for (const NumberForm form : {NumberForm::General, NumberForm::Plain}) {
        const BracketReduction glued = ReduceBrackets("5E10/4E+114e-191+6.278e+87", form);
        EXPECT_FALSE(ReadsAsNumber(glued.text)) << glued.text;
        EXPECT_EQ(glued.text.substr(0, 12), "5E10/4E+114e");
        EXPECT_EQ(ReduceBrackets("2*3x+1", form).text, "2*3x+1");
        EXPECT_EQ(ReduceBrackets("x1*2", form).text, "x1*2");
        EXPECT_FALSE(ReadsAsNumber(ReduceBrackets("112.55311*8.958e+257/54928.9.131", form).text));
        EXPECT_FALSE(ReadsAsNumber(ReduceBrackets("1.2.3E-200*1", form).text));
        EXPECT_FALSE(ReadsAsNumber(ReduceBrackets("5.3e-+-8.567E155+3/86+5/22*62", form).text));
        EXPECT_FALSE(ReadsAsNumber(ReduceBrackets("-E-865298710*608221/0.000762-27", form).text));
        EXPECT_EQ(ReduceBrackets("(1E300*1E-100)340.5", form).text.back(), '5');
        EXPECT_FALSE(ReadsAsNumber(ReduceBrackets("(1E300*1E-100)340.5", form).text));
        EXPECT_EQ(ReduceBrackets("(1+2)3", form).text, "(3)3");
    }
}

// Cases that came out wrong while reporting success: an operand written with a point and
// an exponent, a result in exponent form used again, a sign before a bracket, products
// and quotients of negative brackets.
TEST(Arithmetic, OperandsSignsAndBracketsThatOnceWentWrong) {
    const EvalCase cases[] = {
        {"1.5e3+1", true, "1501", ""},
        {"1.5E3*2", true, "3000", ""},
        {"2*1.5e3", true, "3000", ""},
        {"0.5E-3+1", true, "1.0005", ""},
        {"1500000000000*1000/1000", true, "1500000000000", ""},  // via 1.5E15
        {"1/100000*100000", true, "1", ""},                      // via 1E-5
        {"1E15-1E15+3", true, "3", ""},
        {"-(3-5)+2", true, "4", ""},
        {"-(3-5)", true, "2", ""},
        {"-(2)", true, "-2", ""},
        {"-(-2)*3", true, "6", ""},
        {"-(1+1)*(0-3)", true, "6", ""},
        {"-(-(-(1)))", true, "-1", ""},
        {"+(2-5)", true, "-3", ""},
        {"5-(-(4))", true, "9", ""},
        {"2-(-3)*4", true, "14", ""},
        {"(1-3)*(2-5)", true, "6", ""},
        {"(-2)*(-3)", true, "6", ""},
        {"(-6)/(-3)", true, "2", ""},
        {"(-2)*(-3)*(-1)", true, "-6", ""},
        {"10-(1-3)*(2-5)", true, "4", ""},
        {"1-(0-2)/(0-4)", true, "0.5", ""},
        {"(-2)*(-3)-(-1)*(-1)", true, "5", ""},
        {"-+-5", true, "5", ""},  // folds to --5
        {"(-+-5)*2", true, "10", ""},
        {"5-+-3*2", true, "11", ""},      // 5--3*2
        {"5-+-3*(0-2)", true, "-1", ""},  // 5--3*-2
        {"(-2)", true, "-2", ""},         // a signed number alone stays as typed
        {"(005)", true, "005", ""},
        {"2/(1-1)", true, "0", ""},
    };
    for (const auto& c : cases) {
        std::string value, error;
        bool ok = EvaluateArithmetic(c.expr, value, error);
        EXPECT_EQ(ok, c.ok) << c.expr;
        EXPECT_EQ(value, c.value) << c.expr;
        EXPECT_EQ(error, c.error) << c.expr;
    }
}

// The reference the generated expressions are judged by must itself see these faults.
TEST(Arithmetic, TheReferenceCatchesWrongResults) {
    auto judge = [](const char* expr, bool ok, const char* value) {
        return arithref::judge(arithref::evaluate(expr), ok, value);
    };
    EXPECT_NE(judge("1.5e3+1", true, "1.5001"), "");
    EXPECT_NE(judge("-(3-5)+2", true, "-"), "");
    EXPECT_NE(judge("(1-3)*(2-5)", false, ""), "");
    EXPECT_NE(judge("1500000000000*1000/1000", true, "1.5000000000000"), "");
    EXPECT_NE(judge("1E300*1E300", true, "1E300*1E300"), "");
    EXPECT_EQ(judge("1E300*1E300", false, ""), "");
    EXPECT_EQ(judge("1/3*3", true, "0.999999999999999"), "");  // each step's 15 digits
    EXPECT_NE(judge("1/3*3", true, "0.99999999999"), "");
    EXPECT_EQ(judge("7/(2-2)", true, "0"), "");
}

// Random well-formed expressions that the normalisation leaves as they are: integers and
// decimals, exponents up to 1E300, brackets inside brackets, a minus at the start and
// after "(". Whatever the evaluator reports as success must be the value, to the
// rounding of its steps; it may refuse only what leaves the double range.
class ExpressionMaker {
public:
    explicit ExpressionMaker(unsigned seed) : rng_(seed) {}

    std::string make() { return sum(3); }

private:
    std::mt19937 rng_;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::string digits(int n, bool leadingNonZero) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + (i == 0 && leadingNonZero ? 1 + pick(9) : pick(10)));
        return s;
    }

    std::string number() {
        switch (pick(8)) {
            case 0:
                return std::to_string(pick(10));
            case 1:
            case 2:
                return digits(1 + pick(9), true);
            case 3:
                return digits(1 + pick(6), true) + "." + digits(1 + pick(6), false);
            case 4:
                return "0." + digits(1 + pick(8), false);
            case 5: {
                std::string e = pick(2) ? "e" : "E";
                const char* sign[] = {"", "+", "-"};
                return digits(1, true) + (pick(2) ? "." + digits(1 + pick(4), false) : "") + e +
                       sign[pick(3)] + std::to_string(pick(301));
            }
            case 6:
                return digits(1 + pick(3), true) + "e" + std::to_string(pick(20));
            default:
                return digits(1 + pick(3), true) + "." + digits(1 + pick(3), false) + "E-" +
                       std::to_string(1 + pick(12));
        }
    }

    std::string primary(int depth) {
        if (depth > 0 && pick(10) < 3) return "(" + sum(depth - 1) + ")";
        return number();
    }

    std::string term(int depth, bool first) {
        std::string t = first && pick(4) == 0 ? "-" : "";
        int factors = 1 + pick(3);
        for (int i = 0; i < factors; ++i) {
            if (i) t += pick(2) ? "*" : "/";
            t += primary(depth);
        }
        return t;
    }

    std::string sum(int depth) {
        std::string s;
        int terms = 1 + pick(4);
        for (int i = 0; i < terms; ++i) {
            if (i) s += pick(2) ? "+" : "-";
            s += term(depth, i == 0);
        }
        return s;
    }
};

TEST(Arithmetic, GeneratedExpressionsComeOutAsTheirValue) {
    ExpressionMaker maker(20240611);
    int judged = 0, total = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string expr = maker.make();
        ASSERT_EQ(NormalizeArithmetic(expr), expr);
        std::string error;
        ASSERT_TRUE(CheckArithmetic(expr, error)) << expr;
        arithref::Outcome o = arithref::evaluate(expr);
        ASSERT_TRUE(o.wellFormed) << expr;
        std::string value;
        bool ok = EvaluateArithmetic(expr, value, error);
        std::string fault = arithref::judge(o, ok, value);
        ASSERT_EQ(fault, "") << expr << " gave " << (ok ? value : error);
        ++total;
        if (o.determined && !o.mustFail) ++judged;
    }
    // Most cases must be judged for the test to mean anything.
    EXPECT_GT(judged, total * 8 / 10);
}

// Length costs time and memory, never the stack.
TEST(Arithmetic, VeryLongExpressions) {
    std::string value, error;
    std::string sum = "1";
    for (int i = 1; i < 35000; ++i) sum += "+1";
    ASSERT_TRUE(EvaluateArithmetic(sum, value, error));
    EXPECT_EQ(value, "35000");

    std::string mixed;
    for (int i = 0; i < 35000; ++i) mixed += i % 2 ? "-(2*3)" : "+(-1)*(-6)";
    ASSERT_TRUE(EvaluateArithmetic("0" + mixed, value, error));
    EXPECT_EQ(value, "0");

    std::string deep = std::string(35000, '(') + "2" + std::string(35000, ')') + "*3";
    ASSERT_TRUE(EvaluateArithmetic(deep, value, error));
    EXPECT_EQ(value, "6");

    std::string negations;
    for (int i = 0; i < 35001; ++i) negations += "-(";
    negations += "1" + std::string(35001, ')');
    ASSERT_TRUE(EvaluateArithmetic(negations, value, error));
    EXPECT_EQ(value, "-1");
}

// Bytes 0xFE and 0xFF (not UTF-8, but pasted text may hold them) are text like any other:
// nothing of the input passes for a bracket kept in the result.
TEST(Arithmetic, NoInputByteStandsForABracket) {
    std::string value, error;
    const std::string marks[] = {
        "\xFE"
        "1+2"
        "\xFF",
        "2*\xFE"
        "3\xFF",
        "\xFF(1+2)*\xFE", "f(\xFE)"};
    for (const std::string& m : marks) {
        ASSERT_TRUE(EvaluateArithmetic(m, value, error)) << m;
        EXPECT_EQ(std::count(value.begin(), value.end(), '('), std::count(m.begin(), m.end(), '('))
            << m;
        EXPECT_EQ(std::count(value.begin(), value.end(), ')'), std::count(m.begin(), m.end(), ')'))
            << m;
    }
    EXPECT_EQ(ReduceBrackets("2(\xFE"
                             "1+1\xFF)")
                  .text,
              "2(\xFE"
              "1+1\xFF)");
    EXPECT_EQ(ReduceBrackets("\xFE"
                             "1+1\xFF")
                  .text,
              "\xFE"
              "1+1\xFF");
}

}  // namespace
