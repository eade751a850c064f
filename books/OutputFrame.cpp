/*
 * Turns the typed fields and stored figures of an output window into values, texts and decisions,
 * without touching a grid itself. Period texts go either through checks that show a message, such
 * as CheckedWholeNumber, or through WholeNumber, which stays silent and yields none. Figures go
 * the other way: AssignRoundedText writes plain text by a quick integer route or a slower decimal
 * one, DrawnCellText reformats such text for display, and SearchMarks looks at the drawn form. The
 * functions keep no state between calls.
 */
#include "books/OutputFrame.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "accountsets/AccountSetRegistry.h"
#include "core/MyCheckInput.h"
#include "core/MyVer.h"
#include "core/MyZtList.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kOutputWindowHint =
    "[无汉字输入法时]按等号调出计算器；\r\r右击表格中的数字可自动进入计算器进行合计";
const char* const kLedgerGridHint = "双击显示相关凭证；\r\r右击某格子可将该格子内容复制到粘贴板";
const char* const kLoadingText = "正在导入数据，请稍候......";
const char* const kLedgerNoDataText =
    "没有显示数据！注意：输入正确的年、月后，还须再点击[ 不能勾选 ]科目！";

// Only the name is emptied; the period fields stay, so PeriodCaption still has its values.
ChosenAccountSet KeepChosenSet(ChosenAccountSet set) {
    if (!AccountSetDbExists(set.dbName, true)) set.dbName.clear();
    return set;
}

std::string PeriodCaption(const ChosenAccountSet& set, SelectorForm form) {
    const std::string begin = std::to_string(set.beginYear) + "." + std::to_string(set.beginMonth);
    const std::string jz = std::to_string(set.jzYear) + "." + std::to_string(set.jzMonth);
    if (form == SelectorForm::Combo) return "[启用年月:" + begin + ";" + "记账年月:" + jz + "]";
    return "(启用年月：" + begin + "；" + "记账年月：" + jz + ")";
}

bool CheckYearField(const std::string& text) {
    return CheckTextLengthRange("年", text, 4, 4, "-1", "-1");
}

bool CheckStartMonthField(const std::string& text) { return CheckFloatText("起始月", text, 1, 12); }

bool CheckEndMonthField(const std::string& text, const std::string& startMonthText) {
    const std::optional<double> start = num::parse(startMonthText);
    return CheckFloatText("终止月", text, start ? *start : 1, 12);
}

std::optional<int> CheckedWholeNumber(const std::string& caption, const std::string& text,
                                      double minValue, double maxValue) {
    if (!CheckFloatText(caption, text, minValue, maxValue)) return std::nullopt;
    // The dereference relies on CheckFloatText having refused every text that num::parse cannot
    // read.
    const double v = *num::parse(text);
    // The 1e9 limit keeps the cast below within int. A value of 2024.0 passes, 3.5 does not.
    if (v != std::floor(v) || std::fabs(v) > 1e9) {
        ShowMsg(caption + "为非法数值,请检查!");
        return std::nullopt;
    }
    return static_cast<int>(v);
}

std::optional<int> CheckedYear(const std::string& text) {
    if (!CheckYearField(text)) return std::nullopt;
    // The length check alone would accept "20.5", which has 4 characters; the fraction test
    // refuses it here.
    return CheckedWholeNumber("年", text, -1, -1);
}

std::optional<int> WholeNumber(const std::string& text) {
    const std::string t = gbk::trim(text);
    // Nine characters, sign included, are at most 999999999, so std::stoi below cannot overflow a
    // 32-bit int.
    if (t.empty() || t.size() > 9) return std::nullopt;
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    // A lone sign has no digits, and std::stoi would throw on it.
    if (i == t.size()) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    return std::stoi(t);
}

std::optional<LedgerPeriod> ReadLedgerPeriod(const std::string& year, const std::string& firstMonth,
                                             const std::string& lastMonth) {
    const std::optional<int> y = WholeNumber(year), m1 = WholeNumber(firstMonth),
                             m2 = WholeNumber(lastMonth);
    // Only wholeness is tested: a month of 13 still gives a period, so ranges must be checked
    // beforehand.
    if (!y || !m1 || !m2) return std::nullopt;
    return LedgerPeriod{*y, *m1, *m2};
}

std::string RoundedText(double value, int decimals) {
    std::string text;
    AssignRoundedText(text, value, decimals);
    return text;
}

