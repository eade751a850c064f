// Workbooks written by scripts, whose formulas carry no result (openpyxl leaves an empty
// <v>, others none), handed to every import and to the sheet-area pickers: a formula the
// workbook layer computes is stored as the figure worked out by hand; one it cannot compute
// (a function outside its language, another workbook) is refused naming its row and column,
// and nothing is stored.
#include "ImportFixture.h"
#include "opening/ImportSheet.h"
#include "opening/SheetAreaPick.h"
#include "testsupport/ProducerFixtures.h"
#include "vouchers/SheetAreaLines.h"

namespace {

using Sheet = std::vector<std::vector<std::string>>;
using producer::Result;

const std::vector<std::string> kOpeningHeader = {
    "会计科目代码",     "辅助科目名称", "年初余额", "年初数量余额",
    "月初借方累计",     "月初贷方累计", "月初余额", "月初借方数量累计",
    "月初贷方数量累计", "月初数量余额", "备查"};

const std::vector<std::string> kVoucherHeader = {
    "年",           "月",           "日",       "凭证号",   "附件数",   "摘要",
    "会计科目代码", "辅助科目名称", "借方数量", "借方单价", "借方金额", "贷方数量",
    "贷方单价",     "贷方金额",     "制单人",   "备查"};

// A voucher line of May 2024, voucher 1, on account 1001, with its amounts and the plain
// number of 备查 (column P).
std::vector<std::string> voucherLine(const std::string& debit, const std::string& credit,
                                     const std::string& aside) {
    return {"2024", "5", "1",   "1", "0", "摘要", "1001",   "",
            "",     "",  debit, "",  "",  credit, "张会计", aside};
}

std::string unknownMessage(int row, const std::string& column, const std::string& formula) {
    return "Excel 文件第 " + std::to_string(row) + " 行【" + column + "】列是公式 " + formula +
           "，文件中没有存下它的结果，本系统也算不出来，无法导入！\r\r"
           "请用 Excel 或 WPS 打开该文件并保存一次（公式的结果随之存入文件），再导入。\r\r"
           "请检查：第 " +
           std::to_string(row) + " 行";
}

}  // namespace

class ScriptFormulas : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        account("2001", "短期借款", 1, true, 1);
    }
    std::string script(const std::string& name, const Sheet& rows,
                       Result result = Result::EmptyValue) {
        const std::string path = (dir_ / name).string();
        producer::writeScript(path, rows, result);
        return path;
    }
    int stores() {
        return count("select count(*) from yeGL") + count("select count(*) from pzGL") +
               count("select count(*) from fzkmGL");
    }
};

// 导入初始余额 of a workbook a script wrote: the balances its formulas give, not 0.
TEST_F(ScriptFormulas, OpeningBalancesAreTheFiguresTheFormulasGive) {
    for (Result result : {Result::EmptyValue, Result::NoValue}) {
        d_.exec("delete from yeGL");
        d_.exec("delete from fzkmGL");
        const std::string path =
            script("ye.xlsx",
                   {kOpeningHeader,
                    {"1001", "", "=100+23.45", "", "=K2*2", "=SUM(K2:K3)", "=C2+E2-F2", "", "", "",
                     "50.5"},
                    {"1122", "甲公司", "=K3", "", "", "", "=C3", "", "", "", "10.25"}},
                   result);
        ASSERT_TRUE(ImportOpeningBalancesFromXls(path, kDb)) << rec.lastText();
        const std::string jia =
            std::to_string(d_.scalar("select id from fzkmGL where mc = '甲公司'").asInteger());
        // 123.45; 50.5 * 2 = 101; 50.5 + 10.25 = 60.75; 123.45 + 101 - 60.75 = 163.7.
        EXPECT_EQ(stored(2024, 4), (Rows{"1001|0|0|0|123.45|101|60.75|163.7|0|0|0|0",
                                         "1122|" + jia + "|7|0|10.25|0|0|10.25|0|0|0|0"}))
            << (result == Result::NoValue ? "no <v>" : "an empty <v>");
    }
}

