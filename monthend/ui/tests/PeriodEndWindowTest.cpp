// The period-end window driven through its component names: the list of sets with their
// periods, the month fields, the options, the run with its log and its refusals, and a new
// user closing the demonstration's month through the main window.
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <fstream>
#include <iterator>
#include <map>

#include "RuleWindowFixture.h"
#include "accountsets/AccountSetRegistry.h"
#include "core/IniKeys.h"
#include "monthend/periodend/PeriodEndRun.h"
#include "monthend/ui/MonthEndWindows.h"
#include "monthend/ui/MyPzQm.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/workbook/Workbook.h"
#include "reports/ReportTemplates.h"
#include "reports/ui/MyScBb.h"
#include "reports/ui/ReportWindows.h"
#include "shell/ui/MyMain.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

// Fixture for the tests of TfrmPzQm. A test writes sets to the registry table ztGL, creates the
// window, works its controls and compares the lists, the log, the recorded messages and ztGL. Sets
// and settings are written before the window is created; a change made while it is open shows in
// the list only once something refills it, such as the search or a finished run.
class PeriodEndWindow : public RuleWindows {
protected:
    // A registered set (its database copied from cwWrk.mdb) with its periods; returns its id.
    int64_t addSet(const std::string& name, int jzYear = 2024, int jzMonth = 5,
                   const std::string& fax = "") {
        // The file name contains the row's id, which exists only after the insert, so the row
        // starts with a passing name and is updated below: id 7 gets cw7.mdb. An empty fax is
        // stored as a default db::Value, not as an empty text. Every set begins in 2023.1, the
        // text the tests expect in lstYM0.
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "fax, bbMode) values (?, 'tmp.mdb', '4222', 2023, 1, ?, ?, '某某公司', ?, 82)",
            {name, jzYear, jzMonth, fax.empty() ? db::Value() : db::Value(fax)});
        // Read before any other statement runs on this connection, since the id belongs to its
        // latest insert.
        const int64_t id = sys().lastInsertId();
        const std::string file = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {file, id});
        // copy_file without options throws when the target exists, so a file left behind under the
        // same id stops the test instead of being used with old data.
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + file);
        return id;
    }
    static QStringList texts(QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
    // Adds up the check state of every row, so 0 means nothing is ticked and a full list gives its
    // row count.
    static int ticked(TfrmPzQm& w) {
        int n = 0;
        for (int i = 0; i < w.chkLst->count(); ++i) n += w.chkLst->checked(i);
        return n;
    }
    // Call it before creating the window: the tests expect the fields for the final month to be
    // there from the first showing.
    void multiMonth(bool on) {
        IniWriteString(GetIniFileName(), ini::runparams::Section, ini::runparams::QmMultiMon,
                       on ? "1" : "0");
    }
};

