// Small workbooks that took the imports and the sheet-area reader unbounded memory or time,
// made as the users' were: a sound sheet with one stray cell at XFD1048576, a text doubled
// forty times with & (a script's formulas, no results stored), a running total =SUM(L$2:Ln)
// beside 20,000 lines, a sheet of more rows than the area grid takes. Each is imported, or
// refused naming the cell or the file, and a refusal stores nothing. Besides them, the cells
// an import requires that hold an error value are named as error values, not as empty cells;
// a formula longer than a spreadsheet takes, a text longer than a cell holds and a cell of a
// shared formula without its first cell are refused naming their cell.
#include <cmath>

#include "ImportFixture.h"
#include "opening/ImportSheet.h"
#include "platform/text/Number.h"
#include "testsupport/ProducerFixtures.h"
#include "vouchers/SheetAreaLines.h"

namespace {

using Sheet = std::vector<std::vector<std::string>>;

const std::vector<std::string> kVoucherHeader = {
    "年",           "月",           "日",       "凭证号",   "附件数",   "摘要",
    "会计科目代码", "辅助科目名称", "借方数量", "借方单价", "借方金额", "贷方数量",
    "贷方单价",     "贷方金额",     "制单人",   "备查"};
const std::vector<std::string> kOpeningHeader = {
    "会计科目代码",     "辅助科目名称", "年初余额", "年初数量余额",
    "月初借方累计",     "月初贷方累计", "月初余额", "月初借方数量累计",
    "月初贷方数量累计", "月初数量余额", "备查"};
const std::vector<std::string> kSubjectHeader = {"类别", "名称", "备注", "备查"};

// Voucher n of May 2024 on 1001, debit Amount, with 备查 (column P) and 摘要 (F) as given.
std::vector<std::string> voucherLine(int n, const std::string& amount, const std::string& aside,
                                     const std::string& summary = "摘要") {
    return {"2024", "5", "1", std::to_string(n), "0",  summary, "1001", "", "", "", amount,
            "",     "",  "",  "张会计",          aside};
}

enum class Import { Vouchers, Opening, Subjects, Cards };

struct Importer {
    Import kind;
    const char* what;
    std::vector<std::string> header;
    std::vector<std::string> row;  // a sound data row
    std::string emptyRowLead;      // the refusal of an empty row, up to its row number
};

const std::vector<Importer> kImporters = {
    {Import::Vouchers, "vouchers", kVoucherHeader, voucherLine(1, "5", ""),
     "以下几列的内容不能为空：年、月、凭证号、会计科目代码\r\r请检查：第 "},
    {Import::Opening,
     "opening balances",
     kOpeningHeader,
     {"1001", "", "100", "", "", "", "100", "", "", "", ""},
     "以下列的内容不能为空：会计科目代码\r\r请检查：第 "},
    {Import::Subjects,
     "auxiliary subjects",
     kSubjectHeader,
     {"单位", "甲公司", "客户", ""},
     "以下２列的内容不能为空：类别、名称\r\r问题出现在：第 "},
    {Import::Cards,
     "asset cards",
     kSubjectHeader,
     {"固定资产", "机床", "", ""},
     "以下２列的内容不能为空：类别、名称\r\r问题出现在：第 "},
};

}  // namespace

class HostileWorkbooks : public ImportTest {
protected:
    bool run(Import kind, const std::string& path) {
        switch (kind) {
            case Import::Vouchers:
                return ImportVouchersFromXls(path, kDb);
            case Import::Opening:
                return ImportOpeningBalancesFromXls(path, kDb);
            case Import::Subjects:
                return ImportAuxSubjectsFromXls(path, kDb);
            case Import::Cards:
                return ImportAssetCardsFromXls(path, kDb);
        }
        return false;
    }
    int stores() {
        return count("select count(*) from yeGL") + count("select count(*) from pzGL") +
               count("select count(*) from fzkmGL");
    }
    // Rows typed in with the repository's own writer, and one cell more at (Row, Col).
    std::string withStrayCell(const std::string& name, const Sheet& rows, int row, int col) {
        const std::string path = (dir_ / name).string();
        auto book = wb::Workbook::create();
        wb::Worksheet& ws = book->sheet(1);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty()) ws.setValue(int(r) + 1, int(c) + 1, rows[r][c]);
        ws.setValue(row, col, "x");
        book->saveAs(path);
        return path;
    }
    std::string script(const std::string& name, const Sheet& rows) {
        const std::string path = (dir_ / name).string();
        producer::writeScript(path, rows);
        return path;
    }
};

