// The maintenance windows driven through their controls: a backup into a chosen folder,
// the shelf of workbooks, the environment check and the cleanup of account sets.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/winapi/RunLock.h"
#include "platform/workbook/Workbook.h"
#include "shell/ui/WindowServices.h"
#include "testsupport/FakeLibreOffice.h"
#include "testsupport/LiveChild.h"
#include "testsupport/ProgramNamed.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/RenameFlagsShim.h"
#include "testsupport/TempDir.h"
#include "testsupport/ui/InstallFolder.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/UserInput.h"
#include "tools/ui/MyBackUp.h"
#include "tools/ui/MyQtChk.h"
#include "tools/ui/MyQtClrDB.h"
#include "tools/ui/MyQtXls.h"
#include "tools/ui/ToolWindows.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an installation of its own in dir and a second, separate folder in elsewhere.
// Messages go to rec instead of the screen, and the folder browser answers with browsed, so a test
// sets its answers, works the controls and then looks at the recorded texts and the files.
class ToolWindows : public ::testing::Test {
protected:
    TempDir dir;
    TempDir elsewhere;
    std::string root;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    std::string browsed;  // what the folder browser answers
    std::string started;  // the folder it was to start in

    void SetUp() override {
        root = dir.dir();
        std::string error;
        // A failed assertion in SetUp keeps the test body from running, so no test works on a
        // half-made installation.
        ASSERT_TRUE(InstallTestFolder(root, {}, error)) << error;
        OperatorRights.clear();
        scope = std::make_unique<ScopedMessageSink>(rec);
        // Reads browsed when it is called, not when it is set up, so a test may change the answer
        // between clicks. It also notes the start folder it was offered.
        SetFolderBrowser([this](const std::string&) {
            started = FolderBrowserStart();
            return browsed;
        });
        // Static, so a folder chosen in an earlier test would otherwise still be the target.
        TfrmBackUp::TargetFolder().clear();
        // The stream is a temporary and is closed at the end of the statement, so the file is
        // complete before a backup copies it.
        std::ofstream(root + "Zanfeld", std::ios::binary) << "program";
        // As the program does at its start: the backups below run beside their own mark.
        ASSERT_TRUE(winapi::holdRunLock(runLock()));
    }
    void TearDown() override {
        winapi::releaseRunLock(runLock());
        // The browser set in SetUp captures this fixture and must not outlive it.
        SetFolderBrowser({});
        scope.reset();
        LeaveTestFolder();
    }
    std::string runLock() const { return root + RunningLockName; }
    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    // Adds an account set as a row of ztGL and a database copied from cwWrk.mdb: id 1 gives
    // cw1.mdb. The flags fill the columns pause and IsSelect. copy_file throws if the target
    // exists, so an id can be used once in a test.
    void addSet(int64_t id, const std::string& mc, bool paused = false, bool hidden = false) {
        const std::string dbname = "cw" + std::to_string(id) + ".mdb";
        sys().exec(
            "insert into ztGL (ID, mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, "
            "dwmc, pause, IsSelect) values (?, ?, ?, '4222', 2024, 1, 2024, 1, '某公司', ?, ?)",
            {id, mc, dbname, paused ? 1 : 0, hidden ? 1 : 0});
        fs::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + dbname);
    }
    // The text is the short date and long time of the Chinese desktop ("2026/12/14
    // 4:17:36") and names the present minute.
    static bool isBackupTimeOfNow(const QString& text) {
        static const QRegularExpression form(
            QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}:\\d{2}$"));
        if (!form.match(text).hasMatch()) return false;
        // "2026/12/14 4:17:36" splits into 2026, 12, 14, 4, 17 and 36. The pattern matched above
        // guarantees the six parts that are indexed below.
        const QStringList parts = text.split(QRegularExpression(QStringLiteral("[/ :]")));
        const QDateTime written(QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()),
                                QTime(parts[3].toInt(), parts[4].toInt(), parts[5].toInt()));
        // Compares the distance in seconds, not the minute fields: a time written at 4:17:59 and
        // checked at 4:18:00 is 1 second off and passes.
        return std::abs(written.secsTo(QDateTime::currentDateTime())) < 60;
    }
    // The files a backup takes, by their names below Folder: the program, cw.ini and every
    // file of the four data folders but database journals and lock files.
    static std::set<std::string> backedUpFiles(const std::string& folder) {
        std::set<std::string> out;
        // A file that is absent is left out, not reported, so the same function can describe both
        // the installation and its copy.
        for (const char* file : {"Zanfeld", "cw.ini"})
            if (fs::is_regular_file(folder + file)) out.insert(file);
        for (const char* sub : {"sysdata", "报表", "快捷报表", "其他"}) {
            if (!fs::is_directory(folder + sub)) continue;
            for (const auto& e : fs::recursive_directory_iterator(folder + sub)) {
                const std::string name = e.path().filename().string();
                // Judged by the end of the name: cw1.mdb-journal is left out, cw1.mdb is taken.
                if (!e.is_regular_file() || name.ends_with("-journal") || name.ends_with(".lock"))
                    continue;
                // Names relative to the folder, such as sysdata/cw1.mdb, make the sets of two
                // different roots comparable.
                out.insert(fs::relative(e.path(), folder).string());
            }
        }
        return out;
    }
    // 开始备份 clicked into the folder the browser answers with.
    void backUpInto(TfrmBackUp& w, const std::string& folder) {
        // Set before the click, because the browser is asked while the click on btnToDir is being
        // handled.
        browsed = folder;
        QTest::mouseClick(w.btnToDir, Qt::LeftButton);
        QTest::mouseClick(w.btnStart, Qt::LeftButton);
    }
    // The folder Elsewhere typed into the chooser of ···, then 开始备份.
    void backUpIntoATypedFolder(KeysBy by) {
        // Puts the program's own dialog in place of the fixture's browser; TearDown clears it
        // again. The assertions here end this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        SetFolderBrowser(ChooseFolderInDialog);
        TfrmBackUp w;
        ASSERT_TRUE(showActive(w));
        const QString folder = QString::fromStdString(elsewhere.path());
        const TypedPath typed = typeIntoFileDialog(w.btnToDir, folder, by);
        ASSERT_TRUE(typed.typedIn);
        EXPECT_TRUE(typed.listCameUp);
        EXPECT_TRUE(typed.listClosedByEsc);
        EXPECT_EQ(typed.field, folder);
        // The typed path has no closing slash, but the label shows the folder with one.
        EXPECT_EQ(w.lblTo->text(), folder + '/');
        QTest::mouseClick(w.btnStart, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "备份结束！");
        // Two empty sets would be equal too, so the copy is first shown to hold something.
        EXPECT_FALSE(backedUpFiles(elsewhere.dir()).empty());
        EXPECT_EQ(backedUpFiles(elsewhere.dir()), backedUpFiles(root));
    }
    static QStringList lines(const QPlainTextEdit* memo) {
        return memo->toPlainText().split(QLatin1Char('\n'));
    }
};

