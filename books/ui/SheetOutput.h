#pragma once
// The print preview and the export of the formatted workbooks (科目汇总表, 借贷余一览表,
// 多栏明细账), as their windows share them: the sheet is built in a new workbook of the
// window's spreadsheet application; a preview converts it and shows it in the preview
// window (the application stays with the window until it closes), an export saves it into
// the file the user chose and releases the application.
#include <functional>
#include <string>

#include "core/MyToXls.h"

enum class SheetOutputMode { Preview = 0, Export = 1 };

// Build writes the sheet and throws on failure. FileTitle names the exported file. Every
// refusal and failure has been told to the user when this returns. ShowBusy shows (true) and
// hides (false) the window's hint that the sheet is being written: it stands while the sheet is
// built and saved, and goes before the user is told how it ended ("导出完毕！", a failure) or
// shown the preview, and whenever the work stops.
void RunSheetOutput(SpreadsheetAppHandle& app, SheetOutputMode mode, const std::string& fileTitle,
                    const std::function<void(wb::Worksheet&)>& build,
                    const std::function<void(bool)>& showBusy = {});
