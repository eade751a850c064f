#pragma once
// Operator administration (reached from the login window): add, modify and delete the
// operators and set the administrator role; and the rights editor. Rows are read and
// written through MyOperators, which stores a new operator's password as a salted hash and
// keeps at least one administrator: the last one can neither be deleted nor lose the role.
#include <QtWidgets/QDialog>
#include <string>
#include <vector>

#include "core/MyOperators.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace vcl {
class TCheckListBox;
}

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

    // The operators in code order, read when the window opens and after every change.
    std::vector<OperatorRow> qryUsers;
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
    std::string selectedCode_;  // urGL.bh, as stored, of the operator chosen and modified
    void SetOperatorEditMode(int mode);
    bool SaveOperatorRow(int mode);
    void FillOperatorList();
    void reopen();
    const OperatorRow* locateSelected() const;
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

    // The operators in name order, read when the window opens and after a save.
    std::vector<OperatorRow> qryUserRights;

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
