#pragma once
// Adding the first child under an account that already holds voucher lines or balances:
// the window explains that the parent's data will move to the new child and, on 确认,
// has the account sets move them and add the child (MoveParentDataToChild, one
// transaction). The account editor shows it and reads AddNextKjdmResult afterwards.
#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmJcKm2S_addNextKjdm : public QDialog {
    Q_OBJECT
public:
    // The new child as typed in the editor and its parent as the chart holds it.
    TfrmJcKm2S_addNextKjdm(const QString& code, const QString& name, const QString& parentCode,
                           const QString& parentName, QWidget* owner = nullptr);
    ~TfrmJcKm2S_addNextKjdm() override;

    QLabel* lblTitle;
    QPlainTextEdit* Memo1;
    QLabel* lblProcess;
    QPushButton* btnYES;
    QPushButton* btnNO;

public slots:
    void FormShow();
    void btnYESClick();
    void btnNOClick();
};

extern TfrmJcKm2S_addNextKjdm* frmJcKm2S_addNextKjdm;
// 0 cancelled, 1 refused or failed, 2 the child added with the parent's data (AddNextKjdm).
extern int AddNextKjdmResult;
