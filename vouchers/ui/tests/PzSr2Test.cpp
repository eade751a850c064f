// The line data dialog TfrmPzSr2 driven through its component names, on the values a
// voucher line hands it.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>

#include "VoucherWindowFixture.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MySelect2.h"
#include "vouchers/ui/MyPzSr2.h"

namespace {

// Drives the line data dialog through whole modal sessions and checks its layout, arithmetic,
// keys, picker and calculator. Each session goes through run: the line's values go into the global
// PzSr2Line, the dialog is shown modally, a callback works its widgets from inside that modal
// loop, and PzSr2Line is read back once the dialog has closed. A test may open the same dialog
// object several times, so a later run also shows that nothing of the earlier line lingers. The
// last saved price and rate are globals too, which is why SetUp clears them before each test.
class PzSr2Dialog : public VoucherWindowTest {
protected:
    std::unique_ptr<TfrmPzSr2> dialog;
    db::Database d;

    void SetUp() override {
        VoucherWindowTest::SetUp();
        LastUnitPrice = LastExchangeRate = 0;
        d = addSet({.mc = "甲账套"});
        // The unit picker lists these two in this order, so row 1 is 乙单位 and row 2 is 丙单位 in the
        // F5 test.
        d.exec("insert into fzkmGL (bh, mc, sx) values (7, '乙单位', 0), (7, '丙单位', 0)");
        dialog = std::make_unique<TfrmPzSr2>();
    }
    void TearDown() override {
        // The dialog goes before the base fixture is torn down, so no window outlives the set-up
        // it was built on.
        dialog.reset();
        VoucherWindowTest::TearDown();
    }
    static LineDataValues stock(int side = 0) {
        LineDataValues v;
        v.accountAttr = "4";
        v.side = side;
        v.dbName = "cw1.mdb";
        v.number = "3";
        v.row = 2;
        v.title = "库存商品 钢材";
        // Two groups of quantity, price and amount: 100 x 10 = 1000 at the end of last month, then
        // 120 x 10.8333, about 1300, just before this voucher. F5 fetches the first price and F6
        // the second.
        v.balance = {100, 10, 1000, 120, 10.8333, 1300};
        return v;
    }
    // Shows the dialog on Values and runs Act inside it; what the line gets back.
    LineDataValues run(const LineDataValues& values, std::function<void(TfrmPzSr2&)> act) {
        PzSr2Line = values;
        TfrmPzSr2* dlg = dialog.get();
        // Registered before ShowModal, because that call does not return until the dialog is
        // closed; act has to be waiting by then.
        onModal([dlg, act](QWidget*) {
            dlg->activateWindow();
            // Qt gives a widget the keyboard only in the active window, so without this the focus
            // checks and the recomputing on leaving a field would not work.
            QApplication::setActiveWindow(dlg);
            (void)QTest::qWaitForWindowActive(dlg, 1000);
            act(*dlg);
            // An act that neither saves nor abandons leaves the dialog open, and ShowModal would
            // never return. Cancelling here ends the session with the values as they were handed
            // in.
            if (dlg->isVisible()) dlg->btnCancelClick();
        });
        dialog->ShowModal();
        return PzSr2Line;
    }
    static QString text(QLineEdit* e) { return e->text(); }
};

}  // namespace

