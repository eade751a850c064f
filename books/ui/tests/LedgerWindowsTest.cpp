// The general and detail ledger windows: clicks and ticks, the quantity and currency
// columns, the voucher view on a double-click, printing's state and refusals, the export.
#include <QtWidgets/QDialog>
#include <filesystem>
#include <functional>

#include "BooksWindowFixture.h"
#include "books/LedgerPrint.h"
#include "books/ui/LedgerPrintEntry.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScMxAndFz.h"
#include "books/ui/MyScZz2.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/MyHelp.h"

namespace {

// Drives the ledger windows over one hand-made set and compares the grid's text, the recorded
// messages and the print state with figures that can be worked out from SetUp. A test shows a
// window, makes a list row current and then calls the click handler, since the current row alone
// opens no ledger. Where an action ends in a modal window, onModal is set before it, or nothing
// would close that window. The Ledger... print variables and the registered window classes outlive
// a test, so tests that change them put them back. The last test builds a set of its own on the
// base fixture.
class Ledgers : public BooksWindowTest {
protected:
    int64_t tv = 0, usd = 0, car = 0;
    // Kept as a member so that a test can book more lines after SetUp, as the one with the washer
    // does.
    db::Database d;
    void SetUp() override {
        BooksWindowTest::SetUp();
        d = addSet({.mc = "甲账套", .fax = "default"});
        account(d, "1001", "库存现金");
        account(d, "1002", "银行存款", 0, 0, false);
        account(d, "100201", "工行");
        account(d, "100202", "建行");
        account(d, "1122", "应收账款", 0, 1);
        account(d, "1405", "库存商品", 0, 4);
        account(d, "1601", "固定资产", 0, 14);
        account(d, "2202", "应付账款", 1);
        // 2202 has an opening of 2023 and no voucher line, which separates the two used modes: the
        // one counts it, the mode for the current year leaves it out.
        opening(d, {.year = 2023, .kjdm = "2202", .ncJE = 9, .JE = 9});
        tv = subject(d, 3, "电视机", 0, "台");
        // The fourth argument 1 marks this subject as the foreign-currency one; the goods and the
        // car pass 0 there and a unit of measure instead.
        usd = subject(d, 1, "美元户", 1);
        car = subject(d, 13, "小汽车", 0, "辆");
        // Voucher 1 debits two sub-accounts of 1002 with 500 and 300 against 800 in cash, so the
        // general ledger has something to sum for 1002.
        line(
            d,
            {.month = 3, .day = 2, .pzh = 1, .xh = 1, .zy = "存款", .kjdm = "100201", .jfJE = 500});
        line(
            d,
            {.month = 3, .day = 2, .pzh = 1, .xh = 2, .zy = "存款", .kjdm = "100202", .jfJE = 300});
        line(d,
             {.month = 3, .day = 2, .pzh = 1, .xh = 3, .zy = "存款", .kjdm = "1001", .dfJE = 800});
        // Amount and quantity are chosen to divide evenly: 3000 for 2 gives the unit price 1500.
        line(d, {.month = 4,
                 .day = 9,
                 .pzh = 2,
                 .xh = 1,
                 .zy = "进货",
                 .kjdm = "1405",
                 .fzdm1 = tv,
                 .jfJE = 3000,
                 .jfSL = 2,
                 .kjsx = 4});
        // 700 for 100 units of the currency gives the rate 7, shown later as 7.0000.
        line(d, {.month = 4,
                 .day = 9,
                 .pzh = 2,
                 .xh = 2,
                 .zy = "收汇",
                 .kjdm = "1122",
                 .fzdm1 = usd,
                 .jfJE = 700,
                 .jfSL = 100,
                 .kjsx = 1});
        line(d, {.month = 4,
                 .day = 9,
                 .pzh = 2,
                 .xh = 3,
                 .zy = "购车",
                 .kjdm = "1601",
                 .fzdm1 = car,
                 .jfJE = 90000,
                 .jfSL = 1,
                 .kjsx = 14});
        opening(d, {.kjdm = "1001", .ncJE = 1000, .JE = 1000});
    }
    // A template because the general and the detail ledger window share no type here, only the
    // names of the list and of its handler.
    template <class W>
    static void clickAccount(W& w, const std::string& code) {
        w.chkLstKjdm->setCurrentRow(itemOf(w.chkLstKjdm, code));
        w.chkLstKjdmClick();
    }
    // Subjects are found by their id written as text, accounts by their code.
    static void clickSubject(TfrmScMxAndFz& w, int64_t id) {
        w.chkLstFzdm->setCurrentRow(itemOf(w.chkLstFzdm, std::to_string(id)));
        w.chkLstFzdmClick();
    }
    // A click on an item's box, as the operator ticks or unticks it.
    static void clickBox(vcl::TCheckListBox* list, int row) {
        // The event goes to the viewport, because that is the widget of a Qt item view that
        // receives the mouse. Unlike setChecked, this takes the path of an operator's click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->checkBoxRect(row).center());
    }
    // Headings stand in row 0, and the column to is included.
    static QStringList headings(const vcl::TStringGrid* g, int from, int to) {
        QStringList out;
        for (int c = from; c <= to; ++c) out << g->cellText(c, 0);
        return out;
    }
};

TEST_F(Ledgers, GeneralLedgerOfALevel1AccountSumsItsSubAccountsAndTicksOnlyMarkForPrinting) {
    TfrmScZz2 w;
    w.show();
    // The six level 1 accounts; 100201 and 100202 are not listed, as their amounts belong to 1002.
    ASSERT_EQ(w.chkLstKjdm->count(), 6);
    EXPECT_EQ(w.chkLstKjdm->item(1)->text(), QStringLiteral("1002      银行存款"));
    clickAccount(w, "1002");
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("1002      银行存款"));
    EXPECT_EQ(w.lblYeFx->text(), QStringLiteral("余额方向：借方"));
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 9),
              (std::vector<std::string>{"2024|3|2|1|1|存款|800||800", "2024|3||||月    计|800||",
                                        "2024|3||||累    计|800||"}));
    // A ticked account clicked leaves the grid as it is.
    const int cash = itemOf(w.chkLstKjdm, "1001");
    w.chkLstKjdm->setChecked(cash, true);
    w.chkLstKjdm->setCurrentRow(cash);
    w.chkLstKjdmClick();
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("1002      银行存款"));
    EXPECT_EQ(w.StringGrid1->cellText(7, 1), QStringLiteral("800"));
    // The used modes: an account only in yeGL counts; 本年用过 lists what 2024 booked.
    auto codes = [&w] {
        QStringList out;
        for (int i = 0; i < w.chkLstKjdm->count(); ++i)
            out << w.chkLstKjdm->item(i)->data(Qt::UserRole).toString();
        return out;
    };
    // No click handler is called by the test: changing the mode has to reload the list by itself.
    w.rdoGrpKjkmUse->setItemIndex(1, true);
    EXPECT_EQ(codes(), (QStringList{"1001", "1002", "1122", "1405", "1601", "2202"}));
    EXPECT_EQ(w.StringGrid1->rowCount(), 2) << "a new mode clears the ledger";
    // 1002 stays although only its sub-accounts were booked; 2202 goes, having nothing but its
    // 2023 opening.
    w.rdoGrpKjkmUse->setItemIndex(2, true);
    EXPECT_EQ(codes(), (QStringList{"1001", "1002", "1122", "1405", "1601"}));
}

