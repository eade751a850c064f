#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/Startup.h"
#include "core/MyDBUpgrade.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "core/schema/Schema.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/winapi/RunLock.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyMain.h"
#include "shell/ui/WindowServices.h"
#include "testsupport/LiveChild.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "tools/Backup.h"

namespace {

// An installation folder: the program file's place, cw.ini and sysdata/ with the three
// databases (empty files are enough for the checks: the data version needs no upgrade).
class StartupFolder : public ::testing::Test {
protected:
    TempDir dir;
    std::string root;

    void SetUp() override {
        vcl::ensureApplication();
        root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        write("cw.ini", DefaultIniText());
        QDir().mkpath(QString::fromStdString(root + "sysdata"));
        for (const char* f : {"sysdata/cwSys.mdb", "sysdata/cwFrm.mdb", "sysdata/cwWrk.mdb"})
            write(f, "");
    }
    void TearDown() override {
        InstallLogFile("");
        SetProgramFilePath("");
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(root + rel, std::ios::binary) << text;
    }
    void remove(const std::string& rel) { QFile::remove(QString::fromStdString(root + rel)); }
};

TEST_F(StartupFolder, ACompleteFolderPassesWithThePathsFixed) {
    write("cw.ini", "");  // an empty cw.ini: the program folder is the data folder
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    EXPECT_TRUE(RunStartupChecks());
    EXPECT_EQ(ExeDir, root);
    EXPECT_EQ(DataRootDir, root);
    EXPECT_EQ(SysDataDir, root + "sysdata/");
    EXPECT_TRUE(QDir(QString::fromStdString(root + "报表")).exists());  // made by the migration
    EXPECT_FALSE(rec.anyContains("丢失"));
}

TEST_F(StartupFolder, ABackupStartsAsAnInstallationOnItsOwnData) {
    // The data folder apart from the program's, as cw.ini may name it.
    TempDir data;
    write("cw.ini", "[DATA]\nDataRootDir=" + data.dir() + "\n");
    data.mkdir("sysdata");
    for (const char* f : {"sysdata/cwSys.mdb", "sysdata/cwFrm.mdb", "sysdata/cwWrk.mdb"})
        data.write(f, "");
    {
        db::Database set(data.file("sysdata/cw1.mdb"));
        set.open(db::OpenMode::Create);
        set.exec("CREATE TABLE pzGL (id INTEGER PRIMARY KEY, kjdm TEXT, jfJE DOUBLE)");
        set.exec("INSERT INTO pzGL (kjdm, jfJE) VALUES ('1001', 120.5), ('1002', 79.5)");
    }
    write("Zanfeld", "program");
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    ASSERT_TRUE(RunStartupChecks());
    ASSERT_EQ(DataRootDir, data.dir());
    TempDir copy;
    const BackupResult r = RunBackup(InstalledBackupSource(), copy.path());
    ASSERT_TRUE(r.ok) << r.reason;
    db::Database::closeAll();

    SetProgramFilePath(copy.file("Zanfeld"));
    EXPECT_TRUE(RunStartupChecks());
    EXPECT_EQ(DataRootDir, copy.dir());
    db::Database set(copy.file("sysdata/cw1.mdb"));
    EXPECT_EQ(set.scalar("SELECT count(*) FROM pzGL").asInteger(), 2);
    EXPECT_EQ(set.scalar("SELECT sum(jfJE) FROM pzGL").asFloat(), 200.0);
    db::Database::closeAll();
}

TEST_F(StartupFolder, TheRunLogsIntoItsOtherFolder) {
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    EXPECT_TRUE(RunStartupChecks());
    EXPECT_EQ(CurrentLogFile(), root + "其他/Zanfeld.log");
    qCWarning(lcApp) << "a warning of the run";
    std::ifstream in(root + "其他/Zanfeld.log");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" warning korvel.app: a warning of the run"), std::string::npos) << text;
}

