#pragma once
// Deleting an account with everything below it, and deleting an auxiliary subject. Data
// that voucher lines (pzGL) or balance rows (yeGL) use is not deleted, with one case let
// through: a used account that is the only account under its parent gives its rows back
// to the parent and goes, so that the parent is a leaf again and carries the data (the
// reverse of MoveParentDataToChild).
//
// The chart window hands the set to the account routines first (JcKm2SDbName,
// JcKm2SRule, LoadCodingRule), as it does for the editor; after a deletion it reloads its
// grids and says "删除成功！".
//
// Promises: asks before anything; a refusal quotes one use ("如：" and a voucher, or a line
// break and a year's opening balances); the move back, the deletion and the parent's leaf
// flag are written in one transaction, so no voucher line or balance row is ever left
// under a code that no longer exists. A database failure in a use test counts as used. An
// auxiliary subject counts as used as a counterparty (fzdm2) too.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/RecordSet.h"

// Whether a voucher line or balance row of JcKm2SDbName names Code or an account below it.
// UseText: year年month月number号凭证 for the first such line, then "\r" + year年初余额 for the
// first such balance row.
bool FindFirstAccountUse(std::string_view code, std::string& useText);

// Whether Code is the only account under its parent (never for a level-1 code). The
// cursor is restored.
bool IsSoleChildAccount(db::RecordSet& chart, std::string_view code);

// Asks, then deletes Code and every account below it and refreshes the parent's leaf
// flag; a used sole child's rows go to its parent first. Refused: "非法：[code name]
// 或其下级已经使用过，不能删除！" with one use. True when deleted; the chart is requeried.
bool DeleteAccountAndChildren(db::RecordSet& chart, std::string_view code, std::string_view name);

// Asks, then deletes the auxiliary subject Id of the set DbName. Refused when used:
// "非法：[name] 已经使用过，不能删除！" with one use. True when deleted.
bool DeleteAuxSubject(const std::string& dbName, int64_t id, std::string_view name);
