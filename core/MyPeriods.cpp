/*
 * Works out period steps, code levels, attribute matches and price agreement from the arguments
 * alone, except for MaxAccountCodeLength, which queries an account-set database. Both coding-rule
 * functions add up the rule's digits through ruleDigit, which throws on anything else.
 * AttributeCategory joins attributes 1 with 2, 3 with 4 and 13 with 14; AttributeCategoryName and
 * CategoryFilterSql spell out the same pairs, so a change to the grouping has to be made in all
 * three.
 */
#include "core/MyPeriods.h"

#include <stdexcept>

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

int QuarterEndMonth(int month) {
    if (month <= 3) return 3;
    if (month <= 6) return 6;
    if (month <= 9) return 9;
    return 12;
}

// The month before 2024/1 is 2023/12, but with the floor 2024/1 in use it is 2024/1 again. Year
// and month are taken by value, so a caller may pass the same variables as the outputs.
void PreviousPeriod(int floorYear, int floorMonth, int year, int month, int& prevYear,
                    int& prevMonth, bool useFloor) {
    int y = year;
    int m = month - 1;
    if (month <= 1) {
        y = year - 1;
        m = 12;
    }
    if (useFloor && (floorYear > y || (floorYear == y && floorMonth > m))) {
        y = floorYear;
        m = floorMonth;
    }
    prevYear = y;
    prevMonth = m;
}

int ComparePeriods(int year1, int month1, int year2, int month2, bool countMonths) {
    // From 2023/11 to 2024/2 this gives 12 * 1 + (2 - 11) = 3.
    if (countMonths) return 12 * (year2 - year1) + (month2 - month1);
    if (year2 != year1) return year2 > year1 ? 1 : -1;
    if (month2 != month1) return month2 > month1 ? 1 : -1;
    return 0;
}

namespace {

// One character of a coding rule as a decimal integer, read as the rule's editors
// store it; anything else is the integer-conversion error callers expect to see.
int ruleDigit(std::string_view rule, int pos) {
    const std::string ch = VerMidStr(rule, pos, 1);
    // The size test also refuses an empty piece, so ch[0] is read only when there is exactly one
    // byte.
    if (ch.size() != 1 || ch[0] < '0' || ch[0] > '9')
        throw std::invalid_argument("'" + ch + "' is not a valid integer value");
    return ch[0] - '0';
}

}  // namespace

// Under rule "4333" the level boundaries are 4, 7, 10 and 13: a code of length 7 is level 2, one
// of length 8 gives 0.
int CodeLevelByRule(std::string_view rule, std::string_view code) {
    const std::string_view r = gbk::trimView(rule);
    const std::string_view c = gbk::trimView(code);
    if (r.empty() || c.empty()) return 0;
    const int codeLen = gbk::byteLength(c);
    const int ruleLen = gbk::byteLength(r);
    int sum = 0;
    for (int i = 1; i <= ruleLen; ++i) {
        // Digits are read only up to the matching level, so a bad character further on goes
        // unnoticed for short codes. When no boundary matches, the whole rule is read and such a
        // character throws.
        sum += ruleDigit(r, i);
        if (sum == codeLen) return i;
    }
    return 0;
}

int ChildCodeLength(std::string_view rule, int level) {
    const std::string_view r = gbk::trimView(rule);
    const int ruleLen = gbk::byteLength(r);
    // The deepest level has no child and gives 0, as does a level below 1. Under "4333" level 1
    // gives 4 + 3 = 7, level 3 gives 13 and level 4 gives 0.
    if (r.empty() || level < 1 || level >= ruleLen) return 0;
    int sum = 0;
    for (int i = 1; i <= level + 1; ++i) sum += ruleDigit(r, i);
    return sum;
}

std::optional<int> MaxAccountCodeLength(const std::string& DbName, int Default) {
    DbQuery query;
    // Closes the query on every way out, including a failed open or an exception. Declared after
    // query, it is destroyed first, while query still exists.
    struct Closer {
        DbQuery& q;
        ~Closer() { CloseDbQuery(q, true); }
    } closer{query};
    if (!OpenDbQuery(query, DbName, "SELECT max(len([dm])) AS maxLen FROM kjkmGL"))
        return std::nullopt;
    if (query->RecordCount() > 0) {
        const int64_t longest = query->FieldByName("maxLen").AsInteger();
        // SQL max over an empty table still yields one row, so the row count cannot show that
        // there are no accounts; the length has to be tested too.
        if (longest > 0) return static_cast<int>(longest);
    }
    return Default;
}

namespace {

constexpr const char* kNone = "(无)";
constexpr const char* kIllegal = "(非法)";

}  // namespace

