// 录入摊销或预提的基本信息 (TfrmJcFz2S_set_dtyt), driven through its component names as
// the operator drives it: the kind list over its cell, the pickers, the checks on saving
// and the balance pop-up.
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <cmath>

#include "CardWindowFixture.h"
#include "accountsets/AmortItems.h"
#include "testsupport/TypedFigures.h"

namespace {

class AmortItemsWindow : public CardWindows {
protected:
    void SetUp() override {
        CardWindows::SetUp();
        // Listed by value account, then name: 利息 before 装修费.
        interest = subject(9, "利息");
        decor = subject(9, "装修费");
        customer = subject(1, "老客户");
        landlord = subject(7, "房东");
    }
    TfrmJcFz2S_set_dtyt* open() { return openCards<TfrmJcFz2S_set_dtyt>(); }
    // Chooses a kind in the list over the kind cell, then leaves the cell.
    static void chooseKind(TfrmJcFz2S_set_dtyt* w, int row, const QString& kind) {
        goTo(w->StringGrid1, 3, row);
        QApplication::processEvents();
        ASSERT_TRUE(w->cmbLB->isVisible());
        w->cmbLB->hidePopup();
        w->cmbLB->setCurrentIndex(w->cmbLB->findText(kind));
        w->cmbLBSelect();
        goTo(w->StringGrid1, 5, row);
    }
    int64_t interest = 0, decor = 0, customer = 0, landlord = 0;
};

}  // namespace

TEST_F(AmortItemsWindow, OpensWithItsColumnsAndAnItemWithoutKindIsAmortised) {
    TfrmJcFz2S_set_dtyt* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("录入摊销或预提的基本信息"));
    EXPECT_FALSE(w->cmbZT->isEnabled());
    EXPECT_EQ(w->lblSM1->text(),
              QStringLiteral("▲先在[辅助科目设置－摊提类]里增加摊提项目名称，才会出现在本表"));
    EXPECT_EQ(w->Memo1->toPlainText().split('\n').size(), 5);
    vcl::TStringGrid* g = w->StringGrid1;
    EXPECT_EQ(g->colCount(), 26);
    EXPECT_EQ(g->fixedCols(), 1);
    EXPECT_EQ(g->cellText(9, 0) + g->cellText(10, 0), QStringLiteral("借方 科目"));
    for (int col : {4, 13, 15, 25}) EXPECT_FALSE(g->isColVisible(col)) << col;
    EXPECT_EQ(g->cellText(2, 2), QStringLiteral("利息"));
    EXPECT_EQ(g->cellText(2, 3), QStringLiteral("装修费"));
    EXPECT_EQ(g->cellText(3, 2), QStringLiteral("摊销类"));
    w->chkLockToMC->click();
    EXPECT_EQ(g->fixedCols(), 3);
    w->chkLockToMC->click();
    EXPECT_FALSE(g->setCurrent(2, 2)) << "the item's name is never the cursor's";

    // 摊销类: a white kind cell and a total that cannot be read; 预提类: green and white.
    EXPECT_EQ(cellColour(g, 3, 3), QColor(Qt::white));
    EXPECT_EQ(cellColour(g, 8, 3), w->palette().color(QPalette::Window));
    chooseKind(w, 3, QStringLiteral("预提类"));
    EXPECT_FALSE(w->cmbLB->isVisible());
    EXPECT_EQ(g->cellText(3, 3), QStringLiteral("预提类"));
    EXPECT_EQ(g->cellText(25, 3), QStringLiteral("*"));
    EXPECT_EQ(cellColour(g, 3, 3), QColor(192, 220, 192));
    EXPECT_EQ(cellColour(g, 8, 3), QColor(Qt::white));
    // The kind is never typed.
    goTo(g, 3, 2);
    w->cmbLB->hidePopup();
    g->setFocus();
    type(g, QStringLiteral("x"));
    EXPECT_EQ(g->cellText(3, 2), QStringLiteral("摊销类"));
    // Nor deleted, cut or pasted over: no editor opens in the cell beneath the list.
    QApplication::clipboard()->setText(QStringLiteral("摊销"));
    EXPECT_FALSE(g->editorMode());
    press(g, vcl::VK_DELETE);
    ASSERT_EQ(g->col(), 3);
    QTest::keyClick(keyTarget(g), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(keyTarget(g), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g->cellText(3, 2), QStringLiteral("摊销类"));
}

