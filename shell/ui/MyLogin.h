#pragma once
// The login window: an operator logs in by code and password before the main window is
// shown; it is also the way to password change and operator administration. Operators
// are read and written through MyOperators; passwords are compared through their hash.
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <string>
#include <vector>

#include "core/MyOperators.h"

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

    // The operators, read when the window opens and again after administration.
    std::vector<OperatorRow> qryOperators;

    // The window that follows a login (the main window): once an operator has logged in it comes
    // up and takes the keyboard before this window leaves the screen. Without one the window just
    // closes.
    void FollowedBy(QWidget* next) { next_ = next; }
    // Whether an operator logged in and the window gave way to the one that follows.
    bool GaveWay() const { return gaveWay_; }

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
    std::string foundCode_, foundName_, foundPasswordHash_, foundRights_;
    bool foundAdmin_ = false;
    bool closed_ = false;
    bool fitted_ = false;  // fitting scales the current geometry: once per window
    QPointer<QWidget> next_;
    bool gaveWay_ = false;
    // The database's text when the operator table could not be read: then nobody logs
    // in and nobody reaches the administration.
    std::string unreadable_;
    int operatorCount() const;
    void openOperators();
    bool refuseUnreadable() const;
    bool LookUpOperator();
    bool CheckLoginInput();
};

extern TfrmLogin* frmLogin;
