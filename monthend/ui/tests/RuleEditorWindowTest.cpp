// The rule editor, opened from the rule list and driven by its component names.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "RuleWindowFixture.h"
#include "monthend/ui/MyJcAutoPz.h"
#include "monthend/ui/MyJcAutoPz_set.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/MySelectKm2.h"
#include "testsupport/ui/AfterAStep.h"
#include "testsupport/ui/ListOverCell.h"
#include "testsupport/ui/UserInput.h"

namespace {

const char* const kAddSaid =
    "请按以下４个步骤填写完整后保存！  \r\r可以在本处增加多次，每次生成一个子分录，\r"
    "则期末处理后将生成在同一笔凭证上。";

class RuleEditor : public RuleWindows {
protected:
    db::Database set;
    std::unique_ptr<TfrmJcAutoPz> list;
    void SetUp() override {
        RuleWindows::SetUp();
        set = createSet("测试账套");
        list = std::make_unique<TfrmJcAutoPz>();
        list->show();
    }
    void TearDown() override {
        list.reset();
        RuleWindows::TearDown();
    }
    // Opens the editor by 增加 (or 查看、修改 on the row of Summary) and runs Act in it.
    void edit(std::function<void(TfrmJcAutoPz_set&)> act, const QString& summary = {}) {
        bool opened = false;
        onModalNamedThenClosed(QStringLiteral("frmJcAutoPz_set"), [&](QWidget* w) {
            opened = true;
            act(*static_cast<TfrmJcAutoPz_set*>(w));
        });
        if (summary.isEmpty()) {
            list->btnAdd->click();
        } else {
            for (int r = 1; r < list->StrGrd_mc->rowCount(); ++r)
                if (list->StrGrd_mc->cellText(2, r) == summary) list->StrGrd_mc->setCurrent(2, r);
            list->btnModi->click();
        }
        ASSERT_TRUE(opened);
    }
    static int itemOf(const QComboBox* c, const char* code) {
        return c->findData(QString::fromLatin1(code));
    }
    static void tick(vcl::TCheckListBox* l, const char* code, bool on = true) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toString() == QString::fromLatin1(code))
                l->setChecked(i, on);
    }
    int64_t count(const std::string& sql) { return set.scalar(sql).asInteger(); }
    // Presses Key in the grid as the operator does (into its cell editor when open) and
    // returns the objectName of the window it opened modally over Editor, closed at once;
    // empty when none. The watch lives only as long as the key.
    static QString modalOpenedByKey(QWidget* editor, vcl::TStringGrid* g, int key) {
        QString opened;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == editor || !opened.isEmpty()) return;
            opened = w->objectName();
            w->close();
        });
        watch.start(0);
        g->setFocus();
        vcl::sendVirtualKey(g->editorMode() ? static_cast<QWidget*>(g->editor()) : g, key);
        QApplication::processEvents();
        return opened;
    }
};

