// As a new user: vouchers saved through voucher entry, then the general ledger (本年用过, an
// account, a double-click on a line, Esc, the export), the detail ledger of a subject and
// the journal of a holder; and the tiles reach the windows by class name.
#include <QtWidgets/QDialog>
#include <filesystem>

#include "BooksWindowFixture.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScMxAndFz.h"
#include "books/ui/MyScRjz2.h"
#include "books/ui/MyScZz2.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"
#include "shell/ui/FunctionWindow.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/ui/MyPzSr.h"

namespace {

// Carries vouchers through the program's own windows instead of writing them to the database: two
// are entered in TfrmPzSr, then each ledger window is opened in a block of its own and read back.
// fill takes the place of the pickers and looks codes up in the lists of the window, so FormShow
// has to run before it. The ledger blocks depend on the saved vouchers, so the saving block must
// stay first. The second test enters no voucher; it creates the windows from their class names and
// checks the interfaces through which a caller talks to them.
class Journey : public BooksWindowTest {
protected:
    // A line of the voucher window as its pickers leave it: the account from the window's
    // list, a subject when given, the amount on one side.
    static void fill(TfrmPzSr& w, int row, const std::string& code, const std::string& debit,
                     const std::string& credit, int64_t aux = 0) {
        vcl::TStringGrid* g = w.StringGrid1;
        // Row indexes start at 0, so the last row is rowCount() - 1: filling row 2 of a grid with
        // two rows makes it three rows long.
        if (row > g->rowCount() - 1) g->setRowCount(row + 1);
        const AccountEntry* a = w.Entry.lists.Account(code);
        // ASSERT leaves only this helper, not the test that called it: the null entry is not read,
        // but the caller runs on with the line unfilled.
        ASSERT_NE(a, nullptr) << code;
        std::vector<std::string> c(kVoucherGridCols);
        c[vcol::LineNo] = std::to_string(row);
        c[vcol::Summary] = "日常收支";
        c[vcol::AccountName] = a->mc;
        c[vcol::AccountCode] = a->dm;
        c[vcol::AccountAttr] = c[vcol::StoredAccountAttr] = std::to_string(a->sx);
        c[vcol::Category] = std::to_string(a->lb);
        c[vcol::Side] = std::to_string(a->fx);
        c[vcol::AuxId] = std::to_string(aux);
        c[vcol::AuxAttr] = c[vcol::StoredAuxAttr] = "0";
        // Without a subject the lookup is skipped and the id stays "0"; an id the lists do not
        // know leaves the name empty and the attributes at "0".
        if (const AuxEntry* s = aux ? w.Entry.lists.Aux(aux) : nullptr) {
            c[vcol::AuxName] = s->mc;
            c[vcol::AuxAttr] = c[vcol::StoredAuxAttr] = std::to_string(s->sx);
        }
        c[vcol::CounterId] = "0";
        c[vcol::Debit] = debit;
        c[vcol::Credit] = credit;
        for (int k : {vcol::DebitQty, vcol::DebitPrice, vcol::CreditQty, vcol::CreditPrice})
            c[k] = "0";
        c[vcol::Changed] = "*";
        g->setRowCells(row, c);
        // The cells are written straight into the grid, so the window's own flag for changed input
        // is set along with them.
        w.EntryModified = true;
    }
};

TEST_F(Journey, VouchersOfTheVoucherWindowAppearInEveryLedger) {
    db::Database d = addSet({.mc = "演示账套", .fax = "default"});
    account(d, "1001", "库存现金", 0, 1);
    account(d, "1002", "银行存款", 0, 0, false);
    account(d, "100201", "工行");
    account(d, "6001", "主营业务收入", 1);
    account(d, "6602", "管理费用");
    const int64_t cashbox = subject(d, 1, "总部钱箱");
    {
        TfrmPzSr w;
        w.FormShow();
        ASSERT_FALSE(w.DbName.empty());
        // Each round enters one balanced voucher, first 500 and then 80, debited to 1001 with the
        // subject and credited to 6001; the ledgers below must therefore end at 580.
        for (int v = 0; v < 2; ++v) {
            ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnAdd1Click")));
            fill(w, 1, "1001", v == 0 ? "500" : "80", "0", cashbox);
            vcl::callHandler(&w, QStringLiteral("btnAdd2Click"));
            fill(w, 2, "6001", "0", v == 0 ? "500" : "80");
            vcl::callHandler(&w, QStringLiteral("btnSaveClick"));
            ASSERT_EQ(rec.lastText(), "保存成功！") << v;
        }
        w.close();
    }

    // 总账: 本年用过, the cash account, its first voucher, Esc, the export.
    {
        TfrmScZz2 w;
        w.show();
        w.rdoGrpKjkmUse->setItemIndex(2, true);
        // Of the five accounts only 1001 and 6001 were booked; 1002 with its sub-account and 6602
        // have no voucher line and drop out.
        ASSERT_EQ(w.chkLstKjdm->count(), 2);
        w.chkLstKjdm->setCurrentRow(itemOf(w.chkLstKjdm, "1001"));
        w.chkLstKjdmClick();
        EXPECT_EQ(rowsOf(w.StringGrid1, 4, 9),
                  (std::vector<std::string>{"1|0|日常收支|500||500", "2|0|日常收支|80||580",
                                            "||月    计|580||", "||累    计|580||"}));
        QString number;
        // The reader must be set before the double-click, because the modal view holds up
        // StringGrid1DblClick until it closes. The number is copied out first, then Esc closes the
        // view.
        onModal([&](QWidget* view) {
            number = static_cast<TfrmDspPz*>(view)->lblPzh->text();
            vcl::sendVirtualKey(static_cast<TfrmDspPz*>(view)->StringGrid1, vcl::VK_ESCAPE);
        });
        // The arguments are column, then row: row 1 is the voucher of 500, row 2 the one of 80,
        // hence number 2 below.
        w.StringGrid1->setCurrent(6, 2);
        w.StringGrid1DblClick();
        EXPECT_EQ(number, QStringLiteral("凭证号：2"));
        w.btnToXLSClick();
        EXPECT_TRUE(std::filesystem::exists(exportFolder + "/演示账套_总分类账_1001库存现金.xlsx"));
        w.close();
    }

    // 明细账: the cash account, then its subject.
    {
        TfrmScMxAndFz w;
        w.show();
        w.chkLstKjdm->setCurrentRow(itemOf(w.chkLstKjdm, "1001"));
        w.chkLstKjdmClick();
        ASSERT_EQ(w.chkLstFzdm->count(), 1);
        w.chkLstFzdm->setCurrentRow(0);
        w.chkLstFzdmClick();
        EXPECT_EQ(w.Panel3->text(), QStringLiteral("1001  库存现金--总部钱箱"));
        // Column 9 is the running balance, so the second voucher's row shows 500 + 80.
        EXPECT_EQ(w.StringGrid1->cellText(9, 2), QStringLiteral("580"));
        w.close();
    }

    // 日记账: the cash account and its holder.
    {
        TfrmScRjz2 w;
        w.show();
        // Only 1001 was set up with attribute 1, and it is the one account the journal lists.
        ASSERT_EQ(w.lstKjdm->count(), 1);
        w.lstKjdm->setCurrentRow(0);
        w.lstKjdmClick();
        w.chkLstFzdm->setCurrentRow(0);
        w.chkLstFzdmClick();
        // The journal has more columns before the amounts than the other ledgers: debit is column
        // 10 and balance column 12, against 7 and 9 there.
        EXPECT_EQ(rowsOf(w.StringGrid1, 6, 12).front(), "日常收支||||500||500");
        w.close();
    }
}

TEST_F(Journey, TheTilesReachTheWindowsByClassName) {
    RegisterBooksWindows();
    addSet({.mc = "甲账套"});
    for (const char* cls : {"TfrmScZz2", "TfrmScMxAndFz", "TfrmScRjz2"}) {
        std::unique_ptr<QWidget> w(vcl::createWindow(QString::fromLatin1(cls)));
        ASSERT_NE(w, nullptr) << cls;
        // The interface is not a base of QWidget, so only a dynamic_cast can find it from the
        // widget pointer.
        auto* listed = dynamic_cast<AccountSetListed*>(w.get());
        ASSERT_NE(listed, nullptr) << cls;
        EXPECT_EQ(listed->accountSetCount(), 1);
    }
    std::unique_ptr<QWidget> zz(vcl::createWindow(QStringLiteral("TfrmScZz2")));
    auto* names = dynamic_cast<LedgerNameSettings*>(zz.get());
    ASSERT_NE(names, nullptr);
    names->setLedgerNames(QStringLiteral("zbzz13"), QStringLiteral("kjkmGL"));
    EXPECT_TRUE(vcl::isWindowClassRegistered(QStringLiteral("TfrmDspMxAndFz")));
    EXPECT_TRUE(vcl::isWindowClassRegistered(QStringLiteral("TfrmDspPz")));
}

}  // namespace
