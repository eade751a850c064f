#pragma once
// "设置（打勾需要放到界面上的项目）": the operator ticks the shortcut commands that get a quick
// button on the voucher window; at most six are kept, in list order, in cw.ini [PzSr]
// custom. Ticks are never cleared when the window is shown again, so ticks of a showing
// that was not confirmed stay.
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;
namespace vcl {
class TCheckListBox;
}

class TfrmPzSr_setQuick : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPzSr_setQuick(QWidget* owner = nullptr);
    ~TfrmPzSr_setQuick() override;

    QLabel* Panel1;
    vcl::TCheckListBox* chkLst1;
    QPushButton* btnYes;

public slots:
    void FormShow();
    void btnYesClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};

extern TfrmPzSr_setQuick* frmPzSr_setQuick;
