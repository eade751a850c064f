// The opening-balance summary's set list walked with the keys (as after the account-set
// search has listed every set), and clicked with a slip (pressed on one set, let go on
// another): the set moved to is shown, and the export is named after it and holds its
// balances, read back cell by cell.
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <filesystem>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyScNcYe2.h"
#include "testsupport/ui/SheetRows.h"
#include "testsupport/ui/UserInput.h"

namespace {

class SummaryKeys : public OpeningWindowTest {
protected:
    // The sheet's rows from row 2 (under the column titles; no heading), columns B to G (行号,
    // 年, 代码, 名称, 方向, 年初余额: the columns shown) joined by '|'.
    std::vector<std::string> exported(TfrmScNcYe2& w, const std::string& fileName) {
        rec.shown.clear();
        w.btnToXLS->click();
        EXPECT_EQ(rec.lastText().rfind("导出完毕！", 0), 0u) << rec.lastText();
        const std::string path = exportFolder + "/" + fileName;
        EXPECT_TRUE(std::filesystem::exists(path)) << fileName;
        return SheetRows(path, 2, 2, 7, 2);
    }
    // 甲账套 (cash 100, a loan of 40) and 乙账套 (cash 55, capital 55), balances of 2024.
    void twoSets() {
        db::Database a = addSet({.mc = "甲账套", .fax = "default"});
        chart(a);
        opening(a, {.kjdm = "1001", .ncJE = 100, .JE = 100});
        opening(a, {.kjdm = "2001", .ncJE = 40, .JE = 40});
        db::Database b = addSet({.mc = "乙账套"});
        chart(b);
        opening(b, {.kjdm = "1001", .ncJE = 55, .JE = 55});
        opening(b, {.kjdm = "3001", .ncJE = 55, .JE = 55});
    }
};

const std::vector<std::string> kSecondSet{"1|2024|1001|库存现金|借方|55",
                                          "2|2024|3001|实收资本|贷方|55"};

TEST_F(SummaryKeys, TheSetMovedToWithTheKeysIsShownAndExported) {
    twoSets();
    TfrmScNcYe2 w;
    w.FixYear(2024);
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(w.lstZT->count(), 2);
    ClickListItem(w.lstZT, 0);
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("甲账套(启用年月：2024.3；记账年月：2024.3)"));
    EXPECT_EQ(exported(w, "甲账套_初始余额表.xlsx"),
              (std::vector<std::string>{"1|2024|1001|库存现金|借方|100",
                                        "2|2024|2001|短期借款|贷方|40"}));
    PressKey(w.lstZT, Qt::Key_Down);
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("乙账套(启用年月：2024.3；记账年月：2024.3)"));
    EXPECT_EQ(w.StringGrid1->cell(2, 2), "3001");
    EXPECT_EQ(exported(w, "乙账套_初始余额表.xlsx"), kSecondSet);
}

// Opened from the entry window, with its year fixed, the window has the keyboard on the level;
// Tab goes from there to the set list, where the arrow shows a set, and only then to the table
// and 导出到Excel, which Enter presses.
TEST_F(SummaryKeys, FromWhereItOpensTabReachesTheLevelAndTheSetBeforeTheExport) {
    twoSets();
    TfrmScNcYe2 w;
    w.FixYear(2024);
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(KeyboardAt(), "rdoZZ");
    KeyThroughTheWindow(&w, Qt::Key_Right);
    ASSERT_EQ(KeyboardAt(), "rdoMX");
    EXPECT_TRUE(w.rdoMX->isChecked());
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "lstZT");
    KeyThroughTheWindow(&w, Qt::Key_Down);
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("甲账套(启用年月：2024.3；记账年月：2024.3)"));
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "StringGrid1");
    KeyThroughTheWindow(&w, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "btnToXLS");
    rec.shown.clear();
    KeyThroughTheWindow(&w, Qt::Key_Return);
    EXPECT_EQ(rec.lastText().rfind("导出完毕！", 0), 0u) << rec.lastText();
    EXPECT_EQ(SheetRows(exportFolder + "/甲账套_初始余额表.xlsx", 2, 2, 7, 2),
              (std::vector<std::string>{"1|2024|1001|库存现金|借方|100",
                                        "2|2024|2001|短期借款|贷方|40"}));
}

TEST_F(SummaryKeys, TheSetASlippedClickLetsGoOnIsShownAndExported) {
    twoSets();
    TfrmScNcYe2 w;
    w.FixYear(2024);
    ASSERT_TRUE(showActive(w));
    ClickListItem(w.lstZT, 0);
    ASSERT_EQ(w.StringGrid1->cell(2, 2), "2001");
    SlipListClick(w.lstZT, 0, 1);
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("乙账套(启用年月：2024.3；记账年月：2024.3)"));
    EXPECT_EQ(w.StringGrid1->cell(2, 2), "3001");
    EXPECT_EQ(exported(w, "乙账套_初始余额表.xlsx"), kSecondSet);
}

}  // namespace