// A sound sheet of two rows and one stray cell at XFD1048576 (1.9 KB): the used range runs
// to the sheet's last row, whose rows below the data are empty. Every import refuses the
// first of them as the empty row it is, naming it and the row count; nothing is stored. The
// sheet-area reader, whose grid would hold every cell of the used range, refuses the file
// naming the cell that stretches it.
TEST_F(HostileWorkbooks, AStrayCellAtTheSheetsLastCellIsRefusedNamingTheRow) {
    for (const Importer& im : kImporters) {
        SCOPED_TRACE(im.what);
        const std::string path =
            withStrayCell("stray.xlsx", {im.header, im.row, im.row}, wb::MaxRows, wb::MaxColumns);
        const int before = stores();
        EXPECT_FALSE(run(im.kind, path));
        const std::string& message = rec.lastText();
        EXPECT_EQ(message.rfind(im.emptyRowLead + "4 行", 0), 0u) << message;
        EXPECT_NE(message.find("总行数＝1048576"), std::string::npos) << message;
        EXPECT_EQ(stores(), before);
    }
    const std::string path = withStrayCell("stray.xlsx", {kVoucherHeader, voucherLine(1, "5", "")},
                                           wb::MaxRows, wb::MaxColumns);
    EXPECT_FALSE(ReadSheetArea(path).has_value());
    EXPECT_EQ(rec.lastText(),
              "Excel 文件：" + path +
                  "\r\r第一张工作表的已用区域有 1048576 行、16384 列（延伸到单元格 "
                  "XFD1048576），太大，无法列出！\r\r请用 Excel 或 WPS "
                  "删除已用区域中多余的行、列（或只把要选取的区域复制到一个新的文件中），"
                  "保存后再选取。");
}

// The stray cell at the end of row 1, beside the column names, and one at the end of column
// A: the imports take the rows as ever (a column name they do not know is passed over); the
// area reader lists a sheet of a few rows and 16,384 columns, and refuses one of a million
// rows, naming the cell at its end.
TEST_F(HostileWorkbooks, AStrayCellBesideTheDataIsReadAsTheSheetHoldsIt) {
    const std::string wide = withStrayCell(
        "wide.xlsx", {kVoucherHeader, voucherLine(1, "5", ""), voucherLine(2, "7", "")}, 1,
        wb::MaxColumns);
    ASSERT_TRUE(ImportVouchersFromXls(wide, kDb)) << rec.lastText();
    EXPECT_EQ(count("select count(*) from pzGL"), 2);
    const std::optional<SheetArea> area = ReadSheetArea(wide);
    ASSERT_TRUE(area) << rec.lastText();
    EXPECT_EQ(area->rows, 3);
    EXPECT_EQ(area->cols, wb::MaxColumns);
    EXPECT_EQ(area->cell(1, wb::MaxColumns), "x");
    EXPECT_EQ(area->cell(3, 11), "7");
    EXPECT_EQ(area->cell(3, 12), "");
    EXPECT_EQ(area->columnWidths.size(), size_t(wb::MaxColumns));

    const std::string deep =
        withStrayCell("deep.xlsx", {kVoucherHeader, voucherLine(1, "5", "")}, wb::MaxRows, 1);
    EXPECT_FALSE(ReadSheetArea(deep).has_value());
    EXPECT_NE(rec.lastText().find("第一张工作表的已用区域有 1048576 行、16 列（延伸到单元格 "
                                  "A1048576 和 P1），太大，无法列出！"),
              std::string::npos)
        << rec.lastText();
}

// A text doubled forty times (P2 "ab", P3 =P2&P2, ... P41), as a script wrote it: in 备查,
// which the import does not read, it is never computed, and the forty lines are imported;
// where 摘要 of row 41 is made from it, that cell is #VALUE! (no text grows past what a
// cell holds) and the import refuses it by its row and column, storing nothing.
TEST_F(HostileWorkbooks, ATextDoubledFortyTimesIsNeverBuilt) {
    Sheet rows = {kVoucherHeader};
    for (int r = 2; r <= 41; ++r)
        rows.push_back(voucherLine(
            r - 1, "1",
            r == 2 ? "ab" : "=P" + std::to_string(r - 1) + "&P" + std::to_string(r - 1)));
    ASSERT_TRUE(ImportVouchersFromXls(script("unread.xlsx", rows), kDb)) << rec.lastText();
    EXPECT_EQ(count("select count(*) from pzGL"), 40);
    EXPECT_EQ(count("select count(*) from pzGL where zy = '摘要'"), 40);

    d_.exec("delete from pzGL");
    rows.back()[5] = "=P40&P40";
    EXPECT_FALSE(ImportVouchersFromXls(script("read.xlsx", rows), kDb));
    EXPECT_EQ(rec.lastText(),
              "Excel 文件第 41 行【摘要】列是错误值，无法导入！\r\r请检查：第 41 行");
    EXPECT_EQ(stores(), 0);

    // The area reader shows every cell: the texts up to what a cell holds, the rest
    // unreadable.
    const std::optional<SheetArea> area = ReadSheetArea((dir_ / "read.xlsx").string());
    ASSERT_TRUE(area) << rec.lastText();
    EXPECT_EQ(area->cell(15, 16).size(), 16384u);  // "ab" doubled 13 times
    EXPECT_EQ(area->cell(16, 16), " ");            // 32,768 characters: #VALUE!
    EXPECT_EQ(area->cell(41, 16), " ");
    EXPECT_EQ(area->cell(41, 6), " ");
}

