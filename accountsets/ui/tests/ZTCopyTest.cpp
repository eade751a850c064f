// 复制与接收账套 driven through its controls: the copy tab's proposals, boxes and refusals,
// and a new user who copies a set from its bookkeeping month and receives one from a
// second installation folder through the main window, then opens them in the chart window.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <filesystem>

#include "ChartWindowFixture.h"
#include "accountsets/ui/AccountSetWindows.h"
#include "accountsets/ui/MyZTCopy.h"
#include "core/MyToXls.h"
#include "platform/vcl/Controls.h"
#include "shell/ui/MyLogin.h"
#include "shell/ui/MyMain.h"
#include "testsupport/ui/gestures/Gestures.h"

namespace {

namespace fs = std::filesystem;

// The chart-window folder with a source set that starts in 2024.03 and keeps its books in
// 2024.04 (a debit leaf: year start 700, start-month 1000, 500 and 200 before March; 300
// debit in March, 100 credit in April).
class ZTCopy : public ChartWindow {
protected:
    // On top of the chart-window folder this makes three sets, and the tests count on their ids:
    // 源账套 is 1, 暂停的 is 2 and ABC账套 is 3, so the next set made gets 4.
    void SetUp() override {
        ChartWindow::SetUp();
        source = makeSet("源账套");
        // The bookkeeping month is put one month after the start month, so a test can tell which
        // of the two a copy proposes.
        sys().exec("update ztGL set beginYear = 2024, jzYear = 2024, jzMonth = 4 where id = ?",
                   {source});
        account("1001", "库存现金", true);
        set().exec(
            "insert into yeGL (year, month, kjdm, ncJE, JE, jfjeLJ, dfjeLJ) values (2024, "
            "3, '1001', 700, 1000, 500, 200)");
        set().exec(
            "insert into pzGL (year, month, day, pzh, kjdm, jfJE, dfJE) values (2024, 3, 1, "
            "1, '1001', 300, 0), (2024, 4, 1, 1, '1001', 0, 100)");
        // One paused and one hidden set: the copy window has to list the first and leave out the
        // second, whose name still counts as taken.
        addSet({.mc = "暂停的", .pause = true});
        addSet({.mc = "ABC账套", .hidden = true});
    }
    void TearDown() override {
        // The tests install browsers that capture a local string by reference; the browser must be
        // gone before a later test could call it.
        SetFolderBrowser({});
        ChartWindow::TearDown();
    }
    // Setting the index from code does not count as a user's choice, so the selection handler is
    // called by hand. An unknown name gives index -1, which leaves nothing selected.
    static void chooseSource(TfrmZTCopy& w, const QString& name) {
        w.cmbZT->setCurrentIndex(w.cmbZT->findText(name));
        w.cmbZTSelect();
    }
    // Counts the rows of ztGL directly, so paused and hidden sets are included.
    int64_t setCount() { return sys().scalar("select count(*) from ztGL").asInteger(); }

    int64_t source = 0;
};

}  // namespace

// The window opens in its first page on its first stop, the copy mode chosen (部分复制), not on
// the page's tab, where the keys typed at once were lost: an arrow typed at once chooses the
// other mode, and Tab goes on to the new set's name, where a name typed lands.
TEST_F(ZTCopy, OpensOnItsFirstStopWhereTheFirstKeysAct) {
    TfrmZTCopy w;
    // Keys follow the keyboard focus, which needs an active window; show alone would not be enough
    // here.
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(KeyboardAt(), "rdoCopy2");
    KeyThroughTheWindow(&w, Qt::Key_Up);
    EXPECT_TRUE(w.rdoCopy1->isChecked());
    EXPECT_FALSE(w.Panel1->isVisible()) << "a whole copy hides what a partial copy chooses";
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "edtZtmc0");
    TypeThroughTheWindow(&w, QStringLiteral("新的账套"));
    EXPECT_EQ(w.edtZtmc0->text(), QStringLiteral("新的账套"));
}

