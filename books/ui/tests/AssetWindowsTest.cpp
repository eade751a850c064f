// 固定资产盘存表 and 固定资产明细账 on screen: the inventory of one asset with its headings,
// the quick switch to 类别＋明细, the click on an empty grid, the set without asset accounts,
// the double-click into the ledger view of the right asset, the proposed export name; the
// ledger of an asset, read again after the year changed, the voucher a double-click opens,
// and the workbook of the ticked assets with its messages.
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPlainTextEdit>

#include "BooksWindowFixture.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/MyDspMxAndFz.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScGdzc_mx.h"
#include "books/ui/MyScGdzc_pcb.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"

namespace {

class AssetWindows : public BooksWindowTest {
protected:
    db::Database d;
    int64_t lathe = 0, twin = 0;
    void SetUp() override {
        BooksWindowTest::SetUp();
        d = addSet({.mc = "样例", .jzYear = 2024, .jzMonth = 12});
        account(d, "1601", "固定资产", 0, 14);
        account(d, "1602", "累计折旧", 1, 13);
        lathe = asset("1号机床", 2, 10000, 3000);
        twin = asset("机床", 1, 3000, 0);
        for (int m = 1; m <= 12; ++m)
            line(d, {.month = m,
                     .day = 28,
                     .pzh = 50 + m,
                     .xh = 1,
                     .zy = "计提折旧",
                     .kjdm = "1602",
                     .fzdm1 = lathe,
                     .dfJE = 400,
                     .kjsx = 13});
    }
    int64_t asset(const std::string& mc, double units, double value, double depreciated) {
        const int64_t id = subject(d, 14, mc);
        d.exec("update fzkmGL set f_resi_v = 100, f_y1 = 2024, f_m1 = 1 where ID = ?", {id});
        d.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, ncSL, SL) values "
            "(2024, 1, '1601', ?, 14, ?, ?, ?, ?)",
            {id, value, value, units, units});
        d.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values "
            "(2024, 1, '1602', ?, 13, ?, ?)",
            {id, depreciated, depreciated});
        return id;
    }
};

TEST_F(AssetWindows, InventoryOfMarch) {
    TfrmScGdzc_pcb w;
    w.show();
    EXPECT_EQ(w.rdoGrpLX->itemIndex(), 1);
    // Nothing shown yet: a click on the grid tells what to do.
    w.StringGrid1Click();
    EXPECT_EQ(rec.lastText(), "录入年月、然后点击一个账套名称才能显示数据！");
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM->setText(QStringLiteral("3"));
    w.lstZT->setCurrentRow(0);
    w.lstZTClick();
    EXPECT_EQ(w.pnl_ztInfo->text().trimmed(),
              QStringLiteral("样例（启用年月：2024.1；记账年月：2024.12）"));
    vcl::TStringGrid* g = w.StringGrid1;
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->cell(12, 0), "2024年3月折旧额");
    EXPECT_EQ(g->cell(13, 0), "2024年1至3月折旧额");
    EXPECT_EQ(g->cell(3, 1), "━━━【合计】━━━");
    // 1号机床 before 机床 in GBK order ('1' < any Chinese character).
    EXPECT_EQ(rowsOf(g, 3, 13)[1], "1号机床||2|5000|10000|4200|5800|5600||400|1200");
    EXPECT_EQ(w.DrawnText(7, 2), QStringLiteral("10,000.00"));
    EXPECT_FALSE(g->isColVisible(1));
    EXPECT_TRUE(g->isVisible());
    EXPECT_FALSE(w.mem_no_gdzc->isVisibleTo(&w));

    // Two assets shown: 类别＋明细 only reveals the account columns.
    const db::RecordSet* read = w.Inventory.Inventory.get();
    w.rdoGrpLX->setItemIndex(2, true);
    EXPECT_EQ(g->colWidth(1), 80);
    EXPECT_EQ(g->colWidth(2), 100);
    EXPECT_EQ(g->cell(3, 2), "1号机床");
    EXPECT_EQ(w.Inventory.Inventory.get(), read) << "no new query";
    w.chkLockToMc->click();
    EXPECT_EQ(g->fixedCols(), 3);

    // 累计折旧 of 1号机床 opens the depreciation ledger of its id.
    std::string kjdm, fzId;
    int kind = -1;
    onModal([&](QWidget* view) {
        kind = DspMxKind;
        kjdm = DspMxKjdm;
        fzId = DspMxFzId;
        vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
    });
    g->setCurrent(8, 2);
    w.StringGrid1DblClick();
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(kjdm, "1602");
    EXPECT_EQ(fzId, std::to_string(lathe));

    // The export proposes the set's file name.
    w.btnToXLSClick();
    EXPECT_TRUE(std::filesystem::exists(exportFolder + "/样例_固定资产盘存表（类别加明细）.xlsx"));
}

