#pragma once
// The data check's options: one check box per optional check, each a key of cw.ini
// [RunParams] stored inverted ("0": on), read again by every run; and the door to the
// custom voucher checks.
#include <QtWidgets/QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmPzJc_params : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzJc_params(QWidget* owner = nullptr);

    QLabel* lblMemo;
    // In the order of ini::runparams::CheckOptions; each named chk + its key.
    std::array<QCheckBox*, 19> boxes{};
    QLabel* lblFz;
    QPushButton* btnMemo;  // 说明 / 收起
    QPlainTextEdit* Memo1;
    QPushButton* btnZdy;
    QPushButton* btnDefault;
    QPushButton* btnConfirm;
    QPushButton* btnCancel;

    // The box of a key ("Check_Clean" …).
    QCheckBox* box(const char* key) const;

public slots:
    void btnDefaultClick();
    void btnMemoClick();
    void btnConfirmClick();
    void btnCancelClick();
    void btnZdyClick();
};