TEST_F(AmortItemsWindow, AnAccrualMayNotProvideMoreAMonthThanItsTotal) {
    TfrmJcFz2S_set_dtyt* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    chooseKind(w, 2, QStringLiteral("预提类"));
    goTo(g, 7, 2);
    type(g, QStringLiteral("500"));
    press(g, vcl::VK_RETURN);
    EXPECT_EQ(g->col(), 8);
    type(g, QStringLiteral("300"));
    rec.shown.clear();
    w->btnSave->click();
    EXPECT_EQ(rec.lastText(), "预提类项目，其每月提取额不能大于预提总额！\n\n请见：第 1 行");
    EXPECT_EQ(value("select count(*) from fzkmGL where f_per_per <> 0"), "0");

    chooseKind(w, 2, QStringLiteral("摊销类"));
    goTo(g, 8, 2);
    type(g, QStringLiteral("4"));
    EXPECT_EQ(rec.lastText(),
              "对于摊销类项目，[提取总额] 可以不录入，录入也无效！\n\n"
              "需要时可以先将类别改为 [预提类]、再录入 [提取总额] ");
    w->btnSave->click();
    EXPECT_EQ(rec.lastText().rfind("保存完毕！\n\n注：\n记录原值的会计科目", 0), 0u)
        << rec.lastText();
    EXPECT_EQ(value("select f_lb || ' ' || f_per_per || ' ' || f_resi_v from fzkmGL where ID = ?",
                    {interest}),
              "摊销类 500.0 4.0");
}

