#pragma once
// Voucher renumbering: the vouchers of one month get the numbers 1, 2, 3, ... without
// gaps, the lines of each voucher staying together.
#include <string>

// ByDate false: the vouchers keep their order and only close the gaps; false (nothing
// written) when the numbers are already 1 to n or the month has no voucher.
// ByDate true: the vouchers are numbered in the order of their date (a voucher whose lines
// carry several days counts by its earliest), equal dates by their old numbers; true even
// for a month without vouchers.
// The whole month is renumbered in one transaction: a failed write leaves every number as
// it was and raises the database layer's error to the caller. A month of more than 32767
// vouchers has no numbers for them all: VoucherNumbersFull, whose text the user reads, before
// anything is written. Shows no message.
bool RenumberMonthVouchers(const std::string& DbName, int Year, int Month, bool ByDate);