TEST_F(StartupFolder, MissingFilesEndTheStartWithTheirMessage) {
    struct Case {
        std::vector<std::string> removed;
        std::string expected;
        std::string notExpected;
    };
    const std::vector<Case> cases = {
        {{"cw.ini"}, "同在一个文件夹中有个  cw.ini 文件！", ""},
        // cwSys.mdb comes first and alone.
        {{"sysdata/cwSys.mdb", "sysdata/cwFrm.mdb"},
         "　　cwSys.mdb　丢失！无法运行！",
         "cwFrm.mdb、cwWrk.mdb"},
        {{"sysdata/cwWrk.mdb"}, "　　cwFrm.mdb、cwWrk.mdb", "cwSys.mdb　丢失"},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const auto& r : c.removed) remove(r);
        RecordingSink rec;
        ScopedMessageSink scope(rec);
        EXPECT_FALSE(RunStartupChecks()) << c.expected;
        ASSERT_EQ(rec.shown.size(), 1u) << c.expected;
        EXPECT_NE(rec.lastText().find(c.expected), std::string::npos) << rec.lastText();
        if (!c.notExpected.empty()) {
            EXPECT_EQ(rec.lastText().find(c.notExpected), std::string::npos) << rec.lastText();
        }
        EXPECT_EQ(rec.shown[0].title, AppTitle);
    }
}

TEST_F(StartupFolder, ANestedInstallationIsRefused) {
    QDir().mkpath(QString::fromStdString(root + "copy/sysdata"));
    write("copy/sysdata/cwSys.mdb", "");
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    EXPECT_FALSE(RunStartupChecks());
    EXPECT_TRUE(rec.anyContains("但其下又嵌套安装了一个：" + root + "copy"));
}

