/*
 * Builds the backup dialog in code and runs one backup from it. The constructor creates the
 * controls, connects the handlers and ends with FormCreate, which fills the labels from the last
 * recorded backup. The folder picked in btnToDirClick is kept in TargetFolder(), but btnStartClick
 * takes its target from the text of lblTo, so whatever that label shows is what gets checked and
 * copied to. RunBackup reports each name through a callback that moves the progress bar, and only
 * a result marked ok reaches RecordBackup.
 */
#include "tools/ui/MyBackUp.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <filesystem>

#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "core/MyWinAPI.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"
#include "tools/Backup.h"
#include "tools/ui/ToolsWindowKit.h"

TfrmBackUp* frmBackUp = nullptr;

namespace fs = std::filesystem;

// Returned by reference because FormCreate and btnToDirClick assign through it. The static starts
// out empty, and empty means that no usable folder is known yet.
std::string& TfrmBackUp::TargetFolder() {
    static std::string folder;
    return folder;
}

TfrmBackUp::TfrmBackUp(QWidget* owner) : QDialog(owner) {
    frmBackUp = this;
    setObjectName(QStringLiteral("frmBackUp"));
    setWindowTitle(QStringLiteral("数据备份与恢复"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("数据备份与恢复"));
    kit::titleFont(lblTitle, 24);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);

    auto* halves = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    Label2 = kit::label(this, "Label2", QStringLiteral("Korvel财务系统目前所处文件夹为："));
    lblFrom = kit::label(this, "lblFrom", QString());
    lblFrom->setAlignment(Qt::AlignCenter);
    lblFrom->setWordWrap(true);
    auto* toRow = new QHBoxLayout;
    Label4 = kit::label(this, "Label4", QStringLiteral("点击右边按钮选择要备份到何处："));
    btnToDir = kit::button(this, "btnToDir", QStringLiteral("···"));
    toRow->addWidget(Label4, 1);
    toRow->addWidget(btnToDir);
    lblOldMemo = kit::label(this, "lblOldMemo", QStringLiteral("上次备份的位置与时间："));
    lblOldMemo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTo = kit::label(this, "lblTo", QString());
    lblTo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTo->setWordWrap(true);
    kit::setTextColour(lblTo, Qt::blue);
    lblToTime = kit::label(this, "lblToTime", QString());
    lblToTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl360 = kit::label(this, "lbl360", QString());
    lbl360->setWordWrap(true);
    // Reserves two text lines, since the warning contains a program name of unknown length and may
    // wrap.
    lbl360->setMinimumHeight(2 * lbl360->fontMetrics().height());
    kit::setTextColour(lbl360, Qt::red);
    lblCurFile = kit::label(this, "lblCurFile", QString());
    lblCurFile->setWordWrap(true);
    prgBar1 = new vcl::TProgressBar(this);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar1->setSmooth(true);
    // A provisional range; btnStartClick replaces it with the number of steps of the actual copy.
    prgBar1->setRange(0, 100);
    auto* buttons = new QHBoxLayout;
    btnStart = kit::button(this, "btnStart", QStringLiteral("开始备份"));
    btnExit = kit::button(this, "btnExit", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnStart, btnExit}) b->setMinimumHeight(36);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnExit);
    left->addWidget(Label2);
    left->addWidget(lblFrom);
    left->addSpacing(16);
    left->addLayout(toRow);
    left->addWidget(lblOldMemo);
    left->addWidget(lblTo);
    left->addWidget(lblToTime);
    left->addWidget(lbl360);
    left->addStretch();
    left->addWidget(lblCurFile);
    left->addWidget(prgBar1);
    left->addLayout(buttons);

    auto* right = new QVBoxLayout;
    Label1 = kit::label(this, "Label1", QStringLiteral("说明："));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    right->addWidget(Label1);
    right->addWidget(Memo1, 1);
    halves->addLayout(left, 1);
    halves->addLayout(right, 1);
    root->addLayout(halves, 1);

    // By now every control exists and carries its object name. FormCreate below writes through the
    // member pointers, so it has to stay after the construction code.
    vcl::connectHandlers(this);
    resize(779, 492);
    FormCreate();
}

TfrmBackUp::~TfrmBackUp() {
    // A second dialog may have taken over the pointer since; clearing it only when it is still
    // ours leaves that one reachable.
    if (frmBackUp == this) frmBackUp = nullptr;
}