// A running total =SUM(L$2:Ln) in 备查 beside 20,000 lines, as a script wrote it: the lines
// are imported with their amounts, and the area reader shows each total as the amounts
// added in order.
TEST_F(HostileWorkbooks, ARunningTotalBesideTwentyThousandLinesIsImported) {
    const int lines = 20000;
    Sheet rows = {kVoucherHeader};
    std::vector<double> amounts;
    for (int i = 0; i < lines; ++i) {
        amounts.push_back(double(1 + (i * 37) % 9973) / 100);
        rows.push_back(voucherLine(1 + i / 10, num::text15(amounts.back()),
                                   "=SUM(K$2:K" + std::to_string(i + 2) + ")"));
    }
    const std::string path = script("total.xlsx", rows);
    ASSERT_TRUE(ImportVouchersFromXls(path, kDb)) << rec.lastText();
    EXPECT_EQ(count("select count(*) from pzGL"), lines);
    double sum = 0;
    for (double a : amounts) sum += a;
    EXPECT_NEAR(d_.scalar("select sum(jfJE) from pzGL").asFloat(), sum, 1e-6);

    const std::optional<SheetArea> area = ReadSheetArea(path);
    ASSERT_TRUE(area) << rec.lastText();
    double running = 0;
    int wrong = 0;
    for (int i = 0; i < lines; ++i) {
        running += amounts[size_t(i)];
        if (area->cell(i + 2, 16) != num::text15(running)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

// A cell an import requires that holds an error value is refused as one, naming its row and
// column, as the cell checks name the error values of the other columns; it was called an
// empty cell. Nothing is stored.
TEST_F(HostileWorkbooks, AnErrorValueWhereACellIsRequiredIsNamedAsOne) {
    struct Case {
        Import kind;
        const char* what;
        Sheet rows;
        std::string message;
    };
    auto line = [](const std::string& number) {
        std::vector<std::string> l = voucherLine(1, "5", "");
        l[3] = number;
        return l;
    };
    const std::vector<Case> cases = {
        {Import::Subjects,
         "a subject's name",
         {kSubjectHeader, {"单位", "甲公司", "", ""}, {"单位", "=1/0", "", ""}},
         "Excel 文件第 3 行【名称】列是错误值，无法导入！\r\r请检查：第 3 行"},
        {Import::Subjects,
         "a subject's kind",
         {kSubjectHeader, {"=1/0", "甲公司", "", ""}},
         "Excel 文件第 2 行【类别】列是错误值，无法导入！\r\r请检查：第 2 行"},
        {Import::Cards,
         "a card's name",
         {kSubjectHeader, {"固定资产", "=1/0", "", ""}},
         "Excel 文件第 2 行【名称】列是错误值，无法导入！\r\r请检查：第 2 行"},
        {Import::Opening,
         "an account code",
         {kOpeningHeader, {"=1/0", "", "100", "", "", "", "100", "", "", "", ""}},
         "Excel 文件第 2 行【会计科目代码】列是错误值，无法导入！\r\r请检查：第 2 行"},
        {Import::Vouchers,
         "a voucher number",
         {kVoucherHeader, line("1"), line("=1/0")},
         "Excel 文件第 3 行【凭证号】列是错误值，无法导入！\r\r请检查：第 3 行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(run(c.kind, workbook("error.xlsx", c.rows)));
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_EQ(stores(), 0);
    }
}

// A formula of 200,000 characters in 备注, as a script wrote it (a spreadsheet stops at
// 8,192): the auxiliary-subject import refuses the file naming the cell and stores nothing.
TEST_F(HostileWorkbooks, AFormulaLongerThanASpreadsheetTakesIsRefusedNamingItsCell) {
    std::string formula = "=11";  // 200,000 characters after "="
    while (formula.size() < 200001) formula += "+1";
    const std::string path =
        script("long.xlsx",
               {kSubjectHeader, {"单位", "甲公司", "客户", ""}, {"单位", "乙公司", formula, ""}});
    EXPECT_FALSE(ImportAuxSubjectsFromXls(path, kDb));
    EXPECT_EQ(rec.lastText(),
              "工作表 Sheet1 的单元格 C3 中的公式长达 200000 个字符，超过了电子表格所允许的 8192 "
              "个字符，无法读取！");
    EXPECT_EQ(stores(), 0);
}

// A cell of a shared formula whose first cell (which alone holds the formula's text) the file
// lacks, among the subjects or among the column names: the import names its cell and the
// shared formula's index, not an empty formula, and stores nothing.
TEST_F(HostileWorkbooks, ACellOfASharedFormulaWithoutItsFirstCellIsNamedByItsIndex) {
    struct Case {
        const char* what;
        std::string sheetData;
        std::string message;
    };
    const std::string advice =
        " 的共享公式，但文件中缺少写有该公式的首格，公式和结果都无从得知，无法导入！\r\r"
        "请用 Excel 或 WPS 打开该文件，在这一格重新输入公式或数值并保存，再导入。\r\r请检查：第 ";
    const std::vector<Case> cases = {
        {"a subject's name",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
         R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>)"
         R"(<row r="3"><c r="A3" t="s"><v>2</v></c><c r="B3"><f t="shared" si="4"/></c></row>)",
         "Excel 文件第 3 行【名称】列属于编号为 4" + advice + "3 行"},
        {"a column name",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
         R"(<c r="C1"><f t="shared" si="2"/></c></row>)"
         R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>)",
         "Excel 文件第 1 行第 C 列属于编号为 2" + advice + "1 行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        producer::Book b;
        b.strings = {"类别", "名称", "单位", "甲公司"};
        b.sheetData = c.sheetData;
        const std::string path = (dir_ / "orphan.xlsx").string();
        producer::write(path, b);
        EXPECT_FALSE(ImportAuxSubjectsFromXls(path, kDb));
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_EQ(stores(), 0);
    }
}

// A sheet of 100,001 rows whose first row runs to column Y: more cells than the area grid
// takes. The area reader refuses it as soon as its cells show it (at row 74,074, where the
// grid would pass 2,000,000 cells), naming the range as at least so large, without reading
// the rest: it read the whole sheet first.
TEST_F(HostileWorkbooks, ASheetTooLargeForTheAreaGridIsRefusedBeforeItIsRead) {
    producer::Book b;
    b.sheetData = "<row r=\"1\">";
    for (int c = 1; c <= 25; ++c)
        b.sheetData +=
            "<c r=\"" + wb::cellAddress(1, c) + "\"><v>" + std::to_string(c) + "</v></c>";
    b.sheetData += "</row>";
    for (int r = 2; r <= 100001; ++r)
        b.sheetData += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                       "\"><v>" + std::to_string(r) + "</v></c></row>";
    const std::string path = (dir_ / "large.xlsx").string();
    producer::write(path, b);
    EXPECT_FALSE(ReadSheetArea(path).has_value());
    EXPECT_EQ(rec.lastText(),
              "Excel 文件：" + path +
                  "\r\r第一张工作表的已用区域至少有 74074 行、25 列（延伸到单元格 A74074 和 "
                  "Y1），太大，无法列出！\r\r请用 Excel 或 WPS "
                  "删除已用区域中多余的行、列（或只把要选取的区域复制到一个新的文件中），"
                  "保存后再选取。");
    // Within the grid, the same rows are listed.
    b.sheetData.erase(b.sheetData.find("<row r=\"70001\">"));
    producer::write(path, b);
    const std::optional<SheetArea> area = ReadSheetArea(path);
    ASSERT_TRUE(area) << rec.lastText();
    EXPECT_EQ(area->rows, 70000);
    EXPECT_EQ(area->cell(70000, 1), "70000");
}

// A text longer than a cell holds, stored in the file (40,000 characters of 摘要): the imports
// and the area reader refuse the file alike, naming the sheet and the cell, and store nothing.
TEST_F(HostileWorkbooks, AStoredTextLongerThanACellHoldsIsRefusedNamingItsCell) {
    Sheet rows = {kVoucherHeader, voucherLine(1, "5", ""),
                  voucherLine(2, "5", "", std::string(40000, 'x'))};
    const std::string path = script("long.xlsx", rows);
    const std::string refusal =
        "工作表 Sheet1 的单元格 F3 中的文字长达 40000 个字，超过了电子表格一个单元格所能容纳的 "
        "32767 个字，无法读取！";
    EXPECT_FALSE(ImportVouchersFromXls(path, kDb));
    EXPECT_EQ(rec.lastText(), refusal);
    EXPECT_EQ(stores(), 0);
    EXPECT_FALSE(ReadSheetArea(path).has_value());
    EXPECT_EQ(rec.lastText(), refusal);
}