// Creates each window by name after registration and compares the class name in its meta-object,
// which would expose a name registered with the wrong factory. No owner is given, so the
// unique_ptr owns the window.
TEST_F(ToolWindows, TheFourTilesOpenTheirWindows) {
    RegisterToolWindows();
    for (const char* name : {"TfrmBackUp", "TfrmQtXls", "TfrmQtChk", "TfrmQtClrDB"}) {
        std::unique_ptr<QWidget> w(vcl::createWindow(QString::fromLatin1(name), nullptr));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(name));
    }
}

// Follows one backup from the first click to the next window: a start without a target is refused,
// a chosen folder is shown with the present time, and after the run both are in cw.ini. A second
// window then has to read them back, and a target inside the installation is refused.
TEST_F(ToolWindows, ABackupIntoAChosenFolderIsRecordedAndShownNextTime) {
    addSet(1, "甲");
    db::Database(SysDataDir + "cw1.mdb")
        .exec("INSERT INTO pzGL (year, month, kjdm, jfJE) VALUES (2024, 1, '1001', 88)");
    {
        TfrmBackUp w;
        EXPECT_EQ(w.lblFrom->text(), QString::fromStdString(DataRootDir));
        EXPECT_FALSE(w.lblOldMemo->isVisibleTo(&w));
        EXPECT_FALSE(w.prgBar1->isVisibleTo(&w));
        // No target has been chosen yet, so this gives only the message.
        w.btnStartClick();
        EXPECT_EQ(rec.lastText(), "请选择一个要备份的目标文件夹！");
        browsed = elsewhere.path();
        w.btnToDirClick();
        EXPECT_EQ(started, "");  // no folder chosen before
        EXPECT_EQ(w.lblTo->text(), QString::fromStdString(elsewhere.dir()));
        EXPECT_EQ(w.lblOldMemo->text(), QStringLiteral("本次备份的位置与时间："));
        EXPECT_TRUE(isBackupTimeOfNow(w.lblToTime->text())) << w.lblToTime->text().toStdString();
        w.btnStartClick();
        EXPECT_EQ(rec.lastText(), "备份结束！");
        // The bar is hidden again after the run, but its value stays at the end and can still be
        // checked.
        EXPECT_FALSE(w.prgBar1->isVisibleTo(&w));
        EXPECT_EQ(w.prgBar1->value(), w.prgBar1->maximum());
    }
    const std::string ini = GetIniFileName();
    EXPECT_EQ(IniReadString(ini, "Dir", "BackUpDir", ""), elsewhere.dir());
    const std::string time = IniReadString(ini, "Dir", "BackUpTime", "");
    EXPECT_TRUE(isBackupTimeOfNow(QString::fromStdString(time))) << time;
    db::Database copy(elsewhere.file("sysdata/cw1.mdb"));
    // The 88 inserted above has to come back from the copy, which shows a readable database and
    // not just a file of that name.
    EXPECT_EQ(copy.scalar("SELECT sum(jfJE) FROM pzGL").asFloat(), 88.0);
    EXPECT_TRUE(fs::exists(elsewhere.file("sysdata/cwSys.mdb")));
    EXPECT_TRUE(fs::exists(elsewhere.file("cw.ini")));

    // The next window shows the last backup, and the folder browser starts there.
    TfrmBackUp again;
    EXPECT_TRUE(again.lblOldMemo->isVisibleTo(&again));
    EXPECT_EQ(again.lblOldMemo->text(), QStringLiteral("上次备份的位置与时间："));
    EXPECT_EQ(again.lblTo->text(), QString::fromStdString(elsewhere.dir()));
    EXPECT_EQ(again.lblToTime->text(), QString::fromStdString(time));
    EXPECT_EQ(TfrmBackUp::TargetFolder(), elsewhere.dir());

    // A target inside the installation is refused.
    browsed = OtherDir;
    again.btnToDirClick();
    EXPECT_EQ(started, elsewhere.dir());
    again.btnStartClick();
    EXPECT_EQ(rec.lastText(),
              "请不要将数据备份到Korvel财务系统目前所在的位置！\n\n请重新选择一个文件夹！");
}

