#pragma once
// The script evaluation of the report formulas, through platform/script in place of a
// script host: the final arithmetic of a formula that names a data function, and the
// condition of a cwif. Nothing is kept between evaluations.
#include <string>

#include "platform/script/Script.h"

// Always available here: the evaluator is part of the program.
bool CreateScriptControl();
// The expression's number rounded to 8 decimals; script::Error for any text the evaluator
// refuses and for a result that is no finite number (a Boolean, Infinity, NaN).
double ScriptEvalNumber(const std::string& expression);
// The condition's truth as JavaScript's Boolean() gives it; script::Error for any text the
// evaluator refuses.
bool ScriptEvalBool(const std::string& condition);
