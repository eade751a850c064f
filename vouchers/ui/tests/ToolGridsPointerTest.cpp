// The voucher window's tools whose grid keeps an editor open or opens one for typing, under the
// user's mouse and keys: 修改凭证号, 输入期末汇率、生成调汇凭证, 批量提取科目及其数据 and 科目分配,
// each opened from 其他快捷 as the operator opens it. Each click puts the cursor on the cell
// clicked, a press slid over another cell puts it, and the next figure typed, on the cell let go
// on, and the keyboard passes through no other control of the tool on the way (where it would
// run that control's Enter and Exit steps). What each tool writes is read back: the vouchers'
// numbers and the rates from the files, the lines the tool puts into the voucher from the
// voucher window. 科目分配, its rows ticked with the mouse, is also walked by Tab to its job.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "OtherMenu.h"
#include "VoucherWindowFixture.h"
#include "platform/vcl/TRadioGroup.h"
#include "testsupport/ui/GridUnderThePointer.h"
#include "vouchers/ExchangeRates.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/VoucherFreeRenumber.h"
#include "vouchers/ui/MyPzSr_FetchData.h"
#include "vouchers/ui/MyPzSr_hdsy.h"
#include "vouchers/ui/MyPzSr_kmfp.h"
#include "vouchers/ui/MyPzSr_modiPzh.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

using Texts = std::vector<std::string>;

class ToolGridsUnderThePointer : public VoucherWindowTest {
protected:
    db::Database d;
    void SetUp() override {
        VoucherWindowTest::SetUp();
        RegisterVoucherWindows();
        d = addSet({.mc = "甲账套"});
        // May: cash 320, bank 540, sales 860 on the credit side.
        voucher(d, 1, {{"1001", 300, 0}, {"1002", 500, 0}, {"6001", 0, 800}});
        voucher(d, 2, {{"1001", 20, 0}, {"6001", 0, 20}});
        voucher(d, 3, {{"1002", 40, 0}, {"6001", 0, 40}});
        // Two bank accounts kept in foreign currencies.
        d.exec("insert into fzkmGL (bh, mc, sx, wbMC) values (1, '美元户', 0, '美元')");
        d.exec("insert into fzkmGL (bh, mc, sx, wbMC) values (1, '欧元户', 0, '欧元')");
    }
    // The voucher window's lines as "code|debit|credit", the side without an amount empty.
    static Texts lines(TfrmPzSr& w) {
        const vcl::TStringGrid* g = w.StringGrid1;
        auto amount = [g](int col, int row) {
            const std::string a = g->cell(col, row);
            return a == "0" ? std::string() : a;
        };
        Texts out;
        for (int r = 1; r < g->rowCount(); ++r)
            if (!g->cell(vcol::AccountCode, r).empty())
                out.push_back(g->cell(vcol::AccountCode, r) + "|" + amount(vcol::Debit, r) + "|" +
                              amount(vcol::Credit, r));
        return out;
    }
    // A double click on a row's name, as the tools tick a row: its first press puts the cursor
    // on the row, its second comes as the double click.
    static void tick(vcl::TStringGrid* g, int row) {
        const QPoint at = cellCentre(g, fcol::AccountName, row);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(g->cell(fcol::Tick, row), "*");
    }
    static int rowOfCode(const vcl::TStringGrid* g, const std::string& code) {
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->cell(fcol::Code, r) == code) return r;
        return -1;
    }
    // The voucher window W shown (a new voucher started in it when Adding), and 其他快捷's item
    // Item chosen with Act run on the tool it opens (fromOtherMenu).
    static void withTool(TfrmPzSr& w, bool adding, const QString& item,
                         const std::function<void(QWidget* tool)>& act) {
        ASSERT_TRUE(showActive(w));
        if (adding) {
            QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
            ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
        }
        fromOtherMenu(w, item, act);
    }
};

}  // namespace

