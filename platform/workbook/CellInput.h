#pragma once
// Cell values as text, in and out: what a text typed into a cell becomes (a number, a
// date, a formula, text), and the date a serial number stands for.
#include <string>
#include <string_view>

namespace wb::detail {

// What a text assigned to a cell's Value becomes.
struct Typed {
    enum Kind { Empty, Text, Number, Boolean, Formula } kind = Text;
    double number = 0;
    std::string text;
    std::string format;  // number format the input implies, when the cell has none
    bool quoted = false;
};

// The spreadsheet's reading of typed input; textFormat for a text-formatted cell.
Typed typeInput(std::string_view text, bool textFormat);

// "2024-5-27", "2024-5-27 13:05:00" or "13:05:00" for a serial date.
std::string dateText(double serial);

}  // namespace wb::detail
