// The data-check window, its options dialog and the custom-check editor driven through their
// component names: the list and the fields, the one-set refusal, the run and its log, the
// options written to cw.ini, and custom checks edited, refused, saved and found by a run.
#include <QtCore/QTimer>
#include <QtGui/QTextDocument>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "RuleWindowFixture.h"
#include "core/IniKeys.h"
#include "monthend/datacheck/DataCheck.h"
#include "monthend/ui/MonthEndWindows.h"
#include "monthend/ui/MyPzJc.h"
#include "monthend/ui/MyPzJc_params.h"
#include "monthend/ui/MyPzJc_zdy.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/UpDown.h"
#include "shell/ui/MyMain.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/ListOverCell.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

class DataCheckWindow : public RuleWindows {
protected:
    // Registers a set that starts in January 2024 and is kept up to jzYear/jzMonth, and returns
    // its id. The file name needs the id, so the row goes in first as tmp.mdb and is renamed
    // afterwards: id 7 becomes cw7.mdb.
    int64_t addSet(const std::string& name, int jzYear = 2024, int jzMonth = 5) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "bbMode) values (?, 'tmp.mdb', '4222', 2024, 1, ?, ?, '某某公司', 82)",
            {name, jzYear, jzMonth});
        const int64_t id = sys().lastInsertId();
        const std::string file = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {file, id});
        // copy_file without options throws if the target exists, so each call needs an id whose
        // file is not there yet. The test that empties ztGL between its cases relies on this too.
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + file);
        return id;
    }
    // Opens a connection of the test's own, apart from whatever the window opens. The name must be
    // built just as addSet builds it.
    db::Database setDb(int64_t id) const {
        return db::Database(SysDataDir + "cw" + std::to_string(id) + ".mdb");
    }
    // Adds up the check states, each counting as 0 or 1.
    static int ticked(TfrmPzJc& w) {
        int n = 0;
        for (int i = 0; i < w.chkLst->count(); ++i) n += w.chkLst->checked(i);
        return n;
    }
    // Reads cw.ini afresh at each call. The fallback "absent" tells a key that was never written
    // from a stored "0" or "1".
    std::string option(const char* key) {
        return IniReadString(GetIniFileName(), ini::runparams::Section, key, "absent");
    }
    // Chooses the picker entry of a cell as a user does: a click on the cell, one on the entry,
    // and Enter to leave the list.
    static void pick(TfrmPzJc_zdy& w, int col, int row, const QString& text) {
        // Only columns 1 (account) and 2 (limit) are chosen from a picker. The message in column 3
        // is plain text, which the tests write with setCell.
        QComboBox* picker = col == 1 ? w.cmbKjkm : w.cmbLimit;
        // A fatal failure in here ends pick alone. The calling test goes on, so the first failure
        // reported is the one to read.
        ASSERT_NO_FATAL_FAILURE(
            chooseFrom(w.StringGrid1, col, row, picker, picker->findText(text), Way::Click));
        leaveByEnter(&w, picker);
    }
};

TEST_F(DataCheckWindow, ASoleSetIsTickedWithItsYearAndMonths) {
    addSet("甲", 2024, 12);
    TfrmPzJc w;
    w.show();
    EXPECT_EQ(ticked(w), 1);
    EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
    EXPECT_EQ(w.edtM1->text(), QStringLiteral("1"));
    // The last month offered is the set's bookkeeping month, here 12 from addSet; a set kept up to
    // May shows 5.
    EXPECT_EQ(w.edtM2->text(), QStringLiteral("12"));
    EXPECT_EQ(w.pnlZT->text(), QStringLiteral("选择账套( 共 1 个)"));
    // isVisible is false for every child of a window not yet shown, so this and the next check
    // mean something only after show().
    EXPECT_FALSE(w.pnlZT_filter->isVisible());
    EXPECT_FALSE(w.prgBar1->isVisible());
    EXPECT_TRUE(
        w.Memo1->toPlainText().contains(QStringLiteral("●本功能将检查并自动修复很多错误。")));
    w.close();
}

