// The balance pop-up on a set that starts in March 2024.
#include <QtWidgets/QLabel>

#include "ShellWindowFixture.h"
#include "platform/vcl/Keys.h"
#include "shell/ui/MyDspYE.h"

namespace {

// The pop-up takes its input from the DspYE globals, so each test sets them before show() and then
// reads the labels.
class BalancePopup : public ShellWindows {
protected:
    void SetUp() override {
        ShellWindows::SetUp();
        set.exec(
            "insert into kjkmGL (dm, mc, jc, mj, fx, sx) values "
            "('1002', '银行存款', 1, 0, 0, 0), ('100201', '工行', 2, 1, 0, 0), "
            "('2202', '应付账款', 1, 1, 1, 0), ('1122', '应收账款', 1, 1, 0, 7), "
            "('1405', '库存商品', 1, 1, 0, 4)");
        // Each row balances by itself: 700 + 500 - 200 = 1000 for 100201, and 700 - 200 + 500 =
        // 1000 for 2202, whose balance grows on the credit side.
        set.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, ncJE, jfjeLJ, dfjeLJ, JE) values "
            "(2024, 3, '100201', 0, 700, 500, 200, 1000), (2024, 3, '2202', 0, 700, 200, 500, "
            "1000)");
        // These March vouchers come on top of the stored balances; the stored rows do not include
        // them.
        line(1, "100201", 0, 300, 0);
        line(1, "2202", 0, 0, 300);
        DspYEDbName = "cw001.mdb";
        DspYEYear = "2024";
        DspYEMonth = "3";
    }
    // The date is fixed at 5 March 2024, inside the month shown. The bound values must keep the
    // order of the column list.
    void line(int pzh, const std::string& kjdm, int64_t fz, double jf, double df, double jfSL = 0) {
        set.exec(
            "insert into pzGL (year, month, day, pzh, kjdm, fzdm1, jfJE, dfJE, jfSL) "
            "values (2024, 3, 5, ?, ?, ?, ?, ?, ?)",
            {pzh, kjdm, fz, jf, df, jfSL});
    }
    // The expected lists in the tests depend on this order: opening amount, the month's debit and
    // credit, accumulated debit and credit, closing balance.
    static std::vector<QString> amounts(const TfrmDspYE& w) {
        return {w.lblNCJE->text(),   w.lblJFJEYJ->text(), w.lblDFJEYJ->text(),
                w.lblJFJELJ->text(), w.lblDFJELJ->text(), w.lblBYJEYE->text()};
    }
};

TEST_F(BalancePopup, TheDebitLeafWithoutSubject) {
    DspYEKjdm = "100201";
    DspYEKmName = "银行存款  工行";
    DspYEFzID = "0";
    DspYEFzName = "";
    DspYEAttr = "0";
    DspYEForeign = "0";
    TfrmDspYE w;
    w.show();
    EXPECT_EQ(w.lblYM->text(), QStringLiteral("至2024年3月"));
    EXPECT_EQ(w.lblKM->text(), QStringLiteral("会计科目：100201 银行存款  工行"));
    EXPECT_FALSE(w.lblFZ->isVisible());
    // The stored row plus the 300 debit voucher: 500 + 300 = 800 accumulated debit, 1000 + 300 =
    // 1300 balance. Credit stays at 200, with 0.00 for the month. Amounts are padded on the left
    // to twelve characters.
    EXPECT_EQ(amounts(w), (std::vector<QString>{"      700.00", "      300.00", "        0.00",
                                                "      800.00", "      200.00", "    1,300.00"}));
    EXPECT_FALSE(w.lblSLTitle->isVisible());
    EXPECT_FALSE(w.lblBYSLYE->isVisible());
    EXPECT_TRUE(w.lblBYJEYE->font().bold());
    EXPECT_EQ(w.lblBYJEYE->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    vcl::sendVirtualKey(&w, vcl::VK_ESCAPE);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BalancePopup, OneSubjectANegativeBalanceAndQuantities) {
    // No id is given, so the subject ids 1, 2 and 3 used below rely on the rows being numbered in
    // insertion order.
    set.exec("insert into fzkmGL (bh, mc) values (7, '甲单位'), (7, '乙单位'), (3, '钢材')");
    line(2, "1122", 1, 0, 1234.5);
    line(2, "1122", 2, 500, 0);
    line(3, "1405", 3, 250, 0, 2.5);
    DspYEKjdm = "1122";
    DspYEKmName = "应收账款";
    DspYEFzID = "1";
    DspYEFzName = "甲单位";
    DspYEAttr = "7";
    DspYEForeign = "0";
    TfrmDspYE w;
    w.show();
    EXPECT_TRUE(w.lblFZ->isVisible());
    EXPECT_EQ(w.lblFZ->text(), QStringLiteral("辅助科目：甲单位"));
    // 1122 has no stored balance row, so the vouchers alone count: subject 1 has only the 1234.5
    // credit.
    EXPECT_EQ(w.lblBYJEYE->text(), QStringLiteral("   -1,234.50"));
    // Tested as a bit because alignment() may also carry a vertical flag.
    EXPECT_TRUE(w.lblBYJEYE->alignment() & Qt::AlignRight);
    w.close();
    // Without a subject: the account's total over all its subjects.
    DspYEFzID = "0";
    // The same window object is shown again, so the changed globals have to be read at each show.
    // Both subjects now count: 500 - 1234.5 = -734.50.
    w.show();
    EXPECT_FALSE(w.lblFZ->isVisible());
    EXPECT_EQ(w.lblBYJEYE->text(), QStringLiteral("     -734.50"));
    w.close();
    // Goods: the quantity column.
    DspYEKjdm = "1405";
    DspYEFzID = "3";
    // Matches the sx value 4 stored for 1405; with 0 in the first test the quantity labels stayed
    // hidden.
    DspYEAttr = "4";
    w.show();
    EXPECT_EQ(w.lblSLTitle->text(), QStringLiteral("数量"));
    EXPECT_TRUE(w.lblBYSLYE->isVisible());
    EXPECT_EQ(w.lblJFSLYJ->text(), QStringLiteral("        2.50"));
    w.close();
    // No data up to the month: every value empty.
    DspYEKjdm = "2202";
    DspYEFzID = "0";
    DspYEMonth = "3";
    // 2202 has data in March 2024 only. A year earlier there is nothing to add up, and the labels
    // must be blank, not 0.00 and not left from the previous showing.
    DspYEYear = "2023";
    w.show();
    EXPECT_TRUE(w.lblNCJE->text().isEmpty());
    EXPECT_TRUE(w.lblBYJEYE->text().isEmpty());
}

}  // namespace
