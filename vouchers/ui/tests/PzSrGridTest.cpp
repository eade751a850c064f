// The voucher grid driven as an operator drives it: keys sent to StringGrid1, the pickers,
// dialogs and views they open found by their component names, the cells read back.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

#include "VoucherWindowFixture.h"
#include "accountsets/ui/AccountSetWindows.h"
#include "core/IniKeys.h"
#include "platform/text/Number.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "testsupport/TypedFigures.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/WindowManagerHeld.h"
#include "testsupport/ui/XTestInput.h"
#include "vouchers/LineData.h"
#include "vouchers/VoucherGridKeys.h"
#include "vouchers/ui/MyPzSr2.h"

namespace {

using Texts = std::vector<std::string>;

class PzSrGrid : public VoucherWindowTest {
protected:
    db::Database d;

    void SetUp() override {
        VoucherWindowTest::SetUp();
        LastUnitPrice = LastExchangeRate = 0;
        d = addSet({.mc = "甲账套"});
        d.exec(
            "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values "
            "('1405', '库存商品', 1, 1, 0, 0, 4, 0), ('1012', '其他货币资金', 1, 1, 0, 0, 2, 0)");
        d.exec("update kjkmGL set py = 'kcxj', wb = 'dlgq' where dm = '1001'");
        d.exec(
            "insert into fzkmGL (bh, mc, sx, dwmc, wbMC) values (3, '钢材', 0, '吨', ''), "
            "(1, '美国客户', 1, '', '美元'), (1, '丙公司', 0, '', ''), (7, '乙单位', 0, '', '')");
        allHintsShown();
    }

    int64_t subject(const std::string& mc) {
        return d.scalar("select id from fzkmGL where mc = ?", {mc}).asInteger();
    }

    // A voucher being added, dated the 15th of the bookkeeping month (May 2024) as typed, with the
    // keyboard in 日 and nothing said on the way.
    void expectANewVoucherOnThe15th(const TfrmPzSr& w) const {
        EXPECT_EQ(w.Entry.EntryMode, VoucherEntryMode::Adding);
        EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
        EXPECT_EQ(w.edtM->text(), QStringLiteral("5"));
        EXPECT_EQ(w.edtD->text(), QStringLiteral("15"));
        EXPECT_EQ(KeyboardAt(), "edtD");
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    }

    static bool call(TfrmPzSr& w, const char* handler) {
        return vcl::callHandler(&w, QString::fromLatin1(handler));
    }
    // A key on the grid. A picker or dialog that closed has given the window back its
    // activation, as the desktop does (the headless platform does not).
    static void key(TfrmPzSr& w, int vk) {
        if (QApplication::activeWindow() != &w) QApplication::setActiveWindow(&w);
        vcl::sendVirtualKey(w.StringGrid1, vk);
    }
    static void at(TfrmPzSr& w, int col, int row) {
        w.StringGrid1->setFocus();
        w.StringGrid1->setCurrent(col, row);
    }
    static std::string cell(TfrmPzSr& w, int col, int row) { return w.StringGrid1->cell(col, row); }
    static Texts cells(TfrmPzSr& w, int row, std::initializer_list<int> cols) {
        Texts out;
        for (int c : cols) out.push_back(w.StringGrid1->cell(c, row));
        return out;
    }
    // A line's account typed by its code into the name column and taken with Enter.
    static void typeAccount(TfrmPzSr& w, int row, const char* code) {
        at(w, vcol::AccountName, row);
        vcl::typeText(w.StringGrid1, QString::fromLatin1(code));
        key(w, vcl::VK_RETURN);
    }
    static void typeAt(TfrmPzSr& w, int col, int row, const char* keys) {
        at(w, col, row);
        vcl::typeText(w.StringGrid1, QString::fromLatin1(keys));
    }
    // The stored figure of a column of a line of voucher 1 of May.
    double storedFigure(const char* column, int line) {
        return d
            .scalar(std::string("select ") + column +
                        " from pzGL where year = 2024 and month = 5 and pzh = 1 and XhinPzh = ?",
                    {line})
            .asFloat();
    }
    int storedLines() {
        return int(d.scalar("select count(*) from pzGL where pzh = 1").asInteger());
    }
    // A line of an account with its subject, as the pickers leave it.
    void withSubject(TfrmPzSr& w, int row, const std::string& code, const std::string& subject,
                     const std::string& debit, const std::string& credit) {
        fillLine(w, row, code, debit, credit);
        const int64_t id = this->subject(subject);
        w.StringGrid1->setCell(vcol::AuxName, row, subject);
        w.StringGrid1->setCell(vcol::AuxId, row, std::to_string(id));
        const std::string sx = std::to_string(w.Entry.lists.Aux(id)->sx);
        w.StringGrid1->setCell(vcol::AuxAttr, row, sx);
        w.StringGrid1->setCell(vcol::StoredAuxAttr, row, sx);
    }
    // Picks the row of a picker grid whose column Col holds Text and confirms.
    static void pick(QWidget* picker, int col, const std::string& text) {
        auto* g = vcl::control<vcl::TStringGrid>(picker, QStringLiteral("StringGrid1"));
        ASSERT_NE(g, nullptr);
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->cell(col, r) == text) {
                g->setCurrent(col == 1 ? 1 : 2, r);
                vcl::control<QPushButton>(picker, QStringLiteral("btnConfirm"))->click();
                return;
            }
        ADD_FAILURE() << "not listed: " << text;
    }
    // Alt+A, a balanced voucher of two lines in hand (marked modified), and Tab on until the
    // keyboard is in the grid: a voucher to end from the grid. Key sends one key as the test
    // sends keys, a failure when it could not.
    using SendKey = std::function<testing::AssertionResult(Qt::Key, Qt::KeyboardModifiers)>;
    void twoLinesInHandFromTheGrid(TfrmPzSr& w, const SendKey& key) {
        ASSERT_TRUE(key(Qt::Key_A, Qt::AltModifier));
        ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Adding);
        ASSERT_EQ(KeyboardAt(), "edtY");
        fillLine(w, 1, "1001", "100", "");
        fillLine(w, 2, "6602", "", "100");
        w.Entry.EntryModified = true;
        for (int i = 0; i < 30 && !KeyboardIn(w.StringGrid1); ++i)
            ASSERT_TRUE(key(Qt::Key_Tab, Qt::NoModifier));
        ASSERT_TRUE(KeyboardIn(w.StringGrid1)) << "Tab never reached the grid";
    }
    // Tab from where the window puts the keyboard through the grid of an empty voucher, and
    // Shift+Tab back (ShiftTabPassesThroughTheGridOfAnEmptyVoucherAsTabDoes).
    void walkThroughAnEmptyVoucher(const std::function<void(QWidget*)>& tab,
                                   const std::function<void(QWidget*)>& shiftTab);
};

}  // namespace

TEST_F(PzSrGrid, SpaceMovesTheAmountOrBalancesTheLine) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    fillLine(w, 1, "1405", "100", "0");
    w.StringGrid1->setCell(vcol::DebitQty, 1, "4");
    w.StringGrid1->setCell(vcol::DebitPrice, 1, "25");
    at(w, vcol::Debit, 1);
    key(w, vcl::VK_SPACE);
    EXPECT_EQ(cells(w, 1, {4, 5, 13, 14, 15, 16}), (Texts{"0", "100", "0", "0", "4", "25"}));
    EXPECT_EQ(w.StringGrid1->col(), vcol::Credit);
    EXPECT_EQ(w.Panel4->text(), QStringLiteral("      100.00"));
    // Totals 300/200 and an empty line: Space in the credit gives 100, in the debit -100 (the
    // other side reads "0": the cursor put on the line told the window of it, as a click does,
    // and the window's look at the line fills its empty number cells).
    fillLine(w, 1, "1001", "300", "0");
    fillLine(w, 2, "1002", "0", "200");
    for (const auto& [col, expected] :
         {std::pair{vcol::Credit, Texts{"0", "100"}}, std::pair{vcol::Debit, Texts{"-100", "0"}}}) {
        fillLine(w, 3, "6602", "", "");
        w.ShowVoucherTotals();
        at(w, col, 3);
        key(w, vcl::VK_SPACE);
        EXPECT_EQ(cells(w, 3, {4, 5}), expected);
        EXPECT_EQ(w.StringGrid1->col(), col);
    }
}

TEST_F(PzSrGrid, EnterOnTheLastCreditAddsALineOnlyToAnUnbalancedVoucher) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    fillLine(w, 1, "1001", "50", "0");
    fillLine(w, 2, "6001", "0", "50");
    // Chinese is typed into the summary only.
    for (int col = vcol::Summary; col <= vcol::Credit; ++col) {
        at(w, col, 1);
        EXPECT_EQ(w.StringGrid1->editorInputMethod(), col == vcol::Summary) << col;
    }
    w.ShowVoucherTotals();
    at(w, vcol::Credit, 2);
    key(w, vcl::VK_RETURN);
    EXPECT_EQ(w.StringGrid1->rowCount(), 3);
    EXPECT_EQ(w.StringGrid1->col(), vcol::Credit);
    w.StringGrid1->setEditText(vcol::Credit, 2, QStringLiteral("40"));
    key(w, vcl::VK_RETURN);
    EXPECT_EQ(w.StringGrid1->rowCount(), 4);
    EXPECT_EQ(w.StringGrid1->row(), 3);
    EXPECT_EQ(cell(w, vcol::Summary, 3), "摘要");
    // Enter in the credit of a line that is not the last goes to the next summary.
    at(w, vcol::Credit, 1);
    key(w, vcl::VK_RETURN);
    EXPECT_EQ(w.StringGrid1->row(), 2);
    EXPECT_EQ(w.StringGrid1->col(), vcol::Summary);
}

