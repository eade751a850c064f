// 科目汇总表 on screen: the set clicked at each level, the counts in the caption, a level
// change that empties the grid, the column total of a click, the drawing, the double click
// into the ledger view of a subject or of a subject with its auxiliary subject, and the
// preview and export that check the grid before they write the workbook.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <filesystem>

#include "BooksWindowFixture.h"
#include "books/ui/MyDspMxAndFz.h"
#include "books/ui/MyScJd2.h"
#include "platform/vcl/Controls.h"

namespace {

class SummaryWindow : public BooksWindowTest {
protected:
    db::Database d;
    int64_t tv = 0;
    void SetUp() override {
        BooksWindowTest::SetUp();
        d = addSet({.mc = "甲账套", .fax = "default"});
        account(d, "1002", "银行存款", 0, 0, false);
        account(d, "100201", "工行");
        account(d, "100202", "建行");
        account(d, "1405", "库存商品", 0, 4);
        tv = subject(d, 3, "电视机", 0, "台");
        line(d, {.month = 3, .pzh = 1, .xh = 1, .kjdm = "100201", .jfJE = 0.1});
        line(d, {.month = 3, .pzh = 1, .xh = 2, .kjdm = "100202", .jfJE = 0.2});
        line(d,
             {.month = 3, .pzh = 1, .xh = 3, .kjdm = "1405", .fzdm1 = tv, .dfJE = 0.3, .dfSL = 2});
        line(d, {.month = 4, .pzh = 1, .xh = 1, .kjdm = "100201", .dfJE = 1234.5});
        line(d, {.month = 4,
                 .pzh = 2,
                 .xh = 1,
                 .kjdm = "1405",
                 .fzdm1 = tv,
                 .jfJE = 1234.5,
                 .jfSL = 1});
    }
    static void show(TfrmScJd2& w) {
        w.show();
        w.edtY1->setText(QStringLiteral("2024"));
        w.lstZTClick();
    }
};

TEST_F(SummaryWindow, ThreeLevelsEachShownWhenTheSetIsClicked) {
    TfrmScJd2 w;
    show(w);
    EXPECT_TRUE(w.rdoFZ->isChecked());
    EXPECT_TRUE(w.chkDspALL->isVisibleTo(&w));
    EXPECT_EQ(w.Panel3->text(),
              QStringLiteral("甲账套(启用年月：2024.1；记账年月：2024.5；凭证数：3；附件数：3)"));
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 9),
              (std::vector<std::string>{
                  "2024|3|100201|银行存款  工行||0.1|||", "2024|4|100201|银行存款  工行|||1234.5||",
                  "2024|3|100202|银行存款  建行||0.2|||", "2024|3|1405|库存商品|电视机||0.3||2",
                  "2024|4|1405|库存商品|电视机|1234.5||1|"}));
    EXPECT_TRUE(w.StringGrid1->isColVisible(8));
    EXPECT_EQ(w.DrawnText(6, 5), QStringLiteral("1,234.50"));
    EXPECT_EQ(w.DrawnText(9, 4), QStringLiteral("2.0000"));

    // A level chosen: the grid empties until the set is clicked again.
    w.rdoMX->click();
    EXPECT_FALSE(w.chkDspALL->isVisibleTo(&w));
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
    EXPECT_EQ(w.StringGrid1->cell(3, 1), "");
    EXPECT_FALSE(w.StringGrid1->isColVisible(5));
    w.lstZTClick();
    EXPECT_EQ(rowsOf(w.StringGrid1, 3, 3),
              (std::vector<std::string>{"100201", "100201", "100202", "1405", "1405"}));
    w.rdoZZ->click();
    w.lstZTClick();
    EXPECT_EQ(
        rowsOf(w.StringGrid1, 1, 7),
        (std::vector<std::string>{"2024|3|1002|银行存款||0.3|", "2024|4|1002|银行存款|||1234.5",
                                  "2024|3|1405|库存商品|||0.3", "2024|4|1405|库存商品||1234.5|"}));

    // A click on the debit column shows its total, unrounded.
    w.StringGrid1->setCurrent(6, 1);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblSum->text(), QStringLiteral("本列合计=1234.8"));
    w.StringGrid1->setCurrent(7, 1);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblSum->text(), QStringLiteral("本列合计=1234.8"));
    w.StringGrid1->setCurrent(4, 1);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblSum->text(), QString());

    // A period leave empties the grid and asks for a click; the click then shows it.
    w.edtY1->setText(QStringLiteral("2023"));
    EXPECT_TRUE(w.edtY1Exit());
    EXPECT_TRUE(w.lblNOData->isVisibleTo(&w));
    w.StringGrid1Click();
    EXPECT_EQ(rec.lastText(), "录入年月、然后点击一个账套名称才能显示数据！");
    w.lstZTClick();
    EXPECT_TRUE(w.lblNOData->isVisibleTo(&w)) << "2023 has no lines";
}

