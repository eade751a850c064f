#pragma once
// The installer's only window, TForm1: the choice between installing and upgrading (made
// once), the notes, the folder and 开始. The checks are DecideStart's; writing is
// InstallProgramFiles'. A run of InstallProgramFiles, successful or not, ends the program,
// as does 退出; a refusal leaves the window as it was for another try.
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "setup/SetupChecks.h"
#include "setup/SetupPayload.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TRadioGroup;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    QLabel* Image1;
    QLabel* lblTitle;
    QPlainTextEdit* Memo1;
    QLabel* lblMemo;
    QLabel* lblSetUpOrUpgrade;
    TRadioGroup* rdoGrp1;
    QPushButton* sTxtSelectDir;
    QPushButton* sTxtMemo;
    QLineEdit* Edit1;
    QPushButton* sTxtStart;
    QPushButton* sTxtExit;

    // Where the files come from and what the checks ask of the machine: this program's
    // resources and the machine's processes; tests put in their own.
    static std::function<std::unique_ptr<PayloadSource>()>& Payload();
    static std::function<StartProbes()>& Probes();
    // The folder browser; tests answer in its place. Empty: cancelled.
    static std::function<QString(QWidget*, const QString& prompt)>& BrowseFolder();

    // Fills the memo for the current choice.
    void FillSetupNotes();
    // Whether the program has been asked to end (after an installation or 退出).
    bool ended() const { return ended_; }

public slots:
    void FormCreate();
    void FormShow();
    void rdoGrp1Click();
    void sTxtSelectDirClick();
    void sTxtMemoClick();
    void sTxtStartClick();
    void sTxtExitClick();
    void sTxtSelectDirMouseDown();
    void sTxtSelectDirMouseUp();
    void sTxtMemoMouseDown();
    void sTxtMemoMouseUp();
    void sTxtStartMouseDown();
    void sTxtStartMouseUp();
    void sTxtExitMouseDown();
    void sTxtExitMouseUp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool ended_ = false;
    void endProgram();
};

extern TForm1* Form1;

// What setup's start puts in place once its application exists and before its window: the
// application's name, Qt's own texts in Chinese, as the program has them (its folder dialog
// is Qt's), and the folder browser that 选择 opens.
void InstallSetupServices();
