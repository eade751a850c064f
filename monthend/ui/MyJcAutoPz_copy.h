#pragma once
// "从某账套或某制度复制自动凭证的设置": copies chosen rules into the account set the rule
// list shows, from an accounting system's rule templates or from another account set (the
// set itself included). The list hands the target set over first (Prepare) and refreshes
// itself afterwards, whatever happened here. Sets of different coding rules (compared
// exactly) are refused; the copy is one transaction (monthend/AutoPzRuleCopy.h).
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "core/MyZtList.h"
#include "shell/ui/AccountSetSelector.h"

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

    // The set the rules are copied into: its name, coding rule and system shown, its
    // database the copy's target (CopyTargetDbName).
    void Prepare(const ChosenAccountSet& target);
    const ChosenAccountSet& Target() const { return target_; }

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

    // cmbZT_frm while it lists the account sets (从某账套复制); no set is preselected.
    std::unique_ptr<AccountSetSelector> Selector;
    // The source set chosen there; none in template mode or before a choice.
    std::optional<ChosenAccountSet> SourceSet;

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
    std::string sourceKjgs_{};    // the chosen source's coding rule
    ChosenAccountSet target_{};
};

extern TfrmJcAutoPz_copy* frmJcAutoPz_copy;
// The database file of the account set the rules are copied into.
extern std::string CopyTargetDbName;