const std::string kAnotherCopyRuns =
    "备份时，不能同时运行多个【Korvel财务软件】，\n\n请退出其余的[Korvel财务软件]，再备份。";

// Runs two processes under the program's name from other folders and expects a complete backup all
// the same, including a workbook, a file in a sub-folder and the contents of a database.
TEST_F(ToolWindows, ProgramsNamedZanfeldOfOtherFoldersDoNotStopTheBackup) {
    // Another user's copy and another installation's run under the program's name; the user
    // cannot quit them, and they do not touch this installation.
    addSet(1, "甲");
    db::Database(SysDataDir + "cw1.mdb")
        .exec("INSERT INTO pzGL (year, month, kjdm, jfJE) VALUES (2024, 1, '1001', 77)");
    std::ofstream(ReportDir + "甲_2024年1月.xlsx", std::ios::binary) << "workbook";
    fs::create_directories(OtherDir + "资料");
    std::ofstream(OtherDir + "资料/说明.txt") << "notes";
    TempDir others;
    ProgramNamed otherUser(others.file("user2/Korvel财务/"), "Zanfeld");
    ProgramNamed otherInstallation(others.file("旧版/"), "Zanfeld");
    // Without this the test could pass merely because the processes were not there to be noticed.
    ASSERT_TRUE(otherUser.listed());
    ASSERT_TRUE(otherInstallation.listed());
    TfrmBackUp w;
    w.show();
    backUpInto(w, elsewhere.path());
    EXPECT_EQ(rec.lastText(), "备份结束！");
    EXPECT_EQ(backedUpFiles(elsewhere.dir()), backedUpFiles(root));
    // Named one by one because the comparison above uses the same function for both sides: a file
    // that it overlooked would be missing from both sets unnoticed.
    for (const char* file : {"sysdata/cw1.mdb", "报表/甲_2024年1月.xlsx", "其他/资料/说明.txt"})
        EXPECT_TRUE(backedUpFiles(elsewhere.dir()).count(file)) << file;
    db::Database copy(elsewhere.file("sysdata/cw1.mdb"));
    EXPECT_EQ(copy.scalar("SELECT sum(jfJE) FROM pzGL").asFloat(), 77.0);
    EXPECT_EQ(IniReadString(GetIniFileName(), "Dir", "BackUpDir", ""), elsewhere.dir());
}

