// As a new user, from the main window's group 输出：基本: 凭证一览表 with a word of the summary
// and an amount range, 查询, a sort and a double click; 凭证相关信息 through its statistics;
// 科目汇总表 at its three levels; 科目借贷余一览表 with 往来余额表... → 2.部门汇总表 and
// 自选科目表. The four tiles open these windows, no longer the placeholder.
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "BooksWindowFixture.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/DbGrid.h"
#include "books/ui/MyKjkmFilt.h"
#include "books/ui/MyScJd2.h"
#include "books/ui/MyScJdy2.h"
#include "books/ui/MyScPz1.h"
#include "books/ui/MyScPz4.h"
#include "platform/vcl/Controls.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyMain.h"

namespace {

// Arms onModal for the next modal window and checks its object name before act runs, which is what
// lets callers static_cast the widget to the expected form. Call it before the statement that
// opens the window, since that statement returns only once the window has closed. name and act are
// captured by value because the callback runs after this function has returned. A failed ASSERT
// leaves just the callback, so on a wrong name act is skipped.
void onNextModalNamed(const QString& name, std::function<void(QWidget*)> act) {
    onModal([name, act](QWidget* w) {
        ASSERT_EQ(w->objectName(), name);
        act(w);
    });
}

// One set with three balanced vouchers: 300 and 1200 in March and 2000 in April, each debiting a
// department's expense and crediting cash 1001. The expected figures in the journey are worked out
// from these amounts, so a changed or added line shifts several of them.
class SummariesJourney : public BooksWindowTest {
protected:
    db::Database d;
    int64_t sales = 0, finance = 0;
    void SetUp() override {
        BooksWindowTest::SetUp();
        // The tiles and vcl::createWindow find the windows by class name, so the classes are
        // registered before either is used.
        RegisterBooksWindows();
        d = addSet({.mc = "演示账套", .fax = "default"});
        account(d, "1001", "库存现金");
        account(d, "6602", "管理费用", 0, 0, false);
        account(d, "660201", "办公费", 0, 6);
        account(d, "660202", "差旅费", 0, 6);
        sales = subject(d, 6, "销售部");
        finance = subject(d, 6, "财务部");
        opening(d, {.kjdm = "1001", .ncJE = 5000, .JE = 5000});
        line(d, {.month = 3,
                 .day = 5,
                 .pzh = 1,
                 .xh = 1,
                 .zy = "买办公用品",
                 .kjdm = "660201",
                 .fzdm1 = sales,
                 .jfJE = 300});
        line(d, {.month = 3,
                 .day = 5,
                 .pzh = 1,
                 .xh = 2,
                 .zy = "买办公用品",
                 .kjdm = "1001",
                 .dfJE = 300});
        line(d, {.month = 3,
                 .day = 9,
                 .pzh = 2,
                 .xh = 1,
                 .zy = "报销差旅",
                 .kjdm = "660202",
                 .fzdm1 = finance,
                 .jfJE = 1200});
        line(d, {.month = 3,
                 .day = 9,
                 .pzh = 2,
                 .xh = 2,
                 .zy = "报销差旅",
                 .kjdm = "1001",
                 .dfJE = 1200});
        line(d, {.month = 4,
                 .day = 1,
                 .pzh = 1,
                 .xh = 1,
                 .zy = "买办公桌",
                 .kjdm = "660201",
                 .fzdm1 = finance,
                 .jfJE = 2000});
        line(d, {.month = 4,
                 .day = 1,
                 .pzh = 1,
                 .xh = 2,
                 .zy = "买办公桌",
                 .kjdm = "1001",
                 .dfJE = 2000});
    }
};

TEST_F(SummariesJourney, ANewUserQueriesListsSummariesAndBalances) {
    TfrmMain main;
    // The hover comes first because the tile numbers 1 to 4 given to LaunchTile below are those of
    // this group.
    vcl::sendHover(main.groupLabels[3], true);

    // 凭证一览表: a word of the summary and an amount range.
    bool listed = false;
    onNextModalNamed(QStringLiteral("frmScPz1"), [&](QWidget* window) {
        auto& w = *static_cast<TfrmScPz1*>(window);
        w.edtZY->insert(QStringLiteral("办公"));
        // Two lines match, 300 + 2000 = 2300: the cash lines with the same summaries have no debit
        // amount, and the 1200 line lacks the word. The 2000 line also shows that the upper bound
        // is inclusive.
        w.edtJF1->setText(QStringLiteral("100"));
        w.edtJF2->setText(QStringLiteral("2000"));
        w.btnQuery->click();
        ASSERT_EQ(w.PageControl1->currentIndex(), 1);
        EXPECT_EQ(w.Panel7->text(), QStringLiteral("●记 录 数：2 ●借方合计：2300 ●贷方合计：0"));
        w.DBGrid1TitleClick(6);  // 摘要, then the second click reverses
        w.DBGrid1TitleClick(6);
        EXPECT_EQ(w.DBGrid1->DisplayText(6, 0), QStringLiteral("买办公桌"));
        w.DBGrid1->SetCurrent(0, 6);
        // Armed inside the outer callback and before the double click, which shows the voucher
        // modally and returns only after Esc.
        onNextModalNamed(QStringLiteral("frmDspPz"), [&](QWidget* view) {
            listed = vcl::control<QLabel>(view, QStringLiteral("lblPzh"))->text() ==
                     QStringLiteral("凭证号：1");
            vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
        });
        w.DBGrid1DblClick();
        w.btnClose->click();
    });
    main.LaunchTile(1);
    EXPECT_TRUE(listed);

    // 凭证相关信息: the statistics one after another.
    QStringList firstCells;
    onNextModalNamed(QStringLiteral("frmScPz4"), [&](QWidget* window) {
        auto& w = *static_cast<TfrmScPz4*>(window);
        w.edtY1->setText(QStringLiteral("2024"));
        w.lstZTClick();
        // Here the click on a statistic refills the grid by itself; the set is clicked just once,
        // before the loop.
        for (QRadioButton* b : {w.rdoXM2, w.rdoXM3, w.rdoXM4, w.rdoXM5, w.rdoXM6}) {
            b->click();
            firstCells << w.DrawnText(3, 1);
        }
        w.btnCloseClick();
    });
    main.LaunchTile(2);
    // 1,500.00 equals the two March vouchers, 300 + 1200; April's 2000 is not in it.
    EXPECT_EQ(firstCells, (QStringList{"1", "", "1,500.00", "", "1"}));

    // 科目汇总表 at three levels.
    std::vector<int> rows;
    onNextModalNamed(QStringLiteral("frmScJd2"), [&](QWidget* window) {
        auto& w = *static_cast<TfrmScJd2*>(window);
        w.edtY1->setText(QStringLiteral("2024"));
        for (QRadioButton* b : {w.rdoFZ, w.rdoMX, w.rdoZZ}) {
            b->click();
            // Choosing a level empties the grid, so the set has to be clicked again each time. The
            // heading row is taken off the count.
            w.lstZTClick();
            rows.push_back(w.StringGrid1->rowCount() - 1);
        }
        w.btnCloseClick();
    });
    main.LaunchTile(3);
    // One row per month and subject. With departments: 1001 twice, 660201 for each department,
    // 660202 once, so 5. By detail account, 660201 still has a March and an April row, so 5 again.
    // At the top level March's 660201 and 660202 merge into 6602, leaving 4.
    EXPECT_EQ(rows, (std::vector<int>{5, 5, 4}));

    // 科目借贷余一览表: 往来余额表... → 2.部门汇总表, then 自选科目表.
    std::vector<std::string> departments, ticked;
    onNextModalNamed(QStringLiteral("frmScJdy2"), [&](QWidget* window) {
        auto& w = *static_cast<TfrmScJdy2*>(window);
        w.edtY1->setText(QStringLiteral("2024"));
        w.edtM1->setText(QStringLiteral("4"));
        w.lstZTClick();
        w.btnFilt->click();
        auto* menu = w.findChild<QMenu*>(QStringLiteral("pmFilt"));
        ASSERT_NE(menu, nullptr);
        menu->close();
        // The popup is closed and the action triggered directly. The index is a position in the
        // menu, so inserting an entry or a separator above it makes the test pick another one.
        menu->actions()[3]->trigger();
        departments = rowsOf(w.StringGrid1, 2, 3);
        // Triggering the action opens the account list modally, so its callback is armed before
        // the menu is opened again.
        onNextModalNamed(QStringLiteral("frmKjkmFilt"), [](QWidget* list) {
            auto& f = *static_cast<TfrmKjkmFilt*>(list);
            for (int i = 0; i < f.ChkLstKjkm->count(); ++i)
                if (f.ChkLstKjkm->item(i)->data(Qt::UserRole).toString() == QStringLiteral("1001"))
                    f.ChkLstKjkm->setChecked(i, true);
            f.btnYes->click();
        });
        w.btnFilt->click();
        // Looked up afresh after the second click instead of relying on the earlier pointer.
        menu = w.findChild<QMenu*>(QStringLiteral("pmFilt"));
        menu->close();
        menu->actions()[9]->trigger();
        ticked = rowsOf(w.StringGrid1, 1, 10);
        w.btnCloseClick();
    });
    main.LaunchTile(4);
    // The month is April, yet 销售部 is listed although its one line is in March: earlier movement of
    // the year keeps a row in the table.
    EXPECT_EQ(departments,
              (std::vector<std::string>{"管理费用  办公费|财务部", "管理费用  办公费|销售部",
                                        "小计|", "管理费用  差旅费|财务部", "小计|"}));
    // Cash opens with 5000; April credits 2000, the year so far 300 + 1200 + 2000 = 3500, which
    // leaves 1500.
    EXPECT_EQ(ticked, std::vector<std::string>{"1001|库存现金||借|5000||2000||3500|1500"});
}

TEST_F(SummariesJourney, TheTilesReachTheWindowsByClassName) {
    for (const char* cls : {"TfrmScPz1", "TfrmScPz4", "TfrmScJd2", "TfrmScJdy2"}) {
        std::unique_ptr<QWidget> w(vcl::createWindow(QString::fromLatin1(cls)));
        ASSERT_NE(w, nullptr) << cls;
        // The cast proves that the window offers the AccountSetListed interface; the count of 1 is
        // the set added in SetUp.
        auto* listed = dynamic_cast<AccountSetListed*>(w.get());
        ASSERT_NE(listed, nullptr) << cls;
        EXPECT_EQ(listed->accountSetCount(), 1) << cls;
        // The close button reads as written, Alt+Z its accelerator.
        auto* close = vcl::control<QPushButton>(w.get(), QStringLiteral("btnClose"));
        ASSERT_NE(close, nullptr) << cls;
        EXPECT_EQ(close->text(), QStringLiteral("退　出&Z")) << cls;
    }
    TfrmKjkmFilt ticks(nullptr);
    EXPECT_EQ(ticks.btnNo->text(), QStringLiteral("放弃&Z"));
}

}  // namespace
