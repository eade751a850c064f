/*
 * Asks for a target folder, builds the file's path from the title and writes a new workbook there,
 * with a message for the outcome. ChooseAnalysisExportPath comes first, and its empty result means
 * there is nothing to write; ExportFreshWorkbook then takes the path and a callback that fills the
 * sheet.
 */
#include "analysis/AnalysisExport.h"

#include <exception>
#include <filesystem>

#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/workbook/Workbook.h"

const char* const AnalysisNothingToExportMessage = "没有内容！";
const char* const AnalysisExportDoneMessage = "导出完毕！";
const char* const AnalysisExportFailedMessage = "导出失败！";
const char* const AnalysisPreviewFailedMessage = "打印预览失败！";
const char* const AnalysisNeedPrinterMessage = "需要安装打印机才能预览及打印！";

namespace {

// The folder as one spelling: resolved where it exists, ending in one '/'.
std::string normalFolder(const std::string& folder) {
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(folder, ec);
    std::string s = ec ? folder : p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s + "/";
}

}  // namespace

std::string ChooseAnalysisExportPath(const std::string& title) {
    std::string folder = BrowseForFolder(ExportFolderPrompt);
    if (folder.empty()) return {};
    folder = normalFolder(folder);
    // Both folders go through normalFolder, so a trailing slash or a relative part does not make
    // the same folder look different.
    if (!SysDataDir.empty() && gbk::equalNoCase(folder, normalFolder(SysDataDir))) {
        ShowMsg(ExportSystemFolderMessage);
        return {};
    }
    // The safe name keeps the file in the folder: '/' and '\' become '_'.
    return folder + ExportFileNameFor(title);
}

bool ExportFreshWorkbook(const std::string& path,
                         const std::function<void(wb::Worksheet&)>& write) {
    try {
        auto book = wb::Workbook::create();
        write(book->activeSheet());
        // Reached only when the callback returned normally, so an exception while filling the
        // sheet leaves the target path untouched.
        book->saveAs(path);
    } catch (const std::exception& e) {
        LogPassedOver(lcWorkbook(), std::string("export of ") + path + ": " + e.what());
        ShowMsg(AnalysisExportFailedMessage);
        return false;
    }
    ShowMsg(AnalysisExportDoneMessage);
    return true;
}
