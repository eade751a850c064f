// 固定资产盘存表 and 固定资产明细账 on screen: the inventory of one asset with its headings,
// the quick switch to 类别＋明细, the click on an empty grid, the set without asset accounts,
// the double-click into the ledger view of the right asset, the proposed export name; where the
// keyboard is when the inventory opens on a set with fixed-asset cards and on one without asset
// accounts, and where Tab takes it from there; the ledger of an asset, read again after the year
// changed, the voucher a double-click opens, and the workbook of the ticked assets with its
// messages.
#include <QtCore/QDate>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPlainTextEdit>
#include <set>

#include "BooksWindowFixture.h"
#include "accountsets/AssetCards.h"
#include "accountsets/AuxSubjectEditor.h"
#include "accountsets/ChartView.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/MyDspMxAndFz.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScGdzc_mx.h"
#include "books/ui/MyScGdzc_pcb.h"
#include "platform/db/RecordSet.h"
#include "platform/text/StringGrid.h"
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

// 固定资产盘存表 opened on the only set, as the operator opens it: the window shows this year's
// and this month's inventory of the set straight away. The set's fixed-asset cards are made as
// the operator makes them: each asset in the auxiliary-subject editor (kind 固定资产), its card
// (start of depreciation, residual value and depreciation a month for one unit, the expense
// account) in 录入固定资产信息; its cost and depreciation stand at the start of the year, and this
// month holds its depreciation.
class AssetInventoryKeyboard : public BooksWindowTest {
protected:
    const QDate today = QDate::currentDate();
    db::Database d;
    void SetUp() override {
        BooksWindowTest::SetUp();
        d = addSet({.mc = "甲账套",
                    .beginYear = today.year(),
                    .beginMonth = 1,
                    .jzYear = today.year(),
                    .jzMonth = today.month()});
        account(d, "6602", "管理费用");
    }
    void assetAccounts() {
        account(d, "1601", "固定资产", 0, 14);
        account(d, "1602", "累计折旧", 1, 13);
    }
    struct Card {
        const char* name;
        const char* unit;
        const char* memo;
        const char* residual;  // for one unit
        const char* monthly;   // depreciation a month for one unit
        double units, cost, depreciatedBefore;
        int64_t id = 0;
    };
    // The asset in the auxiliary-subject editor, then its card in 录入固定资产信息 with the
    // depreciation starting in January and charged to 管理费用.
    void makeCards(std::vector<Card>& cards) {
        for (Card& c : cards) {
            AuxSubjectForm form;
            form.kindIndex = 5;  // 固定资产
            form.name = c.name;
            form.unit = c.unit;
            form.memo = c.memo;
            ASSERT_TRUE(ValidateAuxSubjectForm(dbName, 0, form, 0, "")) << rec.lastText();
            DbQuery subjects;
            ASSERT_TRUE(OpenAuxKindQuery(subjects, dbName, form.kindIndex));
            ASSERT_TRUE(WriteAuxSubject(*subjects, 0, 0, form)) << rec.lastText();
            c.id = subjects->FieldByName("ID").AsInteger();
        }
        CardSetQueries queries;
        ASSERT_TRUE(queries.Open(dbName, AssetCardsSql));
        PlainStringGrid g(kAssetGridCols, 3, 2, 7);
        LoadAssetGrid(g, queries);
        for (int row = 2; row < g.rowCount(); ++row)
            for (const Card& c : cards) {
                if (g.cell(AssetName, row) != c.name) continue;
                g.setCell(AssetYear, row, std::to_string(today.year()));
                g.setCell(AssetMonth, row, "1");
                g.setCell(AssetResidual, row, c.residual);
                g.setCell(AssetMonthly, row, c.monthly);
                PutAssetAccount(g, row, "6602", "管理费用", "0");
                g.setCell(AssetMark, row, "*");
            }
        ASSERT_TRUE(ValidateAssetGrid(g, true, queries)) << rec.lastText();
        ASSERT_TRUE(SaveAssetCards(dbName, g)) << rec.lastText();
        int xh = 0;
        for (const Card& c : cards) {
            d.exec(
                "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, ncSL, SL) values "
                "(?, 1, '1601', ?, 14, ?, ?, ?, ?)",
                {today.year(), c.id, c.cost, c.cost, c.units, c.units});
            d.exec(
                "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values "
                "(?, 1, '1602', ?, 13, ?, ?)",
                {today.year(), c.id, c.depreciatedBefore, c.depreciatedBefore});
            line(d, {.year = today.year(),
                     .month = today.month(),
                     .day = 1,
                     .pzh = 1,
                     .xh = ++xh,
                     .zy = "计提折旧",
                     .kjdm = "1602",
                     .fzdm1 = c.id,
                     .dfJE = c.units * std::stod(c.monthly),
                     .kjsx = 13});
        }
    }
    // Where each press of Tab takes the keyboard from where it is, until it comes back there
    // (or has stood on more stops than the window has).
    static std::vector<std::string> tabWalk(QWidget* window) {
        const std::string start = KeyboardAt();
        std::vector<std::string> walk;
        std::set<std::string> seen;
        for (int i = 0; i < 60; ++i) {
            KeyThroughTheWindow(window, Qt::Key_Tab);
            walk.push_back(KeyboardAt());
            if (walk.back() == start || !seen.insert(walk.back()).second) break;
        }
        return walk;
    }
};