// A second holder of this installation's run lock must stop the backup before anything is written
// or recorded. Once that holder is gone, the same window backs up to the target already chosen.
TEST_F(ToolWindows, AnotherCopyRunningFromThisInstallationStopsTheBackup) {
    addSet(1, "甲");
    const std::string lock = runLock();
    // The fixture already holds this lock, and the child's "held" shows that several holders can
    // have it at once.
    LiveChild copy([lock] { return std::string(winapi::holdRunLock(lock) ? "held" : ""); });
    ASSERT_EQ(copy.answer(), "held");
    TfrmBackUp w;
    w.show();
    backUpInto(w, elsewhere.path());
    // Exactly one message: the refusal, with nothing before or after it.
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.lastText(), kAnotherCopyRuns);
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "nothing written";
    EXPECT_EQ(IniReadString(GetIniFileName(), "Dir", "BackUpDir", ""), "");
    EXPECT_FALSE(w.prgBar1->isVisibleTo(&w));

    // The user quits the other copy and tries again.
    copy.kill();
    // No new folder is chosen, so the target must have survived the refusal.
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "备份结束！");
    EXPECT_EQ(backedUpFiles(elsewhere.dir()), backedUpFiles(root));
}

// The folder typed into the folder chooser of ··· key by key, as a user types a path: the
// completion list that drops under the field takes the keys that follow and hands them on, Esc
// closes it, Enter takes the folder, and the backup is made there. Offscreen the keys go to the
// chooser's window; under an X server of its own (ctest -L xvfb) the real keyboard types them.
class BackupRealKeys : public ToolWindows {
protected:
    void SetUp() override {
        ToolWindows::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

TEST_F(ToolWindows, AFolderTypedIntoTheChooserTakesTheBackup) {
    ASSERT_NO_FATAL_FAILURE(backUpIntoATypedFolder(KeysBy::Window));
}

TEST_F(BackupRealKeys, AFolderTypedIntoTheChooserTakesTheBackup) {
    ASSERT_NO_FATAL_FAILURE(backUpIntoATypedFolder(KeysBy::RealKeyboard));
}

// Records each value the bar takes and compares the series with 1, 2, 3 and so on up to the number
// of files. The 30 files in one sub-folder would expose a range counted from the data folders'
// direct entries, where that sub-folder counts as 1.
TEST_F(ToolWindows, TheBackupsProgressBarFillsOnceWithTheFilesItCopies) {
    // Sub-folders hold more files than the data folders have entries of their own.
    fs::create_directories(OtherDir + "资料");
    for (int i = 0; i < 30; ++i)
        std::ofstream(OtherDir + "资料/" + std::to_string(i) + ".txt") << i;
    TfrmBackUp w;
    w.show();
    std::vector<int> shown;
    QObject::connect(w.prgBar1, &QProgressBar::valueChanged, [&](int v) { shown.push_back(v); });
    browsed = elsewhere.path();
    QTest::mouseClick(w.btnToDir, Qt::LeftButton);
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    ASSERT_EQ(rec.lastText(), "备份结束！");
    // The steps, counted in the copy: each file of its data folders, and the program.
    int steps = 1;
    // The count starts at 1 for the program; cw.ini lies outside the four folders and is not
    // counted. is_regular_file adds 1 for a file and 0 for a directory.
    for (const char* folder : {"sysdata", "报表", "快捷报表", "其他"})
        if (fs::is_directory(elsewhere.file(folder)))
            for (const auto& e : fs::recursive_directory_iterator(elsewhere.file(folder)))
                steps += e.is_regular_file();
    EXPECT_EQ(w.prgBar1->maximum(), steps);
    std::vector<int> once(static_cast<size_t>(steps));
    // For 4 steps this is 1, 2, 3, 4. A bar that skipped a file, stepped twice or started over
    // would give another series.
    std::iota(once.begin(), once.end(), 1);
    EXPECT_EQ(shown, once) << "one step a file, up to the end and never round again";
}

// Backs up twice and adds a workbook while rename flags are refused. The first backup meets an
// empty folder, the second has to replace files already there.
TEST_F(ToolWindows, OnAUsbDiskThatRefusesRenameFlagsBackupsAndShelfAdditionsSucceed) {
    addSet(1, "甲");
    const RenameFlagsRefused disk;
    TfrmBackUp w;
    w.show();
    browsed = elsewhere.path();
    QTest::mouseClick(w.btnToDir, Qt::LeftButton);
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "备份结束！");
    // Written between the two backups, so the sum of 66 can only come from the second.
    db::Database(SysDataDir + "cw1.mdb")
        .exec("INSERT INTO pzGL (year, month, kjdm, jfJE) VALUES (2024, 2, '1001', 66)");
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "备份结束！");
    {
        db::Database copy(elsewhere.file("sysdata/cw1.mdb"));
        EXPECT_EQ(copy.scalar("SELECT sum(jfJE) FROM pzGL").asFloat(), 66.0);
    }
    // Lets go of the copied database by its path, after the block above has ended the object that
    // read it.
    db::Database::close(elsewhere.file("sysdata/cw1.mdb"));

