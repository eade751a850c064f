// As the user met it: 凭证输入 → 其他快捷 → 从外部 Excel 文件导入凭证, a workbook whose second
// voucher is numbered -1, chosen with "...", the period typed, 开始导入 pressed. The box names the
// row and the column of the number, and the set holds what it held before.
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyPzSr_FrmXLS.h"
#include "opening/ui/OpeningWindows.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/VoucherShortcuts.h"
#include "vouchers/ui/MyPzSr.h"

namespace {

// The workbook puts a sound voucher 2 ahead of the one numbered -1, so the test fails if the
// import keeps the rows it read before the refusal.
TEST_F(OpeningWindowTest, AVoucherNumberedMinusOneIsRefusedFromTheVoucherWindowsShortcuts) {
    RegisterOpeningWindows();
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    d.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, zdRen) "
        "values (2024, 3, 1, 1, 1, 0, '提现', '1001', 30, 0, '张三'), "
        "(2024, 3, 1, 1, 2, 0, '提现', '3001', 0, 30, '张三')");
    // One string per row, its fields joined by "|" and the rows ordered by ID, so an added,
    // removed or altered row makes two snapshots differ.
    auto stored = [&d] {
        std::vector<std::string> out;
        auto rs = d.query("select * from pzGL order by ID");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string row;
            for (const char* c : {"year", "month", "day", "pzh", "kjdm", "jfJE", "dfJE"})
                row += (row.empty() ? "" : "|") + (*rs)[c].asString();
            out.push_back(row);
        }
        return out;
    };
    const std::vector<std::string> before = stored();
    // Without this check, two empty snapshots would compare equal at the end and prove nothing.
    ASSERT_EQ(before.size(), 2u);
    const std::string file = workbook(
        "凭证.xlsx",
        {{"年", "月", "日", "凭证号", "附件数", "摘要", "会计科目代码", "辅助科目名称", "借方数量",
          "借方单价", "借方金额", "贷方数量", "贷方单价", "贷方金额", "制单人"},
         {"2024", "3", "5", "2", "1", "收到投资", "1001", "", "", "", "800", "", "", "", "张三"},
         {"2024", "3", "5", "2", "1", "收到投资", "3001", "", "", "", "", "", "", "800", "张三"},
         {"2024", "3", "6", "-1", "0", "还款", "2001", "", "", "", "50", "", "", "", "张三"},
         {"2024", "3", "6", "-1", "0", "还款", "1001", "", "", "", "", "", "", "50", "张三"}});

    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    RealBoxes boxes;
    bool dialogSeen = false, buttonOnAgain = false;
    // Set up before the click on btnOther, because the menu and the dialog are both worked while
    // that click is still running.
    onModalNamed(QStringLiteral("frmPzSr_FrmXLS"), [&](QWidget* m) {
        auto* x = dynamic_cast<TfrmPzSr_FrmXLS*>(m);
        ASSERT_NE(x, nullptr);
        dialogSeen = true;
        chooseInFileDialog(x->btnExcel, file);
        ASSERT_EQ(x->lblXlsFile->text(), QString::fromStdString(file));
        // The dialog comes to the front again as the chooser closes, as the window manager
        // brings it (offscreen, none does).
        ASSERT_TRUE(showActive(*x));
        // The fields are not cleared first; the last check in the loop fails if older text is
        // mixed with what was typed.
        for (auto [field, text] : {std::pair{x->edtY, "2024"}, {x->edtM1, "3"}, {x->edtM2, "3"}}) {
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_EQ(KeyboardOf(x), field);
            TypeThroughTheWindow(x, QString::fromUtf8(text));
            ASSERT_EQ(field->text(), QString::fromUtf8(text));
        }
        QTest::mouseClick(x->btnYES, Qt::LeftButton);
        // Read before btnNO closes the dialog: an enabled button is the sign that the import did
        // not go through.
        buttonOnAgain = x->btnYES->isEnabled();
        QTest::mouseClick(x->btnNO, Qt::LeftButton);
    });
    // Runs from the event loop once the click below has opened the menu.
    QTimer::singleShot(0, [] {
        QMenu* menu = PzSrOtherMenu;
        ASSERT_NE(menu, nullptr);
        QAction* item = menu->actions().at(shortcut::ImportXls);
        ASSERT_EQ(item->text(), QStringLiteral("从外部 Excel 文件导入凭证"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    });
    QTest::mouseClick(w.btnOther, Qt::LeftButton);
    // A failed ASSERT inside a callback leaves only that callback, so the flag shows out here that
    // the dialog really came up.
    ASSERT_TRUE(dialogSeen);
    // Row 1 holds the headings and rows 2 and 3 voucher 2, so the first -1 stands in row 4.
    // Comparing the whole list also proves that no second box came up for row 5.
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{
                               "Excel 文件第 4 行【凭证号】列的数超出了范围（1～32767）：-1\r\r"
                               "请检查：第 4 行"}));
    EXPECT_TRUE(buttonOnAgain);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(d.scalar("select count(*) from fzkmGL").asInteger(), 0);
    w.close();
}

}  // namespace
