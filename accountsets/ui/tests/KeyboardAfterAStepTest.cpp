// Where the keyboard is once a 确定 or 保存 of the account-set windows has turned itself off by
// its own step: 从其他账套导入辅助科目 after an import, 修改账套启用年月 after a change (or its
// refusal), the auxiliary-subject editor after a save or 放弃 while adding. The keyboard stays
// with the window, where no control takes keys, so what the window then says can be read; it
// went to the next control along the chain, and the next Enter closed the window through 退出&Z,
// or it sat in the editor's read-only memo. Each step is pressed as the user presses it and its
// boxes come up for real.
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "ChartWindowFixture.h"
#include "accountsets/ui/MyJcFz2FrmQtZT.h"
#include "accountsets/ui/MyZTModiYM.h"
#include "platform/vcl/Controls.h"
#include "testsupport/ui/AfterAStep.h"
#include "testsupport/ui/DropDownChoice.h"
#include "testsupport/ui/UserInput.h"

namespace {

class KeyboardAfterAStep : public ChartWindow {
protected:
    void SetUp() override {
        ChartWindow::SetUp();
        source = makeSet("源账套");
        subject(7, "张三");
        subject(5, "项目甲");
        target = makeSet("甲账套");
        subject(7, "李四");
    }
    // The set chosen from the selector's dropped list by a click on its item.
    static void chooseSet(QComboBox* box, const QString& name) {
        ASSERT_NO_FATAL_FAILURE(ChooseFromDropDown(box, box->findText(name)));
        ASSERT_EQ(box->currentText(), name);
    }
    std::string names(int64_t id) {
        return set(id)
            .scalar(
                "select group_concat(bh || mc, ',') from (select bh, mc from fzkmGL "
                "order by bh, id)")
            .asString();
    }
    // The start and the bookkeeping period of a set, as "Y.M Y.M".
    std::string periods(int64_t id) const {
        const auto at = [&](const char* col) { return WindowFolder::column(id, col).asString(); };
        return at("beginYear") + "." + at("beginMonth") + " " + at("jzYear") + "." + at("jzMonth");
    }
    int64_t source = 0, target = 0;
};

// The password prompt, answered with the logged-in operator's (empty) password.
std::shared_ptr<bool> answerThePrompt() {
    return onceUp(
        [] {
            QWidget* m = QApplication::activeModalWidget();
            return m && vcl::control<QLineEdit>(m, QStringLiteral("edtValue")) ? m : nullptr;
        },
        [](QWidget* prompt) {
            vcl::control<QLineEdit>(prompt, QStringLiteral("edtValue"))->clear();
            QTest::mouseClick(vcl::control<QPushButton>(prompt, QStringLiteral("btnOK")),
                              Qt::LeftButton);
        });
}

}  // namespace

TEST_F(KeyboardAfterAStep, AnImportFromAnotherSetIsReportedAndTheWindowStaysOpen) {
    // 张三 carries a balance at the end of March 2012 in the source; 项目甲 none.
    set(source).exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values ('1122', '应收账款', 1, 1, 0, 0, "
        "7)");
    set(source).exec(
        "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) select 2012, 3, '1122', id, "
        "7, 80, 80 from fzkmGL where mc = '张三'");
    struct Case {
        const char* what;
        Press how;
        bool withBalance;  // only the subjects with a balance at the month's end
        std::string said;
        std::string stored;  // the target's subjects afterwards
    } cases[] = {
        {"those with a balance, 确定 by Enter", Press::Enter, true,
         "导入完毕！ 共导入 [ 1 ] 个辅助科目", "7李四,7张三"},
        {"those with a balance, 确定 by Space", Press::Space, true,
         "导入完毕！ 共导入 [ 1 ] 个辅助科目", "7李四,7张三"},
        {"every subject, 确定 by a click", Press::Click, false,
         "导入完毕！ 共导入 [ 2 ] 个辅助科目", "5项目甲,7李四,7张三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(target).exec("delete from fzkmGL where mc <> '李四'");
        TfrmJcFz2FrmQtZT w;
        w.setTargetAccountSet(QString::fromStdString("cw" + std::to_string(target) + ".mdb"),
                              QStringLiteral("甲账套"));
        ASSERT_TRUE(showActive(w));
        ASSERT_NO_FATAL_FAILURE(chooseSet(w.cmbZT_frm, QStringLiteral("源账套")));
        if (c.withBalance) {
            QTest::mouseClick(w.edtY, Qt::LeftButton);
            TypeWhereTheKeyboardIs(&w, QStringLiteral("2012"));
            QTest::mouseClick(w.edtM, Qt::LeftButton);
            TypeWhereTheKeyboardIs(&w, QStringLiteral("3"));
        } else {
            QTest::mouseClick(w.chkHaveYE_frm, Qt::LeftButton);
            ASSERT_FALSE(w.chkHaveYE_frm->isChecked());
        }
        {
            RealBoxes boxes;
            PressButton(w.btnYES, c.how);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{c.said});
        }
        EXPECT_FALSE(w.btnYES->isEnabled()) << "one run per showing";
        EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(&w)));
        EXPECT_EQ(names(target), c.stored);
    }
}

