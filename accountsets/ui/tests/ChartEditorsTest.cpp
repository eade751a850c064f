// The account editor and the auxiliary-subject editor as the chart window opens them:
// their refusals, the presets of a sibling or child, the keys of the auxiliary-subject editor
// (an arrow choosing the kind, Alt with a greyed button's letter), the reloads and positions
// after a save, and the deletions.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>
#include <QtGui/QStyleHints>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <map>

#include "ChartWindowFixture.h"
#include "accountsets/ui/MyJcFz2DspKj.h"
#include "accountsets/ui/MyJcKm2S_sel1FzID.h"
#include "platform/vcl/Dialogs.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/UserInput.h"

namespace {

class ChartEditors : public ChartWindow {
protected:
    void SetUp() override {
        ChartWindow::SetUp();
        makeSmallChart();
        open();
    }
    // Runs Act in the account editor that Handler opens.
    void inAccountEditor(const char* handler, std::function<void(TfrmJcKm2S*)> act) {
        onModalNamed(QStringLiteral("frmJcKm2S"), [act](QWidget* w) {
            auto* e = static_cast<TfrmJcKm2S*>(w);
            act(e);
            if (e->isVisible()) e->btnCancel->click();
        });
        ASSERT_TRUE(vcl::callHandler(window, QString::fromLatin1(handler)));
    }
    void inAuxEditor(std::function<void()> open, std::function<void(TfrmJcFz2S*)> act) {
        onModalNamed(QStringLiteral("frmJcFz2S"), [act](QWidget* w) {
            auto* e = static_cast<TfrmJcFz2S*>(w);
            act(e);
            if (e->isVisible()) e->close();
        });
        open();
    }
    static void fillAccount(TfrmJcKm2S* e, const QString& code, const QString& name, int category,
                            int direction, int attribute = 0, int monetary = 1) {
        e->edtKjdm->setText(code);
        typeInto(e->edtKmmc, name);
        e->rdoGrpLB->button(category)->click();
        e->rdoGrpFX->button(direction)->click();
        e->rdoGrpHB->button(monetary)->click();
        e->rdoGrpSX->button(attribute)->click();
    }
    static void fillSubject(TfrmJcFz2S* e, int kind, const QString& name) {
        if (kind >= 0) e->rdoGrpLB->button(kind)->click();
        typeInto(e->edtMC, name);
    }
};

}  // namespace

TEST_F(ChartEditors, AccountEditorRefusalsKeepItOpen) {
    clickCode(QStringLiteral("1001"));
    std::vector<std::string> seen;
    inAccountEditor("btnModi_kjClick", [&](TfrmJcKm2S* e) {
        EXPECT_EQ(e->lblTitle->text(), QStringLiteral("修改会计科目"));
        EXPECT_EQ(e->lblZtMc->text(), QStringLiteral("账套名称： 甲账套"));
        EXPECT_EQ(e->lblKjgs->text(), QStringLiteral("编码规则： 4333"));
        EXPECT_EQ(e->edtKmmc->text(), QStringLiteral("库存现金"));
        EXPECT_EQ(e->rdoGrpHB->itemIndex(), 0);
        e->edtKjdm->setText(QStringLiteral("1001001"));
        e->btnSave->click();
        seen.push_back(rec.lastText());
        EXPECT_TRUE(e->isVisible());
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"不允许将上级直接变成下级！"}));
    EXPECT_EQ(JcKm2SOK, 0) << "退出";
    EXPECT_EQ(frmJcKm2S, nullptr) << "freed after each use";

    clickCode(QStringLiteral("1601"));
    inAccountEditor("btnModi_kjClick", [&](TfrmJcKm2S* e) {
        EXPECT_EQ(e->rdoGrpSX->itemIndex(), 8);
        EXPECT_EQ(e->rdoGrpSX2->itemIndex(), 1);
        EXPECT_TRUE(e->rdoGrpSX2->isVisible());
        e->rdoGrpSX2->button(0)->click();
        e->btnSave->click();
        EXPECT_TRUE(e->isVisible());
    });
    EXPECT_EQ(rec.lastText().rfind("只能有一个科目[一般是累计折旧科目]的属性是 [折旧] ！", 0), 0u);
    EXPECT_EQ(value("select sx from kjkmGL where dm = '1601'"), "14");

    inAccountEditor("btnAdd_kjClick", [&](TfrmJcKm2S* e) {
        EXPECT_EQ(e->lblTitle->text(), QStringLiteral("增加会计科目"));
        fillAccount(e, QStringLiteral("5001001"), QStringLiteral("直接材料"), 4, 1);
        e->btnSave->click();
        EXPECT_EQ(
            rec.lastText(),
            "负债、权益、收入类科目正常余额方向应为贷方，\r\r成本、费用　　　类科目正常余额方向应为"
            "借方。");
        fillAccount(e, QStringLiteral("1122001"), QStringLiteral("坏账"), 1, 1);
        e->btnSave->click();
        EXPECT_EQ(rec.lastText(),
                  "所有明细科目，其[科目类别]必须与一级科目一致！\r\r该科目的一级科目的[科目类别]"
                  "为：资产");
        EXPECT_TRUE(e->isVisible());
    });
    EXPECT_EQ(JcKm2SOK, 0);
    EXPECT_EQ(value("select count(*) from kjkmGL"), "9");
}