TEST_F(Ledgers, DoubleClickShowsTheVoucherOfAVoucherLineOnly) {
    TfrmScZz2 w;
    w.show();
    clickAccount(w, "1002");
    // 1002 has a single voucher row, so row 2 is already the month total, which belongs to no
    // voucher.
    w.StringGrid1->setCurrent(6, 2);  // 月    计
    w.StringGrid1DblClick();
    EXPECT_EQ(frmDspPz, nullptr);
    // The texts are copied while the view is open, because it no longer exists once the
    // double-click returns.
    QString shown, setName;
    onModal([&](QWidget* view) {
        shown = vcl::control<QLabel>(view, QStringLiteral("lblPzh"))->text();
        setName = vcl::control<QLabel>(view, QStringLiteral("lblZtmc"))->text();
        vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
    });
    w.StringGrid1->setCurrent(6, 1);
    w.StringGrid1DblClick();
    EXPECT_EQ(shown, QStringLiteral("凭证号：1"));
    EXPECT_EQ(setName, QStringLiteral("账套名称：甲账套"));
    EXPECT_EQ(frmDspPz, nullptr) << "freed after showing";
}

TEST_F(Ledgers, PrintingTwoGeneralLedgersFillsTheStateThenTheNotYetProvidedWindow) {
    TfrmScZz2 w;
    w.show();
    // Nothing is ticked yet, so the print stops at the message and no modal window has to be
    // closed.
    w.btnPrintClick();
    EXPECT_EQ(rec.lastText(), "请勾选要打印的科目，勾选多个科目则一次性打印。");
    w.chkLstKjdm->setChecked(itemOf(w.chkLstKjdm, "1001"), true);
    w.chkLstKjdm->setChecked(itemOf(w.chkLstKjdm, "1122"), true);
    w.edtM1->setText(QStringLiteral("3"));
    QString said;
    onModal([&](QWidget* stand) {
        said = vcl::control<QLabel>(stand, QStringLiteral("lblNotYet"))->text();
        stand->close();
    });
    w.btnPrintClick();
    EXPECT_EQ(said, QStringLiteral("此功能尚未提供"));
    EXPECT_EQ(LedgerKind, 1);
    EXPECT_EQ(LedgerDbName, dbName);
    EXPECT_EQ(LedgerSetName, "甲账套");
    EXPECT_EQ(LedgerUnitName, "某某有限公司");
    EXPECT_EQ(LedgerAccountCodes, (std::vector<std::string>{"1001", "1122"}));
    EXPECT_EQ(LedgerAccountNames, (std::vector<std::string>{"库存现金", "应收账款"}));
    // The general ledger passes attribute 0 for each account, even for 1122, which was set up with
    // attribute 1; an auxiliary ledger passes the real one.
    EXPECT_EQ(LedgerAccountAttrs, (std::vector<int>{0, 0}));
    // Without subjects the list still holds one entry, an empty string; it is not an empty list.
    EXPECT_EQ(LedgerAuxIds, (std::vector<std::string>{""}));
    EXPECT_EQ(LedgerYear, "2024");
    EXPECT_EQ(LedgerMonth1, "3");
    // Only the first month was typed in, so the last one keeps the window's 12.
    EXPECT_EQ(LedgerMonth2, "12");
    // Export with ticks is refused; without a set nothing prints.
    w.chkLstKjdm->setCurrentRow(0);
    w.btnToXLSClick();
    // rfind with position 0 matches only at the start of the text, so the rest of the message may
    // change freely.
    EXPECT_EQ(rec.lastText().rfind("你勾选了多个科目", 0), 0u);
    // One tick is left now, and the export still refuses, with a different message from the one
    // for several ticks.
    w.chkLstKjdm->setChecked(itemOf(w.chkLstKjdm, "1122"), false);
    w.btnToXLSClick();
    EXPECT_EQ(rec.lastText().rfind("提示：\r\r你勾选了科目", 0), 0u);
    // The print state is global; left filled, it would be seen by the tests that run after this
    // one.
    ClearLedgerPrintState();
}

