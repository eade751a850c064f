#pragma once
// Vouchers of depreciation rules (category 3, 计提折旧类) and of amortisation and accrual
// rules (category 5, 摊销或预提类), made entirely from the fixed-asset and amortisation
// cards (auxiliary subjects of categories 13/14 and 9) through the stored queries of the
// account set: the depreciation due this month credited per card to the accumulated-
// depreciation account and charged to the cards' expense accounts; one voucher per item
// account and kind of the amortisation and accrual items due this month.
//
// Refuses: without a leaf account of attribute 13 (depreciation) or 9 (amortisation) the
// rule writes nothing, says why and counts in the run's FailedRules; a month with nothing
// due says so.
#include <string>

#include "monthend/autovouchers/AutoVoucherRun.h"

// Both return the highest voucher number in use afterwards.
int GenerateDepreciationVoucher(AutoVoucherRun& Window, int Year, int Month, int Day, int LastPzh,
                                int Fjs, const std::string& Zy0, const std::string& Bz);
int GenerateAmortisationVoucher(AutoVoucherRun& Window, int Year, int Month, int Day, int LastPzh,
                                int Fjs, const std::string& Zy0, const std::string& Bz);
