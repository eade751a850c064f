#include "app/Startup.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <optional>

#include "core/LeftoverFiles.h"
#include "core/MyDBUpgrade.h"
#include "core/MyFiles.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyZtList.h"
#include "monthend/periodend/StagedReports.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/winapi/RunLock.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyMain.h"

const char* const NoAccountSetHint =
    "系统中没有账套，你可以：\r\r１、在【账套管理－－创建新账套】处创建一个账套；或\r\r"
    "２、点击左下【看演示、学操作】，先学习如何操作本软件。";

namespace {

// On the bytes of the name: a name that is no UTF-8 text must not look missing.
bool fileExists(const std::string& path) { return FileExists(path); }

const char* const kMovedWrongly =
    "注：该问题很可能是由于不正确的移动软件位置所引起，\r\r"
    "　　移动软件位置时应文件夹整体移动！不能随意删减里面的文件！";

}  // namespace

std::string ScreenSizeMessage(int width, int height) {
    const bool narrow = width + 50 < 1024;
    const bool low = height + 50 < 768;
    if (!narrow && !low) return {};
    const std::string direction = narrow && low ? "" : narrow ? "（横向）" : "（纵向）";
    return "你当前的屏幕分辨率为：" + std::to_string(width) + " * " + std::to_string(height) +
           "\r该分辨率" + direction + "太小了、以至于无法完整显示各个界面！\r\r" +
           "请将屏幕分辨率设置为大于或等于：" + "1024" + " * " + "768";
}

bool RunStartupChecks() {
    InitExeDir();
    if (!CheckFolderNameText(ExeDir)) return false;
    if (!fileExists(ExeDir + "cw.ini")) {
        ShowMsg(
            "系统运行所必须的文件丢失，请确保：\r\r与 " + ExeDir + "Zanfeld\r\r" +
            "同在一个文件夹中有个  cw.ini 文件！\r\r原因：可能是移动软件时没有完整移动 \r\r" +
            "解决办法：\r\r1)移动软件时应整体移动；\r\r2)用新版本重新升级一下即可自动恢复该文件。");
        return false;
    }
    LoadDataRootFromIni();
    if (!CheckFolderNameText(DataRootDir)) return false;
    if (!CheckInstallFolderName(DataRootDir)) return false;
    if (!CheckDataRootPlace(DataRootDir)) return false;
    MigrateDataFolders();
    InitDataFolders();
    // From here on the run's warnings, and the failures passed over on purpose, have their
    // file; what came before (the folder migration) is written there first.
    InstallLogFile(WithSlash(OtherDir) + LogFileName);
    // Scratch of saves, conversions, compactions and rebuilds a killed run left behind.
    RemoveLeftoversAtStart();
    // Month reports a killed period end left staged: put in place for the months it closed.
    SettlePeriodEndReports();
    std::string missing;
    if (!fileExists(SysDataDir + "cwSys.mdb")) missing += "cwSys.mdb ";
    if (!missing.empty()) {
        ShowMsg("严重错误！系统运行所必须的文件丢失！\r\r文件夹 " + SysDataDir + " 下：\r\r" +
                "　　cwSys.mdb　丢失！无法运行！\r\r" + kMovedWrongly);
        return false;
    }
    missing.clear();
    if (!fileExists(SysDataDir + "cwFrm.mdb")) missing += "cwFrm.mdb ";
    if (!fileExists(SysDataDir + "cwWrk.mdb")) missing += "cwWrk.mdb ";
    if (!missing.empty()) {
        ShowMsg("系统运行所必须的文件丢失，请确保：\r\r文件夹 " + SysDataDir +
                " 下存在以下全部文件：\r\r　　cwFrm.mdb、cwWrk.mdb\r\r" + kMovedWrongly +
                "\r\r解决办法：\r\r" +
                "　　下载最新版本升级[即便已经是最新也必须再升级]，可以自动补上丢失的文件。");
        return false;
    }
    if (!UpgradeDatabases())
        ShowMsg(
            "系统有误(可能是由不正确的升级导致的)，请完整升级到最新版本！\r\r"
            "以下仍将进入系统，但某些地方可能无法正确运行！");
    std::string nested;
    FindDataSubfolder(DataRootDir, nested);
    if (!nested.empty()) {
        ShowMsg(NestedInstallMessage(nested));
        return false;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        const std::string warning = ScreenSizeMessage(size.width(), size.height());
        if (!warning.empty()) ShowMsg(warning);
    }
    return true;
}

int CountReportTemplates(const std::string& sysDataDir) {
    QDir dir(QString::fromStdString(sysDataDir));
    return int(dir.entryList({QStringLiteral("bbdy_zd*.xlsx")}, QDir::Files).size());
}

int RunZanfeld() {
    if (!RunStartupChecks()) return 0;
    // The installer asks whether anyone holds this before it replaces the program's files,
    // the backup whether anyone but this copy does.
    if (!winapi::holdRunLock(ExeDir + RunningLockName))
        LogPassedOver(lcApp(), "no running mark in " + ExeDir + RunningLockName);
    auto* mainWindow = new TfrmMain(nullptr);
    auto* login = new TfrmLogin(nullptr);
    // One line once the login window is up: what a support question asks first.
    QTimer::singleShot(0, login, [] {
        const std::optional<int> sets = RegisteredAccountSetCount();
        qCInfo(lcApp).noquote() << "Zanfeld" << QCoreApplication::applicationVersion()
                                << "running in" << QString::fromStdString(ExeDir) << "with"
                                << (sets ? QString::number(*sets) : QStringLiteral("uncounted"))
                                << "account sets and" << CountReportTemplates(SysDataDir)
                                << "report templates";
    });
    // The main window comes up and takes the keyboard before the login window leaves.
    login->FollowedBy(mainWindow);
    login->exec();
    if (OperatorName.empty()) {
        delete mainWindow;
        delete login;
        return 0;
    }
    login->hide();
    if (!login->GaveWay()) {
        mainWindow->show();
        mainWindow->raise();
        mainWindow->activateWindow();
    }
    // The sets the registry holds: a file named like a set's that no set owns is none.
    if (RegisteredAccountSetCount() == 0) ShowMsg(NoAccountSetHint);
    delete login;
    // Closed as it came up, before the login window had left: its closing ended the run.
    const int rc = mainWindow->isVisible() ? QApplication::exec() : 0;
    delete frmMain;
    return rc;
}
