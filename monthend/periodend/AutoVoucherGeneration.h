#pragma once
// The automatic vouchers of the month at hand (PeriodEndYear/PeriodEndMonth of the set
// PeriodEndDbName): the old ones are deleted, the formula engine is prepared for the month
// without them, and every rule of pzAutoMcGL2 that applies to the month (its validity
// interval and timing) is handed to the generator of its category in the rules' order. The
// vouchers are numbered after the month's highest manual number, one after the other.
//
// Promises: only whole, balanced vouchers stay: a voucher whose debit and credit totals
// differ is taken out again, its number given back, and the "生成后借贷不平" block logged.
// What the walk skips is logged as hints.
//
// Returns false when the month's vouchers stand but something is wrong with them: a rule
// was refused or a voucher taken out again (each with its error block), or the set has no
// monetary accounts, so its cash-flow formulas counted 0 (the block that says so).
// A database failure (db::Error) or any other exception of a rule reaches the caller, which
// rolls the month back; the caller runs this inside the month's transaction.
#include "monthend/periodend/PeriodEndState.h"

bool GenerateAutoVouchers(PeriodEndHost& Form);