// Once printing is there, its settings dialog is kept by the ledger window and told the
// shown period through its interface at every print, not through its fields.
TEST_F(Ledgers, ThePrintSettingsTakeTheShownPeriodThroughTheirInterface) {
    // The ledger window knows only the LedgerPrintSettings side of this dialog; the periods it
    // passes are noted in call order.
    struct PrintSettings : QDialog, LedgerPrintSettings {
        using QDialog::QDialog;
        void SetLedgerPeriod(const std::string& year, const std::string& firstMonth,
                             const std::string& lastMonth) override {
            periods.push_back(year + "|" + firstMonth + "|" + lastMonth);
        }
        std::vector<std::string> periods;
    };
    int made = 0;
    PrintSettings* settings = nullptr;
    // Registering a known name replaces its maker. This one holds references to made and settings,
    // so it must be replaced again before the test ends.
    vcl::registerWindowClass(QStringLiteral("TfrmPrintZBSet"), [&](QWidget* owner) {
        ++made;
        // The dialog becomes a child of owner and Qt deletes it together with that owner, so
        // settings may be read only while the ledger window is open.
        settings = new PrintSettings(owner);
        return settings;
    });
    {
        TfrmScZz2 w;
        w.show();
        w.chkLstKjdm->setChecked(itemOf(w.chkLstKjdm, "1001"), true);
        onModal([](QWidget* m) { m->close(); });
        w.edtM1->setText(QStringLiteral("3"));
        QTest::mouseClick(w.btnPrint, Qt::LeftButton);
        // Set again for the second print, as that print opens a modal window of its own.
        onModal([](QWidget* m) { m->close(); });
        w.edtM2->setText(QStringLiteral("6"));
        QTest::mouseClick(w.btnPrint, Qt::LeftButton);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(made, 1) << "the dialog is kept while the window is open";
        // The first month is typed once and stays 3; the last goes from 12 to 6 between the
        // prints, which shows that the kept dialog is told the period anew.
        EXPECT_EQ(settings->periods, (std::vector<std::string>{"2024|3|12", "2024|3|6"}));
    }
    // Later tests of this program get the stand-in again.
    vcl::registerWindowClass(QStringLiteral("TfrmPrintZBSet"), [](QWidget*) { return nullptr; });
    ClearLedgerPrintState();
}

