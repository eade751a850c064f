#pragma once
// The copies of the full export: the month report workbooks period end filled for the set
// ("报表_帐套<id>_<yyyymm>.xlsx" of the report folder, the year's months in the range,
// replacing earlier copies) and the five cover forms of the system folder (cover_bb1.xlsx …
// cover_zb2.xlsx as "_报表_封面.xlsx" …, an existing copy kept).
//
// Promises: every file that can be copied is; a copy that fails is named in the ExportFailure
// thrown at the end, so the run reports it. A cover copy that exists already is no failure.
#include <stdexcept>
#include <string>
#include <vector>

#include "printexport/fullexport/ExportState.h"

// A stage's failure that the stage words itself.
struct ExportFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Template file in SysDataDir and the name of its copy.
struct CoverTemplate {
    const char* templateName;
    const char* copyName;
};
const std::vector<CoverTemplate>& CoverTemplates();

void CopyReportWorkbooks(ExportWindow& Window);
void CopyCoverTemplates(ExportWindow& Window);
