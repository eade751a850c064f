// Independent readers of the files we write: LibreOffice (converted headless to CSV)
// and Debian's python3-openpyxl. Skipped where they are not installed; nothing here
// reaches the network.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Fixtures.h"
#include "platform/workbook/Convert.h"
#include "platform/workbook/Workbook.h"

using namespace wb;

namespace {

std::vector<std::vector<std::string>> readCsv(const std::string& path) {
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < all.size(); ++i) {
        char c = all[i];
        if (quoted) {
            if (c == '"' && i + 1 < all.size() && all[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field.push_back(c);
        }
    }
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// The first sheet as LibreOffice computes and shows it.
std::vector<std::vector<std::string>> libreOfficeCsv(const std::string& xlsx,
                                                     const std::string& outDir) {
    std::string out, error;
    if (!convertWithLibreOffice(xlsx, "csv:Text - txt - csv (StarCalc):44,34,76", outDir, out,
                                &error)) {
        ADD_FAILURE() << error;
        return {};
    }
    return readCsv(out);
}

std::string at(const std::vector<std::vector<std::string>>& rows, int row, int col) {
    if (row < 1 || row > static_cast<int>(rows.size())) return {};
    const auto& r = rows[row - 1];
    return col >= 1 && col <= static_cast<int>(r.size()) ? r[col - 1] : std::string();
}

// A formatted workbook as the exports build them.
void buildReport(const std::string& path) {
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.setValue(1, 1, "标题");
    ws.range("A1:C1").merge().setFontSize(16).setBold().setHorizontalAlignment(HAlign::Center);
    ws.range("B2:B9").setNumberFormat("#,##0.00");
    ws.setValue(2, 2, "1234.5");
    ws.setValue(3, 2, "'0012");
    ws.setValue(4, 2, "=SUM(B2:B3)");
    ws.setValue(2, 3, "=IF(B2>1000,\"大\",\"小\")");
    ws.setValue(2, 4, "2024-5-27");
    ws.setValue(5, 2, "=B2/0");
    ws.setColumnWidth(5, 0);
    ws.setValue(2, 5, "hidden");
    ws.range("A2:D5").setBorders(LineStyle::Thin);
    ws.pageSetup().setPrintTitleRows("1:4");
    ws.pageSetup().setPaperSize(paper::A3);
    ws.pageSetup().setOrientation(Orientation::Landscape);
    ws.setRowPageBreak(3);
    book->sheet(2).setValue(1, 1, "第二张");
    book->saveAs(path);
}

std::string python() {
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) return {};
    return "/usr/bin/python3";
}

}  // namespace

TEST(ExternalCheck, LibreOfficeReadsOurWorkbookWithItsValues) {
    if (!libreOfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    buildReport(dir.file("report.xlsx"));
    auto csv = libreOfficeCsv(dir.file("report.xlsx"), dir.path());
    EXPECT_EQ(at(csv, 1, 1), "标题");
    EXPECT_EQ(at(csv, 2, 2), "1,234.50");
    EXPECT_EQ(at(csv, 2, 3), "大");
    EXPECT_EQ(at(csv, 2, 4), "2024-5-27");
    EXPECT_EQ(at(csv, 3, 2), "0012");
    EXPECT_EQ(at(csv, 4, 2), "1,234.50");
    EXPECT_EQ(at(csv, 5, 2), "#DIV/0!");
}

TEST(ExternalCheck, LibreOfficeRecalculatesTheUsersFormulasOverFilledCells) {
    TempDir dir;
    std::string path = fixture::writeByLibreOffice(dir.path());
    if (path.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    ws.setValue(2, 2, "100");
    ws.setValue(3, 2, "'200");
    ws.setValue(6, 1, "=B2*2");
    book->save();
    std::string outDir = dir.file("csv");
    std::filesystem::create_directory(outDir);
    auto csv = libreOfficeCsv(path, outDir);
    EXPECT_EQ(at(csv, 2, 2), "100");
    EXPECT_EQ(at(csv, 3, 2), "200");
    EXPECT_EQ(at(csv, 4, 2), "100");  // SUM(B2:B3): the text 200 no longer counts
    EXPECT_EQ(at(csv, 2, 3), "200");  // B2*2 with the new B2
    EXPECT_EQ(at(csv, 6, 1), "200");
}

TEST(ExternalCheck, OpenpyxlReadsOurWorkbook) {
    std::string py = python();
    if (py.empty()) GTEST_SKIP() << "python3-openpyxl is not installed";
    TempDir dir;
    buildReport(dir.file("report.xlsx"));
    std::ofstream(dir.file("check.py")) << R"(import sys, warnings
warnings.simplefilter('ignore')
import openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path)
assert wb.sheetnames == ['Sheet1', 'Sheet2', 'Sheet3'], wb.sheetnames
ws = wb['Sheet1']
assert ws['A1'].value == '标题' and ws['A1'].font.b and ws['A1'].font.sz == 16, ws['A1'].font
assert ws['B2'].value == 1234.5 and ws['B2'].number_format == '#,##0.00', (ws['B2'].value, ws['B2'].number_format)
assert ws['B3'].value == '0012' and ws['B3'].data_type == 's', ws['B3'].value
assert ws['B4'].value == '=SUM(B2:B3)', ws['B4'].value
assert 'A1:C1' in [str(r) for r in ws.merged_cells.ranges]
assert ws.column_dimensions['E'].hidden
assert ws['A2'].border.left.style == 'thin'
assert ws.print_title_rows in ('1:4', '$1:$4'), ws.print_title_rows
assert ws.page_setup.orientation == 'landscape' and int(ws.page_setup.paperSize) == 8
assert [b.id for b in ws.row_breaks.brk] == [2]
assert wb['Sheet2']['A1'].value == '第二张'
values = openpyxl.load_workbook(path, data_only=True)['Sheet1']
assert values['B4'].value == 1234.5 and values['C2'].value == '大' and values['B5'].value == '#DIV/0!'
print('OK')
)";
    std::string cmd = py + " " + dir.file("check.py") + " " + dir.file("report.xlsx") + " > " +
                      dir.file("out.txt") + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream in(dir.file("out.txt"));
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "OK\n");
}

TEST(ExternalCheck, LegacyXlsGoesThroughLibreOfficeOrIsRefusedClearly) {
    TempDir dir;
    buildReport(dir.file("report.xlsx"));
    std::string xls = dir.file("旧表.xls");
    if (libreOfficeAvailable()) {
        std::string error;
        ASSERT_TRUE(convertXlsxToXls(dir.file("report.xlsx"), xls, &error)) << error;
        auto book = Workbook::open(xls);
        EXPECT_EQ(book->sheet(1).value(1, 1), "标题");
        EXPECT_EQ(book->sheet(1).value(2, 2), "1234.5");
        book->sheet(1).setValue(7, 1, "√");
        book->save();  // written back as .xls
        auto again = Workbook::open(xls);
        EXPECT_EQ(again->sheet(1).value(7, 1), "√");
        EXPECT_EQ(again->path(), xls);
    } else {
        std::ofstream(xls) << "legacy";
    }
    // Without LibreOffice the user is asked for .xlsx.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.path().c_str(), 1);
    try {
        Workbook::open(xls);
        ADD_FAILURE() << "opened without LibreOffice";
    } catch (const WorkbookError& e) {
        EXPECT_NE(std::string(e.what()).find(".xlsx"), std::string::npos) << e.what();
    }
    setenv("PATH", oldPath.c_str(), 1);
}