TEST_F(Ledgers, ExportWritesTheShownGridUnderTheSetTitleAndAccount) {
    TfrmScZz2 w;
    w.show();
    // The row is made current without its click handler, so the grid is still empty and the export
    // has to refuse.
    w.chkLstKjdm->setCurrentRow(itemOf(w.chkLstKjdm, "1122"));
    w.btnToXLSClick();
    EXPECT_EQ(rec.lastText(), "没有数据或数据太少，不予导出（请先查询出数据再导出！");
    clickAccount(w, "1002");
    w.btnToXLSClick();
    EXPECT_TRUE(std::filesystem::exists(exportFolder + "/甲账套_总分类账_1002银行存款.xlsx"));
    EXPECT_EQ(rec.lastText().rfind("导出完毕！", 0), 0u);
}

TEST_F(Ledgers, DetailLedgerShowsQuantityColumnsForAQuantityAccount) {
    TfrmScMxAndFz w;
    w.show();
    ASSERT_TRUE(w.DataReady());
    // Two blanks separate code and name here, six in the general ledger window.
    EXPECT_EQ(w.chkLstKjdm->item(0)->text(), QStringLiteral("1001  库存现金"));
    // An account without attribute: no auxiliary list.
    clickAccount(w, "1001");
    EXPECT_FALSE(w.chkLstFzdm->isVisibleTo(&w));
    // The 2024 opening of 1001 comes first, with its 1000 in the balance column.
    EXPECT_EQ(w.StringGrid1->cellText(6, 1), QStringLiteral("上年结转"));
    EXPECT_EQ(w.StringGrid1->cellText(9, 1), QStringLiteral("1000"));
    // 实物加数量 with a subject: the box shown and ticked, 数量/单价, the unit.
    clickAccount(w, "1405");
    ASSERT_TRUE(w.chkLstFzdm->isVisibleTo(&w));
    EXPECT_EQ(w.lblFzkmNum->text(), QStringLiteral("<--1个"));
    clickSubject(w, tv);
    EXPECT_TRUE(w.chkDspSLWB->isVisibleTo(&w));
    EXPECT_TRUE(w.chkDspSLWB->isChecked());
    EXPECT_EQ(headings(w.StringGrid1, 10, 15), (QStringList{"借方数量", "借方单价", "贷方数量",
                                                            "贷方单价", "余额数量", "余额单价"}));
    EXPECT_EQ(w.StringGrid1->colWidth(10), 100);
    EXPECT_TRUE(w.Panel3->text().endsWith(QStringLiteral("--电视机(计量单位：台)")));
    // Columns 10 to 15 continue the row: 2 pieces at 3000 / 2 = 1500 on the debit side, zeros on
    // the credit side, and the same 2 at 1500 as balance.
    EXPECT_EQ(rowsOf(w.StringGrid1, 6, 15).front(), "进货|3000||3000|2|1500|0|0|2|1500");
    // CellText belongs to the window and gives four decimals with padding, while the grid's
    // cellText returns the stored 0.
    EXPECT_EQ(w.CellText(12, 1).trimmed(), QStringLiteral("0.0000"));
    w.chkDspSLWB->click();
    EXPECT_FALSE(w.StringGrid1->isColVisible(10));
    // 固定资产原值: the unit, but no box and no columns.
    clickAccount(w, "1601");
    w.rdoGrpFzkmUse->setItemIndex(0, true);
    clickSubject(w, car);
    EXPECT_FALSE(w.chkDspSLWB->isVisibleTo(&w));
    EXPECT_FALSE(w.StringGrid1->isColVisible(10));
    EXPECT_TRUE(w.Panel3->text().endsWith(QStringLiteral("(计量单位：辆)")));
    // A foreign-currency holder: the currency headings.
    clickAccount(w, "1122");
    clickSubject(w, usd);
    EXPECT_EQ(headings(w.StringGrid1, 10, 15), (QStringList{"借方外币", "借方汇率", "贷方外币",
                                                            "贷方汇率", "余额外币", "余额汇率"}));
    // The rate is worked out from the line, 700 / 100.
    EXPECT_EQ(w.CellText(11, 1).trimmed(), QStringLiteral("7.0000"));
}