TEST_F(ChartEditors, AnAddedAccountIsSelectedAfterTheReload) {
    window->rdoGrpKJ_dsp->button(1)->click();
    inAccountEditor("btnAdd_kjClick", [](TfrmJcKm2S* e) {
        // 资产 with 贷方 is allowed.
        fillAccount(e, QStringLiteral("1603"), QStringLiteral("固定资产减值准备"), 0, 1);
        e->edtKjdmEnter();
        EXPECT_TRUE(e->Memo1->toPlainText().startsWith(
            QStringLiteral("●【科目代码】应输入从第一级到本级的全部代码。\n")));
        e->btnSave->click();
    });
    EXPECT_EQ(rec.lastText(), "增加成功！");
    EXPECT_EQ(window->rdoGrpKJ_dsp->itemIndex(), 0) << "back to 显示全部";
    const vcl::TStringGrid* g = window->StrGrd_kj;
    EXPECT_EQ(g->rowCount(), 11);
    EXPECT_EQ(g->cellText(1, g->row()), QStringLiteral("1603"));
    EXPECT_EQ(g->cellText(5, g->row()), QStringLiteral("贷方"));
}

TEST_F(ChartEditors, SiblingsAndChildrenGetAFreeCodeAndTheClickedAccountsProperties) {
    clickCode(QStringLiteral("1002001"), Qt::RightButton);
    ASSERT_NE(window->popKj, nullptr);
    QAction* sibling = window->popKj->actions().at(0);
    QAction* child = window->popKj->actions().at(1);
    onModalNamed(QStringLiteral("frmJcKm2S"), [](QWidget* w) {
        auto* e = static_cast<TfrmJcKm2S*>(w);
        EXPECT_EQ(e->edtKjdm->text(), QStringLiteral("1002003"));
        EXPECT_EQ(e->edtKmmc->text(), QString());
        EXPECT_EQ(e->rdoGrpSX->itemIndex(), 2);
        EXPECT_EQ(e->rdoGrpHB->itemIndex(), 0);
        EXPECT_EQ(e->rdoGrpFX->itemIndex(), 0);
        e->btnCancel->click();
    });
    sibling->trigger();
    onModalNamed(QStringLiteral("frmJcKm2S"), [](QWidget* w) {
        auto* e = static_cast<TfrmJcKm2S*>(w);
        EXPECT_EQ(e->edtKjdm->text(), QStringLiteral("1002001002"));
        typeInto(e->edtKmmc, QStringLiteral("一般户"));
        e->btnSave->click();
    });
    child->trigger();
    EXPECT_EQ(rec.lastText(), "增加成功！");
    EXPECT_EQ(window->StrGrd_kj->cellText(2, window->StrGrd_kj->row()),
              QStringLiteral("        一般户"));
    EXPECT_EQ(value("select sx from kjkmGL where dm = '1002001002'"), "2");

    // The sibling of a level-1 account is a plain add.
    clickCode(QStringLiteral("1122"), Qt::RightButton);
    onModalNamed(QStringLiteral("frmJcKm2S"), [](QWidget* w) {
        auto* e = static_cast<TfrmJcKm2S*>(w);
        EXPECT_EQ(e->edtKjdm->text(), QString());
        EXPECT_EQ(e->rdoGrpSX->itemIndex(), -1);
        e->btnCancel->click();
    });
    window->popKj->actions().at(0)->trigger();
}