std::string AttributeName(int attr, bool blankForNone) {
    switch (attr) {
        case 0:
            return blankForNone ? "" : kNone;
        case 1:
            return "户头";
        case 2:
            return "日记账";
        case 3:
            return "实物";
        case 4:
            return "实物加数量";
        case 5:
            return "项目";
        case 6:
            return "部门";
        case 7:
            return "单位";
        case 9:
            return "摊销或预提";
        case 13:
            return "固定资产折旧";
        case 14:
            return "固定资产原值";
        default:
            return kIllegal;
    }
}

int AttributeCategory(int attr) {
    switch (attr) {
        case 2:
            return 1;
        case 4:
            return 3;
        case 14:
            return 13;
        // An unlisted number is its own category, so SameCategory accepts 8 with 8 although
        // AttributeName calls it illegal.
        default:
            return attr;
    }
}

std::string AttributeCategoryName(int attr, bool blankForNone) {
    switch (attr) {
        case 0:
            return blankForNone ? "" : kNone;
        case 1:
        case 2:
            return "户头";
        case 3:
        case 4:
            return "实物";
        case 5:
            return "项目";
        case 6:
            return "部门";
        case 7:
            return "单位";
        case 9:
            return "摊销或预提";
        case 13:
        case 14:
            return "固定资产";
        default:
            return kIllegal;
    }
}

std::string CategoryFilterSql(int attr) {
    switch (attr) {
        case 1:
        case 2:
            return " ((bh = 1) or (bh = 2)) ";
        case 3:
        case 4:
            return " ((bh = 3) or (bh = 4)) ";
        case 5:
            return "  (bh = 5) ";
        case 6:
            return "  (bh = 6) ";
        case 7:
            return "  (bh = 7) ";
        case 9:
            return "  (bh = 9) ";
        case 13:
        case 14:
            return " ((bh =13) or (bh =14)) ";
        // Attribute 0 and unlisted numbers share this condition, so the result is a complete
        // condition for any attribute.
        default:
            return "  (bh = 0) ";
    }
}

bool AttributesCompatible(int targetAttr, int sourceAttr, int mode) {
    // The enum's underlying type is int, so any number can be cast; one other than 0 and 1 passes
    // both tests in the other overload and compares as Transfer.
    return AttributesCompatible(targetAttr, sourceAttr, static_cast<AttrMatch>(mode));
}

bool AttributesCompatible(int targetAttr, int sourceAttr, AttrMatch mode) {
    if (mode == AttrMatch::Equal) return targetAttr == sourceAttr;
    if (mode == AttrMatch::SameCategory)
        return AttributeCategory(targetAttr) == AttributeCategory(sourceAttr);
    if (targetAttr == 0 || targetAttr == sourceAttr) return true;
    // One direction only: 3 may receive from 4, but 4 not from 3. Attributes 1 and 2 go both ways,
    // and 13 with 14 does not pass although they share a category.
    if (targetAttr == 3 && sourceAttr == 4) return true;
    return (targetAttr == 1 && sourceAttr == 2) || (targetAttr == 2 && sourceAttr == 1);
}

bool PriceMatchesAmount(double quantity, double price, double amount) {
    // Leaves before the division below. For quantity 3, price 3.33 and amount 10 the quotient
    // 3.3333 lies within 2.98 to 3.68 and passes; amount 12 gives 4 and fails.
    if (quantity == 0) return false;
    const double p = VerRoundTo(price, 4);
    const double q = VerRoundTo(amount / quantity, 4);
    // The bounds stay in extended precision, as the voucher checks always computed them:
    // a difference of exactly 0.35 is decided by the binary values (1 vs 1.35 is refused,
    // 10 vs 10.35 accepted), and users' saved vouchers were checked that way.
    const long double tolerance = 0.35L;
    const long double lower = static_cast<long double>(p) - tolerance;
    const long double upper = static_cast<long double>(p) + tolerance;
    const long double lq = q;
    return lower <= lq && lq <= upper;
}

bool CheckPriceText(std::string_view quantityText, std::string_view priceText,
                    std::string_view amountText) {
    // An unreadable quantity becomes 0 and so fails the check. An unreadable price becomes 0 and
    // still passes when amount / quantity is small enough, such as 0.5 / 2 = 0.25.
    auto value = [](std::string_view t) { return num::parse(t).value_or(0.0); };
    return PriceMatchesAmount(value(quantityText), value(priceText), value(amountText));
}

int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table is read, since month - 1 is the index. For February, 2000 gives
    // 29 and 1900 gives 28.
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
