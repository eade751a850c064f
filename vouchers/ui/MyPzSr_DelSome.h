#pragma once
// "批量删除凭证": takes a month and a number range and a confirmation; the voucher window then
// deletes the range. The dialog itself deletes nothing.
//
// The voucher window hands over a RangeDeletionRequest (Prepare) before showing; the range
// starts at 0 to 0. Output: DelSomeOK (Confirmed()), set when the deletion was confirmed
// (the fields checked again and "删除后不可恢复！" answered Yes), cleared otherwise; the range
// confirmed (Range()).
#include <QtWidgets/QDialog>
#include <string>

#include "vouchers/ui/ShortcutDialogKit.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The voucher window's set and the month it shows.
struct RangeDeletionRequest {
    std::string setName;      // lblZtmc
    std::string periodLabel;  // lblYM
    std::string year, month;  // as the voucher window's header holds them
};

class TfrmPzSr_DelSome : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_DelSome(QWidget* owner = nullptr);
    ~TfrmPzSr_DelSome() override;

    QLabel* lblZtmc;
    QLabel* lblYM;
    QLineEdit* edtY;
    QLineEdit* edtM;
    QLineEdit* edtPzh1;
    QLineEdit* edtPzh2;
    QPushButton* btnYES;
    QPushButton* btnNO;

    // Takes the set and the month, the range 0 to 0 (DelSomeOK cleared).
    void Prepare(const RangeDeletionRequest& request);
    // Whether the deletion was confirmed, and of which range (read after it was).
    bool Confirmed() const;
    VoucherRange Range() const;

public slots:
    void btnYESClick();
    void btnNOClick();
};

extern bool DelSomeOK;
extern TfrmPzSr_DelSome* frmPzSr_DelSome;
