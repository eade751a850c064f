// The voucher window's totals bar while its tools fill lines into the voucher:
// 批量提取科目及其数据, 科目分配 and 从外部 Excel 文件提取局部数据, each opened from 其他快捷 and
// worked with the mouse as the operator works it. The bar is read when the tool says it has filled
// the lines (its box is up over the tool, which the sheet-area tool keeps open for further areas)
// and once the tool has gone, and compared with the sums of the lines written, worked out by hand.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "OtherMenu.h"
#include "VoucherWindowFixture.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/ui/MyPzSr_FetchData.h"
#include "vouchers/ui/MyPzSr_kmfp.h"
#include "vouchers/ui/MyXlsToGrd2PZ.h"
#include "vouchers/ui/VoucherWindows.h"

namespace {

using Texts = std::vector<std::string>;

// The totals bar as the operator reads it: debit, credit and the difference, blanks that align
// the figures left out.
std::string totalsSeen(const TfrmPzSr& w) {
    return (w.Panel3->text().simplified() + "|" + w.Panel4->text().simplified() + "|" +
            w.Panel9->text().simplified())
        .toStdString();
}

// The messages are recorded as in every voucher window test; the totals bar is read as each
// message a tool gives when it has filled the voucher comes up.
class TotalsAtFillMessages : public AnsweringSink {
public:
    const TfrmPzSr* window = nullptr;
    std::set<std::string> fillMessages;
    Texts totalsWhenFilled;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        if (window && fillMessages.count(text)) totalsWhenFilled.push_back(totalsSeen(*window));
        return AnsweringSink::show(title, text, buttons);
    }
};

class FillTotals : public VoucherWindowTest {
protected:
    void SetUp() override {
        VoucherWindowTest::SetUp();
        RegisterVoucherWindows();
    }
    static int rowOfCode(const vcl::TStringGrid* g, const std::string& code) {
        for (int r = 1; r < g->rowCount(); ++r)
            if (g->cell(fcol::Code, r) == code) return r;
        return -1;
    }
    // A double click on a row's name, as the tools tick a row: its first press puts the cursor
    // on the row, its second comes as the double click.
    static void tick(vcl::TStringGrid* g, const std::string& code) {
        const int row = rowOfCode(g, code);
        ASSERT_GT(row, 0) << code;
        const QPoint at = cellCentre(g, fcol::AccountName, row);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(g->cell(fcol::Tick, row), "*") << code;
    }
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

}  // namespace

// May of 甲账套 holds cash 300, bank 500 and management expenses 1000 on the debit side. Each tool
// fills a new voucher (the sheet area after the operator's line of the receivable 1122):
// - 批量提取: the month-end balances of cash and bank, ticked, on the credit side (the tool's
//   side at first): credit 300 + 500 = 800.00;
// - 科目分配: the expenses' 1000 over cash and bank by their amounts (the first method), the
//   targets on the debit side: 1000 × 300 / 800 = 375.00 and the rest 625.00, the expenses'
//   1000.00 on the credit side: both sides 1,000.00;
// - the sheet area 甲公司 100 and 乙公司 200.50 as debits: 300.50; then, the tool still open,
//   甲公司 alone as a credit: 100.00.
TEST_F(FillTotals, TheTotalsShowTheLinesATookFilledAsSoonAsTheyAreInTheVoucher) {
    db::Database d = addSet({.mc = "甲账套"});
    d.exec("insert into fzkmGL (bh, mc, sx) values (1, '乙公司', 0)");
    voucher(d, 1, {{"1001", 300, 0}, {"1002", 500, 0}, {"6602", 1000, 0}, {"6001", 0, 1800}});
    auto book = wb::Workbook::create();
    const std::vector<std::vector<std::string>> sheet = {
        {"单位", "金额"}, {"甲公司", "100"}, {"乙公司", "200.5"}};
    for (size_t r = 0; r < sheet.size(); ++r)
        for (size_t c = 0; c < sheet[r].size(); ++c)
            book->sheet(1).setValue(int(r) + 1, int(c) + 1, sheet[r][c]);
    const std::string path = root + "其他/收款.xlsx";
    book->saveAs(path);

    struct Case {
        QString item;  // of 其他快捷
        // The operator's own lines before the tool is opened.
        std::function<void(TfrmPzSr& w)> before;
        std::function<void(QWidget* tool)> fill;
        Texts totalsWhenFilled;  // at each fill
    };
    const std::vector<Case> cases = {
        {QStringLiteral("批量提取科目及其数据、并填入凭证"),
         [](TfrmPzSr&) {},
         [](QWidget* tool) {
             auto* f = static_cast<TfrmPzSr_FetchData*>(tool);
             for (const char* code : {"1001", "1002"}) tick(f->StringGrid1, code);
             click(f->btnWrite2PZ);
         },
         {"0.00|800.00|借贷差＝ -800.00"}},
        {QStringLiteral("科目分配（一个或多个科目分配到另外多个科目）"),
         [](TfrmPzSr&) {},
         [](QWidget* tool) {
             auto* k = static_cast<TfrmPzSr_kmfp*>(tool);
             tick(k->StringGrid1, "6602");
             for (const char* code : {"1001", "1002"}) tick(k->StringGrid2, code);
             click(k->btnCalc);
             click(k->btnToPZ);
         },
         {"1,000.00|1,000.00|"}},
        {QStringLiteral("从外部 Excel 文件提取局部数据填入凭证"),
         [](TfrmPzSr& w) {
             fillLine(w, 1, "1122", "0", "0");
             QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                               cellCentre(w.StringGrid1, vcol::Debit, 1));
         },
         [&path](QWidget* tool) {
             auto* x = static_cast<TfrmXlsToGrd2PZ*>(tool);
             chooseInFileDialog(x->btnOpenXLS, path);
             ASSERT_EQ(x->StringGrid1->cell(1, 3), "乙公司");
             dragArea(x->StringGrid1, 1, 2, 2, 3);
             click(x->rdoGrpFX->button(0));
             click(x->btnYES);
             dragArea(x->StringGrid1, 1, 2, 2, 2);
             click(x->rdoGrpFX->button(1));
             click(x->btnYES);
         },
         {"300.50|0.00|借贷差＝ 300.50", "300.50|100.00|借贷差＝ 200.50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.btnAdd1, Qt::LeftButton);
        ASSERT_EQ(w.EntryMode, VoucherEntryMode::Adding);
        c.before(w);
        ASSERT_EQ(totalsSeen(w), "||") << "a new voucher shows no totals yet";

        TotalsAtFillMessages seen;
        seen.window = &w;
        seen.fillMessages = {"填入完毕！", "填入成功！\r\r你可以继续操作以便填入，或者退出。"};
        ScopedMessageSink scope(seen);
        bool opened = false, chosen = false;
        onModal([&](QWidget* tool) {
            ASSERT_TRUE(showActive(*tool));
            opened = true;
            c.fill(tool);
            // The sheet-area tool stays up for further areas until the operator leaves it.
            if (tool->isVisible()) KeyThroughTheWindow(tool, Qt::Key_Escape);
        });
        chooseFromOtherMenu(w, c.item, chosen);
        EXPECT_TRUE(chosen);
        ASSERT_TRUE(opened);
        EXPECT_EQ(seen.totalsWhenFilled, c.totalsWhenFilled) << seen.lastText();
        EXPECT_EQ(totalsSeen(w), c.totalsWhenFilled.back());
    }
}