// After a sibling or child is added, the chart comes back unfiltered with the display
// option kept, and the new account is shown and current, whatever quick filter was typed.
TEST_F(ChartEditors, ARelatedAccountIsShownAndChosenAfterTheReloadWhateverWasFiltered) {
    struct Case {
        int option;            // display option chosen first
        const char* typed;     // then typed into the quick filter ("" for none)
        const char* clicked;   // the row right-clicked
        int item;              // 0 同级科目, 1 下级科目
        const char* proposed;  // and saved under this name
        const char* name;
    } cases[] = {
        {0, "工商", "1002001", 0, "1002003", "招商银行"},
        {2, "1002001", "1002001", 1, "1002001002", "一般户"},
        {1, "", "1002001001", 0, "1002001003", "专用户"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        window->rdoGrpKJ_dsp->button(c.option)->click();
        if (*c.typed) typeInto(window->edtFilter_kj, QString::fromUtf8(c.typed));
        const int option = window->rdoGrpKJ_dsp->itemIndex();  // typing means 显示全部
        const QStringList before = column(window->StrGrd_kj, 1);
        clickCode(QString::fromUtf8(c.clicked), Qt::RightButton);
        ASSERT_NE(window->popKj, nullptr);
        QString proposal;
        onModalNamed(QStringLiteral("frmJcKm2S"), [&](QWidget* w) {
            auto* e = static_cast<TfrmJcKm2S*>(w);
            proposal = e->edtKjdm->text();
            typeInto(e->edtKmmc, QString::fromUtf8(c.name));
            e->btnSave->click();
        });
        window->popKj->actions().at(c.item)->trigger();
        EXPECT_EQ(proposal, QString::fromUtf8(c.proposed));
        EXPECT_EQ(rec.lastText(), "增加成功！");
        const vcl::TStringGrid* g = window->StrGrd_kj;
        EXPECT_EQ(window->rdoGrpKJ_dsp->itemIndex(), option);
        EXPECT_EQ(window->edtFilter_kj->text(), QString());
        EXPECT_EQ(g->cellText(1, g->row()), QString::fromUtf8(c.proposed));
        EXPECT_EQ(g->cellText(2, g->row()).trimmed(), QString::fromUtf8(c.name));
        // Everything the option shows is back, not only what the filter had let through.
        QStringList shown = column(g, 1);
        if (option == 0) {
            EXPECT_EQ(shown.size(), std::stoi(value("select count(*) from kjkmGL")));
        }
        for (const QString& code : before) {
            if (!code.isEmpty()) {
                EXPECT_TRUE(shown.contains(code)) << code.toStdString();
            }
        }
    }
}

TEST_F(ChartEditors, DeletingAnAccountAsksAndRefusesUsedOnes) {
    voucherLine("1002001001", 0, 0, 7);
    clickCode(QStringLiteral("1002"));
    window->btnDel_kjClick();
    EXPECT_EQ(rec.shown[rec.shown.size() - 2].text,
              "1002 银行存款\n\n删除上级科目，其下级也将被一并删除，确认吗？");
    EXPECT_EQ(rec.lastText(),
              "非法：[1002 银行存款] 或其下级已经使用过，不能删除！\r\r如：2024年3月7号凭证");
    EXPECT_EQ(value("select count(*) from kjkmGL"), "9");

    clickCode(QStringLiteral("1002002"));
    const int row = window->StrGrd_kj->row();
    window->btnDel_kjClick();
    EXPECT_EQ(rec.lastText(), "删除成功！");
    EXPECT_EQ(rowOf(window->StrGrd_kj, 1, QStringLiteral("1002002")), -1);
    EXPECT_EQ(window->StrGrd_kj->row(), row);

    // A used sole child gives its data back to its parent.
    clickCode(QStringLiteral("1002001001"));
    window->btnDel_kjClick();
    EXPECT_EQ(rec.lastText(), "删除成功！");
    EXPECT_EQ(value("select kjdm from pzGL"), "1002001");
    EXPECT_EQ(
        window->StrGrd_kj->cellText(7, rowOf(window->StrGrd_kj, 1, QStringLiteral("1002001"))),
        QStringLiteral("是"));
}

TEST_F(ChartEditors, SubjectNamesAreCheckedWithinTheirKind) {
    set().exec("insert into fzkmGL (bh, mc) values (7, '张三 ')");
    std::vector<std::string> said;
    inAuxEditor([this] { window->btnAdd_fzClick(); },
                [&](TfrmJcFz2S* e) {
                    EXPECT_EQ(e->lblTitle->text(), QStringLiteral("增加辅助科目"));
                    EXPECT_EQ(e->lblZtmc->text(), QStringLiteral("账套名称： 甲账套"));
                    EXPECT_FALSE(e->btnAddMore->isEnabled());
                    typeInto(e->edtMC, QStringLiteral("张三"));
                    e->btnSave->click();
                    said.push_back(rec.lastText());
                    fillSubject(e, 4, QStringLiteral("张三"));
                    EXPECT_TRUE(e->edtAddress->isVisibleTo(e));
                    EXPECT_FALSE(e->edtDwmc->isVisibleTo(e));
                    e->btnSave->click();
                    said.push_back(rec.lastText());
                    typeInto(e->edtMC, QStringLiteral("50%公司"));
                    e->btnSave->click();
                    said.push_back(rec.lastText());
                    fillSubject(e, 2, QStringLiteral("张三"));
                    EXPECT_FALSE(e->edtAddress->isVisibleTo(e));
                    EXPECT_TRUE(e->edtRen->isVisibleTo(e));
                    e->rdoGrpWB->button(0)->click();
                    EXPECT_TRUE(e->edtWB2->isVisibleTo(e));
                    e->btnSave->click();
                    said.push_back(rec.lastText());
                    e->rdoGrpWB->button(1)->click();
                    EXPECT_FALSE(e->edtWB2->isVisibleTo(e));
                    e->btnSave->click();
                    said.push_back(rec.lastText());
                    EXPECT_FALSE(e->btnSave->isEnabled()) << "saved: the boxes rest";
                    EXPECT_TRUE(e->btnAddMore->isEnabled());
                    e->btnAddMore->click();
                    EXPECT_EQ(e->edtMC->text(), QString());
                    EXPECT_EQ(e->rdoGrpLB->itemIndex(), 2) << "the kind stays";
                    typeInto(e->edtMC, QStringLiteral("李四"));
                    e->btnSave->click();
                    said.push_back(rec.lastText());
                    e->btnAddExit->click();
                });
    EXPECT_EQ(said,
              (std::vector<std::string>{
                  "请选择一个辅助科目类别。", "[单位]类别里已经有了[张三]，不能再增加了！",
                  "名称里不要包含　*　%\n否则今后在运行一些地方时可能出错！\n\n( 注：名称中需要 % "
                  "时，可用 ％ 替代即可，\n      ％为汉字全角状态下输入的 % )",
                  "选择了外币，就必须输入外币名称！", "保存成功！",
                  "保存成功！\n\n如果需要录入的数据较多，\n可以通过上一界面的 "
                  "[其他快捷－－从外部Excel文件导入]"}));
    // The window shows the kind of the last save with its name chosen.
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 2);
    EXPECT_TRUE(window->rdoGrpFzLb->isEnabled());
    EXPECT_EQ(window->StrGrd_fz->cellText(1, window->StrGrd_fz->row()), QStringLiteral("李四"));
    EXPECT_EQ(JcKjFzAuxKind, -21);
    EXPECT_EQ(window->lblFz1->text(),
              QStringLiteral("△点击左侧某个会计科目，可显示该科目可用的辅助科目"));
    EXPECT_EQ(value("select count(*) from fzkmGL where bh = 5"), "2");
    // The next account click reads the list again.
    clickCode(QStringLiteral("1122"));
    EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), 4);
}

