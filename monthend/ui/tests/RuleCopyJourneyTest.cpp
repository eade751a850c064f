// The rule copy window, and the rules of a new small enterprise set as a new user sets
// them up through the main window.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>

#include "RuleWindowFixture.h"
#include "monthend/ui/MonthEndWindows.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPz_copy.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/MyMain.h"
#include "testsupport/ui/ListOverCell.h"
#include "testsupport/ui/gestures/Gestures.h"

namespace {

// Skips the first 11 characters of each entry, the rule's number padded with blanks, and compares
// what follows: in "1          税1_期末…" the summary starts at 税. Every entry that matches is ticked
// and the others keep their state. No match ticks nothing and reports nothing, so the caller's
// later checks have to show it.
void tickEntry(vcl::TCheckListBox* l, const QString& summaryStart) {
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().mid(11).startsWith(summaryStart)) l->setChecked(i, true);
}

// Setting the index from code does not emit Qt's activated signal as a user's choice does, so the
// window's select handler is called by hand. The key is the item's data, not its text; an unknown
// key gives index -1, which clears the choice.
void chooseSource(TfrmJcAutoPz_copy& c, const QVariant& key) {
    c.cmbZT_frm->setCurrentIndex(c.cmbZT_frm->findData(key));
    c.cmbZT_frmSelect();
}

class RuleCopyWindow : public RuleWindows {
protected:
    // Runs Act in the copy window that List's 复制 opens.
    static void inCopyWindow(TfrmJcAutoPz& list,
                             const std::function<void(TfrmJcAutoPz_copy&)>& act) {
        // The handler is registered before the click because the click opens a modal window and
        // returns only once that has closed. Act therefore runs inside click(), while the locals
        // captured by reference are still alive. The flag catches a window that never opened, in
        // which case none of Act's checks would have run.
        bool opened = false;
        onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_copy"), [&](QWidget* w) {
            opened = true;
            act(*static_cast<TfrmJcAutoPz_copy*>(w));
        });
        list.btnCopy->click();
        ASSERT_TRUE(opened);
    }
};

// Walks the refusals in turn before the copy that succeeds: no source, another coding rule,
// nothing ticked, a coding rule differing by one blank. The second half copies a rule of the set
// into the set itself.
TEST_F(RuleCopyWindow, CopiesTickedTemplatesAndRefusesOtherCodingRules) {
    const db::Database set = createSet("测试账套");
    TfrmJcAutoPz list;
    list.show();
    inCopyWindow(list, [&](TfrmJcAutoPz_copy& c) {
        EXPECT_EQ(c.rdoGrpFrm->itemIndex(), 0) << "the window opens on the systems";
        EXPECT_EQ(c.lblZT_to->text(), QStringLiteral("测试账套"));
        EXPECT_EQ(c.lblKjgs_to->text(), QStringLiteral("433333"));
        EXPECT_EQ(c.cmbZT_frm->count(), 20);
        // The number of messages is compared, since the last text alone could not show that no new
        // one came up.
        const size_t said = rec.shown.size();
        c.btnYES->click();
        EXPECT_EQ(rec.shown.size(), said) << "no source chosen: nothing happens";

        // System 41 codes its accounts by 42222222 and the target by 433333, so even a ticked rule
        // must be refused.
        chooseSource(c, 41);
        EXPECT_EQ(c.lblkjgs_frm->text(), QStringLiteral("42222222"));
        EXPECT_EQ(c.chkLstAutoMc_frm->count(), 47);
        tickEntry(c.chkLstAutoMc_frm, QStringLiteral("预01"));
        c.btnYES->click();
        EXPECT_EQ(rec.lastText(), "会计编码规则不同、无法复制！");

        // Choosing another source refills the list, 13 entries in place of 47, and the tick made
        // under system 41 does not carry over: 确定 now asks for one.
        chooseSource(c, 51);
        ASSERT_EQ(c.chkLstAutoMc_frm->count(), 13);
        EXPECT_EQ(c.chkLstAutoMc_frm->item(0)->text(),
                  QStringLiteral("1          税1_期末自动结转已交税金、销项、进项"));
        c.btnYES->click();
        EXPECT_EQ(rec.lastText(), "请勾选要复制的项目！");
        // The real target is kept so that it can be put back after the altered one has been tried.
        const ChosenAccountSet target = c.Target();
        ChosenAccountSet blankAfter = target;
        blankAfter.kjgs = "433333 ";
        c.Prepare(blankAfter);
        tickEntry(c.chkLstAutoMc_frm, QStringLiteral("税6_"));
        c.btnYES->click();
        EXPECT_EQ(rec.lastText(), "会计编码规则不同、无法复制！") << "a trailing blank differs";
        // Neither the source nor the tick is set again here, so this copy also relies on Prepare
        // leaving both as they were. Only the target's coding rule has changed since the refusal.
        c.Prepare(target);
        c.btnYES->click();
        EXPECT_EQ(rec.lastText(), "复制完毕！");
        EXPECT_FALSE(c.isVisible());
    });
    EXPECT_EQ(list.StrGrd_mc->cellText(2, 1),
              QStringLiteral("复制_税6_期末自动计提城建、教育、地方教育附加"));
    EXPECT_EQ(list.StrGrd_mc->cellText(0, 1), QStringLiteral("0"));
    // The copy must bring the rule's sub-entries along as well as its name: three are expected
    // under number 14.
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2_1 where bh=14").asInteger(), 3);

    // From an account set: the set itself offers its rules.
    inCopyWindow(list, [&](TfrmJcAutoPz_copy& c) {
        // Switching the kind of source must clear the coding rule shown for the earlier one, so
        // that it is not taken for that of a set not yet chosen.
        c.rdoGrpFrm->button(1)->click();
        EXPECT_TRUE(c.lblkjgs_frm->text().isEmpty());
        ASSERT_EQ(c.cmbZT_frm->count(), 1);
        c.cmbZT_frm->setCurrentIndex(0);
        c.cmbZT_frmSelect();
        EXPECT_EQ(c.chkLstAutoMc_frm->count(), 6);
        tickEntry(c.chkLstAutoMc_frm, QStringLiteral("期末自动结转收入"));
        c.btnYES->click();
    });
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2 where zy0='复制_期末自动结转收入'")
                  .asInteger(),
              1);
    list.close();
}