TEST_F(RuleEditor, CustomRuleOfTwoLinesThroughThePickers) {
    edit([&](TfrmJcAutoPz_set& e) {
        EXPECT_EQ(e.lblTitle->text(), QStringLiteral("期末自动生成凭证的设置【增加】"));
        EXPECT_EQ(e.lblZT->text(), QStringLiteral("账套名称：测试账套"));
        EXPECT_FALSE(e.pnl_mc->isVisibleTo(&e)) << "nothing below the categories yet";
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(), "请选择一个类别！");
        e.rdoGrpLB->button(0)->click();
        EXPECT_TRUE(e.pnl_0->isVisibleTo(&e));
        EXPECT_TRUE(e.btnStudyGS->isVisibleTo(&e));
        EXPECT_FALSE(e.btn_6_memo->isVisibleTo(&e));
        EXPECT_TRUE(e.memLB->toPlainText().startsWith(
            QStringLiteral("△该类别利用公式生成各种灵活的凭证：")));
        typeInto(e.edtZY0, QStringLiteral("计提工会经费"));
        vcl::TStringGrid* g = e.StrGrd_0_dy;
        EXPECT_EQ(g->cellText(5, 0), QStringLiteral("贷方公式"));

        // The account picker laid over the cell, its item carrying the code.
        ASSERT_NO_FATAL_FAILURE(
            chooseFrom(g, 2, 1, e.cmbKjkm, itemOf(e.cmbKjkm, "5602001"), Way::Click));
        leaveByEnter(&e, e.cmbKjkm);
        EXPECT_TRUE(g->cellText(2, 1).startsWith(QStringLiteral("5602001  ")));
        EXPECT_EQ(e.cmbFzkm->count(), 0) << "an account without attribute takes no subject";
        g->setCell(4, 1, "?cw(5602001,2)*0.02");
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(), "符合要求的行数只有：1行！至少应该有两行有合法数据！");

        ASSERT_NO_FATAL_FAILURE(
            chooseFrom(g, 2, 2, e.cmbKjkm, itemOf(e.cmbKjkm, "2211006"), Way::Click));
        leaveByEnter(&e, e.cmbKjkm);
        g->setCell(5, 2, " 平衡数 ");
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(), "保存成功！");
        EXPECT_FALSE(e.isVisible()) << "the window closes after saving";
    });
    EXPECT_EQ(RuleEditorSaved, 1);
    EXPECT_EQ(list->StrGrd_mc->cellText(2, list->StrGrd_mc->row()), QStringLiteral("计提工会经费"));
    EXPECT_EQ(set.scalar("select bh from pzAutoMcGL2 where zy0='计提工会经费'").asInteger(), 14)
        << "after the highest number of the set's rules";
    EXPECT_EQ(count("select count(*) from pzAutoDyGL2 where bh=14 and zdy_zy1='计提工会经费'"), 2);
    EXPECT_EQ(
        set.scalar("select zdy_dfje from pzAutoDyGL2 where bh=14 and zdy_XhInBH=2").asString(),
        "平衡数");
    EXPECT_EQ(set.scalar("select xh from pzAutoMcGL2 where bh=14").asInteger(), 0);
}

// The custom grid's keys reach the editor by its handler's name alone: F5 opens the shared
// account picker in the account column only.
TEST_F(RuleEditor, F5InTheCustomGridOpensTheAccountPickerInTheAccountColumnOnly) {
    edit([&](TfrmJcAutoPz_set& e) {
        const QStringList misfits = vcl::handlerSignatureErrors(&e);
        EXPECT_TRUE(misfits.isEmpty()) << misfits.join(QStringLiteral("; ")).toStdString();
        e.rdoGrpLB->button(0)->click();
        vcl::TStringGrid* g = e.StrGrd_0_dy;
        const struct {
            int col;
            const char* opens;
        } cases[] = {{1, ""}, {4, ""}, {2, "frmSelectKm2"}};
        for (const auto& c : cases) {
            g->setCurrent(c.col, 1);
            e.cmbKjkm->hidePopup();
            e.cmbKjkm->hide();  // the picker over the account cell, left without a choice
            EXPECT_EQ(modalOpenedByKey(&e, g, vcl::VK_F5).toStdString(), c.opens)
                << "column " << c.col;
        }
        EXPECT_EQ(SelectKm2DbName, AutoPzDbName) << "the picker lists the rule's set";
    });
    delete frmSelectKm2;
    CloseDbQuery(SelectKm2Query, true);
}

TEST_F(RuleEditor, HeaderChecksKeepTheWindowOpenAndStoreNothing) {
    edit([&](TfrmJcAutoPz_set& e) {
        e.rdoGrpLB->button(3)->click();
        EXPECT_EQ(e.edtZY0->text(), QStringLiteral("期末自动计提固定资产折旧"));
        typeInto(e.edtZY0, QStringLiteral("期末自动结转收入 "));
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(),
                  "凭证摘要 [期末自动结转收入 ] "
                  "已经被别的自动凭证使用了，\r请另起一个不与之重复的摘要！");
        typeInto(e.edtZY0, QStringLiteral("期末自动计提固定资产折旧"));
        e.cmb_period->setCurrentIndex(3);
        EXPECT_TRUE(e.edt_Y1->isVisibleTo(&e));
        e.edt_Y1->setText(QStringLiteral("2024"));
        e.edt_M1->setText(QStringLiteral("1"));
        e.edt_Y2->setText(QString());
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(), "结束年月 必须输入！");
        EXPECT_EQ(e.edt_Y2->text(), QStringLiteral("0"));
        e.cmb_period->setCurrentIndex(2);
        EXPECT_FALSE(e.edt_Y2->isVisibleTo(&e));
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(), "保存成功！");
    });
    EXPECT_EQ(set.scalar("select beginY*100+beginM from pzAutoMcGL2 where LB='3'").asInteger(),
              202401);
    // A second depreciation rule: its message, nothing stored, the window stays open.
    edit([&](TfrmJcAutoPz_set& e) {
        e.rdoGrpLB->button(3)->click();
        typeInto(e.edtZY0, QStringLiteral("另一个折旧"));
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(),
                  "已经存在一个自动计提折旧的设置了！\n\n只允许有一个！所以不能再增加了！");
        EXPECT_TRUE(e.isVisible());
        e.btnCancel->click();
    });
    EXPECT_EQ(RuleEditorSaved, 0);
    EXPECT_EQ(count("select count(*) from pzAutoMcGL2 where LB='3'"), 1);
}