// Two windows are compared: one with four active sets and single-month runs, one with five sets
// and several months allowed. The inner block destroys the first window before the registry and
// the setting change for the second.
TEST_F(PeriodEndWindow, TheListShowsTheSetsWithTheirPeriods) {
    for (int i = 1; i <= 4; ++i) addSet("账套" + std::to_string(i), 2024, i);
    // The paused set is the fifth in the registry but must not be listed. It would otherwise make
    // the caption say 5 and bring up the search button, which four sets do not.
    const int64_t paused = addSet("暂停的");
    sys().exec("update ztGL set pause = 1 where id = ?", {paused});
    {
        TfrmPzQm w;
        w.show();
        EXPECT_EQ(w.pnlZT->text(), QStringLiteral("选择账套( 共 4 个)"));
        EXPECT_EQ(texts(w.chkLst).size(), 4);
        EXPECT_EQ(texts(w.lstYM0), QStringList(4, QStringLiteral("2023.1")));
        EXPECT_EQ(texts(w.lstYM1), (QStringList{"2024.1", "2024.2", "2024.3", "2024.4"}));
        EXPECT_FALSE(w.pnlZT_filter->isVisible());
        EXPECT_EQ(ticked(w), 0);
        EXPECT_FALSE(w.pnl_toYM2->isVisible());
        EXPECT_EQ(w.rdoGrpYM->button(0)->text(), QStringLiteral("处理完毕自动转入下月"));
        EXPECT_EQ(w.rdoGrpYM->itemIndex(), 0);
        EXPECT_FALSE(w.PrgBar1->isVisible());
        EXPECT_TRUE(w.Memo1->toPlainText().contains(
            QStringLiteral("●在这里，系统将自动按顺序完成以下流程：")));

        // Clicking a row selects it in the three lists; ticking it takes its month.
        w.lstYM1->setCurrentRow(2);
        // Setting the row in code is not a click, so the handler is called directly; it is what
        // carries row 2 to the other two lists. Row 2 is the third set, whose month is 3, and that
        // month is expected in the fields once the row is ticked.
        w.lstYM1Click();
        EXPECT_EQ(w.chkLst->currentRow(), 2);
        EXPECT_EQ(w.lstYM0->currentRow(), 2);
        w.chkLst->setChecked(2, true);
        EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
        EXPECT_EQ(w.edtM->text(), QStringLiteral("3"));
        EXPECT_EQ(w.edtY2->text(), QStringLiteral("2024"));
        EXPECT_EQ(w.edtM2->text(), QStringLiteral("3"));
        w.btnALLYes->click();
        EXPECT_EQ(ticked(w), 4);
        w.btnALLNot->click();
        EXPECT_EQ(ticked(w), 0);
        // The option and the choice are coupled: ticking the option moves the choice to item 1,
        // staying in the month, and unticking it moves the choice back to item 0.
        w.chkNotGenBB->click();
        EXPECT_EQ(w.rdoGrpYM->itemIndex(), 1);
        w.chkNotGenBB->click();
        EXPECT_EQ(w.rdoGrpYM->itemIndex(), 0);
        // The final month follows the first one even here, where its panel is hidden, so a
        // single-month run does not keep an old final month.
        w.edtM->setText(QStringLiteral("7"));
        EXPECT_EQ(w.edtM2->text(), QStringLiteral("7"));
        w.close();
    }

    // Five sets show the search button; the search refills the list without ticks.
    sys().exec("update ztGL set pause = 0 where id = ?", {paused});
    multiMonth(true);
    TfrmPzQm w;
    w.show();
    EXPECT_TRUE(w.pnlZT_filter->isVisible());
    EXPECT_TRUE(w.pnl_toYM2->isVisible());
    EXPECT_EQ(w.rdoGrpYM->button(0)->text(),
              QStringLiteral("处理完毕自动转入下月 (指终止年月的下月)"));
    EXPECT_EQ(w.rdoGrpYM->button(1)->text(), QStringLiteral("处理完毕仍停留在本月 (指终止年月)"));
    // The tick and the pause together show that the list is really read again: after the search
    // the count falls from 5 to 4 and the tick is gone.
    w.chkLst->setChecked(0, true);
    sys().exec("update ztGL set pause = 1 where id = ?", {paused});
    // The handler is set up before the click because the click does not return until the modal box
    // has closed. The box is closed without a choice, and the list is refilled all the same.
    onModalNamedThenClosed(QStringLiteral("frmZt_search"), [](QWidget* box) { box->close(); });
    w.pnlZT_filter->click();
    EXPECT_EQ(w.chkLst->count(), 4);
    EXPECT_EQ(ticked(w), 0);
    w.close();
}

TEST_F(PeriodEndWindow, OneSetIsTickedAtOnceAndADefaultUnlessItComesFirst) {
    // A single set is ticked on opening although it has no default mark, and its month 12 goes
    // into the fields.
    addSet("唯一", 2024, 12);
    {
        TfrmPzQm w;
        w.show();
        EXPECT_EQ(ticked(w), 1);
        EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
        EXPECT_EQ(w.edtM->text(), QStringLiteral("12"));
        w.close();
    }
    // With two sets the mark decides: the second row is ticked and the month field shows its 6,
    // not the 12 of the first row.
    addSet("第二", 2024, 6, "default");
    {
        TfrmPzQm w;
        w.show();
        EXPECT_EQ(ticked(w), 1);
        EXPECT_TRUE(w.chkLst->checked(1));
        EXPECT_EQ(w.edtM->text(), QStringLiteral("6"));
        w.close();
    }
    // The mark moves from the second row to the first; any text other than 'default' serves to
    // take it away. The window is created afterwards so that it reads the new marks.
    sys().exec("update ztGL set fax = 'default' where mc = '唯一'");
    sys().exec("update ztGL set fax = '_' where mc = '第二'");
    TfrmPzQm w;
    w.show();
    EXPECT_EQ(ticked(w), 0) << "a default set in the first row is not preselected";
    w.close();
}

