/*
 * Holds the values one export run shares and the small helpers around them: the used-pair
 * statement and its counts, file naming, and the life of the stage workbook. A stage goes through
 * them in a fixed order. CheckOldExportFile sets ExportFileName, OpenExportWorkbook fills
 * ExportSpreadsheet from that name, SaveExportWorkbook writes it, and CloseExportApp drops it.
 * File names are built from the folder, set name and year held here, so these must be set before a
 * name is asked for.
 */
#include "printexport/fullexport/ExportState.h"

#include <filesystem>

#include "core/MyIniFile.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

bool ExportDemoMode = false;

DbQuery ExportSetQuery;
DbQuery ExportListQuery;
DbQuery ExportAuxQuery;
DbQuery ExportDataQuery1;
DbQuery ExportDataQuery2;
DbQuery ExportUsedPairsQuery;

int32_t ExportZdLX = 0;
int32_t ExportSetId = 0;
std::string ExportDbName;
std::string ExportSetName;
std::string ExportUnitName;

std::unique_ptr<wb::Workbook> ExportSpreadsheet;
std::string ExportFileName;
std::string ExportIniFileName;

int32_t ExportPairCount = 0;
int32_t ExportAccountCount = 0;
int32_t ExportAttrPairCount = 0;
int32_t ExportQtyPairCount = 0;
int32_t ExportJournalPairCount = 0;

std::string ExportMonthCondition = " (month >= 1) and (month <= 12) ";
int32_t ExportVoucherBlockRows = 16;

std::string ExportYearText;
int32_t ExportYear = 0;
int32_t ExportMonth1 = 1;
int32_t ExportMonth2 = 12;
std::string ExportFolder;
bool ExportZzTotalsOnly = true;
bool ExportNoAssets = false;

std::vector<std::string> ExportLeftOut;

namespace {

std::string trim(const std::string& s) {
    // Strips spaces and tabs only; text made of nothing else comes back empty. For "  AB " b is 2
    // and the last kept position 3, so two characters are taken.
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A set's name becomes part of a file name: a folder separator in it must not lead out
// of the chosen folder.
std::string fileSafe(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return name;
}

}  // namespace

std::string UsedPairsSql() {
    return "SELECT c.* FROM (SELECT DISTINCT a.* FROM "
           "(select kjdm,fzdm1,kjsx,fzsx from yeGL WHERE (year=:y) and (month >= :m1) and "
           "(month <= :m2) UNION "
           " select kjdm,fzdm1,kjsx,fzsx from pzGL WHERE (year=:y) and (month >= :m1) and "
           "(month <= :m2)) AS a ORDER BY kjdm) AS c ";
}

void CountUsedPairs() {
    ExportPairCount = ExportAccountCount = ExportAttrPairCount = ExportQtyPairCount =
        ExportJournalPairCount = 0;
    // With no query open, the counts stay at the zeros just set, which the stages read as nothing
    // to export.
    if (!ExportUsedPairsQuery) return;
    db::RecordSet& rs = *ExportUsedPairsQuery;
    std::string previous;
    bool first = true;
    for (rs.First(); !rs.Eof(); rs.Next()) {
        const std::string kjdm = rs.AsString("kjdm");
        const int64_t kjsx = rs.FieldByName("kjsx").AsInteger();
        const int64_t fzsx = rs.FieldByName("fzsx").AsInteger();
        ++ExportPairCount;
        // Accounts are counted at each change of kjdm, so rows of one account must be adjacent.
        // The first flag makes an empty code in the first row count too, as previous also starts
        // empty.
        if (first || kjdm != previous) ++ExportAccountCount;
        if (kjsx != 0) ++ExportAttrPairCount;
        // The groups overlap: a row with kjsx 4 raises both the attribute and the quantity count.
        if (kjsx == 4 || fzsx == 1) ++ExportQtyPairCount;
        if (kjsx == 1 || kjsx == 2) ++ExportJournalPairCount;
        previous = kjdm;
        first = false;
    }
}

std::string DetailLedgerKind(int Mode, int Which) {
    static const char* const kinds[4][3] = {
        {"明细账", "辅助账", "辅助账"},
        {"明细账", "辅助账（三栏）", "辅助账（数量外币）"},
        {"明细账", "明细账", "明细账"},
        {"明细账（三栏）", "明细账（数量外币）", "明细账（数量外币）"},
    };
    // Out-of-range numbers give an empty kind. Otherwise rows are Mode and columns Which, so Mode
    // 2 with Which 3 reads kinds[1][2], "辅助账（数量外币）".
    if (Mode < 1 || Mode > 4 || Which < 1 || Which > 3) return {};
    return kinds[Mode - 1][Which - 1];
}

void MakeExportFileName(int Mode, int Which, int Form, std::string& Name) {
    const std::string kind = DetailLedgerKind(Mode, Which);
    if (Form == 0)
        Name = kind;
    else if (Form == 1)
        Name = kind + ".xlsx";
    else if (Form == 2)
        Name = ExportFileOf(kind);
}

std::string ExportFileOf(const std::string& Kind) {
    // The folder is joined as it stands, hence its closing '/'. Folder "/out/", set " A/B ", year
    // 2023 and kind 总账 give "/out/A_B_2023_总账.xlsx".
    return ExportFolder + fileSafe(trim(ExportSetName)) + "_" + ExportYearText + "_" + trim(Kind) +
           ".xlsx";
}

bool CheckOldExportFile(const std::string& Kind, bool ShowMsg) {
    // Stages call this with ShowMsg false just for this assignment, which OpenExportWorkbook and
    // SaveExportWorkbook rely on.
    ExportFileName = ExportFileOf(Kind);
    std::error_code ec;
    // The error_code form does not throw on a file system error; it then answers false, as for an
    // absent file.
    const bool exists = std::filesystem::exists(std::filesystem::path(ExportFileName), ec);
    if (exists && ShowMsg)
        ::ShowMsg("存在一个旧的同名文件：\n\n" + ExportFileName +
                  "\n\n请先把该旧文件移开或删除，然后再导出！");
    return exists;
}

void CloseExportApp() { ExportSpreadsheet.reset(); }

void CloseExportState() {
    for (DbQuery* q : {&ExportSetQuery, &ExportListQuery, &ExportAuxQuery, &ExportDataQuery1,
                       &ExportDataQuery2, &ExportUsedPairsQuery})
        CloseDbQuery(*q, true);
    CloseExportApp();
}

void OpenExportWorkbook() {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(ExportFileName), ec))
        ExportSpreadsheet = wb::Workbook::open(ExportFileName);
    else
        ExportSpreadsheet = wb::Workbook::create();
}

void SaveExportWorkbook() {
    // An empty path marks a workbook that has no file yet. The slot must be filled, since it is
    // used without a null test.
    if (ExportSpreadsheet->path().empty())
        ExportSpreadsheet->saveAs(ExportFileName);
    else
        ExportSpreadsheet->save();
}

std::string ExportNumberText(double value) { return num::text15(value); }