TEST_F(RuleEditor, ModifiedCarryForwardKeepsTheLinesOfSourcesStillTicked) {
    const std::string lines = "select id from pzAutoDyGL2 where bh=9 and fromKjdm=?";
    const int64_t kept = set.scalar(lines, {"5602001"}).asInteger();
    edit(
        [&](TfrmJcAutoPz_set& e) {
            EXPECT_EQ(e.lblTitle->text(), QStringLiteral("期末自动生成凭证的设置【修改】"));
            EXPECT_FALSE(e.rdoGrpLB->isEnabled());
            EXPECT_TRUE(e.pnl_2->isVisibleTo(&e));
            EXPECT_EQ(e.edtZY0->text(), QStringLiteral("期末自动结转费用"));
            EXPECT_EQ(e.cmb_2_IN->currentData().toString(), QStringLiteral("3103"));
            EXPECT_EQ(e.rdoGrp_2_FX2->itemIndex(), 0);
            EXPECT_EQ(e.lbl_2_ToDm_sx->text(), QStringLiteral("科目属性：(无)"));
            EXPECT_TRUE(e.mem_2_DspPZ->toPlainText().contains(QStringLiteral("　借：3103")));
            tick(e.chkLst_2_OUT, "5401", false);
            tick(e.chkLst_2_OUT, "5001");  // income beside expenses
            e.btnSave->click();
            EXPECT_EQ(rec.lastText().rfind("错误！\r\n\r\n结转收入的", 0), 0u);
            tick(e.chkLst_2_OUT, "5001", false);
            tick(e.chkLst_2_OUT, "1801001");
            e.btnSave->click();
            EXPECT_EQ(rec.lastText(), "保存成功！");
        },
        QStringLiteral("期末自动结转费用"));
    EXPECT_EQ(set.scalar(lines, {"5602001"}).asInteger(), kept) << "an untouched line keeps its id";
    EXPECT_EQ(set.scalar(lines, {"5401"}).asInteger(), 0);
    EXPECT_GT(set.scalar(lines, {"1801001"}).asInteger(), kept);
}

