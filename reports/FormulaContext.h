#pragma once
// What a caller hands the formula engine before a run (quick reports, period end): the
// account set's database and unit texts, the report period and month range, the set's
// start period, its monetary accounts and its kind of accounting. Each data unit keeps a
// copy under its own names, taken when it is prepared.
#include <string>
#include <vector>

struct FormulaContext {
    std::string DbName;      // ztGL.dbname, a bare file name found in SysDataDir
    std::string UnitName;    // ztGL.dwmc
    std::string TaxNo;       // ztGL.TID
    std::string Supervisor;  // ztGL.dwzg
    std::string Accountant;  // ztGL.dwkj
    int ReportYear = 0;
    int ReportMonth = 0;                        // 1 to 12
    int RangeFirstMonth = 1;                    // every caller sets 1
    int RangeLastMonth = 0;                     // every caller sets the report month
    int SetStartYear = 0;                       // ztGL.beginYear
    int SetStartMonth = 0;                      // ztGL.beginMonth
    std::vector<std::string> MonetaryAccounts;  // codes of kjkmGL rows with hb set
    int SystemKind = 0;                         // ztGL.zdLX; 1 is government accounting
};