TEST_F(PzSrGrid, ACodeOrInitialsAndEnterTakeTheAccountAChineseNameThePicker) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    for (const QString& typed : {QStringLiteral("1001"), QStringLiteral("KCXJ")}) {
        fillLine(w, 1, "6602", "70", "0");
        w.StringGrid1->setCell(vcol::AccountName, 1, "");
        at(w, vcol::AccountName, 1);
        vcl::typeText(w.StringGrid1, typed);
        key(w, vcl::VK_RETURN);
        EXPECT_EQ(cells(w, 1, {2, 4, 5, 6}), (Texts{"库存现金", "0", "0", "1001"}))
            << typed.toStdString();
        EXPECT_EQ(w.StringGrid1->col(), vcol::AuxName);
    }
    // A Chinese name is no code: Enter opens the picker on the incomplete cell.
    fillLine(w, 1, "6602", "70", "0");
    w.StringGrid1->setCell(vcol::AccountCode, 1, "");
    at(w, vcol::AccountName, 1);
    w.StringGrid1->setEditText(vcol::AccountName, 1, QStringLiteral("库存现金"));
    QString opened;
    onModal([&](QWidget* picker) {
        opened = picker->objectName();
        vcl::control<QPushButton>(picker, QStringLiteral("btnCancel"))->click();
    });
    key(w, vcl::VK_RETURN);
    EXPECT_EQ(opened, QStringLiteral("frmSelectKm2"));
    EXPECT_EQ(cells(w, 1, {2, 4, 6}), (Texts{"库存现金", "70", ""}));
    EXPECT_EQ(w.StringGrid1->col(), vcol::AccountName);
    // A code that no account has: the cell empties and the picker takes over.
    w.StringGrid1->setEditText(vcol::AccountName, 1, QStringLiteral("9"));
    onModal([&](QWidget* picker) { pick(picker, 1, "2202"); });
    key(w, vcl::VK_RETURN);
    EXPECT_EQ(cells(w, 1, {2, 6, 24}), (Texts{"应付账款", "2202", "1"}));
}

TEST_F(PzSrGrid, SubjectsPickedTogetherOnTheLastLineMakeALineEach) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    fillLine(w, 1, "1122", "90", "0");
    at(w, vcol::AuxName, 1);
    onModal([](QWidget* picker) {
        auto* g = vcl::control<vcl::TStringGrid>(picker, QStringLiteral("StringGrid1"));
        ASSERT_EQ(g->rowCount(), 4);  // 丙公司, 甲公司, 美国客户
        g->setSelection({2, 1, 2, 3});
        vcl::control<QPushButton>(picker, QStringLiteral("btnConfirm"))->click();
    });
    key(w, vcl::VK_F5);
    ASSERT_EQ(w.StringGrid1->rowCount(), 4);
    EXPECT_EQ((Texts{cell(w, 3, 1), cell(w, 3, 2), cell(w, 3, 3)}),
              (Texts{"丙公司", "甲公司", "美国客户"}));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(cells(w, r, {0, 4, 6, 19}), (Texts{std::to_string(r), "90", "1122", "*"}));
    EXPECT_EQ(cell(w, vcol::AuxAttr, 3), "1");
    EXPECT_EQ(w.StringGrid1->row(), 1);
    EXPECT_EQ(w.StringGrid1->col(), vcol::Debit);
    // On a line that is not the last, only the chosen subject is taken.
    at(w, vcol::AuxName, 2);
    onModal([](QWidget* picker) {
        auto* g = vcl::control<vcl::TStringGrid>(picker, QStringLiteral("StringGrid1"));
        g->setSelection({2, 1, 2, 3});
        vcl::control<QPushButton>(picker, QStringLiteral("btnConfirm"))->click();
    });
    key(w, vcl::VK_F5);
    EXPECT_EQ(w.StringGrid1->rowCount(), 4);
    EXPECT_EQ(cell(w, vcol::AuxName, 2), "丙公司");
    // An account without attribute says why; none chosen yet says so too.
    fillLine(w, 2, "1001", "1", "0");
    at(w, vcol::AuxName, 2);
    key(w, vcl::VK_F5);
    EXPECT_EQ(rec.lastText().substr(0, rec.lastText().find('\r')),
              "对应的会计科目没有属性，所以无法选择辅助科目。");
}

TEST_F(PzSrGrid, SubjectsPickedOnAStoredLastLineAreStoredAsLinesOfTheirOwn) {
    d.exec("insert into fzkmGL (bh, mc, sx, dwmc, wbMC) values (1, '丁公司', 0, '', '')");
    voucher(d, 1, {{"1001", 0, 30}, {"1122", 30, 0}});
    d.exec("update pzGL set kjsx = 1 where kjdm = '1122'");  // as it was written
    {
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        call(w, "btnModiClick");
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
        at(w, vcol::AuxName, 2);
        onModal([](QWidget* picker) {
            auto* g = vcl::control<vcl::TStringGrid>(picker, QStringLiteral("StringGrid1"));
            g->setSelection({2, 1, 2, 3});  // 丙公司, 丁公司, 甲公司
            vcl::control<QPushButton>(picker, QStringLiteral("btnConfirm"))->click();
        });
        key(w, vcl::VK_F5);
        ASSERT_EQ(w.StringGrid1->rowCount(), 5);
        for (int r = 2; r <= 4; ++r) {
            at(w, vcol::Debit, r);
            vcl::typeText(w.StringGrid1, QStringLiteral("10"));
        }
        call(w, "btnSaveClick");
        EXPECT_EQ(rec.lastText(), "保存成功！");
    }
    TfrmPzSr again;
    ASSERT_TRUE(showActive(again));
    ASSERT_EQ(again.StringGrid1->rowCount(), 5);
    Texts lines;
    for (int r = 1; r <= 4; ++r) {
        const Texts c =
            cells(again, r, {vcol::AccountCode, vcol::AuxName, vcol::Debit, vcol::Credit});
        lines.push_back(c[0] + "|" + c[1] + "|" + c[2] + "|" + c[3]);
    }
    EXPECT_EQ(lines,
              (Texts{"1001||0|30", "1122|丙公司|10|0", "1122|丁公司|10|0", "1122|甲公司|10|0"}));
    EXPECT_EQ(again.Panel3->text(), QStringLiteral("       30.00"));
    EXPECT_EQ(again.Panel4->text(), QStringLiteral("       30.00"));
}

// While a stored voucher is modified the operator types another number, then adds an
// account through the picker's 增加、设置 and comes back: the voucher being modified stays
// the one that is saved, deleted or shown again, whatever the number field holds.
TEST_F(PzSrGrid, TheChartMaintainedFromThePickerLeavesTheModifiedVoucherInHand) {
    RegisterAccountSetWindows();
    voucher(d, 1, {{"1001", 10, 0}, {"6001", 0, 10}});
    voucher(d, 2, {{"1002", 20, 0}, {"6001", 0, 20}});
    const auto allLines = [this] {
        auto rs = d.query("select pzh, kjdm, jfJE, dfJE from pzGL order by pzh, XhinPzh");
        Texts out;
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back(rs->AsString("pzh") + "|" + rs->AsString("kjdm") + "|" +
                          rs->AsString("jfJE") + "|" + rs->AsString("dfJE"));
        return out;
    };
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    // Modify the shown voucher, type another number into the number field, then F5 on the
    // account column and 增加、设置 in the picker: the chart window, closed, the picker
    // again, left with Esc.
    const auto modifyTypeAndMaintainChart = [&](const QString& number) {
        QTest::mouseClick(w.btnModi, Qt::LeftButton);
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
        typeNumber(w, number);
        QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                          w.StringGrid1->cellRect(vcol::AccountName, 1).center());
        ASSERT_EQ(w.StringGrid1->col(), vcol::AccountName);
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
        QString chart, pickerAgain;
        onModal([&](QWidget* picker) {
            onModal([&](QWidget* window) {
                chart = window->objectName();
                QTest::mouseClick(vcl::control<QPushButton>(window, QStringLiteral("btnClose")),
                                  Qt::LeftButton);
            });
            QTest::mouseClick(vcl::control<QPushButton>(picker, QStringLiteral("btnSet")),
                              Qt::LeftButton);
            onModal([&](QWidget* again) {
                pickerAgain = again->objectName();
                QApplication::setActiveWindow(again);
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : again, Qt::Key_Escape);
            });
        });
        key(w, vcl::VK_F5);
        EXPECT_EQ(chart, QStringLiteral("frmJcKjFz"));
        EXPECT_EQ(pickerAgain, QStringLiteral("frmSelectKm2"));
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
    };

    // Voucher 1 renumbered 7 and saved: it is stored once, under 7, and nothing else moves.
    QTest::mouseClick(w.btnFirst, Qt::LeftButton);
    ASSERT_EQ(cell(w, vcol::AccountCode, 1), "1001");
    modifyTypeAndMaintainChart(QStringLiteral("7"));
    EXPECT_EQ(cells(w, 1, {vcol::AccountCode, vcol::Debit}), (Texts{"1001", "10"}));
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(allLines(), (Texts{"2|1002|20|0", "2|6001|0|20", "7|1001|10|0", "7|6001|0|10"}));
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("7"));

    // 放弃 shows the voucher being modified again, under its own number; the number typed
    // is then a voucher of its own.
    modifyTypeAndMaintainChart(QStringLiteral("2"));
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    EXPECT_EQ(w.EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("7"));
    EXPECT_EQ(cells(w, 1, {vcol::AccountCode, vcol::Debit}), (Texts{"1001", "10"}));
    typeNumber(w, QStringLiteral("2"));
    QTest::keyClick(w.edtPzh, Qt::Key_Return);
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("2"));
    EXPECT_EQ(cells(w, 1, {vcol::AccountCode, vcol::Debit}), (Texts{"1002", "20"}));

    // 删除本笔 deletes the voucher shown, not the one whose number was typed.
    QTest::mouseClick(w.btnLast, Qt::LeftButton);
    ASSERT_EQ(w.edtPzh->text(), QStringLiteral("7"));
    modifyTypeAndMaintainChart(QStringLiteral("2"));
    QTest::mouseClick(w.btnDel1, Qt::LeftButton);
    EXPECT_TRUE(rec.saw("确实要删除本笔凭证（2024年5月 #7）吗？"));
    EXPECT_EQ(rec.lastText(), "删除完毕！");
    EXPECT_EQ(allLines(), (Texts{"2|1002|20|0", "2|6001|0|20"}));
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("7"));
}

