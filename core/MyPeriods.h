#pragma once
// Periods, coding rules, account attributes and the price check: small rules that
// voucher entry, the books, period end and the data check must apply identically.
// No routine keeps state; only MaxAccountCodeLength reads a database, and shows the
// database's message when it cannot.
#include <optional>
#include <string>
#include <string_view>

// The last month of Month's quarter: 1-3 give 3, 4-6 give 6, 7-9 give 9, 10-12 give 12.
// Months below 1 give 3 and months above 12 give 12.
int QuarterEndMonth(int month);

// The month before (Year, Month); with UseFloor never earlier than (FloorYear, FloorMonth),
// so the month before an account set's start month is the start month itself.
void PreviousPeriod(int floorYear, int floorMonth, int year, int month, int& prevYear,
                    int& prevMonth, bool useFloor);

// CountMonths false: 1 when the second period is later, -1 when earlier, 0 when equal.
// CountMonths true: the months from the first period to the second (negative backwards).
int ComparePeriods(int year1, int month1, int year2, int month2, bool countMonths);

// Level (1, 2, ...) of Code under the coding rule ("4333"), 0 when the code's length is
// no level boundary or either text is blank. A non-digit met in the rule throws
// std::invalid_argument (rules are checked where they are entered).
int CodeLevelByRule(std::string_view rule, std::string_view code);

// Length of a code one level below a code of Level; 0 when there is no deeper level.
// A non-digit in the rule throws std::invalid_argument.
int ChildCodeLength(std::string_view rule, int level);

// Longest account code of the account-set database DbName; Default when it has no account.
// None when the database cannot be read (the layer's message shown).
std::optional<int> MaxAccountCodeLength(const std::string& DbName, int Default);

// Account attributes (kjkmGL.sx, pzGL.kjsx) and the auxiliary categories (fzkmGL.bh)
// that serve them.
std::string AttributeName(int attr, bool blankForNone);
int AttributeCategory(int attr);
std::string AttributeCategoryName(int attr, bool blankForNone);
// A condition on bh, placed after WHERE in queries on fzkmGL or used as a filter.
std::string CategoryFilterSql(int attr);

// How AttributesCompatible compares (the numbers callers may pass instead; a number other
// than 0 and 1 compares as Transfer).
enum class AttrMatch {
    Equal = 0,
    SameCategory = 1,
    Transfer = 2,  // what the period-end transfers allow from Source into Target
};
// Mode 0: equal. Mode 1: same category. Any other mode: what the period-end transfers
// allow from a sending account (Source) into a receiving one (Target).
bool AttributesCompatible(int targetAttr, int sourceAttr, AttrMatch mode);
bool AttributesCompatible(int targetAttr, int sourceAttr, int mode);

// Amount / Quantity agrees with Price (both rounded to 4 decimals) within 0.35.
bool PriceMatchesAmount(double quantity, double price, double amount);
// The same on texts; a text that is not a number counts as 0.
bool CheckPriceText(std::string_view quantityText, std::string_view priceText,
                    std::string_view amountText);

// The days of a month of the Gregorian calendar; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