TEST_F(ZTCopy, TheCopyTabProposesANameAndTheBookkeepingMonthAndKeepsItsBoxesTogether) {
    TfrmZTCopy w;
    w.show();
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(w.rdoCopy2->isChecked());
    EXPECT_FALSE(w.prgBar1->isVisible());
    EXPECT_FALSE(w.Panel3->isVisible());
    EXPECT_EQ(w.lblCurDir->text(), QString::fromStdString(root));
    EXPECT_EQ(w.cmbZT->count(), 2) << "paused sets too, hidden ones never";
    EXPECT_EQ(w.lstCurZT->count(), 2);

    chooseSource(w, QStringLiteral("源账套"));
    // The proposed name is the source's name behind 复制_, and the proposed start is the bookkeeping
    // month 4, not the source's own start month 3.
    EXPECT_EQ(w.edtZtmc0->text(), QStringLiteral("复制_源账套"));
    EXPECT_EQ(w.edtBeginY0->text(), QStringLiteral("2024"));
    EXPECT_EQ(w.edtBeginM0->text(), QStringLiteral("4"));
    EXPECT_EQ(w.lblBeginYM1->text(), QStringLiteral("启用年月：2024年3月"));
    EXPECT_EQ(w.lblJzYM1->text(), QStringLiteral("记账年月：2024年4月"));
    // A name of the operator's own and the start boxes stay when another source is chosen.
    typeInto(w.edtZtmc0, QStringLiteral("新的账套"));
    w.edtBeginM0->setText(QStringLiteral("6"));
    chooseSource(w, QStringLiteral("暂停的"));
    EXPECT_EQ(w.edtZtmc0->text(), QStringLiteral("新的账套"));
    EXPECT_EQ(w.edtBeginM0->text(), QStringLiteral("6"));
    // An empty name box counts as no name of the operator's own, so the next choice of a source
    // proposes one again.
    w.edtZtmc0->clear();
    chooseSource(w, QStringLiteral("暂停的"));
    EXPECT_EQ(w.edtZtmc0->text(), QStringLiteral("复制_暂停的"));

    // The click cannot clear this box: it is still checked afterwards.
    w.chkKjkm->click();
    EXPECT_TRUE(w.chkKjkm->isChecked());
    // All three are cleared first, so that a box found checked below was set by the click on
    // another box. chkCsye brings chkFzkm with it, and chkFzkm_NoYeNoCopy brings both.
    for (QCheckBox* c : {w.chkFzkm, w.chkFzkm_NoYeNoCopy, w.chkCsye}) c->setChecked(false);
    w.chkCsye->click();
    EXPECT_TRUE(w.chkFzkm->isChecked());
    w.chkCsye->setChecked(false);
    w.chkFzkm->setChecked(false);
    w.chkFzkm_NoYeNoCopy->click();
    EXPECT_TRUE(w.chkCsye->isChecked());
    EXPECT_TRUE(w.chkFzkm->isChecked());
    w.rdoCopy1->click();
    EXPECT_FALSE(w.Panel1->isVisible());
    EXPECT_FALSE(w.Panel2->isVisible());
    w.rdoCopy2->click();
    EXPECT_TRUE(w.Panel1->isVisible());

    // Digits only in the start boxes.
    w.edtBeginY0->clear();
    w.edtBeginY0->setFocus();
    // Typed as single keys because setText would bypass the filtering of input. Of "20a2-5" the
    // letter and the hyphen are dropped, which leaves 2025.
    QTest::keyClicks(w.edtBeginY0, QStringLiteral("20a2-5"));
    EXPECT_EQ(w.edtBeginY0->text(), QStringLiteral("2025"));
}

TEST_F(ZTCopy, RefusalsLeaveTheWindowOpenAndWriteNothing) {
    TfrmZTCopy w;
    w.show();
    const int64_t before = setCount();
    // The cases run in order on one window, and each prepare builds on what the earlier ones left
    // in the boxes. No source is chosen before the fifth case, so the first three messages also
    // show that the name and the start period are checked ahead of the source.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string message;
    } cases[] = {
        {"a name too short", [&] { w.edtZtmc0->setText(QStringLiteral("a")); },
         "新账套的名称太短,请检查!"},
        {"a name registered in other letters, hidden",
         [&] { typeInto(w.edtZtmc0, QStringLiteral(" abc账套 ")); },
         "已存在同名账套!\n\n请另起一个账套名称。"},
        {"no start period",
         [&] {
             typeInto(w.edtZtmc0, QStringLiteral("新账套"));
             w.edtBeginY0->clear();
         },
         "请输入新账套的启用年月！"},
        {"no source",
         [&] {
             w.edtBeginY0->setText(QStringLiteral("2024"));
             w.edtBeginM0->setText(QStringLiteral("4"));
         },
         "请选择一个源账套！"},
        {"the source's database is gone",
         [&] {
             // cw2.mdb is the database of 暂停的, the set with id 2; its ztGL row stays, so the set
             // can still be chosen.
             fs::remove(SysDataDir + "cw2.mdb");
             chooseSource(w, QStringLiteral("暂停的"));
             typeInto(w.edtZtmc0, QStringLiteral("新账套"));
         },
         "源账套所对应的数据库不存在，无法复制！"},
        {"the new set's database exists",
         [&] {
             chooseSource(w, QStringLiteral("源账套"));
             typeInto(w.edtZtmc0, QStringLiteral("新账套"));
             // Three sets exist, so the new one would get id 4 and the file cw4.mdb. A file of
             // that name already there must stop the copy.
             touch(SysDataDir + "cw4.mdb");
         },
         "系统要产生的文件：cw4.mdb已存在同名文件，无法创建！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        w.btnCopyClick();
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_TRUE(w.isVisible());
        // The count shows that a refused copy leaves no row behind, even when the refusal comes as
        // late as the check of the new file's name.
        EXPECT_EQ(setCount(), before);
    }
    // This message is separate from the refusals compared above. It was not the last one at any of
    // those checks, so all recorded messages are searched.
    EXPECT_TRUE(rec.anyContains("账套所对应的数据库不存在!"));
}