// Three lines go through one dialog: accountAttr "4" shows the number panel, "2" the journal
// panel, and "2" with auxAttr "1" both. Side 1 gives captions beginning 贷方, the default side 借方.
TEST_F(PzSr2Dialog, TheLinesKindDecidesPanelsCaptionsFocusAndBalanceLine) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("输入凭证的辅助信息"));
    EXPECT_EQ(dialog->cmbQtxx1->count(), 11);
    EXPECT_EQ(dialog->cmbQtxx1->itemText(10), QStringLiteral("银行承兑汇票"));
    // A stock line from the credit cell with a negative balance before the voucher.
    LineDataValues v = stock(1);
    v.balance.beforeQuantity = -2.5;
    int firstPanel = -1;
    run(v, [&](TfrmPzSr2& w) {
        // Kept for the next run, where the journal panel alone has to move up to this same height.
        firstPanel = w.Panel1->y();
        EXPECT_TRUE(w.Panel1->isVisible());
        EXPECT_FALSE(w.Panel2->isVisible());
        // QRect::bottom() is the last row inside the rectangle, so + 1 is the first free row below
        // the panel: the panels touch without a gap.
        EXPECT_EQ(w.Panel3->y(), w.Panel1->geometry().bottom() + 1);
        EXPECT_EQ(w.height(), w.Panel3->geometry().bottom() + 1 + 10);
        EXPECT_EQ(w.lblSL->text(), QStringLiteral("贷方数量"));
        EXPECT_EQ(w.lblDJ->text(), QStringLiteral("贷方单价"));
        EXPECT_EQ(w.lblJE->text(), QStringLiteral("贷方金额"));
        EXPECT_EQ(w.lblKjmcFzmc->text(), QStringLiteral("库存商品 钢材"));
        EXPECT_TRUE(w.chkQmth->isVisible());
        EXPECT_EQ(w.chkQmth->text(), QStringLiteral("这是调账处理，允许数量或单价为0　　→　→"));
        EXPECT_EQ(w.lblBYSLYE->text(), QStringLiteral("【本笔凭证之前的数量余额为：-2.5000】"));
        EXPECT_EQ(w.lblBYSLYE->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(QApplication::focusWidget(), w.edtSL);
        EXPECT_EQ(w.lblDJSM->text().split('\n').at(2), QStringLiteral("F5 自动提取上  月末单价"));
    });
    // A journal line in the set's currency: the journal panel alone, at the top.
    LineDataValues journal;
    journal.accountAttr = "2";
    journal.counterName = "乙单位";
    journal.billType = "电汇";
    journal.billNo = "A01";
    run(journal, [&](TfrmPzSr2& w) {
        EXPECT_FALSE(w.Panel1->isVisible());
        EXPECT_TRUE(w.Panel2->isVisible());
        EXPECT_EQ(w.Panel2->y(), firstPanel);
        EXPECT_EQ(w.Panel3->y(), w.Panel2->geometry().bottom() + 1);
        EXPECT_FALSE(w.chkQmth->isVisible());
        EXPECT_EQ(w.lblBYSLYE->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), w.edtFzmc2);
        EXPECT_EQ(text(w.edtFzmc2), QStringLiteral("乙单位"));
        EXPECT_EQ(w.cmbQtxx1->currentText(), QStringLiteral("电汇"));
        EXPECT_EQ(text(w.edtQtxx2), QStringLiteral("A01"));
    });
    // A journal line kept in a foreign currency: both panels, numbers first.
    journal.auxAttr = "1";
    run(journal, [](TfrmPzSr2& w) {
        EXPECT_TRUE(w.Panel1->isVisible());
        EXPECT_TRUE(w.Panel2->isVisible());
        EXPECT_EQ(w.Panel2->y(), w.Panel1->geometry().bottom() + 1);
        EXPECT_EQ(w.lblSL->text(), QStringLiteral("借方外币"));
        EXPECT_EQ(w.lblBYSLYE->text(), QStringLiteral("【本笔凭证之前的外币余额为：0.0000】"));
        EXPECT_EQ(w.lblBYSLYE->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(QApplication::focusWidget(), w.edtSL);
    });
}

