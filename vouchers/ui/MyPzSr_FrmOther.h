#pragma once
// Copying and moving vouchers into the account set open in the voucher window (the
// target): "从另一处的Korvel财务中复制凭证" (kind 1, a set of another installation found
// through its folder), "从本处的另一账套中复制凭证" (kind 2, another set here) and
// "从本账套中复制、移动凭证" (kind 3, the target itself, which can also move vouchers). The
// run itself is vouchers/VoucherCopyRun.h.
//
// The voucher window hands over a CopyIntoSetRequest (Prepare) before showing; the dialog
// keeps it in the unit's globals (namespace MyPzSr_FrmOther: CopySourceKind,
// CopyTargetDbName, CopyTargetKjgs, CopyTargetBeginYear and CopyTargetBeginMonth,
// CopyTargetJzYear and CopyTargetJzMonth; the target fields start at the bookkeeping month)
// and shows the target's name in lblZtmc_to (it is the name in the messages). Outputs:
// CopyDone (Copied()), set when a run reached the copying (also when it copied nothing), and
// where the voucher window goes afterwards (Landing()).
//
// The sets here (kind 2) are offered by the account-set selector, with nothing chosen when
// the dialog is shown; the sets of another installation (kind 1) are listed from its files.
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "core/MyZtList.h"
#include "vouchers/VoucherCopyRun.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class AccountSetSelector;
class TRadioGroup;
namespace vcl {
class TProgressBar;
}

// The target: the voucher window's set, and which copy the command asked for.
struct CopyIntoSetRequest {
    int kind = 3;  // 1 another installation, 2 another set here, 3 within the set
    std::string dbName, setName, kjgs;
    int beginYear = 0, beginMonth = 0;
    int jzYear = 0, jzMonth = 0;
};
// The voucher the voucher window shows after a copy: the target month at the first source
// number, as the fields hold them.
struct CopyLanding {
    std::string year, month, number;
};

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

    // Takes the target and the kind (CopyDone cleared).
    void Prepare(const CopyIntoSetRequest& request);
    // Whether a run reached the copying, and where the voucher window goes then.
    bool Copied() const;
    CopyLanding Landing() const;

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
    DbQuery accountSets_;                           // kind 2: this installation's sets
    std::unique_ptr<AccountSetSelector> selector_;  // kind 2: cmbZT_frm over accountSets_
    OtherInstallation other_;                       // kind 1: the chosen installation
    std::vector<CopySourceSet> otherSets_;          // kind 1: its sets, in the selector's order
    void FormCreate();
    void takeSourceSet(const std::optional<ChosenAccountSet>& set);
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