    elsewhere.write("books/月报.xlsx", "workbook");
    // The lambda refers to this test's folder and is kept in a static, so it has to be removed
    // before the test ends.
    TfrmQtXls::ChooseWorkbookToAdd() = [&] { return elsewhere.file("books/月报.xlsx"); };
    TfrmQtXls shelf;
    shelf.show();
    QTest::mouseClick(shelf.btnAdd, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "加入完毕！");
    EXPECT_TRUE(fs::exists(OtherDir + "月报.xlsx"));
    TfrmQtXls::ChooseWorkbookToAdd() = {};
    // Proves that the refusal was really met; without it the test would say nothing about such a
    // disk.
    EXPECT_GT(disk.refusals(), 0);
}

// Writes a recorded time into cw.ini and looks at what a new window shows. The month name becomes
// a number, the hour loses its leading zero (04:17:36 becomes 4:17:36) and the zone is dropped
// without converting the time. Text that is not a time is shown as it stands.
TEST_F(ToolWindows, TheLastBackupTimeIsShownAsTheChineseDesktopWritesIt) {
    // A time an earlier version wrote in English is shown in the same form as a new one.
    const std::string ini = GetIniFileName();
    ASSERT_TRUE(IniWriteString(ini, "Dir", "BackUpDir", elsewhere.dir()));
    for (const auto& [recorded, shown] : std::vector<std::pair<std::string, QString>>{
             {"14 Dec 2026 04:17:36 UTC", QStringLiteral("2026/12/14 4:17:36")},
             {"3 Jan 2025 16:05:09 CST", QStringLiteral("2025/1/3 16:05:09")},
             {"2026/12/14 4:17:36", QStringLiteral("2026/12/14 4:17:36")},
             {"上周五", QStringLiteral("上周五")}}) {
        ASSERT_TRUE(IniWriteString(ini, "Dir", "BackUpTime", recorded));
        // A new window for each entry, since the recorded time is read when the window is made.
        TfrmBackUp w;
        EXPECT_EQ(w.lblToTime->text(), shown) << recorded;
    }
}

