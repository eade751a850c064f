// The voucher window under the user's mouse and keys while a voucher is added or modified: each
// click on a line tells the window (the line's detail, its balance before the voucher, the
// column's hint), a press slid to another cell puts the cursor where it is let go, a key acts
// only where it was pressed, and a button that turns itself off presses no other. A step that
// moves the cursor (a refused 保存, 删当前行) tells of the line it moved to as a click does, and a
// one-time hint comes at the press that brings it, before what the press opens.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "VoucherWindowFixture.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/UserInput.h"

namespace {

using Texts = std::vector<std::string>;

class PzSrPointer : public VoucherWindowTest {
protected:
    db::Database d;

    void SetUp() override {
        VoucherWindowTest::SetUp();
        d = addSet({.mc = "甲账套"});
        // 应付账款: 120 at the start of the year, 20 paid in April: 100 at the end of April.
        d.exec("insert into yeGL (year, month, kjdm, ncJE) values (2024, 1, '2202', 120)");
        voucher(d, 1, {{"2202", 20, 0}}, 4);
        // May: voucher 1 owes 30 more and pays 500 in cash, voucher 2 pays 7 of the debt.
        voucher(d, 1, {{"2202", 0, 30}, {"1001", 0, 500}});
        voucher(d, 2, {{"2202", 7, 0}, {"1001", 0, 7}});
        allHintsShown();
    }

    // What the window shows of the line the cursor is on.
    struct Shown {
        std::string code, account, before, hint;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os) {
            *os << "{" << s.code << " | " << s.account << " | " << s.before << " | " << s.hint
                << "}";
        }
    };
    static Shown shown(TfrmPzSr& w) {
        return {w.lblKjdm->text().toStdString(), w.lblYE1->text().toStdString(),
                w.lblYE3->text().toStdString(), w.Panel6->text().toStdString()};
    }
    static QPoint at(TfrmPzSr& w, int col, int row) { return cellCentre(w.StringGrid1, col, row); }

    // The voucher window opened on voucher 2 of May and put into adding (新增一笔, a new
    // voucher 3 with the two lines below) or modifying (修改本笔, voucher 2 as stored).
    void open(TfrmPzSr& w, bool adding) {
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(w.edtPzh->text(), QStringLiteral("2"));
        QTest::mouseClick(adding ? w.btnAdd1 : w.btnModi, Qt::LeftButton);
        if (adding) {
            ASSERT_EQ(w.edtPzh->text(), QStringLiteral("3"));
            fillLine(w, 1, "2202", "7", "");
            fillLine(w, 2, "1001", "", "7");
        }
        ASSERT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "2202");
        ASSERT_EQ(w.StringGrid1->cell(vcol::AccountCode, 2), "1001");
    }
};

const char* const kSummaryHint = "直接输入或按 F5 调出选择摘要的界面";
const char* const kAccountHint =
    "直接输入代码/拼音码/五笔码，或 回车 或 F5 调出会计科目选择界面(回车仅新增时有效)";
const char* const kAmountHint = "按等号键 = 调出计算器；按空格键自动借贷平衡";

}  // namespace

TEST_F(PzSrPointer, WhileAddingOrModifyingEachClickShowsItsLinesDetailBalanceAndHint) {
    // Before voucher 3 应付账款 stands at 100 + 30 - 7 = 123 and the cash at -507; before
    // voucher 2 at 130 and -500.
    struct Mode {
        bool adding;
        const char* payables;
        const char* cash;
    } modes[] = {{true, "至本笔前余额：123.00", "至本笔前余额：-507.00"},
                 {false, "至本笔前余额：130.00", "至本笔前余额：-500.00"}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.adding ? "adding" : "modifying");
        TfrmPzSr w;
        ASSERT_NO_FATAL_FAILURE(open(w, m.adding));
        vcl::TStringGrid* g = w.StringGrid1;
        const Shown payables{"会计代码：2202", "2202　应付账款：", m.payables, ""};
        const Shown cash{"会计代码：1001", "1001　库存现金：", m.cash, ""};
        struct Click {
            int col, row;
            Shown seen;
            const char* hint;
        } clicks[] = {{vcol::AccountName, 2, cash, kAccountHint},
                      {vcol::AccountName, 1, payables, kAccountHint},
                      {vcol::Credit, 2, cash, kAmountHint},
                      {vcol::Summary, 1, payables, kSummaryHint},
                      {vcol::Debit, 1, payables, kAmountHint}};
        for (const Click& c : clicks) {
            SCOPED_TRACE("clicked on column " + std::to_string(c.col) + " of line " +
                         std::to_string(c.row));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at(w, c.col, c.row));
            EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(c.col, c.row));
            Shown want = c.seen;
            want.hint = c.hint;
            EXPECT_EQ(shown(w), want);
        }
        // Pressed on line 1's account, slid over line 2's account and let go on its debit: the
        // cursor, the window's account of it and the next figure typed are on the debit.
        SlipGridClick(g, vcol::AccountName, 1, vcol::Debit, 2);
        EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(int(vcol::Debit), 2));
        Shown want = cash;
        want.hint = kAmountHint;
        EXPECT_EQ(shown(w), want);
        TypeWhereTheKeyboardIs(&w, QStringLiteral("12"));
        EXPECT_EQ(g->cell(vcol::Debit, 2), "12");
        EXPECT_EQ(g->cell(vcol::AccountName, 1), "应付账款");
        EXPECT_EQ(g->cell(vcol::AccountName, 2), "库存现金");
    }
}