TEST_F(StartupFolder, ADataRootThatIsTheRootTheHomeOrTheDesktopFolderIsRefused) {
    // The data folder gets sysdata/, 报表/, 快捷报表/ and 其他/ and the migration moves its
    // databases and workbooks into them: never in / or the user's own folders.
    const std::string home = root + "home";
    QDir().mkpath(QString::fromStdString(home + "/Desktop"));
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/.config"));
    struct Case {
        std::string configured;  // cw.ini [DATA] DataRootDir
        std::string folder;      // where nothing may appear
    } cases[] = {
        {home, home},
        {home + "/", home},
        {home + "/Desktop/../", home},
        {home + "/Desktop", home + "/Desktop"},
        {"/", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        write("cw.ini", "[DATA]\r\nDataRootDir=" + c.configured + "\r\n");
        const bool hadReports = QDir(QString::fromStdString(c.folder + "/报表")).exists();
        RecordingSink rec;
        ScopedMessageSink scope(rec);
        EXPECT_FALSE(RunStartupChecks());
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_NE(rec.lastText().find("不能是根文件夹、你的个人主文件夹或桌面"), std::string::npos)
            << rec.lastText();
        EXPECT_FALSE(QDir(QString::fromStdString(c.folder + "/sysdata")).exists());
        EXPECT_EQ(QDir(QString::fromStdString(c.folder + "/报表")).exists(), hadReports);
    }
    qputenv("HOME", savedHome);
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(StartupFolder, AFolderNameThatIsNoUtf8TextIsNamedAsTheFault) {
    // Names made on another system in another code page: bytes that are no UTF-8 text.
    const std::string odd = std::string("账套") + char(0xB2) + char(0xE2) + "x";
    struct Case {
        const char* what;
        std::string program;     // the program file
        std::string configured;  // cw.ini [DATA] DataRootDir, "" for none
    } cases[] = {
        {"the installation folder", root + odd + "/Zanfeld", ""},
        {"the configured data folder", root + "Zanfeld", root + odd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = c.program.substr(0, c.program.rfind('/') + 1);
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(root + odd);
        std::ofstream(folder + "cw.ini", std::ios::binary)
            << (c.configured.empty() ? std::string()
                                     : "[DATA]\r\nDataRootDir=" + c.configured + "\r\n");
        SetProgramFilePath(c.program);
        RecordingSink rec;
        ScopedMessageSink scope(rec);
        EXPECT_FALSE(RunStartupChecks());
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_NE(rec.lastText().find("不是有效的 UTF-8 文字"), std::string::npos)
            << rec.lastText();
        EXPECT_EQ(rec.lastText().find("cw.ini"), std::string::npos) << rec.lastText();
        EXPECT_FALSE(std::filesystem::exists(root + odd + "/sysdata"));
    }
}

TEST_F(StartupFolder, WhatKilledSavesAndConversionsLeftIsRemovedAtTheNextStart) {
    namespace fs = std::filesystem;
    const std::string temp = root + "tmp/";
    for (const char* folder : {"报表", "快捷报表", "其他", "tmp/korvel-convert-Ab12Cd",
                               "tmp/korvel-view-Xy34Zw", "elsewhere"})
        fs::create_directories(root + folder);
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temp));
    // Hidden halves of saves, an .xls save's intermediate workbook, the scratch copies of a
    // rebuild and a compaction, conversion and viewing folders holding copies of data, and
    // a staged copy beside the file an account set's link leads to.
    const std::vector<std::string> leftovers = {
        "报表/.~报表_帐套1_202401.xlsx.Ab12Cd",
        "报表/报表_帐套1_202402.xls.korvel-tmp.xlsx",
        "报表/.~报表_帐套1_202402.xls.korvel-tmp.xlsx.q9W8e7",
        "快捷报表/.~快捷表_利润.xlsx.000001",
        "其他/.~科目余额表.xlsx.zzzzzz",
        ".~cw.ini.xlsx.aaaaaa",
        "sysdata/cwTmp.mdb",
        "sysdata/cw1.mdb.bak",
        "sysdata/.~cw1.mdb.Qw3rT5",
        "tmp/korvel-convert-Ab12Cd/账套.xlsx",
        "tmp/korvel-view-Xy34Zw/报表.xlsx",
        "elsewhere/.~cw2.mdb.Zx9Cv8"};
    // What looks alike and is someone's: LibreOffice's lock, a file parked by an older
    // upgrade, the user's own files and temporary folders of other programs.
    const std::vector<std::string> kept = {"报表/.~lock.报表_帐套1_202401.xlsx#",
                                           "报表/报表_帐套1_202401.xlsx",
                                           "sysdata/cw1.mdb.tmp",
                                           "其他/.~notes",
                                           "其他/备忘.bak",
                                           "elsewhere/.~other.mdb.Zx9Cv8",
                                           "elsewhere/cw2.mdb",
                                           "tmp/korvel-other/x",
                                           "tmp/korvelAb12Cd/x"};
    for (const auto& f : leftovers) {
        fs::create_directories(fs::path(root + f).parent_path());
        write(f, "left over");
    }
    for (const auto& f : kept) {
        fs::create_directories(fs::path(root + f).parent_path());
        write(f, "kept");
    }
    fs::create_symlink(root + "elsewhere/cw2.mdb", root + "sysdata/cw2.mdb");
    // Old enough that no other running program of the user can be writing them.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const auto& f : leftovers) fs::last_write_time(root + f, old);
    for (const char* d : {"tmp/korvel-convert-Ab12Cd", "tmp/korvel-view-Xy34Zw"})
        fs::last_write_time(root + d, old);
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    EXPECT_TRUE(RunStartupChecks());
    for (const auto& f : leftovers) EXPECT_FALSE(fs::exists(root + f)) << f;
    for (const char* d : {"tmp/korvel-convert-Ab12Cd", "tmp/korvel-view-Xy34Zw"})
        EXPECT_FALSE(fs::exists(root + d)) << d;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(root + f)) << f;
    EXPECT_TRUE(fs::is_symlink(root + "sysdata/cw2.mdb"));
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

// Two logins share one installation. The first user's copy runs, writing its scratch; the
// second user starts: what the first is writing stays, whatever that copy's process is
// called, and only what is old enough to be nobody's goes. Once the first copy has ended,
// the next start removes its scratch however fresh.
TEST_F(StartupFolder, ScratchOfACopyRunningFromTheInstallationStaysAtAnotherStart) {
    namespace fs = std::filesystem;
    for (const char* folder : {"报表", "其他", "tmp"}) fs::create_directories(root + folder);
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(root + "tmp/"));
    const std::vector<std::string> fresh = {"sysdata/cwTmp.mdb",
                                            "sysdata/.~报表定义_帐套1.xlsx.Ab12Cd",
                                            "报表/报表_帐套1_202403.xls.korvel-tmp.xlsx"};
    const std::string old = "其他/.~科目余额表.xlsx.zzzzzz";
    for (const auto& f : fresh) write(f, "being written");
    write(old, "left over");
    fs::last_write_time(root + old, fs::file_time_type::clock::now() - std::chrono::hours(48));

    const std::string lock = root + RunningLockName;
    LiveChild running([lock] { return std::string(winapi::holdRunLock(lock) ? "held" : ""); });
    ASSERT_EQ(running.answer(), "held");
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    EXPECT_TRUE(RunStartupChecks());
    for (const auto& f : fresh) EXPECT_TRUE(fs::exists(root + f)) << f;
    EXPECT_FALSE(fs::exists(root + old)) << "a day-old leftover is nobody's";

    running.kill();
    EXPECT_TRUE(RunStartupChecks());
    for (const auto& f : fresh) EXPECT_FALSE(fs::exists(root + f)) << f;
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}

