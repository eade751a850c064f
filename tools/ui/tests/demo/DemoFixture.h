#pragma once
// The demonstration played headless on a fresh installation: the main window is up, the
// windows the scenes drive are registered, message boxes are real, and the creation
// window's default period is pinned to March 2024. A scene runs at a tick of a few
// milliseconds until its clock stops; boxes the scripts do not answer themselves (the
// refusals and the failure message) are answered by a watcher that records their texts.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <functional>
#include <memory>
#include <vector>

#include "accountsets/ui/AccountSetWindows.h"
#include "accountsets/ui/MyZtAdd.h"
#include "books/ui/BooksWindows.h"
#include "core/MyPubStatus.h"
#include "core/MyRights.h"
#include "core/MyToXls.h"
#include "monthend/periodend/PeriodEndState.h"
#include "monthend/ui/MonthEndWindows.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "printexport/ui/PrintExportWindows.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/MyMain.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemo.h"
#include "tools/ui/MyDemoMemo.h"
#include "tools/ui/ToolWindows.h"
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/VoucherWindows.h"

// Real message boxes, each text noted as it is asked for.
struct NotedBoxes : vcl::QtMessageSink {
    QStringList asked;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        asked << QString::fromStdString(text);
        return vcl::QtMessageSink::show(title, text, buttons);
    }
};

class DemoRun : public ::testing::Test {
protected:
    TempDir dir;
    NotedBoxes boxes;
    std::unique_ptr<ScopedMessageSink> scope;
    std::unique_ptr<TfrmMain> main;
    QPointer<TfrmDemo> demo;
    QTimer watcher;
    // Texts of boxes the watcher answered (the ones beginning with an answered prefix).
    QStringList answered;
    std::vector<std::function<void()>> everyPoll;
    // Programs the scenes asked to start (a report opened for the user), never started.
    std::vector<std::vector<std::string>> programsLaunched;
    QStringList answerPrefixes{QStringLiteral("系统中没有演示账套"),
                               QStringLiteral("演示账套中没有凭证"),
                               QStringLiteral("演示过程中出现意外"), QStringLiteral("会计科目不全"),
                               QStringLiteral("对不起！你没有")};

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(InstallTestFolder(dir.dir(), {.formDb = true}, error)) << error;
        OperatorName = "管理员";
        OperatorCode = "1";
        OperatorIsAdmin = true;
        InitRightsTable();
        OperatorRights.clear();
        scope = std::make_unique<ScopedMessageSink>(boxes);
        RegisterAccountSetWindows();
        RegisterOpeningWindows();
        RegisterToolWindows();
        RegisterVoucherWindows();
        RegisterMonthEndWindows();
        // The full run goes on into the output windows: their ledger previews need a printer
        // (the PDF printer, which prints nothing by itself), and a report opened for the user
        // is only noted, never handed to a spreadsheet program.
        RegisterBooksWindows();
        RegisterReportWindows();
        RegisterPrintExportWindows();
        prn::overrideSystemPrinters({});
        prn::selectPrinter(QString::fromUtf8(prn::PdfPrinterName));
        prn::setPdfFolder(QString::fromStdString(dir.dir() + "pdf"));
        SetProgramLauncher([this](const std::vector<std::string>& argv, std::string*) {
            programsLaunched.push_back(argv);
            return true;
        });
        TfrmZtAdd::today = [] { return QDate(2024, 3, 15); };
        DemoTickMs = 1;
        DemoShowSubtitles = true;
        DemoUnitName = DemoDefaultUnitName;
        main = std::make_unique<TfrmMain>();
        main->show();
        watcher.setInterval(3);
        QObject::connect(&watcher, &QTimer::timeout, [this] { poll(); });
        watcher.start();
        main->lblDemoClick();
        demo = frmDemo;
        ASSERT_TRUE(demo);
        demo->TrackBar1->setValue(6);  // 6 ms a tick
    }
    void TearDown() override {
        watcher.stop();
        if (demo) demo->close();
        QApplication::processEvents();
        main.reset();
        TfrmZtAdd::today = [] { return QDate::currentDate(); };
        SetProgramLauncher({});
        prn::clearSystemPrintersOverride();
        DemoTickMs = 200;
        scope.reset();
        OperatorRights.clear();
        OperatorIsAdmin = false;
        LeaveTestFolder();
    }

    void poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            const QString text = box->text();
            for (const QString& p : answerPrefixes)
                if (text.startsWith(p)) {
                    answered << text;
                    box->defaultButton()->click();
                    break;
                }
        }
        for (auto& f : everyPoll) f();
    }

    // Starts a scene by its link and waits until its clock stops.
    bool play(void (TfrmDemo::*link)(), int timeoutMs = 120000) {
        (demo.data()->*link)();
        return QTest::qWaitFor([this] { return !demo || !demo->Timer1->enabled(); }, timeoutMs);
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    db::Database set() const {
        return db::Database(SysDataDir + sys()
                                             .scalar("select trim(dbname) from ztGL where mc = ?",
                                                     {std::string(DemoAccountSetName)})
                                             .asString());
    }
    int64_t demoSets() const {
        return sys()
            .scalar("select count(*) from ztGL where mc = ?", {std::string(DemoAccountSetName)})
            .asInteger();
    }
    bool wasShown(const QString& prefix) const {
        for (const QString& s : boxes.asked)
            if (s.startsWith(prefix)) return true;
        return false;
    }
};
