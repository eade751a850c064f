#include "opening/ui/MyJcYE_FrmXLS.h"

std::string JcYeXlsDbName;
std::string JcYeXlsCodeRule;
int JcYeXlsBeginYear = 0;
int JcYeXlsBeginMonth = 0;
bool JcYeXlsDone = false;
