#pragma once
// The login window: an operator logs in by code and password before the main window is
// shown; it is also the way to password change and operator administration. Passwords
// are kept as salted hashes in urGL.mm and compared through the hash.
#include <QtWidgets/QDialog>
#include <string>

#include "core/MyDBUtils.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* owner = nullptr);
    ~TfrmLogin() override;

    QLabel* Panel1;
    QLineEdit* edtBH;
    QLineEdit* edtMC;
    QLineEdit* edtMM;
    QFrame* Panel3;
    QPushButton* btnOK;
    QPushButton* btnPwd;
    QPushButton* btnUsers;
    QPushButton* btnClose;
    QLabel* Panel4;

    DbQuery qryOperators;

public slots:
    void FormShow();
    void FormClose();
    void edtBHExit();
    void btnOKClick();
    void btnPwdClick();
    void btnUsersClick();
    void btnCloseClick();
    void Panel3DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string iniName_;
    std::string enteredCode_, enteredName_, enteredPassword_;
    std::string storedCode_;  // urGL.bh as stored, for writing the row
    std::string foundCode_, foundName_, foundPassword_, foundRights_;
    bool foundAdmin_ = false;
    bool closed_ = false;
    int operatorCount() const;
    void openOperators();
    bool LookUpOperator();
    bool CheckLoginInput();
};

extern TfrmLogin* frmLogin;