// 增加辅助科目 opens for adding with the kinds, none chosen, holding the keyboard. The first arrow
// chooses the first kind, the next the kind it lands on, as a click does: the kind's help and its
// fields come with it. While adding, 退出 (Alt+Z) is greyed, and Alt+Z, with the "z" the keyboard
// gives it, types nothing into 名称.
TEST_F(ChartEditors, AddingASubjectAnArrowChoosesTheKindAndAltZTypesNothing) {
    bool seen = false;
    inAuxEditor([this] { window->btnAdd_fzClick(); },
                [&](TfrmJcFz2S* e) {
                    seen = true;
                    ASSERT_TRUE(showActive(*e));
                    ASSERT_EQ(e->rdoGrpLB->itemIndex(), -1);
                    ASSERT_FALSE(e->btnAddExit->isEnabled());
                    ASSERT_EQ(KeyboardAt(), "rdoGrpLB_0");
                    KeyThroughTheWindow(e, Qt::Key_Right);
                    EXPECT_EQ(KeyboardAt(), "rdoGrpLB_0");
                    EXPECT_EQ(e->rdoGrpLB->itemIndex(), 0) << "the first arrow takes the first";
                    KeyThroughTheWindow(e, Qt::Key_Right);
                    EXPECT_EQ(KeyboardAt(), "rdoGrpLB_1");
                    EXPECT_EQ(e->rdoGrpLB->itemIndex(), 1);
                    EXPECT_TRUE(e->Memo1->toPlainText().contains(
                        QStringLiteral("●实物名称举例：25cm圆木；等等。")));
                    EXPECT_TRUE(e->edtDwmc->isVisibleTo(e));
                    EXPECT_FALSE(e->edtAddress->isVisibleTo(e));
                    KeyThroughTheWindow(e, Qt::Key_Tab);
                    ASSERT_EQ(KeyboardAt(), "edtMC");
                    TypeThroughTheWindow(e, QStringLiteral("圆木"));
                    KeyThroughTheWindow(e, Qt::Key_Z, Qt::AltModifier);
                    EXPECT_EQ(e->edtMC->text(), QStringLiteral("圆木"));
                    EXPECT_TRUE(e->isVisible());
                });
    EXPECT_TRUE(seen);
}

