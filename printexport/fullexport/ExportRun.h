#pragma once
// The run of the full export, what the export window's 开始 does: the request checked
// (the folder; then, unless only the covers are asked for, year, months, sets, items),
// every target workbook tested for an old file of the same name before anything is
// written, then for each ticked set in list order the stages vouchers, general ledger,
// detail ledgers 1 to 3, journals, report copies and covers.
//
// Promises: the year and months are parsed once and bound; a pasted "1) or (1=1" is refused
// with the field's message before any statement. A failing stage ends its set's stages (its
// workbook not written) and the other sets go on; the closing message is "导出完毕！" only
// when nothing failed, else "导出完毕，但以下项目没有导出：" with a line per set and stage
// and its error (pairs a workbook left out at its sheet limit included).
#include <cstdint>
#include <string>
#include <vector>

#include "printexport/fullexport/ExportState.h"

struct FullExportSet {
    int64_t id = 0;    // ztGL.id (the list item's data)
    std::string name;  // the list item's text
};

struct FullExportRequest {
    std::vector<FullExportSet> sets;   // ticked, in list order
    std::string year, month1, month2;  // edtY, edtM1, edtM2 as typed
    std::string folder;                // lblDir
    int mode = 4;                      // rdoGrpMode item + 1
    bool PZ = false, ZZ = false, MX1 = false, Mx2 = false, Mx3 = false, Rjz = false, BB = false,
         FM = false;
    bool ZZ_YN = true;         // general ledger with totals only
    bool NotGdzcLjzj = false;  // fixed assets left out of the detail ledgers
};

enum class FullExportResult {
    Refused,         // a check refused (its message shown); nothing written
    CoversOnly,      // only the covers were asked for: "封面导出完毕！"
    Done,            // "导出完毕！"
    DoneWithErrors,  // "导出完毕，但以下项目没有导出：…"
};

FullExportResult RunFullExport(const FullExportRequest& Request, ExportWindow& Window);

// The lines of the last run's failures ("【set】stage：error"), for the window and tests.
const std::vector<std::string>& LastExportFailures();
