#pragma once
// Batch edits of stored vouchers that the voucher window's dialogs confirm: the signers of
// a number range of one month, the deletion of a number range, and renumbering a month by
// the vouchers' dates. Each is one transaction: a failure leaves the set as it was, shows
// the database's message and reports no success. Years, months and numbers arrive as
// integers and every value is bound.
#include <string>

#include "vouchers/EntryContext.h"

// The four signers to stamp: the set's supervisor, bookkeeper and auditor as read when it
// was chosen, and the operator as preparer.
struct Signers {
    std::string zgRen, jzRen, shRen, zdRen;
};
Signers SignersOf(const ChosenAccountSet& set);

// Every line of (Year, Month) whose number lies from First to Last gets the four signers.
// False after "批量修改失败！" with the database's message.
bool UpdateSignersOfRange(const std::string& dbName, int year, int month, int first, int last,
                          const Signers& signers);

// Every line of (Year, Month) whose number lies from First to Last is deleted; numbers are
// not closed up. False after "删除失败！" with the database's message.
bool DeleteVoucherRange(const std::string& dbName, int year, int month, int first, int last);

// The vouchers of the month numbered 1, 2, 3 ... in the order of their day (core's
// RenumberMonthVouchers by date). True when renumbered; false after the database's message,
// or after the message naming the numbers' range for a month of more than 32767 vouchers.
bool RenumberMonthByDate(const std::string& dbName, int year, int month);
