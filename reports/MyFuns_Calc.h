#pragma once
// The report formula language: a formula (the text of a workbook cell after its "?", such
// as cw(1001,6)*0.1 or cwif(cw(1002,6)>=0,cw(1002,6),0)) is normalised, checked, its pure
// arithmetic folded, every function call replaced by the value the dispatcher gives, a
// cwif decided, and the final arithmetic computed: by the script evaluator when the formula
// names a data function (rounded to 8 decimals), else, or when the script refuses the text,
// by the arithmetic passes of core/My4Operations (15 significant digits).
//
// Promises: a formula either succeeds with its value text or fails with an error text,
// which callers show as "(公式错误)": the syntax messages of the check, "四则运算出现错误"
// for an overflow or arithmetic left half-done (a run of signs), "函数计算出错！" when a
// function name is unknown or its function fails, "函数计算出现错误" when the formula is
// beyond the limits (500 calls, 200 arguments of one call) or a cwif cannot be decided.
// Text values (names, dates) pass through as they are. Nothing here reads the database:
// the dispatcher hands each call to the handlers it is given.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/My4Operations.h"
#include "reports/FormulaData.h"
#include "reports/MyFuns_Kj.h"
#include "reports/SequenceData.h"

// ----- The formula text ------------------------------------------------------------------

// NormalizeArithmetic, with the full-width comparison signs ＞＜＝ mapped as well.
std::string NormalizeFormula(std::string_view text);
// CheckArithmetic, where a ")" may also be followed by "," "<" "=" ">".
bool CheckFormulaSyntax(std::string_view text, std::string& errorText);
// Every computable part computed (brackets that hold only arithmetic folded, calls kept);
// ArithmeticFault when a number or a product, quotient, sum or difference overflows. What
// these passes compute goes back into the formula text, which the call scan reads again:
// the numbers are written in plain decimals (0.00005, never 5E-5, whose "E-5" the scan
// would take for a call), unless a caller asks for the general form of a value it shows.
std::string EvalArithmetic(std::string_view text, NumberForm form = NumberForm::Plain);
bool EvalMulDiv(std::string_view text, std::string& result);
std::string EvalAddSub(std::string_view text);
// The last step of a formula: signs in a row read as one sign (100--50 is 100+50, --6 is
// 6), then EvalArithmetic; ArithmeticFault when what is left is arithmetic that could not
// be finished (two signs in a row). Text that is not arithmetic is left as it stands. The
// value is shown, not read again: a number it computes has the general form (6.93E-9).
std::string EvalFinalArithmetic(std::string_view text);

// A call text's value; false when the call fails. The dispatcher over the engine's data, or
// a test's stand-in.
using FormulaCall = std::function<bool(const std::string& callText, std::string& value)>;

// Every call of the text replaced by its value (a call runs from a character that is none
// of ( ) * + - . / 0-9 < = > to the first ")" after it). FormulaCallFailed when a call
// fails, FormulaEvalError for more than 500 calls.
std::string ReplaceFormulaCalls(std::string_view text, const FormulaCall& call);
// A formula that is one call cwif(condition,value1,value2): the condition's calls
// replaced and decided by the script evaluator ("<>" read as "!="), then the chosen value's
// calls replaced. FormulaEvalError when the text is no single cwif with two top-level
// commas; script::Error when the condition cannot be decided.
std::string EvalCwif(std::string_view text, const FormulaCall& call);
// One formula; false with the error text when it fails. A formula of blanks gives an empty
// value and success.
bool EvalFormula(std::string_view formula, std::string& value, std::string& errorText,
                 const FormulaCall& call);

// ----- Calls and their arguments -----------------------------------------------------------

// The call texts of a formula in order (a call starts at a character that is none of
// ( ) * + - . / 0-9, the comparison signs included), at most capacity of them; their number.
int SplitFormulaCalls(std::string_view formula, std::vector<std::string>& calls,
                      size_t capacity = 100);
// The name as written and the arguments of a call text (quotes dropped, the first ")" ends
// them, at most capacity kept); the number of commas.
int SplitCallArgs(std::string_view callText, std::string& name, std::vector<std::string>& args,
                  size_t capacity = 16);

// The functions behind the formula names. A handler that cannot give its figure throws
// FormulaCallFailed (any other error counts the same); FormulaEvalError passes through.
// The sequence functions belong to the sequence evaluators; without them a sequence name
// fails its call.
class FormulaHandlers {
public:
    virtual ~FormulaHandlers() = default;

    virtual std::string GetUnitNameText() = 0;
    virtual std::string GetUnitName2Text() = 0;
    virtual std::string GetSupervisorText() = 0;
    virtual std::string GetAccountantText() = 0;
    virtual std::string GetTaxNoText() = 0;
    virtual std::string GetYearText(const std::string& flag) = 0;
    virtual std::string GetMonthText(const std::string& flag) = 0;
    virtual std::string GetDayText(const std::string& flag) = 0;
    virtual std::string GetYearMonthText(const std::string& shift, const std::string& flag) = 0;
    virtual std::string GetDateText() = 0;
    virtual std::string GetMonthRangeText() = 0;
    virtual std::string GetQuarterText() = 0;