TEST_F(ZTCopy, ANewUserCopiesFromTheBookkeepingMonthAndReceivesFromASecondInstallation) {
    OperatorCode.clear();
    RegisterAccountSetWindows();
    TfrmLogin login;
    login.edtBH->setText(QStringLiteral("1"));
    login.btnOKClick();
    TfrmMain main;
    // Group and tile count from 1, while groupLabels counts from 0. The watch is not stopped
    // afterwards as each call below asserts that a window opened, which uses the watch up.
    auto launch = [&](int group, int tile, std::function<void(QWidget*)> act) {
        vcl::sendHover(main.groupLabels[size_t(group - 1)], true);
        bool opened = false;
        onModal([&opened, act](QWidget* w) {
            opened = true;
            act(w);
            if (w->isVisible()) w->close();
        });
        main.LaunchTile(tile);
        QApplication::processEvents();
        return opened;
    };

    // A partial copy that starts in the source's bookkeeping month, 2024.04.
    ASSERT_TRUE(launch(1, 2, [](QWidget* window) {
        auto* w = qobject_cast<TfrmZTCopy*>(window);
        ASSERT_NE(w, nullptr);
        w->cmbZT->setCurrentIndex(w->cmbZT->findText(QStringLiteral("源账套")));
        w->cmbZTSelect();
        // Nothing is typed: the name and the start period are the ones proposed when the source
        // was chosen.
        w->btnCopyClick();
        EXPECT_FALSE(w->isVisible()) << "a completed copy closes the window";
    }));
    EXPECT_EQ(rec.lastText(), "复制完毕！");
    const int64_t copied = ZTCopyNewId;
    // Ids 1 to 3 belong to the fixture's sets.
    ASSERT_EQ(copied, 4);
    // The copy opens with the source's balances at the end of March.
    const db::Database made = set(copied);
    // The start-month balance 1000 plus the March debit of 300 gives 1300. The April credit of 100
    // falls in the copy's own first month and is not counted, and the vouchers themselves are not
    // copied, as the next check shows.
    EXPECT_EQ(made.scalar("select jeYE from JDY_YM_Kmfz5", {"0", "z", 2024, 4}).asString(), "1300");
    EXPECT_EQ(made.scalar("select count(*) from pzGL").asInteger(), 0);
    QStringList codes;
    ASSERT_TRUE(launch(2, 1, [&codes](QWidget* window) {
        auto* w = qobject_cast<TfrmJcKjFz*>(window);
        ASSERT_NE(w, nullptr);
        w->cmbZT->setCurrentIndex(w->cmbZT->findText(QStringLiteral("复制_源账套")));
        w->cmbZTSelect();
        codes = column(w->StrGrd_kj, 1);
    }));
    EXPECT_EQ(codes, QStringList{QStringLiteral("1001")});

    // A second installation with one set; its own folder first, then the right one.
    const std::string other = root + "第二套/";
    for (const char* sub : {"sysdata", "报表", "快捷报表"}) fs::create_directories(other + sub);
    schema::CreateDatabase(schema::DbKind::Sys, other + "sysdata/cwSys.mdb");
    // The set has id 1 and the file cw1.mdb, both already in use in the receiving installation, so
    // receiving it has to give it a new id and new file names.
    db::Database(other + "sysdata/cwSys.mdb")
        .exec(
            "insert into ztGL (id, mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, "
            "dwmc, bbMode) values (1, '分公司', 'cw1.mdb', '4333', 2024, 1, 2024, 6, '分公司', "
            "94)");
    fs::copy_file(SysDataDir + "cwWrk.mdb", other + "sysdata/cw1.mdb");
    // Account 1002 does not occur in the other sets, so finding it in the chart window proves that
    // the received database is the one opened.
    db::Database(other + "sysdata/cw1.mdb")
        .exec("insert into kjkmGL (dm, mc, jc, mj) values ('1002', '银行存款', 1, 1)");
    touch(other + "报表/报表_帐套1_202405.xlsx");
    std::string folder = root;
    // The folder is captured by reference, so the test can change the browser's answer between two
    // clicks while the window stays open.
    SetFolderBrowser([&folder](const std::string& prompt) {
        EXPECT_EQ(prompt, "请选择");
        return folder;
    });
    ASSERT_TRUE(launch(1, 2, [&](QWidget* window) {
        auto* w = qobject_cast<TfrmZTCopy*>(window);
        w->PageControl1->setCurrentIndex(1);
        w->btnOtherDirClick();
        EXPECT_EQ(rec.lastText(), "不能从当前的Korvel系统中接收！");
        EXPECT_TRUE(w->lblOtherDir->text().isEmpty());
        EXPECT_FALSE(w->Panel3->isVisible());
        // The sysdata folder itself is accepted as the choice, not only the installation folder
        // above it.
        folder = other + "sysdata";
        w->btnOtherDirClick();
        ASSERT_TRUE(w->Panel3->isVisible());
        ASSERT_EQ(w->chkLstOtherZT->count(), 1);
        EXPECT_EQ(w->chkLstOtherZT->item(0)->text(), QStringLiteral("分公司"));
        // The sets are listed but none is ticked, so the first attempt is refused; ticking all of
        // them lets the second go through.
        w->btnAcceptClick();
        EXPECT_EQ(rec.lastText(), "请勾选要接收的账套！");
        w->btnAllYesClick();
        w->btnAcceptClick();
        EXPECT_FALSE(w->isVisible());
    }));
    EXPECT_EQ(rec.lastText(), "接收完毕！");
    // The copy above took id 4, so the received set becomes 5. Its report file is renamed to
    // match: 报表_帐套1_202405.xlsx arrives as 报表_帐套5_202405.xlsx.
    EXPECT_TRUE(exists(SysDataDir + "cw5.mdb"));
    EXPECT_TRUE(exists(ReportDir + "报表_帐套5_202405.xlsx"));
    codes.clear();
    ASSERT_TRUE(launch(2, 1, [&codes](QWidget* window) {
        auto* w = qobject_cast<TfrmJcKjFz*>(window);
        w->cmbZT->setCurrentIndex(w->cmbZT->findText(QStringLiteral("分公司")));
        w->cmbZTSelect();
        codes = column(w->StrGrd_kj, 1);
    }));
    EXPECT_EQ(codes, QStringList{QStringLiteral("1002")});
}