TEST_F(AssetWindows, ASetWithoutAssetAccountsShowsTheMemo) {
    d.exec("update kjkmGL set sx = 0 where dm = '1602'");
    TfrmScGdzc_pcb w;
    w.show();
    w.lstZT->setCurrentRow(0);
    w.lstZTClick();
    EXPECT_FALSE(w.StringGrid1->isVisible());
    EXPECT_TRUE(w.mem_no_gdzc->isVisible());
    EXPECT_TRUE(
        w.mem_no_gdzc->toPlainText().startsWith(QStringLiteral("▲该账套未设置固定资产属性")));
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
}

TEST_F(AssetWindows, LedgerOfAnAssetAndItsWorkbook) {
    TfrmScGdzc_mx w;
    w.show();
    w.cmbZT->setCurrentIndex(0);
    w.cmbZTSelect();
    EXPECT_EQ(w.edtY1->text(), QStringLiteral("2024"));
    EXPECT_EQ(w.lblBeginYM->text(), QStringLiteral("启用年月:2024.1;记账年月:2024.12"));
    ASSERT_EQ(w.chkLstGdzc->count(), 2);
    const int first = itemOf(w.chkLstGdzc, std::to_string(lathe));
    ASSERT_GE(first, 0);
    w.chkLstGdzc->setCurrentRow(first);
    w.chkLstGdzcClick();
    EXPECT_EQ(w.LedgerReads, 1);
    EXPECT_TRUE(w.LoadingShownWhileReading);
    EXPECT_FALSE(w.lblLoading->isVisible());
    vcl::TStringGrid* g = w.StringGrid1;
    EXPECT_EQ(g->cell(acol::Zy, 2), "上年结转");
    EXPECT_EQ(g->cell(acol::Net, 2), "7000");
    EXPECT_EQ(g->cell(acol::DeprBalance, 3), "3400");
    EXPECT_EQ(w.DrawnText(acol::CostBalance, 3), QStringLiteral("10,000.00"));
    EXPECT_FALSE(g->grab().isNull());  // the headings drawn across their cells
    // Another asset is only filtered; a year change reads again.
    w.chkLstGdzc->setCurrentRow(1 - first);
    w.chkLstGdzcClick();
    EXPECT_EQ(w.LedgerReads, 1);
    w.edtY1->setText(QStringLiteral("2025"));
    w.edtY1->setText(QStringLiteral("2024"));
    w.chkLstGdzc->setCurrentRow(first);
    w.chkLstGdzcClick();
    EXPECT_EQ(w.LedgerReads, 2);

    // 月计 opens nothing, the voucher row its voucher.
    int opened = 0;
    std::string pzNo;
    onModal([&](QWidget* view) {
        ++opened;
        pzNo = DspPzNo;
        view->close();
    });
    g->setCurrent(6, 4);
    w.StringGrid1DblClick();
    EXPECT_EQ(opened, 0);
    g->setCurrent(6, 3);
    w.StringGrid1DblClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(pzNo, "51");

    // The lock narrows 日 and 附件数.
    w.chkLockToZY->click();
    EXPECT_EQ(g->fixedCols(), 7);
    EXPECT_EQ(g->colWidth(acol::Day), 0);

    // None ticked: told; all ticked: one workbook; the same again: refused.
    w.btnToXLSClick();
    EXPECT_EQ(rec.lastText(), "请在左侧勾选要导出的资产名称。");
    w.btnALLYes->click();
    w.btnToXLSClick();
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    const std::string path = exportFolder + "/样例_2024年_固定资产明细账.xlsx";
    ASSERT_TRUE(std::filesystem::exists(path));
    auto book = wb::Workbook::open(path);
    EXPECT_EQ(book->sheetNames(), (std::vector<std::string>{"Sheet6", "Sheet5", "Sheet4", "Sheet1",
                                                            "Sheet2", "Sheet3"}));
    EXPECT_EQ(book->sheet(1).value(4, 2), "账套：样例");
    w.btnToXLSClick();
    EXPECT_EQ(rec.lastText(), path + "\n\n已经存在，无法导出！");
    w.btnALLNo->click();
    EXPECT_FALSE(w.chkLstGdzc->checked(0));
}

TEST_F(AssetWindows, RegisteredByClassName) {
    RegisterBooksWindows();
    for (const char* name : {"TfrmScGdzc_pcb", "TfrmScGdzc_mx"}) {
        std::unique_ptr<QWidget> w(vcl::createWindow(QString::fromLatin1(name), nullptr));
        ASSERT_TRUE(w) << name;
        EXPECT_LE(w->width(), 1024);
        EXPECT_LE(w->height(), 768);
        // Every caption shows whole at the window's size.
        w->show();
        QApplication::processEvents();
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisible() || !(qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c)))
                continue;
            if (auto* l = qobject_cast<QLabel*>(c); l && (l->wordWrap() || l->text().isEmpty()))
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->text().isEmpty()) continue;
            EXPECT_GE(c->width(), c->minimumSizeHint().width())
                << name << " " << c->objectName().toStdString();
        }
    }
}

}  // namespace
