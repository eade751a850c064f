#pragma once
// The calculator's arithmetic: each input line is a number or a four-operations
// expression (the expression service of the core, My4Operations), its result is shown
// beside it, and the total of all lines can be sent into the field the calculator was
// called from. The field is reached through CalcTarget, which the calling window
// implements (the voucher grid, the voucher-line dialog), so the shell does not depend on
// the windows that use it.
#include <string>
#include <string_view>
#include <vector>

// The evaluation of an expression: its value text and, when it failed, the error text.
struct CalcEvaluation {
    std::string value;
    std::string error;  // empty when the value is valid
};
CalcEvaluation EvaluateCalcExpression(std::string_view expr);

// A line's result cell: empty for a blank line; otherwise the evaluated text without a
// trailing operator, and a valid number rounded to 4 decimals in its shortest form (an
// invalid line shows its normalised text).
std::string CalcLineResult(std::string_view line);

// The total: the non-empty results joined with "+", evaluated.
CalcEvaluation CalcTotal(const std::vector<std::string>& lineResults);

// Whether a typed character is taken in the input column (1) or the result column (2);
// Backspace, Enter and Esc always are.
bool CalcAcceptsKey(int column, char32_t key);

// Who called the calculator, and so who receives its total (the numbers are the ones the
// callers have always stored).
enum class CalcMode : int {
    VoucherCell = 0,        // the voucher grid's current cell
    LineQuantity = 1,       // the quantity box of the voucher-line dialog
    LineAmount = 2,         // the amount box of that dialog
    NoSending = 3,          // nobody: the output windows' calculator
    CallerTakesResult = 9,  // the caller reads the result itself (opening balances)
};

bool CalcCanSend(CalcMode mode);
// The usage text of the calculator for a mode (the third item only where it can send).
std::vector<std::string> CalcUsageLines(CalcMode mode);

// The refusal when the total is not a valid number.
extern const char* const kCalcSendRefusal;

// The field the calculator sends to. Mode 0 uses the grid part, modes 1 and 2 the dialog
// part; a window implements what it offers.
class CalcTarget {
public:
    virtual ~CalcTarget() = default;
    // The voucher grid: its current cell, writing a cell, its edit handler (as if the
    // operator had typed the text) and the voucher's modified flag.
    virtual int CurrentCol() const { return -1; }
    virtual int CurrentRow() const { return -1; }
    virtual void SetCell(int /*col*/, int /*row*/, const std::string& /*text*/) {}
    virtual void SetEditText(int /*col*/, int /*row*/, const std::string& /*text*/) {}
    virtual void SetModified() {}
    // The voucher-line dialog's quantity (edtSL) and amount (edtJE) boxes.
    virtual void SetQuantityText(const std::string& /*text*/) {}
    virtual void SetAmountText(const std::string& /*text*/) {}
};

// Writes the total (the result box's text) into the target as the mode says: mode 0 the
// amount rounded to 2 decimals into the current cell, then the other side's amount,
// quantity and price "0" (debit column 4: columns 5, 15, 16; credit column 5: columns 4,
// 13, 14), "*" into column 19 and the modified flag; mode 1 the quantity rounded to 4
// decimals; mode 2 the amount rounded to 2 decimals; other modes nothing. An empty total
// writes nothing. Halves round to the even neighbour.
void SendCalcTotal(CalcMode mode, const std::string& total, CalcTarget* target);
