#pragma once
// "账簿打印设置": the modal window through which the general-ledger, detail-ledger and
// journal windows print their ledgers. The opener fills the ledger-print state
// (books/LedgerPrint.h) and hands over its year and months (LedgerPrintSettings); the
// window shows the printer's paper, lets the operator set the month range, rows per page,
// margins and centring, the options, the font, column widths, decimals, line-height
// enlargement and zoom, keeps them in cw.ini [PrintZB], and on "预览及打印" copies them into
// the ledger print state (ApplyLedgerPrintSettings) and opens the preview, from which the
// pages are printed. Nothing else writes the ledger print settings.
//
// The preview windows are its children, so its modality does not block them; each
// "预览及打印" makes them anew, and closing the window frees them and the data.
//
// "预览及打印" refuses a range whose fields are empty or not whole numbers ("请正确设置要打印
// 的范围！") and a start month after the end month (the 终止月 range message), where
// printing would otherwise select nothing without a word. A saved zoom that is no index
// of the list selects "100".
#include <QtWidgets/QDialog>
#include <string>

#include "books/ui/LedgerPrintEntry.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPrintZBSet : public QDialog, public LedgerPrintSettings {
    Q_OBJECT
public:
    explicit TfrmPrintZBSet(QWidget* owner = nullptr);
    ~TfrmPrintZBSet() override;

    // LedgerPrintSettings: the opener's year and months into edtY, edtM1, edtM2.
    void SetLedgerPeriod(const std::string& year, const std::string& firstMonth,
                         const std::string& lastMonth) override;

    bool CheckLedgerPrintRange();
    // Preview true: also makes and shows the preview windows and binds their canvas.
    void ApplyLedgerPrintSettings(bool Preview);

    QLabel* lblTitle;
    QFrame* Panel1;  // the narrow panel under the title
    QFrame* Panel2;  // the printer's paper
    QPushButton* btnPrnAttr;
    QLineEdit* edtPaper;
    QLineEdit* edtHeight;
    QLineEdit* edtWidth;
    QLineEdit* edtOrient;
    QGroupBox* GroupBox1;
    QLineEdit* edtY;
    QLineEdit* edtM1;
    QLineEdit* edtM2;
    QLineEdit* edtLnsPerPg;
    QGroupBox* GroupBox2;
    QCheckBox* chkCenter_W;
    QCheckBox* chkCenter_H;
    QLineEdit* edtLeft;
    QLineEdit* edtTop;
    QGroupBox* GroupBox3;
    QCheckBox* chkAddTo12LJ;
    QCheckBox* chkZZHz;
    QCheckBox* chkPause;
    QGroupBox* GroupBox4;
    QComboBox* cmbFontName_ZB;
    QLineEdit* edtColWidth_ZY_ZB;
    QLineEdit* edtColWidth_SLWB_ZB;
    QLineEdit* edtColWidth_JE_ZB;
    QLineEdit* edtDotSL_ZB;
    QLineEdit* edtDotDJ_ZB;
    QLineEdit* edtRowHeight_enlarge_ZB;
    QComboBox* cmbZoom;
    QLabel* lblMemo;
    QPushButton* btnSavePara;
    QPushButton* btnDefault;
    QPushButton* btnOK;
    QPushButton* btnClose;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnPrnAttrClick();
    void btnSaveParaClick();
    void btnDefaultClick();
    void btnOKClick();
    void btnCloseClick();
    void chkCenter_WClick();
    void chkCenter_HClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void showBuiltInValues();
    void showPrinterPaper();
};

extern TfrmPrintZBSet* frmPrintZBSet;

// The messages of "预览及打印".
extern const char* const LedgerNoPrinterText;  // "需要安装打印机才能预览及打印！"
extern const char* const LedgerRangeText;      // "请正确设置要打印的范围！"
