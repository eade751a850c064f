/*
 * Hands expression texts to the script evaluator and reads the result as a rounded number or a
 * truth value, keeping no state.
 */
#include "reports/MyCalcExp_byOLE.h"

#include "core/MyVer.h"

bool CreateScriptControl() { return true; }

double ScriptEvalNumber(const std::string& expression) {
    const script::Result r = script::Evaluate(expression);
    if (!r.isFiniteNumber()) throw script::Error("the expression gives no number");
    return VerRoundTo(r.number, 8);
}

bool ScriptEvalBool(const std::string& condition) { return script::Evaluate(condition).boolean; }
