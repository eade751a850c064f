#pragma once
// The summary library: the common voucher summaries (摘要) of the installation, table zyGL
// of cwSys.mdb, shared by every account set. The voucher grid lists it on F5 in the
// summary column (the picker's statement below) and the shortcut command
// "保存当前行摘要" adds the current line's summary.
//
// A summary is stored as a voucher line stores it: trimmed, at most 80 GBK bytes and 40
// characters, so what the library offers always fits a line. The duplicate test compares
// that stored text as a bound value. A database failure shows the database's message and
// stores nothing; "摘要保存完毕！" is said only after the row is written.
#include <string>

#include "vouchers/EntryContext.h"

// The summary picker's statement on cwSys.mdb, in the order of the pinyin initials.
extern const char* const kSummaryPickerSql;

// Adds the summary of grid line Row (the grid's current cell in column Col). Nothing
// without an open set, in column 0 or row 0, or for an empty summary; a summary already
// present says "摘要库中已经有此摘要：[..]". Works in every entry mode and does not mark the
// voucher changed. True when a row was added.
bool SaveLineSummary(EntryContext& ctx, int col, int row);