// The cards' grid leads the window's Tab order: the window opens with the keyboard there, on
// the cards' figures of this month; Tab from the grid goes to 年, Shift+Tab from 年 back to the
// grid, and Tab pressed on from there walks the window round to the grid again.
TEST_F(AssetInventoryKeyboard, ASetWithCardsOpensWithTheKeyboardOnTheirGrid) {
    assetAccounts();
    std::vector<Card> cards = {
        {"车床", "台", "一车间", "200", "150", 3, 30000, 1200},
        {"电脑", "台", "办公室", "50", "40", 2, 8000, 0},
    };
    ASSERT_NO_FATAL_FAILURE(makeCards(cards));
    TfrmScGdzc_pcb w;
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(w.edtY1->text().toInt(), today.year());
    EXPECT_EQ(w.edtM->text().toInt(), today.month());
    vcl::TStringGrid* g = w.StringGrid1;
    ASSERT_TRUE(g->isVisible());
    EXPECT_EQ(KeyboardAt(), "StringGrid1");

    // Worked out by hand. 车床: 3 units of 10000; depreciated 1200 before this year and 3 × 150
    // this month, 1650; net 28350, less 3 × 200 residual 27750. 电脑: 2 units of 4000; 2 × 40
    // this month; net 7920, less 2 × 50 residual 7820. The cards: depreciation from January of
    // this year, a month and residual for one unit.
    const std::string start = std::to_string(today.year()) + "01";
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(rowsOf(g, 3, 16)[1],
              "车床|台|3|10000|30000|1650|28350|27750|一车间|450|450|" + start + "|150|200");
    EXPECT_EQ(rowsOf(g, 3, 16)[2],
              "电脑|台|2|4000|8000|80|7920|7820|办公室|80|80|" + start + "|40|50");
    EXPECT_EQ(rowsOf(g, 7, 13)[0], "38000|1730|36270|||530|530");
    EXPECT_EQ(w.DrawnText(9, 2), QStringLiteral("28,350.00"));

    KeyThroughTheWindow(&w, Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "edtY") << "年 is the stop after the grid";
    KeyThroughTheWindow(&w, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(KeyboardAt(), "StringGrid1");
    const std::vector<std::string> walk = tabWalk(&w);
    ASSERT_GE(walk.size(), 2u);
    EXPECT_EQ(walk.front(), "edtY");
    EXPECT_EQ(walk.back(), "StringGrid1") << "Tab came round to " << walk.back();
}

// Without asset accounts the note stands in the grid's place, and the window opens on 年.
TEST_F(AssetInventoryKeyboard, ASetWithoutAssetAccountsOpensOnTheYear) {
    TfrmScGdzc_pcb w;
    ASSERT_TRUE(showActive(w));
    EXPECT_TRUE(w.mem_no_gdzc->isVisible());
    EXPECT_FALSE(w.StringGrid1->isVisible());
    EXPECT_EQ(KeyboardAt(), "edtY");
    const std::vector<std::string> walk = tabWalk(&w);
    EXPECT_EQ(walk.back(), "edtY") << "Tab came round to " << walk.back();
    for (const std::string& stop : walk) EXPECT_NE(stop, "StringGrid1");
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
