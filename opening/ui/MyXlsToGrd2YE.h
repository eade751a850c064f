#pragma once
// The sheet-area picker of opening balances (TfrmXlsToGrd2YE, opened by class name) and its
// hand-over: the opening-balance entry (caller 1, account codes) and the auxiliary entry
// (caller 2, one account's auxiliary subjects) set these before they show it; the picker
// writes yeGL itself and sets XlsYeFilled.
#include <QtWidgets/QDialog>
#include <string>

#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/SheetAreaLines.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class TRadioGroup;

extern std::string XlsYeDbName;
extern int XlsYeYear;
extern int XlsYeMonth;
extern int XlsYeCaller;
extern bool XlsYeJanuary;
extern bool XlsYeWithQty;
extern std::string XlsYeAccountCode;
extern int XlsYeAccountAttr;
// Set when the picker wrote a row or added a subject; nothing clears it.
extern bool XlsYeFilled;

// ----- The window -----------------------------------------------------------------------
// "选取电子表的局部数据填入余额表": sheet 1 of a chosen workbook in a grid; the operator
// drags the key column (codes, or auxiliary names of the account) next to up to four value
// columns and selects the area; its rows are marked at once (red: unknown, grey: an account
// that takes no balance here) and 填入余额表 stores the unmarked ones (and, when asked,
// adds the missing subjects) in one transaction. The window stays open for more areas;
// the user's workbook is only read.
class TfrmXlsToGrd2YE : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXlsToGrd2YE(QWidget* owner = nullptr);
    ~TfrmXlsToGrd2YE() override;

    QLabel* lblTitle;
    QPlainTextEdit* Memo1;
    QFrame* Panel1;
    QPushButton* btnOpenXLS;
    QLabel* lblXLS;
    QPushButton* btnReXLS;
    QCheckBox* chkAutoAddFz;
    QLabel* lbl_x_y;
    QFrame* Panel2;
    QPushButton* btnYES;
    QLabel* Label1;
    QGroupBox* grpLB;
    QCheckBox* chkKj_Fz;
    QCheckBox* chkNC;
    QCheckBox* chkJF;
    QCheckBox* chkDF;
    QCheckBox* chkYC;
    TRadioGroup* rdoGrpSL;
    vcl::TStringGrid* StringGrid1;

    // Reads a workbook as the file dialog's choice does; false when it cannot be read.
    bool OpenWorkbook(const QString& fileName);
    AreaRect Area() const { return area_; }

public slots:
    void FormShow();
    void btnOpenXLSClick();
    void btnReXLSClick();
    void chkKj_FzClick();
    void btnYESClick();
    void MarkPickedRows();
    void StringGrid1MouseDown();
    void StringGrid1KeyDown(int& key, vcl::ShiftState shift);
    void StringGrid1MouseUp();
    void StringGrid1ColumnMoved(int from, int to);
    void StringGrid1KeyUp(int& key, vcl::ShiftState shift);
    void StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                             vcl::GridDrawState state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyCaller();
    QString hint_;
    AreaRect area_;
    bool workbook_ = false;
};

extern TfrmXlsToGrd2YE* frmXlsToGrd2YE;
