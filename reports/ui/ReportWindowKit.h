#pragma once
// What the report windows share: the up-down arrows beside a year or month field, the
// progress controls a report scan drives, a key preview that sees the keys of every
// control of a window first, and showing a workbook to the operator.
#include <QtWidgets/QWidget>
#include <functional>
#include <string>

#include "core/MyToXls.h"
#include "platform/vcl/Keys.h"
#include "reports/ReportWorkbooks.h"

class QLabel;
class QLineEdit;
class QToolButton;
namespace vcl {
class TProgressBar;
}

// The progress of a report scan on a window's controls: the cell bar, and the sequence bar
// with its label when the window has them (a sheet label for the scans of every sheet).
class ScanProgressBars : public ReportProgress {
public:
    ScanProgressBars(vcl::TProgressBar* cells, vcl::TProgressBar* sequences, QLabel* sequenceLabel,
                     QLabel* sheetLabel = nullptr)
        : cells_(cells), sequences_(sequences), sequenceLabel_(sequenceLabel), sheet_(sheetLabel) {}
    void SheetBegins(int sheet, int cells) override;
    void CellDone() override;
    void CellsDone(int64_t n) override;
    bool ShowsSequences() const override { return sequences_ != nullptr; }
    void Begin(int steps, const std::string& caption) override;
    void Step() override;
    void ScanEnds() override;

private:
    vcl::TProgressBar* cells_;
    vcl::TProgressBar* sequences_;
    QLabel* sequenceLabel_;
    QLabel* sheet_;
    int64_t done_ = 0;
    void repaintEvery64(int64_t before);
};

// Calls Handler with the virtual key of every key pressed in the window or any control of
// it before the control sees the key; Handler returns true to swallow it. Unlike
// kit::keyPreview, which sees only the keys the controls leave unhandled, this sees the
// keys a list would take for its type-ahead ("=").
void previewKeys(QWidget* window, std::function<bool(int key, vcl::ShiftState shift)> handler);

// Opens a workbook into the window's spreadsheet application and shows it in the desktop's
// spreadsheet program: the file itself, for editing (design), or a temporary copy for
// viewing. False after the message when it cannot be opened or shown.
bool ShowReportWorkbook(SpreadsheetAppHandle& app, const std::string& path, bool forEditing);
// Shows a workbook that is not saved (a report whose generation failed) in the desktop's
// spreadsheet program, as a temporary copy. False after the message when it cannot be shown.
bool ShowReportWorkbook(SpreadsheetAppHandle& app, wb::Workbook& book);