TEST_F(PzSrGrid, TypingADigitEmptiesTheOtherSideAndAModifiedLineStaysMarked) {
    voucher(d, 1, {{"1001", 100, 0}, {"1002", 100, 0}, {"6001", 0, 200}});
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnModiClick");
    ASSERT_EQ(w.EntryMode, VoucherEntryMode::Modifying);
    at(w, vcol::Debit, 2);
    vcl::typeText(w.StringGrid1, QStringLiteral("120"));
    EXPECT_EQ(cell(w, vcol::Debit, 2), "120");
    EXPECT_EQ(cell(w, vcol::Changed, 2), "*");
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("      220.00"));
    w.StringGrid1->editor()->selectAll();
    vcl::typeText(w.StringGrid1, QStringLiteral("100"));
    EXPECT_EQ(cell(w, vcol::Debit, 2), "100");
    EXPECT_EQ(cell(w, vcol::Changed, 2), "*");
    EXPECT_EQ(cell(w, vcol::Changed, 1), "");
    // "5" into a debit beside a credit empties the credit with its quantity and price; "0"
    // leaves them.
    at(w, vcol::Debit, 3);
    w.StringGrid1->setCell(vcol::CreditQty, 3, "3");
    w.StringGrid1->setCell(vcol::CreditPrice, 3, "10");
    w.StringGrid1->setCell(vcol::Credit, 3, "30");
    w.StringGrid1->setCell(vcol::Debit, 3, "");
    vcl::typeText(w.StringGrid1, QStringLiteral("0"));
    EXPECT_EQ(cells(w, 3, {4, 5, 15, 16}), (Texts{"0", "30", "3", "10"}));
    vcl::typeText(w.StringGrid1, QStringLiteral("5"));
    EXPECT_EQ(cells(w, 3, {4, 5, 15, 16}), (Texts{"05", "", "", ""}));
    // The auxiliary name takes no typing.
    at(w, vcol::AuxName, 3);
    vcl::typeText(w.StringGrid1, QStringLiteral("x"));
    EXPECT_EQ(cell(w, vcol::AuxName, 3), "");
}

TEST_F(PzSrGrid, AmountsAreDrawnFormattedRightAlignedAndBudgetLinesShaded) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    fillLine(w, 1, "1001", "1234567.5", "0");
    fillLine(w, 2, "1002", "0", "3");
    fillLine(w, 3, "1002", "0", "3");
    w.StringGrid1->setCell(vcol::Category, 2, "12");
    w.StringGrid1->setCell(vcol::Mark, 2, "ys_auto");
    w.StringGrid1->setCell(vcol::Category, 3, "15");
    const QRect rect(0, 0, 141, 40);
    auto draw = [&](int col, int row, const QColor& brush) {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setFont(w.StringGrid1->font());
        p.setBrush(brush);
        w.StringGrid1DrawCell(p, col, row, rect, vcl::gdSelected | vcl::gdFocused);
        return image;
    };
    auto expected = [&](const QString& text, const QColor& fill, Qt::Alignment align) {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(fill);
        QPainter p(&image);
        p.setFont(w.StringGrid1->font());
        p.setPen(w.StringGrid1->palette().color(QPalette::Text));
        vcl::TStringGrid::drawCellText(p, rect, text, align);
        return image;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // A selected cell keeps white: no highlight colour.
    EXPECT_EQ(draw(vcol::Debit, 1, Qt::darkBlue),
              expected(QStringLiteral("1,234,567.50"), Qt::white, right));
    EXPECT_EQ(cell(w, vcol::Debit, 1), "1234567.5");
    EXPECT_EQ(draw(vcol::Credit, 2, Qt::white),
              expected(QStringLiteral("3.00"), QColor(192, 220, 192), right));
    EXPECT_EQ(draw(0, 3, Qt::white),
              expected(QStringLiteral("3"), QColor(166, 202, 240), Qt::AlignCenter));
    EXPECT_EQ(draw(vcol::Debit, 0, QColor(211, 211, 211)),
              expected(QStringLiteral("借方金额"), QColor(211, 211, 211), Qt::AlignCenter));
    // A summary of 17 Chinese characters wraps from the top; 16 stay on one line.
    const QString seventeen = QStringLiteral("一二三四五六七八九十一二三四五六七");
    w.StringGrid1->setCellText(vcol::Summary, 1, seventeen);
    QImage wrapped(rect.size(), QImage::Format_RGB32);
    wrapped.fill(Qt::white);
    {
        QPainter p(&wrapped);
        p.setFont(w.StringGrid1->font());
        p.setPen(w.StringGrid1->palette().color(QPalette::Text));
        vcl::TStringGrid::drawCellText(p, rect, seventeen, Qt::AlignLeft | Qt::AlignTop, true);
    }
    EXPECT_EQ(draw(vcol::Summary, 1, Qt::white), wrapped);
    w.StringGrid1->setCellText(vcol::Summary, 1, seventeen.left(16));
    EXPECT_EQ(draw(vcol::Summary, 1, Qt::white),
              expected(seventeen.left(16), Qt::white, Qt::AlignLeft | Qt::AlignVCenter));
}

TEST_F(PzSrGrid, F5PicksASummaryF6ShowsTheBalanceF7TheLedgerView) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    at(w, vcol::Summary, 1);
    bool ctrlDelNote = false;
    onModal([&](QWidget* picker) {
        ctrlDelNote = vcl::findControl(picker, QStringLiteral("lblCtrlDel"))->isVisible();
        pick(picker, 4, "提取现金");
    });
    key(w, vcl::VK_F5);
    EXPECT_TRUE(ctrlDelNote);
    EXPECT_EQ(cell(w, vcol::Summary, 1), "提取现金");
    EXPECT_EQ(cell(w, vcol::Changed, 1), "*");

    withSubject(w, 1, "1122", "甲公司", "10", "0");
    QString shown, notice, name;
    onModal([&](QWidget* popup) {
        shown = popup->objectName();
        name = vcl::control<QLabel>(popup, QStringLiteral("lblKM"))->text();
        popup->close();
    });
    key(w, vcl::VK_F6);
    EXPECT_EQ(shown, QStringLiteral("frmDspYE"));
    EXPECT_EQ(name, QStringLiteral("会计科目：1122 应收账款"));
    onModal([&](QWidget* view) {
        shown = view->objectName();
        notice = vcl::control<QLabel>(view, QStringLiteral("lblNotYet"))->text();
        view->close();
    });
    key(w, vcl::VK_F7);
    EXPECT_EQ(shown, QStringLiteral("TfrmDspMxAndFz"));
    EXPECT_EQ(notice, QStringLiteral("此功能尚未提供"));
    // Browsing, F6 still shows the balance; without an account nothing opens.
    call(w, "btnCancelClick");
    w.StringGrid1->setRowCount(3);
    fillLine(w, 1, "1001", "1", "0");
    shown.clear();
    onModal([&](QWidget* popup) {
        shown = popup->objectName();
        popup->close();
    });
    at(w, vcol::Summary, 1);
    key(w, vcl::VK_F6);
    EXPECT_EQ(shown, QStringLiteral("frmDspYE"));
}

TEST_F(PzSrGrid, TheLineDialogTakesQuantityAndPriceAndGivesBackOnlyWhatWasSaved) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    withSubject(w, 1, "1405", "钢材", "", "");
    at(w, vcol::Debit, 1);
    QString caption, title;
    onModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        title = vcl::control<QLabel>(dialog, QStringLiteral("lblKjmcFzmc"))->text();
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        (void)QTest::qWaitForWindowActive(dialog, 1000);
        auto* sl = vcl::control<QLineEdit>(dialog, QStringLiteral("edtSL"));
        auto* dj = vcl::control<QLineEdit>(dialog, QStringLiteral("edtDJ"));
        sl->setText(QStringLiteral("2"));
        dj->setFocus();
        dj->setText(QStringLiteral("3.5"));
        vcl::control<QLineEdit>(dialog, QStringLiteral("edtJE"))->setFocus();
        QApplication::processEvents();
        vcl::control<QPushButton>(dialog, QStringLiteral("btnSave"))->click();
    });
    key(w, vcl::VK_F5);
    EXPECT_EQ(caption, QStringLiteral("输入凭证的辅助信息"));
    EXPECT_EQ(title, QStringLiteral("库存商品 钢材"));
    EXPECT_EQ(cells(w, 1, {4, 5, 13, 14, 17, 19}), (Texts{"7", "0", "2", "3.5", "", "*"}));
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("        7.00"));
    // 放弃 after typing: every value as before, the line still marked.
    w.StringGrid1->setCell(vcol::Changed, 1, "");
    onModal([&](QWidget* dialog) {
        vcl::control<QLineEdit>(dialog, QStringLiteral("edtSL"))->setText(QStringLiteral("9"));
        vcl::control<QCheckBox>(dialog, QStringLiteral("chkQmth"))->setChecked(true);
        vcl::control<QPushButton>(dialog, QStringLiteral("btnCancel"))->click();
    });
    key(w, vcl::VK_F5);
    EXPECT_EQ(cells(w, 1, {4, 13, 14, 17, 19}), (Texts{"7", "2", "3.5", "", "*"}));
    // Enter on the credit of a line whose amount is no quantity x price opens it too.
    w.StringGrid1->setCell(vcol::DebitQty, 1, "5");
    at(w, vcol::Debit, 1);
    bool opened = false;
    onModal([&](QWidget* dialog) {
        opened = true;
        EXPECT_EQ(vcl::control<QLineEdit>(dialog, QStringLiteral("edtSL"))->text(),
                  QStringLiteral("5"));
        dialog->close();
    });
    key(w, vcl::VK_RETURN);
    EXPECT_TRUE(opened);
}

