#include "books/ui/SheetOutput.h"

#include <QtWidgets/QApplication>

#include "books/SheetExport.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"

namespace {

// The wait cursor while the sheet is written: a large table takes seconds.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

void RunSheetOutput(SpreadsheetAppHandle& app, SheetOutputMode mode, const std::string& fileTitle,
                    const std::function<void(wb::Worksheet&)>& build) {
    const bool preview = mode == SheetOutputMode::Preview;
    std::string path;
    if (!preview) {
        const std::optional<std::string> chosen = ChooseSheetExportPath(fileTitle);
        if (!chosen) return;
        path = *chosen;
    }
    if (!CreateSpreadsheetApp(app, true, true, false)) return;
    if (preview && !PrinterInstalled(false)) {
        ShowMsg(kSheetNeedPrinterText);
        return;
    }
    wb::Workbook& book = app->addWorkbook();
    try {
        WaitCursor busy;
        build(book.activeSheet());
    } catch (const std::exception& e) {
        LogPassedOver(lcWorkbook(), std::string("sheet not built: ") + e.what());
        CloseSpreadsheetApp(app);
        ShowMsg(preview ? kSheetPreviewFailedText : kSheetExportFailedText);
        return;
    }
    if (preview) {
        try {
            // The preview is titled after the table it shows, as its export would be named.
            app->printPreview(fileTitle);
            book.setSaved(true);
        } catch (const std::exception& e) {
            LogPassedOver(lcWorkbook(), std::string("preview: ") + e.what());
            ShowMsg(kSheetPreviewFailedText);
        }
        return;
    }
    const bool saved = SaveSheetExport(book, path);
    CloseSpreadsheetApp(app);
    if (saved) ShowMsg(kSheetExportDoneText);
}
