#pragma once
// Budget numbers (预算号, pzGL.pzh2) of a government-accounting account set: every voucher
// that holds a line on a budget account (lb 10 to 19) is numbered 1, 2, 3 ... within its
// month in ascending voucher number, on every one of its lines; the lines of the other
// vouchers carry 0. Nothing keeps the numbers current while vouchers change: they are
// renewed here on demand, after every budget-line generation and at period end.
//
// Each operation is one transaction: a failure leaves every number as it was and shows
// the database's message. Year, month and voucher number are bound as integers.
#include <optional>
#include <string>

#include "platform/db/Database.h"

// Numbers the month inside the caller's transaction; false when the month has no budget
// voucher (every line then carries 0). Raises db::Error.
bool NumberBudgetVouchersOfMonthIn(const db::Database& d, int year, int month);
// Numbers one voucher inside the caller's transaction: its position among the month's
// budget vouchers as they stand (ys_pzh_pzh2; the later row when its budget lines carry
// two numbers), 0 when it holds no budget line. Raises db::Error.
int NumberBudgetVoucherIn(const db::Database& d, int year, int month, int pzh);

// The budget number given; none after a failure.
std::optional<int> NumberBudgetVoucher(const std::string& dbName, int year, int month, int pzh,
                                       bool showMessage);
// How numbering a month ended.
enum class BudgetMonthNumbering {
    Numbered,
    NoBudgetVoucher,  // every line of the month now carries 0
    Failed,           // the database's message shown; every number as it was
};
BudgetMonthNumbering NumberBudgetMonth(const std::string& dbName, int year, int month,
                                       bool showMessage);
// False when the month has no budget voucher, or after a failure.
bool NumberBudgetVouchersOfMonth(const std::string& dbName, int year, int month, bool showMessage);
// The period end's form: year and month as the run holds them (text); text that is no
// number numbers nothing.
bool NumberBudgetVouchersOfMonth(const std::string& dbName, const std::string& year,
                                 const std::string& month, bool showMessage);