// The same with the real pointer under an X server of its own (ctest -L xvfb).
class PzSrRealPointer : public PzSrPointer {
protected:
    void SetUp() override {
        PzSrPointer::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

TEST_F(PzSrRealPointer, EachClickOnALineAndASlidPressTellTheWindowOfTheCellLetGoOn) {
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(open(w, true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    vcl::TStringGrid* g = w.StringGrid1;
    ASSERT_TRUE(RealClick(g->viewport(), at(w, vcol::AccountName, 2)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w.lblKjdm->text() == QStringLiteral("会计代码：1001"); }));
    EXPECT_EQ(w.lblYE3->text(), QStringLiteral("至本笔前余额：-507.00"));
    EXPECT_EQ(w.Panel6->text(), QString::fromUtf8(kAccountHint));
    ASSERT_TRUE(RealClick(g->viewport(), at(w, vcol::Summary, 1)));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w.lblKjdm->text() == QStringLiteral("会计代码：2202"); }));
    EXPECT_EQ(w.lblYE3->text(), QStringLiteral("至本笔前余额：123.00"));
    EXPECT_EQ(w.Panel6->text(), QString::fromUtf8(kSummaryHint));
    const RealDragResult slid =
        RealDrag(g->viewport(), at(w, vcol::AccountName, 1), g->viewport(), at(w, vcol::Debit, 2));
    ASSERT_TRUE(slid.released);
    EXPECT_TRUE(QTest::qWaitFor([&] { return g->col() == vcol::Debit && g->row() == 2; }));
    EXPECT_EQ(w.lblKjdm->text(), QStringLiteral("会计代码：1001"));
    EXPECT_EQ(w.Panel6->text(), QString::fromUtf8(kAmountHint));
    TypeWhereTheKeyboardIs(&w, QStringLiteral("12"));
    EXPECT_EQ(g->cell(vcol::Debit, 2), "12");
    EXPECT_EQ(g->cell(vcol::AccountName, 1), "应付账款");
}

// A press whose one-time hint comes up before the real release: the box takes the release, and
// once it is closed the window tells of the line pressed.
TEST_F(PzSrRealPointer, AHintBoxThatTakesTheReleaseLeavesThePanelsOnTheLinePressed) {
    IniDeleteKey(root + "cw.ini", ini::first::Section, ini::first::PzAddKj);
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(open(w, true));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    vcl::TStringGrid* g = w.StringGrid1;
    ASSERT_TRUE(RealClick(g->viewport(), at(w, vcol::Summary, 1)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.lblKjdm->text() == QStringLiteral("会计代码：2202"); }));
    RealBoxes boxes(false);
    ASSERT_TRUE(RealPressAndLetGo(g->viewport(), at(w, vcol::AccountName, 2)));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].rfind("输入会计科目的方法：", 0), 0u);
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(int(vcol::AccountName), 2));
    EXPECT_EQ(shown(w),
              (Shown{"会计代码：1001", "1001　库存现金：", "至本笔前余额：-507.00", kAccountHint}));
}