TEST_F(RuleEditor, TaxRuleSubEntriesAreStoredOrderedAndDeletedAtOnce) {
    edit([&](TfrmJcAutoPz_set& e) {
        e.rdoGrpLB->button(6)->click();
        EXPECT_TRUE(e.btn_6_memo->isVisibleTo(&e));
        EXPECT_FALSE(e.pnl_6_zy1->isVisibleTo(&e));
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(), "请先点击 [增加分录] 或 [修改分录]，才能操作、保存！");
        EXPECT_EQ(count("select count(*) from pzAutoMcGL2 where LB='6'"), 0);

        auto fill = [&](const QString& zy1, const char* jf, const char* df) {
            e.btn_6_add->click();
            EXPECT_FALSE(e.rdoGrpLB->isEnabled());
            EXPECT_EQ(e.edt_6_num_rate->text(), QStringLiteral("100"));
            EXPECT_EQ(e.cmb_6_num_neg->currentIndex(), 1);
            typeInto(e.edt_6_zy1, zy1);
            e.cmb_6_FL_jf->setCurrentIndex(itemOf(e.cmb_6_FL_jf, jf));
            e.cmb_6_FL_df->setCurrentIndex(itemOf(e.cmb_6_FL_df, df));
            tick(e.chkLst_6_num_km, "2221002");
            tick(e.chkLst_6_num_km, "2221010");
            e.cmb_6_num_fetchM->setCurrentIndex(3);
        };
        fill(QStringLiteral("计提企业所得税"), "5801", "2221012");
        e.cmb_6_num_calcM->setCurrentIndex(12);
        EXPECT_TRUE(e.pnl_6_num_calcM2->isVisibleTo(&e));
        EXPECT_FALSE(e.pnl_6_num_calcM0->isVisibleTo(&e));
        e.edt_6_num_2_P1->setText(QStringLiteral("1000000"));
        e.edt_6_num_2_P2->setText(QStringLiteral("3000000"));
        e.edt_6_num_2_r1->setText(QStringLiteral("5"));
        e.edt_6_num_2_r2->setText(QStringLiteral("10"));
        e.edt_6_num_2_r3->setText(QStringLiteral("25"));
        e.cmb_6_roundTo->setCurrentIndex(5);
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(),
                  "保存成功！\r\r你可以继续点击 [增加分录] ，  \r在本处增加多次，每次一个分录，\r"
                  "则期末处理后将生成在同一笔凭证上。");
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.StrGrd_6_mc2->cellText(1, 1), QStringLiteral("计提企业所得税"));
        e.btnSave->click();
        EXPECT_EQ(rec.lastText(),
                  "要增加新分录、必须先点击[增加分录]\r要修改某分录、必须先点击[修改分录]"
                  "\r否则无法保存！");

        fill(QStringLiteral("计提城建税"), "5403002", "2221014");
        e.cmb_6_num_calcM->setCurrentIndex(3);
        e.edt_6_num_P1->setText(QStringLiteral("7"));
        e.rdoGrp_6_condi->button(1)->click();
        EXPECT_EQ(e.pageCtrl_6->currentWidget(), e.tab_6_condi);
        e.btnSave->click();
        EXPECT_NE(rec.lastText().find("右侧[条件金额]页的取数方式、计算模式等，都必须选择！"),
                  std::string::npos);
        e.rdoGrp_6_condi->button(0)->click();
        e.btnSave->click();
        EXPECT_EQ(e.StrGrd_6_mc2->rowCount(), 3);

        // Rows dragged and stored in their new order.
        e.StrGrd_6_mc2->moveRow(2, 1);
        EXPECT_EQ(rec.lastText(), "全部排序完毕后，请点击 [保存排序] ");
        EXPECT_FALSE(e.btn_6_add->isEnabled());
        e.btn_6_Sort->click();
        EXPECT_EQ(e.StrGrd_6_mc2->cellText(1, 1), QStringLiteral("计提城建税"));

        // A row clicked shows its sub-entry; the rounding comes back as the sixth item.
        e.StrGrd_6_mc2->setCurrent(1, 2);
        e.StrGrd_6_mc2Click();
        EXPECT_EQ(e.edt_6_zy1->text(), QStringLiteral("计提企业所得税"));
        EXPECT_EQ(e.cmb_6_roundTo->currentIndex(), 5);
        EXPECT_EQ(e.edt_6_num_2_r3->text(), QStringLiteral("25"));

        e.btn_6_delClick();
        EXPECT_EQ(rec.lastText(), "你现在可以点击 [增加分录]、或 [修改分录] 或者 [退出]。");
        e.btnCancel->click();
    });
    EXPECT_EQ(RuleEditorSaved, 1);
    EXPECT_EQ(count("select count(*) from pzAutoMcGL2 where LB='6' and zy0='期末自动计提税费'"), 1);
    EXPECT_EQ(set.scalar("select zy1||'|'||xh||'|'||num_kjdmStr from pzAutoMcGL2_1").asString(),
              "计提城建税|1|2221002,2221010,");
    EXPECT_EQ(list->StrGrd_mc->cellText(1, 1), QStringLiteral("计提税费类"));
}

