#pragma once
// What the formatted workbooks of the subject summary, the balance table and the
// multi-column ledger share: the file an export writes, the cells they copy from a grid,
// and the page setup whose failure never stops a printout.
//
// An export asks for its folder (never the data folder) and writes "<name>.xlsx"; a file
// already there is replaced only after the user agrees, and only by saving the finished
// workbook over it, so a failed export leaves the earlier file whole. Texts of the grid are
// written as text, never as formulas: a summary typed as "=…" stays the summary.
#include <functional>
#include <optional>
#include <string>

#include "platform/workbook/Workbook.h"

extern const char* const kSheetExportDoneText;     // "导出完毕！"
extern const char* const kSheetExportFailedText;   // "导出失败！"
extern const char* const kSheetPreviewFailedText;  // "打印预览失败！"
extern const char* const kSheetNeedPrinterText;  // "需要安装打印机才能预览及打印！"

// The path an export of FileTitle writes: the folder the user picks, the name made safe
// with ".xls" written ".xlsx". None when the folder choice is cancelled or refused, or the
// user keeps an existing file of that name.
std::optional<std::string> ChooseSheetExportPath(const std::string& fileTitle);

// Saves Book under Path (the old file replaced only once the new one is complete); false
// after kSheetExportFailedText with the reason.
bool SaveSheetExport(wb::Workbook& book, const std::string& path);

// A grid figure: a number when the text reads as one, else the text as it is; an empty
// text leaves the cell empty.
void PutFigure(wb::Worksheet& sheet, int row, int col, const std::string& text);
// The same where the text's figure (num::parse of it) is already at hand.
void PutFigure(wb::Worksheet& sheet, int row, int col, const std::string& text,
               const std::optional<double>& figure);
// A grid text as text (codes keep their leading zeros); empty leaves the cell empty.
void PutText(wb::Worksheet& sheet, int row, int col, const std::string& text);

// Runs a page-setup step; a failure is logged and passed over.
void IgnoringPageSetupFailure(const std::function<void()>& step);
