#pragma once
// A data folder with a real cwSys.mdb (the shipped administrator "1" with the empty
// password) and the default cw.ini, for the main and login window tests; messages go to a
// recorder.
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "testsupport/TempDir.h"

class LauncherFolder : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

    void SetUp() override {
        vcl::ensureApplication();
        QApplication::setQuitOnLastWindowClosed(false);
        root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        writeIni(DefaultIniText());
        QDir().mkpath(QString::fromStdString(root + "sysdata"));
        for (const char* sub : {"报表", "快捷报表", "其他"}) QDir().mkpath(QString::fromStdString(root + sub));
        schema::CreateDatabase(schema::DbKind::Sys, root + "sysdata/cwSys.mdb");
        ExeDir = DataRootDir = root;
        SysDataDir = root + "sysdata/";
        ReportDir = root + "报表/";
        QuickReportDir = root + "快捷报表/";
        OtherDir = root + "其他/";
        OperatorName.clear();
        OperatorCode.clear();
        OperatorPassword.clear();
        OperatorRights.clear();
        OperatorIsAdmin = false;
        scope = std::make_unique<ScopedMessageSink>(rec);
    }
    void TearDown() override {
        scope.reset();
        SetProgramFilePath("");
    }
    void writeIni(const std::string& text) { std::ofstream(root + "cw.ini", std::ios::binary) << text; }
    db::Database sys() const { return db::Database(root + "sysdata/cwSys.mdb"); }
    bool shown(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }
};

// Runs Act on the modal window once it is up (polling, since it opens inside a handler).
inline void onModal(std::function<void(QWidget*)> act) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, tries, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            act(w);
            return;
        }
        if (++*tries < 300)
            if (auto p = weak.lock()) QTimer::singleShot(10, [p] { (*p)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}
