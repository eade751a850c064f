#pragma once
// The journal workbook of the full export ("<set>_<year>_日记账.xlsx"): a sheet for every
// pair of a 户头 or 日记账 leaf account and an auxiliary subject of category 1 or 2 with data
// in the year and months, in ascending code and pinyin order, with the index sheet in front.
// A foreign-currency subject shows its foreign amounts and rates; a 户头 account hides the
// counterparty and bill columns.
#include <vector>

#include "printexport/fullexport/LedgerExport.h"

void ExportJournals(ExportWindow& Window);
// Kind 0 to 3: 1 for a 日记账 account, plus 2 for a foreign-currency subject.
void WriteJournalSheet(ExportWindow& Window, wb::Worksheet& Sheet, int Kind,
                       const ExportSheetAccount& Account, const std::vector<ExportLedgerRow>& Rows);