// Every other import takes the figures and texts the formulas give.
TEST_F(ScriptFormulas, EveryImportStoresWhatTheFormulasGive) {
    ASSERT_TRUE(ImportVouchersFromXls(
        script("v.xlsx", {kVoucherHeader, voucherLine("=100+23.45", "", "12.5"),
                          voucherLine("", "=SUM(P2:P4)", "80"), voucherLine("=P2*2", "", "30.5")}),
        kDb))
        << rec.lastText();
    // 12.5 + 80 + 30.5 = 123; 12.5 * 2 = 25.
    EXPECT_EQ(rows("select * from pzGL order by XhinPzh", {}, {"jfJE", "dfJE"}),
              (Rows{"123.45|0", "0|123", "25|0"}));

    ASSERT_TRUE(ImportAssetCardsFromXls(
        script("cards.xlsx", {{"类别", "名称", "预计残值", "月折旧额", "备注"},
                              {"固定资产", "=\"机床\"&\"一型\"", "250.5", "=C2/3", "=\"购于\"&C2"},
                              {"固定资产", "机床二型", "=100+23.45", "=ROUND(C3/12,2)", ""}}),
        kDb))
        << rec.lastText();
    // 250.5 / 3 = 83.5; 123.45 / 12 = 10.2875, to cents 10.29.
    EXPECT_EQ(rows("select * from fzkmGL where bh = 13 order by ID", {},
                   {"mc", "f_resi_v", "f_per_per", "bz"}),
              (Rows{"机床一型|250.5|83.5|购于250.5", "机床二型|123.45|10.29|null"}));

    ASSERT_TRUE(ImportAuxSubjectsFromXls(
        script("aux.xlsx", {{"类别", "名称", "联系人", "备注"},
                            {"单位", "=\"甲\"&\"公司\"", "=IF(1>0,\"张三\",\"李四\")", "=D3"},
                            {"=\"单\"&\"位\"", "乙公司", "", "长期客户"}}),
        kDb))
        << rec.lastText();
    EXPECT_EQ(rows("select * from fzkmGL where bh = 7 order by ID", {}, {"mc", "Ren", "bz"}),
              (Rows{"甲公司|张三|长期客户", "乙公司|null|长期客户"}));
}