TEST_F(DataCheckWindow, CleaningRefusesTwoSetsAndLeavesTheLog) {
    addSet("甲");
    addSet("乙");
    // The check options are stored inverted: "0" is a ticked box and "1" an unticked one. This
    // line therefore switches cleaning on.
    IniWriteString(GetIniFileName(), ini::runparams::Section, ini::runparams::CheckClean, "0");
    TfrmPzJc w;
    w.show();
    w.btnALLYes->click();
    const QString before = w.Memo1->toPlainText();
    // With cleaning on and both sets ticked the run is refused before it starts. The log is
    // compared with its earlier text, and the progress bar must still be hidden.
    w.btnStart->click();
    EXPECT_EQ(rec.lastText(), DataCheckOneSetText);
    EXPECT_EQ(w.Memo1->toPlainText(), before);
    EXPECT_FALSE(w.prgBar1->isVisible());

    w.btnALLNot->click();
    // Row 1 is the second set, 乙, as rows count from 0. With a single set ticked, the same
    // cleaning run is accepted.
    w.chkLst->setChecked(1, true);
    w.edtY->setText(QStringLiteral("2024"));
    w.btnStart->click();
    EXPECT_EQ(rec.lastText(), DataCheckDoneText);
    const QString log = w.Memo1->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("●账套之：乙")));
    EXPECT_FALSE(log.contains(QStringLiteral("●账套之：甲")));
    EXPECT_TRUE(log.contains(QStringLiteral("---------- 本次检查共耗时：")));
    EXPECT_TRUE(w.prgBar1->isVisible());
    // Compared with the bar's own maximum, so the test does not depend on how many steps a run
    // counts.
    EXPECT_EQ(w.prgBar2->value(), w.prgBar2->maximum());
    EXPECT_EQ(w.lblPrg2->text(), QStringLiteral("　完成"));
    // The run has used cleaning up and written it back as off ("1"). Without that, the next run
    // would clean again unasked.
    EXPECT_EQ(option(ini::runparams::CheckClean), "1");
    EXPECT_TRUE(w.btnStart->isEnabled());
    w.close();
}

TEST_F(DataCheckWindow, TheOptionsAreReadWrittenAndReset) {
    addSet("甲");
    TfrmPzJc w;
    w.show();
    bool seen = false;
    // The callback is set up before the button is clicked, because the dialog is handled while it
    // is open. The flag seen proves that the callback ran; otherwise its checks could be skipped
    // unnoticed.
    onModalNamedThenClosed(QStringLiteral("frmPzJc_params"), [&](QWidget* win) {
        // The cast is unchecked: only the object name given above vouches for the window's type.
        // Renaming either one means changing the other.
        auto& p = *static_cast<TfrmPzJc_params*>(win);
        seen = true;
        // Nothing in cw.ini yet: the defaults.
        const char* on[] = {"CheckZT_dwmc",      "CheckKjkm_LbFx", "CheckAutoPZ_kjkm",
                            "CheckAutoPZ_order", "CheckJDY_ye0",   "CheckJDY_jdph",
                            "CheckPZ_SZ_fx",     "CheckPZ_zy",     "CheckPZ_MultiJD",
                            "CheckFZ_SameLB"};
        // The count and the loop below work together: ten boxes are ticked and the ten listed ones
        // are among them, so no other box is on by default.
        int ticks = 0;
        for (QCheckBox* b : p.boxes) ticks += b->isChecked();
        EXPECT_EQ(ticks, 10);
        for (const char* key : on)
            EXPECT_TRUE(
                vcl::control<QCheckBox>(&p, QStringLiteral("chk") + QString::fromLatin1(key))
                    ->isChecked())
                << key;
        EXPECT_FALSE(p.Memo1->isVisible());
        p.btnMemo->click();
        EXPECT_TRUE(p.Memo1->isVisible());
        EXPECT_EQ(p.btnMemo->text(), QStringLiteral("收起"));
        p.box(ini::runparams::CheckClean)->setChecked(true);
        p.box(ini::runparams::CheckPzZy)->setChecked(false);
        p.btnConfirm->click();
    });
    w.btnSet->click();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(rec.anyContains("该选项只生效一次，当实际运行凭证检查后失效，"));
    // Ticked cleaning is saved as "0" and the unticked CheckPzZy as "1". CheckFzHt was not
    // touched, yet reads "1" and not "absent", so confirming also writes boxes the user left
    // alone.
    EXPECT_EQ(option(ini::runparams::CheckClean), "0");
    EXPECT_EQ(option(ini::runparams::CheckPzZy), "1");
    EXPECT_EQ(option(ini::runparams::CheckFzHt), "1");

    // 默认选择 then 退出: cw.ini stays as saved.
    onModalNamedThenClosed(QStringLiteral("frmPzJc_params"), [&](QWidget* win) {
        auto& p = *static_cast<TfrmPzJc_params*>(win);
        // A new dialog starts from cw.ini, not from the defaults. The reset then changes only the
        // boxes on the screen, and the last check after this dialog still finds the saved "0".
        EXPECT_TRUE(p.box(ini::runparams::CheckClean)->isChecked());
        p.btnDefaultClick();
        EXPECT_FALSE(p.box(ini::runparams::CheckClean)->isChecked());
        EXPECT_TRUE(p.box(ini::runparams::CheckPzZy)->isChecked());
        p.btnCancel->click();
    });
    w.btnSet->click();
    EXPECT_EQ(option(ini::runparams::CheckClean), "0");
    w.close();
}

