#pragma once
// An evaluator of the JavaScript expressions the report formulas hand over, in place of a
// script host: decimal numbers (with exponents; leading zeros read as decimal), the
// operators + - * / %, unary + - !, the comparisons < > <= >= == != === !==, && ||, the
// conditional operator ?: and parentheses, with JavaScript's number semantics (division
// by zero gives Infinity or NaN, Booleans count as 1 and 0 in arithmetic, && and || give
// one of their operands).
//
// It raises Error where JavaScript would refuse the text: the decrement and increment
// tokens of "100--50", "<>", a lone "=", a missing operand, an empty text. It evaluates no
// names, calls, strings or statements: anything outside the grammar above is refused too,
// so workbook text never runs as code. Nesting deeper than a few hundred brackets or
// operators is refused rather than risked on the stack.
#include <stdexcept>
#include <string>
#include <string_view>

namespace script {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What an expression gave: a finite number, a Boolean, or one of the two numbers that are
// none (the callers treat those as no number).
struct Result {
    enum class Kind { Number, Boolean, Infinity, NaN };
    Kind kind = Kind::Number;
    double number = 0;     // the value as JavaScript's Number() gives it (true is 1)
    bool boolean = false;  // the value as JavaScript's Boolean() gives it

    bool isFiniteNumber() const { return kind == Kind::Number; }
};

// Evaluates one expression; throws Error for any text it cannot evaluate.
Result Evaluate(std::string_view expression);

}  // namespace script
