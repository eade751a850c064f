#pragma once
// "清理数据": compacts the databases of the account sets the user ticks. A set another
// process uses is left alone and named in the closing message.
#include <QtWidgets/QDialog>
#include <memory>

#include "core/MyDBUtils.h"
#include "shell/ui/AccountSetSelector.h"
#include "shell/ui/FunctionWindow.h"

class QLabel;
class QPushButton;
namespace vcl {
class TCheckListBox;
class TProgressBar;
}  // namespace vcl

class TfrmQtClrDB : public QDialog, public AccountSetListed {
    Q_OBJECT
public:
    explicit TfrmQtClrDB(QWidget* owner = nullptr);
    ~TfrmQtClrDB() override;
    int accountSetCount() const override;

    QLabel* lblTitle;
    QLabel* Panel1;
    QWidget* Panel2;
    vcl::TProgressBar* ProgressBar1;
    vcl::TCheckListBox* CheckListBox1;
    QPushButton* btnALLYes;
    QPushButton* btnALLNot;
    QPushButton* btnStart;
    QPushButton* btnClose;

    DbQuery AccountSetQuery;
    std::unique_ptr<AccountSetSelector> Selector;

public slots:
    void FormCreate();
    void FormShow();
    void FormClose();
    void btnALLYesClick();
    void btnALLNotClick();
    void btnStartClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmQtClrDB* frmQtClrDB;