// 从某制度复制: Tab from the chosen system into its rules, none current, frames the first rule;
// Space ticks it, as a click on its box would, and 确定 copies that rule.
TEST_F(RuleCopyWindow, SpaceOnTheFramedFirstRuleTicksItAndItIsCopied) {
    const db::Database set = createSet("测试账套");
    TfrmJcAutoPz list;
    list.show();
    inCopyWindow(list, [&](TfrmJcAutoPz_copy& c) {
        // The window must be active for Tab and Space to reach the control holding the focus.
        ASSERT_TRUE(showActive(c));
        chooseSource(c, 51);
        ASSERT_EQ(c.chkLstAutoMc_frm->count(), 13);
        c.cmbZT_frm->setFocus();
        KeyThroughTheWindow(&c, Qt::Key_Tab);
        ASSERT_EQ(KeyboardAt(), "chkLstAutoMc_frm");
        KeyThroughTheWindow(&c, Qt::Key_Space);
        EXPECT_TRUE(c.chkLstAutoMc_frm->checked(0));
        // The other twelve entries are checked too, as the key must tick the framed rule alone.
        for (int i = 1; i < c.chkLstAutoMc_frm->count(); ++i)
            EXPECT_FALSE(c.chkLstAutoMc_frm->checked(i)) << i;
        QTest::mouseClick(c.btnYES, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "复制完毕！");
    });
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2 where zy0 = ?",
                         {std::string("复制_税1_期末自动结转已交税金、销项、进项")})
                  .asInteger(),
              1);
    // The first count finds the copy by its exact name, this one counts the names beginning with
    // 复制. Both being 1 means nothing else was copied.
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2 where zy0 like '复制_%'").asInteger(),
              1);
}

