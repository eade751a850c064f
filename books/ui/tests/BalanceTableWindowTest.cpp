// 科目借贷余一览表 on screen: the table of each level, a zero subject kept, a negative balance
// on light red, the column totals of a click, the filter field, the lock, the double click
// into the ledger view by row and column, the year refused, the set shown again by a held
// Space, and the attribute tables and the tick list of 往来余额表... with their messages.
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <cstdlib>

#include "BooksWindowFixture.h"
#include "books/ui/MyDspMxAndFz.h"
#include "books/ui/MyKjkmFilt.h"
#include "books/ui/MyScJdy2.h"
#include "platform/db/RecordSet.h"
#include "platform/vcl/Controls.h"
#include "shell/ui/MyHelp.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Runs Act on the next modal window of that component name once it is up.
void onNextModalNamed(const QString& name, std::function<void(QWidget*)> act) {
    onModal([name, act](QWidget* w) {
        ASSERT_EQ(w->objectName(), name);
        act(w);
    });
}

// Closes, and counts, every modal window that opens while it lives.
struct ModalCatcher {
    std::shared_ptr<int> seen = std::make_shared<int>(0);
    QTimer timer;
    ModalCatcher() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [seen = seen] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++*seen;
                w->close();
            }
        });
        timer.start();
    }
};

class BalanceWindow : public BooksWindowTest {
protected:
    db::Database d;
    int64_t sales = 0, finance = 0, admin = 0, firmA = 0, firmB = 0;
    void SetUp() override {
        BooksWindowTest::SetUp();
        d = addSet({.mc = "甲账套", .fax = "default"});
        account(d, "1001", "库存现金");
        account(d, "1122", "应收账款", 0, 7);
        account(d, "2202", "应付账款", 1, 7);
        account(d, "4001", "实收资本", 1);
        account(d, "6602", "管理费用", 0, 0, false);
        account(d, "660201", "工资", 0, 6);
        account(d, "660202", "办公费", 0, 6);
        sales = subject(d, 6, "销售部");
        finance = subject(d, 6, "财务部");
        admin = subject(d, 6, "行政部");
        firmA = subject(d, 7, "甲公司");
        firmB = subject(d, 7, "乙公司");
        opening(d, {.kjdm = "1001", .ncJE = 100, .JE = 100});
        opening(d, {.kjdm = "1122", .fzdm1 = firmA, .ncJE = 50, .JE = 50});
        opening(d, {.kjdm = "2202", .fzdm1 = firmB, .ncJE = 30, .JE = 30});
        opening(d, {.kjdm = "4001"});
        line(d, {.month = 3, .pzh = 1, .xh = 1, .kjdm = "660201", .fzdm1 = sales, .jfJE = 10});
        line(d, {.month = 3, .pzh = 1, .xh = 2, .kjdm = "660201", .fzdm1 = finance, .jfJE = 20});
        line(d, {.month = 3, .pzh = 1, .xh = 3, .kjdm = "660201", .fzdm1 = admin, .jfJE = 30});
        line(d, {.month = 3, .pzh = 1, .xh = 4, .kjdm = "660202", .fzdm1 = sales, .jfJE = 5});
        line(d, {.month = 3, .pzh = 1, .xh = 5, .kjdm = "1001", .dfJE = 165});
    }
    // The window on 2024, month 3, at a level, the set clicked.
    static void show(TfrmScJdy2& w, QRadioButton* level = nullptr) {
        w.show();
        w.edtY1->setText(QStringLiteral("2024"));
        w.edtM1->setText(QStringLiteral("3"));
        if (level) level->click();
        w.lstZTClick();
    }
    struct Seen {
        int kind = -1;
        std::string auxId, code;
        QString subject;
        bool quantityBox = false;
    };
    void captureView(Seen& seen) {
        onNextModalNamed(QStringLiteral("frmDspMxAndFz"), [&seen](QWidget* view) {
            seen.kind = DspMxKind;
            seen.auxId = DspMxFzId;
            seen.code = DspMxKjdm;
            seen.subject = vcl::control<QLabel>(view, QStringLiteral("lblKjFzmc"))->text();
            seen.quantityBox =
                vcl::control<QCheckBox>(view, QStringLiteral("chkDspSLWB"))->isVisibleTo(view);
            vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
        });
    }
};

