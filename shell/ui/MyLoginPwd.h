#pragma once
// The new-password dialog of the login window: the new password twice (masked); the
// results are read by the caller after the dialog closes.
#include <QtWidgets/QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// The entered password, trimmed and in lower case, and whether it was confirmed.
extern std::string NewPassword;
extern bool PasswordSaved;

class TfrmLoginPwd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoginPwd(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* edtMM1;
    QLineEdit* edtMM2;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    // The operator whose password is changed, named in the prompt.
    void ForOperator(const QString& operatorName);

public slots:
    void FormShow() {}
    void btnSaveClick();
    void btnCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
