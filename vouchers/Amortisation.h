#pragma once
// Amortisation and accrual vouchers by hand: one complete voucher per item account and kind
// (dtyt_pzh), under consecutive voucher numbers from a chosen first one, written straight
// into pzGL. The numbers are checked and every voucher written in one transaction: a number
// already taken stops the run before anything is written, and a failure in any voucher
// leaves none of them stored.
#include <string>

#include "vouchers/EntryContext.h"

// The number of vouchers due for the month; -1 after the database's message.
int AmortVouchersDue(const std::string& dbName, const std::string& year, const std::string& month);

// The lines of mem_pzh for a count and the first number as typed: an empty first number
// shows only the count line; numbers past 32767 add the line naming the numbers' range.
std::vector<std::string> AmortNumberRangeLines(int count, const std::string& year,
                                               const std::string& month, const std::string& first);

// The summary of a voucher: "期末自动" + "摊销"/"预提" + the item account's full name +
// "项目", cut as the voucher window cuts summaries.
std::string AmortSummary(const std::string& kind, const std::string& accountName);

enum class AmortResult { NumberTaken, OutOfRange, Written, Failed };
// Writes the vouchers due now, numbered from First on, of the month (day 1, no
// attachments), signed by the operator and the set's signers. Count is what
// AmortVouchersDue found when the range was shown; every number written, and at least
// First .. First + Count - 1, must be free, and lie from 1 to 32767 (OutOfRange after the
// message naming that range).
AmortResult GenerateAmortVouchers(const ChosenAccountSet& set, const std::string& year,
                                  const std::string& month, int first, int count);