TEST_F(PzSrGrid, TheCalculatorSendsIntoTheCellAndKeepsItsLinesForTheSameLine) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    fillLine(w, 1, "1001", "0", "12");
    fillLine(w, 2, "1002", "0", "0");
    w.StringGrid1->setCell(vcol::CreditQty, 1, "1");
    at(w, vcol::Debit, 1);
    onModal([](QWidget* calc) {
        auto* g = vcl::control<vcl::TStringGrid>(calc, QStringLiteral("StringGrid1"));
        g->setEditText(1, 1, QStringLiteral("1/3"));
        vcl::control<QPushButton>(calc, QStringLiteral("btnSend"))->click();
    });
    vcl::typeText(w.StringGrid1, QStringLiteral("="));
    EXPECT_EQ(cells(w, 1, {4, 5, 15, 16, 19}), (Texts{"0.33", "0", "0", "0", "*"}));
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("        0.33"));
    EXPECT_EQ(CalcMode, CalcMode::VoucherCell);
    // The same line again finds its lines; another line starts empty.
    std::string kept;
    onModal([&](QWidget* calc) {
        kept = vcl::control<vcl::TStringGrid>(calc, QStringLiteral("StringGrid1"))->cell(1, 1);
        calc->close();
    });
    vcl::typeText(w.StringGrid1, QStringLiteral("="));
    EXPECT_EQ(kept, "1/3");
    at(w, vcol::Credit, 2);
    onModal([&](QWidget* calc) {
        kept = vcl::control<vcl::TStringGrid>(calc, QStringLiteral("StringGrid1"))->cell(1, 1);
        calc->close();
    });
    vcl::typeText(w.StringGrid1, QStringLiteral("="));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(cell(w, vcol::Credit, 2), "0");  // the "=" itself never reaches the cell
    // Another voucher number gets a new calculator.
    onModal([](QWidget* calc) {
        vcl::control<vcl::TStringGrid>(calc, QStringLiteral("StringGrid1"))
            ->setEditText(1, 1, QStringLiteral("5"));
        calc->close();
    });
    vcl::typeText(w.StringGrid1, QStringLiteral("="));
    const TfrmCalc* before = frmCalc;
    w.edtPzh->setText(QStringLiteral("8"));
    onModal([&](QWidget* calc) {
        kept = vcl::control<vcl::TStringGrid>(calc, QStringLiteral("StringGrid1"))->cell(1, 1);
        calc->close();
    });
    vcl::typeText(w.StringGrid1, QStringLiteral("="));
    EXPECT_EQ(kept, "");
    EXPECT_EQ(CalcPzh, 8);
    EXPECT_NE(frmCalc, nullptr);
    (void)before;
}

TEST_F(PzSrGrid, ClicksShowTheBalanceGuidanceAndDraggedLinesTheirNote) {
    d.exec("insert into yeGL (year, month, kjdm, ncJE) values (2024, 1, '2202', 120)");
    voucher(d, 1, {{"2202", 20, 0}}, 4);
    voucher(d, 1, {{"2202", 0, 30}, {"1001", 0, 500}});
    voucher(d, 2, {{"2202", 0, 7}, {"1001", 7, 0}});
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.edtPzh->text(), QStringLiteral("2"));
    at(w, vcol::Summary, 1);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblYE1->text(), QStringLiteral("2202　应付账款："));
    EXPECT_EQ(w.lblYE2->text(), QStringLiteral("上　月　余额：100.00"));
    EXPECT_EQ(w.lblYE3->text(), QStringLiteral("至本笔前余额：130.00"));
    EXPECT_EQ(w.lblYE3->palette().color(QPalette::WindowText),
              w.lblCurLn->palette().color(QPalette::WindowText));
    // Another line of the voucher: a monetary account overdrawn before it, in red.
    QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                      w.StringGrid1->cellRect(vcol::AccountName, 2).center());
    EXPECT_EQ(w.StringGrid1->row(), 2);
    EXPECT_EQ(w.lblYE3->text(), QStringLiteral("至本笔前余额：-500.00"));
    EXPECT_EQ(w.lblYE3->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Each line's account is read alone, once.
    EXPECT_EQ(w.Balance.BalanceReads(), 2);
    EXPECT_EQ(w.Balance.SumReads(), 2);
    w.StringGrid1Click();
    EXPECT_EQ(w.Balance.BalanceReads(), 2);
    // Dragging a line while browsing marks every line and says how to keep the order.
    w.StringGrid1->moveRow(2, 1);
    EXPECT_EQ(cells(w, 1, {0, 6, 19}), (Texts{"1", "1001", "*"}));
    EXPECT_EQ(cells(w, 2, {0, 6, 19}), (Texts{"2", "2202", "*"}));
    EXPECT_FALSE(w.EntryModified);
    EXPECT_EQ(rec.lastText().rfind("●全部拖动排序后", 0), 0u);
    // An empty voucher while browsing: a click or a key gets the guidance.
    w.edtPzh->setText(QStringLiteral("9"));
    call(w, "edtPzhExit");
    ASSERT_EQ(w.StringGrid1->rowCount(), 2);
    QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                      w.StringGrid1->cellRect(vcol::Summary, 1).center());
    EXPECT_EQ(rec.lastText().rfind("若要查询一笔　凭证", 0), 0u);
    const size_t shown = rec.shown.size();
    key(w, vcl::VK_DOWN);
    EXPECT_EQ(rec.shown.size(), shown + 1);
}

// Browsing an empty voucher, the grid answers a click or a key of its own with the guidance box,
// but Tab and Shift+Tab only pass through it. Walked with Tab from where the window puts the
// keyboard, through the header fields and the grid on to the stops after it, and back with
// Shift+Tab, the keyboard meets the same controls in reverse, and no box comes up: Shift+Tab
// leaves the grid for the field Tab came from, the mirror of Tab. Shift+Tab comes as Qt's tests
// send it (Tab with Shift) and as an X server does (Backtab with Shift); under an X server of its
// own, from the real keyboard.
void PzSrGrid::walkThroughAnEmptyVoucher(const std::function<void(QWidget*)>& tab,
                                         const std::function<void(QWidget*)>& shiftTab) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Browsing);
    ASSERT_EQ(w.StringGrid1->rowCount(), 2) << "an empty voucher";
    const size_t boxes = rec.shown.size();
    std::vector<std::string> walked{KeyboardAt()};
    int afterGrid = -1;
    // A key that does not come (an ASSERT in the gesture returns from the gesture alone) stops the
    // walk there, rather than every press after it waiting its time out.
    for (int i = 0; i < 30 && afterGrid < 2; ++i) {
        tab(&w);
        if (HasFatalFailure()) return;
        walked.push_back(KeyboardAt());
        if (afterGrid >= 0 || walked.back() == "StringGrid1") ++afterGrid;
    }
    ASSERT_EQ(afterGrid, 2) << "Tab never reached the grid";
    std::vector<std::string> back{walked.back()};
    for (size_t i = 1; i < walked.size(); ++i) {
        shiftTab(&w);
        if (HasFatalFailure()) return;
        back.push_back(KeyboardAt());
    }
    EXPECT_EQ(back, std::vector<std::string>(walked.rbegin(), walked.rend()));
    EXPECT_EQ(rec.shown.size(), boxes) << rec.lastText();
    w.close();
}

TEST_F(PzSrGrid, ShiftTabPassesThroughTheGridOfAnEmptyVoucherAsTabDoes) {
    for (const Qt::Key shiftTab : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(shiftTab == Qt::Key_Tab ? "Tab with Shift" : "Backtab with Shift");
        walkThroughAnEmptyVoucher(
            [](QWidget* w) { KeyThroughTheWindow(w, Qt::Key_Tab); },
            [shiftTab](QWidget* w) { KeyThroughTheWindow(w, shiftTab, Qt::ShiftModifier); });
    }
}