// A formula none can compute here is refused by each import naming its row and column, before
// anything is stored; where it would be read as empty the import says nothing else about it.
TEST_F(ScriptFormulas, AFormulaThatCannotBeComputedIsRefusedNamingItsCell) {
    using Import = bool (*)(const std::string&, const std::string&);
    struct Case {
        const char* what;
        Import run;
        Sheet sheet;
        std::string message;
    };
    const std::string lookup = "=VLOOKUP(A3,价目!A:B,2,0)";
    const std::vector<Case> cases = {
        {"a year-start balance",
         &ImportOpeningBalancesFromXls,
         {kOpeningHeader,
          {"1001", "", "5", "", "", "", "5"},
          {"2001", "", lookup, "", "", "", "0"}},
         unknownMessage(3, "年初余额", lookup)},
        {"an account code from another workbook",
         &ImportOpeningBalancesFromXls,
         {kOpeningHeader, {"=[1]Sheet1!A2", "", "5", "", "", "", "5"}},
         unknownMessage(2, "会计科目代码", "=[1]Sheet1!A2")},
        {"a month-start balance over an unknown cell",
         &ImportOpeningBalancesFromXls,
         {kOpeningHeader,
          {"1001", "", "5", "", "", "", "=K2+1", "", "", "", lookup},
          {"2001", "", "1", "", "", "", "1"}},
         unknownMessage(2, "月初余额", "=K2+1")},
        {"a voucher line's debit",
         &ImportVouchersFromXls,
         {kVoucherHeader, voucherLine("7", "", ""), voucherLine(lookup, "", "")},
         unknownMessage(3, "借方金额", lookup)},
        {"a voucher number from another workbook",
         &ImportVouchersFromXls,
         {kVoucherHeader,
          voucherLine("7", "", ""),
          {"2024", "5", "1", "='[凭证.xlsx]Sheet1'!D2", "0", "摘要", "1001", "", "", "", "7"}},
         unknownMessage(3, "凭证号", "='[凭证.xlsx]Sheet1'!D2")},
        {"a card's depreciation",
         &ImportAssetCardsFromXls,
         {{"类别", "名称", "月折旧额"},
          {"固定资产", "机床一型", "5000"},
          {"固定资产", "机床二型", lookup}},
         unknownMessage(3, "月折旧额", lookup)},
        {"a subject's name",
         &ImportAuxSubjectsFromXls,
         {{"类别", "名称"}, {"单位", "甲公司"}, {"单位", lookup}},
         unknownMessage(3, "名称", lookup)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.run(script("refused.xlsx", c.sheet), kDb)) << c.what;
        EXPECT_EQ(rec.lastText(), c.message) << c.what;
        EXPECT_EQ(stores(), 0) << c.what;
    }
    // A row the opening import passes over is not read, nor a column no import reads.
    ASSERT_TRUE(ImportOpeningBalancesFromXls(
        script("passed.xlsx", {{"是否导入", "会计科目代码", "辅助科目名称", "年初余额",
                                "年初数量余额", "月初借方累计", "月初贷方累计", "月初余额",
                                "月初借方数量累计", "月初贷方数量累计", "月初数量余额", "说明"},
                               {"否", "1001", "", lookup, "", "", "", lookup},
                               {"", "2001", "", "8", "", "", "", "8", "", "", "", lookup}}),
        kDb))
        << rec.lastText();
    EXPECT_EQ(stored(2024, 4), (Rows{"2001|0|0|0|8|0|0|8|0|0|0|0"}));
}

// A column name the file holds no result for cannot be matched: the import says so rather
// than looking for the name elsewhere.
TEST_F(ScriptFormulas, AColumnNameOfUnknownResultIsRefused) {
    EXPECT_FALSE(ImportAssetCardsFromXls(
        script("cards.xlsx", {{"类别", "名称", "=VLOOKUP(1,Z1:Z2,1,0)"}, {"固定资产", "机床"}}),
        kDb));
    EXPECT_EQ(rec.lastText(),
              "Excel 文件第 1 行第 C 列是公式 =VLOOKUP(1,Z1:Z2,1,0)，文件中没有存下它的结果，"
              "本系统也算不出来，无法导入！\r\r"
              "请用 Excel 或 WPS 打开该文件并保存一次（公式的结果随之存入文件），再导入。\r\r"
              "请检查：第 1 行");
    EXPECT_EQ(stores(), 0);
}

