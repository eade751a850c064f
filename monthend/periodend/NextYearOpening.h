#pragma once
// The next year's opening balances, written when December is closed: one yeGL row per
// account and auxiliary subject for January of PeriodEndYear + 1, from the stored query NC6
// (this year's start-month opening plus the whole year's net movement on the account's
// side, December's automatic vouchers included). Running December again replaces them; a
// pair whose amount and quantity both round to 0 gets no row.
//
// Refuses nothing itself: a database failure (db::Error) reaches the caller, which runs this
// inside the month's transaction and rolls the month back.
#include "monthend/periodend/PeriodEndState.h"

void CarryForwardToNextYear(PeriodEndHost& Form);
