// The auxiliary-subject picker as the chart window opens it: the set handed over through
// its interface, a workbook read into the grid, the category chosen, an area selected and
// stored; names and units added, an existing name's unit set, the flag reported back.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyXlsToGrd2Fz.h"
#include "opening/ui/OpeningWindows.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"

namespace {

TEST_F(OpeningWindowTest, TheSubjectPickerStoresNamesAndUnitsOfTheChosenCategory) {
    db::Database d = addSet({.mc = "新公司"});
    subject(d, 3, "电视机");
    const std::string file = root + "物品.xlsx";
    {
        auto book = wb::Workbook::create();
        wb::Worksheet& ws = book->sheet(1);
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"名称", "单位"}, {"电视机", "台"}, {"冰箱", "部"}};
        for (size_t r = 0; r < rows.size(); ++r) {
            ws.setValue(int(r) + 1, 1, rows[r].first);
            ws.setValue(int(r) + 1, 2, rows[r].second);
        }
        book->saveAs(file);
    }
    XlsFzChanged = true;  // left from an earlier showing
    std::unique_ptr<QWidget> window(NewXlsToGrd2Fz(nullptr));
    auto* w = dynamic_cast<TfrmXlsToGrd2Fz*>(window.get());
    ASSERT_NE(w, nullptr);
    w->setTargetAccountSet(QString::fromStdString(dbName), QStringLiteral("新公司"));
    ASSERT_TRUE(showActive(*w));
    EXPECT_FALSE(w->subjectsStored());
    ASSERT_EQ(w->rdoGrpFzLB->count(), 7);
    EXPECT_EQ(w->rdoGrpFzLB->itemIndex(), -1);

    QTest::mouseClick(w->btnYES, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "请先选择一个外部的 Excel文件！");
    ASSERT_TRUE(w->OpenWorkbook(QString::fromStdString(file)));
    w->StringGrid1->setSelection({1, 2, 2, 3});
    w->StringGrid1MouseUp();
    EXPECT_EQ(rec.lastText(), "请先选择要存入的辅助科目类别[单位、实物、、、]！");

    w->rdoGrpFzLB->setItemIndex(4);  // 单位
    w->StringGrid1MouseUp();
    QTest::mouseClick(w->btnYES, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "类别不是[实物]或[固定资产]时，只能选择一列！");
    EXPECT_FALSE(w->subjectsStored());

    w->rdoGrpFzLB->setItemIndex(1);  // 实物
    w->chkMcUnit->setChecked(true);
    w->StringGrid1MouseUp();
    const int marks = w->StringGrid1->colCount() - 1;
    EXPECT_EQ(w->StringGrid1->cell(marks, 2), "");
    EXPECT_EQ(w->StringGrid1->cell(marks, 3), "*");
    QTest::mouseClick(w->btnYES, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "填入成功！\r\r你可以继续操作以便填入，或者退出。");
    EXPECT_TRUE(w->subjectsStored());
    EXPECT_EQ(storedSubjects(d), (std::vector<std::string>{"3|电视机|台", "3|冰箱|部"}));
    w->close();
}

}  // namespace