TEST(StartupScreen, TooSmallScreensAreNamedByTheirShortDirection) {
    struct Case {
        int w, h;
        std::string expected;  // "" = no warning
    };
    const std::vector<Case> cases = {
        {1000, 700, "该分辨率（纵向）太小了"},
        {900, 800, "该分辨率（横向）太小了"},
        {900, 600, "该分辨率太小了、以至于无法完整显示各个界面！"},
        {974, 718, ""},
        {1920, 1080, ""},
    };
    for (const auto& c : cases) {
        const std::string text = ScreenSizeMessage(c.w, c.h);
        if (c.expected.empty()) {
            EXPECT_TRUE(text.empty()) << c.w << "x" << c.h;
        } else {
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
            EXPECT_EQ(text.rfind("你当前的屏幕分辨率为：" + std::to_string(c.w) + " * " +
                                     std::to_string(c.h) + "\r",
                                 0),
                      0u);
            EXPECT_NE(text.find("请将屏幕分辨率设置为大于或等于：1024 * 768"), std::string::npos);
        }
    }
}

// Calls Act once Ready holds (polling: the windows come up inside the start-up's loops).
void when(std::function<bool()> ready, std::function<void()> act) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (ready()) {
            act();
            return;
        }
        if (++*tries < 500)
            if (auto p = weak.lock()) QTimer::singleShot(10, [p] { (*p)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

class WholeRun : public StartupFolder {
protected:
    void SetUp() override {
        StartupFolder::SetUp();
        remove("sysdata/cwSys.mdb");
        schema::CreateDatabase(schema::DbKind::Sys, root + "sysdata/cwSys.mdb");
        OperatorName.clear();
    }
};

TEST_F(WholeRun, LoginShowsTheMainWindowAndClosingItOnTheFirstRemindsAndEnds) {
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    QApplication::setQuitOnLastWindowClosed(true);
    when([] { return frmLogin && frmLogin->isVisible(); },
         [] {
             frmLogin->edtBH->setText(QStringLiteral("1"));
             frmLogin->btnOKClick();
         });
    bool mainShown = false;
    // The main window closed once it is up and the login window has given way to it and gone,
    // as the user meets it.
    when([] { return frmMain && frmMain->isVisible() && !frmLogin; },
         [&] {
             mainShown = true;
             frmMain->today = [] { return QDate(2026, 12, 1); };
             frmMain->removableDrive = [](const std::string&) { return false; };
             frmMain->close();
         });
    EXPECT_EQ(RunZanfeld(), 0);
    EXPECT_TRUE(mainShown);
    EXPECT_EQ(OperatorName, "管理员");
    EXPECT_EQ(frmMain, nullptr);
    EXPECT_EQ(frmLogin, nullptr);
    ASSERT_GE(rec.shown.size(), 2u);
    EXPECT_EQ(rec.shown[rec.shown.size() - 2].text, NoAccountSetHint);
    EXPECT_NE(rec.lastText().find("（每月一日提示）"), std::string::npos);
}

// The hint that the system holds no account set follows the registry of sets: the scratch
// cwTmp.mdb of another copy at work in the installation (the start leaves it to that copy) or
// the file of a set deleted long ago is no set, and a set that is hidden or paused is one.
// Each case logs in and closes the main window, as a user starting the program.
TEST_F(WholeRun, TheNoSetHintFollowsTheRegistryNotTheFilesNamedLikeSets) {
    struct Set {
        const char* mc;
        bool hidden, paused;
    };
    struct Case {
        const char* name;
        std::vector<const char*> files;
        std::vector<Set> sets;
        bool hint;
    } const cases[] = {
        {"another copy's scratch file alone", {"cwTmp.mdb"}, {}, true},
        {"the file of a deleted set alone", {"cw7.mdb"}, {}, true},
        {"one set beside another copy's scratch file",
         {"cw1.mdb", "cwTmp.mdb"},
         {{"甲账套", false, false}},
         false},
        {"one set, hidden and paused", {"cw1.mdb"}, {{"甲账套", true, true}}, false},
    };
    QApplication::setQuitOnLastWindowClosed(true);
    const std::string lock = root + RunningLockName;
    LiveChild anotherCopy([lock] { return std::string(winapi::holdRunLock(lock) ? "held" : ""); });
    ASSERT_EQ(anotherCopy.answer(), "held");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const db::Database sys(root + "sysdata/cwSys.mdb");
        sys.exec("delete from ztGL");
        for (const char* file : c.files)
            schema::CreateDatabase(schema::DbKind::Wrk, root + "sysdata/" + file);
        int n = 0;
        for (const Set& set : c.sets) {
            ++n;
            sys.exec(
                "insert into ztGL (mc, dbname, kjgs, dwmc, IsSelect, pause, bbMode) "
                "values (?, ?, '4222', ?, ?, ?, ?)",
                {set.mc, "cw" + std::to_string(n) + ".mdb", set.mc, set.hidden ? 1 : 0,
                 set.paused ? 1 : 0, DataVersion});
        }
        RecordingSink rec;
        ScopedMessageSink scope(rec);
        OperatorName.clear();
        when([] { return frmLogin && frmLogin->isVisible(); },
             [] {
                 // Set-up: the login as the operator numbered 1 (its own tests type it).
                 frmLogin->edtBH->setText(QStringLiteral("1"));
                 frmLogin->btnOKClick();
             });
        bool mainShown = false;
        when([] { return frmMain && frmMain->isVisible() && !(frmLogin && frmLogin->isVisible()); },
             [&] {
                 mainShown = true;
                 frmMain->today = [] { return QDate(2026, 12, 2); };  // no backup reminder
                 frmMain->removableDrive = [](const std::string&) { return false; };
                 frmMain->close();
             });
        EXPECT_EQ(RunZanfeld(), 0);
        EXPECT_TRUE(mainShown);
        bool hinted = false;
        for (const auto& s : rec.shown) hinted = hinted || s.text == NoAccountSetHint;
        EXPECT_EQ(hinted, c.hint);
        for (const char* file : c.files)
            EXPECT_TRUE(std::filesystem::exists(root + "sysdata/" + file)) << file;
        for (const char* file : c.files) {
            db::Database::close(root + "sysdata/" + file);
            remove(std::string("sysdata/") + file);
        }
    }
}

TEST_F(WholeRun, LeavingTheLoginEndsWithoutAMainWindow) {
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    bool mainShown = false;
    when([] { return frmLogin && frmLogin->isVisible(); },
         [&] {
             mainShown = frmMain && frmMain->isVisible();
             frmLogin->btnCloseClick();
         });
    EXPECT_EQ(RunZanfeld(), 0);
    EXPECT_FALSE(mainShown);
    EXPECT_TRUE(OperatorName.empty());
    EXPECT_EQ(frmMain, nullptr);
    EXPECT_EQ(frmLogin, nullptr);
    for (const auto& s : rec.shown) EXPECT_EQ(s.text.find("系统中没有账套"), std::string::npos);
}

}  // namespace

TEST(QtTexts, TheFolderBrowserSpeaksChinese) {
    vcl::ensureApplication();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translations are not installed in " << folder.toStdString()
                     << " (Debian: qt6-translations-l10n)";
    ASSERT_TRUE(vcl::loadQtTranslations());
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    InstallWindowServices();  // the program's folder browser, as the export asks for a folder
    QStringList buttons;
    onModal([&](QWidget* dialog) {
        for (const QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isVisible() && !b->text().isEmpty()) buttons << b->text();
        // Esc where the keyboard is; the dialog itself when nothing in it has the focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(BrowseForFolder("请选择数据要导出的文件夹"), "");
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.filter(QStringLiteral("选择")).size() == 1)
        << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.filter(QStringLiteral("Cancel")).isEmpty());
}
