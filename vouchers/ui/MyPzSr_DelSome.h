#pragma once
// "批量删除凭证": takes a month and a number range and a confirmation; the voucher window then
// deletes the range. The dialog itself deletes nothing.
//
// Inputs (set by the voucher window before showing): the captions of lblZtmc and lblYM, the
// fields edtY and edtM, "0" in edtPzh1 and edtPzh2. Output: DelSomeOK, set when the
// deletion was confirmed (the fields checked again and "删除后不可恢复！" answered Yes),
// cleared otherwise.
#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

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

public slots:
    void btnYESClick();
    void btnNOClick();
};

extern bool DelSomeOK;
extern TfrmPzSr_DelSome* frmPzSr_DelSome;