TEST_F(DataCheckWindow, CustomChecksAreRefusedWithAGapSavedAndFoundByTheRun) {
    const int64_t id = addSet("甲", 2024, 3);
    auto d = setDb(id);
    // 100201 is a sub-account of 1002. The voucher below is posted to 100201 while the rule names
    // 1002, so the run finds it only if a rule covers the accounts below its own.
    d.exec(
        "insert into kjkmGL (dm, mc, jc, mj, hb) values ('1001', '库存现金', 1, 1, 1), "
        "('1002', '银行存款', 1, 0, 1), ('100201', '工行', 2, 1, 1), ('5001', '收入', 1, 1, 0)");
    d.exec(
        "insert into pzGL (year, month, day, pzh, zy, kjdm, jfJE, dfJE) values "
        "(2024, 3, 1, 5, '付款', '100201', 100, 0), (2024, 3, 1, 5, '付款', '5001', 0, 100)");
    TfrmPzJc w;
    w.show();
    bool edited = false;
    onModalNamedThenClosed(QStringLiteral("frmPzJc_params"), [&](QWidget* win) {
        auto& p = *static_cast<TfrmPzJc_params*>(win);
        onModalNamedThenClosed(QStringLiteral("frmPzJc_zdy"), [&](QWidget* ed) {
            auto& z = *static_cast<TfrmPzJc_zdy*>(ed);
            z.btnYes->click();
            EXPECT_EQ(rec.lastText(), "请选择一个账套！");
            // Setting the index from code does not emit Qt's activated signal as a user's choice
            // does, so the select handler is called by hand.
            z.cmbZT->setCurrentIndex(0);
            z.cmbZTSelect();
            EXPECT_EQ(z.StringGrid1->col(), 3);
            EXPECT_EQ(z.StringGrid1->row(), 1);
            // The five entries are the empty one and the accounts inserted above: 1001, 1002,
            // 100201 and 5001.
            EXPECT_EQ(z.cmbKjkm->count(), 5);  // the empty entry and every account
            const QString bank = QString::fromStdString(AccountPickerText("1002", "银行存款"));
            pick(z, 1, 1, bank);
            pick(z, 2, 1, QStringLiteral("0 )不允许记入借方"));
            z.StringGrid1->setCell(3, 1, "禁借");
            // Row 3 is filled while row 2 stays empty, which makes the gap that saving must
            // refuse.
            pick(z, 1, 3, QString::fromStdString(AccountPickerText("1001", "库存现金")));
            pick(z, 2, 3, QStringLiteral("2 )借方不允许为负"));
            z.btnYes->click();
            EXPECT_EQ(
                rec.lastText(),
                "中间不能有空行！\r\n第 2 行是空行！\r\r1) 鼠标按住行号、可以拖动到需要的行。\r2) "
                "每一列都必须选择（或填写）才有效。\r3) "
                "会计科目选择第一个空白行并保存、即删除本行。");
            // A refusal saves nothing at all: row 1 was complete and still did not reach the
            // table.
            EXPECT_EQ(d.scalar("select count(*) from pzCheckGL").asInteger(), 0);
            // Ctrl+Delete in row 3's message empties the row; then rows 1 and 2 hold what is
            // saved.
            QTest::mouseClick(z.StringGrid1->viewport(), Qt::LeftButton, {},
                              cellCentre(z.StringGrid1, 3, 3));
            PressKey(keyboard(), Qt::Key_Delete, Qt::ControlModifier);
            // The key was pressed in column 3, but the account and the limit go as well. That
            // removes the row behind the gap, so the rule can be entered again in row 2.
            EXPECT_EQ(z.StringGrid1->cell(1, 3), "");
            EXPECT_EQ(z.StringGrid1->cell(2, 3), "");
            pick(z, 1, 2, QString::fromStdString(AccountPickerText("1001", "库存现金")));
            pick(z, 2, 2, QStringLiteral("2 )借方不允许为负"));
            z.btnYes->click();
            EXPECT_EQ(rec.lastText(), "保存完毕！");
            EXPECT_EQ(z.StringGrid1->cell(1, 1), bank.toStdString());
            EXPECT_EQ(z.StringGrid1->cell(3, 1), "禁借");
            edited = true;
            z.btnNo->click();
        });
        p.btnZdy->click();
        p.btnCancel->click();
    });
    w.btnSet->click();
    ASSERT_TRUE(edited);
    // Counted on the test's own connection after both dialogs are closed. Leaving the options
    // dialog by its cancel button does not undo rules the editor has saved.
    EXPECT_EQ(d.scalar("select count(*) from pzCheckGL").asInteger(), 2);

    w.edtM1->setText(QStringLiteral("3"));
    w.edtM2->setText(QStringLiteral("3"));
    w.btnStart->click();
    // Rule 1 forbids debits on 1002, and voucher 5 debits 100201 with 100. In "2024.3.5" the last
    // number is the voucher, not the day, which is 1. The line gives the rule's account and its
    // message, not the account posted to.
    EXPECT_TRUE(
        w.Memo1->toPlainText().contains(QStringLiteral("　　△自定义检查：2024.3.5 付款 1002 禁借")))
        << w.Memo1->toPlainText().toStdString();
    w.close();
}

