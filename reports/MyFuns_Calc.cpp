#include "reports/MyFuns_Calc.h"

#include "core/MyStrUtils.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "reports/MyCalcExp_byOLE.h"

namespace {

constexpr size_t kMaxCalls = 500;

// Nothing but numbers, operators and brackets (a text value such as a name is left alone).
bool arithmeticOnly(std::string_view s) {
    for (char c : s)
        if (std::string_view("0123456789.eE+-*/()").find(c) == std::string_view::npos) return false;
    return true;
}

bool hasSignPair(std::string_view s) {
    for (size_t i = 1; i < s.size(); ++i)
        if (IsSign(s[i]) && IsSign(s[i - 1])) return true;
    return false;
}

// Signs in a row are what a negative value leaves behind a sign: 100--50 when a call gave
// -50 after a minus, --6 when a product of the first fold was written behind one. Such a
// run means one sign, minus for an odd number of minuses: after a number or ")" it is the
// operator, elsewhere (the start, after "(", "*" or "/") the sign of what follows.
std::string collapseSignRuns(std::string_view s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (!IsSign(s[i])) {
            out += s[i++];
            continue;
        }
        size_t j = i;
        bool minus = false;
        for (; j < s.size() && IsSign(s[j]); ++j) minus ^= s[j] == '-';
        const bool unary =
            out.empty() || std::string_view("(*/").find(out.back()) != std::string_view::npos;
        if (minus || !unary) out += minus ? '-' : '+';
        i = j;
    }
    return out;
}

// The names whose formulas are computed by the script evaluator first.
bool namesDataFunction(std::string_view formula) {
    for (std::string_view name :
         {"cw", "cwif", "流动", "流入", "流出", "辅助金额", "辅助单价", "辅助数量"})
        if (ContainsNoCase(formula, name)) return true;
    return false;
}

// A condition as the script evaluator is to read it: "<>" as "!=", and signs in a row
// (100--50, a negative value put in after a minus) apart, so they read as signs and not as
// JavaScript's decrement.
std::string scriptCondition(std::string_view condition) {
    std::string c(condition);
    ReplaceAll(c, "<>", "!=");
    std::string out;
    for (size_t i = 0; i < c.size(); ++i) {
        if (i > 0 && IsSign(c[i]) && IsSign(c[i - 1])) out += ' ';
        out += c[i];
    }
    return out;
}

}  // namespace

std::string NormalizeFormula(std::string_view text) {
    std::string s(text);
    ReplaceAll(s, "＞", ">");
    ReplaceAll(s, "＜", "<");
    ReplaceAll(s, "＝", "=");
    return NormalizeArithmetic(s);
}

bool CheckFormulaSyntax(std::string_view text, std::string& errorText) {
    return CheckArithmetic(text, errorText, ",<=>");
}

std::string EvalArithmetic(std::string_view text, NumberForm form) {
    BracketReduction r = ReduceBrackets(text, form);
    if (r.mulDivFault) throw ArithmeticFault("multiplication or division out of range");
    return std::move(r.text);
}

bool EvalMulDiv(std::string_view text, std::string& result) {
    return MultiplyDividePass(text, result, NumberForm::Plain);
}

std::string EvalAddSub(std::string_view text) { return AddSubtractPass(text, NumberForm::Plain); }

std::string EvalFinalArithmetic(std::string_view text) {
    const bool arithmetic = arithmeticOnly(text);
    std::string v = EvalArithmetic(arithmetic ? collapseSignRuns(text) : std::string(text),
                                   NumberForm::General);
    if (arithmeticOnly(v) && hasSignPair(v)) throw ArithmeticFault("arithmetic left half-done");
    return v;
}

