// The item a list highlights is the one its window acts on, however the highlight got there:
// a slipped click (pressed on one item, let go on another), a Tab into a list refilled by a
// filter, ticks taken off by 全不选 or the space bar, the account-set search. Each export is
// read back: it is named after the item highlighted and holds that item's ledger, worked by
// hand from the fixture's vouchers, or nothing is written.
#include <QtWidgets/QComboBox>
#include <filesystem>
#include <functional>
#include <memory>

#include "LedgerListsFixture.h"
#include "books/BalanceTable.h"
#include "books/MultiColumnLedger.h"
#include "books/ui/MyScGdzc_mx.h"
#include "books/ui/MyScGdzc_pcb.h"
#include "books/ui/MyScJd2.h"
#include "books/ui/MyScJdy2.h"
#include "books/ui/MyScJdy2Set.h"
#include "books/ui/MyScMx3.h"
#include "books/ui/MyScMxAndFz.h"
#include "books/ui/MyScPz4.h"
#include "books/ui/MyScRjz2.h"
#include "books/ui/MyScZz2.h"
#include "platform/vcl/Controls.h"
#include "platform/workbook/Workbook.h"
#include "shell/ui/MyZt_search.h"
#include "testsupport/ui/UserInput.h"

namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::string>;

// 1122's ledger (年|月|日|凭证号|附件数|摘要|借方|贷方|余额): the sales to 甲公司 and 乙公司.
const Rows kReceivable{"2024|4|8|4|1|赊销|200||200", "2024|4|9|5|1|赊销|70||270",
                       "2024|4||||月    计|270||", "2024|4||||累    计|270||"};
// 2202's, a credit account: one purchase.
const Rows kPayable{"2024|5|1|6|1|进货||90|90", "2024|5||||月    计||90|",
                    "2024|5||||累    计||90|"};

class ChosenItem : public LedgerListsTest {
protected:
    // The general and the detail ledger, as the table tests open them.
    struct Ledger {
        const char* title;
        std::function<std::unique_ptr<TOutputWindow>()> make;
        const char* bank;        // a bank account listed before 1122
        const char* receivable;  // 1122's item as the window lists it
        const char* payable;     // 2202's
    };
    static std::vector<Ledger> ledgers() {
        return {{"总分类账", [] { return std::make_unique<TfrmScZz2>(); }, "1002",
                 "1122      应收账款", "2202      应付账款"},
                {"明细分类账", [] { return std::make_unique<TfrmScMxAndFz>(); }, "100202",
                 "1122  应收账款", "2202  应付账款"}};
    }
    static vcl::TCheckListBox* accounts(QWidget* w) {
        return vcl::control<vcl::TCheckListBox>(w, QStringLiteral("chkLstKjdm"));
    }
    static QString caption(QWidget* w) {
        return vcl::control<QLabel>(w, QStringLiteral("Panel3"))->text();
    }
    static int ticked(const QListWidget* list) {
        int n = 0;
        for (int i = 0; i < list->count(); ++i) n += list->item(i)->checkState() == Qt::Checked;
        return n;
    }
    static std::string file(const Ledger& l, const std::string& item) {
        return std::string("甲账套_") + l.title + "_" + item + ".xlsx";
    }
    // Types Text into the account-set search box as an input method commits it, then Enter.
    static void searchFor(QWidget* window, QAbstractButton* searchButton, const QString& text) {
        bool searched = false;
        onModal([&](QWidget* m) {
            auto* box = dynamic_cast<TfrmZt_search*>(m);
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(KeyboardOf(box), box->edtZT_filter);
            TypeThroughTheWindow(box, text);
            KeyThroughTheWindow(box, Qt::Key_Return);
            searched = true;
        });
        QTest::mouseClick(searchButton, Qt::LeftButton);
        EXPECT_TRUE(searched) << window->objectName().toStdString();
    }
    db::Database set() const { return db::Database(SysDataDir + dbName); }
};

// Pressed on a bank account, slid down to 1122 and let go there: 1122 is highlighted, its
// ledger shown, and the export is named after it and holds it.
TEST_F(ChosenItem, ASlippedClickShowsAndExportsTheLedgerOfTheAccountLetGoOn) {
    for (const Ledger& l : ledgers()) {
        SCOPED_TRACE(l.title);
        std::unique_ptr<TOutputWindow> w = l.make();
        ASSERT_TRUE(showActive(*w));
        vcl::TCheckListBox* list = accounts(w.get());
        ClickListItem(list, itemOf(list, "1001"));
        SlipListClick(list, itemOf(list, l.bank), itemOf(list, "1122"));
        EXPECT_EQ(vcl::chosenRow(list), itemOf(list, "1122"));
        EXPECT_EQ(caption(w.get()), QString::fromUtf8(l.receivable));
        EXPECT_EQ(rowsOf(w->StringGrid1, 1, 9), kReceivable);
        EXPECT_EQ(exported(*w, file(l, "1122应收账款"), kSheetYear, kSheetBalance), kReceivable);
        w->close();
    }
}