TEST_F(DataCheckWindow, TheWindowsFitTheSmallestScreen) {
    addSet("甲");
    for (const QString& name : {QStringLiteral("TfrmPzJc"), QStringLiteral("TfrmPzJc_params"),
                                QStringLiteral("TfrmPzJc_zdy")}) {
        // createWindow finds a window by its class name, so registration must come first. A name
        // that was not registered stops the test at the assertion below.
        RegisterMonthEndWindows();
        std::unique_ptr<QWidget> w(vcl::createWindow(name));
        ASSERT_TRUE(w) << name.toStdString();
        w->show();
        // frameGeometry includes the title bar and borders, which also have to fit on the screen.
        EXPECT_LE(w->frameGeometry().width(), 1024) << name.toStdString();
        EXPECT_LE(w->frameGeometry().height(), 768) << name.toStdString();
        w->close();
    }
}

}  // namespace

namespace {

// A new user: deletes a voucher in 凭证输入, checks the month in 凭证检查 and lets the check
// close the gap, then finds the vouchers numbered anew.
class DataCheckJourney : public DataCheckWindow {};

// Returns those of the given numbers that show a voucher in March. It has a side effect the
// journey uses: the window stays on the last number tried.
std::vector<int> shownNumbers(TfrmPzSr& w, const std::vector<int>& numbers) {
    std::vector<int> found;
    for (int pzh : numbers) {
        w.edtPzh->setText(QString::number(pzh));
        // Going from 2 up to 3 changes the month for every number, so the voucher is looked up
        // anew each time. Writing 3 over an existing 3 would change nothing.
        w.edtM->setText(QStringLiteral("2"));
        w.UpDownM->step(true);
        // Grid row 1 is the voucher's first line. Without an account in it, there is no voucher
        // under that number.
        if (!w.StringGrid1->cell(vcol::AccountCode, 1).empty()) found.push_back(pzh);
    }
    return found;
}

}  // namespace