std::string ReplaceFormulaCalls(std::string_view text, const FormulaCall& call) {
    std::vector<std::string> calls;
    constexpr std::string_view kNoStart = "()*+-./0123456789<=>";
    size_t i = 0;
    while (i < text.size()) {
        if (kNoStart.find(text[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        const size_t close = text.find(')', i);
        const size_t end = close == std::string_view::npos ? text.size() : close + 1;
        calls.emplace_back(text.substr(i, end - i));
        if (calls.size() > kMaxCalls) throw FormulaEvalError("more than 500 calls in a formula");
        if (close == std::string_view::npos) break;
        i = close;
    }
    std::string result(text);
    for (const std::string& c : calls) {
        // A call met again was replaced with its first occurrence.
        if (!ContainsNoCase(result, c)) continue;
        std::string value;
        if (!call(c, value)) throw FormulaCallFailed(kCallFailedText);
        ReplaceAllNoCase(result, c, value);
    }
    return result;
}

std::string EvalCwif(std::string_view text, const FormulaCall& call) {
    if (text.size() < 6 || FindNoCase(text, "cwif(") != 0 || text.back() != ')')
        throw FormulaEvalError("cwif must be the whole formula");
    std::vector<size_t> commas;
    int depth = 0;
    for (size_t i = 5; i + 1 < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')')
            depth = depth > 0 ? depth - 1 : 0;
        else if (text[i] == ',' && depth == 0)
            commas.push_back(i);
    }
    if (commas.size() != 2) throw FormulaEvalError("cwif needs a condition and two values");
    const std::string_view condition = text.substr(5, commas[0] - 5);
    const std::string_view value1 = text.substr(commas[0] + 1, commas[1] - commas[0] - 1);
    const std::string_view value2 = text.substr(commas[1] + 1, text.size() - 2 - commas[1]);
    const bool chosen = ScriptEvalBool(scriptCondition(ReplaceFormulaCalls(condition, call)));
    return ReplaceFormulaCalls(chosen ? value1 : value2, call);
}

bool EvalFormula(std::string_view formula, std::string& value, std::string& errorText,
                 const FormulaCall& call) {
    value.clear();
    errorText.clear();
    const std::string t = NormalizeFormula(formula);
    if (t.empty()) return true;
    value = t;
    if (!CheckFormulaSyntax(t, errorText)) return false;
    try {
        value = EvalArithmetic(t);
    } catch (const ArithmeticFault&) {
        errorText = kArithmeticErrorText;
        return false;
    }
    try {
        value =
            ContainsNoCase(t, "cwif(") ? EvalCwif(value, call) : ReplaceFormulaCalls(value, call);
    } catch (const FormulaCallFailed&) {
        value = errorText = kCallFailedText;
        return false;
    } catch (const std::exception&) {
        errorText = kEvalErrorText;
        return false;
    }
    if (namesDataFunction(t)) {
        try {
            value = num::text15(ScriptEvalNumber(value));
            return true;
        } catch (const script::Error&) {
            // The script refused the text or gave no number: the passes compute it.
        }
    }
    try {
        value = EvalFinalArithmetic(value);
    } catch (const ArithmeticFault&) {
        errorText = kArithmeticErrorText;
        return false;
    }
    return true;
}

int SplitFormulaCalls(std::string_view formula, std::vector<std::string>& calls, size_t capacity) {
    calls.clear();
    constexpr std::string_view kNoStart = "()*+-./0123456789";
    size_t i = 0;
    while (i < formula.size() && calls.size() < capacity) {
        if (kNoStart.find(formula[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        const size_t close = formula.find(')', i);
        const size_t end = close == std::string_view::npos ? formula.size() : close + 1;
        calls.emplace_back(formula.substr(i, end - i));
        if (close == std::string_view::npos) break;
        i = close;
    }
    return int(calls.size());
}

int SplitCallArgs(std::string_view callText, std::string& name, std::vector<std::string>& args,
                  size_t capacity) {
    args.assign(capacity, std::string());
    const size_t open = callText.find('(');
    name = std::string(callText.substr(0, open));
    if (open == std::string_view::npos) return 0;
    int commas = 0;
    size_t slot = 0;
    for (size_t i = open + 1; i < callText.size(); ++i) {
        const char c = callText[i];
        if (c == '"' || c == '\'') continue;
        if (c == ')') break;
        if (c == ',') {
            ++commas;
            ++slot;
            continue;
        }
        if (slot < capacity) args[slot] += c;
    }
    return commas;
}