// Leaving a field is what triggers the arithmetic: 2 x 3.5 gives the amount 7, then the amount 8
// typed over it gives the price back as 8 / 2 = 4.
TEST_F(PzSr2Dialog, LeavingANumberFieldRecomputesAndTheAdjustmentBoxStopsIt) {
    LineDataValues v = stock();
    v.quantity = 2;
    v.price = 3.5;
    LineDataValues back = run(v, [](TfrmPzSr2& w) {
        // Opening the dialog computes nothing: the amount still reads 0 although quantity and
        // price are both there.
        EXPECT_EQ(text(w.edtJE), QStringLiteral("0"));
        w.edtDJ->setFocus();
        w.edtJE->setFocus();  // leaving the price
        EXPECT_EQ(text(w.edtJE), QStringLiteral("7"));
        w.edtJE->setText(QStringLiteral("8"));
        w.edtSL->setFocus();  // leaving the amount
        EXPECT_EQ(text(w.edtDJ), QStringLiteral("4"));
        // A debit quantity adds to a debit-natured balance of 120; a negative one of 130
        // takes it below 0.
        w.edtSL->setText(QStringLiteral("-130"));
        // 120 - 130 = -10, so the balance line turns red.
        w.edtDJ->setFocus();
        EXPECT_EQ(w.lblBYSLYE->palette().color(QPalette::WindowText), QColor(Qt::red));
        w.edtSL->setText(QStringLiteral("2"));
        w.edtDJ->setText(QStringLiteral("4"));
        // The focus is already in the price field, so changing the quantity's text causes no
        // leaving; the handler is called directly. 120 + 2 = 122 turns the line black again, and
        // the amount becomes 2 x 4 = 8.
        w.edtSLExit();
        EXPECT_EQ(w.lblBYSLYE->palette().color(QPalette::WindowText), QColor(Qt::black));
        w.btnSaveClick();
    });
    EXPECT_EQ(back.quantity, 2);
    EXPECT_EQ(back.price, 4);
    EXPECT_EQ(back.amount, 8);
    EXPECT_FALSE(back.adjustment);
    EXPECT_EQ(LastUnitPrice, 4);
    // Ticked: leaving fields changes nothing but empty ones; the mark comes back set.
    back = run(v, [](TfrmPzSr2& w) {
        w.chkQmth->setChecked(true);
        w.edtSL->setText(QString());
        w.edtJE->setText(QStringLiteral("5"));
        w.edtSLExit();
        w.edtDJExit();
        w.edtJEExit();
        // Only the emptied quantity is filled in. 0 x 3.5 is not 5, yet price and amount stand as
        // they were, which the ticked box permits.
        EXPECT_EQ(text(w.edtSL), QStringLiteral("0"));
        EXPECT_EQ(text(w.edtDJ), QStringLiteral("3.5"));
        EXPECT_EQ(text(w.edtJE), QStringLiteral("5"));
        w.btnSaveClick();
    });
    EXPECT_TRUE(back.adjustment);
    EXPECT_EQ(back.quantity, 0);
    // The mark travels in the values, so reopening the line finds the box ticked.
    run(back, [](TfrmPzSr2& w) { EXPECT_TRUE(w.chkQmth->isChecked()); });
    // A foreign line: the rate gives the foreign amount to 2 decimals.
    LineDataValues foreign;
    foreign.accountAttr = "1";
    foreign.auxAttr = "1";
    foreign.amount = 650;
    back = run(foreign, [](TfrmPzSr2& w) {
        // The line brings an amount but no foreign figure, so leaving the rate solves for the
        // quantity: 650 / 6.5 = 100. The stock line above, with a quantity and no amount, solved
        // for the amount instead.
        w.edtDJ->setText(QStringLiteral("6.5"));
        w.edtDJExit();
        EXPECT_EQ(text(w.edtSL), QStringLiteral("100"));
        w.btnSaveClick();
    });
    EXPECT_EQ(back.quantity, 100);
    EXPECT_EQ(LastExchangeRate, 6.5);
}

