#pragma once
// What every output window shares, without a screen: the account set chosen in its
// selector (read from the selector's ztGL query, its database checked), the captions of
// its periods, the checks of the year and month fields and the integers a ledger is
// asked for, the drawing rules of the result grid (number formats, the shades of the total
// lines, the search and current-cell colour), what a right-click on a cell does, and the
// name of the grid's export file.
//
// Period texts reach the data only as integers: a text that is not a whole number gives
// no period, so nothing is queried and no statement sees the text.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "core/MyZtList.h"

// ----- The chosen account set ------------------------------------------------------------

// The set chosen in the selector (core/MyZtList) as an output window keeps it: a missing
// database file shows AccountSetDbExists's message and leaves dbName empty, so every step
// that needs data then does nothing.
ChosenAccountSet KeepChosenSet(ChosenAccountSet set);

// The periods beside the selector: the drop-down form "[启用年月:2024.1;记账年月:2024.5]",
// the list form "(启用年月：2024.1；记账年月：2024.5)".
enum class SelectorForm { Combo, List };
std::string PeriodCaption(const ChosenAccountSet& set, SelectorForm form);

// ----- Period fields ---------------------------------------------------------------------

// Leaving the year field: exactly 4 characters (the check's message "年太短,请检查!" or
// "年太长,请检查!" otherwise).
bool CheckYearField(const std::string& text);
// Leaving the start month: 1 to 12 ("起始月"); the end month: from the start month's value
// (1 when that is no number) to 12 ("终止月").
bool CheckStartMonthField(const std::string& text);
bool CheckEndMonthField(const std::string& text, const std::string& startMonthText);

// A whole number in a field's text (blanks around allowed); none for anything else.
std::optional<int> WholeNumber(const std::string& text);

// A field that must hold a whole number within MinValue..MaxValue (a bound of -1: none), as
// the statements take it: CheckFloatText's messages under Caption, and "<Caption>为非法数值,
// 请检查!" for a number with a fraction. None after the message.
std::optional<int> CheckedWholeNumber(const std::string& caption, const std::string& text,
                                      double minValue, double maxValue);
// The year field as a statement takes it: exactly 4 characters (CheckYearField), then a
// whole number ("年为非法数值,请检查!").
std::optional<int> CheckedYear(const std::string& text);

// The year and month range a ledger is opened for; none when a text is no whole number.
struct LedgerPeriod {
    int year = 0;
    int firstMonth = 1;
    int lastMonth = 12;
};
std::optional<LedgerPeriod> ReadLedgerPeriod(const std::string& year, const std::string& firstMonth,
                                             const std::string& lastMonth);

// ----- The result grid -------------------------------------------------------------------

// The plain decimal text of a value rounded as VerRoundTo rounds it (num::text15 of
// VerRoundTo(Value, Decimals)): "1234567.5", "-166", "0.3". A grid of tens of thousands of
// figures is filled with it, so a figure that lies clearly on one side of a rounding tie is
// written from its scaled integer without the round trip through decimal text; ties and
// very large values take that round trip.
std::string RoundedText(double value, int decimals);
// The same text written into Text, in place of what it held.
void AssignRoundedText(std::string& text, double value, int decimals);

// How a column's cells are drawn in data rows: as stored, as an amount ("%12.2n") or as a
// quantity, price, foreign amount or rate ("%14.4n").
enum class CellFormat { Plain, Amount, Quantity };

// The text a cell shows: trimmed; a number of an amount or quantity column formatted with
// thousands separators (an empty cell stays empty, a text that is no number as it is).
std::string DrawnCellText(const std::string& cellText, CellFormat format);

// The shade of a data row by its summary: the month total ("月    计") and the cumulative
// total ("累    计"), each found as a substring without regard to ASCII case.
enum class RowShade { None, MonthTotal, Cumulative };
RowShade ShadeOfSummary(const std::string& summary);

// Whether the grid search marks a cell: the trimmed search text is not empty and is
// contained (without regard to ASCII case) in the drawn text, from which the thousands
// separators of a number column are removed first ("1234" marks 1,234.50, "1,234" marks
// nothing).
bool SearchMarks(const std::string& drawnText, const std::string& searchText, CellFormat format);

// The background colours of the rules, as red, green, blue.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline constexpr Rgb kMonthTotalShade{220, 220, 220};
inline constexpr Rgb kCumulativeShade{192, 192, 192};
inline constexpr Rgb kMarkedCell{192, 220, 192};  // search hits and the current cell
inline constexpr Rgb kPanelShade{211, 211, 211};

// What a right-click on the current cell does: nothing on a blank cell; with the
// calculator open and a number in the cell, the number goes into the calculator;
// otherwise the cell's text goes to the clipboard (with the copy's message).
enum class RightClickAction { Nothing, Copy, FeedCalculator };
RightClickAction RightClickOn(const std::string& cellText, bool calculatorOpen);

// The export file of a grid: the parts joined by "_", ".xls" added and every blank removed
// ("甲账套_总分类账_1001      库存现金.xls" → "甲账套_总分类账_1001库存现金.xls").
std::string OutputExportName(std::initializer_list<std::string> parts);

// The hints of the frame: the window's own (the calculator keys) and the ledgers' grid.
extern const char* const kOutputWindowHint;
extern const char* const kLedgerGridHint;
// The status labels: while a query runs, and when nothing is shown (the ledgers' text).
extern const char* const kLoadingText;
extern const char* const kLedgerNoDataText;