// 1002 (100201) shown, the list refilled by the filter "1", the keyboard taken into it with
// Tab: nothing is highlighted, so 导出 writes nothing and says nothing (a workbook named after
// the first account would hold the bank's ledger). The first arrow then chooses the first
// account, whose ledger the export holds.
TEST_F(ChosenItem, AFilterAndATabIntoTheListLeaveNothingToExport) {
    const Rows cash{"2024|3|2|1|1|收款|500||500", "2024|3||||月    计|500||",
                    "2024|3||||累    计|500||"};
    for (const Ledger& l : ledgers()) {
        SCOPED_TRACE(l.title);
        std::unique_ptr<TOutputWindow> w = l.make();
        ASSERT_TRUE(showActive(*w));
        vcl::TCheckListBox* list = accounts(w.get());
        const char* bank = std::string(l.bank) == "1002" ? "1002" : "100201";
        ClickListItem(list, itemOf(list, bank));
        ASSERT_FALSE(rowsOf(w->StringGrid1, 1, 9).empty());
        auto* filter = vcl::control<QLineEdit>(w.get(), QStringLiteral("edtFilter_Kjkm"));
        auto* button = vcl::control<QPushButton>(w.get(), QStringLiteral("btnFilter_Kjkm"));
        QTest::mouseClick(filter, Qt::LeftButton);
        QTest::keyClicks(filter, "1");
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("1001"));
        PressKey(button, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(vcl::chosenRow(list), -1);

        const size_t before = exportedFiles().size();
        rec.shown.clear();
        QTest::mouseClick(w->btnToXLS, Qt::LeftButton);
        EXPECT_EQ(exportedFiles().size(), before) << "nothing written";
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();

        list->setFocus();
        PressKey(list, Qt::Key_Down);
        EXPECT_EQ(vcl::chosenRow(list), 0);
        EXPECT_EQ(rowsOf(w->StringGrid1, 1, 9), cash);
        EXPECT_EQ(exported(*w, file(l, "1001库存现金"), kSheetYear, kSheetBalance), cash);
        w->close();
    }
}

// 1001 shown; 1122 ticked by its box, which highlights it without showing its ledger; the tick
// taken off by 全不选 or by the space bar, which run no click: 导出 writes 1122's ledger under
// its name (and shows it), not 1001's under 1122's name. The journal alike with its holders.
TEST_F(ChosenItem, TicksTakenOffLeaveTheExportOnTheHighlightedLedger) {
    enum class Untick { AllOff, Space };
    for (const Untick untick : {Untick::AllOff, Untick::Space}) {
        SCOPED_TRACE(untick == Untick::AllOff ? "全不选" : "space bar");
        auto takeOff = [&](QWidget* w, vcl::TCheckListBox* list) {
            if (untick == Untick::AllOff)
                QTest::mouseClick(vcl::control<QPushButton>(w, QStringLiteral("btnALLNO")),
                                  Qt::LeftButton);
            else
                PressKey(list, Qt::Key_Space);
        };
        for (const Ledger& l : ledgers()) {
            SCOPED_TRACE(l.title);
            std::unique_ptr<TOutputWindow> w = l.make();
            ASSERT_TRUE(showActive(*w));
            vcl::TCheckListBox* list = accounts(w.get());
            ClickListItem(list, itemOf(list, "1001"));
            ClickListBox(list, itemOf(list, "1122"));
            ASSERT_TRUE(list->checked(itemOf(list, "1122")));
            takeOff(w.get(), list);
            ASSERT_EQ(ticked(list), 0);
            EXPECT_EQ(exported(*w, file(l, "1122应收账款"), kSheetYear, kSheetBalance),
                      kReceivable);
            EXPECT_EQ(caption(w.get()), QString::fromUtf8(l.receivable));
            w->close();
            fs::remove(exportFolder + "/" + file(l, "1122应收账款"));
        }
        // The journal of 1122: 甲公司's shown, 乙公司 ticked and unticked.
        TfrmScRjz2 w;
        ASSERT_TRUE(showActive(w));
        ClickListItem(w.lstKjdm, itemOf(w.lstKjdm, "1122"));
        ClickListItem(w.chkLstFzdm, itemOf(w.chkLstFzdm, std::to_string(jia)));
        ClickListBox(w.chkLstFzdm, itemOf(w.chkLstFzdm, std::to_string(yi)));
        takeOff(&w, w.chkLstFzdm);
        const std::string journal =
            "甲账套_日记账_1122应收账款_乙公司" + std::to_string(yi) + ".xlsx";
        EXPECT_EQ(exported(w, journal, 8, 11),
                  (Rows{"赊销|70||70", "月    计|70||", "累    计|70||"}));
        EXPECT_EQ(w.Panel3->text(), QStringLiteral("1122    应收账款--乙公司"));
        w.close();
        fs::remove(exportFolder + "/" + journal);
    }
}

