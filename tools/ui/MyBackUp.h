#pragma once
// "数据备份与恢复": copies the running installation into a folder the user chooses. The
// copy is itself an installation; restoring is running the program from it.
#include <QtWidgets/QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace vcl {
class TProgressBar;
}

class TfrmBackUp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackUp(QWidget* owner = nullptr);
    ~TfrmBackUp() override;

    QLabel* lblTitle;
    QLabel* Label2;
    QLabel* lblFrom;
    QLabel* Label4;
    QPushButton* btnToDir;
    QLabel* lblOldMemo;
    QLabel* lblTo;
    QLabel* lblToTime;
    QPushButton* btnStart;
    QPushButton* btnExit;
    QLabel* lbl360;
    QLabel* lblCurFile;
    vcl::TProgressBar* prgBar1;
    QLabel* Label1;
    QPlainTextEdit* Memo1;

    // The folder the next backup goes to; it outlives the window within one run.
    static std::string& TargetFolder();

public slots:
    void FormCreate();
    void FormShow();
    void btnToDirClick();
    void btnStartClick();
    void btnExitClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmBackUp* frmBackUp;
