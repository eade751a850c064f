/*
 * Takes a workbook from the choice of its file to the save, and writes grid texts into its cells.
 * ChooseSheetExportPath yields the path that SaveSheetExport takes, and the Put functions fill the
 * sheet before that save.
 */
#include "books/SheetExport.h"

#include "core/MyToXls.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Number.h"

const char* const kSheetExportDoneText = "导出完毕！";
const char* const kSheetExportFailedText = "导出失败！";
const char* const kSheetPreviewFailedText = "打印预览失败！";
const char* const kSheetNeedPrinterText = "需要安装打印机才能预览及打印！";

std::optional<std::string> ChooseSheetExportPath(const std::string& fileTitle) {
    const std::string folder = ChooseExportFolder();
    if (folder.empty()) return std::nullopt;
    // Joined without a separator, so the folder has to end with one.
    const std::string path = folder + ExportFileNameFor(fileTitle);
    if (!MayReplaceExportFile(path)) return std::nullopt;
    return path;
}

// Only wb::WorkbookError becomes a message and false; other exceptions reach the caller.
bool SaveSheetExport(wb::Workbook& book, const std::string& path) {
    try {
        book.saveAs(path);
        return true;
    } catch (const wb::WorkbookError& e) {
        ShowMsg(std::string(kSheetExportFailedText) + "\n\n" + e.what());
        return false;
    }
}

void PutFigure(wb::Worksheet& sheet, int row, int col, const std::string& text) {
    PutFigure(sheet, row, col, text, num::parse(text));
}

void PutFigure(wb::Worksheet& sheet, int row, int col, const std::string& text,
               const std::optional<double>& figure) {
    // Tested before the figure, so an empty text writes nothing even when a figure is passed.
    if (text.empty()) return;
    if (figure) {
        sheet.setNumber(row, col, *figure);
        return;
    }
    sheet.setText(row, col, text);
}

void PutText(wb::Worksheet& sheet, int row, int col, const std::string& text) {
    if (!text.empty()) sheet.setText(row, col, text);
}

// Whatever the step set before it threw stays in effect.
void IgnoringPageSetupFailure(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        LogPassedOver(lcWorkbook(), std::string("page setup: ") + e.what());
    }
}
