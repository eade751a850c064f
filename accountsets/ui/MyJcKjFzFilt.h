#pragma once
// Dedicating auxiliary subjects to one account (the chart window's shortcut item
// "设置、或解除某些辅助科目只能被一个会计科目专用"): the operator chooses an account with an
// attribute and ticks the subjects that only it may use; unticking a dedicated subject and
// saving makes it general again. The chart window offers the accounts (DedicationWindow) and
// reads whether a save took place and which kind of subjects it changed; the window works on
// the chart window's open set (JcKjFzDbName) through AuxDedication.
#include <QtWidgets/QDialog>
#include <string>
#include <vector>

#include "accountsets/AuxDedication.h"
#include "accountsets/ui/ChartShortcutWindows.h"

class QComboBox;
class QLabel;
class QPushButton;
namespace vcl {
class TCheckListBox;
}

class TfrmJcKjFzFilt : public QDialog, public DedicationWindow {
    Q_OBJECT
public:
    explicit TfrmJcKjFzFilt(QWidget* owner = nullptr);
    ~TfrmJcKjFzFilt() override;
    void offerAccounts(const std::vector<AttributedAccount>& accounts) override;
    bool dedicationChanged() const override;
    int changedAuxKind() const override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* cmbKjkm;  // item data: the account's code
    QLabel* lblFzLB;
    vcl::TCheckListBox* chkLstFzkm;  // item data: the subject's id
    QPushButton* btnALLYes;
    QPushButton* btnALLNo;
    QPushButton* btnReverse;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void FormClose();
    void cmbKjkmSelect();
    void btnALLYesClick();
    void btnALLNoClick();
    void btnReverseClick();
    void btnYESClick();
    void btnNOClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int changedKind_ = -1;  // the kind of the subjects a save of this showing changed
};

extern TfrmJcKjFzFilt* frmJcKjFzFilt;
extern std::vector<DedicationCandidate> KjFzFiltList;  // the subjects listed for the account
extern std::string KjFzFiltAccount;                    // code of the chosen account
extern int KjFzFiltAttr;                               // its attribute
extern int KjFzFiltSaved;                              // 1 after 保存, 0 after 退出&Z
