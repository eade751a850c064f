// As a new user: 凭证输入 → 其他快捷 → 从Excel导入凭证, a workbook of one voucher imported
// into the set the voucher window shows, which then shows that voucher; and the period the
// voucher window takes back from the dialog when it closes.
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyPzSr_FrmXLS.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ui/UserInput.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherShortcuts.h"
#include "vouchers/ui/MyPzSr.h"

namespace {

TEST_F(OpeningWindowTest, ANewUserImportsAVoucherFromTheVoucherWindowsShortcuts) {
    RegisterOpeningWindows();
    db::Database d = addSet({.mc = "新公司", .beginMonth = 3});
    chart(d);
    const std::string file = root + "凭证.xlsx";
    {
        auto book = wb::Workbook::create();
        wb::Worksheet& ws = book->sheet(1);
        const std::vector<std::vector<std::string>> rows = {
            {"年", "月", "日", "凭证号", "附件数", "摘要", "会计科目代码", "辅助科目名称",
             "借方数量", "借方单价", "借方金额", "贷方数量", "贷方单价", "贷方金额", "制单人"},
            {"2024", "3", "5", "1", "2", "收到投资", "1001", "", "", "", "800", "", "", "", "张三"},
            {"2024", "3", "5", "1", "2", "收到投资", "3001", "", "", "", "", "", "", "800",
             "张三"}};
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty()) ws.setValue(int(r) + 1, int(c) + 1, rows[r][c]);
        book->saveAs(file);
    }
    TfrmPzSr w;
    ASSERT_TRUE(showActive(w));
    bool imported = false;
    onModal([&](QWidget* m) {
        auto* x = dynamic_cast<TfrmPzSr_FrmXLS*>(m);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->lblToZtMC->text(), QStringLiteral("新公司"));
        x->ChooseWorkbook(QString::fromStdString(file));
        x->edtY->setText(QStringLiteral("2024"));
        x->edtM1->setText(QStringLiteral("3"));
        x->edtM2->setText(QStringLiteral("3"));
        QTest::mouseClick(x->btnYES, Qt::LeftButton);
        imported = !x->btnYES->isEnabled();
        QTest::mouseClick(x->btnNO, Qt::LeftButton);
    });
    QTimer::singleShot(0, [] {
        if (QMenu* menu = PzSrOtherMenu) {
            menu->actions().at(shortcut::ImportXls)->trigger();
            menu->close();
        }
    });
    w.btnOtherClick();
    EXPECT_TRUE(imported) << rec.lastText();
    EXPECT_TRUE(sawContaining("导入完毕！共导入【1】份凭证")) << rec.lastText();
    EXPECT_EQ(d.scalar("select count(*) from pzGL where year = 2024 and month = 3 and pzh = 1")
                  .asInteger(),
              2);
    EXPECT_EQ(w.edtY->text(), QStringLiteral("2024"));
    EXPECT_EQ(w.edtM->text(), QStringLiteral("3"));
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("1"));
    w.close();
}

}  // namespace

namespace {

// As the user met it: a sound import, then 年 typed as 12 (or 0000) and 退出. The dialog hands
// its fields back as they stand when it closes; the voucher window takes only a period its own
// fields would take, and keeps its own otherwise.
TEST_F(OpeningWindowTest, TheVoucherWindowTakesOnlyAPeriodItCanShowFromTheImport) {
    RegisterOpeningWindows();
    db::Database d = addSet({.mc = "新公司", .beginMonth = 3});
    chart(d);
    d.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, zdRen) "
        "values (2024, 3, 1, 1, 1, 0, '提现', '1001', 30, 0, '张三'), "
        "(2024, 3, 1, 1, 2, 0, '提现', '3001', 0, 30, '张三')");
    const std::string file = workbook(
        "凭证.xlsx",
        {{"年", "月", "日", "凭证号", "附件数", "摘要", "会计科目代码", "辅助科目名称", "借方数量",
          "借方单价", "借方金额", "贷方数量", "贷方单价", "贷方金额", "制单人"},
         {"2024", "4", "5", "1", "2", "收到投资", "1001", "", "", "", "800", "", "", "", "张三"},
         {"2024", "4", "5", "1", "2", "收到投资", "3001", "", "", "", "", "", "", "800", "张三"}});
    struct Case {
        const char* yearTyped;  // into 年 after the import
        QString year, month, number;
        std::string debit;  // of the voucher shown's first line
    };
    for (const Case& c :
         {Case{"12", QStringLiteral("2024"), QStringLiteral("3"), QStringLiteral("1"), "30"},
          // Four digits, but no year: the voucher window's own year field refuses it too.
          Case{"0000", QStringLiteral("2024"), QStringLiteral("3"), QStringLiteral("1"), "30"},
          Case{"2025", QStringLiteral("2025"), QStringLiteral("4"), QStringLiteral("1"), ""},
          Case{"2024", QStringLiteral("2024"), QStringLiteral("4"), QStringLiteral("1"), "800"}}) {
        SCOPED_TRACE(c.yearTyped);
        d.exec("delete from pzGL where month = 4");
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        ASSERT_EQ(w.edtM->text(), QStringLiteral("3"));
        bool imported = false, closed = false;
        onModalNamed(QStringLiteral("frmPzSr_FrmXLS"), [&](QWidget* m) {
            auto* x = dynamic_cast<TfrmPzSr_FrmXLS*>(m);
            ASSERT_NE(x, nullptr);
            ASSERT_TRUE(showActive(*x));
            x->ChooseWorkbook(QString::fromStdString(file));
            auto type = [&](QLineEdit* field, const char* text) {
                QTest::mouseClick(field, Qt::LeftButton);
                ASSERT_EQ(KeyboardOf(x), field);
                field->selectAll();
                TypeThroughTheWindow(x, QString::fromUtf8(text));
                ASSERT_EQ(field->text(), QString::fromUtf8(text));
            };
            type(x->edtY, "2024");
            type(x->edtM1, "4");
            type(x->edtM2, "4");
            QTest::mouseClick(x->btnYES, Qt::LeftButton);
            imported = !x->btnYES->isEnabled();
            type(x->edtY, c.yearTyped);
            QTest::mouseClick(x->btnNO, Qt::LeftButton);
            closed = !x->isVisible();
            if (!closed) x->close();
        });
        QTimer::singleShot(0, [] {
            if (QMenu* menu = PzSrOtherMenu) {
                menu->actions().at(shortcut::ImportXls)->trigger();
                menu->close();
            }
        });
        QTest::mouseClick(w.btnOther, Qt::LeftButton);
        ASSERT_TRUE(imported) << rec.lastText();
        EXPECT_TRUE(closed);
        EXPECT_EQ(d.scalar("select count(*) from pzGL where month = 4").asInteger(), 2);
        EXPECT_EQ(w.edtY->text(), c.year);
        EXPECT_EQ(w.edtM->text(), c.month);
        EXPECT_EQ(w.edtPzh->text(), c.number);
        EXPECT_EQ(w.StringGrid1->cell(vcol::Debit, 1), c.debit);
        w.close();
    }
}

}  // namespace

