#pragma once
// "数据检查": the account sets with their start and bookkeeping months, the year and the
// range of months to check, the renumbering choice, the options dialog and the log. 开始 runs
// the check over the ticked sets (monthend/datacheck); the window asks, shows the progress
// and the log. While a run goes on, 开始, 退出, the lists and the fields are off, so no second
// check starts inside the first.
#include <QtWidgets/QDialog>
#include <memory>
#include <string>

#include "core/MyDBUtils.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TUpDown;
class TfrmPzJc_params;
namespace vcl {
class TCheckListBox;
class TProgressBar;
}  // namespace vcl

class TfrmPzJc : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmPzJc(QWidget* owner = nullptr);
    ~TfrmPzJc() override;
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
    QLabel* Panel2;
    QLineEdit* edtY;
    TUpDown* UpDownY;
    QLineEdit* edtM1;
    TUpDown* UpDownM1;
    QLineEdit* edtM2;
    TUpDown* UpDownM2;
    QLabel* Panel4;
    QCheckBox* chkSortPzh;
    QPushButton* btnSet;
    QPlainTextEdit* Memo1;
    QLabel* lblPrg1;
    vcl::TProgressBar* prgBar1;
    QLabel* lblPrg2;
    vcl::TProgressBar* prgBar2;
    QPushButton* btnStart;
    QPushButton* btnClose;

    std::unique_ptr<AccountSetSelector> Selector;
    // The three lists from the set query, row by row; the ticks go.
    void FillCheckSetList();
    bool Running() const { return running_; }

public slots:
    void FormShow();
    void FormClose();
    void FormDblClick();
    void FormKeyDown(int& key, vcl::ShiftState shift);
    void chkLstClick();
    void chkLstClickCheck();
    void lstYM0Click();
    void lstYM1Click();
    void btnALLYesClick();
    void btnALLNotClick();
    void pnlZT_filterClick();
    void edtYEnter();
    void edtM1Enter();
    void edtM2Enter();
    void edtYKeyUp(int& key, vcl::ShiftState shift);
    void edtM1KeyUp(int& key, vcl::ShiftState shift);
    void edtM2KeyUp(int& key, vcl::ShiftState shift);
    void edtYExit();
    void edtM1Exit();
    void edtM2Exit();
    void UpDownM2MouseUp();
    void btnSetClick();
    void btnStartClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void reject() override;

private:
    bool shownOnce_ = false;
    bool running_ = false;
    bool filling_ = false;
    void setRunning(bool on);
    void selectRow(int row);
    void showChosenRow();
};

extern TfrmPzJc* frmPzJc;
extern TfrmPzJc_params* frmPzJc_params;
// The ztGL query of the window's list (sets neither hidden nor paused, in display order).
extern DbQuery CheckSetQuery;