// The detail ledger keeps the subjects of the account clicked: 2202 ticked after 1122 was
// clicked leaves 1122's subjects listed, and 甲公司 clicked shows 1122's ledger of 甲公司 under
// 1122's name. With the tick taken off the highlighted 2202 names its own ledger; after the
// account filter has taken the highlight away, 乙公司's ledger is named after 1122.
TEST_F(ChosenItem, TheDetailLedgersSubjectsBelongToTheAccountClicked) {
    TfrmScMxAndFz w;
    ASSERT_TRUE(showActive(w));
    ClickListItem(w.chkLstKjdm, itemOf(w.chkLstKjdm, "1122"));
    ASSERT_EQ(w.chkLstFzdm->count(), 2);
    ClickListBox(w.chkLstKjdm, itemOf(w.chkLstKjdm, "2202"));
    ClickListItem(w.chkLstFzdm, itemOf(w.chkLstFzdm, std::to_string(jia)));
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("1122  应收账款--甲公司"));
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 9),
              (Rows{"2024|4|8|4|1|赊销|200||200", "2024|4||||月    计|200||",
                    "2024|4||||累    计|200||"}));
    rec.shown.clear();
    QTest::mouseClick(w.btnToXLS, Qt::LeftButton);
    EXPECT_EQ(rec.lastText().rfind("提示：", 0), 0u) << "a tick blocks the export";
    EXPECT_TRUE(exportedFiles().empty());

    QTest::mouseClick(w.btnALLNO, Qt::LeftButton);
    EXPECT_EQ(exported(w, "甲账套_明细分类账_2202应付账款.xlsx", kSheetYear, kSheetBalance),
              kPayable);
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("2202  应付账款"));

    // 1122 and 乙公司 clicked, then the accounts filtered: no account highlighted.
    ClickListItem(w.chkLstKjdm, itemOf(w.chkLstKjdm, "1122"));
    ClickListItem(w.chkLstFzdm, itemOf(w.chkLstFzdm, std::to_string(yi)));
    QTest::mouseClick(w.edtFilter_Kjkm, Qt::LeftButton);
    QTest::keyClicks(w.edtFilter_Kjkm, "2");
    QTest::mouseClick(w.btnFilter_Kjkm, Qt::LeftButton);
    ASSERT_EQ(vcl::chosenRow(w.chkLstKjdm), -1);
    EXPECT_EQ(
        exported(w, "甲账套_明细分类账_1122应收账款_乙公司" + std::to_string(yi) + ".xlsx",
                 kSheetYear, kSheetBalance),
        (Rows{"2024|4|9|5|1|赊销|70||70", "2024|4||||月    计|70||", "2024|4||||累    计|70||"}));
}