// Takes one shelf through adding, listing, deleting and opening, calling the slots directly on a
// window that is never shown. The steps build on each other: the workbook added first is the one
// later listed and deleted.
TEST_F(ToolWindows, TheShelfAddsListsAndDeletesWorkbooks) {
    elsewhere.mkdir("x");
    auto book = wb::Workbook::create();
    book->saveAs(elsewhere.file("x/ABC.XLSX"));
    wb::Workbook::create()->saveAs(elsewhere.file("abc.xlsx"));
    wb::Workbook::create()->saveAs(OtherDir + "财务实用小表格.xlsx");
    // Empty at first, which is what a cancelled dialog returns. The chooser below reads it anew at
    // each call.
    std::string chosen;
    TfrmQtXls::ChooseWorkbookToAdd() = [&] { return chosen; };
    TfrmQtXls w;
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("现有表( 共 1 张 )"));
    EXPECT_EQ(lines(w.Memo1).value(1),
              QStringLiteral("●本系统在这里提供一些常用的 Excel表格以供使用。"));
    w.btnAddClick();  // cancelled
    EXPECT_TRUE(rec.shown.empty());
    // The order matters: ABC.XLSX has to be on the shelf before abc.xlsx can be refused, which
    // shows that names differing only in case count as the same. The third path already lies on
    // the shelf.
    const struct {
        std::string path, message;
    } adds[] = {
        {elsewhere.file("x/ABC.XLSX"), "加入完毕！"},
        {elsewhere.file("abc.xlsx"), "本系统中已存在同名文件，无法加入！"},
        {OtherDir + "财务实用小表格.xlsx", "不能从本处选择！"},
    };
    for (const auto& a : adds) {
        chosen = a.path;
        w.btnAddClick();
        EXPECT_EQ(rec.lastText(), a.message) << a.path;
    }
    // One workbook was there from the start and one of the three additions succeeded.
    ASSERT_EQ(w.lstXls->count(), 2);
    EXPECT_EQ(w.lstXls->item(0)->text(), QStringLiteral("ABC.XLSX"));
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("表格列表(共有 2 张)"));

    // With chkDspSht a click lists the sheets; without, it only names the workbook.
    w.lstXls->setCurrentRow(0);
    // With chkDspSht unticked the heading changes and the memo keeps the introduction, as checked
    // next.
    w.lstXlsClick();
    EXPECT_EQ(w.Panel2->text(), QStringLiteral("ABC.XLSX"));
    EXPECT_EQ(lines(w.Memo1).value(1),
              QStringLiteral("●本系统在这里提供一些常用的 Excel表格以供使用。"));
    w.chkDspSht->setChecked(true);
    w.lstXlsClick();
    // A workbook fresh from Workbook::create has three sheets, so the memo holds 2 + 2 * 3 = 8
    // lines.
    EXPECT_EQ(lines(w.Memo1), (QStringList{"", QStringLiteral("该表格中共有如下几个工作表："), "",
                                           QStringLiteral("●Sheet1"), "", QStringLiteral("●Sheet2"),
                                           "", QStringLiteral("●Sheet3")}));

    // One refusal is queued. It answers the first question, after which the file must still exist;
    // the second deletion finds the queue empty and goes through.
    rec.answers = {MsgAnswer::No};
    w.btnDelClick();
    EXPECT_EQ(rec.lastText(), "确实要删除当前所选中的表格吗？");
    EXPECT_TRUE(fs::exists(OtherDir + "ABC.XLSX"));
    w.btnDelClick();
    EXPECT_EQ(rec.lastText(), "删除成功！");
    EXPECT_FALSE(fs::exists(OtherDir + "ABC.XLSX"));
    EXPECT_EQ(w.lstXls->count(), 1);
    EXPECT_EQ(w.Panel1->text(), QStringLiteral("表格列表(共有 1 张)"));
    // Takes the choice away, so btnOpenClick has nothing to open and asks for a workbook.
    w.lstXls->clearSelection();
    w.btnOpenClick();
    EXPECT_EQ(rec.lastText(), "请先选择一张具体的表。");
    TfrmQtXls::ChooseWorkbookToAdd() = {};
}

