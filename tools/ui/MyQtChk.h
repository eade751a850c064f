#pragma once
// "运行环境检测": whether this machine can run the program, written into a memo. It
// changes nothing on the machine.
#include <QtWidgets/QDialog>
#include <functional>

#include "tools/EnvironmentCheck.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace vcl {
class TProgressBar;
}

class TfrmQtChk : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQtChk(QWidget* owner = nullptr);
    ~TfrmQtChk() override;

    QLabel* lblTitle;
    QLabel* Panel1;
    QWidget* Panel2;
    vcl::TProgressBar* ProgressBar1;
    QPlainTextEdit* Memo1;
    QPushButton* btnStart;
    QPushButton* btnClose;

    // The probes of the machine the check runs on; tests put in their own.
    static std::function<EnvironmentProbes()>& Probes();

public slots:
    void FormCreate();
    void btnStartClick();
    void btnCloseClick();
};

extern TfrmQtChk* frmQtChk;
