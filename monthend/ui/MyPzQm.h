#pragma once
// "期末处理": the account sets with their start and bookkeeping months, the month (or range of
// months) to process, three options, and the run's log. 开始 runs period end for the ticked
// sets (monthend/periodend: the rights, the range checks, each month's automatic vouchers,
// renumbering, next-year opening and report, the new bookkeeping month); the window only
// asks, shows the progress and the log, and lists the sets again afterwards.
//
// While a run goes on, its buttons, lists, fields and closing are off.
#include <QtWidgets/QDialog>
#include <memory>
#include <string>

#include "core/MyDBUtils.h"
#include "monthend/periodend/PeriodEndState.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TRadioGroup;
class TUpDown;
namespace vcl {
class TCheckListBox;
class TProgressBar;
}  // namespace vcl

class TfrmPzQm : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmPzQm(QWidget* owner = nullptr);
    ~TfrmPzQm() override;
    int accountSetCount() const override;

    QLabel* lblTitle;
    QLabel* pnlZT;
    QPushButton* pnlZT_filter;   // 搜
    QLabel* Panel1;              // 启用年月
    QLabel* Panel6;              // 记账年月
    vcl::TCheckListBox* chkLst;  // item data: the set's id
    QListWidget* lstYM0;
    QListWidget* lstYM1;
    QLabel* Panel2;
    QWidget* pnl_YM;
    QWidget* pnl_frmYM;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM;
    TUpDown* UpDownM;
    QWidget* pnl_toYM2;
    QLabel* lblToM2;
    QLineEdit* edtY2;
    TUpDown* UpDownY2;
    QLineEdit* edtM2;
    TUpDown* UpDownM2;
    QLabel* lblYMMemo;
    QLabel* Panel4;
    TRadioGroup* rdoGrpYM;
    QCheckBox* chkSortPzh;
    QCheckBox* chkCloseExXlsWPS;
    QCheckBox* chkNotGenBB;
    QPlainTextEdit* Memo1;
    QLabel* lblPrg1;
    vcl::TProgressBar* PrgBar1;
    QLabel* lblPrg2;
    vcl::TProgressBar* PrgBar2;
    QPushButton* btnALLYes;
    QPushButton* btnALLNot;
    QPushButton* btnStart;
    QPushButton* btnClose;

    // The three lists from the set query, row by row; the ticks go.
    void FillPeriodEndSetList();
    // The check list chkLst with its search; lstYM0 and lstYM1 follow it.
    std::unique_ptr<AccountSetSelector> Selector;
    bool Running() const { return running_; }

public slots:
    void FormShow();
    void FormClose();
    void btnCloseClick();
    void btnStartClick();
    void chkLstClick();
    void chkLstClickCheck();
    void lstYM0Click();
    void lstYM1Click();
    void btnALLYesClick();
    void btnALLNotClick();
    void chkNotGenBBClick();
    void chkCloseExXlsWPSClick();
    void pnlZT_filterClick();
    void edtYChange();
    void edtMChange();
    void edtYExit();
    void edtMExit();
    void edtY2Exit();
    void edtM2Exit();
    // Enter and the arrows move between the month fields and on to 开始.
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtMKeyUp(int& key, vcl::ShiftState shift);
    void edtY2KeyUp(int& key, vcl::ShiftState shift);
    void edtM2KeyUp(int& key, vcl::ShiftState shift);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool shownOnce_ = false;
    bool running_ = false;
    bool filling_ = false;
    bool multiMonth_ = false;
    void setRunning(bool on);
    void radioSuffixes();
    void monthKeyUp(int key, QLineEdit* year);
    // Selects a row in the three lists.
    void selectRow(int row);
    void showChosenRow();
};

extern TfrmPzQm* frmPzQm;

// The ztGL query of the window's list (sets neither hidden nor paused, in display order).
extern DbQuery PeriodEndSetQuery;