// Three starts in one window: one with nothing ticked, one that stays in the month and one that
// moves on. Each depends on the state the previous one left behind.
TEST_F(PeriodEndWindow, TheRunLogsMovesTheMonthAndListsTheSetsAgain) {
    const int64_t id = addSet("甲", 2024, 5);
    TfrmPzQm w;
    w.show();
    EXPECT_EQ(ticked(w), 1);  // the only set
    w.btnALLNot->click();
    w.btnStart->click();
    EXPECT_EQ(rec.lastText(), "请勾选账套，可以多选。");

    w.chkLst->setChecked(0, true);
    // This click also sets the choice to item 1, which is why the list still shows 2024.5 after
    // the run.
    w.chkNotGenBB->click();
    w.btnStart->click();
    EXPECT_EQ(rec.lastText(), PeriodEndDoneErrorsText);  // the set has no report definition
    const QString log = w.Memo1->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("●账套之：甲")));
    EXPECT_TRUE(log.contains(QStringLiteral("---------- 本次处理共耗时：")));
    EXPECT_EQ(texts(w.lstYM1), QStringList{QStringLiteral("2024.5")})
        << "item 1: stays in the month";
    // A finished run fills the list anew and resets the options: no ticks, reports wanted again,
    // choice back at item 0. The next start relies on that reset.
    EXPECT_EQ(ticked(w), 0);
    EXPECT_FALSE(w.chkNotGenBB->isChecked());
    EXPECT_EQ(w.rdoGrpYM->itemIndex(), 0);
    EXPECT_TRUE(w.PrgBar1->isVisible());

    // The tick has to be set again after the refill. With the choice back at item 0, this run
    // moves the set from 2024.5 to 2024.6, in the list and in the registry.
    w.chkLst->setChecked(0, true);
    w.btnStart->click();
    EXPECT_EQ(texts(w.lstYM1), QStringList{QStringLiteral("2024.6")});
    EXPECT_EQ(sys().scalar("select jzMonth from ztGL where id = ?", {id}).asInteger(), 6);
    w.close();
}

// A user tabs from the month to the choice, takes 处理完毕仍停留在本月 with an arrow, tabs on over
// the options to 开始 and presses Enter: the choice comes before 开始, and the run keeps the month.
TEST_F(PeriodEndWindow, TabReachesTheChoiceBefore开始AndEnterThereRunsIt) {
    const int64_t id = addSet("甲", 2024, 5);
    TfrmPzQm w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(ticked(w), 1);
    // Only the starting point is set directly; from here each control is reached by keys sent
    // through the window, so the real tab order is tested.
    TabInto(w.edtY);
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardOf(&w), w.edtM);
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardOf(&w), w.rdoGrpYM->button(0));
    // The two choices are one stop for Tab, so an arrow key is needed to get from item 0 to item
    // 1.
    KeyThroughTheWindow(&w, Qt::Key_Right);
    ASSERT_EQ(w.rdoGrpYM->itemIndex(), 1);
    // The array is the expected tab order after the choice. Its last entry is the start button, so
    // the keyboard stands there when the loop ends and Enter below starts the run.
    for (QWidget* option :
         {static_cast<QWidget*>(w.chkSortPzh), static_cast<QWidget*>(w.chkCloseExXlsWPS),
          static_cast<QWidget*>(w.chkNotGenBB), static_cast<QWidget*>(w.btnStart)}) {
        KeyThroughTheWindow(&w, Qt::Key_Tab);
        ASSERT_EQ(KeyboardOf(&w), option) << option->objectName().toStdString();
    }
    KeyThroughTheWindow(&w, Qt::Key_Return);
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("●账套之：甲")));
    EXPECT_EQ(sys().scalar("select jzMonth from ztGL where id = ?", {id}).asInteger(), 5);
    EXPECT_EQ(texts(w.lstYM1), QStringList{QStringLiteral("2024.5")});
}