// Each tool shown on its rows A and B (A, B and C for 修改凭证号): a click on B's cell, then on
// A's, puts the cursor there; a press on A's cell slid over B's and let go on another of B's (on
// C's) puts the cursor and the figure typed there, and the cells pressed and passed over keep what
// they held; a click on another of A's cells and a figure typed land there too. On the way the
// keyboard came to no control of the tool but its grid. The tool's own button then writes what was
// typed:
// - 修改凭证号 (vouchers 1, 2 and 3 of May): voucher 3 becomes 5 and voucher 1 becomes 6;
// - the rates (step 2 chosen: its panel is laid out over the tool's middle, so its cells are
//   there to click; it stayed squeezed into a corner, the grid a few pixels high): 欧元's May
//   rate 7.1 and 美元's June rate 6.8;
// - 批量提取 (四则运算 ticked, the cash and bank rows ticked): A*2 of the cash's 320 and A/5 of
//   the bank's 540, on the credit side of the new voucher;
// - 科目分配 (手工录入分摊依据, the cash ticked above, the bank and sales ticked below): the
//   cash's 320 shared 1 : 3 between the bank and the sales, 80 and 240, saved as the new voucher.
TEST_F(ToolGridsUnderThePointer, ClicksAndSlidPressesPutTheCursorAndTheFigureWhereTheyEnd) {
    struct Case {
        QString item;  // of 其他快捷
        bool adding;   // a new voucher started first
        // Sets the tool up as the user does and returns the grid worked in.
        std::function<vcl::TStringGrid*(QWidget* tool)> prepare;
        std::function<int(const vcl::TStringGrid*, const std::string&)> rowOf;
        std::vector<std::string> rows;  // the rows worked on, as RowOf finds them
        std::vector<GridCell> clicks;   // columns; rows as indices into Rows, as below
        GridCell pressed, over, letGo;
        QString figure;
        GridCell clicked2;
        QString figure2;
        std::function<void(QWidget* tool)> write;
        std::function<void(TfrmPzSr& w)> check;
    };
    const auto rateRow = [](const vcl::TStringGrid* g, const std::string& currency) {
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->cell(rcol::Currency, r) == currency) return r;
        return -1;
    };
    const auto numberRow = [](const vcl::TStringGrid* g, const std::string& number) {
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->cell(rncol::OldNumber, r) == number) return r;
        return -1;
    };
    const auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    const int may = rcol::FirstMonth + 4, june = rcol::FirstMonth + 5, april = may - 1;
    const std::vector<Case> cases = {
        {QStringLiteral("任意修改凭证号"),
         false,
         [](QWidget* tool) { return static_cast<TfrmPzSr_modiPzh*>(tool)->StringGrid1; },
         numberRow,
         {"1", "2", "3"},
         {{rncol::NewNumber, 2}, {rncol::NewNumber, 0}},
         {rncol::NewNumber, 0},
         {rncol::NewNumber, 1},
         {rncol::NewNumber, 2},
         QStringLiteral("5"),
         {rncol::NewNumber, 0},
         QStringLiteral("6"),
         [&](QWidget* tool) { click(static_cast<TfrmPzSr_modiPzh*>(tool)->btnYES); },
         [this](TfrmPzSr&) {
             EXPECT_EQ(rec.lastText(), "修改完毕！");
             EXPECT_EQ(stored(d, 6), (Texts{"1001|300|0", "1002|500|0", "6001|0|800"}));
             EXPECT_EQ(stored(d, 2), (Texts{"1001|20|0", "6001|0|20"}));
             EXPECT_EQ(stored(d, 5), (Texts{"1002|40|0", "6001|0|40"}));
             EXPECT_EQ(stored(d, 1), Texts{});
             EXPECT_EQ(stored(d, 3), Texts{});
         }},
        {QStringLiteral("输入期末汇率、生成调汇凭证"),
         true,
         [&](QWidget* tool) {
             auto* x = static_cast<TfrmPzSr_hdsy*>(tool);
             click(x->rdoGrp_step->button(2));
             return x->StringGrid1;
         },
         rateRow,
         {"美元", "欧元"},
         {{may, 1}, {april, 0}},
         {april, 0},
         {april, 1},
         {may, 1},
         QStringLiteral("7.1"),
         {june, 0},
         QStringLiteral("6.8"),
         [&](QWidget* tool) {
             click(static_cast<TfrmPzSr_hdsy*>(tool)->btnSave);
             EXPECT_EQ(rec.lastText(), "保存完毕");
         },
         [](TfrmPzSr&) {
             EXPECT_EQ(StoredRate("欧元", 5), 7.1);
             EXPECT_EQ(StoredRate("美元", 6), 6.8);
             EXPECT_EQ(StoredRate("美元", 5), 0.0);
         }},
        {QStringLiteral("批量提取科目及其数据、并填入凭证"),
         true,
         [&](QWidget* tool) {
             auto* f = static_cast<TfrmPzSr_FetchData*>(tool);
             click(f->chkCalc);
             vcl::TStringGrid* g = f->StringGrid1;
             for (const char* code : {"1001", "1002"}) tick(g, rowOfCode(g, code));
             return g;
         },
         rowOfCode,
         {"1001", "1002"},
         {{fcol::Formula, 1}, {fcol::Amount, 0}},
         {fcol::Amount, 0},
         {fcol::Amount, 1},
         {fcol::Formula, 1},
         QStringLiteral("A/5"),
         {fcol::Formula, 0},
         QStringLiteral("A*2"),
         [&](QWidget* tool) { click(static_cast<TfrmPzSr_FetchData*>(tool)->btnWrite2PZ); },
         [](TfrmPzSr& w) {
             EXPECT_EQ(lines(w), (Texts{"1001||640", "1002||108"}));
         }},
        {QStringLiteral("科目分配（一个或多个科目分配到另外多个科目）"),
         true,
         [&](QWidget* tool) {
             auto* k = static_cast<TfrmPzSr_kmfp*>(tool);
             click(k->rdoGrpMode->button(2));
             tick(k->StringGrid1, rowOfCode(k->StringGrid1, "1001"));
             for (const char* code : {"1002", "6001"})
                 tick(k->StringGrid2, rowOfCode(k->StringGrid2, code));
             return k->StringGrid2;
         },
         rowOfCode,
         {"1002", "6001"},
         {{fcol::Formula, 1}, {fcol::Amount, 0}},
         {fcol::Amount, 0},
         {fcol::Amount, 1},
         {fcol::Formula, 1},
         QStringLiteral("3"),
         {fcol::Formula, 0},
         QStringLiteral("1"),
         [&](QWidget* tool) {
             auto* k = static_cast<TfrmPzSr_kmfp*>(tool);
             click(k->btnCalc);
             click(k->btnToPZ);
         },
         [this](TfrmPzSr& w) {
             ASSERT_EQ(lines(w), (Texts{"1002|80|", "6001|240|", "1001||320"}));
             // The new voucher's number: after the renumbering above, 2, 5 and 6 are taken.
             ASSERT_EQ(w.edtPzh->text(), QStringLiteral("7"));
             QTest::mouseClick(w.btnSave, Qt::LeftButton);
             EXPECT_EQ(stored(d, 7), (Texts{"1002|80|0", "6001|240|0", "1001|0|320"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        TfrmPzSr w;
        ASSERT_NO_FATAL_FAILURE(withTool(w, c.adding, c.item, [&](QWidget* tool) {
            vcl::TStringGrid* g = c.prepare(tool);
            ASSERT_NE(g, nullptr);
            std::vector<int> rows;
            for (const std::string& key : c.rows) {
                rows.push_back(c.rowOf(g, key));
                ASSERT_GT(rows.back(), 0) << key;
            }
            auto on = [&rows](GridCell at) { return GridCell{at.first, rows[size_t(at.second)]}; };
            auto text = [g](GridCell at) { return g->cellText(at.first, at.second); };
            KeyboardPassersBy passers(g);

            for (const GridCell& at : c.clicks) {
                clickCell(g, on(at));
                EXPECT_EQ(cursorOf(g), on(at));
            }
            const QString pressedHeld = text(on(c.pressed)), overHeld = text(on(c.over));
            slideOverCells(g, on(c.pressed), on(c.over), on(c.letGo));
            EXPECT_FALSE(g->inMouseMode());
            EXPECT_EQ(cursorOf(g), on(c.letGo));
            TypeWhereTheKeyboardIs(tool, c.figure);
            EXPECT_EQ(text(on(c.letGo)), c.figure);
            EXPECT_EQ(text(on(c.pressed)), pressedHeld);
            EXPECT_EQ(text(on(c.over)), overHeld);

            clickCell(g, on(c.clicked2));
            EXPECT_EQ(cursorOf(g), on(c.clicked2));
            TypeWhereTheKeyboardIs(tool, c.figure2);
            EXPECT_EQ(text(on(c.clicked2)), c.figure2);
            EXPECT_EQ(text(on(c.letGo)), c.figure);
            EXPECT_EQ(passers.seen(), Texts{});

            rec.shown.clear();
            c.write(tool);
        }));
        QApplication::setActiveWindow(&w);
        c.check(w);
    }
}

// 科目分配 walked by Tab from where it opens: the source grid, the fields above it and beside the
// target grid, the target grid, then 分配, the job, and only after it 操作说明 (it came between
// 方向 and the options below, as its row reads). The cash ticked above, the bank and the sales
// below, 每个目标科目分摊同样的数额 chosen: Tab from the target grid lands on 分配, Enter there
// shares the cash's 320 into 160 and 160, and Tab goes on to 操作说明.
TEST_F(ToolGridsUnderThePointer, TheAllocationIsWalkedByTabToItsJobBeforeItsHelp) {
    TfrmPzSr w;
    withTool(
        w, true, QStringLiteral("科目分配（一个或多个科目分配到另外多个科目）"),
        [&](QWidget* tool) {
            auto* k = static_cast<TfrmPzSr_kmfp*>(tool);
            Texts round{KeyboardAt()};
            for (int presses = 0; presses < 20; ++presses) {
                KeyThroughTheWindow(tool, Qt::Key_Tab);
                if (KeyboardAt() == round.front()) break;
                round.push_back(KeyboardAt());
            }
            EXPECT_EQ(round, (Texts{"StringGrid1", "cmbJE_frm", "rdoGrpFX_frm_1", "chkDspOnlySel",
                                    "chkDspSL", "rdoGrpMode_0", "cmbJE_to", "StringGrid2",
                                    "btnCalc", "btnHelp", "btnToPZ", "btnClose"}));

            QTest::mouseClick(k->rdoGrpMode->button(1), Qt::LeftButton);
            tick(k->StringGrid1, rowOfCode(k->StringGrid1, "1001"));
            for (const char* code : {"1002", "6001"})
                tick(k->StringGrid2, rowOfCode(k->StringGrid2, code));
            ASSERT_EQ(KeyboardAt(), "StringGrid2");
            KeyThroughTheWindow(tool, Qt::Key_Tab);
            EXPECT_EQ(KeyboardAt(), "btnCalc");
            KeyThroughTheWindow(tool, Qt::Key_Return);
            for (const char* code : {"1002", "6001"})
                EXPECT_EQ(k->StringGrid2->cell(fcol::AmountResult, rowOfCode(k->StringGrid2, code)),
                          "160")
                    << code;
            KeyThroughTheWindow(tool, Qt::Key_Tab);
            EXPECT_EQ(KeyboardAt(), "btnHelp");
        });
}