TEST_F(DataCheckJourney, ADeletedVoucherLeavesAGapTheCheckCloses) {
    RegisterMonthEndWindows();
    RegisterVoucherWindows();
    db::Database set = createSet("新账套");
    struct L {
        int pzh;
        const char* kjdm;
        double jf, df;
    };
    // Three balanced vouchers of two lines each. The last credits 5602006 with 30, which the check
    // later reports as an entry on the wrong side. The account comes last in the parameters
    // because its placeholder stands in the where clause.
    for (const L& l : {L{1, "1001", 100, 0}, L{1, "5001", 0, 100}, L{2, "1001", 50, 0},
                       L{2, "5001", 0, 50}, L{3, "1001", 30, 0}, L{3, "5602006", 0, 30}})
        set.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, kjsx, jfJE, dfJE) select "
            "2024, 3, 5, ?, 1, '日常', dm, sx, ?, ? from kjkmGL where dm = ?",
            {l.pzh, l.jf, l.df, l.kjdm});
    // Each insert selects from kjkmGL, so an account missing there would add no row and raise no
    // error. Six lines prove that all the accounts exist.
    ASSERT_EQ(set.scalar("select count(*) from pzGL").asInteger(), 6);
    TfrmMain main;
    // The hover brings up the tiles of this group; the LaunchTile numbers below refer to them.
    vcl::sendHover(main.groupLabels[2], true);

    bool deleted = false;
    onModalNamedThenClosed(QStringLiteral("frmPzSr"), [&](QWidget* win) {
        auto& w = *static_cast<TfrmPzSr*>(win);
        EXPECT_EQ(shownNumbers(w, {1, 2, 3}), (std::vector<int>{1, 2, 3}));
        // Called only to put the window on voucher 2, which the delete button then removes.
        shownNumbers(w, {2});
        w.btnDel1->click();
        EXPECT_TRUE(saw("删除完毕！"));
        deleted = true;
        w.close();
    });
    main.LaunchTile(1);
    ASSERT_TRUE(deleted);

    QString log;
    onModalNamedThenClosed(QStringLiteral("frmPzJc"), [&](QWidget* win) {
        auto& w = *static_cast<TfrmPzJc*>(win);
        EXPECT_EQ(ticked(w), 1);
        EXPECT_EQ(w.edtM2->text(), QStringLiteral("3"));
        w.btnStart->click();
        log = w.Memo1->toPlainText();
        w.btnClose->click();
    });
    main.LaunchTile(2);
    // Vouchers 1 and 3 are left, so the numbering jumps from 1 to 3.
    EXPECT_TRUE(log.contains(QStringLiteral("　△提示：中间断号的凭证号: 2024.3 凭证号: 1 跳到 3")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("　△提示：凭证中收支科目记入的方向不对")));
    EXPECT_TRUE(log.contains(QStringLiteral("　　2024.3#3 日常  5602006 ")));
    // With renumbering not ticked, the run only reports the gap. The second run ticks it and
    // closes the gap.
    EXPECT_FALSE(log.contains(QStringLiteral("已经重排")));

    onModalNamedThenClosed(QStringLiteral("frmPzJc"), [&](QWidget* win) {
        auto& w = *static_cast<TfrmPzJc*>(win);
        w.chkSortPzh->click();
        w.btnStart->click();
        log = w.Memo1->toPlainText();
        w.btnClose->click();
    });
    main.LaunchTile(2);
    EXPECT_TRUE(log.contains(QStringLiteral("　☆3月份的凭证号已经重排。"))) << log.toStdString();

    std::vector<int> numbers;
    onModalNamedThenClosed(QStringLiteral("frmPzSr"), [&](QWidget* win) {
        numbers = shownNumbers(*static_cast<TfrmPzSr*>(win), {1, 2, 3});
        win->close();
    });
    main.LaunchTile(1);
    // The old voucher 3 now answers to number 2, and number 3 shows nothing.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
}

// Opened from the main window's tile, the check has a window of its own in the desktop's
// task list: its title names it as the tile does.
TEST_F(DataCheckWindow, OpenedFromItsTileTheWindowIsNamedInTheTaskList) {
    RegisterMonthEndWindows();
    addSet("甲");
    TfrmMain main;
    main.show();
    vcl::sendHover(main.groupLabels[2], true);
    QString title;
    bool ownWindow = false;
    onModalNamedThenClosed(QStringLiteral("frmPzJc"), [&](QWidget* win) {
        // Read inside the callback, while the window still exists. windowHandle is null until a
        // native window has been created; the title then stays empty and the comparison below
        // fails without a crash.
        title = win->windowHandle() ? win->windowHandle()->title() : QString();
        ownWindow = win->isWindow() && !win->parentWidget();
        win->close();
    });
    // tileLabels counts from 0 and LaunchTile from 1: this label is the tile the journey opens
    // with LaunchTile(2).
    QTest::mouseClick(main.tileLabels[1], Qt::LeftButton);
    EXPECT_TRUE(ownWindow);
    EXPECT_EQ(title, QStringLiteral("凭证检查"));
}