TEST_F(ZTCopy, AnOtherSystemDatabaseThatCannotBeReadClosesTheWindow) {
    const std::string other = root + "坏的/";
    fs::create_directories(other + "sysdata");
    // The file exists but holds a single "x", so it passes as present and fails only when it is
    // read as a database.
    touch(other + "sysdata/cwSys.mdb");
    std::string folder = root + "没有系统/";
    fs::create_directories(folder);
    SetFolderBrowser([&folder](const std::string&) { return folder; });
    TfrmZTCopy w;
    w.show();
    // Accepting before any folder was chosen finds no sets to receive and is refused.
    w.btnAcceptClick();
    EXPECT_EQ(rec.lastText(), "另一Korvel系统里没有账套，请重新选择！");
    w.btnOtherDirClick();
    // Only the start of the message is compared, up to and including the chosen folder. A folder
    // without a system database leaves the window open for another choice.
    EXPECT_EQ(rec.lastText().rfind("你所选择的另一Korvel系统的文件夹：\n\n" + folder, 0), 0u);
    EXPECT_TRUE(w.isVisible());
    folder = other;
    w.btnOtherDirClick();
    EXPECT_EQ(rec.lastText(), "另一Korvel系统的数据不正确，无法接收！");
    // Unlike the refusals before it, a system database that cannot be read ends the window.
    EXPECT_FALSE(w.isVisible());
}