void TfrmBackUp::FormCreate() {
    lblFrom->setText(kit::q(DataRootDir));
    lbl360->hide();
    lblCurFile->hide();
    lblOldMemo->hide();
    prgBar1->hide();
    Memo1->setReadOnly(true);
    const LastBackup last = ReadLastBackup();
    std::string dir = gbk::trim(last.dir);
    // With no recorded folder, lblTo stays empty and the caption about the last backup stays
    // hidden.
    if (!dir.empty()) {
        dir = WithSlash(dir);
        lblOldMemo->show();
        lblTo->setText(kit::q(dir));
        if (!last.time.empty()) lblToTime->setText(kit::q(BackupTimeShown(last.time)));
        std::error_code ec;
        // The recorded folder is shown even if it is gone, for example on an unplugged USB stick,
        // but it becomes the target only if it exists now. The error_code overload reports an
        // unreachable path as false instead of throwing.
        if (fs::is_directory(dir, ec)) TargetFolder() = dir;
    }
    kit::setLines(
        Memo1,
        {"", "", "", "●有两种备份方法：", "　",
         "　１、找到本软件所在文件夹[即左侧上方所示的文件夹]，", "　　　退出本软件，复制该文件夹，",
         "　　　然后粘贴到任何地方[电脑、U盘、移动硬盘均可]，", "　　　即备份完毕！", "",
         "　２、按左侧的方法备份", "", "", "●需要使用备份时，", "",
         "　进入备份的文件夹，双击运行 Zanfeld 即可。", "", ""});
}

void TfrmBackUp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // only a show requested by the program runs FormShow.
    if (!event->spontaneous()) FormShow();
}

// Repeats the search for an interfering program at each showing, so the old warning is cleared
// first. An empty name means none was found. The warning is advice only: btnStartClick does not
// look at it.
void TfrmBackUp::FormShow() {
    FitFormToScreen(this);
    lbl360->clear();
    lbl360->hide();
    std::string name;
    FindInterferingProgram(name);
    if (!name.empty()) {
        lbl360->setText(kit::q("备份前请先退出【" + name + "】，以免造成干扰"));
        lbl360->show();
    }
}

void TfrmBackUp::btnToDirClick() {
    std::string& target = TargetFolder();
    std::error_code ec;
    // Forgets a folder that has vanished since it was chosen, so the browse dialog is not handed a
    // dead path.
    if (!target.empty() && !fs::is_directory(target, ec)) target.clear();
    const std::string chosen = BrowseForFolder("请选择一个文件夹", target);
    // An empty answer keeps the earlier folder, and the labels below are then refreshed for it.
    // Only when there was no earlier folder either does the method return with the labels
    // untouched.
    if (!chosen.empty()) target = chosen;
    if (target.empty()) return;
    // Paths keep their case here: the names on disk are case-sensitive.
    target = WithSlash(target);
    // This text is more than display: btnStartClick reads the target back from it.
    lblTo->setText(kit::q(target));
    lblOldMemo->setText(QStringLiteral("本次备份的位置与时间："));
    lblOldMemo->show();
    lblToTime->setText(kit::q(BackupTimeText()));
}

void TfrmBackUp::btnStartClick() {
    const BackupSource source = InstalledBackupSource();
    const std::string target = kit::s(lblTo->text());
    // A refusal ends the click here, before the progress controls appear and before anything is
    // copied.
    if (!CheckBackupTarget(target, source, AnotherCopyRuns(source))) return;
    lblCurFile->show();
    prgBar1->show();
    // One step per file the copy takes, sub-folders' files included, so the bar fills once.
    prgBar1->setRange(0, CountBackupSteps(source));
    prgBar1->setStep(1);
    prgBar1->setValue(0);
    const BackupResult result = RunBackup(source, target, [this](const std::string& name) {
        lblCurFile->setText(kit::q(name));
        // repaint() draws at once, whereas update() would wait until the event loop gets control
        // back from this handler.
        lblCurFile->repaint();
        toolkit::showStep(prgBar1);
    });
    // On failure the file label and the bar stay visible at the point reached, and nothing is
    // recorded, so the previous backup remains the last one.
    if (!result.ok) {
        ShowMsg(BackupFailedMessage(result));
        return;
    }
    // Ends on a full bar even if fewer steps were reported than CountBackupSteps had counted.
    prgBar1->setValue(prgBar1->maximum());
    std::string done = "备份结束！";
    // Skipped items do not make the backup a failure; their names are appended to the closing
    // message, one per line.
    if (!result.passedOver.empty()) {
        done += "\n\n以下项目不是普通文件或文件夹（如链接），没有备份：";
        for (const std::string& name : result.passedOver) done += "\n" + name;
    }
    ShowMsg(done);
    lblCurFile->hide();
    prgBar1->hide();
    // Taken after the copy, so it replaces the time btnToDirClick showed when the folder was
    // picked.
    const std::string time = BackupTimeText();
    const std::string dir = WithSlash(target);
    RecordBackup(dir, time);
    lblOldMemo->show();
    lblTo->setText(kit::q(dir));
    lblToTime->setText(kit::q(time));
}

void TfrmBackUp::btnExitClick() { close(); }