// The shelf tabbed into chooses no workbook: 删除所选表 and 打开所选表 ask for one and nothing
// is deleted or opened. A workbook deleted leaves none chosen, so a second 删除 keeps the other.
TEST_F(ToolWindows, TheShelfTabbedIntoDeletesAndOpensNothing) {
    for (const char* name : {"a.xlsx", "b.xlsx"}) wb::Workbook::create()->saveAs(OtherDir + name);
    std::vector<std::vector<std::string>> launched;
    // Records the command lines instead of starting a program, and reports success.
    SetProgramLauncher([&](const std::vector<std::string>& argv, std::string*) {
        launched.push_back(argv);
        return true;
    });
    // Restores the launcher even when an assertion leaves the test early. It is declared after
    // launched and so destroyed before it, which means the launcher never refers to a dead vector.
    struct LauncherBack {
        ~LauncherBack() { SetProgramLauncher({}); }
    } launcherBack;
    TfrmQtXls w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.lstXls->count(), 2);
    TabInto(w.lstXls);
    const struct {
        QPushButton* button;
        const char* message;
    } presses[] = {{w.btnDel, "请先选择一张表。"}, {w.btnOpen, "请先选择一张具体的表。"}};
    for (const auto& p : presses) {
        // Cleared for each button, so the count below belongs to this one click.
        rec.shown.clear();
        QTest::mouseClick(p.button, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), p.message);
        // A single message means that the question about deleting was not asked either.
        EXPECT_EQ(rec.shown.size(), 1u) << p.message;
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(fs::exists(OtherDir + "a.xlsx"));
    EXPECT_TRUE(fs::exists(OtherDir + "b.xlsx"));

    // A real click on the row chooses it, which reaching the list with Tab did not.
    ClickListItem(w.lstXls, 0);
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "删除成功！");
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "请先选择一张表。");
    EXPECT_FALSE(fs::exists(OtherDir + "a.xlsx"));
    EXPECT_TRUE(fs::exists(OtherDir + "b.xlsx"));
}

// Replaces the probes with ones that find no printer and no spreadsheet program, so the report
// does not depend on the machine running the test. Both findings must appear, and the line saying
// that the machine qualifies must not.
TEST_F(ToolWindows, TheEnvironmentCheckWritesWhatItFound) {
    TfrmQtChk::Probes() = [] {
        EnvironmentProbes p;
        p.scratchFolder = QDir::tempPath().toStdString();
        p.printerInstalled = [] { return false; };
        p.spreadsheetProgram = [] { return std::string(); };
        p.libreOfficeInstalled = [] { return false; };
        p.interferingProgram = [] { return std::string(); };
        return p;
    };
    TfrmQtChk w;
    EXPECT_EQ(lines(w.Memo1),
              (QStringList{"", QStringLiteral("　本处将检测你的机器是否满足本软件的要求。")}));
    EXPECT_FALSE(w.ProgressBar1->isVisibleTo(&w));
    w.btnStartClick();
    const QStringList found = lines(w.Memo1);
    EXPECT_TRUE(found.contains(QStringLiteral("●没有找到打印机，只能打印到 PDF 文件。")));
    EXPECT_TRUE(
        found.contains(QStringLiteral("●你的机器里未安装 LibreOffice Calc、或 WPS 表格。")));
    EXPECT_FALSE(found.contains(QStringLiteral("你的机器满足本软件的要求！")));
    // The bar must end full although the check found shortcomings.
    EXPECT_EQ(w.ProgressBar1->value(), w.ProgressBar1->maximum());
}

