#pragma once
// "从某账套或某制度复制自动凭证的设置": copies chosen rules into the account set the rule
// list shows, from an accounting system's rule templates or from another account set (the
// set itself included). The list sets CopyTargetDbName and the three target labels first
// and refreshes itself afterwards, whatever happened here. Sets of different coding rules
// (compared exactly) are refused; the copy is one transaction (monthend/AutoPzRuleCopy.h).
#include <QtWidgets/QDialog>
#include <string>

#include "core/MyDBUtils.h"

class QComboBox;
class QLabel;
class QPushButton;
class TRadioGroup;
namespace vcl {
class TCheckListBox;
}

class TfrmJcAutoPz_copy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcAutoPz_copy(QWidget* owner = nullptr);
    ~TfrmJcAutoPz_copy() override;

    QLabel* pnlTitle;
    TRadioGroup* rdoGrpFrm;
    QComboBox* cmbZT_frm;
    QLabel* lblkjgs_frm;
    QLabel* lblKjzd_frm;
    vcl::TCheckListBox* chkLstAutoMc_frm;
    QLabel* lblZT_to;
    QLabel* lblKjgs_to;
    QLabel* lblKjzd_to;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void FormShow();
    void FormClose();
    void rdoGrpFrmClick();
    void cmbZT_frmSelect();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DbQuery sourceList_;          // ztGL in account-set mode
    int sourceZdbh_ = -1;         // template mode: the chosen system
    std::string sourceDbName_{};  // account-set mode: the chosen set's database
};

extern TfrmJcAutoPz_copy* frmJcAutoPz_copy;
// The database file of the account set the rules are copied into.
extern std::string CopyTargetDbName;