// A rule made for the year's end leaves a long line in May's log. Read as the operator
// reads it, the line stands whole on one line of the box, which scrolls sideways to its end,
// in place of "…本月没做(年末才" over a line "做)".
TEST_F(PeriodEndWindow, ALongLogLineStandsOnOneLineAndScrollsSideways) {
    const int64_t id = addSet("甲", 2024, 5);
    // The rule goes into the set's own database, not the registry, and before the run reads it.
    // The connection is a temporary that ends with this statement. The summary zy0 reappears in
    // brackets in the log line expected below, so the two texts must be changed together.
    db::Database(SysDataDir + "cw" + std::to_string(id) + ".mdb")
        .exec(
            "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen, toKjdm, toKjfx, toUseYe, "
            "bz) values (1, 1, '2', '年末将本年利润的余额结转到利润分配下的未分配利润', 0, 2, "
            "'3104', 1, 0, '0')");
    TfrmPzQm w;
    w.show();  // the only set, ticked, its month in the fields
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    const QString line = QStringLiteral(
        "　△提示：自动凭证 [年末将本年利润的余额结转到利润分配下的未分配利润]本月没做(年末才做)");
    QPlainTextEdit* log = w.Memo1;
    // Each log line is a text block of its own. A line that is missing, or broken in two by a real
    // line break, leaves the block invalid at the end, and the assertion then prints the whole
    // log.
    QTextBlock block = log->document()->firstBlock();
    while (block.isValid() && block.text() != line) block = block.next();
    ASSERT_TRUE(block.isValid()) << log->toPlainText().toStdString();
    // A precondition of the checks below: a line that fitted the box would stand on one line even
    // with wrapping on and prove nothing.
    ASSERT_GT(log->fontMetrics().horizontalAdvance(line), log->viewport()->width())
        << "the line is longer than the box is wide";
    // Called for its effect only. A plain text document lays its blocks out on demand, and a block
    // not yet laid out has no lines to count.
    log->document()->documentLayout()->blockBoundingRect(block);  // laid out as when painted
    EXPECT_EQ(block.layout()->lineCount(), 1);
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_GE(log->horizontalScrollBar()->maximum(),
              log->fontMetrics().horizontalAdvance(line) - log->viewport()->width());
    w.close();
}

