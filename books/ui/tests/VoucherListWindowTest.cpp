// 凭证一览表 on screen: the conditions typed into the fields, 查询 and the result page with its
// totals, the row colours, the title-click sort, the information line, the right-click,
// the double click into the voucher view, the quantity box, the export, the refusals of a
// malformed field and printing's stand-in.
#include <QtWidgets/QDialog>
#include <QtWidgets/QTabWidget>
#include <filesystem>

#include "BooksWindowFixture.h"
#include "books/ui/DbGrid.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScPz1.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"

namespace {

class VoucherList : public BooksWindowTest {
protected:
    db::Database d;
    int64_t partner = 0;
    void SetUp() override {
        BooksWindowTest::SetUp();
        d = addSet({.mc = "甲账套", .fax = "default"});
        account(d, "1001", "库存现金");
        account(d, "1002", "银行存款", 0, 2);
        account(d, "6602", "管理费用");
        partner = subject(d, 7, "O'Neil");
        // Voucher 4: two hand-entered lines; 5: one; 6 made at period end.
        line(d, {.month = 3,
                 .day = 2,
                 .pzh = 4,
                 .xh = 1,
                 .zy = "买纸10%",
                 .kjdm = "6602",
                 .jfJE = 0.1});
        line(d,
             {.month = 3, .day = 2, .pzh = 4, .xh = 2, .zy = "买笔", .kjdm = "6602", .jfJE = 0.2});
        line(d, {.month = 3,
                 .day = 2,
                 .pzh = 5,
                 .xh = 1,
                 .zy = "付O'Neil",
                 .kjdm = "1002",
                 .dfJE = 0.3,
                 .kjsx = 2,
                 .fzdm2 = partner});
        d.exec("update pzGL set qtxx1 = '支票', qtxx2 = '0815' where pzh = 5");
        line(d,
             {.month = 3, .day = 31, .pzh = 6, .xh = 1, .zy = "结转", .kjdm = "1001", .jfJE = 500});
        d.exec("update pzGL set IsAuto = 1 where pzh = 6");
        line(d,
             {.month = 4, .day = 1, .pzh = 1, .xh = 1, .zy = "买纸105", .kjdm = "6602", .jfJE = 9});
    }
    static std::vector<std::string> column(const TfrmScPz1& w, int col) {
        std::vector<std::string> out;
        const int rows = w.DBGrid1->model()->rowCount();
        for (int r = 0; r < rows; ++r) out.push_back(w.DBGrid1->DisplayText(col, r).toStdString());
        return out;
    }
};

TEST_F(VoucherList, QueryListsColoursSortsAndTotals) {
    TfrmScPz1 w;
    w.show();
    ASSERT_TRUE(w.DataReady());
    EXPECT_EQ(w.edtY1->text(), QStringLiteral("2024"));
    EXPECT_EQ(w.edtM1->text(), QStringLiteral("0"));
    EXPECT_EQ(w.lblJzYM->text(), QStringLiteral("[启用年月:2024.1;记账年月:2024.5]"));
    EXPECT_FALSE(w.rdoGrpZfkjzd->isVisible()) << "not government accounting";
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);

    w.btnQueryClick();
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    EXPECT_EQ(column(w, 6),
              (std::vector<std::string>{"买纸10%", "买笔", "付O'Neil", "结转", "买纸105"}));
    EXPECT_EQ(w.Panel7->text(), QStringLiteral("●记 录 数：5 ●借方合计：509.3 ●贷方合计：0.3"));
    EXPECT_EQ(w.DBGrid1->RowBackground(0), QColor(255, 255, 255));
    EXPECT_EQ(w.DBGrid1->RowBackground(1), QColor(255, 255, 255));
    EXPECT_EQ(w.DBGrid1->RowBackground(2), QColor(218, 248, 218));
    EXPECT_EQ(w.DBGrid1->RowBackground(3), QColor(175, 235, 235));
    EXPECT_EQ(w.DBGrid1->ColumnAt(4).width, 0) << "no budget numbers";
    EXPECT_EQ(w.DBGrid1->ColumnAt(8).title, QStringLiteral("会计科目名称"));

    // A word and an amount range, typed as a user would.
    w.PageControl1->setCurrentIndex(0);
    w.edtZY->insert(QStringLiteral("10%"));
    w.btnQueryClick();
    EXPECT_EQ(column(w, 6), std::vector<std::string>{"买纸10%"});
    w.edtZY->clear();
    w.edtJF1->setText(QStringLiteral("0.1"));
    w.edtJF2->setText(QStringLiteral("0.2"));
    w.btnQueryClick();
    EXPECT_EQ(w.Panel7->text(), QStringLiteral("●记 录 数：2 ●借方合计：0.3 ●贷方合计：0"));