// A hurried hand presses on the first sub-entry of a tax rule and lets go on the second: only
// the second is highlighted, its fields are shown, and 删除分录 asks about it and deletes it.
TEST_F(RuleEditor, ASlippedClickAmongTaxSubEntriesChoosesTheOneLetGoOn) {
    set.exec(
        "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen, fjs) values (1, 1, '6', "
        "'期末自动计提税费', 0, 0, 1)");
    set.exec(
        "insert into pzAutoMcGL2_1 (bh, xh, zy1, jf_Kjdm, df_Kjdm, num_kjdmStr, num_fetchMode) "
        "values (1, 1, '计提企业所得税', '5801', '2221012', '2221002,', 3), (1, 2, '计提城建税', "
        "'5403002', '2221014', '2221010,', 3)");
    list->RefreshRuleList();
    edit(
        [&](TfrmJcAutoPz_set& e) {
            vcl::TStringGrid* g = e.StrGrd_6_mc2;
            ASSERT_EQ(g->cellText(1, 2), QStringLiteral("计提城建税"));
            SlipGridClick(g, 1, 1, 1, 2);
            EXPECT_EQ(e.edt_6_zy1->text(), QStringLiteral("计提城建税"));
            const QColor highlight = g->palette().color(QPalette::Highlight);
            EXPECT_EQ(colourSeen(g, 1, 2), highlight);
            EXPECT_NE(colourSeen(g, 1, 1), highlight);
            rec.shown.clear();
            QTest::mouseClick(e.btn_6_del, Qt::LeftButton);
            ASSERT_FALSE(rec.shown.empty());
            EXPECT_EQ(rec.shown.front().text, "确实要删除分录：[计提城建税]吗？");
            e.btnCancel->click();
        },
        QStringLiteral("期末自动计提税费"));
    EXPECT_EQ(set.scalar("select group_concat(zy1) from pzAutoMcGL2_1").asString(),
              "计提企业所得税");
}

