#pragma once
// The hand-over of the sheet-area picker of opening balances (TfrmXlsToGrd2YE, which comes
// with the workbook import and is opened by class name): the opening-balance entry (caller
// 1, account codes) and the auxiliary entry (caller 2, one account's auxiliary subjects)
// set these before they show it; the picker writes yeGL itself and sets XlsYeFilled.
#include <string>

extern std::string XlsYeDbName;
extern int XlsYeYear;
extern int XlsYeMonth;
extern int XlsYeCaller;
extern bool XlsYeJanuary;
extern bool XlsYeWithQty;
extern std::string XlsYeAccountCode;
extern int XlsYeAccountAttr;
// Set when the picker wrote a row or added a subject; nothing clears it.
extern bool XlsYeFilled;
