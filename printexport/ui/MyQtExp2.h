#pragma once
// "导出全套证账表到 Excel": the account sets with their start and bookkeeping months, the year
// and months, the items (vouchers, general ledger, detail ledgers by mode, journals, month
// reports, covers) and the folder. 开始 hands the request to the full export's run
// (printexport/fullexport/ExportRun.h); the window only asks, shows the progress rows and
// the elapsed time. 设置导出格式 opens TfrmExpFormat2; ←使用说明 the help on the four modes.
//
// While a run goes on, 开始 does not start a second one and the window does not close; the
// run lets the message queue run once per set (not while the demonstration drives it).
#include <QtWidgets/QDialog>
#include <memory>

#include "printexport/fullexport/ExportRun.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TRadioGroup;
class TUpDown;
namespace vcl {
class TCheckListBox;
class TProgressBar;
}  // namespace vcl

class TfrmQtExp2 : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmQtExp2(QWidget* owner = nullptr);
    ~TfrmQtExp2() override;
    int accountSetCount() const override;

    QLabel* lblTitle;
    QLabel* pnlZT;
    QPushButton* pnlZT_filter;   // 搜
    QLabel* Panel1;              // 启用年月
    QLabel* Panel6;              // 记账年月
    vcl::TCheckListBox* chkLst;  // item data: the set's id
    QListWidget* lstYM0;
    QListWidget* lstYM1;
    QPushButton* btnALLYes;
    QPushButton* btnALLNot;
    QLabel* Panel5;  // 输入条件
    QPushButton* btnSetFormat;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM1;
    TUpDown* UpDownM1;
    QLineEdit* edtM2;
    TUpDown* UpDownM2;
    QCheckBox* chkPZ;
    TRadioGroup* rdoGrpMode;
    QPushButton* btnMemo;
    QCheckBox* chkZZ;
    QCheckBox* chkZZ_YN;
    QCheckBox* chkMX1;
    QCheckBox* chkMx2;
    QCheckBox* chkMx3;
    QCheckBox* chkRjz;
    QLabel* Label6;
    QLabel* Label1;
    QCheckBox* chkNotGdzcLjzj;
    QCheckBox* chkBB;
    QCheckBox* chkFM;
    QPushButton* btnDir;
    QLabel* lblDir;
    QLabel* Panel3;
    QLabel* lblPrg1;
    vcl::TProgressBar* prgBar1;
    QLabel* lblPrg2;
    vcl::TProgressBar* prgBar2;
    QLabel* lblPrg3;
    vcl::TProgressBar* prgBar3;
    QPushButton* btnStart;
    QPushButton* btnClose;

    std::unique_ptr<AccountSetSelector> Selector;
    // The three lists from ExportSetQuery, row by row.
    void FillExportSetLists();
    // What the controls ask for, as the run takes it.
    FullExportRequest Request() const;
    bool Running() const { return running_; }
    FullExportResult LastResult() const { return lastResult_; }

public slots:
    void FormShow();
    void FormClose();
    void btnCloseClick();
    void btnALLYesClick();
    void btnALLNotClick();
    void chkLstClick();
    void chkLstClickCheck();
    void lstYM0Click();
    void lstYM1Click();
    void pnlZT_filterClick();
    void btnMemoClick();
    void btnSetFormatClick();
    void rdoGrpModeClick();
    void edtYKeyPress(char32_t& key);
    void edtM1KeyPress(char32_t& key);
    void edtM2KeyPress(char32_t& key);
    bool edtYExit();
    bool edtM1Exit();
    bool edtM2Exit();
    void btnDirClick();
    void btnStartClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool shownOnce_ = false;
    bool running_ = false;
    bool filling_ = false;
    FullExportResult lastResult_ = FullExportResult::Refused;
    void selectRow(int row);
    void showProgress(bool on);
};

extern TfrmQtExp2* frmQtExp2;