// A new rule's categories, none chosen: the first arrow in them, Down or Up, chooses the first,
// 自定义类, and shows its panel, as the desktop's radio groups do; the next Down goes on to the
// second. Down from the unchosen first category chose the second, 销售成本结转类.
TEST_F(RuleEditor, TheFirstArrowInTheUnchosenCategoriesChoosesTheFirst) {
    for (const Qt::Key first : {Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(first == Qt::Key_Down ? "Down" : "Up");
        edit([&](TfrmJcAutoPz_set& e) {
            ASSERT_TRUE(showActive(e));
            QRadioButton* custom = e.rdoGrpLB->button(0);
            ASSERT_EQ(e.rdoGrpLB->itemIndex(), -1);
            ASSERT_NO_FATAL_FAILURE(TabInto(custom));
            PressKey(custom, first);
            EXPECT_EQ(e.rdoGrpLB->itemIndex(), 0);
            EXPECT_EQ(RuleCategory, 0);
            EXPECT_TRUE(e.pnl_0->isVisibleTo(&e));
            EXPECT_FALSE(e.pnl_1->isVisibleTo(&e));
            PressKey(custom, Qt::Key_Down);
            EXPECT_EQ(e.rdoGrpLB->itemIndex(), 1);
            EXPECT_TRUE(e.pnl_1->isVisibleTo(&e));
            EXPECT_EQ(e.edtZY0->text(), QStringLiteral("期末自动结转销售成本"));
            e.btnCancel->click();
        });
    }
}

// 增加分录 and 修改分录 turn the sub-entry grid and its buttons off, the pressed one too, and say
// what to fill in below; once their box is closed the keyboard is in the sub-entry's first field,
// 子摘要, where the four steps begin, and what the user types lands there. It stayed with the
// window, where nothing takes keys, so the first keys typed went nowhere. Each is pressed as a
// user presses it and its box comes up for real.
TEST_F(RuleEditor, AfterTheBoxOfAddingOrModifyingASubEntryTheKeyboardIsInItsSummary) {
    set.exec(
        "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen, fjs) values (1, 1, '6', "
        "'期末自动计提税费', 0, 0, 1)");
    set.exec(
        "insert into pzAutoMcGL2_1 (bh, xh, zy1, jf_Kjdm, df_Kjdm, num_kjdmStr, num_fetchMode) "
        "values (1, 1, '计提城建税', '5403002', '2221014', '2221010,', 3)");
    list->RefreshRuleList();
    const struct Case {
        const char* what;
        bool modify;
        Press how;
        const char* said;
        QString before;  // the summary shown before typing
    } cases[] = {
        {"增加分录 by a click", false, Press::Click, kAddSaid, {}},
        {"增加分录 by Enter", false, Press::Enter, kAddSaid, {}},
        {"增加分录 by Space", false, Press::Space, kAddSaid, {}},
        {"修改分录 by a click", true, Press::Click, "请对以下各个选项修改后保存！",
         QStringLiteral("计提城建税")},
        {"修改分录 by Enter", true, Press::Enter, "请对以下各个选项修改后保存！",
         QStringLiteral("计提城建税")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit(
            [&](TfrmJcAutoPz_set& e) {
                ASSERT_TRUE(showActive(e));
                if (c.modify) {
                    // The sub-entry shown, as a click on its row shows it.
                    e.StrGrd_6_mc2->setCurrent(1, 1);
                    e.StrGrd_6_mc2Click();
                } else {
                    QRadioButton* tax = e.rdoGrpLB->button(6);
                    QTest::mouseClick(tax, Qt::LeftButton, {}, QPoint(8, tax->height() / 2));
                    ASSERT_EQ(e.rdoGrpLB->itemIndex(), 6);
                }
                ASSERT_EQ(e.edt_6_zy1->text(), c.before);
                {
                    RealBoxes boxes;
                    PressButton(c.modify ? e.btn_6_modi : e.btn_6_add, c.how);
                    EXPECT_EQ(boxes.texts, std::vector<std::string>{c.said});
                }
                ASSERT_TRUE(showActive(e));
                QWidget* at = QApplication::focusWidget();
                ASSERT_NE(at, nullptr);
                EXPECT_TRUE(at->isVisible() && at->isEnabled()) << ControlName(at);
                EXPECT_EQ(at, e.edt_6_zy1) << ControlName(at);
                TypeWhereTheKeyboardIs(&e, QStringLiteral("abc"));
                EXPECT_TRUE(e.edt_6_zy1->text().endsWith(QStringLiteral("abc")))
                    << e.edt_6_zy1->text().toStdString();
                e.btnCancel->click();
            },
            c.modify ? QStringLiteral("期末自动计提税费") : QString());
    }
}

}  // namespace

// 取数方式 of a new tax entry, never chosen, dropped by F4 and left by Enter: nothing is chosen,
// and 保存 refuses the entry as it refuses a list never touched, storing nothing. Dropped again,
// the first Down highlights the first mode and Enter takes it. Enter took the first mode unseen,
// and 保存 stored a mode nobody chose.
TEST_F(RuleEditor, AnUnchosenFetchModeLeftByEnterStaysUnchosenAndSavingRefusesTheEntry) {
    edit([&](TfrmJcAutoPz_set& e) {
        ASSERT_TRUE(showActive(e));
        e.rdoGrpLB->button(6)->click();
        e.btn_6_add->click();
        typeInto(e.edt_6_zy1, QStringLiteral("计提城建税"));
        e.cmb_6_FL_jf->setCurrentIndex(itemOf(e.cmb_6_FL_jf, "5403002"));
        e.cmb_6_FL_df->setCurrentIndex(itemOf(e.cmb_6_FL_df, "2221014"));
        tick(e.chkLst_6_num_km, "2221002");
        e.cmb_6_num_calcM->setCurrentIndex(3);
        e.edt_6_num_P1->setText(QStringLiteral("7"));
        QComboBox* fetch = e.cmb_6_num_fetchM;
        ASSERT_EQ(fetch->currentIndex(), -1);
        ASSERT_NO_FATAL_FAILURE(TabInto(fetch));
        const auto drop = [&] {
            KeyThroughTheWindow(&e, Qt::Key_F4);
            return QTest::qWaitFor([fetch] { return fetch->view()->isVisible(); });
        };
        ASSERT_TRUE(drop());
        KeyThroughTheWindow(&e, Qt::Key_Return);
        EXPECT_FALSE(fetch->view()->isVisible());
        EXPECT_EQ(fetch->currentIndex(), -1);
        EXPECT_EQ(fetch->currentText(), QString());
        QTest::mouseClick(e.btnSave, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "右侧[分录金额]页的取数方式、计算模式，都必须选择！");
        EXPECT_EQ(count("select count(*) from pzAutoMcGL2_1"), 0);
        ASSERT_NO_FATAL_FAILURE(TabInto(fetch));
        ASSERT_TRUE(drop());
        KeyThroughTheWindow(&e, Qt::Key_Down);
        KeyThroughTheWindow(&e, Qt::Key_Return);
        EXPECT_EQ(fetch->currentIndex(), 0);
    });
}