// The sheet-area pickers read the workbook into their grid: a computed formula is stored as
// its figure, a cell of unknown result refuses the click naming its row and column.
TEST_F(ScriptFormulas, TheSheetAreaPickersTakeComputedFiguresAndRefuseUnknownOnes) {
    const std::optional<SheetArea> area =
        ReadSheetArea(script("area.xlsx", {{"代码", "年初", "单价", "数量"},
                                           {"1001", "=C2*D2", "12.5", "8"},
                                           {"2001", "=SUM(C2:D2)-0.5", "", ""},
                                           {"1001", "=VLOOKUP(A4,A1:B3,2,0)", "", ""}}));
    ASSERT_TRUE(area);
    PlainStringGrid grid(area->cols + 2, 1, 1, 1);
    SheetAreaToGrid(*area, grid);
    const BalancePickTarget accounts = {kDb, 2024, 4, 1, false, false, "", 0};
    EXPECT_FALSE(StorePickedBalances(grid, {2, 4, 1, 2}, accounts, {}, true).written);
    EXPECT_EQ(rec.lastText(),
              "所选区域第4行、第2列的内容无法读取（是错误值，或是文件中没有存下结果、"
              "本系统也算不出来的公式）！\r\r无法填入！");
    EXPECT_EQ(stores(), 0);
    EXPECT_TRUE(StorePickedBalances(grid, {2, 3, 1, 2}, accounts, {}, true).written)
        << rec.lastText();
    // 12.5 * 8 = 100; 12.5 + 8 - 0.5 = 20.
    EXPECT_EQ(stored(2024, 4),
              (Rows{"1001|0|0|0|100|0|0|0|0|0|0|0", "2001|0|0|0|20|0|0|0|0|0|0|0"}));
    EXPECT_FALSE(StorePickedSubjects(grid, {2, 4, 2, 2}, kDb, 7, "单位", false, true).written);
    EXPECT_EQ(rec.lastText().rfind("所选区域第4行、第2列的内容无法读取", 0), 0u);
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
}

// A script's formulas over an empty cell (Z), as the spreadsheet computes them: an empty cell
// is equal to "", nothing to &, so the import stores 10 and 50 and the summaries 销售 and 号
// (it stored 20, 100, 销售0 and 0号), and the pickers show and store the same.
TEST_F(ScriptFormulas, FormulasOverAnEmptyCellGiveWhatTheSpreadsheetShows) {
    auto widened = [](std::vector<std::string> row, const std::string& y) {
        row.resize(26);
        row[24] = y;  // Y; Z stays empty
        return row;
    };
    std::vector<std::string> first = voucherLine("=IF(Z2=\"\",Y2,Y2*2)", "", "");
    first[5] = "=\"销售\"&Z2";
    std::vector<std::string> second = voucherLine("", "=IF(Z3<>\"\",2,1)*50", "");
    second[5] = "=Z3&\"号\"";
    const std::string vouchers =
        script("v.xlsx", {kVoucherHeader, widened(first, "10"), widened(second, "")});
    ASSERT_TRUE(ImportVouchersFromXls(vouchers, kDb)) << rec.lastText();
    EXPECT_EQ(rec.lastText().rfind("导入完毕！", 0), 0u) << rec.lastText();
    EXPECT_EQ(rows("select * from pzGL order by XhinPzh", {}, {"zy", "jfJE", "dfJE"}),
              (Rows{"销售|10|0", "号|0|50"}));

    const std::optional<SheetArea> area = ReadSheetArea(
        script("area.xlsx", {{"代码", "年初", "说明"},
                             widened({"1001", "=IF(Z2=\"\",Y2,Y2*2)", "=\"销售\"&Z2"}, "10"),
                             widened({"2001", "=IF(Z3<>\"\",2,1)*50", "=Z3&\"号\""}, "")}));
    ASSERT_TRUE(area) << rec.lastText();
    EXPECT_EQ(area->cell(2, 2), "10");
    EXPECT_EQ(area->cell(3, 2), "50");
    EXPECT_EQ(area->cell(2, 3), "销售");
    EXPECT_EQ(area->cell(3, 3), "号");
    PlainStringGrid grid(area->cols + 2, 1, 1, 1);
    SheetAreaToGrid(*area, grid);
    EXPECT_EQ(grid.cell(2, 2), "10");
    EXPECT_EQ(grid.cell(3, 3), "号");
    const BalancePickTarget accounts = {kDb, 2024, 4, 1, false, false, "", 0};
    ASSERT_TRUE(StorePickedBalances(grid, {2, 3, 1, 2}, accounts, {}, true).written)
        << rec.lastText();
    EXPECT_EQ(stored(2024, 4),
              (Rows{"1001|0|0|0|10|0|0|0|0|0|0|0", "2001|0|0|0|50|0|0|0|0|0|0|0"}));
}
