/*
 * Copies finished files into the export folder: the set's monthly report workbooks and the fixed
 * cover forms. Both copiers go on after a failed file, gather the names with the system's
 * messages, and throw one ExportFailure at the end. They rely on the set, period and folder
 * already being in the export state.
 */
#include "printexport/fullexport/ExportCopies.h"

#include <algorithm>
#include <filesystem>

#include "core/MyPubStatus.h"

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only, so the bytes of Chinese characters in a name stay as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string twoDigits(int m) { return (m < 10 ? "0" : "") + std::to_string(m); }

}  // namespace

const std::vector<CoverTemplate>& CoverTemplates() {
    static const std::vector<CoverTemplate> covers = {
        {"cover_bb1.xlsx", "_报表_封面.xlsx"},   {"cover_pz1.xlsx", "_凭证_封面.xlsx"},
        {"cover_pz2.xlsx", "_凭证_封底.xlsx"},   {"cover_zb1.xlsx", "_账簿_封面.xlsx"},
        {"cover_zb2.xlsx", "_账簿_启用页.xlsx"},
    };
    return covers;
}

void CopyReportWorkbooks(ExportWindow& Window) {
    // The underscore after the id keeps set 1 from collecting set 12's workbooks.
    const std::string prefix = "报表_帐套" + std::to_string(ExportSetId) + "_" + ExportYearText;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms end the scan instead of throwing, so a report folder that does not
    // exist simply yields no names.
    for (fs::directory_iterator it(fs::path(ReportDir), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test comes before the compare because size() - 5 would wrap round on a
        // shorter name.
        if (name.rfind(prefix, 0) == 0 && lower(name).size() > 5 &&
            lower(name).compare(name.size() - 5, 5, ".xlsx") == 0)
            names.push_back(name);
    }
    if (names.empty()) return;
    // Directory order is unspecified; sorting makes the copies and the failure list run by month.
    std::sort(names.begin(), names.end());
    Window.ProgressRange(2, int(names.size()));
    Window.ProgressLabel(3, "");
    std::string failed;
    for (const std::string& name : names) {
        for (int m = ExportMonth1; m <= ExportMonth2; ++m) {
            // Compared in lower case so that ".XLSX" matches too; a workbook of a month outside
            // the range is not copied but still moves the progress bar.
            if (lower(name) != lower(prefix + twoDigits(m) + ".xlsx")) continue;
            std::error_code copyError;
            fs::copy_file(fs::path(ReportDir + name), fs::path(ExportFolder + name),
                          fs::copy_options::overwrite_existing, copyError);
            if (copyError) failed += "\n" + name + "（" + copyError.message() + "）";
            break;
        }
        Window.ProgressStep(2);
    }
    if (!failed.empty()) throw ExportFailure("以下报表没有复制：" + failed);
}

void CopyCoverTemplates(ExportWindow&) {
    std::string failed;
    for (const CoverTemplate& c : CoverTemplates()) {
        const fs::path source(SysDataDir + c.templateName);
        const fs::path target(ExportFolder + c.copyName);
        std::error_code ec;
        // An existing copy is left alone, so whatever a user has filled into it survives another
        // export.
        if (!fs::exists(source, ec) || fs::exists(target, ec)) continue;
        fs::copy_file(source, target, fs::copy_options::skip_existing, ec);
        if (ec) failed += "\n" + std::string(c.copyName) + "（" + ec.message() + "）";
    }
    if (!failed.empty()) throw ExportFailure("以下封面没有复制：" + failed);
}