TEST_F(Ledgers, DetailLedgerPrintingChecksHowEntriesAreTicked) {
    TfrmScMxAndFz w;
    w.show();
    w.btnPrintClick();
    EXPECT_EQ(rec.lastText(),
              "请勾选要打印的科目，勾选多个科目则一次性打印。\r\r打印明细账、辅助账的具体勾选方法，"
              "请见本处的操作说明。");
    clickAccount(w, "1405");
    // Two accounts and a subject of a third are ticked together, a mixture the print refuses.
    w.chkLstKjdm->setChecked(itemOf(w.chkLstKjdm, "1001"), true);
    w.chkLstKjdm->setChecked(itemOf(w.chkLstKjdm, "1601"), true);
    w.chkLstFzdm->setChecked(itemOf(w.chkLstFzdm, std::to_string(tv)), true);
    w.btnPrintClick();
    EXPECT_EQ(rec.lastText(),
              "勾选方法不对！\r\r打印明细账、辅助账的具体勾选方法，请见本处的操作说明。");
    // The subjects alone: an auxiliary-ledger state for the clicked account.
    w.btnALLNOClick();
    // 全不选 has cleared the ticks, so the subject is ticked again and is now the only one.
    w.chkLstFzdm->setChecked(itemOf(w.chkLstFzdm, std::to_string(tv)), true);
    onModal([](QWidget* stand) { stand->close(); });
    w.btnPrintClick();
    EXPECT_EQ(LedgerKind, 3);
    // The code comes from the clicked account; 1405 itself has no tick.
    EXPECT_EQ(LedgerAccountCodes, (std::vector<std::string>{"1405"}));
    EXPECT_EQ(LedgerAccountAttrs, (std::vector<int>{4}));
    EXPECT_EQ(LedgerAuxIds, (std::vector<std::string>{std::to_string(tv)}));
    EXPECT_EQ(LedgerAuxNames, (std::vector<std::string>{"电视机"}));
    EXPECT_EQ(LedgerAuxUnits, (std::vector<std::string>{"台"}));
    ClearLedgerPrintState();
}

TEST_F(Ledgers, TotalsOnlyInTheAuxiliaryLedgerLeavesTheMonthTotalsWithoutBalance) {
    TfrmScMxAndFz w;
    w.show();
    // Ticked before an account is chosen, so the ledger is laid out with totals only from the
    // start.
    w.chkDspYJLJ->setChecked(true);
    clickAccount(w, "1405");
    clickSubject(w, tv);
    // Only April was booked, so month and cumulative totals are both 3000. In the ledger of a
    // whole account the month row would also carry the balance.
    EXPECT_EQ(rowsOf(w.StringGrid1, 6, 9),
              (std::vector<std::string>{"月    计|3000||", "累    计|3000||"}));
}