// Browsing an empty voucher, every key of the grid's own answers with the guidance box; an Alt
// key that a button takes for its letter is that button's, Alt and all. Alt pressed with the
// keyboard in the grid, the letter, then Alt let go: the button does its work and no guidance
// comes up, before it or after it.
TEST_F(PzSrGrid, AnAltKeyTakenByAButtonTakesItsAltAlongOutOfTheEmptyVouchersGrid) {
    const struct {
        Qt::Key letter;
        const char* button;
    } cases[] = {
        {Qt::Key_A, "新增一笔"},
        {Qt::Key_E, "删除本笔"},
        {Qt::Key_M, "修改本笔"},
        {Qt::Key_Z, "退出"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto w = std::make_unique<TfrmPzSr>();
        ASSERT_TRUE(showActive(*w));
        ASSERT_EQ(w->Entry.EntryMode, VoucherEntryMode::Browsing);
        ASSERT_EQ(w->StringGrid1->rowCount(), 2) << "an empty voucher";
        for (int i = 0; i < 30 && !KeyboardIn(w->StringGrid1); ++i)
            KeyThroughTheWindow(w.get(), Qt::Key_Tab);
        ASSERT_TRUE(KeyboardIn(w->StringGrid1)) << "Tab never reached the grid";
        rec.shown.clear();
        KeyThroughTheWindow(w.get(), c.letter, Qt::AltModifier);
        EXPECT_FALSE(rec.saw(kGridGuidance)) << "the guidance came up";
        if (c.letter == Qt::Key_Z) {
            EXPECT_FALSE(w->isVisible()) << "退出 did not close the window";
        }
        if (c.letter == Qt::Key_A) {
            EXPECT_EQ(w->Entry.EntryMode, VoucherEntryMode::Adding);
        }
        // Nothing the grid held back reaches a later key: the next key it hears is its own.
        if (w->isVisible() && KeyboardIn(w->StringGrid1)) {
            rec.shown.clear();
            KeyThroughTheWindow(w.get(), Qt::Key_Right);
            EXPECT_LE(rec.shown.size(), 1u);
        }
        w->close();
    }
}

// Alt+A, Enter, Enter and a day typed with no pause between the keys, as a quick hand types them:
// 新增一笔 starts the voucher in 年 at once, each Enter moves on, and the day lands in 日, with 年
// and 月 the bookkeeping month's as 新增一笔 put them. From 凭证号 as the window opens, from 年,
// and right after a voucher ended from the grid by 放弃 (Alt+Q, answered 是) or by 保存 (Alt+S).
TEST_F(PzSrGrid, AltAEnterEnterAndADayTypedWithNoPauseLandEachInItsField) {
    const struct {
        const char* what;
        Qt::Key end;  // the Alt key that ends a voucher first, or none
        const char* from;
    } cases[] = {
        {"from 凭证号", Qt::Key_unknown, "edtPzh"},
        {"from 年", Qt::Key_unknown, "edtY"},
        {"after 放弃", Qt::Key_Q, ""},
        {"after 保存", Qt::Key_S, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        if (c.end != Qt::Key_unknown) {
            ASSERT_NO_FATAL_FAILURE(
                twoLinesInHandFromTheGrid(w, [&w](Qt::Key k, Qt::KeyboardModifiers m) {
                    KeyThroughTheWindow(&w, k, m);
                    return testing::AssertionSuccess();
                }));
            KeyThroughTheWindow(&w, c.end, Qt::AltModifier);
            ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Browsing) << rec.lastText();
        } else {
            auto* from = vcl::control<QWidget>(&w, QString::fromLatin1(c.from));
            ASSERT_NE(from, nullptr);
            QTest::mouseClick(from, Qt::LeftButton);
            ASSERT_EQ(KeyboardAt(), c.from);
        }
        rec.shown.clear();
        KeyThroughTheWindow(&w, Qt::Key_A, Qt::AltModifier);
        KeyThroughTheWindow(&w, Qt::Key_Return);
        KeyThroughTheWindow(&w, Qt::Key_Return);
        TypeThroughTheWindow(&w, QStringLiteral("15"));
        expectANewVoucherOnThe15th(w);
        w.close();
        d.exec("delete from pzGL");
    }
}

namespace {

// One key with the real keyboard, as twoLinesInHandFromTheGrid sends it.
testing::AssertionResult realKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return RealKey(key, modifiers);
}

// The voucher grid with the real keyboard under an X server of its own (ctest -L xvfb).
class PzSrGridRealKeys : public PzSrGrid {
protected:
    void SetUp() override {
        PzSrGrid::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

}  // namespace

TEST_F(PzSrGridRealKeys, ShiftTabPassesThroughTheGridOfAnEmptyVoucherAsTabDoes) {
    walkThroughAnEmptyVoucher([](QWidget*) { ASSERT_TRUE(RealKey(Qt::Key_Tab)); },
                              [](QWidget*) { ASSERT_TRUE(RealKey(Qt::Key_Backtab)); });
}

// A voucher ended from the grid with the real keyboard, by 放弃 (Alt+Q, answered 是) or by 保存
// (Alt+S), then the next one started with Alt+A: it starts in 年, and Enter there moves on to 月
// as it always does. Nothing the grid held of the Alt keys reaches a later key, nor a box.
TEST_F(PzSrGridRealKeys, AfterAnAltKeyFromTheGridEnterInTheNextVouchersYearMovesOn) {
    for (const Qt::Key end : {Qt::Key_Q, Qt::Key_S}) {
        SCOPED_TRACE(end == Qt::Key_Q ? "放弃" : "保存");
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        // A button's key clicks it as the program reads the key.
        const auto inMode = [&w](VoucherEntryMode mode) { return w.Entry.EntryMode == mode; };
        ASSERT_NO_FATAL_FAILURE(twoLinesInHandFromTheGrid(w, realKey));
        rec.shown.clear();
        ASSERT_TRUE(RealKey(end, Qt::AltModifier));
        ASSERT_TRUE(inMode(VoucherEntryMode::Browsing)) << rec.lastText();
        ASSERT_TRUE(RealKey(Qt::Key_A, Qt::AltModifier));
        ASSERT_TRUE(inMode(VoucherEntryMode::Adding));
        ASSERT_EQ(KeyboardAt(), "edtY");
        ASSERT_TRUE(RealKey(Qt::Key_Return));
        EXPECT_EQ(KeyboardAt(), "edtM");
        EXPECT_FALSE(rec.saw(kGridGuidance));
        w.close();
        d.exec("delete from pzGL");
    }
}

TEST_F(PzSrGrid, AOneTimeHintShowsOnceAndAgainAfterItsKeyIsDeleted) {
    IniDeleteKey(root + "cw.ini", ini::first::Section, ini::first::PzAddKj);
    for (int round = 0; round < 3; ++round) {
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        call(w, "btnAdd1Click");
        at(w, vcol::AccountName, 1);
        const size_t before = rec.shown.size();
        key(w, vcl::VK_LEFT);
        key(w, vcl::VK_RIGHT);
        const size_t hints = rec.shown.size() - before;
        EXPECT_EQ(hints, round == 1 ? 0u : 1u) << round;
        if (hints) {
            EXPECT_EQ(rec.shown[before].text.rfind("输入会计科目的方法：", 0), 0u);
        }
        if (round == 1) IniDeleteKey(root + "cw.ini", ini::first::Section, ini::first::PzAddKj);
        call(w, "btnCancelClick");
    }
    // Never while the demonstration runs.
    IniDeleteKey(root + "cw.ini", ini::first::Section, ini::first::PzAddKj);
    VoucherDemoActive = true;
    TfrmPzSr demo;
    ASSERT_TRUE(showActive(demo));
    demo.cmbZT->setCurrentIndex(0);
    call(demo, "cmbZTSelect");
    call(demo, "btnAdd1Click");
    at(demo, vcol::AccountName, 1);
    const size_t before = rec.shown.size();
    key(demo, vcl::VK_RIGHT);
    EXPECT_EQ(rec.shown.size(), before);
    VoucherDemoActive = false;
}

TEST_F(PzSrGrid, TheCurrentSummaryGoesIntoTheLibrary) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    fillLine(w, 1, "1001", "1", "0");
    w.StringGrid1->setCell(vcol::Summary, 1, " 收到押金 ");
    at(w, vcol::Summary, 1);
    w.SaveLineSummary();
    EXPECT_EQ(rec.lastText(), "摘要保存完毕！");
    EXPECT_EQ(sys().scalar("select py from zyGL where mc = '收到押金'").asString(), "sdyj");
    w.SaveLineSummary();
    EXPECT_EQ(rec.lastText(), "摘要库中已经有此摘要：[收到押金]");
}

namespace {

// Every message comes up as the program's message box (and is recorded); a watcher answers
// each box as it appears, noting where the grid's keyboard stood when it came up.
class BoxesAnswered : public MessageSink {
public:
    struct Place {
        int col = -1, row = -1;
        bool editing = false;
        QString text;
        int caret = -1;
        bool operator==(const Place&) const = default;
        friend void PrintTo(const Place& p, std::ostream* os) {
            *os << "{" << p.col << "," << p.row << (p.editing ? " editing \"" : " \"")
                << p.text.toStdString() << "\" caret " << p.caret << "}";
        }
    };
    struct Box {
        std::string text;
        Place at;
    };
    std::vector<Box> boxes;
    std::vector<std::string> strayWindows;

    BoxesAnswered(AnsweringSink& rec, vcl::TStringGrid* grid) : rec_(rec), grid_(grid) {
        watch_.setInterval(10);
        QObject::connect(&watch_, &QTimer::timeout, [this] { look(); });
        watch_.start();
    }
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        rec_.shown.push_back({title, text, buttons});
        return qt_.show(title, text, buttons);
    }

private:
    AnsweringSink& rec_;
    vcl::TStringGrid* grid_;
    vcl::QtMessageSink qt_;
    QTimer watch_;
    QPointer<QMessageBox> current_;

    Place place() const {
        Place p;
        p.col = grid_->col();
        p.row = grid_->row();
        p.editing = grid_->editorMode();
        if (p.editing) {
            p.text = grid_->editor()->text();
            p.caret = grid_->editor()->cursorPosition();
        }
        return p;
    }
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // A window the keys should not have opened (a picker, where a key went astray)
            // is closed, so that the test goes on to say what went where.
            if (QWidget* other = QApplication::activeModalWidget()) {
                strayWindows.push_back(other->objectName().toStdString());
                other->close();
            }
            return;
        }
        if (box == current_) return;
        current_ = box;
        boxes.push_back({box->text().toStdString(), place()});
        for (const char* name : {"btnOK", "btnYes"})
            if (auto* b = box->findChild<QPushButton*>(QString::fromLatin1(name))) {
                b->click();
                return;
            }
    }
};

}  // namespace

