// As a new user: a set that starts in March, opened from its tile's class name; 5000000 as
// the year-start and start-month balance of a bank account entered per subject (F5) and of
// 3001 实收资本 typed into the grid; 全面检测, 保存, then 查看汇总表.
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyJcYe3_fz.h"
#include "opening/ui/MyScNcYe2.h"
#include "opening/ui/OpeningWindows.h"

namespace {

TEST_F(OpeningWindowTest, ANewUserEntersTheOpeningBalancesOfASetStartingInMarch) {
    RegisterOpeningWindows();
    db::Database d = addSet({.mc = "新公司", .beginMonth = 3});
    chart(d);
    const int64_t bank = subject(d, 1, "工行基本户");
    subject(d, 1, "建行一般户");
    std::unique_ptr<QWidget> window(vcl::createWindow(QStringLiteral("TfrmJcYe3")));
    auto* w = dynamic_cast<TfrmJcYe3*>(window.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(showActive(*w));
    vcl::TStringGrid* g = w->StringGrid1;

    // The bank account has an attribute: F5 opens its subjects.
    g->setFocus();
    ASSERT_TRUE(g->setCurrent(ocol::YearStart, OpeningRowOfCode(*g, "1002")));
    onModal([this](QWidget* m) {
        ASSERT_EQ(m, frmJcYe3_fz);
        vcl::TStringGrid* a = frmJcYe3_fz->StringGrid1;
        EXPECT_EQ(a->cell(acol::Name, kFirstSubjectRow), "工行基本户");
        a->setFocus();
        for (int col : {acol::YearStart, acol::MonthStart}) {
            ASSERT_TRUE(a->setCurrent(col, kFirstSubjectRow));
            vcl::typeText(a, QStringLiteral("5000000"));
        }
        QTest::mouseClick(frmJcYe3_fz->btnSave, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "保存完毕");
        QTest::mouseClick(frmJcYe3_fz->btnClose, Qt::LeftButton);
    });
    keyInto(g, vcl::VK_F5);
    EXPECT_EQ(g->cell(ocol::YearStart, OpeningRowOfCode(*g, "1002")), "5000000");
    EXPECT_EQ(g->cell(ocol::MonthStart, OpeningRowOfCode(*g, "1002")), "5000000");

    // 实收资本 has none: typed straight into the grid.
    const int capital = OpeningRowOfCode(*g, "3001");
    for (int col : {ocol::YearStart, ocol::MonthStart}) {
        g->setFocus();
        ASSERT_TRUE(g->setCurrent(col, capital));
        vcl::typeText(g, QStringLiteral("5000000"));
    }
    QTest::mouseClick(w->btnCheck, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "数据正确！");
    QTest::mouseClick(w->btnSave, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "保存完毕");
    EXPECT_EQ(stored(d, 2024, 3),
              (std::vector<std::string>{"1002|" + std::to_string(bank) + "|5000000|0|0|5000000|0|0",
                                        "3001|0|5000000|0|0|5000000|0|0"}));

    int summaryRows = 0;
    onModal([&](QWidget* m) {
        auto* s = dynamic_cast<TfrmScNcYe2*>(m);
        ASSERT_NE(s, nullptr);
        s->lstZT->setCurrentRow(0);
        s->lstZTClick();
        summaryRows = s->StringGrid1->rowCount() - 1;
        s->close();
    });
    QTest::mouseClick(w->btnDisp, Qt::LeftButton);
    EXPECT_EQ(summaryRows, 2);
    QTest::mouseClick(w->btnClose, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
