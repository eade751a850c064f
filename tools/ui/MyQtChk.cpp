/*
 * Runs the environment check and writes its report into a read-only memo. The constructor builds
 * the controls and ends in FormCreate, which shows the introduction and hides the bar. A start
 * clears the memo, builds fresh probes through Probes(), lets RunEnvironmentCheck step the bar
 * through a callback, and then shows the report's lines.
 */
#include "tools/ui/MyQtChk.h"

#include <QtCore/QDir>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"
#include "tools/ui/ToolsWindowKit.h"

TfrmQtChk* frmQtChk = nullptr;

// Returns a reference to a function-local static, so an assignment changes the probes of later
// checks in all windows of this class. The default is built on the first call.
std::function<EnvironmentProbes()>& TfrmQtChk::Probes() {
    static std::function<EnvironmentProbes()> probes = [] {
        return MachineEnvironmentProbes(QDir::tempPath().toStdString(),
                                        [] { return PrinterInstalled(false); });
    };
    return probes;
}

TfrmQtChk::TfrmQtChk(QWidget* owner) : QDialog(owner) {
    frmQtChk = this;
    setObjectName(QStringLiteral("frmQtChk"));
    setWindowTitle(QStringLiteral("运行环境检测"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("运行环境检测"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Panel1 = kit::label(this, "Panel1", QString());
    Panel1->setMinimumHeight(8);
    root->addWidget(Panel1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    QFont memoFont = Memo1->font();
    memoFont.setPixelSize(16);
    Memo1->setFont(memoFont);
    root->addWidget(Memo1, 1);
    Panel2 = toolkit::progressPanel(this, ProgressBar1);
    root->addWidget(Panel2);
    auto* buttons = new QHBoxLayout;
    btnStart = kit::button(this, "btnStart", QStringLiteral("检测"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnStart, btnClose}) b->setMinimumHeight(36);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);
    vcl::connectHandlers(this);
    resize(913, 569);
    // Comes last because FormCreate uses both panels, the bar and the memo.
    FormCreate();
}

TfrmQtChk::~TfrmQtChk() {
    // A window created later has taken the pointer over and must keep it.
    if (frmQtChk == this) frmQtChk = nullptr;
}

void TfrmQtChk::FormCreate() {
    kit::paint(Panel1, kit::kPanelGrey);
    kit::paint(Panel2, kit::kPanelGrey);
    ProgressBar1->hide();
    kit::setLines(Memo1, EnvironmentIntroLines());
    FitFormToScreen(this);
}

void TfrmQtChk::btnStartClick() {
    ProgressBar1->setRange(0, EnvironmentStepCount);
    ProgressBar1->setStep(1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Memo1->clear();
    const EnvironmentReport report =
        RunEnvironmentCheck(Probes()(), [this] { toolkit::showStep(ProgressBar1); });
    kit::setLines(Memo1, report.lines);
    // Ends full even if fewer steps were reported than EnvironmentStepCount.
    ProgressBar1->setValue(ProgressBar1->maximum());
}

void TfrmQtChk::btnCloseClick() { close(); }
