#pragma once
// The figures every window where an amount, quantity or price is typed is tried with: two
// beyond the bound a stored figure keeps to (13 digits before the point), which the window
// refuses naming the line and column, the bound's own ends, stored to the cent, and an
// ordinary figure. Keys are what the operator types: the number fields take digits, a
// sign and a point, so 1E15 is typed out in full.
#include <string>
#include <vector>

struct TypedFigure {
    const char* label;
    const char* keys;
    bool refused;
    double stored;  // what is read back when it is accepted
};

inline const std::vector<TypedFigure>& TypedFigures() {
    static const std::vector<TypedFigure> figures = {
        {"1E15", "1000000000000000", true, 0},
        {"99999999999999.99", "99999999999999.99", true, 0},
        {"9999999999999.99", "9999999999999.99", false, 9999999999999.99},
        {"-9999999999999.99", "-9999999999999.99", false, -9999999999999.99},
        {"a normal figure", "1234.56", false, 1234.56},
    };
    return figures;
}

// The words of a refusal after the name of what was typed, with the typed text.
inline std::string FigureRefusedWords(const std::string& typed) {
    return "超出了范围（-9999999999999.99～9999999999999.99）：" + typed;
}
