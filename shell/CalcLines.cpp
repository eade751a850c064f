/*
 * Evaluates the calculator's lines, adds them up and hands the total to the calling window. A
 * line's text goes through CalcLineResult, the results through CalcTotal, and the total's text
 * through SendCalcTotal, which picks the target's methods by mode. Nothing is kept between calls.
 */
#include "shell/CalcLines.h"

#include "core/My4Operations.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kCalcSendRefusal = "输入区的输入有误，导致计算结果有误，无法送数，请检查！";

CalcEvaluation EvaluateCalcExpression(std::string_view expr) {
    CalcEvaluation out;
    EvaluateArithmetic(expr, out.value, out.error);
    return out;
}

std::string CalcLineResult(std::string_view line) {
    const std::string text = gbk::trim(line);
    if (text.empty()) return {};
    CalcEvaluation e = EvaluateCalcExpression(text);
    std::string value = e.value;
    if (!value.empty()) {
        const char last = value.back();
        if (last == '+' || last == '-' || last == '*' || last == '/') value.pop_back();
    }
    // A line with an error keeps its text unrounded, while a valid 1/3 becomes "0.3333".
    if (e.error.empty() && ReadsAsNumber(value))
        if (auto n = num::parse(value)) value = num::text15(VerRoundTo(*n, 4));
    return value;
}

CalcEvaluation CalcTotal(const std::vector<std::string>& lineResults) {
    std::string joined;
    for (const std::string& r : lineResults) {
        // Blank lines are left out, so "5", "" and "5.8" join to "5+5.8" without a doubled
        // operator.
        if (r.empty()) continue;
        if (!joined.empty()) joined += "+";
        joined += r;
    }
    return EvaluateCalcExpression(joined);
}

bool CalcAcceptsKey(int column, char32_t key) {
    if (key == 8 || key == 13 || key == 27) return true;
    // Digits and operators belong to column 1; elsewhere "+" is refused while "(", "." and "&" are
    // still taken.
    const std::u32string_view allowed = column == 1 ? U"0123456789+-*/().&" : U"(.&";
    return allowed.find(key) != std::u32string_view::npos;
}

// CallerTakesResult counts as sending, so its usage text has the third item, although
// SendCalcTotal writes nothing for it.
bool CalcCanSend(CalcMode mode) {
    return mode == CalcMode::VoucherCell || mode == CalcMode::LineQuantity ||
           mode == CalcMode::LineAmount || mode == CalcMode::CallerTakesResult;
}

std::vector<std::string> CalcUsageLines(CalcMode mode) {
    std::vector<std::string> lines = {"",
                                      "1)最左侧每行可以是一个数字",
                                      "　也可以是一个四则运算式",
                                      "　回车或 ↓换行或增加一行",
                                      "",
                                      "　举例（可以这么输入）：",
                                      "",
                                      "　5",
                                      "　-2",
                                      "　-2+1",
                                      "　(600-10*2)*0.01",
                                      "",
                                      "2)ESC　隐去计算器，",
                                      "　=　　再现计算器。",
                                      ""};
    if (CalcCanSend(mode)) {
        lines.push_back("3)Alt+S、 或");
        lines.push_back("　在最后一行为空时回车，");
        lines.push_back("　都可以将最终结果送回来处");
    }
    return lines;
}

void SendCalcTotal(CalcMode mode, const std::string& total, CalcTarget* target) {
    if (!target || gbk::trim(total).empty()) return;
    const std::optional<double> value = num::parse(total);
    // A total that does not parse as a number is dropped without a message, like an empty one.
    if (!value) return;
    switch (mode) {
        case CalcMode::VoucherCell: {
            // The cell is read once, so the text, the zeros and the mark go to the same row even
            // if SetEditText moves the current cell.
            const int col = target->CurrentCol(), row = target->CurrentRow();
            // With halves to even, 2.125 is sent as "2.12".
            const std::string text = num::text15(num::roundHalfEven(*value, 2));
            target->SetCell(col, row, text);
            target->SetEditText(col, row, text);
            if (col == 4)
                for (int c : {5, 15, 16}) target->SetCell(c, row, "0");
            if (col == 5)
                for (int c : {4, 13, 14}) target->SetCell(c, row, "0");
            target->SetCell(19, row, "*");
            target->SetModified();
            break;
        }
        case CalcMode::LineQuantity:
            // Quantities keep four decimals: 1.03125 is sent as "1.0312".
            target->SetQuantityText(num::text15(num::roundHalfEven(*value, 4)));
            break;
        case CalcMode::LineAmount:
            target->SetAmountText(num::text15(num::roundHalfEven(*value, 2)));
            break;
        default:
            break;
    }
}