// The arrows in a group of kinds go in the kinds' order and come round, whatever their places in
// the group's columns. 增加辅助科目 lays its seven kinds in rows of four: Down from 户头 chooses
// 实物, the kind after it (not 单位 below it), and Down from the last kind 摊销或预提 the first.
// 修改会计科目 lays its categories in rows of three: Left from the first, 资产, chooses the last,
// 费用, and Right from there 资产 again.
TEST_F(ChartEditors, ArrowsInAGroupOfKindsGoInTheirOrderAndComeRound) {
    bool seen = false;
    inAuxEditor(
        [this] { window->btnAdd_fzClick(); },
        [&](TfrmJcFz2S* e) {
            seen = true;
            ASSERT_TRUE(showActive(*e));
            ASSERT_EQ(KeyboardAt(), "rdoGrpLB_0");
            KeyThroughTheWindow(e, Qt::Key_Space);
            ASSERT_EQ(e->rdoGrpLB->itemIndex(), 0);
            const struct {
                Qt::Key key;
                int kind;
            } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 6}, {Qt::Key_Down, 0}};
            for (const auto& step : steps) {
                KeyThroughTheWindow(e, step.key);
                EXPECT_EQ(e->rdoGrpLB->itemIndex(), step.kind);
                EXPECT_EQ(KeyboardAt(), "rdoGrpLB_" + std::to_string(step.kind));
            }
            EXPECT_TRUE(e->Memo1->toPlainText().contains(QStringLiteral("●户头名称举例：")))
                << "the kind's help comes with it";
        });
    EXPECT_TRUE(seen);

    clickCode(QStringLiteral("1001"));
    seen = false;
    inAccountEditor("btnModi_kjClick", [&](TfrmJcKm2S* e) {
        seen = true;
        ASSERT_TRUE(showActive(*e));
        ASSERT_EQ(e->rdoGrpLB->itemIndex(), 0);
        e->edtBZ->setFocus();
        KeyThroughTheWindow(e, Qt::Key_Tab);
        ASSERT_EQ(KeyboardAt(), "rdoGrpLB_0");
        KeyThroughTheWindow(e, Qt::Key_Left);
        EXPECT_EQ(e->rdoGrpLB->itemIndex(), 5);
        EXPECT_EQ(KeyboardAt(), "rdoGrpLB_5");
        KeyThroughTheWindow(e, Qt::Key_Right);
        EXPECT_EQ(e->rdoGrpLB->itemIndex(), 0);
        EXPECT_EQ(KeyboardAt(), "rdoGrpLB_0");
    });
    EXPECT_TRUE(seen);
}

namespace {

// The program's boxes shown for real while it lives: each is measured, once up, against the
// window that asked (the modal window beneath it), and closed with Enter, which answers Yes to
// a question.
class BoxesMeasured {
public:
    BoxesMeasured() : scope_(sink_) {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == last_) return;
            last_ = box;
            QWidget* asker = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            texts.push_back(box->text().toStdString());
            for (const LayoutOffender& o :
                 CheckMessageBoxPlace(box, editor ? editor.data() : asker))
                away += (o.fault + QStringLiteral("\n")).toStdString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        watch_.start(20);
    }
    QPointer<QWidget> editor;  // the window the boxes must stand over
    std::vector<std::string> texts;
    std::string away;  // how the boxes stood away from it

private:
    vcl::QtMessageSink sink_;
    ScopedMessageSink scope_;
    QTimer watch_;
    QPointer<QMessageBox> last_;
};

}  // namespace

