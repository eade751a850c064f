// The sheet-area pickers as an operator works them with the mouse: the workbook chosen in
// the file dialog, a column header dragged right of the last column to stand beside the
// key column, an area selected by dragging over it (and seen highlighted), a second file
// choice cancelled, and the area stored. The header drag is delivered as the mouse events
// the grid handles itself: press, move and release on the header row.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyXlsToGrd2Fz.h"
#include "opening/ui/MyXlsToGrd2YE.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"

namespace {

class AreaPicker : public OpeningWindowTest {
protected:
    // What a store leaves in the hand-over values is no business of the next test.
    void TearDown() override {
        XlsYeFilled = false;
        XlsFzChanged = false;
        OpeningWindowTest::TearDown();
    }
    // The opening-balance entry's hand-over for account codes of a set starting in Month.
    void handOverCodes(int month) {
        XlsYeDbName = dbName;
        XlsYeYear = 2024;
        XlsYeMonth = month;
        XlsYeCaller = 1;
        XlsYeJanuary = month == 1;
        XlsYeWithQty = false;
    }

    static std::vector<std::string> column(vcl::TStringGrid* g, int col) {
        std::vector<std::string> out;
        for (int r = 1; r < g->rowCount(); ++r) out.push_back(g->cell(col, r));
        return out;
    }
};

// A start in January: the code column is wanted left of the year-start column, so the
// operator drags the year-start header right of the last column.
TEST_F(AreaPicker, AColumnDroppedRightOfTheLastStandsBeforeTheMarksAndTheAreaIsStored) {
    db::Database d = addSet({.mc = "新公司", .beginMonth = 1});
    chart(d);
    const std::string file = workbook(
        "area.xlsx",
        {{"年初", "代码"}, {"5000", "1001"}, {"300", "2001"}, {"7", "9999"}, {"5307", "合计"}});
    handOverCodes(1);
    TfrmXlsToGrd2YE w;
    ASSERT_TRUE(showActive(w));
    vcl::TStringGrid* g = w.StringGrid1;
    chooseInFileDialog(w.btnOpenXLS, file);
    ASSERT_EQ(w.lblXLS->text(), QString::fromStdString(file));
    ASSERT_EQ(g->cell(2, 2), "1001");

    dropHeaderRightOfTheLast(g, 1);
    const int marks = g->colCount() - 1;
    EXPECT_FALSE(g->isColVisible(marks)) << "the mark column stays hidden and last";
    EXPECT_EQ(column(g, 1), (std::vector<std::string>{"代码", "1001", "2001", "9999", "合计"}));
    EXPECT_EQ(column(g, 2), (std::vector<std::string>{"年初", "5000", "300", "7", "5307"}));
    EXPECT_TRUE(g->isColVisible(2));

    dragArea(g, 1, 2, 2, 4);
    EXPECT_EQ(w.lbl_x_y->text(), QStringLiteral("(2,1),(4,2)"));
    EXPECT_EQ(column(g, 2), (std::vector<std::string>{"年初", "5000", "300", "7", "5307"}))
        << "the marks wrote over no cell of the sheet";
    EXPECT_EQ(g->cell(marks, 4), "*");
    // What the operator sees: the area highlighted, the unknown code red, the rest white.
    const QColor highlight = g->palette().color(QPalette::Highlight);
    EXPECT_EQ(colourSeen(g, 2, 2), highlight);
    EXPECT_EQ(colourSeen(g, 1, 3), highlight);
    EXPECT_EQ(colourSeen(g, 1, 4), QColor(255, 0, 0));
    EXPECT_EQ(colourSeen(g, 2, 5), QColor(Qt::white));
    EXPECT_NE(highlight, QColor(Qt::white));

    QTest::mouseClick(w.btnYES, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "填入成功！\r\r你可以继续操作以便填入，或者退出。");
    EXPECT_EQ(stored(d, 2024, 1),
              (std::vector<std::string>{"1001|0|5000|0|0|5000|0|0", "2001|0|300|0|0|300|0|0"}));
    w.close();
}

// The open button again, cancelled: the sheet stays shown and chosen, and its area is
// stored as before.
TEST_F(AreaPicker, ACancelledSecondChoiceKeepsTheWorkbookChosen) {
    db::Database d = addSet({.mc = "新公司", .beginMonth = 4});
    chart(d);
    const std::string file =
        workbook("area.xlsx", {{"代码", "年初", "月初"}, {"1001", "5000", "5200"}});
    handOverCodes(4);
    TfrmXlsToGrd2YE w;
    ASSERT_TRUE(showActive(w));
    chooseInFileDialog(w.btnOpenXLS, file);
    QTest::mouseClick(w.chkYC, Qt::LeftButton);
    dragArea(w.StringGrid1, 1, 2, 3, 2);
    chooseInFileDialog(w.btnOpenXLS, "");
    EXPECT_EQ(w.lblXLS->text(), QString::fromStdString(file));
    EXPECT_EQ(w.StringGrid1->cell(1, 2), "1001");
    rec.shown.clear();
    QTest::mouseClick(w.btnYES, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "填入成功！\r\r你可以继续操作以便填入，或者退出。");
    EXPECT_EQ(stored(d, 2024, 4), (std::vector<std::string>{"1001|0|5000|0|0|5200|0|0"}));
    w.close();
}

// The auxiliary-subject picker: the unit column dragged right of the name column, a second
// choice cancelled, names and units stored.
TEST_F(AreaPicker, TheSubjectPickerKeepsItsMarksAndItsWorkbookToo) {
    db::Database d = addSet({.mc = "新公司"});
    const std::string file =
        workbook("subjects.xlsx", {{"单位", "名称"}, {"台", "电视机"}, {"部", "冰箱"}});
    std::unique_ptr<QWidget> window(NewXlsToGrd2Fz(nullptr));
    auto* w = dynamic_cast<TfrmXlsToGrd2Fz*>(window.get());
    ASSERT_NE(w, nullptr);
    w->setTargetAccountSet(QString::fromStdString(dbName), QStringLiteral("新公司"));
    ASSERT_TRUE(showActive(*w));
    chooseInFileDialog(w->btnOpenXLS, file);
    QRadioButton* goods = nullptr;
    for (QRadioButton* b : w->rdoGrpFzLB->findChildren<QRadioButton*>())
        if (b->text() == QStringLiteral("实物")) goods = b;
    ASSERT_NE(goods, nullptr);
    QTest::mouseClick(goods, Qt::LeftButton);
    QTest::mouseClick(w->chkMcUnit, Qt::LeftButton);
    vcl::TStringGrid* g = w->StringGrid1;

    dropHeaderRightOfTheLast(g, 1);
    EXPECT_EQ(column(g, 1), (std::vector<std::string>{"名称", "电视机", "冰箱"}));
    EXPECT_EQ(column(g, 2), (std::vector<std::string>{"单位", "台", "部"}));
    dragArea(g, 1, 2, 2, 3);
    EXPECT_EQ(column(g, 2), (std::vector<std::string>{"单位", "台", "部"}));
    EXPECT_EQ(g->cell(g->colCount() - 1, 2), "*");
    EXPECT_EQ(colourSeen(g, 2, 2), g->palette().color(QPalette::Highlight));

    chooseInFileDialog(w->btnOpenXLS, "");
    rec.shown.clear();
    QTest::mouseClick(w->btnYES, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "填入成功！\r\r你可以继续操作以便填入，或者退出。");
    EXPECT_EQ(storedSubjects(d), (std::vector<std::string>{"3|电视机|台", "3|冰箱|部"}));
    w->close();
}

}  // namespace
