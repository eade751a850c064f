#include "opening/ui/MyXlsToGrd2YE.h"

std::string XlsYeDbName;
int XlsYeYear = 0;
int XlsYeMonth = 0;
int XlsYeCaller = 0;
bool XlsYeJanuary = false;
bool XlsYeWithQty = false;
std::string XlsYeAccountCode;
int XlsYeAccountAttr = 0;
bool XlsYeFilled = false;