TEST_F(PeriodEndWindow, ARefusedRunShowsNoProgressAndKeepsTheTicks) {
    addSet("甲", 2024, 5);
    TfrmPzQm w;
    w.show();  // the only set, ticked
    struct Case {
        const char* month;
        const char* said;
    };
    // The values just outside the valid months 1 to 12, one on each side.
    const Case cases[] = {{"13", "月"}, {"0", "月"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        // Emptied in each round so that the message found below comes from this start and not from
        // the one before.
        rec.shown.clear();
        w.edtM->setText(QString::fromUtf8(c.month));
        w.btnStart->click();
        ASSERT_FALSE(rec.shown.empty());
        EXPECT_NE(rec.lastText().find(c.said), std::string::npos) << rec.lastText();
        for (QWidget* p : {static_cast<QWidget*>(w.lblPrg1), static_cast<QWidget*>(w.PrgBar1),
                           static_cast<QWidget*>(w.lblPrg2), static_cast<QWidget*>(w.PrgBar2)})
            EXPECT_FALSE(p->isVisible()) << p->objectName().toStdString();
        // The tick must survive a refusal, so the user can correct the month and start again. The
        // second case needs it too, as nothing ticks the set between the rounds.
        EXPECT_EQ(ticked(w), 1);
        EXPECT_TRUE(w.btnStart->isEnabled());
        EXPECT_EQ(texts(w.lstYM1), QStringList{QStringLiteral("2024.5")});
    }
    w.close();
}

// A month typed out of range: leaving it for another field says so and puts the keyboard back;
// leaving the window with a click on 退出 closes it without a word about the month.
TEST_F(PeriodEndWindow, AMonthTypedWrongIsToldOnLeavingItNotOnTheWayOut) {
    addSet("甲", 2024, 5);
    // Each way of leaving gets a window of its own, because one of them closes it.
    for (const bool wayOut : {false, true}) {
        SCOPED_TRACE(wayOut ? "退出 clicked" : "the year clicked");
        TfrmPzQm w;
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.edtM, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w.edtM);
        w.edtM->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13"));
        // Cleared after the typing and before the click, so that just what leaving the field
        // causes is counted.
        rec.shown.clear();
        QTest::mouseClick(wayOut ? static_cast<QWidget*>(w.btnClose) : w.edtY, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(w.isVisible(), !wayOut);
        if (wayOut) {
            EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        } else {
            ASSERT_EQ(rec.shown.size(), 1u);
            EXPECT_NE(rec.lastText().find("[月]越界"), std::string::npos) << rec.lastText();
            // The keyboard may come back only after further events, so the check waits for it
            // instead of looking once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w.edtM; }));
            w.close();
        }
    }
}

// The set is in 2025.3 and the run is asked for 2024.6, an earlier month, which calls for a
// password. A wrong one must end the run without moving the period.
TEST_F(PeriodEndWindow, EarlyMonthsAskAMaskedPasswordWhileTheWindowWaits) {
    addSet("甲", 2025, 3);
    TfrmPzQm w;
    w.show();
    // Ticking puts the set's own month in the fields, so the earlier month is typed after it.
    w.chkLst->setChecked(0, true);
    w.edtY->setText(QStringLiteral("2024"));
    w.edtM->setText(QStringLiteral("6"));
    // Shows that the prompt came up; without the flag, a run that never asked would skip all the
    // checks in the handler unnoticed.
    bool asked = false;
    onModalNamedThenClosed(QStringLiteral("PasswordPrompt"), [&](QWidget* p) {
        asked = true;
        EXPECT_EQ(p->windowTitle(), QStringLiteral("请再次确认！"));
        auto* edit = vcl::control<QLineEdit>(p, QStringLiteral("edtValue"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // The run holds the window: no start, no close.
        EXPECT_TRUE(w.Running());
        EXPECT_FALSE(w.btnStart->isEnabled());
        EXPECT_FALSE(w.btnClose->isEnabled());
        EXPECT_FALSE(w.chkLst->isEnabled());
        // A close request during the run must be turned down, since the run is still waiting
        // inside this window's start button.
        w.close();
        EXPECT_TRUE(w.isVisible());
        edit->setText(QStringLiteral("wrong"));
        vcl::control<QPushButton>(p, QStringLiteral("btnOK"))->click();
    });
    w.btnStart->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(saw("密码不符，没有处理！"));
    EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral("要求确认的密码不符，没有处理！")));
    EXPECT_TRUE(w.btnStart->isEnabled());
    EXPECT_EQ(texts(w.lstYM1), QStringList{QStringLiteral("2025.3")});
    w.close();
}

// The demonstration's set (M21's data, 小企业会计准则) before its month is closed: the
// bank and capital opening at 5,000,000 in March 2024 and the four vouchers entered there.
class Demonstration : public PeriodEndWindow {
protected:
    int64_t id = 0;
    // The set's own database with its accounts, balances and vouchers; sys() is the registry
    // beside it.
    db::Database set;
    // Name of a subject to its row id in fzkmGL, the value that balances and voucher lines hold in
    // fzdm1.
    std::map<std::string, int64_t> subjects;

    // The order matters: the set must exist before its accounts are changed, and the subjects must
    // be inserted before the balances and vouchers that refer to their ids.
    void SetUp() override {
        PeriodEndWindow::SetUp();
        set = createSet("演示账套", 51, "433333", 2024, 3);
        id = sys().scalar("select id from ztGL where mc = '演示账套'").asInteger();
        // The sx given to an account here is the kjsx its voucher lines carry below, for example 4
        // for 1405 and 5001; keep the two in step.
        for (const auto& [code, sx] : std::vector<std::pair<std::string, int>>{{"1001", 1},
                                                                               {"1002", 1},
                                                                               {"1122", 7},
                                                                               {"1221", 7},
                                                                               {"2202", 7},
                                                                               {"2241", 7},
                                                                               {"1405", 4},
                                                                               {"5001", 4}})
            set.exec("update kjkmGL set sx = ? where dm = ?", {sx, code});
        for (const auto& [name, bh] :
             std::vector<std::pair<std::string, int>>{{"现金库", 1},
                                                      {"张三", 7},
                                                      {"茅台酒", 3},
                                                      {"农行湖滨支行", 1},
                                                      {"中华烟", 3},
                                                      {"甲公司", 7},
                                                      {"五粮液", 3},
                                                      {"乙公司", 7},
                                                      {"工行鹭江分理处", 1},
                                                      {"丙公司", 7}}) {
            set.exec("insert into fzkmGL (bh, mc, sx) values (?, ?, 0)", {bh, name});
            // Taken straight after each insert, before the next one replaces it.
            subjects[name] = set.lastInsertId();
        }
        // The opening balances: 5,000,000 in the bank against 5,000,000 of capital, so both sides
        // agree before the first voucher.
        set.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values "
            "(2024, 3, '1002', ?, 1, 5000000, 5000000), (2024, 3, '3001', 0, 0, 5000000, 5000000)",
            {subjects["现金库"]});
        // One voucher line. The amount and quantity stand on one side only, and credit says which.
        struct L {
            int pzh;
            const char* kjdm;
            const char* subject;
            int sx;
            bool credit;
            double qty, amount;
        };
        // Every voucher balances. Voucher 3 has 1,000,000 + 1,008,500 = 2,008,500 on the debit
        // side and 1,000,000 + 950,000 + 58,500 on the credit side. Keep the lines of a voucher
        // together, as their numbering depends on it, and work out the figures expected in the
        // test again after any change.
        const L lines[] = {
            {1, "1001", "现金库", 1, false, 0, 30000},
            {1, "1002", "工行鹭江分理处", 1, true, 0, 30000},
            {2, "1405", "茅台酒", 4, false, 1000, 550000},
            {2, "1405", "五粮液", 4, false, 2000, 700000},
            {2, "2202", "甲公司", 7, true, 0, 250000},
            {2, "1002", "工行鹭江分理处", 1, true, 0, 1000000},
            {3, "1122", "乙公司", 7, false, 0, 1000000},
            {3, "1122", "丙公司", 7, false, 0, 1008500},
            {3, "5001", "茅台酒", 4, true, 800, 1000000},
            {3, "5001", "五粮液", 4, true, 1000, 950000},
            {3, "2221001001", "", 0, true, 0, 58500},
            {4, "5602006", "", 0, false, 0, 5600},
            {4, "1001", "现金库", 1, true, 0, 5600},
        };
        int xh = 0, last = 0;
        for (const L& l : lines) {
            // Numbers the lines within their voucher: the count goes on while pzh stays the same
            // and restarts at 1 when it changes, so voucher 2 gets 1 to 4 and voucher 3 starts at
            // 1 again.
            xh = l.pzh == last ? xh + 1 : 1;
            last = l.pzh;
            // An empty subject is stored as 0. A name absent from the subjects above would also
            // give 0 without an error, because the map's operator creates the entry. The first
            // 5001 line, for instance, gets dfJE 1000000 and dfSL 800, with 0 on the debit side.
            set.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, kjsx, jfJE, "
                "dfJE, jfSL, dfSL) values (2024, 3, 5, ?, ?, '演示', ?, ?, ?, ?, ?, ?, ?)",
                {l.pzh, xh, l.kjdm, *l.subject ? subjects[l.subject] : 0, l.sx,
                 l.credit ? 0 : l.amount, l.credit ? l.amount : 0, l.credit ? 0 : l.qty,
                 l.credit ? l.qty : 0});
        }
        // The report definition of the system, as the creation copies it.
        std::string error;
        ASSERT_TRUE(rpt::ParseTemplate(slurp(source() + "/data/reports/bbdy_zd51.txt"), tpl, error))
            << error;
        // Saved under the path belonging to this set's id. A set without a definition ends its run
        // with the message for errors, as the set 甲 does in an earlier test.
        rpt::BuildTemplateWorkbook(tpl)->saveAs(ReportDefinitionPath(id));
    }
    // The source folder from the environment, or the current directory when the variable is unset
    // or empty.
    static std::string source() {
        const char* s = std::getenv("KORVEL_SOURCE_DIR");
        return s && *s ? s : ".";
    }
    // A file that cannot be opened gives an empty text, not an error, so it is left to the
    // parser's result to show it. Binary mode keeps the line ends as they are in the file.
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Kept after SetUp because the test lays out the same template again to find the cells of the
    // finished report.
    rpt::Template tpl;
};

