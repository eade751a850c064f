// What the payload carries, read back: the workbooks the build makes from data/setup/ cell
// by cell (the quick reports' formulas, the handy forms' totals), and the lookup of the
// program's own resources by type and name without regard to case.
#include <gtest/gtest.h>

#include "SetupFixture.h"
#include "platform/workbook/Workbook.h"

namespace {

// Reads back two kinds of payload: the .xlsx files below install/ in the build tree, opened from
// disk, and the resources that ResourcePayload and SaveResourceToFile deliver by type and name.
// The workbook tests locate a row by its label through rowOf and compare formulas as text, so no
// result is calculated here. The resource test writes into a temporary folder and checks bytes,
// messages and file modes. The workbooks must already be built, since the tests just open them.
const std::string kBuild = KORVEL_BUILD_DIR;

// The row of the first sheet whose first cell is Label; 0 when none.
int rowOf(wb::Worksheet& sheet, const std::string& label) {
    // Rows count from 1, which leaves 0 free to mean not found. The first match wins, so a
    // repeated label yields its upper row.
    for (int r = 1; r <= sheet.usedRowCount(); ++r)
        if (sheet.value(r, 1) == label) return r;
    return 0;
}

TEST(PayloadWorkbooks, QuickReportsCarryTheFormulasOfTheirLines) {
    struct Case {
        std::string file, title, label;
        std::string c, d;  // the two amount cells: a report formula or a sum
    };
    // The sums name fixed rows, so a line added to or removed from a report changes these strings
    // too. For 资产类合计, rows 5 to 11 are added and row 12 is subtracted.
    const Case cases[] = {
        {"快捷表_各账套通用测试表", "各账套通用测试表", "库存现金", "?cw(1001,1)", "?cw(1001,6)"},
        {"快捷表_各账套通用测试表", "各账套通用测试表", "合计", "=C5+C6", "=D5+D6"},
        {"快捷表_各级会计科目数据表", "各级会计科目数据表", "减：累计折旧", "?cw(1602,1)",
         "?cw(1602,6)"},
        {"快捷表_各级会计科目数据表", "各级会计科目数据表", "资产类合计",
         "=C5+C6+C7+C8+C9+C10+C11-C12", "=D5+D6+D7+D8+D9+D10+D11-D12"},
        {"快捷表_（政府会计制度）支出明细账", "支出明细账", "业务活动费用", "?cw(5001,2)",
         "?cw(5001,4)"},
        {"快捷表_Korvel财务自演示报表", "Korvel财务自演示报表", "营业收入", "?cw(5001,3)",
         "?cw(5001,5)"},
        {"快捷表_Korvel财务自演示报表", "Korvel财务自演示报表", "利润", "=C6-C7-C8-C9-C10-C11",
         "=D6-D7-D8-D9-D10-D11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " / " + c.label);
        const auto book = wb::Workbook::open(kBuild + "/install/快捷报表/" + c.file + ".xlsx");
        wb::Worksheet& sheet = book->sheet(1);
        EXPECT_EQ(sheet.value(1, 1), c.title);
        const int row = rowOf(sheet, c.label);
        // Row 0 is no cell, so the test stops here instead of reading it; the remaining cases are
        // then not run.
        ASSERT_GT(row, 0);
        // Takes the formula where the cell has one and the plain value otherwise, so a ?cw(...)
        // entry compares the same way however it is stored.
        auto cell = [&](int col) {
            const std::string f = sheet.formula(row, col);
            return f.empty() ? sheet.value(row, col) : f;
        };
        EXPECT_EQ(cell(3), c.c);
        EXPECT_EQ(cell(4), c.d);
    }
}

TEST(PayloadWorkbooks, TheHandyFormsAreBlankWithTotalsThatAddUp) {
    const auto book = wb::Workbook::open(kBuild + "/install/其他/财务实用小表格.xlsx");
    EXPECT_EQ(book->sheetNames(), (std::vector<std::string>{"费用报销单", "差旅费报销单"}));
    for (int i = 1; i <= book->sheetCount(); ++i) {
        wb::Worksheet& sheet = book->sheet(i);
        // rfind with position 0 can match just at the start, so it gives 0 for a text that begins
        // with "?" and npos for others, empty cells included.
        for (int r = 1; r <= sheet.usedRowCount(); ++r)
            for (int c = 1; c <= sheet.usedColumnCount(); ++c)
                EXPECT_NE(sheet.value(r, c).rfind("?", 0), 0u)
                    << "no report formula in a form filled by hand: " << r << "," << c;
    }
    wb::Worksheet& claim = book->sheet(1);
    const int first = rowOf(claim, "差旅费"), total = rowOf(claim, "合计");
    // Six lines, from first to the row above total, match the six terms D5 to D10 in the sum
    // below.
    ASSERT_EQ(total - first, 6);
    EXPECT_EQ(claim.value(first, 4), "");
    EXPECT_EQ(claim.formula(total, 4), "=D5+D6+D7+D8+D9+D10");
    EXPECT_EQ(claim.formula(total, 3), "=C5+C6+C7+C8+C9+C10");
}

TEST(ResourcePayload, FilesAreFoundByTypeAndNameInAnyCase) {
    TempDir tmp;
    QByteArray bytes;
    std::string reason;
    const PayloadRow program{"EXE", "MYEXE1", "Zanfeld", WriteRule::Always, {}};
    ASSERT_TRUE(ResourcePayload().read(program, bytes, reason)) << reason;
    EXPECT_EQ(bytes.toStdString(), "#!/bin/sh\n# KORVEL-PROGRAM-VERSION:3.94.6\n");
    const PayloadRow missing{"XLS", "MYXLSZ", "x", WriteRule::Always, {}};
    EXPECT_FALSE(ResourcePayload().read(missing, bytes, reason));
    EXPECT_EQ(reason, "安装程序中缺少 XLS/MYXLSZ");

    // Lower-case names must find what was read above as EXE and MYEXE1. The type also shows in the
    // mode: the program comes out executable, the workbook does not.
    EXPECT_TRUE(SaveResourceToFile("exe", "myexe1", tmp.file("Zanfeld")));
    EXPECT_EQ(modeOf(tmp.file("Zanfeld")), 0755u);
    EXPECT_TRUE(SaveResourceToFile("XLS", "MYXLSA", tmp.file("a.xlsx")));
    EXPECT_EQ(tmp.read("a.xlsx"), "a workbook\n");
    EXPECT_EQ(modeOf(tmp.file("a.xlsx")), 0644u);
    EXPECT_TRUE(SaveResourceToFile("XLS", "MYXLSA", tmp.file("a.xlsx"))) << "replaces";
    EXPECT_FALSE(SaveResourceToFile("XLS", "MYXLSZ", tmp.file("z.xlsx")));
    // A failed lookup must not leave an empty target behind.
    EXPECT_FALSE(exists(tmp.file("z.xlsx")));
    // The parent folders are not created on the way; a missing one makes the save fail.
    EXPECT_FALSE(SaveResourceToFile("XLS", "MYXLSA", tmp.file("no/such/folder/a.xlsx")));
}

}  // namespace
