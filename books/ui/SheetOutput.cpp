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

// The window's hint that the sheet is being written: shown while this lives, and gone before
// anything is told to the user meanwhile (the messages pass through here) or once ended.
class BusyHint final : public MessageSink {
public:
    explicit BusyHint(const std::function<void(bool)>& show)
        : show_(show), next_(messageSink()), scope_(*this) {
        if (show_) show_(true);
    }
    ~BusyHint() override { end(); }
    BusyHint(const BusyHint&) = delete;
    BusyHint& operator=(const BusyHint&) = delete;
    void end() {
        if (!ended_ && show_) show_(false);
        ended_ = true;
    }
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        end();
        return next_.show(title, text, buttons);
    }

private:
    const std::function<void(bool)>& show_;
    MessageSink& next_;
    ScopedMessageSink scope_;
    bool ended_ = false;
};

}  // namespace

void RunSheetOutput(SpreadsheetAppHandle& app, SheetOutputMode mode, const std::string& fileTitle,
                    const std::function<void(wb::Worksheet&)>& build,
                    const std::function<void(bool)>& showBusy) {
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
    BusyHint busyHint(showBusy);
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
        busyHint.end();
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