TEST_F(SummaryWindow, DoubleClickOpensTheSubjectsLedger) {
    TfrmScJd2 w;
    show(w);
    struct Seen {
        int kind = -1;
        std::string auxId;
        QString subject;
        bool quantityBox = true;
    } seen;
    auto capture = [&] {
        onModal([&](QWidget* view) {
            seen.kind = DspMxKind;
            seen.auxId = DspMxFzId;
            seen.subject = vcl::control<QLabel>(view, QStringLiteral("lblKjFzmc"))->text();
            seen.quantityBox =
                vcl::control<QCheckBox>(view, QStringLiteral("chkDspSLWB"))->isVisibleTo(view);
            vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
        });
    };
    capture();
    w.StringGrid1->setCurrent(5, 4);  // the auxiliary name
    w.StringGrid1DblClick();
    EXPECT_EQ(seen.kind, 2);
    EXPECT_EQ(seen.auxId, std::to_string(tv));
    EXPECT_EQ(seen.subject, QStringLiteral("科目：库存商品－－电视机"));
    EXPECT_FALSE(seen.quantityBox);
    EXPECT_EQ(frmDspMxAndFz, nullptr);

    capture();
    w.StringGrid1->setCurrent(4, 4);  // the account name of the same row
    w.StringGrid1DblClick();
    EXPECT_EQ(seen.kind, 1);
    EXPECT_EQ(seen.subject, QStringLiteral("科目：库存商品"));

    w.rdoZZ->click();
    w.lstZTClick();
    capture();
    w.StringGrid1->setCurrent(3, 1);
    w.StringGrid1DblClick();
    EXPECT_EQ(seen.kind, 0);
    EXPECT_EQ(seen.subject, QStringLiteral("科目：银行存款"));
}

TEST_F(SummaryWindow, PreviewAndExportCheckTheGridFirst) {
    d.exec("delete from pzGL where kjdm = '1405' and month = 4");
    TfrmScJd2 w;
    w.show();
    w.btnToXLSClick();
    EXPECT_EQ(rec.lastText(), "没有内容、或者内容太少，都不予预览或导出。")
        << "the current year shows nothing";
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("4"));
    w.rdoZZ->click();
    w.lstZTClick();
    ASSERT_EQ(w.StringGrid1->rowCount(), 2) << "one body row";
    rec.shown.clear();
    w.btnPrintClick();
    EXPECT_EQ(rec.lastText(), "没有内容、或者内容太少，都不予预览或导出。");
    w.edtM1->setText(QStringLiteral("1"));
    w.lstZTClick();
    rec.shown.clear();
    w.btnToXLS->click();
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    EXPECT_TRUE(std::filesystem::exists(exportFolder + "/甲账套_科目汇总表.xlsx"));
}

}  // namespace

// 终止月 before 起始月 is refused and the keyboard goes into 起始月, where the window puts the user
// right for either month. Left by a click on the year, which the user had emptied, it says one
// thing: the year the keyboard passed through is not checked, and the click does nothing else.
// Users met the year's message after the 终止月's, and the keyboard in the year.
TEST_F(SummaryWindow, AnEndBeforeTheStartSaysOneThingAndSendsTheKeyboardToTheStart) {
    TfrmScJd2 w;
    show(w);
    ASSERT_TRUE(showActive(w));
    w.edtM2->setFocus();  // the user is in 终止月, the year emptied, 起始月 5
    w.edtY1->setText(QString());
    w.edtM1->setText(QStringLiteral("5"));
    rec.shown.clear();
    KeyThroughTheWindow(&w, Qt::Key_A, Qt::ControlModifier);
    TypeThroughTheWindow(&w, QStringLiteral("3"));
    ASSERT_EQ(w.edtM2->text(), QStringLiteral("3"));
    QTest::mouseClick(w.edtY1, Qt::LeftButton);
    QTest::qWait(1000);  // as a user waits to see whether another box comes
    ASSERT_EQ(rec.shown.size(), 1u) << "the last: " << rec.lastText();
    EXPECT_TRUE(rec.anyContains("终止月")) << rec.lastText();
    EXPECT_EQ(QApplication::focusWidget(), w.edtM1) << KeyboardAt();
    EXPECT_EQ(w.edtM1->selectedText(), QStringLiteral("5"));
}