TEST_F(Ledgers, SummaryLockTickAllAndHelp) {
    TfrmScMxAndFz w;
    w.show();
    w.chkLockToZY->click();
    // Seven fixed columns are 0 to 6, up to and including the summary; day and line number shrink
    // to width 0 meanwhile and come back on unlocking.
    EXPECT_EQ(w.StringGrid1->fixedCols(), 7);
    EXPECT_EQ(w.StringGrid1->colWidth(3), 0);
    EXPECT_EQ(w.StringGrid1->colWidth(5), 0);
    w.chkLockToZY->click();
    EXPECT_EQ(w.StringGrid1->fixedCols(), 1);
    EXPECT_EQ(w.StringGrid1->colWidth(3), 30);
    // Tick all works on the accounts until an account with subjects is clicked.
    w.btnALLYesClick();
    EXPECT_EQ(w.chkLstKjdm->checked(0), true);
    w.btnALLNOClick();
    clickAccount(w, "1405");
    w.btnALLYesClick();
    // The same button now ticks the subjects and leaves the accounts alone, because 1405 has
    // subjects.
    EXPECT_FALSE(w.chkLstKjdm->checked(0));
    EXPECT_TRUE(w.chkLstFzdm->checked(0));
    // The operator unticking a subject makes its list the one the ledger kind follows;
    // ticks set by code switch nothing.
    clickAccount(w, "1001");
    EXPECT_EQ(w.LedgerKindShown, 0);
    clickAccount(w, "1405");
    w.chkLstFzdm->setChecked(0, true);
    w.chkLstFzdm->setChecked(0, false);
    EXPECT_EQ(w.LedgerKindShown, 0);
    w.chkLstFzdm->setChecked(0, true);
    // Space toggles the current item, so row 0 has to be current; it was ticked by code just
    // before, and the key therefore unticks it.
    w.chkLstFzdm->setCurrentRow(0);
    w.chkLstFzdm->setFocus();
    QTest::keyClick(w.chkLstFzdm, Qt::Key_Space);
    EXPECT_FALSE(w.chkLstFzdm->checked(0));
    EXPECT_EQ(w.LedgerKindShown, 1);
    int topic = -1;
    // The topic is read while the help is open; starting from -1, it shows if no help window came
    // up.
    onModal([&topic](QWidget* help) {
        topic = HelpTopic;
        help->close();
    });
    w.btnHelpClick();
    EXPECT_EQ(topic, 9);
}

}  // namespace