TEST_F(AmortItemsWindow, AKindStillInItsListIsTheOneSavedByAltS) {
    // Alt+S saves without taking the focus from the kind list: the kind chosen there is
    // the row's kind for the check and for the file.
    TfrmJcFz2S_set_dtyt* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    struct Case {
        const char* item;
        const char* monthly;
        const char* total;
        std::string said;  // the start of the message
        std::string stored;
    } cases[] = {
        {"利息", "200", "300", "保存完毕！", "预提类 200.0 300.0"},
        {"装修费", "500", "300", "预提类项目，其每月提取额不能大于预提总额！", "- 0.0 0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int row = gridRow(g, 2, QString::fromUtf8(c.item));
        ASSERT_GT(row, 0);
        const int64_t id = g->cellText(15, row).toLongLong();
        goTo(g, 7, row);
        type(g, QString::fromLatin1(c.monthly));
        goTo(g, 8, row);
        type(g, QString::fromLatin1(c.total));
        goTo(g, 3, row);
        QApplication::processEvents();
        ASSERT_TRUE(w->cmbLB->isVisible());
        w->cmbLB->hidePopup();
        w->cmbLB->setFocus();
        w->cmbLB->setCurrentIndex(w->cmbLB->findText(QStringLiteral("预提类")));
        w->cmbLBSelect();
        rec.shown.clear();
        QTest::keyClick(w->cmbLB, Qt::Key_S, Qt::AltModifier);
        // Alt+S presses 保存 as a hand would, a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.empty(); }, 5000))
            << "Alt+S saved nothing";
        EXPECT_EQ(rec.lastText().rfind(c.said, 0), 0u) << rec.lastText();
        EXPECT_EQ(value("select ifnull(f_lb, '-') || ' ' || ifnull(f_per_per, 0.0) || ' ' || "
                        "ifnull(f_resi_v, 0.0) from fzkmGL where ID = ?",
                        {id}),
                  c.stored);
        EXPECT_EQ(g->cellText(3, row), QStringLiteral("预提类"));
    }
    // The refused row keeps its mark: leaving asks.
    EXPECT_TRUE(AnyCardMarked(*g, AmortMark));
}

TEST_F(AmortItemsWindow, TheAccountsArePickedAndCheckedAgainstTheirSubjects) {
    TfrmJcFz2S_set_dtyt* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    // The value account: only accounts of items are offered; the debit picker after it
    // offers every leaf again.
    goTo(g, 1, 2);
    auto offered = chooseAccount(QStringLiteral("1801"));
    press(g, vcl::VK_F5);
    ASSERT_TRUE(offered->shown);
    EXPECT_EQ(offered->codes, (QStringList{QStringLiteral("1801"), QStringLiteral("2241")}));
    EXPECT_EQ(g->cellText(1, 2), QStringLiteral("1801  长期待摊费用"));
    EXPECT_EQ(SelectKm2Where, "") << "the restriction goes with the pick";
    goTo(g, 9, 2);
    offered = chooseAccount(QStringLiteral("1801"));
    press(g, vcl::VK_F5);
    EXPECT_TRUE(offered->codes.contains(QStringLiteral("6602002")));
    // An account of items takes the item itself as its subject; one without attribute none.
    EXPECT_EQ(g->cellText(10, 2), QStringLiteral("利息"));
    EXPECT_EQ(g->cellText(19, 2), QString::number(interest));
    goTo(g, 9, 2);
    chooseAccount(QStringLiteral("6602002"));
    w->StringGrid1DblClick();
    EXPECT_EQ(g->cellText(10, 2), QString());
    EXPECT_EQ(g->cellText(19, 2), QStringLiteral("0"));
    goTo(g, 10, 2);
    press(g, vcl::VK_F5);
    EXPECT_EQ(rec.lastText(), "对应的会计科目没有属性，所以无法（也不必）选择辅助科目。");
    goTo(g, 12, 2);
    press(g, vcl::VK_F5);
    EXPECT_EQ(rec.lastText(), "先选会计科目，才能选择辅助科目。");

    // Row 1 credits a customer account with its customer; row 2 debits a supplier account
    // without its supplier.
    goTo(g, 11, 2);
    chooseAccount(QStringLiteral("1122"));
    press(g, vcl::VK_F5);
    goTo(g, 12, 2);
    auto subjects = chooseSubject(QStringLiteral("老客户"));
    press(g, vcl::VK_F5);
    ASSERT_TRUE(subjects->shown);
    EXPECT_EQ(g->cellText(23, 2), QString::number(customer));
    goTo(g, 9, 3);
    chooseAccount(QStringLiteral("2202"));
    press(g, vcl::VK_RETURN);
    w->btnSaveClick();
    EXPECT_EQ(rec.lastText(),
              "会计科目与辅助科目不匹配！\n\n第 2 行的借方会计科目：2202  应付账款\n\n"
              "有属性，必须选择对应的辅助科目");
    goTo(g, 10, 3);
    subjects = chooseSubject(QStringLiteral("房东"));
    press(g, vcl::VK_RETURN);
    ASSERT_TRUE(subjects->shown);
    w->btnSaveClick();
    EXPECT_EQ(rec.lastText(),
              "借贷方科目有错！\n\n其属性不能是：户头、日记账、实物(或加数量)、固定资产\n\n"
              "请见：第 1 行");
    // Delete takes the credit account and its subject away; then the rows save.
    goTo(g, 11, 2);
    press(g, vcl::VK_DELETE);
    EXPECT_EQ(g->cellText(11, 2), QString());
    EXPECT_EQ(g->cellText(12, 2), QString());
    EXPECT_EQ(g->cellText(23, 2), QStringLiteral("0"));
    w->btnSaveClick();
    EXPECT_EQ(rec.lastText().rfind("保存完毕！", 0), 0u) << rec.lastText();
    EXPECT_EQ(value("select f_no || ' ' || f_kjdm || ' ' || f_fzdm1 || ' ' || ifnull(f_tmp, '-') "
                    "from fzkmGL where ID = ?",
                    {interest}),
              "1801 6602002 0 -");
    EXPECT_EQ(value("select f_kjdm || ' ' || f_fzdm1 from fzkmGL where ID = ?", {decor}),
              "2202 " + std::to_string(landlord));
}

TEST_F(AmortItemsWindow, F6ShowsTheItemsBalanceOnItsValueAccount) {
    set().exec("update fzkmGL set f_no = '1801', bz = '三年' where ID = ?", {decor});
    set().exec(
        "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE) values "
        "(2024, 1, '1801', ?, 9, 120, 120)",
        {decor});
    TfrmJcFz2S_set_dtyt* w = open();
    vcl::TStringGrid* g = w->StringGrid1;
    const int row = gridRow(g, 2, QStringLiteral("装修费"));
    ASSERT_GT(row, 0);
    QString account, item, balance;
    onModalNamed(QStringLiteral("frmDspYE"), [&](QWidget* d) {
        auto* pop = static_cast<TfrmDspYE*>(d);
        account = pop->lblKM->text();
        item = pop->lblFZ->text();
        balance = pop->lblBYJEYE->text().trimmed();
        pop->close();
    });
    goTo(g, 5, row);
    press(g, vcl::VK_F6);
    EXPECT_EQ(account, QStringLiteral("会计科目：1801 长期待摊费用"));
    EXPECT_EQ(item, QStringLiteral("辅助科目：装修费"));
    EXPECT_EQ(balance, QStringLiteral("120.00"));

    // A press on a named row without any account says how to pick; the remark survives a
    // save of its row.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->cellRect(9, gridRow(g, 2, QStringLiteral("利息"))).center());
    EXPECT_EQ(rec.lastText(), "按 F5 可以弹出子窗口以便选择一个科目。");
    goTo(g, 5, row);
    type(g, QStringLiteral("2024"));
    w->btnSaveClick();
    EXPECT_EQ(value("select bz || ' ' || f_y1 || ' ' || f_lb from fzkmGL where ID = ?", {decor}),
              "三年 2024 摊销类");
}

// A monthly amount or total typed into an item, then 保存 clicked: a figure beyond the
// bound of a stored figure is refused naming the row and the column, and nothing is
// written; the bound's ends are stored to the cent, a typed "-0" as 0.
TEST_F(AmortItemsWindow, TypedFiguresBeyondTheBoundOfAStoredFigureAreRefusedNamingRowAndColumn) {
    std::vector<TypedCardFigure> cases;
    for (const TypedFigure& f : TypedFigures())
        cases.push_back(
            {f.label, AmortMonthly, "f_per_per", "每月摊提额", f.keys, f.refused, f.stored});
    cases.push_back({"99999999999999.99 in total", AmortTotal, "f_resi_v", "提取总额",
                     "99999999999999.99", true, 0});
    cases.push_back({"-0 per month", AmortMonthly, "f_per_per", "每月摊提额", "-0", false, 0});
    checkTypedCardFigures<TfrmJcFz2S_set_dtyt>(interest, AmortName, QStringLiteral("利息"),
                                               AmortMark, cases);
}

// A start year and month typed into an item as the user types them (a click on the item's 年 and
// 月 cells, the digits through the window), then 保存 clicked: a month outside 1 to 12 (a typed 0
// too) would make the item never due, and a year of fewer than four digits (24 for 2024) due at
// once, so each is refused naming the row and nothing is written; a month within, or none, is
// stored.
TEST_F(AmortItemsWindow, AStartMonthOrYearOutOfRangeIsRefusedNamingItsRow) {
    const struct {
        const char* item;
        const char* year;
        const char* month;
        std::string said;    // the message, or the start of it
        std::string stored;  // f_y1 f_m1 read back
    } cases[] = {
        {"利息", "2024", "13",
         "开始摊提的月份有错！\n\n月份只能是 1 到 12，不能是：13\n\n请见：第 1 行", "0 0"},
        {"装修费", "2024", "99",
         "开始摊提的月份有错！\n\n月份只能是 1 到 12，不能是：99\n\n请见：第 2 行", "0 0"},
        {"装修费", "2024", "12", "保存完毕！", "2024 12"},
        {"利息", "2025", "1", "保存完毕！", "2025 1"},
        // A typed 0 is no month of the year; a month left empty is none, stored as 0.
        {"装修费", "2024", "0",
         "开始摊提的月份有错！\n\n月份只能是 1 到 12，不能是：0\n\n请见：第 2 行", "2024 12"},
        {"装修费", "2024", "", "保存完毕！", "2024 0"},
        {"利息", "24", "5",
         "开始摊提的年份有错！\n\n年份只能是 1000 到 9999，不能是：24\n\n请见：第 1 行", "2025 1"},
        {"利息", "0", "5",
         "开始摊提的年份有错！\n\n年份只能是 1000 到 9999，不能是：0\n\n请见：第 1 行", "2025 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.month);
        rec.shown.clear();
        TfrmJcFz2S_set_dtyt* w = open();
        vcl::TStringGrid* g = w->StringGrid1;
        const int row = gridRow(g, AmortName, QString::fromUtf8(c.item));
        ASSERT_GT(row, 0);
        const int64_t id = g->cellText(AmortId, row).toLongLong();
        for (const auto& [col, keys] :
             {std::pair{AmortYear, c.year}, std::pair{AmortMonth, c.month}}) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, col, row));
            ASSERT_TRUE(KeyboardIn(g));
            ASSERT_EQ(g->col(), col);
            // Nothing to type: Backspace over what the cell holds.
            if (*keys)
                TypeThroughTheWindow(w, QString::fromLatin1(keys));
            else
                KeyThroughTheWindow(w, Qt::Key_Backspace);
            ASSERT_EQ(g->editor()->text(), QString::fromLatin1(keys));
        }
        QTest::mouseClick(w->btnSave, Qt::LeftButton);
        EXPECT_EQ(rec.lastText().rfind(c.said, 0), 0u) << rec.lastText();
        EXPECT_EQ(value("select f_y1 || ' ' || f_m1 from fzkmGL where ID = ?", {id}), c.stored);
        ClearCardMarks(*g, AmortMark);
        delete cards;
        cards = nullptr;
    }
}