namespace {

// RoundedText of a value clearly on one side of a rounding tie, written from its scaled
// integer; false for a tie or a very large value. The scale is a constant so that the
// divisions compile to multiplications: a ledger formats tens of thousands of figures.
template <int Decimals>
bool assignScaled(std::string& out, double value) {
    // Any other Decimals falls into the last branch, so the template fits 0 to 4 only, the cases
    // the switch below instantiates.
    constexpr unsigned long long scale = Decimals == 0   ? 1
                                         : Decimals == 1 ? 10
                                         : Decimals == 2 ? 100
                                         : Decimals == 3 ? 1000
                                                         : 10000;
    // With 2 decimals, 0.125 scales to 12.5, which is 0.5 from its nearest integer, so it is
    // refused as a tie; 1.239 scales to about 123.9, is 0.1 away, and becomes 124. The 1e12 limit
    // also keeps the conversion to long long in range.
    const double scaled = value * double(scale);
    const double nearest = std::round(scaled);
    // Away from a tie the value's 15-digit reading rounds to the same integer.
    if (!(std::fabs(scaled) < 1e12 && std::fabs(scaled - nearest) < 0.4)) return false;
    const long long n = static_cast<long long>(nearest);
    // Handled apart so that a small negative such as -0.001 gives "0" and not "-0".
    if (n == 0) {
        out.assign(1, '0');
        return true;
    }
    const unsigned long long a =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    char text[32];
    char* end = text;
    if (n < 0) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, a / scale).ptr;
    // Traced for -166.5 with 2 decimals: n is -16650, the whole part 166 and the fraction 50,
    // which is stripped to 5 with one digit, giving "-166.5".
    unsigned long long fraction = a % scale;
    if (fraction != 0) {
        int digits = Decimals;
        // Ends only because the fraction is not zero; the test above must stay.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        *end++ = '.';
        char* const digitsEnd = end + digits;
        // Filling from the right for a fixed number of digits keeps leading zeros: 0.05 has
        // fraction 5 and two digits, written as "05".
        for (char* at = digitsEnd; at != end; fraction /= 10) *--at = char('0' + fraction % 10);
        end = digitsEnd;
    }
    out.assign(text, end);
    return true;
}

// Picks the compiled scale at run time. False, also for NaN, infinities and decimals outside 0 to
// 4, leaves the output string untouched.
bool assignScaled(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) return false;
    switch (decimals) {
        case 0:
            return assignScaled<0>(out, value);
        case 1:
            return assignScaled<1>(out, value);
        case 2:
            return assignScaled<2>(out, value);
        case 3:
            return assignScaled<3>(out, value);
        case 4:
            return assignScaled<4>(out, value);
        default:
            return false;
    }
}

}  // namespace

void AssignRoundedText(std::string& out, double value, int decimals) {
    if (!assignScaled(out, value, decimals)) out = num::text15(VerRoundTo(value, decimals));
}

std::string DrawnCellText(const std::string& cellText, CellFormat format) {
    const std::string t = gbk::trim(cellText);
    if (t.empty() || format == CellFormat::Plain) return t;
    const std::optional<double> v = num::parse(t);
    if (!v) return t;
    return num::formatN(*v, format == CellFormat::Amount ? 2 : 4,
                        format == CellFormat::Amount ? 12 : 14);
}

RowShade ShadeOfSummary(const std::string& summary) {
    const std::string s = gbk::asciiLower(summary);
    // The blanks inside the literal are part of the match, so a summary spaced differently gets no
    // shade. A summary holding both texts counts as a month total.
    if (s.find("月    计") != std::string::npos) return RowShade::MonthTotal;
    if (s.find("累    计") != std::string::npos) return RowShade::Cumulative;
    return RowShade::None;
}

bool SearchMarks(const std::string& drawnText, const std::string& searchText, CellFormat format) {
    const std::string search = gbk::asciiLower(gbk::trim(searchText));
    // An empty string is found in every text, so without this return a blank search would mark all
    // cells.
    if (search.empty()) return false;
    std::string shown = gbk::asciiLower(drawnText);
    if (format != CellFormat::Plain)
        shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
    return shown.find(search) != std::string::npos;
}

RightClickAction RightClickOn(const std::string& cellText, bool calculatorOpen) {
    const std::string t = gbk::trim(cellText);
    if (t.empty()) return RightClickAction::Nothing;
    // A number with the calculator closed, or other text with it open, falls through to the copy.
    if (calculatorOpen && num::parse(t)) return RightClickAction::FeedCalculator;
    return RightClickAction::Copy;
}

std::string OutputExportName(std::initializer_list<std::string> parts) {
    std::string name;
    bool first = true;
    for (const std::string& p : parts) {
        if (!first) name += "_";
        name += p;
        first = false;
    }
    name += ".xls";
    // Runs after the joining, so blanks inside the parts go too, while an empty part still leaves
    // its separator: "A", "" and "B" give "A__B.xls".
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}
