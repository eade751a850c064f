#pragma once
// The hand-over of the opening-balance workbook import dialog (TfrmJcYE_FrmXLS, which comes
// with the workbook import and is opened by class name): what the opening-balance entry
// sets before it shows the dialog, and the flag it reads afterwards to reload its grid.
#include <string>

extern std::string JcYeXlsDbName;    // the set's database file (bare name)
extern std::string JcYeXlsCodeRule;  // its coding rule (kjgs)
extern int JcYeXlsBeginYear;
extern int JcYeXlsBeginMonth;
// Set after every run of the dialog when rows were written.
extern bool JcYeXlsDone;