TEST_F(PzSr2Dialog, PriceKeysEnterMovesAndWhatAbandoningKeeps) {
    LineDataValues v = stock();
    v.counterId = 5;
    LineDataValues back = run(v, [](TfrmPzSr2& w) {
        w.edtDJ->setFocus();
        vcl::sendVirtualKey(w.edtDJ, vcl::VK_F7);
        EXPECT_EQ(text(w.edtDJ), QStringLiteral("0"));  // nothing saved yet in this run
        vcl::sendVirtualKey(w.edtDJ, vcl::VK_F5);
        EXPECT_EQ(text(w.edtDJ), QStringLiteral("10"));
        vcl::sendVirtualKey(w.edtDJ, vcl::VK_F6);
        EXPECT_EQ(text(w.edtDJ), QStringLiteral("10.8333"));
        // The quantity takes 4 decimals on a stock line; "=" never reaches the field.
        w.edtSL->setFocus();
        w.edtSL->setText(QStringLiteral("1.2345"));
        // The caret stands at the end after setText, so the key would make 1.23456, a fifth
        // decimal, and is refused.
        vcl::typeText(w.edtSL, QStringLiteral("6"));
        EXPECT_EQ(text(w.edtSL), QStringLiteral("1.2345"));
        w.edtQtxx2->setText(QString());
        vcl::typeText(w.edtQtxx2, QStringLiteral("1234567890"));
        // Ten digits typed, the first eight kept.
        EXPECT_EQ(text(w.edtQtxx2), QStringLiteral("12345678"));
        w.cmbQtxx1->setEditText(QString(25, QChar('x')));
        EXPECT_EQ(w.cmbQtxx1->currentText().size(), 20);
        // Enter and the arrows move between the fields.
        w.edtSL->setFocus();
        vcl::sendVirtualKey(w.edtSL, vcl::VK_RETURN);
        EXPECT_EQ(QApplication::focusWidget(), w.edtDJ);
        vcl::sendVirtualKey(w.edtDJ, vcl::VK_DOWN);
        EXPECT_EQ(QApplication::focusWidget(), w.edtJE);
        vcl::sendVirtualKey(w.edtJE, vcl::VK_UP);
        EXPECT_EQ(QApplication::focusWidget(), w.edtDJ);
        vcl::sendVirtualKey(w.edtDJ, vcl::VK_UP);
        EXPECT_EQ(QApplication::focusWidget(), w.edtSL);
        w.edtJE->setFocus();
        // With no journal fields on a stock line, Enter in the amount goes straight to 保存; the
        // journal line below goes on to the counterparty instead.
        vcl::sendVirtualKey(w.edtJE, vcl::VK_RETURN);
        EXPECT_EQ(QApplication::focusWidget(), w.btnSave);
        w.btnCancelClick();
    });
    // 放弃: every value as handed in.
    EXPECT_EQ(back.quantity, v.quantity);
    EXPECT_EQ(back.price, v.price);
    // The bill number 12345678 was in the field when the dialog was abandoned, and it does not
    // reach the line.
    EXPECT_EQ(back.billNo, v.billNo);
    EXPECT_EQ(back.counterId, 5);
    EXPECT_FALSE(back.adjustment);
    // The journal fields: Enter walks counterparty, bill type, bill number, 保存.
    LineDataValues journal;
    journal.accountAttr = "2";
    journal.auxAttr = "1";
    run(journal, [](TfrmPzSr2& w) {
        w.edtJE->setFocus();
        vcl::sendVirtualKey(w.edtJE, vcl::VK_RETURN);
        EXPECT_EQ(QApplication::focusWidget(), w.edtFzmc2);
        vcl::sendVirtualKey(w.edtFzmc2, vcl::VK_RETURN);
        EXPECT_TRUE(w.cmbQtxx1->hasFocus());
        // Sent to the bill number field itself; the focus is still in the bill type at this point.
        vcl::sendVirtualKey(w.edtQtxx2, vcl::VK_RETURN);
        EXPECT_EQ(QApplication::focusWidget(), w.btnSave);
    });
}