TEST_F(BalanceWindow, TablesTotalsAndDrawing) {
    TfrmScJdy2 w;
    show(w, w.rdoMX);
    EXPECT_FALSE(w.chkSort->isVisibleTo(&w));
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("甲账套(启用年月：2024.1；记账年月：2024.5)"));
    EXPECT_EQ(
        rowsOf(w.StringGrid1, 1, 10),
        (std::vector<std::string>{
            "1001|库存现金||借|100||165||165|-65", "1122|应收账款||借|50|||||50",
            "2202|应付账款||贷|30|||||30", "4001|实收资本||贷||||||",
            "660201|管理费用  工资||借||60||60||60", "660202|管理费用  办公费||借||5||5||5"}));
    // A negative balance keeps its sign on light red; a subject of zeros draws nothing.
    EXPECT_EQ(w.DrawnText(10, 1), QStringLiteral("-65.00"));
    EXPECT_EQ(w.DrawnBackground(10, 1), QColor(240, 128, 128));
    EXPECT_NE(w.DrawnBackground(9, 1), QColor(240, 128, 128));
    EXPECT_EQ(w.DrawnText(5, 4), QString());

    // Column 5: the debit openings 100 and 50, the credit one 30.
    w.StringGrid1->setCurrent(5, 2);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblSum->text(), QStringLiteral("本列借方合计=150\n本列贷方合计=30"));
    w.StringGrid1->setCurrent(6, 2);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblSum->text(), QStringLiteral("本列合计=65"));
    w.StringGrid1->setCurrent(4, 2);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblSum->text(), QString());

    // The lock keeps the subject columns; the level-1 table sums the leaves.
    w.chkLockKM->click();
    EXPECT_EQ(w.StringGrid1->fixedCols(), 3);
    w.rdoZZ->click();
    EXPECT_EQ(w.StringGrid1->rowCount(), 2) << "a level change empties the table";
    EXPECT_EQ(w.StringGrid1->cell(1, 1), "");
    w.lstZTClick();
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 4).back(), "6602|管理费用||借");
    w.rdoFZ->click();
    w.lstZTClick();
    EXPECT_EQ(w.StringGrid1->fixedCols(), 4);
    EXPECT_TRUE(w.StringGrid1->isColVisible(3));
    EXPECT_TRUE(w.StringGrid1->isColVisible(16));
    w.chkDspALL->click();
    EXPECT_FALSE(w.StringGrid1->isColVisible(16));

    // The year refused on leaving: its message and an empty table.
    w.edtY1->setText(QStringLiteral("202"));
    EXPECT_FALSE(w.edtY1Exit());
    EXPECT_EQ(rec.lastText(), "年太短,请检查!");
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
    EXPECT_TRUE(w.lblNOData->isVisibleTo(&w));
    EXPECT_EQ(w.BalanceQuery, nullptr);
}

// The window opens with the keyboard on the grid, which leads its Tab order. A user tabs from it
// into the year and on to the month with no button between, chooses 明细科目 with an arrow, tabs
// on to the set list and clicks the set, as the window's line asks: the table shows.
TEST_F(BalanceWindow, TabGoesFromTheYearToTheMonthAndOnToTheSetList) {
    TfrmScJdy2 w;
    ASSERT_TRUE(showActive(w));
    EXPECT_EQ(KeyboardOf(&w), w.StringGrid1);
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardOf(&w), w.edtY1);
    TypeThroughTheWindow(&w, QStringLiteral("2024"));
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardOf(&w), w.edtM1);
    TypeThroughTheWindow(&w, QStringLiteral("3"));
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardOf(&w), w.rdoFZ);
    KeyThroughTheWindow(&w, Qt::Key_Left);
    ASSERT_TRUE(w.rdoMX->isChecked());
    // The options of the subject level hide with it.
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardOf(&w), w.lstZT);
    ClickListItem(w.lstZT, 0);
    EXPECT_EQ(w.edtY1->text(), QStringLiteral("2024"));
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 10).front(), "1001|库存现金||借|100||165||165|-65");
}