TEST_F(KeyboardAfterAStep, AChangedStartPeriodLeavesItsNextStepsToRead) {
    struct Case {
        const char* what;
        Press how;
        QString year, month;
        std::vector<std::string> said;
        QString memo;         // a line the window shows afterwards; none after a refusal
        std::string periods;  // start and bookkeeping period stored afterwards
    } cases[] = {
        {"a later start refused by Enter",
         Press::Enter,
         QStringLiteral("2012"),
         QStringLiteral("5"),
         {"新启用年月 [2012.5]以前的月份不能有凭证，\n\n需要先删除那些凭证才能改启用年月"},
         QString(),
         "2012.3 2012.3"},
        {"an earlier start made by Space",
         Press::Space,
         QStringLiteral("2012"),
         QStringLiteral("1"),
         {"确实要修改吗？", "修改成功！"},
         QStringLiteral("●修改成功后还需要做哪些事？"),
         "2012.1 2012.1"},
    };
    set(target).exec(
        "insert into pzGL (year, month, day, pzh, kjdm, jfJE) values (2012, 4, 1, 1, '1001', 5)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmZTModiYM w;
        ASSERT_TRUE(showActive(w));
        ASSERT_NO_FATAL_FAILURE(chooseSet(w.cmbZT, QStringLiteral("甲账套")));
        w.edtNewY->setText(c.year);
        w.edtNewM->setText(c.month);
        std::shared_ptr<bool> prompt = answerThePrompt();
        {
            RealBoxes boxes;
            PressButton(w.btnYES, c.how);
            EXPECT_EQ(boxes.texts, c.said);
        }
        *prompt = true;
        EXPECT_FALSE(w.btnYES->isEnabled());
        EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(&w)));
        if (!c.memo.isEmpty()) {
            EXPECT_TRUE(w.Memo1->toPlainText().contains(c.memo))
                << w.Memo1->toPlainText().toStdString();
        }
        EXPECT_EQ(periods(target), c.periods);
    }
}

// While adding, 保存 and 放弃 turn the boxes and themselves off; the keyboard neither sits in the
// read-only memo nor presses 继续增加 or 退出 with the next Enter, and 继续增加 opens the name
// again.
TEST_F(KeyboardAfterAStep, TheSubjectEditorSavedOrGivenUpKeepsTheKeyboardOutOfItsMemo) {
    const SaveOrNotCase cases[] = {
        {"保存 by Enter", Press::Enter, true},
        {"保存 by a click", Press::Click, true},
        {"放弃 by Space", Press::Space, false},
    };
    open();
    choose(QStringLiteral("甲账套"));
    int n = 0;
    for (const SaveOrNotCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        bool seen = false;
        onModalNamed(QStringLiteral("frmJcFz2S"), [&](QWidget* modal) {
            seen = true;
            auto* e = static_cast<TfrmJcFz2S*>(modal);
            QTest::mouseClick(e->rdoGrpLB->button(4), Qt::LeftButton);  // 单位
            QTest::mouseClick(e->edtMC, Qt::LeftButton);
            TypeWhereTheKeyboardIs(e, QStringLiteral("Acme%1").arg(n));
            {
                RealBoxes boxes;
                PressButton(c.save ? e->btnSave : e->btnCancel, c.how);
                EXPECT_EQ(boxes.texts, c.save ? std::vector<std::string>{"保存成功！"}
                                              : std::vector<std::string>{});
            }
            EXPECT_FALSE(e->edtMC->isEnabled());
            EXPECT_TRUE(NothingDone(EnterWhereTheKeyboardIs(e)));

            // 继续增加 puts the keyboard into the emptied name, for the next subject.
            PressButton(e->btnAddMore, Press::Click);
            EXPECT_EQ(KeyboardAt(), "edtMC");
            TypeWhereTheKeyboardIs(e, QStringLiteral("More%1").arg(n));
            EXPECT_EQ(e->edtMC->text(), QStringLiteral("More%1").arg(n));
            QTest::mouseClick(e->btnSave, Qt::LeftButton);
            EXPECT_EQ(rec.lastText().rfind("保存成功！", 0), 0u);
            e->close();
        });
        window->btnAdd_fzClick();
        EXPECT_TRUE(seen);
        EXPECT_EQ(value("select count(*) from fzkmGL where bh = 7 and mc = ?",
                        {std::string("Acme") + std::to_string(n)}),
                  c.save ? "1" : "0");
        EXPECT_EQ(value("select count(*) from fzkmGL where bh = 7 and mc = ?",
                        {std::string("More") + std::to_string(n)}),
                  "1");
    }
}
