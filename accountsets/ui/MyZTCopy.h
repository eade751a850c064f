#pragma once
// "复制与接收账套": two tabs. 复制账套 makes a new account set out of an existing one of
// this installation, whole (vouchers included) or partial (a new start period, the chart
// always, and a chosen selection of subjects, opening balances, period-end rules, report
// definition and unit data). 接收账套 takes account sets over from another installation
// folder under new ids.
//
// The window checks what is typed and chosen; the copy and the receive themselves are
// routines of the account sets' logic (AccountSetCopy, AccountSetReceive), each all or
// nothing. A completed copy or receive closes the window; a refused or failed one leaves
// it open.
#include <QtWidgets/QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accountsets/AccountSetReceive.h"
#include "accountsets/AccountSetRegistry.h"
#include "core/MyDBUtils.h"
#include "shell/ui/AccountSetSelector.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace vcl {
class TCheckListBox;
class TProgressBar;
}  // namespace vcl

class TfrmZTCopy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZTCopy(QWidget* owner = nullptr);
    ~TfrmZTCopy() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 复制账套
    QWidget* TabSheet2;  // 接收账套

    // Copy tab.
    QLabel* Label1;
    QLabel* lblMode;
    QGroupBox* GroupBox1;
    QRadioButton* rdoCopy1;
    QRadioButton* rdoCopy2;
    QLabel* lblNewZT;
    QLineEdit* edtZtmc0;
    QLabel* lblFromZT;
    QComboBox* cmbZT;
    QLabel* lblBeginYM1;
    QLabel* lblJzYM1;
    QWidget* Panel2;
    QLabel* Label9;
    QLineEdit* edtBeginY0;
    QLineEdit* edtBeginM0;
    QWidget* Panel1;
    QLabel* Label5;
    QCheckBox* chkBase;
    QCheckBox* chkKjkm;
    QCheckBox* chkFzkm;
    QCheckBox* chkFzkm_NoYeNoCopy;
    QCheckBox* chkCsye;
    QLabel* Label8;
    QCheckBox* chkQmpz;
    QCheckBox* chkBbsj;
    vcl::TProgressBar* prgBar1;
    vcl::TProgressBar* prgBar2;
    QPushButton* btnHelp;
    QPushButton* btnCopy;
    QPushButton* btnClose;

    // Receive tab.
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lblCurDir;
    QListWidget* lstCurZT;
    QLabel* Label6;
    QPushButton* btnOtherDir;
    QWidget* Panel3;
    QLabel* lblOtherDir;
    QLabel* Label7;
    vcl::TCheckListBox* chkLstOtherZT;  // item data: the position in ZTCopyOtherSets
    QPushButton* btnAllYes;
    QPushButton* btnAllNo;
    QPushButton* btnAccept;
    QPushButton* btnClose2;

    // The source selector cmbZT (no search, paused sets too), nothing chosen at first; and
    // the list of this installation's sets on the receive tab.
    std::unique_ptr<AccountSetSelector> Selector;
    std::unique_ptr<AccountSetSelector> CurrentSets;

    // The checks of the copy tab, in order; true when all pass.
    bool ValidateCopyForm();

public slots:
    void edtBeginY0KeyPress(char32_t& key);
    void edtBeginM0KeyPress(char32_t& key);
    void FormShow();
    void FormClose();
    void rdoCopy1Click();
    void rdoCopy2Click();
    void cmbZTSelect();
    void edtBeginY0Exit();
    void edtBeginM0Exit();
    void chkKjkmClick();
    void chkCsyeClick();
    void chkFzkm_NoYeNoCopyClick();
    void btnHelpClick();
    void btnCopyClick();
    void btnCloseClick();
    void btnOtherDirClick();
    void btnAllYesClick();
    void btnAllNoClick();
    void btnAcceptClick();
    void btnClose2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeSource(const std::optional<ChosenAccountSet>& set);
    bool checkBeginYear();
    bool checkBeginMonth();
};

extern TfrmZTCopy* frmZTCopy;

// Unit variables of the window.
extern DbQuery ZTCopySetQuery;  // ztGL of this installation behind the selectors
// The chosen source set, its whole registry row as listed (the copy takes every column);
// none until a set is chosen.
extern std::optional<AccountSetRecord> ZTCopySource;
extern int64_t ZTCopyNewId;                           // id of the last set made
extern std::string ZTCopyOtherRoot;                   // root of the other installation
extern std::string ZTCopyOtherDataDir;                // its folder of cwSys.mdb
extern std::vector<OtherAccountSet> ZTCopyOtherSets;  // its sets, by name and id