// Checks the same window twice, first with a LibreOffice that cannot open windows and then with
// one that can. The first report must name the program and the reason, the second must say that
// the machine qualifies.
TEST_F(ToolWindows, TheEnvironmentCheckFindsASpreadsheetProgramThatCannotOpenWindows) {
    // The machine as it is, but for its only spreadsheet program: a LibreOffice built
    // without windows, as Debian's libreoffice-calc-nogui.
    FakeLibreOffice calc(false);
    const auto machine = TfrmQtChk::Probes();
    // The scratch path is captured by value. A printer is always reported, so the spreadsheet
    // program alone decides the result.
    TfrmQtChk::Probes() = [scratch = elsewhere.path()] {
        return MachineEnvironmentProbes(scratch, [] { return true; });
    };
    TfrmQtChk w;
    w.btnStartClick();
    const QStringList found = lines(w.Memo1);
    const int at = int(found.indexOf(QStringLiteral("●你的机器里的电子表格程序不能打开窗口：")));
    // Must stop the test on failure, because the line after this one is read next.
    ASSERT_GE(at, 0) << found.join('\n').toStdString();
    EXPECT_TRUE(found.at(at + 1).startsWith(QStringLiteral("　LibreOffice Calc（libreoffice）：")));
    EXPECT_TRUE(found.at(at + 1).contains(QStringLiteral("不带窗口")));
    EXPECT_FALSE(found.contains(QStringLiteral("你的机器满足本软件的要求！")));
    // The same machine with a LibreOffice that opens windows qualifies.
    FakeLibreOffice withWindows(true);
    // The probes are built anew at each start, so this run sees the second installation without a
    // new window.
    w.btnStartClick();
    EXPECT_TRUE(lines(w.Memo1).contains(QStringLiteral("你的机器满足本软件的要求！")))
        << lines(w.Memo1).join('\n').toStdString();
    TfrmQtChk::Probes() = machine;
}

// Sets up a paused, a normal and a hidden account set; the first two must be listed. The first
// set's database is swollen beforehand, and cleaning must make its file smaller and leave it
// intact.
TEST_F(ToolWindows, TheCleanupListsPausedSetsAndCompactsTheTickedOnes) {
    addSet(1, "甲", true);
    addSet(2, "乙");
    addSet(3, "丙", false, true);
    {
        db::Database one(SysDataDir + "cw1.mdb");
        {
            // Groups the 2000 insertions and ends before the deletion below, which must find them
            // committed.
            db::BatchScope batch(one);
            for (int i = 0; i < 2000; ++i)
                one.exec("INSERT INTO pzGL (year, kjdm, zy) VALUES (2024, '1001', ?)",
                         {std::string(40, 'x')});
            batch.commit();
        }
        // SQLite ordinarily keeps the pages of deleted rows in the file for reuse, so the file
        // stays large until it is compacted. The texts alone come to 2000 * 40 = 80,000 bytes.
        one.exec("DELETE FROM pzGL");
    }
    // Ends this process's connections before the size is taken and the cleanup begins.
    db::Database::closeAll();
    const auto before = fs::file_size(SysDataDir + "cw1.mdb");
    TfrmQtClrDB w;
    EXPECT_EQ(w.accountSetCount(), 2);
    ASSERT_EQ(w.CheckListBox1->count(), 2);
    EXPECT_EQ(w.CheckListBox1->item(0)->text(), QStringLiteral("甲"));
    EXPECT_EQ(w.CheckListBox1->item(1)->text(), QStringLiteral("乙"));
    // Nothing is ticked yet, so the click must pass without a message.
    w.btnStartClick();
    EXPECT_TRUE(rec.shown.empty());
    w.btnALLYesClick();
    EXPECT_TRUE(w.CheckListBox1->checked(0) && w.CheckListBox1->checked(1));
    w.btnALLNotClick();
    // Ticks the first set alone, after both buttons have been shown to work on the whole list.
    w.CheckListBox1->setChecked(0, true);
    w.btnStartClick();
    EXPECT_EQ(rec.lastText(), "清理完毕！");
    EXPECT_FALSE(w.ProgressBar1->isVisibleTo(&w));
    EXPECT_LT(fs::file_size(SysDataDir + "cw1.mdb"), before);
    // A smaller file could also be a damaged one, so SQLite checks its structure.
    EXPECT_EQ(db::Database(SysDataDir + "cw1.mdb").scalar("PRAGMA integrity_check").asString(),
              "ok");
}

}  // namespace
