/*
 * Exercises two kinds of input guard: checks on finished text and filters on a single typed key,
 * mostly through tables of cases. A check returns its verdict and reports a refusal through the
 * message sink, so the fixture puts a recording sink in place and run() pairs the verdict with the
 * recorded text. The exact wording is compared, which pins down which rule refused the text as
 * well as the refusal itself. The filters show no text here: they answer by setting the key to 0,
 * so their tests need no fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/MyCheckInput.h"
#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"

namespace {

class ChecksTest : public ::testing::Test {
protected:
    RecordingSink rec;
    // Must stay below rec: members are built in declaration order and destroyed in reverse, so the
    // sink exists before the scope receives it and outlives the scope.
    ScopedMessageSink scope{rec};
    // Result and the one message shown ("" when none).
    std::pair<bool, std::string> run(bool result) {
        // The check has already run by now, because its call is the argument of run(), so its
        // message is waiting in rec. The text is copied before the clear below, which keeps one
        // case's message out of the next.
        std::string text = rec.shown.empty() ? "" : rec.lastText();
        EXPECT_LE(rec.shown.size(), 1u);
        rec.shown.clear();
        return {result, text};
    }
};

}  // namespace

TEST_F(ChecksTest, FloatRanges) {
    struct Case {
        // Surrounding blanks and an exponent are accepted here: " 5 " reads as 5 and "1e1" as 10,
        // both within 1 to 12. Empty text is no number, not zero.
        const char* text;
        // Both bounds are inclusive, and -1 leaves that side open. With 0 and -1, the text "-0.5"
        // is refused by a message naming the lower bound alone.
        double min, max;
        bool ok;
        const char* msg;
    } cases[] = {
        {"13", 1, 12, false, "[月]越界，应在：[1]与[12]之间！"},
        {"12", 1, 12, true, ""},
        {"1", 1, 12, true, ""},
        {"abc", 1, 12, false, "月为非法数值,请检查!"},
        {"", 1, 12, false, "月为非法数值,请检查!"},
        {"0", 0, -1, true, ""},
        {"-0.5", 0, -1, false, "[月]越界，应大于：[0]！"},
        {"100", -1, 100, true, ""},
        {"100.5", -1, 100, false, "[月]越界，应小于：[100]！"},
        {"0.4", 0.5, 9999, false, "[月]越界，应在：[0.5]与[9999]之间！"},
        {" 5 ", 1, 12, true, ""},
        {"1e1", 1, 12, true, ""},
        // A bound is written as a user writes the number, not as 1E15.
        {"0", 1, 1e15, false, "[月]越界，应在：[1]与[1000000000000000]之间！"},
        {"2e15", -1, 1e15, false, "[月]越界，应小于：[1000000000000000]！"},
    };
    for (const auto& c : cases) {
        auto [ok, msg] = run(CheckFloatText("月", c.text, c.min, c.max));
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(msg, c.msg) << c.text;
    }
    // The caption "-1" silences the message but not the verdict: 13 is still refused as above 12.
    auto [ok, msg] = run(CheckFloatText("-1", "13", 1, 12));
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, "");
}

// A caption that stands in its own brackets, as windows name their fields ("[ 新启用月 ]"), is
// put in none again: users read "[[ 新启用月 ]]越界".
TEST_F(ChecksTest, ACaptionInItsOwnBracketsIsNotBracketedTwice) {
    struct Case {
        const char* what;
        // Held as a callable because the cases use different checks, and called only in the loop,
        // so that each message is recorded just before run() collects it.
        std::function<bool()> check;
        const char* msg;
    } const cases[] = {
        {"a month out of range", [] { return CheckFloatText("[ 新启用月 ]", "13", 1, 12); },
         "[ 新启用月 ]越界，应在：[1]与[12]之间！"},
        {"a month no number", [] { return CheckFloatText("[ 新启用月 ]", "", 1, 12); },
         "[ 新启用月 ]为非法数值,请检查!"},
        {"a whole number below",
         [] { return CheckNumberText("[ 新启用年 ]", "999", NumericMode::Digits, 0, 1000, 9999); },
         "[ 新启用年 ]越界，应在：[1000]与[9999]之间！"},
        {"a text past its limit",
         [] { return CheckTextLengthRange("[ 年 ]", "9", -1, -1, "1", "3"); },
         "[ 年 ]越界，应在：[1]与[3]之间！"},
        {"a plain caption", [] { return CheckFloatText("月", "13", 1, 12); },
         "[月]越界，应在：[1]与[12]之间！"},
    };
    for (const Case& c : cases) {
        auto [ok, msg] = run(c.check());
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(msg, c.msg) << c.what;
    }
}

TEST_F(ChecksTest, TextLengthsAndTextLimits) {
    struct Case {
        const char* text;
        // Length is counted in columns, not characters or bytes: the two Chinese characters of
        // "账套" fill a length of exactly 4. A limit of -1 is not applied.
        int minLen, maxLen;
        // These limits compare as text, not as numbers: "100" lies between "1" and "12" because
        // its second character sorts before '2', while "9" sorts after "12" and is refused. Here
        // "-1" means no limit.
        const char* minText;
        const char* maxText;
        bool ok;
        const char* msg;
    } cases[] = {
        {"2024", 4, 4, "-1", "-1", true, ""},
        {"202", 4, 4, "-1", "-1", false, "年太短,请检查!"},
        {"20245", 4, 4, "-1", "-1", false, "年太长,请检查!"},
        {"账套", 4, 4, "-1", "-1", true, ""},
        {"9", -1, -1, "1", "12", false, "[年]越界，应在：[1]与[12]之间！"},
        {"100", -1, -1, "1", "12", true, ""},
        {"0", -1, -1, "1", "-1", false, "[年]越界，应大于：[1]！"},
        {"1", -1, -1, "1", "-1", true, ""},
        {"13", -1, -1, "-1", "12", false, "[年]越界，应小于：[12]！"},
    };
    for (const auto& c : cases) {
        auto [ok, msg] =
            run(CheckTextLengthRange("年", c.text, c.minLen, c.maxLen, c.minText, c.maxText));
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(msg, c.msg) << c.text;
    }
}

TEST_F(ChecksTest, ATextHoldingANulIsRefusedWhateverItsLengthNamingItsField) {
    using namespace std::string_literals;
    // Counted up to the NUL, as SQLite's length() counts, the name would pass.
    const std::string name = "甲\0"s + std::string(10000, 'x');
    // The text is also far beyond the limit of 20, so expecting the NUL message shows that this
    // test comes before the length test.
    auto [ok, msg] = run(CheckTextLengthRange("账套名称", name, 2, 20, "-1", "-1"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, "账套名称中含有非法字符(NUL),请检查!");
    std::tie(ok, msg) =
        run(CheckAlnumText("单位名称", "某某\0公司"s, CharClass::Any, 2, 50, "-1", "-1"));
    EXPECT_EQ(msg, "单位名称中含有非法字符(NUL),请检查!");
    const std::string unit = "某某\0公司"s;
    // The message names the second field, the one holding the NUL, and not simply the first of the
    // list.
    std::tie(ok, msg) = run(TextsWithoutNul({{"账套名称", "甲"}, {"单位名称", unit}}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, "单位名称中含有非法字符(NUL),请检查!");
    std::tie(ok, msg) = run(TextsWithoutNul({{"账套名称", "甲"}, {"单位名称", "某某公司"}}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(msg, "");
}

TEST_F(ChecksTest, AlnumModes) {
    struct Case {
        // 1 takes letters or digits, 2 letters, 3 digits, and 0 leaves the characters free so that
        // only the length decides: "a" is below the minimum of 2, "甲" counts as 2.
        int mode;
        const char* text;
        bool ok;
        const char* msg;
    } cases[] = {
        {1, "ab12", true, ""},
        {1, "ab-1", false, "代码只能输入字母或数字!"},
        {2, "abc", true, ""},
        {2, "ab1", false, "代码只能输入字母!"},
        {3, "123", true, ""},
        {3, "12a", false, "代码只能输入数字!"},
        {3, "一二", false, "代码只能输入数字!"},
        {0, "公司名", true, ""},
        {0, "a", false, "代码太短,请检查!"},
        {0, "甲", true, ""},
    };
    for (const auto& c : cases) {
        auto [ok, msg] = run(CheckAlnumText("代码", c.text, c.mode, 2, 20, "-1", "-1"));
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(msg, c.msg) << c.text;
    }
}

TEST_F(ChecksTest, NumberText) {
    struct Case {
        // Mode 1 takes bare digits, so a sign or a leading blank is refused before the range is
        // looked at; mode 2 lets "-5" through to the range check; mode 3 takes decimals. In mode 3
        // a maxDecimals of 0 means no limit, as "1.23456" shows.
        int mode, maxDecimals;
        std::string text;
        bool ok;
        const char* msg;
    } cases[] = {
        {1, 0, "-5", false, "凭证号只能是正整数!"},
        {1, 0, " 5", false, "凭证号只能是正整数!"},
        {1, 0, "0", true, ""},
        {1, 0, "10000", false, "[凭证号]越界，应在：[0]与[9999]之间！"},
        {2, 0, "-5", false, "[凭证号]越界，应在：[0]与[9999]之间！"},
        {2, 0, "5.5", false, "凭证号只能是整数!"},
        {3, 2, "1.234", false, "凭证号小数个数不能超过[2]位！"},
        {3, 2, "1.23", true, ""},
        {3, 0, "1.23456", true, ""},
        {3, 2, "x", false, "凭证号为非法数值,请检查!"},
        // Beyond the double range is no number (it once read as 0, which lies in range).
        {3, 0, "1e400", false, "凭证号为非法数值,请检查!"},
        {1, 0, "1" + std::string(400, '0'), false, "凭证号为非法数值,请检查!"},
        {1, 0, std::string(400, '0'), true, ""},  // many digits, but only zero
        {3, 0, "1e-400", true, ""},               // below the range: 0
    };
    for (const auto& c : cases) {
        auto [ok, msg] = run(CheckNumberText("凭证号", c.text, c.mode, c.maxDecimals, 0, 9999));
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(msg, c.msg) << c.text;
    }
}

TEST(KeyFilters, ByKind) {
    struct Case {
        // Kind 3 passes digits, 1 ASCII letters and digits, 2 letters. Kinds 0 and 9 let their
        // keys through unfiltered.
        int kind;
        char32_t key;
        bool passes;
    } cases[] = {{3, U'5', true},  {3, U'a', false}, {3, U'-', false},  {3, U'.', false},
                 {3, 13, false},   {3, 22, false},   {3, 27, true},     {3, 8, true},
                 {1, U'a', true},  {1, U'7', true},  {1, U'中', false}, {2, U'Z', true},
                 {2, U'1', false}, {0, U'中', true}, {9, U'#', true}};
    for (const auto& c : cases) {
        // The filter changes the key in place, so it gets a copy and c.key stays intact for the
        // failure text.
        char32_t k = c.key;
        FilterKeyByKind(c.kind, k);
        EXPECT_EQ(k != 0, c.passes) << c.kind << " " << static_cast<unsigned>(c.key);
    }
}

TEST(KeyFilters, Numeric) {
    struct Case {
        const char* text;
        // The key is judged by where it would land. In "1.55" with two decimals allowed, a 2 at
        // the end would make a third, at position 1 it gives "12.55", and with all four characters
        // selected it replaces them.
        int selStart, selLength;
        char32_t key;
        // Only mode 3 passes a point in these cases; mode 2 still passes a leading sign.
        int mode, maxDecimals;
        bool passes;
    } cases[] = {
        {"1.5", 3, 0, U'2', 3, 2, true},    // one decimal typed, caret at the end
        {"1.55", 4, 0, U'2', 3, 2, false},  // two decimals already
        {"1.55", 1, 0, U'2', 3, 2, true},   // caret before the point
        {"1.55", 0, 4, U'2', 3, 2, true},   // whole text selected
        {"", 0, 0, U'.', 3, 2, false},      // no point first
        {"", 0, 0, U'-', 3, 2, true},      {"-5", 0, 0, U'-', 3, 2, false},  // second sign
        {"-5", 0, 2, U'-', 3, 2, true},    // replacing the selection
        {"5", 1, 0, U'-', 3, 2, false},    // sign only at the start
        {"1.5", 3, 0, U'.', 3, 2, false},  // one point only
        {"15", 2, 0, U'.', 3, 2, true},    {"1", 1, 0, U'a', 1, 0, false},
        {"1", 1, 0, U'.', 1, 0, false},    {"1", 1, 0, 13, 1, 0, false},
        {"1", 1, 0, 27, 1, 0, true},       {"1", 1, 0, 8, 1, 0, true},
        {"", 0, 0, U'+', 2, 0, true},      {"", 0, 0, U'.', 2, 0, false},
    };
    for (const auto& c : cases) {
        char32_t k = c.key;
        FilterNumericKey(c.text, c.selStart, c.selLength, k, c.mode, c.maxDecimals);
        EXPECT_EQ(k != 0, c.passes) << c.text << " key " << static_cast<unsigned>(c.key);
    }
}
