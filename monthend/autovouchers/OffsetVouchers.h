#pragma once
// Vouchers of offset rules (category 4, 科目余额对冲类): two accounts whose balances mirror
// each other (应收账款 and 预收账款 …), judged per auxiliary subject (or as wholes without
// one); by the rule's mode one balance is cleared into the other account, on the moving
// account's usual side, in one voucher of two lines per subject. Writes no log line.
//
// Modes (ToKjfx): 0 the negative side moves, to the other; 1 the smaller side moves; 2 the
// left account moves when its balance is negative; 3 the left account's whole balance moves;
// any other value: the account of the row at hand moves.
#include <string>

#include "monthend/autovouchers/AutoVoucherRun.h"

// KmSp is the left account, ToKjdm the right one. Returns LastPzh + 1 when a line was
// written, else LastPzh.
int GenerateOffsetVoucher(AutoVoucherRun& Window, int Year, int Month, int Day, int LastPzh,
                          int Fjs, const std::string& Zy0, const std::string& KmSp,
                          const std::string& ToKjdm, int ToKjfx);
