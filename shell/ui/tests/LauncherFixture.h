#pragma once
// A data folder with a real cwSys.mdb (the shipped administrator "1" with the empty
// password) and the default cw.ini, for the main and login window tests; messages go to a
// recorder, and a test fails on any warning Qt writes while it runs.
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"

// Records Qt's warnings (and worse) while it lives. The headless platform's notes that it
// cannot do what a window system would (raise a window, pass size hints on) and the
// environment's missing runtime folder are not the program's and are passed over.
class QtWarnings {
public:
    QtWarnings() {
        current() = this;
        previous_ = qInstallMessageHandler(&QtWarnings::record);
    }
    ~QtWarnings() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    std::vector<std::string> seen;
    std::string joined() const {
        std::string all;
        for (const auto& s : seen) all += s + "\n";
        return all;
    }

private:
    QtMessageHandler previous_ = nullptr;
    static QtWarnings*& current() {
        static QtWarnings* instance = nullptr;
        return instance;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtDebugMsg || type == QtInfoMsg) return;
        // The program's own categories report failures it handles (a locked database the
        // test planted); only warnings of Qt itself mean a fault of the windows.
        if (context.category && std::strncmp(context.category, "korvel.", 7) == 0) return;
        if (text.startsWith(QLatin1String("This plugin does not support")) ||
            text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(text));
        if (current()) current()->seen.push_back(text.toStdString());
    }
};

// The screen fitting of the shipped cw.ini for a screen of the given size, while it lives;
// then no fitting on the 1024 x 768 design screen again.
struct FittedScreen {
    FittedScreen(int width, int height) {
        LoadScreenSettings();
        ComputeScreenFactors(width, height);
    }
    ~FittedScreen() {
        ScreenFitEnabled = KeepAspect43 = BoldFonts = FontsPlusOne = false;
        UseScreenFontName = UseScreenFontColor = false;
        EnlargePercent = 300;
        ScreenFontName = "默认";
        ScreenFontColor = 0;
        ComputeScreenFactors(1024, 768);
    }
};

class LauncherFolder : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    std::unique_ptr<QtWarnings> warnings;

    void SetUp() override {
        warnings = std::make_unique<QtWarnings>();
        vcl::ensureApplication();
        QApplication::setQuitOnLastWindowClosed(false);
        root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        writeIni(DefaultIniText());
        QDir().mkpath(QString::fromStdString(root + "sysdata"));
        for (const char* sub : {"报表", "快捷报表", "其他"})
            QDir().mkpath(QString::fromStdString(root + sub));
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
        EXPECT_TRUE(warnings->seen.empty()) << "Qt warned:\n" << warnings->joined();
        warnings.reset();
    }
    void writeIni(const std::string& text) {
        std::ofstream(root + "cw.ini", std::ios::binary) << text;
    }
    db::Database sys() const { return db::Database(root + "sysdata/cwSys.mdb"); }
    bool shown(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }
};
