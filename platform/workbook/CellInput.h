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

// The spreadsheet's reading of typed input; textFormat for a text-formatted cell,
// date1904 for a workbook that counts its dates from 1904.
Typed typeInput(std::string_view text, bool textFormat, bool date1904);

// "2024-5-27", "2024-5-27 13:05:00" or "13:05:00" for a serial date of the 1900 or the
// 1904 date system; the number itself outside the calendar.
std::string dateText(double serial, bool date1904);

}  // namespace wb::detail
