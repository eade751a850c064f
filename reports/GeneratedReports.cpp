/*
 * Builds, lists and deletes report workbooks in the report folder, tying a file to its account set
 * purely by the start of its name.
 */
#include "reports/GeneratedReports.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "platform/base/Log.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

std::string MonthReportPath(int64_t id, int year, int month) {
    char period[16];
    std::snprintf(period, sizeof period, "%04d%02d", year, month);
    return ReportDir + "报表_帐套" + std::to_string(id) + "_" + period + ".xlsx";
}

std::vector<std::string> GeneratedReportNames(int64_t id) {
    const std::string prefix = "报表_帐套" + std::to_string(id) + "_";
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code overload a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(fs::path(ReportDir), ec)) {
        std::error_code typeError;
        if (entry.is_directory(typeError)) continue;
        const std::string name = entry.path().filename().string();
        if (name.size() >= prefix.size() && gbk::equalNoCase(name.substr(0, prefix.size()), prefix))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return gbk::compareNoCase(a, b) < 0;
    });
    return names;
}

bool DeleteGeneratedReport(const std::string& name) {
    // A slash or a dot name could lead out of the report folder, so these are refused before any
    // path is built.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    const std::string path = FindInFolderNoCase(ReportDir, name);
    // A file that is already gone counts as deleted.
    if (path.empty()) return true;
    std::error_code ec;
    fs::remove(fs::path(path), ec);
    if (ec) LogPassedOver(lcFiles(), "deleting " + path + ": " + ec.message());
    // The answer rests on whether the file still exists, not on the error of the removal.
    return !fs::exists(fs::path(path), ec);
}
