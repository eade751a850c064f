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

// Two arrows that step a position between a minimum and a maximum and write it into the
// field they are attached to, without a thousands separator. MouseUp runs when an arrow is
// released (the field's leaving check, as the window's design has it).
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);
    void setAssociate(QLineEdit* edit) { associate_ = edit; }
    void setRange(int minimum, int maximum);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int position() const { return position_; }
    void setPosition(int position);
    // One step up (true) or down, as a click on an arrow.
    void click(bool up);
    std::function<void()> MouseUp;

private:
    QLineEdit* associate_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0, max_ = 100, position_ = 0;
};

// The progress of a report scan on a window's controls: the cell bar, and the sequence bar
// with its label when the window has them (a sheet label for the scans of every sheet).
class ScanProgressBars : public ReportProgress {
public:
    ScanProgressBars(vcl::TProgressBar* cells, vcl::TProgressBar* sequences, QLabel* sequenceLabel,
                     QLabel* sheetLabel = nullptr)
        : cells_(cells), sequences_(sequences), sequenceLabel_(sequenceLabel), sheet_(sheetLabel) {}
    void SheetBegins(int sheet, int cells) override;
    void CellDone() override;
    bool ShowsSequences() const override { return sequences_ != nullptr; }
    void Begin(int steps, const std::string& caption) override;
    void Step() override;
    void ScanEnds() override;

private:
    vcl::TProgressBar* cells_;
    vcl::TProgressBar* sequences_;
    QLabel* sequenceLabel_;
    QLabel* sheet_;
    int done_ = 0;
};

// Calls Handler with the virtual key of every key pressed in the window or any control of
// it before the control sees the key; Handler returns true to swallow it.
void previewKeys(QWidget* window, std::function<bool(int key, vcl::ShiftState shift)> handler);

// Opens a workbook into the window's spreadsheet application and shows it in the desktop's
// spreadsheet program: the file itself, for editing (design), or a temporary copy for
// viewing. False after the message when it cannot be opened or shown.
bool ShowReportWorkbook(SpreadsheetAppHandle& app, const std::string& path, bool forEditing);