TEST_F(PzSr2Dialog, TheCounterpartyIsAUnitPickedByF5) {
    LineDataValues journal;
    journal.accountAttr = "2";
    journal.dbName = "cw1.mdb";
    journal.counterId = 9;
    journal.counterName = "旧单位";
    QStringList listed;
    LineDataValues back = run(journal, [&](TfrmPzSr2& w) {
        // Set inside the running dialog and before F5, since the picker is modal as well and the
        // key press returns only after it closes.
        onModal([&](QWidget* picker) {
            auto* g = vcl::control<vcl::TStringGrid>(picker, QStringLiteral("StringGrid1"));
            for (int r = 1; r < g->rowCount(); ++r) listed << g->cellText(4, r);
            g->setCurrent(2, 2);
            vcl::control<QPushButton>(picker, QStringLiteral("btnConfirm"))->click();
        });
        vcl::sendVirtualKey(w.edtFzmc2, vcl::VK_F5);
        EXPECT_EQ(text(w.edtFzmc2), QStringLiteral("丙单位"));
        EXPECT_EQ(Select2Caller, "pzsr_rjz");
        // Abandoned: the picked id does not come back either.
        w.btnCancelClick();
    });
    EXPECT_EQ(listed, (QStringList{QStringLiteral("乙单位"), QStringLiteral("丙单位")}));
    // The field already showed 丙单位, but the id and the name are handed back only on saving, so
    // both keep their old values.
    EXPECT_EQ(back.counterId, 9);
    EXPECT_EQ(back.counterName, "旧单位");
    back = run(journal, [&](TfrmPzSr2& w) {
        onModal([](QWidget* picker) {
            auto* g = vcl::control<vcl::TStringGrid>(picker, QStringLiteral("StringGrid1"));
            g->setCurrent(2, 1);
            vcl::control<QPushButton>(picker, QStringLiteral("btnConfirm"))->click();
        });
        vcl::sendVirtualKey(w.edtFzmc2, vcl::VK_F5);
        w.btnSaveClick();
    });
    EXPECT_EQ(back.counterName, "乙单位");
    // The database assigns the id, so it is looked up by name. Id and name have to change
    // together, or the line would show one unit and refer to another.
    EXPECT_EQ(back.counterId, d.scalar("select id from fzkmGL where mc = '乙单位'").asInteger());
    // Closing the dialog frees the shared picker and calculator.
    EXPECT_EQ(frmSelect2, nullptr);
    EXPECT_EQ(frmCalc, nullptr);
}

TEST_F(PzSr2Dialog, TheCalculatorFillsQuantityOrAmountAndTheMemoToggles) {
    LineDataValues back = run(stock(), [](TfrmPzSr2& w) {
        // The same 1/3 is sent to both fields: a quantity keeps four decimals, an amount two.
        for (const auto& [field, mode, expected] :
             {std::tuple{w.edtSL, CalcMode::LineQuantity, QStringLiteral("0.3333")},
              std::tuple{w.edtJE, CalcMode::LineAmount, QStringLiteral("0.33")}}) {
            onModal([](QWidget* calc) {
                auto* g = vcl::control<vcl::TStringGrid>(calc, QStringLiteral("StringGrid1"));
                g->setEditText(1, 1, QStringLiteral("1/3"));
                vcl::control<QPushButton>(calc, QStringLiteral("btnSend"))->click();
            });
            field->setFocus();
            vcl::typeText(field, QStringLiteral("="));
            EXPECT_EQ(text(field), expected) << int(mode);
            // The global variable has the same name as its enum; before :: the compiler looks only
            // for types and namespaces, so CalcMode::LineQuantity still means the enumerator.
            EXPECT_EQ(CalcMode, mode);
            // Voucher number and row come from the line's values, number "3" and row 2 in stock().
            EXPECT_EQ(CalcPzh, 3);
            EXPECT_EQ(CalcRow, 2);
        }
        EXPECT_FALSE(w.Memo1->isVisible());
        w.btnMemoClick();
        EXPECT_TRUE(w.Memo1->isVisible());
        // The button's caption names what the next click does: 收起 while the memo is open, 说明 while
        // it is closed.
        EXPECT_EQ(w.btnMemo->text(), QStringLiteral("收起"));
        EXPECT_EQ(w.Memo1->toPlainText().split('\n').at(1),
                  QStringLiteral("　1)当各种原因调账，需要让："));
        w.btnMemoClick();
        EXPECT_FALSE(w.Memo1->isVisible());
        EXPECT_EQ(w.btnMemo->text(), QStringLiteral("说明"));
        w.btnSaveClick();
    });
    // Sending the amount afterwards leaves the quantity at 0.3333.
    EXPECT_DOUBLE_EQ(back.quantity, 0.3333);
    EXPECT_DOUBLE_EQ(back.amount, 0.33);
}