    // 摘要 clicked three times: ascending, descending, ascending.
    w.edtJF1->clear();
    w.edtJF2->clear();
    w.btnQueryClick();
    EXPECT_EQ(w.DBGrid1->CurrentRow(), 0) << "the list's cursor is the current row";
    w.DBGrid1->SetCurrent(3, 6);
    const std::vector<std::string> up = {"付O'Neil", "结转", "买笔", "买纸10%", "买纸105"};
    w.DBGrid1TitleClick(6);
    EXPECT_EQ(w.ListQuery->Sort(), "zy ASC");
    EXPECT_EQ(column(w, 6), up);
    EXPECT_EQ(w.DBGrid1->DisplayText(6, w.DBGrid1->CurrentRow()), QStringLiteral("结转"))
        << "the current line stays current through the sort";
    w.DBGrid1TitleClick(6);
    EXPECT_EQ(w.ListQuery->Sort(), "zy DESC");
    EXPECT_EQ(column(w, 6), std::vector<std::string>(up.rbegin(), up.rend()));
    w.DBGrid1TitleClick(6);
    EXPECT_EQ(column(w, 6), up);
}

TEST_F(VoucherList, CurrentLineInformationClipboardVoucherAndQuantities) {
    TfrmScPz1 w;
    w.show();
    w.btnQueryClick();
    // The journal line shows its counterparty and bill; a plain line empties the line.
    w.DBGrid1->SetCurrent(2, 6);
    w.DBGrid1MouseUp(Qt::LeftButton);
    EXPECT_EQ(w.lblQT1->text(),
              QStringLiteral("日记账信息：●对方单位：O'Neil ●票据名称：支票 ●票据号码：0815"));
    w.DBGrid1->SetCurrent(0, 10);
    w.DBGrid1MouseUp(Qt::LeftButton);
    EXPECT_EQ(w.lblQT1->text(), QString());
    // A right click copies the amount as the grid shows it.
    w.DBGrid1MouseUp(Qt::RightButton);
    ASSERT_FALSE(clipboard.empty());
    EXPECT_EQ(clipboard.back(), "0.1");

    // A double click shows the row's voucher.
    QString number;
    onModal([&](QWidget* view) {
        number = vcl::control<QLabel>(view, QStringLiteral("lblPzh"))->text();
        vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
    });
    w.DBGrid1->SetCurrent(3, 6);
    w.DBGrid1DblClick();
    EXPECT_EQ(number, QStringLiteral("凭证号：6"));
    EXPECT_EQ(frmDspPz, nullptr);

    // The quantity columns follow the box.
    EXPECT_FALSE(w.DBGrid1->isColumnHidden(14));
    w.chkDspALL->click();
    EXPECT_TRUE(w.DBGrid1->isColumnHidden(14));
    EXPECT_FALSE(w.DBGrid1->columnVisible(17));
}