namespace {

// Keys as the user's hand gives them, where the keyboard is.
class PzSrKeys : public PzSrPointer {
protected:
    void SetUp() override {
        PzSrPointer::SetUp();
        d.exec(
            "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values "
            "('1012', '其他货币资金', 1, 1, 0, 0, 2, 0)");
    }
    // A new voucher with the cursor put on a cell by a click.
    void adding(TfrmPzSr& w) {
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
        ASSERT_EQ(w.edtPzh->text(), QStringLiteral("3"));
    }
    static void clickCell(TfrmPzSr& w, int col, int row) {
        QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {}, at(w, col, row));
        ASSERT_EQ(std::make_pair(w.StringGrid1->col(), w.StringGrid1->row()),
                  std::make_pair(col, row));
    }
    static std::pair<int, int> cursor(TfrmPzSr& w) {
        return {w.StringGrid1->col(), w.StringGrid1->row()};
    }
};

}  // namespace

// The one-time hint a click on the summary brings up, closed by Enter's press: the release of
// that Enter comes to the grid and moves nothing; the summary typed then stays a summary.
TEST_F(PzSrKeys, AHintBoxClosedByEntersPressLeavesTheCursorWhereTheUserPressed) {
    IniDeleteKey(root + "cw.ini", ini::runparams::Section, ini::runparams::ImeChn);
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(adding(w));
    // The hint comes up as a real box once the click is handled; Enter's press closes it.
    RealBoxes boxes;
    QString hint;
    onceUp([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
           [&hint](QWidget* box) {
               ASSERT_TRUE(showActive(*box));
               hint = static_cast<QMessageBox*>(box)->text();
               QTest::keyPress(KeyboardOf(box), Qt::Key_Return);
           });
    QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {}, at(w, vcol::Summary, 1));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !hint.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(hint.startsWith(QStringLiteral("如果需要在摘要处自动出现一种固定的输入法，")));
    LetGoWhereTheKeyboardIs(&w, Qt::Key_Return);
    EXPECT_EQ(cursor(w), std::make_pair(int(vcol::Summary), 1));
    TypeWhereTheKeyboardIs(&w, QStringLiteral("cash"));
    EXPECT_EQ(w.StringGrid1->cell(vcol::Summary, 1), "cash");
    EXPECT_EQ(w.StringGrid1->cell(vcol::AccountName, 1), "");
}

