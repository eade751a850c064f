// The read-only views (ledger and voucher) and the journal window.
#include <QtWidgets/QDialog>

#include "BooksWindowFixture.h"
#include "books/LedgerPrint.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/MyDspMxAndFz.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScRjz2.h"
#include "platform/vcl/Controls.h"

namespace {

// The expected rows and balances rest on this data: account 6602 gets 10 in each month and 5 more
// in July, so its balance is 10 after January and 75 after July. 1001 and 100201 are the two
// accounts that the journal window lists; 1002 is just the parent of 100201.
class Views : public BooksWindowTest {
protected:
    db::Database d;
    int64_t firm = 0, usd = 0;
    void SetUp() override {
        BooksWindowTest::SetUp();
        d = addSet({.mc = "甲账套"});
        account(d, "1001", "库存现金", 0, 1);
        account(d, "1002", "银行存款", 0, 0, false);
        account(d, "100201", "工行", 0, 2);
        account(d, "6602", "管理费用");
        firm = subject(d, 7, "甲公司");
        usd = subject(d, 1, "美元户", 1);
        // One line a month; July has two vouchers.
        for (int m = 1; m <= 12; ++m)
            line(d, {.month = m, .day = 1, .pzh = 1, .zy = "费用", .kjdm = "6602", .jfJE = 10});
        line(d, {.month = 7, .day = 2, .pzh = 2, .zy = "费用", .kjdm = "6602", .jfJE = 5});
    }
};

TEST_F(Views, LedgerViewOpensAtItsMonthAndClosesWithEsc) {
    RegisterBooksWindows();
    // As voucher entry opens it: by class name, the values through its properties.
    DspMxYear = "1999";
    // The request lives in globals shared by all users of the view. A stale year and a lowered
    // ready flag show that the properties set below really replace what was there.
    DspMxReady = false;
    QWidget* w = vcl::createWindow(QStringLiteral("TfrmDspMxAndFz"), nullptr);
    ASSERT_NE(w, nullptr);
    w->setProperty("DspMxYear", QStringLiteral("2024"));
    w->setProperty("DspMxKind", 1);
    w->setProperty("DspMxFzId", QStringLiteral("0"));
    w->setProperty("DspMxKjsx", 0);
    w->setProperty("DspMxFzsx", 0);
    w->setProperty("DspMxDbName", QString::fromStdString(dbName));
    w->setProperty("DspMxSetName", QStringLiteral("甲账套"));
    w->setProperty("DspMxMonth", QStringLiteral("7"));
    w->setProperty("DspMxKjdm", QStringLiteral("6602"));
    w->setProperty("DspMxKjmc", QStringLiteral("管理费用"));
    vcl::control<QLabel>(w, QStringLiteral("lblZtmc"))->setText(QStringLiteral("账套：甲账套"));
    vcl::control<QCheckBox>(w, QStringLiteral("chkDspSLWB"))->hide();
    // Readiness is set last, once the year, month, account and set name are all in place.
    w->setProperty("DspMxReady", true);
    auto* view = static_cast<TfrmDspMxAndFz*>(w);
    EXPECT_EQ(view->edtY->text(), QStringLiteral("2024"));
    int current = -1, top = -1;
    // Row and top row are read while the view is on screen, because the opening position is what
    // is tested. Esc then ends exec(), which would otherwise keep the test waiting.
    onModal([&](QWidget* shown) {
        current = view->StringGrid1->row();
        top = view->StringGrid1->topRow();
        EXPECT_EQ(view->StringGrid1->col(), 6);
        vcl::sendVirtualKey(view->StringGrid1, vcl::VK_ESCAPE);
        EXPECT_FALSE(shown->isVisible());
    });
    view->exec();
    // Months 1 to 6 have three lines each; July's first line is row 19.
    EXPECT_EQ(current, 19);
    // The top row is one above the current row, so the last line of June stays in sight.
    EXPECT_EQ(top, 18);
    EXPECT_EQ(view->StringGrid1->cellText(2, 19), QStringLiteral("7"));
    // A change of the year reloads; totals only keeps the month-end balances.
    view->edtY->setText(QStringLiteral("2023"));
    // 2023 has no lines, and an empty grid still has two rows: the heading and one blank row.
    EXPECT_EQ(view->StringGrid1->rowCount(), 2);
    view->edtY->setText(QStringLiteral("2024"));
    view->chkDspYJLJ->click();
    EXPECT_EQ(view->StringGrid1->cellText(6, 1), QStringLiteral("月    计"));
    EXPECT_EQ(view->StringGrid1->cellText(9, 1), QStringLiteral("10"));
    // With totals only, each month takes two rows, so July starts at row 2 * 6 + 1 = 13. Column 9
    // is the running balance: seven months of 10 plus the extra 5.
    EXPECT_EQ(view->StringGrid1->cellText(9, 13), QStringLiteral("75")) << "July's end";
    // The window was made without a parent, so the test deletes it; view and w are the same
    // object. Deleting it must also reset the global pointer.
    delete view;
    EXPECT_EQ(frmDspMxAndFz, nullptr);
}

// F7 on a voucher line hands the view its request through the voucher window's interface.
TEST_F(Views, TheVoucherWindowsRequestOpensTheLedgerAtItsMonth) {
    RegisterBooksWindows();
    DspMxYear = "1999";
    std::unique_ptr<QWidget> w(vcl::createWindow(QStringLiteral("TfrmDspMxAndFz"), nullptr));
    // The opener needs just the LedgerViewWindow interface, not the concrete form; the cast below
    // to TfrmDspMxAndFz serves the checks alone.
    auto* ledger = dynamic_cast<LedgerViewWindow*>(w.get());
    ASSERT_NE(ledger, nullptr);
    LedgerViewRequest request;
    request.year = "2024";
    request.month = "7";
    request.dbName = dbName;
    request.setName = "甲账套";
    request.kind = 1;
    request.kjdm = "6602";
    request.kjmc = "管理费用";
    request.fzId = "0";
    // This one call does what the property settings do in the test above: it fills the DspMx
    // globals, replacing the stale 1999, and raises DspMxReady.
    ledger->SetLedgerRequest(request);
    auto* view = static_cast<TfrmDspMxAndFz*>(w.get());
    EXPECT_EQ(view->edtY->text(), QStringLiteral("2024"));
    EXPECT_EQ(DspMxKjdm, "6602");
    EXPECT_EQ(DspMxMonth, "7");
    EXPECT_TRUE(DspMxReady);
    int current = -1;
    onModal([&](QWidget*) {
        current = view->StringGrid1->row();
        vcl::sendVirtualKey(view->StringGrid1, vcl::VK_ESCAPE);
    });
    view->exec();
    EXPECT_EQ(current, 19);  // July's first line, as an opener setting the values gets
}

// The voucher is entered credit first: 100 out of the bank, then debits of 60 and 40, so entry
// order and debits-first order differ. Number 9 is used by no other voucher, so the update reaches
// exactly these three lines.
TEST_F(Views, VoucherViewShowsBudgetNumberGeneratedMarkLineOrderAndJournalData) {
    line(d, {.month = 8,
             .day = 3,
             .pzh = 9,
             .xh = 1,
             .zy = "付款",
             .kjdm = "100201",
             .dfJE = 100,
             .kjsx = 2,
             .fzdm2 = firm});
    line(d, {.month = 8,
             .day = 3,
             .pzh = 9,
             .xh = 2,
             .zy = "换汇",
             .kjdm = "1001",
             .fzdm1 = usd,
             .jfJE = 60,
             .jfSL = 8.5,
             .kjsx = 1});
    line(d, {.month = 8, .day = 3, .pzh = 9, .xh = 3, .zy = "费用", .kjdm = "6602", .jfJE = 40});
    d.exec("update pzGL set pzh2 = 3, IsAuto = 1, qtxx1 = '支票', qtxx2 = '0088' where pzh = 9");
    // Each call shows the voucher anew, runs the checks while it is open and closes it, since
    // ShowVoucherView returns only after that. look is passed on by value into the callback.
    auto open = [&](std::function<void(TfrmDspPz*)> look) {
        onModal([look](QWidget* v) {
            look(static_cast<TfrmDspPz*>(v));
            v->close();
        });
        QWidget owner;
        ShowVoucherView(&owner, "甲账套", dbName, "2024", "8", "9");
    };
    open([](TfrmDspPz* v) {
        EXPECT_EQ(v->lblPzh2->text(), QStringLiteral("[预算号：3]"));
        EXPECT_TRUE(v->lblIsAuto->isVisibleTo(v));
        EXPECT_EQ(v->lblIsAuto->text(), QStringLiteral("【本笔由系统自动生成】"));
        EXPECT_EQ(v->lblY->text() + v->lblM->text() + v->lblD->text(),
                  QStringLiteral("2024年8月3日"));
        EXPECT_EQ(v->StringGrid1->cellText(2, 1), QStringLiteral("银行存款  工行"));
        EXPECT_EQ(v->Panel3->text().trimmed(), QStringLiteral("100.00"));
        // The journal line's data.
        v->StringGrid1->setCurrent(1, 1);
        v->StringGrid1Click();
        EXPECT_TRUE(v->lblRjz1->isVisibleTo(v));
        EXPECT_EQ(v->lblRjz1->text(), QStringLiteral("对方单位：甲公司"));
        EXPECT_EQ(v->lblRjz2->text(), QStringLiteral("票据类型：支票"));
        EXPECT_EQ(v->lblRjz3->text(), QStringLiteral("票据号码：0088"));
        // The foreign-currency line.
        v->StringGrid1->setCurrent(1, 2);
        v->StringGrid1Click();
        // The update gave this line a bill type and number as well, so the labels are hidden
        // because of the kind of line, not for lack of data.
        EXPECT_FALSE(v->lblRjz1->isVisibleTo(v));
        EXPECT_EQ(v->lblJfsl->text(), QStringLiteral("借方外币：8.5"));
    });
    // Written between the two openings, so the second one has to pick up the setting when it
    // opens. The debits 6602 and 1001 now precede the credit 100201, which was entered first.
    ASSERT_TRUE(IniWriteString(root + "cw.ini", "RunParams", "PZOrder", "1"));
    open([](TfrmDspPz* v) {
        EXPECT_EQ(v->StringGrid1->cellText(6, 1), QStringLiteral("6602"));
        EXPECT_EQ(v->StringGrid1->cellText(6, 2), QStringLiteral("1001"));
        EXPECT_EQ(v->StringGrid1->cellText(6, 3), QStringLiteral("100201")) << "debits first";
    });
}

TEST_F(Views, JournalOfADollarHolderShowsItsForeignColumnsWhenAsked) {
    line(d, {.month = 5,
             .day = 6,
             .pzh = 3,
             .zy = "收美元",
             .kjdm = "1001",
             .fzdm1 = usd,
             .jfJE = 700,
             .jfSL = 100,
             .kjsx = 1});
    TfrmScRjz2 w;
    w.show();
    // 1001 and 100201; the plain expense account 6602 is not offered.
    ASSERT_EQ(w.lstKjdm->count(), 2);
    w.lstKjdm->setCurrentRow(itemOf(w.lstKjdm, "1001"));
    w.lstKjdmClick();
    ASSERT_EQ(w.chkLstFzdm->count(), 1);
    // The item carries the subject's id behind 30 spaces, so the name and the id share one text.
    EXPECT_EQ(w.chkLstFzdm->item(0)->text(),
              QStringLiteral("美元户") + QString(30, ' ') + QString::number(usd));
    w.chkLstFzdm->setCurrentRow(0);
    w.chkLstFzdmClick();
    EXPECT_TRUE(w.chkDspALL->isVisibleTo(&w));
    EXPECT_FALSE(w.chkDspALL->isChecked());
    EXPECT_FALSE(w.StringGrid1->isColVisible(13));
    EXPECT_FALSE(w.StringGrid1->isColVisible(7)) << "户头: no counterparty columns";
    w.chkDspALL->click();
    EXPECT_TRUE(w.StringGrid1->isColVisible(13));
    EXPECT_EQ(w.StringGrid1->cellText(13, 0), QStringLiteral("借方外币"));
    EXPECT_EQ(w.CellText(10, 1).trimmed(), QStringLiteral("700.00"));
    EXPECT_EQ(w.CellText(13, 1).trimmed(), QStringLiteral("100.0000"));
    // The rate is derived from the line: 700 / 100 = 7.
    EXPECT_EQ(w.CellText(14, 1).trimmed(), QStringLiteral("7.0000"));
    EXPECT_EQ(w.CellText(15, 1), QString()) << "no credit: its cells stay empty";
    // Printing the ticked holder: a journal state of the account and the holder.
    w.chkLstFzdm->setChecked(0, true);
    // Armed first because btnPrintClick opens a modal window. The Ledger globals checked
    // afterwards keep the request that printing left in them.
    onModal([](QWidget* stand) { stand->close(); });
    w.btnPrintClick();
    EXPECT_EQ(LedgerKind, 4);
    EXPECT_EQ(LedgerAccountAttrs, (std::vector<int>{1}));
    EXPECT_EQ(LedgerAuxAttrs, (std::vector<int>{1}));
    w.btnToXLSClick();
    // rfind with position 0 tests for a prefix, so the rest of the message may vary.
    EXPECT_EQ(rec.lastText().rfind("提示：", 0), 0u);
}

TEST_F(Views, ASetWithoutJournalAccountsSaysHowToMakeThem) {
    // The new set is the default one, so the window opens on it and not on 甲账套, which does have
    // journal accounts. It has no accounts at all, so the list stays empty and the message comes
    // on show, without a click.
    addSet({.mc = "乙账套", .fax = "default"});
    TfrmScRjz2 w;
    w.show();
    EXPECT_EQ(w.lstKjdm->count(), 0);
    EXPECT_EQ(rec.lastText().rfind("本账套没有日记账！", 0), 0u);
}

}  // namespace