namespace {

// As the user met it: 其他快捷 opened by its letter (Alt+K) from 凭证号, 从外部 Excel 文件导入凭证
// chosen, April's voucher imported for April to May, 退出. The voucher window shows voucher 1 of
// May, which has no lines, and gives the keyboard back to 凭证号, its text selected: a number typed
// goes there. Users met the keyboard in the grid, where the digit raised the hint for a window
// showing no voucher. Closed without an import, the keyboard is back in 凭证号 too.
TEST_F(OpeningWindowTest, TheKeyboardGoesBackToTheFieldTheImportWasOpenedFrom) {
    RegisterOpeningWindows();
    db::Database d = addSet({.mc = "新公司", .beginMonth = 3});
    chart(d);
    const std::string file = workbook(
        "凭证.xlsx",
        {{"年", "月", "日", "凭证号", "附件数", "摘要", "会计科目代码", "辅助科目名称", "借方数量",
          "借方单价", "借方金额", "贷方数量", "贷方单价", "贷方金额", "制单人"},
         {"2024", "4", "5", "1", "2", "收到投资", "1001", "", "", "", "800", "", "", "", "张三"},
         {"2024", "4", "5", "1", "2", "收到投资", "3001", "", "", "", "", "", "", "800", "张三"}});
    for (const bool import : {true, false}) {
        SCOPED_TRACE(import ? "imported" : "closed without an import");
        d.exec("delete from pzGL");
        TfrmPzSr w;
        ASSERT_TRUE(showActive(w));
        QTest::mouseClick(w.edtPzh, Qt::LeftButton);
        ASSERT_EQ(KeyboardOf(&w), w.edtPzh);
        w.edtPzh->end(false);
        const QString before = w.edtPzh->text();
        bool opened = false;
        onModalNamed(QStringLiteral("frmPzSr_FrmXLS"), [&](QWidget* m) {
            auto* x = dynamic_cast<TfrmPzSr_FrmXLS*>(m);
            ASSERT_NE(x, nullptr);
            ASSERT_TRUE(showActive(*x));
            opened = true;
            if (import) {
                x->ChooseWorkbook(QString::fromStdString(file));
                for (auto [field, text] : {std::pair{x->edtY, "2024"}, std::pair{x->edtM1, "4"},
                                           std::pair{x->edtM2, "5"}}) {
                    QTest::mouseClick(field, Qt::LeftButton);
                    ASSERT_EQ(KeyboardOf(x), field);
                    field->selectAll();
                    TypeThroughTheWindow(x, QString::fromUtf8(text));
                }
                QTest::mouseClick(x->btnYES, Qt::LeftButton);
                ASSERT_FALSE(x->btnYES->isEnabled()) << rec.lastText();
            }
            QTest::mouseClick(x->btnNO, Qt::LeftButton);
        });
        onceUp([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
               [](QWidget* popup) {
                   auto* menu = static_cast<QMenu*>(popup);
                   QAction* item = menu->actions().at(shortcut::ImportXls);
                   QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
               });
        KeyThroughTheWindow(&w, Qt::Key_K, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened && !QApplication::activeModalWidget(); }));
        if (import) {
            EXPECT_EQ(w.edtM->text(), QStringLiteral("5"));
            EXPECT_EQ(w.edtPzh->text(), QStringLiteral("1"));
            EXPECT_EQ(d.scalar("select count(*) from pzGL where month = 4").asInteger(), 2);
        }
        EXPECT_EQ(KeyboardOf(&w), w.edtPzh);
        rec.shown.clear();
        TypeWhereTheKeyboardIs(&w, QStringLiteral("7"));
        // Its text selected after the import, as it stood when left otherwise.
        if (import)
            EXPECT_EQ(w.edtPzh->text(), QStringLiteral("7"));
        else
            EXPECT_EQ(w.edtPzh->text(), before + QStringLiteral("7"));
        EXPECT_FALSE(sawContaining("若要查询一笔")) << rec.lastText();
        w.close();
    }
}

}  // namespace
