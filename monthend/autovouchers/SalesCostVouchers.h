#pragma once
// Vouchers of sales-cost rules (category 1, 销售成本结转类): for every goods item sold in
// the month on the revenue account, the net quantity sold valued at a unit cost from the
// stock account's balances (the month's weighted average or last month's price, the
// other when that one is 0, the latest purchase price when both are), debited to the cost
// account and credited to the stock account, all in one voucher.
//
// Refuses: a cost account missing from the chart or of an attribute other than 0, 3 or 4
// (an error line, no voucher, counted in the run's FailedRules); goods without any usable
// price are left out silently.
#include <cstdint>
#include <string>

#include "monthend/autovouchers/AutoVoucherRun.h"

int GenerateSalesCostVoucher(AutoVoucherRun& Window, int Year, int Month, int Day, int LastPzh,
                             int Fjs, const std::string& Zy0, const std::string& KmSp,
                             const std::string& KmSr, const std::string& KmCb, int64_t KmCbFzdm1,
                             int KmDj);