TEST_F(DataCheckWindow, ARunKeepsItsControlsOffAndCannotStartTwice) {
    for (const char* name : {"甲", "乙", "丙", "丁", "戊"}) addSet(name);
    TfrmPzJc w;
    w.show();
    EXPECT_TRUE(w.pnlZT_filter->isVisible());  // five sets: the search is offered
    w.btnALLYes->click();
    bool seen = false;
    int logged = 0;
    // Runs while the check lets queued messages through between two sets.
    QTimer::singleShot(0, [&] {
        seen = true;
        for (QWidget* c :
             std::initializer_list<QWidget*>{w.btnStart, w.btnClose, w.btnSet, w.chkLst, w.edtY,
                                             w.edtM1, w.edtM2, w.chkSortPzh})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        // The number of log lines is taken during the run, so that one line added by the second
        // start would show.
        logged = w.Memo1->document()->blockCount();
        w.btnStartClick();  // a second start is ignored
        EXPECT_EQ(w.Memo1->document()->blockCount(), logged);
        // Closing is refused during a run. The window would otherwise go away under the loop that
        // is still writing to it.
        w.close();
        EXPECT_TRUE(w.isVisible());
    });
    // click() returns only when the run is over, so the timer can fire only if the run itself
    // processes events. The assertion on seen depends on that.
    w.btnStart->click();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(w.btnStart->isEnabled());
    // One heading for each of the five sets: the ignored start did not check any of them again.
    EXPECT_EQ(w.Memo1->toPlainText().count(QStringLiteral("●账套之：")), 5);
    w.close();
}

// Enter walks the year and the months to 开始, and one more Enter runs the check, once.
TEST_F(DataCheckWindow, EnterWalksTheFieldsToStartAndRunsTheCheckOnce) {
    addSet("甲", 2024, 5);
    TfrmPzJc w;
    ASSERT_TRUE(showActive(w));
    QTest::mouseClick(w.edtY, Qt::LeftButton);
    PressKey(w.edtY, Qt::Key_Return);
    PressKey(w.edtM1, Qt::Key_Return);
    PressKey(w.edtM2, Qt::Key_Return);
    // Counted after the three Enters that only move the keyboard, so the one message expected
    // below belongs to the run.
    const size_t shown = rec.shown.size();
    PressKey(w.btnStart, Qt::Key_Return);
    ASSERT_EQ(rec.shown.size(), shown + 1);
    EXPECT_EQ(rec.lastText(), DataCheckDoneText);
    const QString log = w.Memo1->toPlainText();
    // If one Enter both clicked the button and reached a key handler, the set would be checked
    // twice and its heading would appear twice.
    EXPECT_EQ(log.count(QStringLiteral("●账套之：甲")), 1);
    EXPECT_EQ(log.count(QStringLiteral("本次检查共耗时")), 1);
    w.close();
}