TEST_F(Demonstration, ANewUserClosesTheMonthAndFindsTheVouchersAndTheReport) {
    // The tiles of the main window open windows of these three modules, so all are registered
    // before the first tile is launched.
    RegisterMonthEndWindows();
    RegisterVoucherWindows();
    RegisterReportWindows();
    TfrmMain main;

    // 日常业务 - 期末处理: the only set is ticked with its month; 开始.
    vcl::sendHover(main.groupLabels[2], true);
    bool closed = false;
    // LaunchTile returns only after the modal window has closed, so everything done in that window
    // sits in a handler set up beforehand.
    onModalNamedThenClosed(QStringLiteral("frmPzQm"), [&](QWidget* win) {
        auto& w = *static_cast<TfrmPzQm*>(win);
        EXPECT_EQ(ticked(w), 1);
        EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
        EXPECT_EQ(w.edtM->text(), QStringLiteral("3"));
        w.btnStart->click();
        const QString log = w.Memo1->toPlainText();
        EXPECT_TRUE(log.contains(QStringLiteral("●账套之：演示账套")));
        EXPECT_FALSE(log.contains(QStringLiteral("▲"))) << log.toStdString();
        // The set was in 2024.3 and the choice was left at item 0, so the list now shows the
        // following month.
        EXPECT_EQ(texts(w.lstYM1), QStringList{QStringLiteral("2024.4")});
        w.btnClose->click();
        closed = true;
    });
    main.LaunchTile(3);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(saw(PeriodEndDoneText));

    // 凭证输入: vouchers 5 and 6 of March are the closing entries, marked as generated.
    using Lines = std::vector<std::string>;
    std::map<int, Lines> seen;
    onModalNamedThenClosed(QStringLiteral("frmPzSr"), [&](QWidget* win) {
        auto& w = *static_cast<TfrmPzSr*>(win);
        for (int pzh : {5, 6}) {
            // The voucher number is entered first, then the month is set to 2 and stepped up to 3,
            // so the arrival in March finds the wanted number in place.
            w.edtPzh->setText(QString::number(pzh));
            w.edtM->setText(QStringLiteral("2"));
            w.UpDownM->step(true);
            EXPECT_TRUE(w.lblIsAuto->isVisibleTo(&w));
            // Row 0 holds the headings. All rows below it are collected, so the comparison after
            // the window closes also fails on a surplus or missing line.
            for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
                seen[pzh].push_back(w.StringGrid1->cell(vcol::AccountCode, r) + "|" +
                                    w.StringGrid1->cell(vcol::Debit, r) + "|" +
                                    w.StringGrid1->cell(vcol::Credit, r));
        }
        w.close();
    });
    main.LaunchTile(1);
    // Voucher 5 clears the two sales lines into 3103, 1,000,000 + 950,000 = 1,950,000; voucher 6
    // charges the 5,600 of expense to it.
    EXPECT_EQ(seen[5], (Lines{"5001|1000000|0", "5001|950000|0", "3103|0|1950000"}));
    EXPECT_EQ(seen[6], (Lines{"3103|5600|0", "5602006|0|5600"}));

    // 输出：基本 - 会计报表: the month's report is listed, with the demonstration's figures.
    vcl::sendHover(main.groupLabels[3], true);
    QStringList reports;
    onModalNamedThenClosed(QStringLiteral("frmScBb"), [&](QWidget* win) {
        auto& w = *static_cast<TfrmScBb*>(win);
        w.lstZT->setCurrentRow(0);
        // As the row was set in code, the handler is called by hand to list that set's reports.
        w.lstZTClick();
        reports = texts(w.ListBox1);
        w.close();
    });
    main.LaunchTile(11);
    // The set's id takes the place of %1, so id 7 gives 报表_帐套7_202403.xlsx. The month is the one
    // that was closed, not the one the set has moved on to.
    const QString name = QStringLiteral("报表_帐套%1_202403.xlsx").arg(id);
    EXPECT_TRUE(reports.contains(name)) << reports.join(QStringLiteral(",")).toStdString();
    auto filled = wb::Workbook::open(ReportDir + name.toStdString());
    std::vector<rpt::Cell> cells;
    std::string error;
    // The layout tells which sheet, row and column each tag has, so the figures are found by tag
    // and the test holds no cell addresses.
    ASSERT_TRUE(rpt::LayOutTemplate(tpl, cells, error));
    std::map<std::string, std::map<rpt::Period, double>> v;
    for (const rpt::Cell& c : cells)
        if (!c.tag.empty())
            v[c.tag][c.period] = std::atof(filled->sheet(c.sheet).value(c.row, c.col).c_str());
    // Cash 24,400, bank 3,970,000, receivables 2,008,500 and stock 1,250,000 make 7,252,900. The
    // other side is 250,000 owed to suppliers, 58,500 of tax, 5,000,000 of capital and 1,944,400
    // of profit.
    EXPECT_DOUBLE_EQ(v["assets"][rpt::Period::End], 7252900);
    EXPECT_DOUBLE_EQ(v["claims"][rpt::Period::End], 7252900);
    // Sales of 1,950,000 less the expense of 5,600.
    EXPECT_DOUBLE_EQ(v["result"][rpt::Period::Month], 1944400);
    // The 1,000,000 paid for stock and the 5,600 of expense went out. The 30,000 moved from bank
    // to cash stays within the total and does not count.
    EXPECT_DOUBLE_EQ(v["cashnet"][rpt::Period::Month], -1005600);
}

}  // namespace

