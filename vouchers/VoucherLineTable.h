#pragma once
// The row writer of the voucher line table pzGL: one grid line of the voucher window into
// the voucher query's current record, which the caller has put into append or edit state
// and posts afterwards. Every value goes in as the grid holds it and the record set
// converts it: an empty text stores no value in a numeric column, a text that is no
// number fails the post (and nothing of that row is written).
#include <string>
#include <string_view>

#include "platform/db/RecordSet.h"
#include "vouchers/EntryContext.h"

// The summary as stored: trimmed, then cut to its first 80 GBK bytes and at most 40
// characters, never half a character.
std::string CutSummary(std::string_view summary);

// Whether the four signer columns are written: always for an appended line; for an
// edited line unless the signer dialog was confirmed with its batch choice (which has
// written the signers of a whole number range itself).
bool StampsSigners(const EntryContext& ctx, bool appended);

// Fills the query's current record from the header and grid line Row (XhinPzh = Row).
// Appended tells a new row from an edited one (for the signers).
void WriteVoucherLine(EntryContext& ctx, db::RecordSet& query, int row, bool appended);