// The only set, clicked, shows its table. Space on it asks for the table again, as a click on it
// does; held a moment, it shows the set once, not once for each of the key's repeats.
TEST_F(BalanceWindow, AHeldSpaceOnTheChosenSetShowsItOnce) {
    TfrmScJdy2 w;
    ASSERT_TRUE(showActive(w));
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("3"));
    w.rdoMX->click();
    int shown = 0;
    const auto show = w.Selector->onChosen;
    w.Selector->onChosen = [&](const std::optional<ChosenAccountSet>& set) {
        ++shown;
        show(set);
    };
    ClickListItem(w.lstZT, 0);
    ASSERT_EQ(shown, 1);
    const std::vector<std::string> table = rowsOf(w.StringGrid1, 1, 10);
    ASSERT_EQ(table.front(), "1001|库存现金||借|100||165||165|-65");
    shown = 0;
    HoldKeyThroughTheWindow(&w, Qt::Key_Space, 5);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(KeyboardOf(&w), w.lstZT);
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 10), table);
}

TEST_F(BalanceWindow, TheFilterFieldNarrowsRenumbersAndTotals) {
    TfrmScJdy2 w;
    w.show();
    w.edtY1->setText(QStringLiteral("2024"));
    EXPECT_TRUE(w.edtY1Exit());
    w.edtFilter->insert(QStringLiteral("应"));
    EXPECT_EQ(rec.lastText(), "请先选择一个有效账套！或重新点击选中一个账套！")
        << "the year changed: no table until the set is clicked";
    w.edtFilter->clear();
    rec.shown.clear();
    w.edtM1->setText(QStringLiteral("3"));
    w.lstZTClick();
    w.edtFilter->insert(QStringLiteral("应收"));
    EXPECT_EQ(rowsOf(w.StringGrid1, 0, 3), std::vector<std::string>{"1|1122|应收账款|甲公司"});
    w.StringGrid1->setCurrent(5, 1);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblSum->text(), QStringLiteral("本列借方合计=50\n本列贷方合计=0"));
    w.edtFilter->setText(QStringLiteral("销售"));
    EXPECT_EQ(rowsOf(w.StringGrid1, 0, 1), (std::vector<std::string>{"1|660201", "2|660202"}));
    w.edtFilter->clear();
    EXPECT_EQ(w.StringGrid1->rowCount(), 9);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(BalanceWindow, DoubleClickOpensTheLedgerOfTheRowAndColumn) {
    TfrmScJdy2 w;
    show(w, w.rdoZZ);
    Seen seen;
    captureView(seen);
    w.StringGrid1->setCurrent(2, 5);  // 6602 管理费用
    w.StringGrid1DblClick();
    EXPECT_EQ(seen.kind, 0);
    EXPECT_EQ(seen.code, "6602");
    EXPECT_EQ(frmDspMxAndFz, nullptr);

    w.rdoMX->click();
    w.lstZTClick();
    captureView(seen);
    w.StringGrid1->setCurrent(8, 5);  // 660201
    w.StringGrid1DblClick();
    EXPECT_EQ(seen.kind, 1);
    EXPECT_EQ(seen.subject, QStringLiteral("科目：管理费用  工资"));

    w.rdoFZ->click();
    w.lstZTClick();
    int row = 0;
    for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
        if (w.StringGrid1->cell(3, r) == "销售部" && w.StringGrid1->cell(1, r) == "660201") row = r;
    ASSERT_GT(row, 0);
    captureView(seen);
    w.StringGrid1->setCurrent(3, row);
    w.StringGrid1DblClick();
    EXPECT_EQ(seen.kind, 2);
    EXPECT_EQ(seen.auxId, std::to_string(sales));
    EXPECT_EQ(seen.subject, QStringLiteral("科目：管理费用  工资－－销售部"));
    EXPECT_FALSE(seen.quantityBox);
    captureView(seen);
    w.StringGrid1->setCurrent(2, row);
    w.StringGrid1DblClick();
    EXPECT_EQ(seen.kind, 1);

    // A 小计 row opens nothing.
    w.ShowAttributeBalanceTable(3);
    int subtotal = 0;
    for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
        if (w.StringGrid1->cell(2, r) == "小计") subtotal = r;
    ASSERT_GT(subtotal, 0);
    ModalCatcher catcher;
    w.StringGrid1->setCurrent(5, subtotal);
    w.StringGrid1DblClick();
    EXPECT_EQ(*catcher.seen, 0);
}