// The auxiliary-subject editor's boxes open over the editor, wherever it has been moved, as any
// window's boxes do: a refusal and 保存成功！ while adding, the question and 保存成功！ while
// modifying (a user saw 保存成功！ of 增加辅助科目 open at the screen's corner, away from it).
TEST_F(ChartEditors, TheSubjectEditorsBoxesOpenOverTheEditor) {
    voucherLine("1122", subject(7, "张三"));
    const struct {
        const char* what;
        bool add;
        std::vector<std::string> said;
    } cases[] = {
        {"增加辅助科目", true, {"请选择一个辅助科目类别。", "保存成功！"}},
        {"修改辅助科目",
         false,
         {"将【张三】改为【张三丰】\n\n以前用过的这个旧名称也将全部变成改后的名称，确定吗？",
          "保存成功！"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoxesMeasured boxes;
        inAuxEditor(
            [&] {
                if (c.add) {
                    QTest::mouseClick(window->btnAdd_fz, Qt::LeftButton);
                } else {
                    window->rdoGrpFzLb->button(4)->click();
                    click(window->StrGrd_fz, rowOf(window->StrGrd_fz, 1, QStringLiteral("张三")));
                    QTest::mouseClick(window->btnModi_fz, Qt::LeftButton);
                }
            },
            [&](TfrmJcFz2S* e) {
                ASSERT_TRUE(showActive(*e));
                // Moved by the user near the screen's top left corner, away from its centre.
                e->move(e->screen()->availableGeometry().topLeft() + QPoint(40, 30));
                QTest::qWait(20);
                boxes.editor = e;
                if (c.add) {
                    QTest::mouseClick(e->btnSave, Qt::LeftButton);
                    QTest::mouseClick(e->rdoGrpLB->button(4), Qt::LeftButton);
                    typeInto(e->edtMC, QStringLiteral("李四"));
                } else {
                    typeInto(e->edtMC, QStringLiteral("张三丰"));
                }
                QTest::mouseClick(e->btnSave, Qt::LeftButton);
            });
        EXPECT_EQ(boxes.texts, c.said);
        EXPECT_EQ(boxes.away, "");
    }
    EXPECT_EQ(
        value("select group_concat(mc) from (select mc from fzkmGL where bh = 7 order by id)"),
        "张三丰,李四");
}

TEST_F(ChartEditors, RenamingAUsedSubjectAsksAndNoKeepsTheEditorOpen) {
    const int64_t zhang = subject(7, "张三");
    const int64_t dollars = subject(1, "美元户", 1);
    voucherLine("1122", zhang);
    window->rdoGrpFzLb->button(4)->click();
    click(window->StrGrd_fz, 1);
    inAuxEditor(
        [this] { window->btnModi_fzClick(); },
        [&](TfrmJcFz2S* e) {
            EXPECT_EQ(e->lblTitle->text(), QStringLiteral("修改辅助科目"));
            EXPECT_FALSE(e->rdoGrpLB->isVisibleTo(e));
            EXPECT_FALSE(e->btnAddMore->isVisibleTo(e));
            EXPECT_EQ(e->edtMC->text(), QStringLiteral("张三"));
            typeInto(e->edtMC, QStringLiteral("张三丰"));
            rec.answers = {MsgAnswer::No};
            e->btnSave->click();
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(
                rec.lastText(),
                "将【张三】改为【张三丰】\n\n以前用过的这个旧名称也将全部变成改后的名称，确定吗？");
            e->btnSave->click();  // Yes
            EXPECT_FALSE(e->isVisible());
        });
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(value("select mc from fzkmGL where ID = ?", {zhang}), "张三丰");
    EXPECT_EQ(window->StrGrd_fz->cellText(1, 1), QStringLiteral("张三丰"));
    EXPECT_EQ(JcKjFzAuxKind, -23);

    // A 户头 in foreign currency without its name: 是 and an empty box.
    window->rdoGrpFzLb->button(0)->click();
    click(window->StrGrd_fz, rowOf(window->StrGrd_fz, kAuxIdCol, QString::number(dollars)));
    inAuxEditor([this] { window->btnModi_fzClick(); },
                [&](TfrmJcFz2S* e) {
                    EXPECT_EQ(e->rdoGrpWB->itemIndex(), 0);
                    EXPECT_EQ(e->edtWB2->text(), QString());
                    EXPECT_TRUE(e->edtWB2->isVisibleTo(e));
                    EXPECT_TRUE(e->edtBankDetail->isVisibleTo(e));
                    e->btnCancel->click();
                });
    EXPECT_EQ(JcFz2SChanged, 0);
}

TEST_F(ChartEditors, RenamingASubjectUsedOnlyAsACounterpartyAsksNothing) {
    const int64_t partner = subject(7, "甲公司");
    voucherLine("1002001001", 0, partner);
    window->rdoGrpFzLb->button(4)->click();
    click(window->StrGrd_fz, rowOf(window->StrGrd_fz, 1, QStringLiteral("甲公司")));
    rec.answers = {MsgAnswer::No};  // a question would stop the save
    inAuxEditor([this] { QTest::mouseClick(window->btnModi_fz, Qt::LeftButton); },
                [&](TfrmJcFz2S* e) {
                    typeInto(e->edtMC, QStringLiteral("甲有限公司"));
                    QTest::mouseClick(e->btnSave, Qt::LeftButton);
                    EXPECT_FALSE(e->isVisible());
                });
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_FALSE(rec.anyContains("以前用过的这个旧名称"));
    EXPECT_EQ(value("select mc from fzkmGL where ID = ?", {partner}), "甲有限公司");
}

TEST_F(ChartEditors, DeletingASubjectRefusesAUsedOne) {
    const int64_t used = subject(7, "甲公司");
    subject(7, "乙公司");
    openingBalance("1122", used);
    window->rdoGrpFzLb->button(4)->click();
    click(window->StrGrd_fz, rowOf(window->StrGrd_fz, 1, QStringLiteral("甲公司")));
    window->btnDel_fzClick();
    EXPECT_EQ(rec.lastText(), "非法：[甲公司] 已经使用过，不能删除！\r\r如：\r2024年初余额");
    click(window->StrGrd_fz, rowOf(window->StrGrd_fz, 1, QStringLiteral("乙公司")));
    window->btnDel_fzClick();
    EXPECT_EQ(rec.shown[rec.shown.size() - 2].text, "乙公司\n\n确实要删除该辅助科目吗？");
    EXPECT_EQ(rec.lastText(), "删除成功！");
    EXPECT_EQ(column(window->StrGrd_fz, 1), (QStringList{QStringLiteral("甲公司")}));
    EXPECT_EQ(JcKjFzAuxKind, -22);
}

// The help beside the subject editor opens with a table of the kinds each attribute needs.
// Read as the user reads it: every line of the help stands on one line of the box, which
// scrolls sideways, and each √ lies within the width of the heading it stands under, as
// the box's font draws them.
TEST_F(ChartEditors, TheHelpTablesMarksStandUnderTheirKindsHeadings) {
    // Each attribute's line -> the headings its marks stand under.
    std::map<std::string, std::vector<std::string>> marks;
    inAuxEditor([this] { QTest::mouseClick(window->btnAdd_fz, Qt::LeftButton); },
                [&](TfrmJcFz2S* e) {
                    QPlainTextEdit* memo = e->Memo1;
                    EXPECT_TRUE(memo->horizontalScrollBar()->isVisible())
                        << "the box has its horizontal scroll bar";
                    auto* layout = memo->document()->documentLayout();
                    QTextBlock heading;
                    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
                        layout->blockBoundingRect(b);  // lays the line out as it is shown
                        EXPECT_EQ(b.layout()->lineCount(), 1)
                            << "wrapped: " << b.text().toStdString();
                        if (b.text().startsWith(QStringLiteral("核算属性"))) heading = b;
                    }
                    ASSERT_TRUE(heading.isValid());
                    // Where a run of characters of a line is drawn, left and right edge.
                    auto span = [](const QTextBlock& b, int from, int length) {
                        const QTextLine line = b.layout()->lineForTextPosition(from);
                        return std::pair(line.cursorToX(from), line.cursorToX(from + length));
                    };
                    const QStringList kinds = {"户头", "实物",     "项目",      "部门",
                                               "单位", "固定资产", "摊销或预提"};
                    for (QTextBlock b = heading.next(); b.isValid(); b = b.next()) {
                        const QString text = b.text();
                        if (text.isEmpty() || !text.front().isDigit()) continue;
                        auto& under = marks[text.section(QLatin1Char('\t'), 0, 0).toStdString()];
                        for (qsizetype at = text.indexOf(QStringLiteral("√")); at >= 0;
                             at = text.indexOf(QStringLiteral("√"), at + 1)) {
                            const auto [left, right] = span(b, int(at), 1);
                            std::string found = "(none)";
                            for (const QString& kind : kinds) {
                                const int k = int(heading.text().indexOf(kind));
                                const auto [hl, hr] = span(heading, k, int(kind.size()));
                                if (left >= hl - 0.5 && right <= hr + 0.5)
                                    found = kind.toStdString();
                            }
                            under.push_back(found);
                        }
                    }
                    e->btnCancel->click();
                });
    const std::map<std::string, std::vector<std::string>> expected = {
        {"1.户头", {"户头"}},
        {"2.日记账", {"户头", "单位"}},
        {"3.实物", {"实物"}},
        {"4.实物加数量", {"实物"}},
        {"5.项目", {"项目"}},
        {"6.部门", {"部门"}},
        {"7.单位", {"单位"}},
        {"8.固定资产", {"固定资产"}},
        {"9.摊销或预提", {"摊销或预提"}},
    };
    EXPECT_EQ(marks, expected);
}

TEST_F(ChartEditors, F6ShowsTheAccountsWithTheirAttributes) {
    bool shown = false;
    QStringList names;
    inAuxEditor([this] { window->btnAdd_fzClick(); },
                [&](TfrmJcFz2S* e) {
                    onModalNamed(QStringLiteral("frmJcFz2DspKj"), [&](QWidget* w) {
                        shown = true;
                        auto* t = static_cast<TfrmJcFz2DspKj*>(w);
                        for (int r = 1; r < t->StringGrid1->rowCount(); ++r)
                            names << t->StringGrid1->cellText(2, r);
                        QTest::keyClick(t->StringGrid1, Qt::Key_Escape);
                    });
                    QTest::keyClick(e->edtMC, Qt::Key_F6);
                    JcFz2SDbName.clear();
                    QTest::keyClick(e->edtMC, Qt::Key_F6);  // nothing without a set
                });
    EXPECT_TRUE(shown);
    EXPECT_EQ(names, (QStringList{QStringLiteral("    工商银行"), QStringLiteral("        基本户"),
                                  QStringLiteral("    农业银行"), QStringLiteral("应收账款"),
                                  QStringLiteral("固定资产"), QStringLiteral("累计折旧")}));
}

TEST_F(ChartEditors, AUsedAccountsFirstAttributeTakesTheChosenSubjectAndColoursIt) {
    account("2241", "其他应付款", true, 0, 1, 1);
    const int64_t other = subject(7, "其他");
    subject(7, "甲公司");
    voucherLine("2241");
    choose(QStringLiteral("甲账套"));
    window->chkFZ_use->click();
    window->rdoGrpFzLb->button(4)->click();
    const int row = rowOf(window->StrGrd_fz, 1, QStringLiteral("其他"));
    EXPECT_NE(window->AuxCellBackground(1, row), QColor(173, 216, 230));

    QStringList offered;
    clickCode(QStringLiteral("2241"));
    inAccountEditor("btnModi_kjClick", [&](TfrmJcKm2S* e) {
        e->rdoGrpSX->button(7)->click();
        onModalNamed(QStringLiteral("frmJcKm2S_sel1FzID"), [&](QWidget* w) {
            auto* list = vcl::control<QComboBox>(w, QStringLiteral("cmbFzkm"));
            for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
            vcl::control<QPushButton>(w, QStringLiteral("btnYES"))->click();
            EXPECT_EQ(rec.lastText(),
                      "请先选择一个辅助科目！\n\n如果没有，可先去【辅助科目】里增加。");
            list->setCurrentIndex(list->findText(QStringLiteral("其他")));
            vcl::control<QPushButton>(w, QStringLiteral("btnYES"))->click();
        });
        e->btnSave->click();
    });
    EXPECT_EQ(offered, (QStringList{QStringLiteral("甲公司"), QStringLiteral("其他")}));
    EXPECT_EQ(rec.lastText().rfind("修改成功！\r\n\r\n你设置了 [单位] 属性，", 0), 0u);
    EXPECT_EQ(value("select fzdm1 from pzGL where kjdm = '2241'"), std::to_string(other));
    clickCode(QStringLiteral("2241"));
    EXPECT_EQ(window->AuxCellBackground(1, rowOf(window->StrGrd_fz, 1, QStringLiteral("其他"))),
              QColor(173, 216, 230));
}

// The question's note is read-only, yet the keyboard is seen when it comes there (the window
// opens with it there; Shift+Tab from the list of subjects): the note shows its caret.
TEST_F(ChartEditors, TheQuestionsNoteShowsItsCaretWhenTheKeyboardIsThere) {
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);  // a steady caret for the picture
    TfrmJcKm2S_sel1FzID w({.code = "2241", .name = "其他应付款", .newAttr = 4, .subjects = {}});
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(QApplication::focusWidget(), w.Memo1);
    w.cmbFzkm->setFocus();
    QApplication::processEvents();
    const QImage without = w.Memo1->grab().toImage();
    KeyThroughTheWindow(&w, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), w.Memo1);
    const QRect caret = ChangedArea(without, w.Memo1->grab().toImage());
    EXPECT_FALSE(caret.isEmpty()) << "no caret";
    EXPECT_TRUE(w.Memo1->cursorRect()
                    .adjusted(-1, -1, 1, 1)
                    .translated(w.Memo1->viewport()->pos())
                    .contains(caret));
    const QString text = w.Memo1->toPlainText();
    TypeThroughTheWindow(&w, QStringLiteral("x"));
    EXPECT_EQ(w.Memo1->toPlainText(), text);
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
}

