#pragma once
// Copying and moving vouchers into the account set open in the voucher window (the
// target): "从另一处的Korvel财务中复制凭证" (kind 1, a set of another installation found
// through its folder), "从本处的另一账套中复制凭证" (kind 2, another set here) and
// "从本账套中复制、移动凭证" (kind 3, the target itself, which can also move vouchers). The
// run itself is vouchers/VoucherCopyRun.h.
//
// Inputs (set by the voucher window before showing, in namespace MyPzSr_FrmOther): CopySourceKind,
// CopyTargetDbName, CopyTargetKjgs, CopyTargetBeginYear and CopyTargetBeginMonth, CopyTargetJzYear
// and CopyTargetJzMonth (the target fields start at the bookkeeping month), the caption of
// lblZtmc_to (the target's name in the messages); CopyDone cleared. Outputs: CopyDone, set
// when a run reached the copying (also when it copied nothing), and the fields edtY_to,
// edtM_to and edtPzh1_frm, where the voucher window goes afterwards.
#include <QtWidgets/QDialog>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "vouchers/VoucherCopyRun.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TRadioGroup;
namespace vcl {
class TProgressBar;
}

class TfrmPzSr_FrmOther : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_FrmOther(QWidget* owner = nullptr);
    ~TfrmPzSr_FrmOther() override;

    QLabel* lblTitle;
    QWidget* pnlDir_frm;
    QLabel* lblDir_frm;
    QPushButton* btnDir_frm;
    QWidget* pnlZT_frm;
    QComboBox* cmbZT_frm;
    QWidget* pnlYMPzh_frm;
    QLineEdit* edtY_frm;
    QLineEdit* edtM_frm;
    QLineEdit* edtPzh1_frm;
    QLineEdit* edtPzh2_frm;
    QWidget* pnlYMPzh_to;
    QLabel* lblZtmc_to;
    QLineEdit* edtY_to;
    QLineEdit* edtM_to;
    QWidget* pnPzh_equ;
    TRadioGroup* rdoGrpEqu;
    QWidget* pnlDel_Old;
    QCheckBox* chkDelOld;
    QPlainTextEdit* Memo1;
    vcl::TProgressBar* prgBar1;
    vcl::TProgressBar* prgBar2;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void FormShow();
    void FormClose();
    void btnDir_frmClick();
    void cmbZT_frmSelect();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DbQuery accountSets_;                   // kind 2: this installation's sets
    OtherInstallation other_;               // kind 1: the chosen installation
    std::vector<CopySourceSet> otherSets_;  // kind 1: its sets, in the selector's order
    void FormCreate();
};

// The unit's globals, qualified by the unit's name: other units of the program have globals
// of the same names (the rule copy's CopyTargetDbName).
namespace MyPzSr_FrmOther {
extern int CopySourceKind;
extern std::string CopyTargetDbName;
extern std::string CopyTargetKjgs;
extern int CopyTargetBeginYear, CopyTargetBeginMonth;
extern int CopyTargetJzYear, CopyTargetJzMonth;
extern bool CopyDone;
extern std::string CopySourceDbName;
extern std::string CopySourceKjgs;
extern std::string CopySourceSysDir;
extern int CopiedVoucherCount;
}  // namespace MyPzSr_FrmOther
extern TfrmPzSr_FrmOther* frmPzSr_FrmOther;
