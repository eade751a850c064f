#include "testsupport/ui/InstallFolder.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/TemplateLoad.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"

bool InstallTestFolder(const std::string& root, const InstallFolderOptions& options,
                       std::string& error) {
    vcl::ensureApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    SetProgramFilePath(root + "Zanfeld");
    std::ofstream(root + "cw.ini", std::ios::binary) << DefaultIniText();
    for (const char* sub : {"sysdata", "报表", "快捷报表", "其他"})
        std::filesystem::create_directories(root + sub);
    for (const auto& sub : options.extraFolders) std::filesystem::create_directories(root + sub);
    ExeDir = DataRootDir = root;
    SysDataDir = root + "sysdata/";
    ReportDir = root + "报表/";
    QuickReportDir = root + "快捷报表/";
    OtherDir = root + "其他/";
    schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
    if (options.workDb) schema::CreateDatabase(schema::DbKind::Wrk, SysDataDir + "cwWrk.mdb");
    if (!options.formDb) return true;
    schema::CreateDatabase(schema::DbKind::Frm, SysDataDir + "cwFrm.mdb");
    const char* source = std::getenv("KORVEL_SOURCE_DIR");
    return LoadTemplatesIntoFrm(SysDataDir + "cwFrm.mdb",
                                std::string(source && *source ? source : ".") + "/data/templates",
                                error);
}

void LeaveTestFolder() {
    SetProgramFilePath("");
    db::Database::closeAll();
}

std::shared_ptr<bool> onceUp(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto tries = std::make_shared<int>(0);
    auto stopped = std::make_shared<bool>(false);
    auto poll = std::make_shared<std::function<void()>>();
    // A poll ends with the test that started it: one a test left waiting for a window that never
    // came would act on the next test's window, with references into a stack long gone.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    *poll = [find, act, tries, stopped, test, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (*stopped || testing::UnitTest::GetInstance()->current_test_info() != test) return;
        if (QWidget* w = find()) {
            // A fatal failure in Act returns from Act alone: the window it leaves up would keep
            // the step that opened it waiting for ever. It is closed, so the step returns and
            // the test can stop.
            const bool failedBefore = testing::Test::HasFatalFailure();
            QPointer<QWidget> window = w;
            act(w);
            if (!failedBefore && testing::Test::HasFatalFailure() && window &&
                window->isVisible()) {
                if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                    dialog->reject();
                else
                    window->close();
            }
            return;
        }
        if (++*tries < 300)
            if (auto p = weak.lock()) QTimer::singleShot(10, [p] { (*p)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
    return stopped;
}

std::shared_ptr<bool> onModal(std::function<void(QWidget*)> act) {
    return onceUp([] { return QApplication::activeModalWidget(); }, std::move(act));
}

std::shared_ptr<bool> onModalNamed(const QString& name, std::function<void(QWidget*)> act) {
    return onceUp(
        [name]() -> QWidget* {
            QWidget* w = QApplication::activeModalWidget();
            return w && w->objectName() == name ? w : nullptr;
        },
        std::move(act));
}