TEST_F(VoucherList, TheListKeepsTheSetItWasReadFrom) {
    // A second set with its own voucher 6 of March: another day, another summary.
    const db::Database other = addSet({.mc = "乙账套"});
    account(other, "1001", "库存现金");
    line(other, {.month = 3, .day = 9, .pzh = 6, .zy = "乙的凭证", .kjdm = "1001", .jfJE = 7});
    TfrmScPz1 w;
    w.show();
    w.btnQueryClick();
    ASSERT_EQ(w.DBGrid1->DisplayText(3, 3), QStringLiteral("6"));
    // Choosing the other set leaves the list as it was read; its voucher, its export.
    w.cmbZT->setCurrentIndex(w.cmbZT->findText(QStringLiteral("乙账套")));
    w.cmbZTSelect();
    ASSERT_TRUE(w.DataReady());
    QString setLabel, day;
    onModal([&](QWidget* view) {
        setLabel = vcl::control<QLabel>(view, QStringLiteral("lblZtmc"))->text();
        day = vcl::control<QLabel>(view, QStringLiteral("lblD"))->text();
        vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
    });
    w.DBGrid1->SetCurrent(3, 6);
    w.DBGrid1DblClick();
    EXPECT_EQ(setLabel, QStringLiteral("账套名称：甲账套"));
    EXPECT_EQ(day, QStringLiteral("31日"));
    w.btnToXLSClick();
    EXPECT_TRUE(std::filesystem::exists(exportFolder + "/甲账套_凭证一览表.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(exportFolder + "/乙账套_凭证一览表.xlsx"));
    // The next query reads the set now chosen.
    w.btnQueryClick();
    EXPECT_EQ(column(w, 6), std::vector<std::string>{"乙的凭证"});
}

TEST_F(VoucherList, PickersFillTheNameFieldsAndTheListMatchesThem) {
    TfrmScPz1 w;
    w.show();
    // A row of a picker's grid by the text of any of its cells.
    auto choose = [](vcl::TStringGrid* g, const std::string& text) {
        for (int r = 1; r < g->rowCount(); ++r)
            for (int c = 0; c < g->colCount(); ++c)
                if (g->cell(c, r) == text) {
                    g->setCurrent(std::max(c, 1), r);
                    return true;
                }
        return false;
    };
    onModal([&](QWidget* picker) {
        auto* p = static_cast<TfrmSelect2*>(picker);
        EXPECT_TRUE(choose(p->StringGrid1, "O'Neil"));
        p->btnConfirmClick();
    });
    w.btnFZClick();
    EXPECT_EQ(w.edtFZ->text(), QStringLiteral("O'Neil"));
    onModal([&](QWidget* picker) {
        auto* p = static_cast<TfrmSelectKm2*>(picker);
        EXPECT_TRUE(choose(p->StringGrid1, "银行存款"));
        p->btnConfirmClick();
    });
    w.btnKMClick();
    EXPECT_EQ(w.edtKM->text(), QStringLiteral("银行存款"));
    w.btnQueryClick();
    EXPECT_EQ(column(w, 6), std::vector<std::string>{}) << "no line of 1002 with O'Neil";
    w.edtFZ->clear();
    w.btnQueryClick();
    EXPECT_EQ(column(w, 6), std::vector<std::string>{"付O'Neil"});
    // A picker left with 取消 empties its field.
    onModal([](QWidget* picker) { static_cast<TfrmSelectKm2*>(picker)->btnCancelClick(); });
    w.btnKMClick();
    EXPECT_EQ(w.edtKM->text(), QString());
    // 确认 with nothing listed chooses no account: the field is emptied too.
    w.edtKM->setText(QStringLiteral("银行存款"));
    bool closed = false;
    onModal([&closed](QWidget* picker) {
        auto* p = static_cast<TfrmSelectKm2*>(picker);
        // The first release is the one of the key that opened the picker: it is passed over.
        p->txtInput->setText(QStringLiteral("zzzz"));
        vcl::sendKeyUp(p->txtInput, 'Z');
        vcl::sendKeyUp(p->txtInput, 'Z');
        p->btnConfirmClick();
        closed = !p->isVisible();
    });
    w.btnKMClick();
    EXPECT_TRUE(closed);
    EXPECT_EQ(SelectKm2OK, 1);
    EXPECT_EQ(w.edtKM->text(), QString());
}

TEST_F(VoucherList, MalformedFieldsAreRefusedBeforeTheDatabase) {
    TfrmScPz1 w;
    w.show();
    struct Case {
        QLineEdit* field;
        QString text;
        std::string message;
    } const cases[] = {
        {w.edtM1, QString(), "起始月为非法数值,请检查!"},
        {w.edtM2, QStringLiteral("13"), "[终止月]越界，应在：[0]与[12]之间！"},
        {w.edtPzh1, QStringLiteral("1 or 1=1"), "凭证号为非法数值,请检查!"},
        {w.edtDF2, QStringLiteral("5'"), "贷方金额为非法数值,请检查!"},
    };
    for (const Case& c : cases) {
        const QString before = c.field->text();
        c.field->setText(c.text);  // pasted past the key filter
        w.btnQueryClick();
        EXPECT_EQ(rec.lastText(), c.message);
        for (const auto& m : rec.shown) EXPECT_EQ(m.text.find("●错误信息"), std::string::npos);
        EXPECT_EQ(w.PageControl1->currentIndex(), 0) << c.message;
        c.field->setText(before);
    }
}

TEST_F(VoucherList, PrintChecksTheSetThenOpensTheNotYetProvidedWindowAndExportWrites) {
    {
        // Two sets, none the default: nothing is chosen.
        sys().exec("update ztGL set fax = null");
        addSet({.mc = "乙账套"});
        TfrmScPz1 w;
        w.show();
        ASSERT_FALSE(w.DataReady());
        w.btnPrintClick();
        EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
        w.btnQueryClick();
        EXPECT_EQ(rec.lastText(), "请先选择账套！");
        w.btnKMClick();
        EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    }
    sys().exec("delete from ztGL where mc = '乙账套'");
    sys().exec("update ztGL set fax = 'default'");
    TfrmScPz1 w;
    w.show();
    QString said, title;
    onModal([&](QWidget* stand) {
        said = vcl::control<QLabel>(stand, QStringLiteral("lblNotYet"))->text();
        title = stand->objectName();
        stand->close();
    });
    w.btnPrintClick();
    EXPECT_EQ(said, QStringLiteral("此功能尚未提供"));
    EXPECT_EQ(title, QStringLiteral("TfrmPrintSet2"));

    w.btnQueryClick();
    w.btnToXLSClick();
    EXPECT_TRUE(std::filesystem::exists(exportFolder + "/甲账套_凭证一览表.xlsx"));
    EXPECT_EQ(rec.lastText().rfind("导出完毕！", 0), 0u);
}

}  // namespace
