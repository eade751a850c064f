#pragma once
// Operator administration (reached from the login window): add, modify and delete the
// operators of urGL and set the administrator role; the rights editor and the store of
// operator rows it shares with the login window. A new operator's password is stored as
// a salted hash. At least one administrator always remains: the last one can neither be
// deleted nor lose the role.
#include <QtWidgets/QDialog>
#include <string>

#include "core/MyDBUtils.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace vcl {
class TCheckListBox;
}

// One statement on cwSys.mdb with bound parameters; false after showing the database
// error. urGL has no id column, so rows are changed by their code.
bool ExecSysStatement(const std::string& sql, const db::Params& params);

class TfrmUserQX;

class TfrmLoginAdm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoginAdm(QWidget* owner = nullptr);
    ~TfrmLoginAdm() override;

    QLabel* lblTitle;
    QLabel* Panel1;
    QLabel* Panel2;
    QListWidget* lstUsers;
    QLineEdit* edtBH;
    QLineEdit* edtMC;
    QLineEdit* edtMM1;
    QLineEdit* edtMM2;
    QLabel* lblMM1;
    QLabel* lblMM2;
    QCheckBox* chkIsAdm;
    QLabel* lblMemo;
    QLabel* lblMemo2;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QLabel* Panel4;
    QPushButton* btnQX;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnModi;
    QPushButton* btnClose;

    DbQuery qryUsers;
    int EditMode = 0;

public slots:
    void FormShow() {}
    void FormClose();
    void lstUsersClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnQXClick();
    void btnCloseClick();

private:
    std::string selectedCode_;  // urGL.bh of the selected row as stored
    void SetOperatorEditMode(int mode);
    bool SaveOperatorRow(int mode);
    void FillOperatorList();
    void reopen();
    bool locateSelected();
};

class TfrmUserQX : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUserQX(QWidget* owner = nullptr);
    ~TfrmUserQX() override;

    QListWidget* lstUser;
    vcl::TCheckListBox* chkLstQX;
    QLabel* lblQX;
    QPushButton* btnSave;
    QPushButton* btnClose;

    DbQuery qryUserRights;

public slots:
    void FormShow() {}
    void FormClose();
    void lstUserClick();
    void chkLstQXClickCheck();
    void btnSaveClick();
    void btnCloseClick();

private:
    std::string code_, name_, rights_, states_;
    bool filling_ = false;
    void FillRightsCheckList();
    void ExtractRightStates();
    void ShowRightStates();
    std::string MergeRightStates(const std::string& states) const;
};

extern TfrmUserQX* frmUserQX;