// 实物加数量 with two of its subjects ticked, then unticked (全不选, or one by the
// operator), then 只显示月计累计: the ledger shown is laid out as what it is. Unticking
// opens no ledger; a click on a box also clicks the item, which shows its ledger.
TEST_F(Ledgers, TotalsOnlyAfterUntickingSubjectsLaysOutTheLedgerShown) {
    // The washer comes after the television in the list, so its row is 1, as checked below before
    // the boxes are clicked.
    const int64_t washer = subject(d, 3, "洗衣机", 0, "台");
    line(d, {.month = 5,
             .day = 3,
             .pzh = 3,
             .xh = 1,
             .zy = "进货",
             .kjdm = "1405",
             .fzdm1 = washer,
             .jfJE = 1200,
             .jfSL = 1,
             .kjsx = 4});
    using Rows = std::vector<std::string>;
    // 1405 by hand: April 3000 (two televisions), May 1200 (one washer); no opening row.
    const Rows account{"月    计|3000||3000", "累    计|3000||", "月    计|1200||4200",
                       "累    计|4200||"};
    // A subject's ledger gives no balance on its month row: the washer's May line of 1200 is the
    // whole of it. The rows named account hide the fixture's function of that name within this
    // test.
    const Rows washerOnly{"月    计|1200||", "累    计|1200||"};
    struct Case {
        const char* how;
        std::function<void(TfrmScMxAndFz&)> untick;
        // The kind alone does not decide the layout: Space gives kind 1, yet the rows and columns
        // remain those of the account, because no subject's ledger was opened.
        int kind;
        Rows rows;
        bool quantities;
    } cases[] = {
        {"全不选", [](TfrmScMxAndFz& w) { QTest::mouseClick(w.btnALLNO, Qt::LeftButton); }, 0,
         account, false},
        {"Space on the second subject",
         [](TfrmScMxAndFz& w) {
             // The second subject is already current, as its box was the last one clicked.
             w.chkLstFzdm->setFocus();
             QTest::keyClick(w.chkLstFzdm, Qt::Key_Space);
         },
         1, account, false},
        {"a click on the second subject's box", [](TfrmScMxAndFz& w) { clickBox(w.chkLstFzdm, 1); },
         1, washerOnly, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Messages of the previous case are dropped, so the check for none below speaks for this
        // case only.
        rec.shown.clear();
        TfrmScMxAndFz w;
        ASSERT_TRUE(showActive(w));
        clickAccount(w, "1405");
        ASSERT_EQ(w.chkLstFzdm->count(), 2);
        ASSERT_EQ(itemOf(w.chkLstFzdm, std::to_string(washer)), 1);
        clickBox(w.chkLstFzdm, 0);
        clickBox(w.chkLstFzdm, 1);
        ASSERT_TRUE(w.chkLstFzdm->checked(0) && w.chkLstFzdm->checked(1));
        EXPECT_EQ(w.LedgerKindShown, 0) << "ticking switches nothing";
        c.untick(w);
        EXPECT_EQ(w.LedgerKindShown, c.kind);
        // Qt accepts clicks on a check box only within its box and text, so the point lies near
        // the left edge and not in the middle of the control.
        QTest::mouseClick(w.chkDspYJLJ, Qt::LeftButton, {},
                          QPoint(8, w.chkDspYJLJ->height() / 2));  // on its box
        ASSERT_TRUE(w.chkDspYJLJ->isChecked());
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        EXPECT_EQ(rowsOf(w.StringGrid1, 6, 9), c.rows);
        EXPECT_EQ(w.StringGrid1->isColVisible(10), c.quantities);
    }
}

namespace {

// An opening of 1000 on 1001, March +500 and −200, May +100: the window's totals, worked by
// hand, are the rows the full export writes for the same account (the export then repeats
// the last cumulative row for the months after May): the carried-over balance, January's
// cumulative row for the opening month, March's and May's month and cumulative rows. The
// window hides zero amounts and shows a month's closing balance on its month row only.
TEST_F(BooksWindowTest, GeneralLedgerTotalsOfAnOpeningAndTwoMonths) {
    // A set of its own keeps the figures free of the lines and openings that Ledgers books.
    db::Database d = addSet({.mc = "乙账套", .jzMonth = 12, .fax = "default"});
    account(d, "1001", "库存现金");
    opening(d, {.kjdm = "1001", .ncJE = 1000, .JE = 1000});
    line(d, {.month = 3, .day = 2, .pzh = 1, .zy = "收款", .kjdm = "1001", .jfJE = 500});
    line(d, {.month = 3, .day = 9, .pzh = 2, .zy = "付款", .kjdm = "1001", .dfJE = 200});
    // Voucher number 1 occurs in March and again in May, so only month and number together tell
    // the two apart.
    line(d, {.month = 5, .day = 1, .pzh = 1, .zy = "收款", .kjdm = "1001", .jfJE = 100});
    TfrmScZz2 w;
    w.show();
    const int cash = itemOf(w.chkLstKjdm, "1001");
    ASSERT_GE(cash, 0);
    w.chkLstKjdm->setCurrentRow(cash);
    w.chkLstKjdmClick();
    // Ticked after the account was clicked, so the ledger already shown has to be laid out again.
    w.chkDspYJLJ->click();
    // March closes at 1000 + 500 - 200 = 1300 and May at 1300 + 100 = 1400. The cumulative rows
    // add up bookings only, 500 + 100 = 600 on the debit side, and leave the opening out, which is
    // why January's is blank.
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 9), (std::vector<std::string>{
                                               "2024|1||||上年结转|||1000",
                                               "2024|1||||累    计|||",
                                               "2024|3||||月    计|500|200|1300",
                                               "2024|3||||累    计|500|200|",
                                               "2024|5||||月    计|100||1400",
                                               "2024|5||||累    计|600|200|",
                                           }));
}

}  // namespace