// A new user's first voucher typed key by key, each one-time hint answered as it comes up: each
// of the three hints comes at the first key pressed in its cell, before that key acts (the cell
// as it stood), every key then lands where it was typed, and the voucher is saved with what was
// typed.
TEST_F(PzSrGrid, AFirstVoucherKeepsEveryKeyThroughTheOneTimeHints) {
    IniDeleteKey(root + "cw.ini", ini::runparams::Section, ini::runparams::ImeChn);
    for (const char* key : {ini::first::PzAddKj, ini::first::PzUseCalc})
        IniDeleteKey(root + "cw.ini", ini::first::Section, key);
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    BoxesAnswered boxes(rec, w.StringGrid1);
    const ScopedMessageSink shown(boxes);
    call(w, "btnAdd1Click");
    auto type = [&w](const char* keys) { TypeWhereTheKeyboardIs(&w, QString::fromLatin1(keys)); };
    // Chinese comes as characters with no key code of their own.
    auto typeChinese = [&w](const char* text) {
        QApplication::setActiveWindow(&w);
        vcl::typeText(QApplication::focusWidget(), QString::fromUtf8(text));
    };
    // Enter from the year through the month, the day, the number and the attachments.
    for (int field = 0; field < 5; ++field) type("\r");
    typeChinese("提取现金");
    type("\r");
    type("kcxj\r");
    type("\r");
    type("100\r");
    type("\r");
    typeChinese("存入银行");
    type("\r");
    type("1002\r\r\r");
    type(" ");
    EXPECT_EQ(boxes.strayWindows, std::vector<std::string>{});
    ASSERT_EQ(boxes.boxes.size(), 3u);
    const struct {
        const char* firstLine;
        BoxesAnswered::Place at;
    } hints[] = {{"如果需要在摘要处自动出现一种固定的输入法，", {vcol::Summary, 1, true, "", 0}},
                 {"输入会计科目的方法：", {vcol::AccountName, 1, true, "", 0}},
                 {"在借贷方处，按等号键 = 可以调出计算器", {vcol::Credit, 1, true, "0", 1}}};
    for (size_t i = 0; i < 3; ++i) {
        const BoxesAnswered::Box& b = boxes.boxes[i];
        EXPECT_EQ(b.text.substr(0, b.text.find('\n')), hints[i].firstLine);
        EXPECT_EQ(b.at, hints[i].at) << i << ": the hint came after its key acted";
    }
    EXPECT_EQ(cells(w, 1, {vcol::Summary, vcol::AccountName, vcol::AccountCode, vcol::Debit}),
              (Texts{"提取现金", "库存现金", "1001", "100"}));
    EXPECT_EQ(cells(w, 2, {vcol::Summary, vcol::AccountName, vcol::AccountCode, vcol::Credit}),
              (Texts{"存入银行", "银行存款", "1002", "100"}));
    call(w, "btnSaveClick");
    EXPECT_EQ(rec.lastText(), "保存成功！");
    auto rs = d.query("select zy, kjdm, jfJE, dfJE from pzGL where pzh = 1 order by XhinPzh");
    Texts saved;
    for (rs->First(); !rs->Eof(); rs->Next())
        saved.push_back(rs->AsString("zy") + "|" + rs->AsString("kjdm") + "|" +
                        rs->AsString("jfJE") + "|" + rs->AsString("dfJE"));
    EXPECT_EQ(saved, (Texts{"提取现金|1001|100|0", "存入银行|1002|0|100"}));
}

// A new user's first voucher, keys only where the user would use keys.
TEST_F(PzSrGrid, ANewVoucherTypedAsANewUserWould) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    call(w, "btnAdd1Click");
    ASSERT_EQ(w.edtPzh->text(), QStringLiteral("1"));
    at(w, vcol::Summary, 1);
    onModal([](QWidget* picker) { pick(picker, 4, "提取现金"); });
    key(w, vcl::VK_F5);
    key(w, vcl::VK_RETURN);
    ASSERT_EQ(w.StringGrid1->col(), vcol::AccountName);
    vcl::typeText(w.StringGrid1, QStringLiteral("1001"));
    key(w, vcl::VK_RETURN);
    EXPECT_EQ(cell(w, vcol::AccountName, 1), "库存现金");
    key(w, vcl::VK_RETURN);  // no subject needed
    ASSERT_EQ(w.StringGrid1->col(), vcol::Debit);
    vcl::typeText(w.StringGrid1, QStringLiteral("100"));
    key(w, vcl::VK_RETURN);
    key(w, vcl::VK_RETURN);
    ASSERT_EQ(w.StringGrid1->rowCount(), 3);
    EXPECT_EQ(cell(w, vcol::Summary, 2), "提取现金");
    // The new line: an account kept per holder and its holder, both by F5.
    at(w, vcol::AccountName, 2);
    onModal([](QWidget* picker) { pick(picker, 1, "1122"); });
    key(w, vcl::VK_F5);
    EXPECT_EQ(cells(w, 2, {2, 6, 7}), (Texts{"应收账款", "1122", "1"}));
    at(w, vcol::AuxName, 2);
    onModal([](QWidget* picker) { pick(picker, 4, "甲公司"); });
    key(w, vcl::VK_F5);
    EXPECT_EQ(cell(w, vcol::AuxName, 2), "甲公司");
    at(w, vcol::Credit, 2);
    key(w, vcl::VK_SPACE);
    EXPECT_EQ(cell(w, vcol::Credit, 2), "100");
    EXPECT_EQ(w.Panel9->text(), QString());
    call(w, "btnSaveClick");
    EXPECT_EQ(rec.lastText(), "保存成功！");
    EXPECT_EQ(stored(d, 1), (Texts{"1001|100|0", "1122|0|100"}));

    // A stock line: F5 in its debit opens the dialog; quantity 2 and price 3.5 give 7.
    call(w, "btnAdd1Click");
    withSubject(w, 1, "1405", "钢材", "", "");
    at(w, vcol::Debit, 1);
    onModal([](QWidget* dialog) {
        vcl::control<QLineEdit>(dialog, QStringLiteral("edtSL"))->setText(QStringLiteral("2"));
        auto* dj = vcl::control<QLineEdit>(dialog, QStringLiteral("edtDJ"));
        dj->setText(QStringLiteral("3.5"));
        vcl::callHandler(dialog, QStringLiteral("edtDJExit"));
        vcl::callHandler(dialog, QStringLiteral("btnSaveClick"));
    });
    key(w, vcl::VK_F5);
    EXPECT_EQ(cells(w, 1, {4, 13, 14}), (Texts{"7", "2", "3.5"}));
}