TEST_F(BalanceWindow, AttributeTablesWithSubtotals) {
    TfrmScJdy2 w;
    show(w, w.rdoMX);
    w.ShowAttributeBalanceTable(2);
    EXPECT_EQ(rec.lastText(),
              "请先选择上方的[辅助科目]、再选择一个账套\r\r（选择[辅助科目]"
              "后须再点击账套名称才能生效！）");
    w.rdoFZ->click();
    w.btnFiltClick();
    EXPECT_EQ(rec.lastText(),
              "请先选择一个账套\r\r（选择科目类别、改变年月后须再点击账套名称才能生效！）")
        << "the level changed: the set must be clicked again";
    w.lstZTClick();

    // The menu as built for 往来余额表....
    QMenu* menu = w.BuildFilterMenu();
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"以下1至6表示设置为相应属性的表", "-", "1.往来余额表",
                                     "2.部门汇总表", "3.项目汇总表", "4.摊销或预提项目表",
                                     "5.实物汇总表", "6.固定资产表", "-", "自选科目表"}));
    menu->actions()[3]->trigger();  // 2.部门汇总表
    EXPECT_EQ(rowsOf(w.StringGrid1, 0, 6),
              (std::vector<std::string>{
                  "1|660201|管理费用  工资|财务部|借||20", "2|660201|管理费用  工资|销售部|借||10",
                  "3|660201|管理费用  工资|行政部|借||30", "||小计||借|0|60",
                  "4|660202|管理费用  办公费|销售部|借||5", "||小计||借|0|5"}));
    EXPECT_EQ(w.DrawnBackground(2, 4), QColor(192, 220, 192));
    w.StringGrid1->setCurrent(6, 1);
    w.StringGrid1Click();
    EXPECT_EQ(w.lblSum->text(), QStringLiteral("本列合计=65"));
    EXPECT_FALSE(w.BalanceQuery->Filtered()) << "the table itself stays whole";

    // Sorted by auxiliary subject: no subtotals.
    w.chkSort->click();
    w.lstZTClick();
    w.ShowAttributeBalanceTable(3);
    EXPECT_EQ(w.StringGrid1->rowCount(), 5);
    w.chkSort->click();

    // Nothing of the attribute before March.
    w.edtM1->setText(QStringLiteral("2"));
    w.lstZTClick();
    w.ShowAttributeBalanceTable(3);
    EXPECT_NE(rec.lastText().find("1)没有对某些会计科目设置 [部门] 属性；"), std::string::npos);
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
}

