#pragma once
// Vouchers of carry-forward rules (category 2, 通用结转类): what the source accounts hold
// moves into one target account, posted on the side the rule names and the sources on the
// other. GenerateBalanceCarryForward moves the balance of the month (toUseYe 0) or of the
// month before (2); GenerateAmountCarryForward moves what the year has not carried yet, the
// net of its debit and credit movements up to the month (1). Amounts keep their sign, so a
// source on its unusual side gives negative amounts on both lines and the voucher balances.
// Neither writes a log line.
#include <string>
#include <vector>

#include "monthend/autovouchers/AutoVoucherRun.h"
#include "monthend/autovouchers/RuleContent.h"

// RuleLines: the rule's source accounts (fromKjdm), matched exactly. Both return LastPzh + 1
// when a line was written, else LastPzh.
int GenerateBalanceCarryForward(AutoVoucherRun& Window, const std::vector<RuleLine>& RuleLines,
                                int Year, int Month, int Day, int LastPzh, int Fjs,
                                const std::string& Zy0, const std::string& ToKjdm, int ToKjfx,
                                int64_t ToFzdm1, int ToUseYe, const std::string& Bz);
int GenerateAmountCarryForward(AutoVoucherRun& Window, const std::vector<RuleLine>& RuleLines,
                               int Year, int Month, int Day, int LastPzh, int Fjs,
                               const std::string& Zy0, const std::string& ToKjdm, int ToKjfx,
                               int64_t ToFzdm1);