// A new user opens 期末自动生成凭证的设置 from the main window on a new 小企业会计准则 set,
// reads the templates, adds a custom rule and a tax sub-entry, reorders, copies 税6 and
// deletes a rule.
TEST_F(RuleCopyWindow, NewUserSetsUpTheRulesOfASmallEnterprise) {
    const db::Database set = createSet("小企业账套");
    RegisterMonthEndWindows();
    TfrmMain main;
    vcl::sendHover(main.groupLabels[1], true);
    bool opened = false;
    // Everything up to 关闭 runs inside LaunchTile below, while the list is modal. Each editor or
    // copy window opened from it nests one level deeper and needs its own handler registered
    // before the button is clicked.
    onModalNamedThenClosed(QStringLiteral("frmJcAutoPz"), [&](QWidget* w) {
        opened = true;
        auto& list = *static_cast<TfrmJcAutoPz*>(w);
        vcl::TStringGrid* g = list.StrGrd_mc;
        ASSERT_EQ(g->rowCount(), 6) << "the five carry-forwards of the templates";
        EXPECT_EQ(g->cellText(2, 1), QStringLiteral("期末自动结转收入"));

        // 计提工会经费: 2% of the month's wages, the union fee balancing.
        onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* e) {
            auto& ed = *static_cast<TfrmJcAutoPz_set*>(e);
            ed.rdoGrpLB->button(0)->click();
            typeInto(ed.edtZY0, QStringLiteral("计提工会经费"));
            // Enter after the choice takes the keyboard out of the account list before the formula
            // cells are filled. A failed assertion leaves only this lambda, not the test.
            auto account = [&](int row, const char* code) {
                ASSERT_NO_FATAL_FAILURE(chooseFrom(ed.StrGrd_0_dy, 2, row, ed.cmbKjkm,
                                                   ed.cmbKjkm->findData(QString::fromLatin1(code)),
                                                   Way::Click));
                leaveByEnter(&ed, ed.cmbKjkm);
            };
            account(1, "5602001");
            // Column 4 takes the debit formula and column 5 the credit. With wages of 10000 the
            // debit is 200, and 平衡数 makes the credit the same 200.
            ed.StrGrd_0_dy->setCell(4, 1, "?cw(5602001,2)*0.02");
            account(2, "2211006");
            ed.StrGrd_0_dy->setCell(5, 2, "平衡数");
            ed.btnSave->click();
        });
        list.btnAdd->click();
        EXPECT_EQ(rec.lastText(), "保存成功！");
        ASSERT_EQ(g->rowCount(), 7);
        EXPECT_EQ(g->cellText(2, 1), QStringLiteral("计提工会经费")) << "a new rule's order is 0";

        // A tax rule with one sub-entry.
        onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* e) {
            auto& ed = *static_cast<TfrmJcAutoPz_set*>(e);
            ed.rdoGrpLB->button(6)->click();
            typeInto(ed.edtZY0, QStringLiteral("计提印花税"));
            ed.btn_6_add->click();
            typeInto(ed.edt_6_zy1, QStringLiteral("按收入计提印花税"));
            ed.cmb_6_FL_jf->setCurrentIndex(ed.cmb_6_FL_jf->findData(QStringLiteral("5403008")));
            ed.cmb_6_FL_df->setCurrentIndex(ed.cmb_6_FL_df->findData(QStringLiteral("2221021")));
            // The account is found by the code kept in the item's data, so the check does not
            // depend on how the entry is worded or placed.
            for (int i = 0; i < ed.chkLst_6_num_km->count(); ++i)
                if (ed.chkLst_6_num_km->item(i)->data(Qt::UserRole).toString() ==
                    QStringLiteral("5001"))
                    ed.chkLst_6_num_km->setChecked(i, true);
            ed.cmb_6_num_fetchM->setCurrentIndex(3);
            ed.cmb_6_num_calcM->setCurrentIndex(3);
            ed.edt_6_num_P1->setText(QStringLiteral("0.03"));
            ed.btnSave->click();
            // Cancel after a save must not undo it: the sub-entry is counted in the database
            // below.
            ed.btnCancel->click();
        });
        list.btnAdd->click();
        EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2_1").asInteger(), 1);

        // Reorder: the custom rule last.
        g->moveRow(1, g->rowCount() - 1);
        // Moving the row changes the grid, and this button puts the order into force. Five
        // carry-forwards, the custom rule and the tax rule make seven below the heading, so the
        // custom rule goes from row 1 to row 7 and its order becomes 7.
        list.btnSort_save->click();
        EXPECT_EQ(rec.lastText(), "新的排序已生效。");
        EXPECT_EQ(g->cellText(2, g->rowCount() - 1), QStringLiteral("计提工会经费"));
        EXPECT_EQ(g->cellText(0, g->rowCount() - 1), QString::number(g->rowCount() - 1));

        // Copy 税6 from the templates.
        onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_copy"), [&](QWidget* c) {
            auto& cp = *static_cast<TfrmJcAutoPz_copy*>(c);
            chooseSource(cp, 51);
            tickEntry(cp.chkLstAutoMc_frm, QStringLiteral("税6_"));
            cp.btnYES->click();
        });
        list.btnCopy->click();
        // The copy arrives with order 0 and so stands above the rules just numbered.
        EXPECT_EQ(g->cellText(2, 1),
                  QStringLiteral("复制_税6_期末自动计提城建、教育、地方教育附加"));

        // Delete the profit-distribution detail rule.
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->cellText(2, r) == QStringLiteral("期末自动结转利润分配各明细到未分配利润"))
                g->setCurrent(2, r);
        // 删除 acts on the current row, hence the search by name first. Eight rules and the heading
        // make nine rows before it, eight after.
        list.btnDel->click();
        EXPECT_EQ(rec.lastText(), "删除成功！");
        EXPECT_EQ(g->rowCount(), 8);
        list.btnClose->click();
    });
    main.LaunchTile(3);
    ASSERT_TRUE(opened);
    // Five templates, two rules added and one copied, less the one deleted, leave seven.
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2").asInteger(), 7);
    EXPECT_EQ(
        set.scalar("select count(*) from pzAutoDyGL2 where fromKjdm like '3104%'").asInteger(), 0)
        << "the deleted rule's lines went with it";
    // A line of another rule is still there, so the deletion took no more than its own rule's
    // lines.
    EXPECT_EQ(set.scalar("select count(*) from pzAutoDyGL2 where fromKjdm='3103'").asInteger(), 1);
}

}  // namespace