// Amounts typed into a new voucher's debit, balanced by a credit typed on the second line,
// then 保存 clicked: a figure beyond 13 digits before the point (whose cents a stored
// figure cannot keep) is refused naming the line, with nothing written and the typed text
// left as it was; the bound's ends are stored to the cent. A text the calculator writes
// for 10^15 ("1E15") is refused as the figure it is, not read as 115; a typed "-0" is
// stored as 0.
TEST_F(PzSrGrid, TypedAmountsBeyondTheBoundOfAStoredFigureAreRefusedNamingTheLine) {
    struct Case {
        std::string label, debit, credit1, credit2;
        bool refused;
        double storedDebit;
    };
    std::vector<Case> cases;
    for (const TypedFigure& f : TypedFigures())
        cases.push_back({f.label, f.keys, "", f.keys, f.refused, f.stored});
    cases.push_back({"the calculator's 1E15", "=1000000000000000", "", "1", true, 0});
    cases.push_back({"-0 beside a debit", "100", "-0", "100", false, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        d.exec("delete from pzGL");
        rec.shown.clear();
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
        ASSERT_EQ(w.edtPzh->text(), QStringLiteral("1"));
        typeAccount(w, 1, "1001");
        std::string debit = c.debit;
        if (debit[0] == '=') {
            // "=" calls the calculator, whose total is sent into the cell.
            const QString total = QString::fromStdString(debit.substr(1));
            onModal([total](QWidget* calc) {
                vcl::control<vcl::TStringGrid>(calc, QStringLiteral("StringGrid1"))
                    ->setEditText(1, 1, total);
                QTest::mouseClick(vcl::control<QPushButton>(calc, QStringLiteral("btnSend")),
                                  Qt::LeftButton);
            });
            typeAt(w, vcol::Debit, 1, "=");
            debit = "1E15";
        } else {
            typeAt(w, vcol::Debit, 1, debit.c_str());
        }
        if (!c.credit1.empty()) typeAt(w, vcol::Credit, 1, c.credit1.c_str());
        QTest::mouseClick(w.btnAdd2, Qt::LeftButton);
        typeAccount(w, 2, "1002");
        typeAt(w, vcol::Credit, 2, c.credit2.c_str());
        ASSERT_EQ(cell(w, vcol::Debit, 1), debit);
        QTest::mouseClick(w.btnSave, Qt::LeftButton);
        if (c.refused) {
            EXPECT_EQ(rec.lastText(), "第1行非法！\n\n借方金额" + FigureRefusedWords(debit));
            EXPECT_EQ(w.EntryMode, VoucherEntryMode::Adding);
            EXPECT_EQ(cell(w, vcol::Debit, 1), debit) << "the typed figure stays as typed";
            EXPECT_EQ(w.StringGrid1->row(), 1);
            EXPECT_EQ(w.StringGrid1->col(), vcol::Debit);
            EXPECT_EQ(storedLines(), 0) << "nothing written";
            w.EntryModified = false;
        } else {
            EXPECT_EQ(rec.lastText(), "保存成功！");
            ASSERT_EQ(storedLines(), 2);
            EXPECT_EQ(storedFigure("jfJE", 1), c.storedDebit);
            EXPECT_EQ(storedFigure("dfJE", 2), c.storedDebit);
            EXPECT_EQ(storedFigure("dfJE", 1), 0.0);
            EXPECT_FALSE(std::signbit(storedFigure("dfJE", 1))) << "no negative zero";
            EXPECT_EQ(cell(w, vcol::Credit, 1), "0");
        }
    }
}

// A stock line's quantity, price or amount typed into the line dialog, then 保　存: a
// figure beyond the bound is refused naming the line and the field, the dialog stays on
// that field, and 放弃 gives back the line as it was; figures within it go into the line
// and are stored with the voucher to the cent.
TEST_F(PzSrGrid, TheLineDialogRefusesAFigureBeyondTheBoundNamingTheLineAndTheField) {
    struct Case {
        std::string label;
        const char* field;  // where the figure is typed
        std::string keys, caption;
        bool refused;
        double stored;
    };
    std::vector<Case> cases;
    for (const TypedFigure& f : TypedFigures())
        cases.push_back({f.label, "edtSL", f.keys, "借方数量", f.refused, f.stored});
    cases.push_back({"a price beyond the bound", "edtDJ", "1000000000000000", "借方单价", true, 0});
    cases.push_back(
        {"an amount beyond the bound", "edtJE", "99999999999999.99", "借方金额", true, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        d.exec("delete from pzGL");
        rec.shown.clear();
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
        withSubject(w, 1, "1405", "钢材", "", "");
        at(w, vcol::Debit, 1);
        QString focusAfterRefusal;
        bool stayedOpen = false;
        onModal([&](QWidget* dialog) {
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            (void)QTest::qWaitForWindowActive(dialog, 1000);
            auto* sl = vcl::control<QLineEdit>(dialog, QStringLiteral("edtSL"));
            auto* dj = vcl::control<QLineEdit>(dialog, QStringLiteral("edtDJ"));
            auto* je = vcl::control<QLineEdit>(dialog, QStringLiteral("edtJE"));
            // Quantity, Enter, price, Enter, as the operator moves through the fields; the
            // figure goes into its field, 1 into the quantity and price otherwise.
            const bool inQuantity = std::string(c.field) == "edtSL";
            const bool inPrice = std::string(c.field) == "edtDJ";
            sl->setFocus();
            sl->selectAll();
            QTest::keyClicks(sl, inQuantity ? QString::fromStdString(c.keys) : QStringLiteral("1"));
            QTest::keyClick(sl, Qt::Key_Return);
            dj->selectAll();
            QTest::keyClicks(dj, inPrice ? QString::fromStdString(c.keys) : QStringLiteral("1"));
            QTest::keyClick(dj, Qt::Key_Return);
            if (std::string(c.field) == "edtJE") {
                je->selectAll();
                QTest::keyClicks(je, QString::fromStdString(c.keys));
            }
            auto* save = vcl::control<QPushButton>(dialog, QStringLiteral("btnSave"));
            QTest::mouseClick(save, Qt::LeftButton);
            if (!dialog->isVisible()) return;
            stayedOpen = true;
            if (QWidget* f = QApplication::focusWidget()) focusAfterRefusal = f->objectName();
            QTest::mouseClick(vcl::control<QPushButton>(dialog, QStringLiteral("btnCancel")),
                              Qt::LeftButton);
        });
        key(w, vcl::VK_F5);
        if (c.refused) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(focusAfterRefusal, QString::fromLatin1(c.field));
            EXPECT_EQ(rec.lastText(), "第1行非法！\n\n" + c.caption + FigureRefusedWords(c.keys));
            EXPECT_EQ(cells(w, 1, {vcol::Debit, vcol::DebitQty, vcol::DebitPrice}),
                      (Texts{"0", "0", "0"}))
                << "the line as it was";
            continue;
        }
        EXPECT_FALSE(stayedOpen) << rec.lastText();
        EXPECT_EQ(cells(w, 1, {vcol::Debit, vcol::DebitQty, vcol::DebitPrice}),
                  (Texts{c.keys, c.keys, "1"}));
        QTest::mouseClick(w.btnAdd2, Qt::LeftButton);
        typeAccount(w, 2, "1002");
        typeAt(w, vcol::Credit, 2, c.keys.c_str());
        QTest::mouseClick(w.btnSave, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "保存成功！");
        EXPECT_EQ(storedFigure("jfSL", 1), c.stored);
        EXPECT_EQ(storedFigure("jfDJ", 1), 1.0);
        EXPECT_EQ(storedFigure("jfJE", 1), c.stored);
    }
}

// Alt+A, Enter, Enter and a day typed with the real keyboard at 30 ms a key, quicker than the
// screen follows: the day lands in 日 and 年 and 月 are the bookkeeping month's, from 凭证号 as the
// window opens and after a voucher ended from the grid by 放弃 (Alt+Q, answered 是) or by 保存.
// Last, 放弃's question comes up as the program's own box, and its 是 is typed as Y at the head of
// the burst: the box answers at once and the rest of the burst reaches the window.
TEST_F(PzSrGridRealKeys, AltAEnterEnterAndADayTypedAt30MsAKeyLandEachInItsField) {
    const std::vector<QKeyCombination> quick = {
        QKeyCombination(Qt::AltModifier, Qt::Key_A), QKeyCombination(Qt::Key_Return),
        QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_1), QKeyCombination(Qt::Key_5)};
    std::vector<QKeyCombination> answeredY = {QKeyCombination(Qt::Key_Y)};
    answeredY.insert(answeredY.end(), quick.begin(), quick.end());
    const Qt::Key answeredInTheBurst = Qt::Key_Y;
    for (const Qt::Key end : {Qt::Key_unknown, Qt::Key_Q, Qt::Key_S, answeredInTheBurst}) {
        SCOPED_TRACE(end == Qt::Key_Q   ? "after 放弃"
                     : end == Qt::Key_S ? "after 保存"
                     : end == Qt::Key_Y ? "放弃 answered by Y in the burst"
                                        : "as it opens");
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        if (end != Qt::Key_unknown) {
            ASSERT_NO_FATAL_FAILURE(twoLinesInHandFromTheGrid(w, realKey));
            if (end == answeredInTheBurst) {
                // The question as the program's own box; anything after it only recorded, so
                // that a key gone astray shows as a message rather than a box nobody answers.
                struct QuestionAsABox : MessageSink {
                    vcl::QtMessageSink box;
                    RecordingSink& rest;
                    bool asked = false;
                    explicit QuestionAsABox(RecordingSink& r) : rest(r) {}
                    MsgAnswer show(const std::string& title, const std::string& text,
                                   MsgButtons buttons) override {
                        if (asked) return rest.show(title, text, buttons);
                        asked = true;
                        return box.show(title, text, buttons);
                    }
                } question(rec);
                const ScopedMessageSink realBox(question);
                // Typed once the box Alt+Q brought up has the keyboard, as a hand types on seeing
                // it: the hand goes on while the box waits for its Y.
                std::unique_ptr<RealTyping> hand;
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, &w, [&] {
                    QWidget* box = QApplication::activeModalWidget();
                    if (!box || !box->isActiveWindow()) return;
                    poll.stop();
                    hand = std::make_unique<RealTyping>(answeredY, 30);
                    // A box the hand's Y never reached is closed, so that the test ends.
                    QTimer::singleShot(5000, box, [box] { box->close(); });
                });
                poll.start(10);
                rec.shown.clear();
                ASSERT_TRUE(RealKey(Qt::Key_Q, Qt::AltModifier));
                ASSERT_NE(hand, nullptr) << "no box came up";
                ASSERT_TRUE(hand->finished());
            } else {
                ASSERT_TRUE(RealKey(end, Qt::AltModifier));
                ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Browsing) << rec.lastText();
            }
        }
        if (end != answeredInTheBurst) {
            rec.shown.clear();
            ASSERT_TRUE(RealKeysAtPace(quick, 30));
        }
        expectANewVoucherOnThe15th(w);
        w.close();
        d.exec("delete from pzGL");
    }
}

namespace {

Texts shownTexts(const RecordingSink& rec) {
    Texts texts;
    for (const auto& s : rec.shown) texts.push_back(s.text);
    return texts;
}

// The program's own boxes, each shown modal and answered only by what the user types; the texts
// are recorded as they come. One still standing after a few seconds (no key answered it) is
// closed, so that the test ends, and noted.
class BoxesAnsweredByKeys : public MessageSink {
public:
    explicit BoxesAnsweredByKeys(AnsweringSink& rec) : rec_(rec) {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box != standing_) {
                standing_ = box;
                since_.start();
                return;
            }
            if (since_.elapsed() < 4000) return;
            leftStanding.push_back(qobject_cast<QMessageBox*>(box)
                                       ? qobject_cast<QMessageBox*>(box)->text().toStdString()
                                       : box->objectName().toStdString());
            box->close();
        });
        watch_.start(20);
    }
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        rec_.shown.push_back({title, text, buttons});
        return box_.show(title, text, buttons);
    }
    std::vector<std::string> leftStanding;

private:
    AnsweringSink& rec_;
    vcl::QtMessageSink box_;
    QTimer watch_;
    QPointer<QWidget> standing_;
    QElapsedTimer since_;
};

}  // namespace

// A voucher ended by Alt+S and Enter typed in one burst, and the next voucher typed right behind
// it, all before the program read a key (queued as the window system queues them, for the window
// that had the keyboard as they were typed): the Enter answers 保存成功！, and the next voucher is
// dated, filled and saved as typed. The toolkit dropped the Enter (the box blocked the window it
// was addressed to), and the next voucher went into the box and the browsing window.
TEST_F(PzSrGrid, AVoucherEndedByAltSAndEnterTypedAheadAndTheNextTypedBehindAreStoredAsTyped) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    KeyThroughTheWindow(&w, Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Adding);
    fillLine(w, 1, "1001", "100", "");
    fillLine(w, 2, "1002", "", "100");
    w.Entry.EntryModified = true;
    BoxesAnsweredByKeys boxes(rec);
    const ScopedMessageSink shown(boxes);
    rec.shown.clear();
    const auto keys = [&w](std::initializer_list<TypedKey> k) { QueueKeysThroughTheWindow(&w, k); };
    const auto text = [&w](const char* t) {
        QueueTextThroughTheWindow(&w, QString::fromLatin1(t));
    };
    keys({{Qt::Key_S, Qt::AltModifier}, {Qt::Key_Return}});
    // The next voucher: 年, 月 by Enter, 日 typed, on through 号 and 附件 into the grid.
    keys({{Qt::Key_A, Qt::AltModifier}, {Qt::Key_Return}, {Qt::Key_Return}});
    text("16");
    keys({{Qt::Key_Return}, {Qt::Key_Return}, {Qt::Key_Return}});
    text("xj");
    keys({{Qt::Key_Return}});
    text("1001");
    keys({{Qt::Key_Return}, {Qt::Key_Return}});
    text("250.5");
    keys({{Qt::Key_Return}, {Qt::Key_Return}});
    text("ck");
    keys({{Qt::Key_Return}});
    text("1002");
    keys({{Qt::Key_Return}, {Qt::Key_Return}, {Qt::Key_Return}, {Qt::Key_Space}});
    keys({{Qt::Key_S, Qt::AltModifier}, {Qt::Key_Return}});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            return stored(d, 2).size() == 2 && !QApplication::activeModalWidget() &&
                   w.Entry.EntryMode == VoucherEntryMode::Browsing;
        },
        15000));
    EXPECT_TRUE(boxes.leftStanding.empty()) << boxes.leftStanding.front();
    EXPECT_EQ(shownTexts(rec), (Texts{"保存成功！", "保存成功！"}));
    EXPECT_EQ(stored(d, 1), (Texts{"1001|100|0", "1002|0|100"}));
    EXPECT_EQ(stored(d, 2), (Texts{"1001|250.5|0", "1002|0|250.5"}));
    EXPECT_EQ(d.scalar("select min(day) || '/' || max(day) from pzGL where pzh = 2").asString(),
              "16/16");
    auto rs = d.query("select zy from pzGL where pzh = 2 order by XhinPzh");
    Texts summaries;
    for (rs->First(); !rs->Eof(); rs->Next()) summaries.push_back(rs->AsString("zy"));
    EXPECT_EQ(summaries, (Texts{"xj", "ck"}));
}