TEST_F(BalanceWindow, SubtotalsFollowTheOrderTheTableWasReadIn) {
    // 财务部 on both subjects: read by auxiliary subject, the subjects' rows interleave.
    line(d, {.month = 3, .pzh = 1, .xh = 6, .kjdm = "660202", .fzdm1 = finance, .jfJE = 1});
    TfrmScJdy2 w;
    show(w);
    auto subtotals = [&w] {
        int n = 0;
        for (int r = 1; r < w.StringGrid1->rowCount(); ++r)
            if (w.StringGrid1->cell(2, r) == "小计") ++n;
        return n;
    };
    struct Case {
        bool tickedWhenRead, tickedAfter;
        int rows, subtotals;
    } const cases[] = {
        {true, false, 6, 0},  // read by auxiliary subject, box cleared since: still none
        {false, true, 8, 2},  // read by subject code, box ticked since: one after each subject
        {false, false, 8, 2},
        {true, true, 6, 0},
    };
    for (const Case& c : cases) {
        if (w.chkSort->isChecked() != c.tickedWhenRead) w.chkSort->click();
        w.lstZTClick();
        if (w.chkSort->isChecked() != c.tickedAfter) w.chkSort->click();
        w.ShowAttributeBalanceTable(3);  // 2.部门汇总表
        EXPECT_EQ(w.StringGrid1->rowCount(), c.rows) << c.tickedWhenRead << c.tickedAfter;
        EXPECT_EQ(subtotals(), c.subtotals) << c.tickedWhenRead << c.tickedAfter;
    }
}

TEST_F(BalanceWindow, TheTickListShowsTheTickedSubjectsOnly) {
    TfrmScJdy2 w;
    show(w);
    auto tick = [](QWidget* list, const std::vector<std::string>& codes) {
        auto& f = *static_cast<TfrmKjkmFilt*>(list);
        for (int i = 0; i < f.ChkLstKjkm->count(); ++i)
            for (const std::string& c : codes)
                if (f.ChkLstKjkm->item(i)->data(Qt::UserRole).toString().toStdString() == c)
                    f.ChkLstKjkm->setChecked(i, true);
        f.btnYes->click();
    };
    int offered = 0;
    onNextModalNamed(QStringLiteral("frmKjkmFilt"), [&](QWidget* list) {
        auto& f = *static_cast<TfrmKjkmFilt*>(list);
        offered = f.ChkLstKjkm->count();
        EXPECT_EQ(f.ChkLstKjkm->item(0)->text(), QStringLiteral("1001                库存现金"));
        tick(list, {"1122", "660202"});
    });
    w.ShowAttributeBalanceTable(9);
    EXPECT_EQ(offered, 6);
    EXPECT_EQ(
        rowsOf(w.StringGrid1, 0, 3),
        (std::vector<std::string>{"1|1122|应收账款|甲公司", "2|660202|管理费用  办公费|销售部"}));
    EXPECT_TRUE(w.BalanceQuery->Filtered()) << "the ticked subjects stay chosen";

    // The next tick list offers only those; closing it changes nothing.
    onNextModalNamed(QStringLiteral("frmKjkmFilt"), [&](QWidget* list) {
        offered = static_cast<TfrmKjkmFilt*>(list)->ChkLstKjkm->count();
        list->close();
    });
    w.ShowAttributeBalanceTable(9);
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(KjkmFiltOK, 0);
    EXPECT_EQ(w.StringGrid1->rowCount(), 3);

    // Confirmed with nothing ticked: the whole table again.
    onNextModalNamed(QStringLiteral("frmKjkmFilt"), [&](QWidget* list) { tick(list, {}); });
    w.ShowAttributeBalanceTable(9);
    EXPECT_EQ(w.StringGrid1->rowCount(), 9);
    EXPECT_FALSE(w.BalanceQuery->Filtered());
}

