/*
 * Replaces next year's opening balances with the rows of the query Nc6, rounded and without the
 * empty ones. It must run after December's vouchers are written, since their amounts go into the
 * balances.
 */
#include "monthend/periodend/NextYearOpening.h"

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/db/RecordSet.h"

void CarryForwardToNextYear(PeriodEndHost& /*Form*/) {
    const db::Database set(ResolveDbPath(PeriodEndDbName));
    const int next = PeriodEndYear + 1;
    set.exec("DELETE FROM yeGL WHERE year = ?", {next});
    auto source = set.query("select * from Nc6", {PeriodEndYearText});
    for (source->First(); !source->Eof(); source->Next()) {
        // Rounded before the zero test, so an amount residue of 0.004 counts as 0.
        const double ncJE = VerRoundTo(source->FieldByName("ncJE").AsFloat(), 2);
        const double JE = VerRoundTo(source->FieldByName("JE").AsFloat(), 2);
        const double ncSL = VerRoundTo(source->FieldByName("ncSL").AsFloat(), 4);
        const double SL = VerRoundTo(source->FieldByName("SL").AsFloat(), 4);
        // All four must be 0: an opening of 100 with a balance of 0 still gets its row.
        if (ncJE == 0 && JE == 0 && ncSL == 0 && SL == 0) continue;
        set.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, fzsx, ncJE, JE, ncSL, SL) "
            "values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
            {next, source->AsString("kjdm"), source->FieldByName("fzdm1").AsInteger(),
             source->FieldByName("kjsx").AsInteger(), source->FieldByName("fzsx").AsInteger(), ncJE,
             JE, ncSL, SL});
    }
}