// 放弃 by Alt+Q, its question answered by Y, Alt+A and a day, all typed before the program read a
// key: the question is answered, 新增 starts the next voucher only once 放弃 has taken the answer
// (read inside the question, it began a voucher that 放弃 then wiped), and the day lands in 日.
TEST_F(PzSrGrid, AltQYAltAAndADayTypedAheadGiveUpTheVoucherAndStartTheNext) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    ASSERT_NO_FATAL_FAILURE(twoLinesInHandFromTheGrid(w, [&w](Qt::Key k, Qt::KeyboardModifiers m) {
        KeyThroughTheWindow(&w, k, m);
        return testing::AssertionSuccess();
    }));
    BoxesAnsweredByKeys boxes(rec);
    const ScopedMessageSink shown(boxes);
    rec.shown.clear();
    QueueKeysThroughTheWindow(&w, {{Qt::Key_Q, Qt::AltModifier},
                                   {Qt::Key_Y},
                                   {Qt::Key_A, Qt::AltModifier},
                                   {Qt::Key_Return},
                                   {Qt::Key_Return}});
    QueueTextThroughTheWindow(&w, QStringLiteral("15"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            return w.edtD->text() == QStringLiteral("15");
        },
        8000));
    EXPECT_TRUE(boxes.leftStanding.empty()) << boxes.leftStanding.front();
    ASSERT_EQ(rec.shown.size(), 1u);
    rec.shown.clear();
    expectANewVoucherOnThe15th(w);
    EXPECT_EQ(stored(d, 1), Texts{});
}

// Alt+S and Enter typed on the real keyboard at 12 ms a key, twenty vouchers in a row: each time
// the Enter, typed while 保存 works or before the box has the keyboard, closes 保存成功！.
TEST_F(PzSrGridRealKeys, TheEnterTypedRightAfterAltSClosesTheSavedBoxEveryTime) {
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    BoxesAnsweredByKeys boxes(rec);
    const ScopedMessageSink shown(boxes);
    const std::vector<QKeyCombination> saveAndEnter = {QKeyCombination(Qt::AltModifier, Qt::Key_S),
                                                       QKeyCombination(Qt::Key_Return)};
    int closed = 0;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(showActive(w));
        ASSERT_TRUE(RealKey(Qt::Key_A, Qt::AltModifier));
        ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Adding);
        fillLine(w, 1, "1001", std::to_string(i), "");
        fillLine(w, 2, "1002", "", std::to_string(i));
        w.Entry.EntryModified = true;
        rec.shown.clear();
        ASSERT_TRUE(RealKeysAtPace(saveAndEnter, 12));
        const bool done = QTest::qWaitFor(
            [&] {
                QApplication::processEvents();
                return !QApplication::activeModalWidget() &&
                       w.Entry.EntryMode == VoucherEntryMode::Browsing;
            },
            6000);
        if (done && boxes.leftStanding.empty()) ++closed;
        boxes.leftStanding.clear();
        EXPECT_EQ(shownTexts(rec), Texts{"保存成功！"});
        EXPECT_EQ(stored(d, i),
                  (Texts{"1001|" + std::to_string(i) + "|0", "1002|0|" + std::to_string(i)}));
    }
    EXPECT_EQ(closed, 20);
}

namespace {

// The voucher grid with the real keyboard under an X server of its own with a window manager on it
// (ctest -L xvfb), which maps each box and moves the keyboard between the windows as a desktop's
// does.
class PzSrWindowManagerKeys : public PzSrGrid {
protected:
    void SetUp() override {
        PzSrGrid::SetUp();
        REQUIRE_REAL_POINTER();
    }

    // The voucher of try I, two lines typed, for the burst to give up.
    void voucherToGiveUp(TfrmPzSr& w, int i) {
        fillLine(w, 1, "1001", std::to_string(i), "");
        fillLine(w, 2, "1002", "", std::to_string(i));
        w.Entry.EntryModified = true;
        rec.shown.clear();
    }

    // A burst ended (Done: the program came to the next voucher on the 15th in time): counted in
    // Landed where the voucher was given up and the next started on the 15th, the keyboard in 日,
    // the question asked once. A burst gone astray leaves the window as it left it; the next
    // starts from a new voucher.
    void burstEnded(TfrmPzSr& w, BoxesAnsweredByKeys& boxes, bool done, int& landed) {
        const bool asExpected =
            done && boxes.leftStanding.empty() && w.Entry.EntryMode == VoucherEntryMode::Adding &&
            KeyboardAt() == "edtD" && shownTexts(rec) == Texts{"确实要放弃吗？"};
        EXPECT_TRUE(asExpected) << "日 holds '" << w.edtD->text().toStdString() << "', keyboard on "
                                << KeyboardAt() << ", said: " << rec.lastText();
        if (asExpected) ++landed;
        boxes.leftStanding.clear();
        EXPECT_EQ(d.scalar("select count(*) from pzGL").asString(), "0");
        if (!asExpected && w.Entry.EntryMode != VoucherEntryMode::Adding) {
            ASSERT_TRUE(ShowActiveAsAUserWould(w));
            ASSERT_TRUE(RealKey(Qt::Key_A, Qt::AltModifier));
        }
    }
};

}  // namespace

// 放弃 and the next voucher typed in one burst at 12 ms a key, fifty vouchers in a row: Alt+Q, Y
// answering its question, Alt+A, Enter, Enter and the day. The keys typed while the question
// leaves the screen and before the window manager has given the keyboard back land where they
// were meant each time: the voucher is given up and the next starts on the 15th. The server, its
// keyboard left with no window of the program as the box went, dropped Alt+A and the rest now and
// then.
TEST_F(PzSrWindowManagerKeys, KeysTypedWhileTheQuestionOfGivingUpClosesLandEveryTime) {
    TfrmPzSr w;
    ASSERT_TRUE(ShowActiveAsAUserWould(w));
    BoxesAnsweredByKeys boxes(rec);
    const ScopedMessageSink shown(boxes);
    const std::vector<QKeyCombination> burst = {QKeyCombination(Qt::AltModifier, Qt::Key_Q),
                                                QKeyCombination(Qt::Key_Y),
                                                QKeyCombination(Qt::AltModifier, Qt::Key_A),
                                                QKeyCombination(Qt::Key_Return),
                                                QKeyCombination(Qt::Key_Return),
                                                QKeyCombination(Qt::Key_1),
                                                QKeyCombination(Qt::Key_5)};
    ASSERT_TRUE(RealKey(Qt::Key_A, Qt::AltModifier));
    int landed = 0;
    for (int i = 1; i <= 50; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Adding);
        voucherToGiveUp(w, i);
        ASSERT_TRUE(RealKeysAtPace(burst, 12));
        const bool done = QTest::qWaitFor(
            [&] {
                QApplication::processEvents();
                return !QApplication::activeModalWidget() && w.edtD->text() == QStringLiteral("15");
            },
            6000);
        burstEnded(w, boxes, done, landed);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(landed, 50);
}

// The same burst while the window manager, slow on a loaded desktop, is held still from the moment
// the question has the keyboard, the pointer resting on no window of the program: the question
// answered, the window going hands the keyboard back to the voucher window itself, and Alt+A,
// Enter, Enter and the day land there, twenty times in a row. The server, its keyboard left with
// the question as it left the screen, sent them to no window of the program.
TEST_F(PzSrWindowManagerKeys, KeysTypedAsTheQuestionGoesLandWhileTheWindowManagerIsSlow) {
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    TfrmPzSr w;
    ASSERT_TRUE(ShowActiveAsAUserWould(w));
    BoxesAnsweredByKeys boxes(rec);
    const ScopedMessageSink shown(boxes);
    const std::vector<QKeyCombination> rest = {
        QKeyCombination(Qt::Key_Y),      QKeyCombination(Qt::AltModifier, Qt::Key_A),
        QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Return),
        QKeyCombination(Qt::Key_1),      QKeyCombination(Qt::Key_5)};
    ASSERT_TRUE(RealKey(Qt::Key_A, Qt::AltModifier));
    int landed = 0;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ShowActiveAsAUserWould(w));
        ASSERT_EQ(w.Entry.EntryMode, VoucherEntryMode::Adding);
        voucherToGiveUp(w, i);
        std::unique_ptr<WindowManagerHeld> held;
        std::unique_ptr<RealTyping> hand;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &w, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box == &w || XTestKeyboardWindow() != box->winId()) return;
            poll.stop();
            held = std::make_unique<WindowManagerHeld>(TheWindowManager());
            const QPoint away = AwayFrom({&w, box});
            XTestMovePointer(away.x(), away.y());
            hand = std::make_unique<RealTyping>(rest, 12);
        });
        poll.start(10);
        ASSERT_TRUE(RealKeysAtPace({QKeyCombination(Qt::AltModifier, Qt::Key_Q)}, 12));
        const bool done = QTest::qWaitFor(
            [&] {
                QApplication::processEvents();
                return hand && !QApplication::activeModalWidget() &&
                       w.edtD->text() == QStringLiteral("15");
            },
            6000);
        if (hand) {
            EXPECT_TRUE(hand->finished());
        }
        held.reset();
        burstEnded(w, boxes, done, landed);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(landed, 20);
}
