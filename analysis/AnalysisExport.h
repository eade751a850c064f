#pragma once
// The export of the analysis windows that write a workbook of their own: the folder the
// user picks (the sysdata folder refused), the file named from the title through
// MakeSafeName, and a fresh workbook that takes the old file's place only once it has
// been written whole; a failed write says "导出失败！" and leaves the old file as it was.
#include <functional>
#include <string>

namespace wb {
class Worksheet;
}

extern const char* const AnalysisNothingToExportMessage;  // "没有内容！"
extern const char* const AnalysisExportDoneMessage;       // "导出完毕！"
extern const char* const AnalysisExportFailedMessage;     // "导出失败！"
extern const char* const AnalysisPreviewFailedMessage;    // "打印预览失败！"
extern const char* const AnalysisNeedPrinterMessage;  // "需要安装打印机才能预览及打印！"

// The full path of the export of Title in a folder the user picks; "" when none was
// picked, or after the refusal of the sysdata folder.
std::string ChooseAnalysisExportPath(const std::string& title);

// Writes a new workbook through Write (its active sheet) and saves it as Path. True, with
// "导出完毕！", when the file is in place; false after "导出失败！" otherwise.
bool ExportFreshWorkbook(const std::string& path, const std::function<void(wb::Worksheet&)>& write);