    virtual std::string GetKmName(const std::string& code, const std::string& mode) = 0;
    virtual double CalcCw(const std::string& code, const std::string& item,
                          const std::string& month, const std::string& amount1,
                          const std::string& amount2) = 0;
    virtual double CalcJfDf(int kind, int side, const std::string& code,
                            const std::string& month) = 0;
    virtual double CalcYe(int kind, const std::string& code, const std::string& month) = 0;
    virtual double CalcFzItem(const std::string& code, const std::string& name,
                              const std::string& item, const std::string& month,
                              const std::string& nameMode, int mode) = 0;
    // The period code goes where the Parts' dispatcher writes it (CashPeriodCode,
    // FlowPeriodCode) right before the call.
    virtual double CalcKmFlow(int periodCode, const std::string& from, const std::string& to) = 0;
    virtual double CalcCashIn(int periodCode, const std::string& accounts) = 0;
    virtual double CalcCashOut(int periodCode, const std::string& accounts) = 0;

    virtual std::string ListKmTexts(const std::string& code, int kind);
    virtual double ListKmAmounts(const std::string& code, const std::string& item,
                                 const std::string& month);
    virtual std::string ListFzTexts(const std::string& id, int kind);
    virtual double ListFzAmounts(const std::string& id, const std::string& code,
                                 const std::string& item, int mode);
    virtual std::string ListFzTexts2(const std::string& id, int kind);
    virtual double ListFzAmounts2(const std::string& id, const std::string& code,
                                  const std::string& item, const std::string& month, int mode);
};

// The value of one call text: its name (Latin letters in any case) found in the name table
// and its arguments mapped onto the handler's parameters; a number written with at most
// 15 significant digits. False with an empty value when the name is unknown or the handler
// fails; FormulaEvalError for a call of more than 200 arguments.
bool CallFormulaFunction(std::string_view callText, FormulaHandlers& handlers, std::string& value);

// ----- Sequence formulas -------------------------------------------------------------------
// A formula whose calls include a sequence call (one whose text contains "序列") yields a
// list of values, one per account or auxiliary subject; the evaluators are the engine's
// (FormulaEngine::EvalKjSequence …). These routines rewrite a formula's calls for them:
// each sequence call gets fixed argument places, and the placeholder that every row
// replaces by its key.

extern const char* const kSeqPlaceholder;  // "此处转为真实辅助ID"
bool IsSequenceCall(std::string_view callText);

// 会计科目…序列: keywords 过滤科目= (or 科目代码=), 取数级别=, 取数代号=, 取数月份= with their
// defaults; each call becomes Name(filter,level), or Name(filter,item,level,month) for the
// amounts. The filter of the last sequence call is returned.
KjSeqFilter ExpandKjSeqParams(std::vector<std::string>& calls, int count);

// 辅助科目…序列: positional arguments (category or account code, maximum rows, item, and
// account-code prefixes); each call becomes Name(arg1,max,P…) or Name(arg1,arg2,max,P…).
// False with "参数太少" for an amount, quantity or unit-price call of one argument.
struct FzSeqParams {
    std::vector<std::string> accountPrefixes;
    int maxRows = 3000;
};
bool ExpandFzSeqParams(std::vector<std::string>& calls, int count, FzSeqParams& params,
                       std::string& errorText);

// 辅助科目…序列2: keywords 过滤科目=, 过滤行数=, 过滤年份=, 科目代码= (取数科目=,
// 取数科目代码=), 取数代号=, 取数月份=; each call becomes Name(code,item,month) or Name().
struct FzSeq2Params {
    std::vector<std::string> accountPrefixes;  // at most 15; none for "z"
    int maxRows = 3000;
    int years = 2;
};
FzSeq2Params ExpandFzSeq2Params(std::vector<std::string>& calls, int count);

// Puts the placeholder first into every sequence call: Name(a,b) becomes
// Name(此处转为真实辅助ID,a,b).
void MarkSequenceCall(std::vector<std::string>& calls, int count);

// The auxiliary category of an auxiliary sequence (after ExpandFzSeqParams): named by the
// text forms (户头 1, 实物 3, 项目 5, 部门 6, 单位 7, 摊销或预提 … 9, 固定资产 13), taken from
// the first leaf account with an attribute under the code for the amount forms (2 read
// as 1, 4 as 3, 14 as 13). False when the category stays 0.
bool ParseFzKind(const std::vector<std::string>& calls, int count,
                 const std::vector<LeafAccountAttribute>& leafAccounts, int& category);