// 多栏明细账: 1002 shown, 6602 ticked by its box and unticked by the space bar, which shows
// nothing: the workbook holds 6602's ledger under its name. Ticks have no use there, so a
// ticked subject highlighted is no subject chosen.
TEST_F(ChosenItem, TheMultiColumnLedgerWritesTheSubjectHighlighted) {
    db::Database d = set();
    account(d, "6602", "管理费用", 0, 0, false);
    account(d, "660201", "工资");
    account(d, "660202", "办公费");
    line(d, {.month = 3, .day = 9, .pzh = 7, .xh = 1, .zy = "报销", .kjdm = "660201", .jfJE = 100});
    line(d, {.month = 3, .day = 9, .pzh = 7, .xh = 2, .zy = "报销", .kjdm = "660202", .jfJE = 50});
    TfrmScMx3 w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.chkLstKjdm->count(), 2);  // 1002, 6602
    ClickListItem(w.chkLstKjdm, itemOf(w.chkLstKjdm, "1002"));
    ClickListBox(w.chkLstKjdm, itemOf(w.chkLstKjdm, "6602"));
    PressKey(w.chkLstKjdm, Qt::Key_Space);
    ASSERT_FALSE(w.chkLstKjdm->checked(itemOf(w.chkLstKjdm, "6602")));
    rec.shown.clear();
    QTest::mouseClick(w.btnToXLS, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    ASSERT_EQ(exportedFiles(), (std::vector<std::string>{"甲账套_多栏明细账_6602管理费用.xlsx"}));
    EXPECT_EQ(w.lblPanel3->text().left(4), QStringLiteral("6602"));
    auto book = wb::Workbook::open(exportFolder + "/甲账套_多栏明细账_6602管理费用.xlsx");
    ASSERT_TRUE(book);
    wb::Worksheet& ws = book->activeSheet();
    EXPECT_EQ(ws.value(3, 9), "会计科目：6602   管理费用");
    // The voucher row: 摘要, 借方 150 = 100 + 50, 贷方 0, 余额 150, then 工资 and 办公费 on
    // the debit side, nothing on the credit side.
    EXPECT_EQ(ws.value(6, 8), "报销");
    for (const auto& [col, value] : {std::pair{9, "150"},
                                     {10, "0"},
                                     {11, "150"},
                                     {12, "100"},
                                     {13, "50"},
                                     {14, "0"},
                                     {15, "0"}})
        EXPECT_EQ(ws.value(6, col), value) << col;

    // 1002 ticked by its box, which highlights it: no subject chosen, nothing written.
    ClickListBox(w.chkLstKjdm, itemOf(w.chkLstKjdm, "1002"));
    rec.shown.clear();
    QTest::mouseClick(w.btnToXLS, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), kMultiColumnChooseItemText);
    EXPECT_EQ(exportedFiles().size(), 1u) << "not 6602's ledger again while 1002 is highlighted";
}

// Five sets; 甲账套 shown, then the search for 乙账套, which leaves it listed alone with nothing
// highlighted, and not shown until it is clicked: 导出 writes nothing (not 甲账套's figures,
// which the grid still shows, for a set no longer highlighted); once 乙账套 is clicked it is
// written under its name.
TEST_F(ChosenItem, TheSetTheSearchLeavesIsWrittenOnlyOnceClicked) {
    db::Database other = addSet({.mc = "乙账套"});
    account(other, "1001", "库存现金");
    account(other, "2202", "应付账款", 1);
    line(other, {.month = 3, .pzh = 1, .xh = 1, .zy = "借款", .kjdm = "1001", .jfJE = 10});
    line(other, {.month = 3, .pzh = 1, .xh = 2, .zy = "借款", .kjdm = "2202", .dfJE = 10});
    line(other, {.month = 4, .pzh = 1, .xh = 1, .zy = "还款", .kjdm = "2202", .jfJE = 4});
    line(other, {.month = 4, .pzh = 1, .xh = 2, .zy = "还款", .kjdm = "1001", .dfJE = 4});
    for (const char* name : {"丙账套", "丁账套", "戊账套"}) addSet({.mc = name});
    auto balanceFormat = [] {
        onModal([](QWidget* m) {
            if (auto* f = dynamic_cast<TfrmScJdy2Set*>(m)) f->btnYes->click();
        });
    };
    struct Window {
        const char* name;
        std::function<std::unique_ptr<TOutputWindow>()> make;
        std::string file;         // 乙账套's workbook
        const char* refusal;      // what the export says after the search, or nothing
        const char* month;        // the (first) month shown
        bool asksFormat = false;  // the balance table's 格式设置 first
    } windows[] = {
        {"科目汇总表", [] { return std::make_unique<TfrmScJd2>(); }, "乙账套_科目汇总表.xlsx",
         "没有内容、或者内容太少，都不予预览或导出。", "1"},
        {"凭证相关信息", [] { return std::make_unique<TfrmScPz4>(); }, "乙账套_凭证相关信息.xlsx",
         nullptr, "1"},
        {"科目借贷余一览表", [] { return std::make_unique<TfrmScJdy2>(); },
         "乙账套_2024年4月_借贷余一览表.xlsx", kTooFewToExportText, "4", true},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        std::unique_ptr<TOutputWindow> w = window.make();
        ASSERT_TRUE(showActive(*w));
        ASSERT_EQ(w->Set.name, "甲账套");
        w->edtY1->setText(QStringLiteral("2024"));
        if (w->edtM1) w->edtM1->setText(QString::fromLatin1(window.month));
        if (w->edtM2) w->edtM2->setText(QStringLiteral("12"));
        ClickListItem(w->lstZT, 0);
        ASSERT_GT(w->StringGrid1->rowCount(), 2) << "甲账套 shown";
        searchFor(w.get(), w->pnlZT_filter, QStringLiteral("乙"));
        ASSERT_EQ(w->lstZT->count(), 1);
        ASSERT_EQ(vcl::chosenRow(w->lstZT), -1) << "nothing highlighted";
        ASSERT_EQ(w->Set.name, "甲账套") << "still shown";

        rec.shown.clear();
        if (window.asksFormat) balanceFormat();
        QTest::mouseClick(w->btnToXLS, Qt::LeftButton);
        EXPECT_TRUE(exportedFiles().empty()) << exportedFiles().front();
        if (window.refusal)
            EXPECT_EQ(rec.lastText(), window.refusal);
        else
            EXPECT_TRUE(rec.shown.empty()) << rec.lastText();

        ClickListItem(w->lstZT, 0);
        EXPECT_EQ(w->Set.name, "乙账套");
        if (window.asksFormat) balanceFormat();
        QTest::mouseClick(w->btnToXLS, Qt::LeftButton);
        EXPECT_EQ(exportedFiles(), std::vector<std::string>{window.file});
        w->close();
        for (const std::string& f : exportedFiles()) fs::remove(exportFolder + "/" + f);
    }
}