// 开始 with a wrong 年 names the fault once and leaves the keyboard in 年, its text selected, as
// leaving 年 wrong does; what the user types next replaces it. Users met the keyboard left in the
// log, where what they typed went nowhere. The wrong year is the one the window shows for a set
// whose registry holds its bookkeeping year as 202 (ticked as the window opens); 开始 is clicked
// with the keyboard on the list of sets. Nothing is processed.
TEST_F(PeriodEndWindow, AStartRefusedForTheYearLeavesTheKeyboardInTheYear) {
    const int64_t id = addSet("甲", 202, 5);
    TfrmPzQm w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.edtY->text(), QStringLiteral("202"));
    ASSERT_EQ(KeyboardOf(&w), w.chkLst);
    // The text of the log before the start; finding it unchanged afterwards shows that the refused
    // run wrote nothing.
    const QString notes = w.Memo1->toPlainText();
    rec.shown.clear();
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    QApplication::processEvents();
    // Exactly one message: moving the keyboard into the wrong year must not bring up a second one.
    ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
    EXPECT_EQ(rec.lastText(), "年太短,请检查!");
    EXPECT_EQ(KeyboardOf(&w), w.edtY);
    EXPECT_EQ(w.edtY->selectedText(), QStringLiteral("202"));
    EXPECT_EQ(w.Memo1->toPlainText(), notes);
    EXPECT_EQ(sys().scalar("select jzYear from ztGL where id = ?", {id}).asInteger(), 202);
    // Typed wherever the keyboard is, not into edtY by name. It gives 2024 only if the keyboard is
    // in the year and the old 202 is selected; otherwise the digits would go elsewhere or be added
    // to the old ones.
    TypeWhereTheKeyboardIs(&w, QStringLiteral("2024"));
    EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
    EXPECT_EQ(rec.shown.size(), 1u) << rec.lastText();
    w.close();
}
