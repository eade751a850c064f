/*
 * Feeds scan progress to a window's bars and labels, lets a handler see key presses before the
 * controls do, and passes workbooks on for display. SheetBegins zeroes the count that CellDone and
 * CellsDone add to; Begin and Step drive the optional second bar until ScanEnds hides it. The two
 * ShowReportWorkbook overloads share one pattern: get the spreadsheet application, then show,
 * turning a workbook error into a message and false.
 */
#include "reports/ui/ReportWindowKit.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"

void ScanProgressBars::SheetBegins(int sheet, int cells) {
    done_ = 0;
    // The maximum is at least 1, so a sheet with no cells still gives a bar that ScanEnds can
    // fill.
    cells_->setRange(0, std::max(cells, 1));
    cells_->setStep(1);
    cells_->setValue(0);
    if (sheet_) {
        sheet_->setText(QString::fromStdString(SheetLabelText(sheet)));
        sheet_->repaint();
    }
    if (sequences_) {
        sequences_->setRange(0, 100);
        sequences_->setStep(1);
        sequences_->setValue(0);
    }
}

void ScanProgressBars::CellDone() { CellsDone(1); }

void ScanProgressBars::CellsDone(int64_t n) {
    const int64_t before = done_;
    done_ += n;
    // done_ keeps the full count while the bar stops at its maximum; taking the minimum in 64 bits
    // first keeps the cast to int in range.
    cells_->setValue(int(std::min<int64_t>(done_, cells_->maximum())));
    repaintEvery64(before);
}

// Comparing quotients also catches a batch that jumps over a multiple of 64: from 60 to 70 they go
// 0 to 1 and it repaints, from 70 to 100 both are 1 and it doesn't.
void ScanProgressBars::repaintEvery64(int64_t before) {
    // A repaint per cell would cost more than the scan; every 64th is enough to watch.
    if (done_ / 64 == before / 64) return;
    cells_->repaint();
    if (sequences_) sequences_->repaint();
    if (sequenceLabel_) sequenceLabel_->repaint();
}

void ScanProgressBars::Begin(int steps, const std::string& caption) {
    if (!sequences_) return;
    sequences_->setRange(0, std::max(steps, 1));
    sequences_->setValue(0);
    sequences_->show();
    sequences_->repaint();
    if (sequenceLabel_) {
        sequenceLabel_->setText(QString::fromStdString(caption));
        sequenceLabel_->show();
        sequenceLabel_->repaint();
    }
}

void ScanProgressBars::Step() {
    if (sequences_) sequences_->setValue(std::min(sequences_->value() + 1, sequences_->maximum()));
}

void ScanProgressBars::ScanEnds() {
    cells_->setValue(cells_->maximum());
    if (sequences_) {
        sequences_->setValue(0);
        sequences_->hide();
    }
    if (sequenceLabel_) {
        sequenceLabel_->clear();
        sequenceLabel_->repaint();
    }
}

namespace {

// Installed on the window and every control in it, so it sees keys before the control
// (a list would take "=" for its type-ahead).
class PreviewFilter : public QObject {
public:
    // The window is the parent and so deletes the filter. findChildren takes in nested controls
    // but only those existing now, so the window must be fully built first.
    PreviewFilter(QWidget* window, std::function<bool(int, vcl::ShiftState)> handler)
        : QObject(window), handler_(std::move(handler)) {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int vk = vcl::virtualKeyOf(key);
        // A key without a virtual code goes on to the control without the handler being asked.
        return vk != 0 && handler_(vk, vcl::shiftStateOf(key->modifiers()));
    }

private:
    std::function<bool(int, vcl::ShiftState)> handler_;
};

}  // namespace

void previewKeys(QWidget* window, std::function<bool(int key, vcl::ShiftState shift)> handler) {
    new PreviewFilter(window, std::move(handler));
}

bool ShowReportWorkbook(SpreadsheetAppHandle& app, const std::string& path, bool forEditing) {
    if (!CreateSpreadsheetApp(app, true, true, false)) return false;
    try {
        wb::Workbook& book = app->openWorkbook(path);
        // Editing shows the opened file itself; viewing goes through a copy.
        if (forEditing) return app->setVisible(true);
        return ShowWorkbookFile(MakeViewCopy(book));
    } catch (const wb::WorkbookError& e) {
        ShowMsg(e.what());
        return false;
    }
}

bool ShowReportWorkbook(SpreadsheetAppHandle& app, wb::Workbook& book) {
    if (!CreateSpreadsheetApp(app, true, true, false)) return false;
    try {
        return ShowWorkbookFile(MakeViewCopy(book));
    } catch (const wb::WorkbookError& e) {
        ShowMsg(e.what());
        return false;
    }
}
