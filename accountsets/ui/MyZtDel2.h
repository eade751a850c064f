#pragma once
// "隐藏账套": every set with a tick box, ticked when it is hidden. 保存 writes all ticks in
// one transaction; a hidden set leaves every selector of the program.
#include <QtWidgets/QDialog>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
namespace vcl {
class TCheckListBox;
}

class TfrmZtDel2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZtDel2(QWidget* owner = nullptr);
    ~TfrmZtDel2() override;

    QLabel* lblMemo;
    vcl::TCheckListBox* CheckListBox1;
    QPushButton* btnAllYes;
    QPushButton* btnAllNot;
    QPushButton* btnAllReverse;
    QPushButton* btnSave;
    QPushButton* btnCancel;

public slots:
    void FormShow();
    void FormClose() {}
    void btnSaveClick();
    void btnCancelClick();
    void btnAllYesClick();
    void btnAllNotClick();
    void btnAllReverseClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmZtDel2* frmZtDel2;
