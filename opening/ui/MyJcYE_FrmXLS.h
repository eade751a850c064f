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

// What the dialog shows of the set it imports into: the set's name (lblToZtMC) and its
// start and bookkeeping periods (lblYM, "[启用年月:Y.M 记账年月:Y.M]").
struct OpeningImportTarget {
    std::string setName;
    int beginYear = 0, beginMonth = 0;
    int jzYear = 0, jzMonth = 0;
};

// The dialog takes its target through this before it is shown; the import, above the
// opening balances, implements it.
class OpeningImportWindow {
public:
    virtual ~OpeningImportWindow() = default;
    virtual void SetImportTarget(const OpeningImportTarget& target) = 0;
};
