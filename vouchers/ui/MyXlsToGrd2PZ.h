#pragma once
// A sheet area into voucher lines (选取电子表的局部数据填入凭证): the first sheet of a chosen
// workbook is shown in a grid; the selected area's first column names auxiliary subjects of
// the current line's account, the next columns hold amounts, or quantities with amounts or
// prices; 填入凭证 writes one line per known name into the voucher window's grid, from the
// current line on, and may first add the missing names as subjects. The window stays open
// for further areas. The user's workbook is only read.
#include <QtWidgets/QDialog>
#include <optional>
#include <string>

#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/SheetAreaLines.h"
#include "vouchers/ui/LaterWindows.h"

class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class TRadioGroup;

// Set by the voucher window before it shows the window.
extern std::string XlsToPzDbName;
extern std::string XlsToPzZy;
extern std::string XlsToPzKjdm;
extern std::string XlsToPzKmmc;
extern int XlsToPzSx;
// Set once subjects were added; the voucher window then reopens its subject list.
extern bool XlsToPzFzAdded;

class TfrmXlsToGrd2PZ : public QDialog, public ShortcutToolWindow {
    Q_OBJECT
public:
    explicit TfrmXlsToGrd2PZ(QWidget* owner = nullptr);
    ~TfrmXlsToGrd2PZ() override;

    void SetShortcutRequest(const ShortcutToolRequest& request) override;
    ShortcutToolResult ShortcutResult() const override;

    QLabel* lblTitle;
    QPlainTextEdit* Memo1;
    QFrame* Panel1;
    QPushButton* btnOpenXLS;
    QLabel* lblXLS;
    QLabel* lbl_x_y;
    QFrame* Panel2;
    QPushButton* btnYES;
    TRadioGroup* rdoGrpFX;
    QCheckBox* chkAutoAddFz;
    QCheckBox* chkSLDJ;
    vcl::TStringGrid* StringGrid1;

    // Opens a workbook as the file dialog's choice does; false when it cannot be read.
    bool OpenWorkbook(const QString& fileName);
    AreaRect Area() const { return area_; }

public slots:
    void FormShow();
    void btnOpenXLSClick();
    void btnYESClick();
    void chkAutoAddFzClick();
    void MarkUnknownAuxNames();
    // Pressing on the grid starts a new area, releasing ends it.
    void StringGrid1MouseDown();
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1MouseUp();
    // A column header dropped right of the last column stands before the mark column.
    void StringGrid1ColumnMoved(int from, int to);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    AreaRect area_;
    CategorySubjects subjects_;
    bool workbook_ = false;
    int line_ = 0;  // the voucher line the request came from
    int openedRow_ = 1;
    int nextRow_ = 1;
};

extern TfrmXlsToGrd2PZ* frmXlsToGrd2PZ;