// The last month stepped below the first by its arrows is refused as soon as the mouse is
// let go, with the field's own message, and 开始 then checks nothing.
TEST_F(DataCheckWindow, TheLastMonthsArrowsRefuseAMonthBeforeTheFirstAndNothingRuns) {
    addSet("甲", 2024, 5);
    TfrmPzJc w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.edtM1->text(), QStringLiteral("1"));
    ASSERT_EQ(w.edtM2->text(), QStringLiteral("5"));
    // Four clicks take the first month from 1 to 5, equal to the last month and still allowed. The
    // single step down that follows gives 4, just below the lower limit of 5.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(w.UpDownM1->upButton(), Qt::LeftButton);
    ASSERT_EQ(w.edtM1->text(), QStringLiteral("5"));
    const size_t shown = rec.shown.size();
    QTest::mouseClick(w.UpDownM2->downButton(), Qt::LeftButton);
    EXPECT_EQ(w.edtM2->text(), QStringLiteral("4"));
    ASSERT_EQ(rec.shown.size(), shown + 1);
    EXPECT_EQ(rec.lastText(), "[终止月]越界，应在：[5]与[12]之间！");
    EXPECT_EQ(w.focusWidget(), w.edtM2);

    const QString intro = w.Memo1->toPlainText();
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "[终止月]越界，应在：[5]与[12]之间！");
    EXPECT_FALSE(rec.anyContains(DataCheckDoneText));
    EXPECT_EQ(w.Memo1->toPlainText(), intro);

    // Stepped back into the range, the month is taken without a word and the check runs.
    QTest::mouseClick(w.UpDownM2->upButton(), Qt::LeftButton);
    const size_t before = rec.shown.size();
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    ASSERT_EQ(rec.shown.size(), before + 1);
    EXPECT_EQ(rec.lastText(), DataCheckDoneText);
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("●账套之：甲")));
    w.close();
}

// 开始 refused for a field names it once and leaves the keyboard there, its text selected, as
// leaving that field wrong does. Users met the keyboard left in the log, where what they typed went
// nowhere: with the first month stepped past the last by its arrows (the last month's check, as the
// keyboard never left it), and with the wrong 年 the window shows for a set whose registry holds
// its bookkeeping year as 202 (ticked as the window opens). Nothing is checked.
TEST_F(DataCheckWindow, AStartRefusedForAFieldLeavesTheKeyboardInIt) {
    // One refused start. The field is a pointer to member because each case builds its own window:
    // the table names the field, and w.*c.field finds it in the window at hand.
    struct Case {
        const char* what;
        int jzYear;
        int firstMonthSteps;  // clicks on the first month's up arrow
        std::string said;
        QLineEdit* TfrmPzJc::*field;
        QString wrong;
    };
    // In the first case five clicks take the first month from 1 to 6, past a last month of 5, so
    // the message asks for 6 to 12 and the keyboard belongs in the last month. The second needs no
    // clicks, since the year 202 comes from the registry.
    const Case cases[] = {
        {"the first month stepped past the last", 2024, 5, "[终止月]越界，应在：[6]与[12]之间！",
         &TfrmPzJc::edtM2, QStringLiteral("5")},
        {"a year of three digits", 202, 0, "年太短,请检查!", &TfrmPzJc::edtY,
         QStringLiteral("202")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The registry is emptied so that the new set is the only one, and a sole set is ticked
        // when the window opens.
        sys().exec("delete from ztGL");
        addSet("甲", c.jzYear, 5);
        TfrmPzJc w;
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(ticked(w), 1);
        for (int i = 0; i < c.firstMonthSteps; ++i)
            QTest::mouseClick(w.UpDownM1->upButton(), Qt::LeftButton);
        const QString intro = w.Memo1->toPlainText();
        // Cleared after the arrow clicks, so the count below covers the start alone and a refusal
        // said twice would fail.
        rec.shown.clear();
        QTest::mouseClick(w.btnStart, Qt::LeftButton);
        // Lets queued events run first, so a late focus change cannot move the keyboard after it
        // has been checked.
        QApplication::processEvents();
        ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
        EXPECT_EQ(rec.lastText(), c.said);
        EXPECT_EQ(KeyboardOf(&w), w.*c.field);
        // The selection must be the field's whole wrong text, so that the next key typed replaces
        // it.
        EXPECT_EQ((w.*c.field)->selectedText(), c.wrong);
        EXPECT_EQ(w.Memo1->toPlainText(), intro);
        w.close();
    }
}

// The window's hint breaks into its lines where a tooltip breaks them.
TEST_F(DataCheckWindow, TheHintShowsItsThreePartsOnLinesOfTheirOwn) {
    addSet("甲");
    TfrmPzJc w;
    // Split at line feeds alone, so a carriage return left in the hint would make the strings
    // differ. The empty string is the blank line between the calculator hint and the copying hint,
    // and the leading spaces of the last line count.
    EXPECT_EQ(w.toolTip().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("[无汉字输入法时]按等号调出计算器"), QString(),
                           QStringLiteral("双击本界面标题[数据检查]两侧的空白处，"),
                           QStringLiteral("    可将检查结果复制到剪贴板")}));
}
