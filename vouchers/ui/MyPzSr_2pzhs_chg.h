#pragma once
// The renumbering choice of the voucher window: a modification changed only a voucher's
// number, onto a number that is taken. The operator chooses to swap the two vouchers, to
// insert the voucher before the other one (the later numbers move up), or to merge the two;
// anything else gives up. The choice is read from PzhsChgChoice: 0, 1, 2, or 9 for giving
// up (also when the window is closed another way).
#include <QtWidgets/QDialog>
#include <string>

#include "vouchers/VoucherRenumber.h"

class QLabel;
class QPushButton;
class TRadioGroup;

class TfrmPzSr_2pzhs_chg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_2pzhs_chg(QWidget* owner = nullptr);
    ~TfrmPzSr_2pzhs_chg() override;

    QLabel* Panel1;
    TRadioGroup* rdoGrp;
    QPushButton* btnYes;
    QPushButton* btnExit;

public slots:
    void btnYesClick();
    void btnExitClick();
};

// Set by the caller before the window is created.
extern std::string PzhsChgYear;
extern std::string PzhsChgMonth;
extern int PzhsChgOld;
extern int PzhsChgNew;
// Left by the window.
extern int PzhsChgChoice;
extern TfrmPzSr_2pzhs_chg* frmPzSr_2pzhs_chg;

// The choice through the window: created anew for each question (an earlier one freed
// first), shown modally, then freed.
class PzhsChgDialogChooser : public RenumberChooser {
public:
    RenumberChoice ChooseRenumbering(const std::string& year, const std::string& month,
                                     int oldNumber, int newNumber) override;
};