TEST_F(BalanceWindow, TickingTooManySubjectsIsRefused) {
    // 43 subjects of four digits make a filter of 813 bytes.
    for (int i = 0; i < 43; ++i) {
        const std::string code = std::to_string(5001 + i);
        account(d, code, "成本" + std::to_string(i));
        opening(d, {.kjdm = code, .ncJE = 1});
    }
    TfrmScJdy2 w;
    show(w);
    const int before = w.StringGrid1->rowCount();
    onNextModalNamed(QStringLiteral("frmKjkmFilt"), [](QWidget* list) {
        auto& f = *static_cast<TfrmKjkmFilt*>(list);
        for (int i = 0; i < f.ChkLstKjkm->count(); ++i)
            if (f.ChkLstKjkm->item(i)->text().startsWith(QLatin1Char('5')))
                f.ChkLstKjkm->setChecked(i, true);
        f.btnYes->click();
    });
    w.ShowAttributeBalanceTable(9);
    EXPECT_EQ(rec.lastText(), "勾选了太多的科目，无法过滤！");
    EXPECT_EQ(w.StringGrid1->rowCount(), before);
    EXPECT_FALSE(w.BalanceQuery->Filtered());
}

TEST_F(BalanceWindow, PreviewExportAndHelp) {
    TfrmScJdy2 w;
    w.show();
    w.btnPrintClick();
    EXPECT_EQ(rec.lastText(),
              "没有内容、或者内容太少，都不予预览或导出。\r\r注：更改年月等其他条件后，还需点击左侧"
              "的账套名称才会显示内容。");
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("3"));
    w.lstZTClick();
    QString asked;
    onModal([&](QWidget* format) {
        asked = format->windowTitle();
        vcl::control<QPushButton>(format, QStringLiteral("btnNO"))->click();
    });
    rec.shown.clear();
    w.btnToXLS->click();
    EXPECT_EQ(asked, QStringLiteral("格式设置"));
    EXPECT_TRUE(rec.shown.empty()) << "退出 writes nothing";
    int topic = 0;
    onModal([&](QWidget* help) {
        topic = HelpTopic;
        help->close();
    });
    w.btnHelp->click();
    EXPECT_EQ(topic, 8);
}

}  // namespace

namespace {

// The box's frame and the window's, when the box comes up at a click on 导出到Excel.
struct FormatBoxSeen {
    QRect box, window;
};

FormatBoxSeen formatBoxAtAClick(TfrmScJdy2& w) {
    FormatBoxSeen seen;
    onModal([&](QWidget* format) {
        seen.box = format->frameGeometry();
        seen.window = w.frameGeometry();
        vcl::control<QPushButton>(format, QStringLiteral("btnNO"))->click();
    });
    QTest::mouseClick(w.btnToXLS, Qt::LeftButton, {}, w.btnToXLS->rect().center());
    return seen;
}

}  // namespace

// 格式设置 opens centred on the window each time, its first showing of the run too: it grows as it
// is first laid out in the screen's fonts, and centred by the size it had before, it stood low.
TEST_F(BalanceWindow, TheFormatBoxOpensCentredOnTheWindowFromItsFirstShowing) {
    TfrmScJdy2 w;
    show(w);
    ASSERT_TRUE(showActive(w));
    // The test's screen is narrower than the window: the box is centred on it across as far as
    // the screen allows.
    const QRect screen = w.screen()->availableGeometry();
    for (const char* showing : {"first", "second"}) {
        SCOPED_TRACE(showing);
        const FormatBoxSeen seen = formatBoxAtAClick(w);
        ASSERT_FALSE(seen.box.isEmpty()) << "格式设置 did not come up";
        EXPECT_LE(std::abs(seen.box.center().y() - seen.window.center().y()), 1)
            << "its middle " << seen.box.center().y() - seen.window.center().y()
            << " lower than the window's";
        const bool across = std::abs(seen.box.center().x() - seen.window.center().x()) <= 1 ||
                            seen.box.left() == screen.left() || seen.box.right() == screen.right();
        EXPECT_TRUE(across && screen.contains(seen.box))
            << "its frame " << seen.box.x() << "," << seen.box.y() << " " << seen.box.width() << "x"
            << seen.box.height() << ", the window's middle " << seen.window.center().x();
    }
}
