#pragma once
// "凭证打印设置": the modal window in which the operator sets the range of vouchers, the
// printer's paper, margins, layout, columns and font for voucher printing, saves them
// to cw.ini [PrintPZ] or restores the defaults, opens the preview or asks for printing.
// It fills the voucher print state (ApplyVoucherPrintSettings); nothing else writes it.
//
// The voucher window and the voucher list create it by class name and talk to it through
// VoucherPrintWindow (vouchers/ui/LaterWindows.h): the request (set, year, month,
// numbers) before it is shown, the action afterwards (2: print, on which the opener
// prints and closes the data). The preview windows are its children, so its modality
// does not block them; closing it frees them.
//
// The range fields must hold whole numbers (a pasted "3a" gets the range message). Where
// the budget-number box is hidden (not a government-accounting set), saving leaves the
// stored Pzh2 as it is.
#include <QtWidgets/QDialog>
#include <string>

#include "vouchers/ui/LaterWindows.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPrintSet2 : public QDialog, public VoucherPrintWindow {
    Q_OBJECT
public:
    explicit TfrmPrintSet2(QWidget* owner = nullptr);
    ~TfrmPrintSet2() override;

    // VoucherPrintWindow.
    void SetPrintRequest(const VoucherPrintRequest& request) override;
    int PrintAction() const override;
    void PrintVouchers(int target) override;
    void CloseVoucherPrintData() override;

    bool CheckVoucherPrintRange();
    // Mode 1: preview (creates and shows the preview windows), 2: print.
    void ApplyVoucherPrintSettings(int Mode);

    QLabel* lblTitle;
    QFrame* Panel2;
    QPushButton* btnPrnAttr;
    QLineEdit* edtPaper;
    QLineEdit* edtHeight;
    QLineEdit* edtWidth;
    QLineEdit* edtOrient;
    QGroupBox* GroupBox1;
    QLineEdit* edtY;
    QLineEdit* edtM;
    QLineEdit* edtPzh1;
    QLineEdit* edtPzh2;
    QLineEdit* edtShtsPerPg;
    QLineEdit* edtLnsPerSht;
    QGroupBox* GroupBox2;
    QCheckBox* chkCenter_W;
    QCheckBox* chkCenter_H;
    QLineEdit* edtLeft;
    QLineEdit* edtTop;
    QGroupBox* GroupBox3;
    QCheckBox* chkGridLine;
    QCheckBox* chkPzh2;
    QCheckBox* chkKjdm;
    QCheckBox* chkFzkm;
    QCheckBox* chkSLWB;
    QCheckBox* chkPause;
    QCheckBox* chkMerge;
    QLabel* lblCheckMemo;
    QGroupBox* GroupBox4;
    QComboBox* cmbFontName_PZ;
    QLineEdit* edtColWidth_ZY_PZ;
    QLineEdit* edtColWidth_kjmc_PZ;
    QLineEdit* edtColWidth_fzmc_PZ;
    QLineEdit* edtColWidth_kjdm_PZ;
    QLineEdit* edtColWidth_SLWB_PZ;
    QLineEdit* edtColWidth_JE_PZ;
    QLineEdit* edtDotSL_PZ;
    QLineEdit* edtRowHeight_enlarge_PZ;
    QComboBox* cmbZoom;
    QLabel* lblMemo;
    QPushButton* btnHow2Set;
    QPushButton* btnSavePara;
    QPushButton* btnDefault;
    QPushButton* btnPreview;
    QPushButton* btnPrint;
    QPushButton* btnNO;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnPrnAttrClick();
    void btnSaveParaClick();
    void btnDefaultClick();
    void btnPrintClick();
    void btnPreviewClick();
    void btnNOClick();
    void btnHow2SetClick();
    void chkCenter_WClick();
    void chkCenter_HClick();
    void chkFzkmClick();
    void chkMergeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void showPrinterPaper();
};

extern TfrmPrintSet2* frmPrintSet2;
extern int PrintSetZdLX;
extern std::string PrintSetDbName;
extern std::string PrintSetUnitName;
extern std::string PrintSetName;
// 0 exit, 1 a preview was shown, 2 printing was asked for.
extern int PrintSetAction;