// The fixed-asset windows: 机床 in 甲账套, 车床 in 乙账套.
class ChosenAssets : public ChosenItem {
protected:
    void SetUp() override {
        ChosenItem::SetUp();
        assets(set(), "机床", 3000);
        other = addSet({.mc = "乙账套"});
        assets(other, "车床", 5000);
    }
    db::Database other;
    // The asset accounts and one asset of Value, bought before the year.
    static void assets(const db::Database& d, const std::string& name, double value) {
        account(d, "1601", "固定资产", 0, 14);
        account(d, "1602", "累计折旧", 1, 13);
        const int64_t id = subject(d, 14, name, 0, "台");
        d.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, ncSL, SL) values "
            "(2024, 1, '1601', ?, 14, ?, ?, 1, 1)",
            {id, value, value});
    }
};

// The inventory follows the set let go on, and its export is named after that set and holds
// its asset (资产名称|计量单位|数量|单价|总原值|累计折旧|净值, no depreciation yet).
TEST_F(ChosenAssets, TheInventoryOfTheSetLetGoOnIsWrittenUnderItsName) {
    TfrmScGdzc_pcb w;
    ASSERT_TRUE(showActive(w));
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM->setText(QStringLiteral("3"));
    ClickListItem(w.lstZT, 0);
    ASSERT_EQ(w.StringGrid1->cell(3, 2), "机床");
    SlipListClick(w.lstZT, 0, 1);
    EXPECT_TRUE(w.pnl_ztInfo->text().contains(QStringLiteral("乙账套")));
    EXPECT_EQ(w.StringGrid1->cell(3, 2), "车床");
    w.btnToXLS->click();
    const std::string path = exportFolder + "/乙账套_固定资产盘存表（明细）.xlsx";
    ASSERT_TRUE(fs::exists(path)) << rec.lastText();
    // The grid's rows from sheet row 1, its shown columns from B: the asset's row under the
    // total row, 资产名称|计量单位|数量|单价|总原值 in C to G.
    EXPECT_EQ(SheetRows(path, 3, 3, 7, 2), (Rows{"车床|台|1|5000|5000"}));
}

// 固定资产明细账 after the search: the combo shows 乙账套 while the list still holds 甲账套's
// asset, ticked. A workbook named after 乙账套 would hold 甲账套's ledger: nothing is written.
TEST_F(ChosenAssets, TheAssetLedgersAreNotWrittenUnderTheSetTheSearchLeft) {
    for (const char* name : {"丙账套", "丁账套", "戊账套"}) addSet({.mc = name});
    TfrmScGdzc_mx w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.cmbZT->currentText(), QStringLiteral("甲账套"));
    ASSERT_EQ(w.chkLstGdzc->count(), 1);
    ClickListBox(w.chkLstGdzc, 0);
    searchFor(&w, w.pnlZT_filter, QStringLiteral("乙"));
    ASSERT_EQ(w.cmbZT->currentText(), QStringLiteral("乙账套"));
    ASSERT_TRUE(w.chkLstGdzc->checked(0));
    rec.shown.clear();
    QTest::mouseClick(w.btnToXLS, Qt::LeftButton);
    EXPECT_TRUE(exportedFiles().empty()) << exportedFiles().front();
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
}

}  // namespace