// F5 on a journal line's amount opens the line dialog on its press; the same F5's release
// reaches the dialog's counterparty field, whose own F5 opens the unit picker: one key, one
// window.
TEST_F(PzSrKeys, F5OnAJournalLinesAmountOpensOneWindow) {
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(adding(w));
    fillLine(w, 1, "1012", "100", "");
    clickCell(w, vcol::Debit, 1);
    QString dialog, focus;
    bool pickerToo = false;
    auto closeLineDialog = [](QWidget* lineDialog) {
        QTest::mouseClick(vcl::control<QPushButton>(lineDialog, QStringLiteral("btnCancel")),
                          Qt::LeftButton);
        if (lineDialog->isVisible()) lineDialog->close();
    };
    onModal([&](QWidget* lineDialog) {
        ASSERT_TRUE(showActive(*lineDialog));
        dialog = lineDialog->objectName();
        if (QWidget* f = KeyboardOf(lineDialog)) {
            focus = f->objectName();
            UnexpectedModal guard;
            QTest::keyRelease(f, Qt::Key_F5);  // the release of the F5 that opened the dialog
            QApplication::processEvents();
            pickerToo = guard.seen();
        }
        closeLineDialog(lineDialog);
    });
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(dialog, QStringLiteral("frmPzSr2"));
    EXPECT_EQ(focus, QStringLiteral("edtFzmc2"));
    EXPECT_FALSE(pickerToo);
    // The field's own F5, pressed and let go there, still opens the picker.
    bool picker = false;
    onModal([&](QWidget* lineDialog) {
        ASSERT_TRUE(showActive(*lineDialog));
        onModal([&](QWidget* unitPicker) {
            picker = unitPicker != lineDialog;
            unitPicker->close();
        });
        QTest::keyClick(KeyboardOf(lineDialog), Qt::Key_F5);
        closeLineDialog(lineDialog);
    });
    LetGoWhereTheKeyboardIs(&w, Qt::Key_F5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(picker);
}

// An account taken from the picker by Enter in its search box: the release of that Enter comes
// to the voucher's grid and moves nothing, as when the account is taken from the list.
TEST_F(PzSrKeys, APickerConfirmedByEnterInItsSearchBoxLeavesTheCursorOnTheAccount) {
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(adding(w));
    clickCell(w, vcol::AccountName, 1);
    QString typedInto;
    onModal([&typedInto](QWidget* picker) {
        ASSERT_TRUE(showActive(*picker));
        if (QWidget* f = KeyboardOf(picker)) {
            typedInto = f->objectName();
            QTest::keyClicks(f, QStringLiteral("1001"));
            QTest::keyPress(f, Qt::Key_Return);
        }
        if (picker->isVisible()) picker->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(typedInto, QStringLiteral("txtInput"));
    LetGoWhereTheKeyboardIs(&w, Qt::Key_Return);
    EXPECT_EQ(w.StringGrid1->cell(vcol::AccountName, 1), "库存现金");
    EXPECT_EQ(cursor(w), std::make_pair(int(vcol::AccountName), 1));
}

// 其他快捷's item chosen with Enter: the window it opens does not act on that Enter's release.
TEST_F(PzSrKeys, AWindowOpenedByEnterFromTheShortcutMenuTakesNothingFromItsRelease) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    std::string focusAfter;
    bool opened = false;
    onceUp([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
           [](QWidget* popup) {
               auto* menu = static_cast<QMenu*>(popup);
               for (int i = 0; i < menu->actions().size(); ++i) {
                   QTest::keyClick(menu, Qt::Key_Down);
                   if (menu->activeAction() &&
                       menu->activeAction()->text() == QStringLiteral("任意修改凭证号"))
                       break;
               }
               if (menu->activeAction())
                   QTest::keyPress(menu, Qt::Key_Return);
               else
                   menu->close();
           });
    onModal([&](QWidget* renumber) {
        ASSERT_TRUE(showActive(*renumber));
        opened = renumber->objectName() == QStringLiteral("frmPzSr_modiPzh");
        QTest::keyRelease(KeyboardOf(renumber), Qt::Key_Return);
        QApplication::processEvents();
        focusAfter = KeyboardOf(renumber)->objectName().toStdString();
        renumber->close();
    });
    QTest::mouseClick(w.btnOther, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(focusAfter, "edtM");
}

// 保存 turns itself off: "保存成功！" closed with Enter, then Enter twice where the keyboard is;
// likewise 放弃 after its question. No other button is pressed: 操作说明 does not open.
TEST_F(PzSrKeys, EnterAfterSaveOrCancelPressesNoOtherButton) {
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "保存" : "放弃");
        TfrmPzSr w;
        ASSERT_NO_FATAL_FAILURE(adding(w));
        fillLine(w, 1, "2202", "7", "");
        fillLine(w, 2, "1001", "", "7");
        w.EntryModified = true;
        RealBoxes boxes;
        QPushButton* button = save ? w.btnSave : w.btnCancel;
        button->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_FALSE(boxes.texts.empty());
        EXPECT_EQ(boxes.texts.back(), save ? "保存成功！" : "确实要放弃吗？");
        EXPECT_FALSE(button->isEnabled());
        UnexpectedModal guard;
        for (int i = 0; i < 2; ++i) TypeWhereTheKeyboardIs(&w, QStringLiteral("\r"));
        EXPECT_FALSE(guard.seen()) << guard.title().toStdString();
        EXPECT_EQ(boxes.texts.size(), 1u);
        EXPECT_TRUE(w.isVisible());
        if (save) {
            EXPECT_EQ(stored(d, 3), (Texts{"2202|7|0", "1001|0|7"}));
        }
    }
}

// An amount typed before the account, the account then taken (by its code and Enter, or from
// the picker): the line's amounts go with the old account, and the totals say so at once; the
// panel tells of the account taken, and of the line 新增一行 puts the cursor on.
TEST_F(PzSrKeys, TheTotalsAndTheLinePanelFollowAnAccountTakenAndALineAdded) {
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(adding(w));
    auto trimmed = [](const QLabel* l) { return l->text().trimmed().toStdString(); };
    clickCell(w, vcol::AccountName, 1);
    TypeWhereTheKeyboardIs(&w, QStringLiteral("1002"));
    clickCell(w, vcol::Debit, 1);
    TypeWhereTheKeyboardIs(&w, QStringLiteral("5000"));
    EXPECT_EQ(trimmed(w.Panel3), "5,000.00");

    clickCell(w, vcol::AccountName, 1);
    PressKey(w.StringGrid1->editor(), Qt::Key_Return);
    ASSERT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "1002");
    EXPECT_EQ(QString::fromStdString(w.StringGrid1->cell(vcol::Debit, 1)).toDouble(), 0);
    EXPECT_EQ(trimmed(w.Panel3), "0.00");
    EXPECT_EQ(trimmed(w.Panel4), "0.00");
    EXPECT_EQ(trimmed(w.Panel9), "");
    EXPECT_EQ(shown(w).code, "会计代码：1002");
    EXPECT_EQ(shown(w).before, "至本笔前余额：0.00");

    // 新增一行: the cursor is on line 2, which has no account yet; the hint is the one the
    // button leaves.
    clickCell(w, vcol::Debit, 1);
    TypeWhereTheKeyboardIs(&w, QStringLiteral("7"));
    QTest::mouseClick(w.btnAdd2, Qt::LeftButton);
    ASSERT_EQ(cursor(w), std::make_pair(int(vcol::Summary), 2));
    EXPECT_FALSE(w.lblKjdm->isVisible());
    EXPECT_TRUE(!w.lblYE3->isVisible() || w.lblYE3->text().isEmpty()) << shown(w).before;
    EXPECT_EQ(shown(w).hint, "若需对各行排序，可用鼠标按住行号并拖动到需要的位置即可。");

    // Line 2's account from the picker: the cash stands at -507 before voucher 3.
    clickCell(w, vcol::AccountName, 2);
    onModal([](QWidget* picker) {
        ASSERT_TRUE(showActive(*picker));
        if (QWidget* f = KeyboardOf(picker)) {
            QTest::keyClicks(f, QStringLiteral("1001"));
            QTest::keyClick(f, Qt::Key_Return);
        }
        if (picker->isVisible()) picker->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(w.StringGrid1->cell(vcol::AccountCode, 2), "1001");
    EXPECT_EQ(shown(w).code, "会计代码：1001");
    EXPECT_EQ(shown(w).before, "至本笔前余额：-507.00");

    // 删当前行 on line 1: the cash line comes under the cursor, and the panel tells of it.
    clickCell(w, vcol::Summary, 1);
    ASSERT_EQ(shown(w).code, "会计代码：1002");
    QTest::mouseClick(w.btnDel2, Qt::LeftButton);
    ASSERT_EQ(w.StringGrid1->cell(vcol::AccountCode, 1), "1001");
    EXPECT_EQ(cursor(w), std::make_pair(int(vcol::AccountName), 1));
    EXPECT_EQ(shown(w).code, "会计代码：1001");
    EXPECT_EQ(shown(w).before, "至本笔前余额：-507.00");
    EXPECT_EQ(shown(w).hint, kAccountHint);
}

// A new voucher given up (放弃, or 删除本笔 while adding) leaves its number empty: 修改本笔 and
// 删除本笔 there act on that empty number, never on the voucher shown before 新增一笔.
TEST_F(PzSrKeys, AVoucherGivenUpWhileAddedLeavesNoOtherVoucherToChangeOrDelete) {
    for (const bool byDelete : {false, true}) {
        SCOPED_TRACE(byDelete ? "删除本笔" : "放弃");
        TfrmPzSr w;
        ASSERT_NO_FATAL_FAILURE(adding(w));
        clickCell(w, vcol::Summary, 1);
        TypeWhereTheKeyboardIs(&w, QStringLiteral("abc"));
        rec.shown.clear();
        QTest::mouseClick(byDelete ? w.btnDel1 : w.btnCancel, Qt::LeftButton);  // asked: Yes
        ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Browsing);
        EXPECT_EQ(w.edtPzh->text(), QStringLiteral("3"));
        EXPECT_EQ(w.StringGrid1->cell(vcol::Summary, 1), "");

        QTest::mouseClick(w.btnModi, Qt::LeftButton);
        EXPECT_TRUE(rec.anyContains("若要修改凭证，需要先输入：年、月、凭证号"));
        EXPECT_EQ(w.Entry.EntryMode, VoucherEntryMode::Browsing);

        // 删除本笔: asked, then told number 3 is empty and asked whether to close the gap: No.
        rec.questions = {MsgAnswer::Yes, MsgAnswer::No};
        QTest::mouseClick(w.btnDel1, Qt::LeftButton);
        EXPECT_TRUE(rec.anyContains("当前凭证号 2024年5月 #3 为空"));
        EXPECT_FALSE(rec.saw("删除完毕！"));
        EXPECT_EQ(stored(d, 2), (Texts{"2202|7|0", "1001|0|7"}));
        EXPECT_EQ(stored(d, 1), (Texts{"2202|0|30", "1001|0|500"}));
    }
}

namespace {

const char* const kExtraDataHint = "按回车 或 F5 调出辅助账输入界面(回车仅有金额时有效)";

// The voucher window with a journal account (1012, kept per holder) and a quantity account
// (1405, kept in 吨) beside the chart, and two holders and a material to choose from.
class PzSrPanels : public PzSrKeys {
protected:
    void SetUp() override {
        PzSrKeys::SetUp();
        d.exec(
            "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values "
            "('1405', '库存商品', 1, 1, 0, 0, 4, 0)");
        d.exec(
            "insert into fzkmGL (bh, mc, sx, dwmc) values (1, '乙公司', 0, ''), (3, '钢材', 0, "
            "'吨')");
    }
    int64_t subject(const std::string& mc) {
        return d.scalar("select id from fzkmGL where mc = ?", {mc}).asInteger();
    }
    // A line's subject as the picker leaves it.
    void withSubject(TfrmPzSr& w, int row, const std::string& mc) {
        vcl::TStringGrid* g = w.StringGrid1;
        g->setCell(vcol::AuxName, row, mc);
        g->setCell(vcol::AuxId, row, std::to_string(subject(mc)));
    }
    // A line's counterparty and bill as the line dialog leaves them.
    void withCounterparty(TfrmPzSr& w, int row, const std::string& mc) {
        vcl::TStringGrid* g = w.StringGrid1;
        g->setCell(vcol::CounterId, row, std::to_string(subject(mc)));
        g->setCell(vcol::CounterName, row, mc);
        g->setCell(vcol::BillType, row, "支票");
        g->setCell(vcol::BillNo, row, "No.8");
    }
    static std::vector<std::string> journal(TfrmPzSr& w) {
        std::vector<std::string> out;
        for (const QLabel* l : {w.lblRjz1, w.lblRjz2, w.lblRjz3})
            out.push_back(l->isVisible() ? l->text().toStdString() : "(hidden)");
        return out;
    }
};

}  // namespace

// A step that puts the cursor on a line tells of that line: a refused 保存 moves the cursor to
// the line it refuses, and 删当前行 on the credit column leaves it on the line that came up
// under it. The current-line panel, the balance before the voucher and the hint follow, as
// for a click on that cell.
TEST_F(PzSrPanels, EveryStepThatPutsTheCursorOnALineTellsOfThatLine) {
    struct Step {
        const char* what;
        std::function<void(TfrmPzSr&)> line2;
        std::pair<int, int> from;
        QPushButton* TfrmPzSr::*button;
        const char* message;  // the start of the refusal, if any
        std::pair<int, int> to;
        Shown seen;
    } steps[] = {
        {"保存 refused for a line without amounts",
         [](TfrmPzSr& w) { fillLine(w, 2, "1001", "", ""); },
         {vcol::Debit, 1},
         &TfrmPzSr::btnSave,
         "对[第 2 行]的提醒：",
         {vcol::Debit, 2},
         {"会计代码：1001", "1001　库存现金：", "至本笔前余额：-507.00", kAmountHint}},
        {"保存 refused for a journal line without its counterparty",
         [this](TfrmPzSr& w) {
             fillLine(w, 2, "1012", "", "7");
             withSubject(w, 2, "乙公司");
         },
         {vcol::Summary, 1},
         &TfrmPzSr::btnSave,
         "第2行非法！",
         {vcol::Credit, 2},
         {"会计代码：1012", "1012　乙公司：", "至本笔前余额：0.00", kExtraDataHint}},
        {"删当前行 on the credit column",
         [](TfrmPzSr& w) { fillLine(w, 2, "1001", "", "7"); },
         {vcol::Credit, 1},
         &TfrmPzSr::btnDel2,
         nullptr,
         {vcol::Credit, 1},
         {"会计代码：1001", "1001　库存现金：", "至本笔前余额：-507.00", kAmountHint}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        TfrmPzSr w;
        ASSERT_NO_FATAL_FAILURE(adding(w));
        fillLine(w, 1, "2202", "7", "");
        st.line2(w);
        clickCell(w, st.from.first, st.from.second);
        ASSERT_EQ(shown(w).code, "会计代码：2202");
        const size_t said = rec.shown.size();
        QTest::mouseClick(w.*st.button, Qt::LeftButton);
        if (st.message) {
            ASSERT_EQ(rec.shown.size(), said + 1);
            EXPECT_EQ(rec.lastText().rfind(st.message, 0), 0u) << rec.lastText();
        }
        EXPECT_EQ(cursor(w), st.to);
        EXPECT_EQ(shown(w), st.seen);
    }
}

// A subject taken from the picker for a journal line empties the line's counterparty and bill:
// the panel shows them empty and the balance of the account with the subject; 保存 then asks
// for the counterparty the panel shows missing.
TEST_F(PzSrPanels, ASubjectTakenLeavesNoErasedCounterpartyOnThePanel) {
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(adding(w));
    fillLine(w, 1, "2202", "7", "");
    fillLine(w, 2, "1012", "", "7");
    withCounterparty(w, 2, "乙公司");
    clickCell(w, vcol::AuxName, 2);
    ASSERT_EQ(journal(w),
              (std::vector<std::string>{"对方单位：乙公司", "票据类型：支票", "票据号码：No.8"}));
    ASSERT_EQ(shown(w).before, "");  // no subject yet: no balance

    onModalNamed(QStringLiteral("frmSelect2"), [](QWidget* picker) {
        ASSERT_TRUE(showActive(*picker));
        auto* list = vcl::control<vcl::TStringGrid>(picker, QStringLiteral("StringGrid1"));
        for (int r = 1; list && r < list->rowCount(); ++r)
            if (list->cell(4, r) == "甲公司") {
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, 4, r));
                break;
            }
        if (picker->isVisible()) picker->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(w.StringGrid1->cell(vcol::AuxName, 2), "甲公司");
    EXPECT_EQ(w.StringGrid1->cell(vcol::CounterId, 2), "0");
    EXPECT_EQ(journal(w), (std::vector<std::string>{"对方单位：", "票据类型：", "票据号码："}));
    EXPECT_EQ(shown(w), (Shown{"会计代码：1012", "1012　甲公司：", "至本笔前余额：0.00",
                               "按回车 或 F5 调出辅助科目选择界面(回车仅新增时有效)"}));

    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(rec.lastText().rfind("第2行非法！", 0), 0u) << rec.lastText();
    EXPECT_NE(rec.lastText().find("需要录入额外的辅助账数据"), std::string::npos);
    EXPECT_EQ(cursor(w), std::make_pair(int(vcol::Credit), 2));
    EXPECT_EQ(journal(w), (std::vector<std::string>{"对方单位：", "票据类型：", "票据号码："}));
    EXPECT_EQ(shown(w).hint, kExtraDataHint);
}

// A click whose press brings up a one-time hint: the box takes the release, and with it the
// grid's click; once it is closed the panel, the balance and the hint tell of the line
// pressed, and a second click on that cell tells of it still.
TEST_F(PzSrPanels, AClickThatBringsAHintTellsOfTheLinePressed) {
    IniDeleteKey(root + "cw.ini", ini::first::Section, ini::first::PzAddKj);
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(adding(w));
    fillLine(w, 1, "2202", "7", "");
    fillLine(w, 2, "1001", "", "7");
    clickCell(w, vcol::Summary, 1);
    ASSERT_EQ(shown(w).code, "会计代码：2202");
    const Shown cash{"会计代码：1001", "1001　库存现金：", "至本笔前余额：-507.00", kAccountHint};
    RealBoxes boxes;
    clickCell(w, vcol::AccountName, 2);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].rfind("输入会计科目的方法：", 0), 0u);
    EXPECT_EQ(shown(w), cash);
    clickCell(w, vcol::AccountName, 2);
    EXPECT_EQ(shown(w), cash);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// A key whose column has a one-time hint due: the hint comes first, at the key's press, and
// then the picker or the line dialog the same key opens, left here with Esc; no box follows.
TEST_F(PzSrPanels, AKeysHintComesBeforeTheWindowTheKeyOpens) {
    struct Case {
        const char* what;
        const char* hintKey;
        int col;
        std::string code, subject, debit;
        Qt::Key key;
        const char* hint;
        const char* window;
    } cases[] = {
        {"F5 on 辅助科目", ini::first::PzAddFz, vcol::AuxName, "1122", "", "7", Qt::Key_F5,
         "输入辅助科目的方法：", "frmSelect2"},
        {"Enter on 辅助科目", ini::first::PzAddFz, vcol::AuxName, "1122", "", "7", Qt::Key_Return,
         "输入辅助科目的方法：", "frmSelect2"},
        {"F5 on the debit of a line kept in quantities", ini::first::PzAddJe, vcol::Debit, "1405",
         "钢材", "100", Qt::Key_F5, "输入【数量、单价】[或外币、汇率]的方法：", "frmPzSr2"},
        {"Enter on the debit of a line kept in quantities", ini::first::PzAddJe, vcol::Debit,
         "1405", "钢材", "100", Qt::Key_Return, "输入【数量、单价】[或外币、汇率]的方法：",
         "frmPzSr2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IniDeleteKey(root + "cw.ini", ini::first::Section, c.hintKey);
        TfrmPzSr w;
        ASSERT_NO_FATAL_FAILURE(adding(w));
        fillLine(w, 1, "2202", "", c.debit);
        fillLine(w, 2, c.code, c.debit, "");
        if (!c.subject.empty()) withSubject(w, 2, c.subject);
        // The cell is reached by a key from the line above, whose column has no hint due.
        clickCell(w, c.col, 1);
        PressKey(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(cursor(w), std::make_pair(c.col, 2));
        // Real boxes, each answered with Enter once it is up; the window the key opens is
        // left with Esc.
        vcl::QtMessageSink real;
        const ScopedMessageSink realBoxes(real);
        std::vector<std::string> boxes, boxesBefore;
        bool opened = false;
        onModalNamed(QStringLiteral("MessageBox"), [&](QWidget* box) {
            boxes.push_back(static_cast<QMessageBox*>(box)->text().toStdString());
            ASSERT_TRUE(showActive(*box));
            QTest::keyClick(KeyboardOf(box), Qt::Key_Return);
        });
        onModalNamed(QString::fromLatin1(c.window), [&](QWidget* window) {
            boxesBefore = boxes;
            ASSERT_TRUE(showActive(*window));
            opened = true;
            QTest::keyClick(KeyboardOf(window), Qt::Key_Escape);
            if (window->isVisible()) window->close();
        });
        QTest::keyClick(QApplication::focusWidget(), c.key);
        UnexpectedModal after;
        QApplication::processEvents();
        EXPECT_FALSE(after.seen()) << "a box after the window: " << after.title().toStdString();
        ASSERT_TRUE(opened);
        EXPECT_EQ(boxesBefore.size(), 1u);
        if (!boxesBefore.empty()) {
            EXPECT_EQ(boxesBefore[0].rfind(c.hint, 0), 0u) << boxesBefore[0];
        }
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(cursor(w), std::make_pair(c.col, 2));
    }
}

// Chinese typed first into 摘要 comes from the input method, as its processed key and then the
// text: the 摘要 hint comes at that key, before the text lands; the text lands whole, and the
// Enter that follows moves on to 会计科目 as any Enter does.
TEST_F(PzSrPanels, TextComposedFirstIntoTheSummaryBringsItsHintBeforeItLands) {
    IniDeleteKey(root + "cw.ini", ini::runparams::Section, ini::runparams::ImeChn);
    TfrmPzSr w;
    ASSERT_NO_FATAL_FAILURE(adding(w));
    // From the year through the month, the day, the number and the attachments into 摘要.
    for (int field = 0; field < 5; ++field) TypeWhereTheKeyboardIs(&w, QStringLiteral("\r"));
    ASSERT_EQ(cursor(w), std::make_pair(int(vcol::Summary), 1));
    ASSERT_TRUE(KeyboardIn(w.StringGrid1));
    vcl::QtMessageSink real;
    const ScopedMessageSink boxes(real);
    QString hint;
    std::string summaryThen = "(no box)";
    onModalNamed(QStringLiteral("MessageBox"), [&](QWidget* box) {
        summaryThen = w.StringGrid1->cell(vcol::Summary, 1);
        ASSERT_TRUE(showActive(*box));
        hint = static_cast<QMessageBox*>(box)->text();
        QTest::keyClick(KeyboardOf(box), Qt::Key_Return);
    });
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("提取现金"));
    QApplication::sendEvent(QApplication::focusWidget(), &composed);
    ASSERT_TRUE(hint.startsWith(QStringLiteral("如果需要在摘要处自动出现一种固定的输入法，")))
        << hint.toStdString();
    EXPECT_EQ(summaryThen, "");
    EXPECT_EQ(w.StringGrid1->cell(vcol::Summary, 1), "提取现金");
    UnexpectedModal guard;
    TypeWhereTheKeyboardIs(&w, QStringLiteral("\r"));
    EXPECT_FALSE(guard.seen()) << guard.title().toStdString();
    EXPECT_EQ(cursor(w), std::make_pair(int(vcol::AccountName), 1));
    EXPECT_EQ(w.StringGrid1->cell(vcol::Summary, 1), "提取现金");
}
