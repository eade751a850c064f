// The voucher window under the user's mouse and keys while a voucher is added or modified: each
// click on a line tells the window (the line's detail, its balance before the voucher, the
// column's hint), a press slid to another cell puts the cursor where it is let go, a key acts
// only where it was pressed, and a button that turns itself off presses no other.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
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
        showActive(w);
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
        open(w, m.adding);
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
        std::string why;
        if (HasRealPointer(&why)) return;
        if (RealPointerRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
};

TEST_F(PzSrRealPointer, EachClickOnALineAndASlidPressTellTheWindowOfTheCellLetGoOn) {
    TfrmPzSr w;
    open(w, true);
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
        showActive(w);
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
    adding(w);
    // The hint comes up as a real box once the click is handled; Enter's press closes it.
    RealBoxes boxes;
    QString hint;
    onceUp([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
           [&hint](QWidget* box) {
               hint = static_cast<QMessageBox*>(box)->text();
               showActive(*box);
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
    adding(w);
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
        showActive(*lineDialog);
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
    EXPECT_EQ(dialog, QStringLiteral("frmPzSr2"));
    EXPECT_EQ(focus, QStringLiteral("edtFzmc2"));
    EXPECT_FALSE(pickerToo);
    // The field's own F5, pressed and let go there, still opens the picker.
    bool picker = false;
    onModal([&](QWidget* lineDialog) {
        showActive(*lineDialog);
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
    adding(w);
    clickCell(w, vcol::AccountName, 1);
    QString typedInto;
    onModal([&typedInto](QWidget* picker) {
        showActive(*picker);
        if (QWidget* f = KeyboardOf(picker)) {
            typedInto = f->objectName();
            QTest::keyClicks(f, QStringLiteral("1001"));
            QTest::keyPress(f, Qt::Key_Return);
        }
        if (picker->isVisible()) picker->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(typedInto, QStringLiteral("txtInput"));
    LetGoWhereTheKeyboardIs(&w, Qt::Key_Return);
    EXPECT_EQ(w.StringGrid1->cell(vcol::AccountName, 1), "库存现金");
    EXPECT_EQ(cursor(w), std::make_pair(int(vcol::AccountName), 1));
}

// 其他快捷's item chosen with Enter: the window it opens does not act on that Enter's release.
TEST_F(PzSrKeys, AWindowOpenedByEnterFromTheShortcutMenuTakesNothingFromItsRelease) {
    TfrmPzSr w;
    showActive(w);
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
        showActive(*renumber);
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
        adding(w);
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
    adding(w);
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
        showActive(*picker);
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
        adding(w);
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
        EXPECT_TRUE(rec.anyContains("当前凭证号 #3 为空"));
        EXPECT_FALSE(rec.saw("删除完毕！"));
        EXPECT_EQ(stored(d, 2), (Texts{"2202|7|0", "1001|0|7"}));
        EXPECT_EQ(stored(d, 1), (Texts{"2202|0|30", "1001|0|500"}));
    }
}