// The operator clicks an account, opens 修改科目或设置属性, sets its attribute and saves; the
// account stays the current row. The right half then tells what the account may use now,
// and lists it, without another click on the row.
TEST_F(ChartEditors, TheRightHalfDescribesTheAccountAsItIsOnceItsAttributeIsSaved) {
    account("2202", "应付账款", true, 0, 1, 1);
    subject(7, "甲公司");
    choose(QStringLiteral("甲账套"));
    struct Case {
        const char* code;
        int attribute;  // the button of 属性 the operator clicks
        const char* hint1;
        const char* hint2;
        int kind;
        QStringList names;
    } cases[] = {
        {"2202",
         7,
         "△[2202 应付账款]的属性为：【单位】",
         "　　　　故可以使用以下【单位】中的所有名称",
         4,
         {QStringLiteral("甲公司")}},
        {"1122",
         0,
         "△[1122 应收账款]未设置任何属性，",
         "　　　　故不能使用以下任何的辅助科目",
         -1,
         {QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clickCode(QString::fromLatin1(c.code));
        const int row = window->StrGrd_kj->row();
        onModalNamed(QStringLiteral("frmJcKm2S"), [&](QWidget* w) {
            auto* e = static_cast<TfrmJcKm2S*>(w);
            // On the button's circle: the box is wider than the button's caption.
            QAbstractButton* attribute = e->rdoGrpSX->button(c.attribute);
            QTest::mouseClick(attribute, Qt::LeftButton, {}, QPoint(7, attribute->height() / 2));
            QTest::mouseClick(e->btnSave, Qt::LeftButton);
            if (e->isVisible()) e->btnCancel->click();
        });
        QTest::mouseClick(window->btnModi_kj, Qt::LeftButton);
        EXPECT_EQ(rec.lastText().rfind("修改成功！", 0), 0u) << rec.lastText();
        ASSERT_EQ(window->StrGrd_kj->row(), row);
        EXPECT_EQ(window->StrGrd_kj->cellText(1, row), QString::fromLatin1(c.code));
        EXPECT_EQ(window->lblFz1->text().toStdString(), c.hint1);
        EXPECT_EQ(window->lblFz2->text().toStdString(), c.hint2);
        EXPECT_EQ(window->lblArrow->isVisible(), c.kind >= 0);
        EXPECT_EQ(window->rdoGrpFzLb->itemIndex(), c.kind);
        EXPECT_EQ(column(window->StrGrd_fz, 1), c.names);
    }
    EXPECT_EQ(value("select sx from kjkmGL where dm = '2202'"), "7");
    EXPECT_EQ(value("select sx from kjkmGL where dm = '1122'"), "0");
}
