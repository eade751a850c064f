#include <gtest/gtest.h>

#include "platform/workbook/Workbook.h"
#include "testsupport/PackageParts.h"

using namespace wb;

TEST(Workbook, NewWorkbookHasThreeSheetsAndSheetsAddBeforeTheActiveOne) {
    auto book = Workbook::create();
    EXPECT_EQ(book->sheetNames(), (std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"}));
    EXPECT_EQ(book->activeSheetIndex(), 1);
    EXPECT_EQ(book->activeSheet().usedRowCount(), 1);
    EXPECT_EQ(book->activeSheet().usedColumnCount(), 1);

    // As the fixed-asset ledger does: each new sheet goes in front of the last one.
    Worksheet& a = book->addSheet();
    EXPECT_EQ(a.name(), "Sheet4");
    EXPECT_EQ(a.index(), 1);
    book->sheet(3).activate();
    Worksheet& b = book->addSheet();
    EXPECT_EQ(b.name(), "Sheet5");
    EXPECT_EQ(b.index(), 3);
    EXPECT_EQ(book->activeSheetIndex(), 3);
    EXPECT_EQ(book->sheetNames(),
              (std::vector<std::string>{"Sheet4", "Sheet1", "Sheet5", "Sheet2", "Sheet3"}));

    book->deleteSheet(1);
    EXPECT_EQ(book->activeSheet().name(), "Sheet5");
    // A deleted name is not handed out again, as the spreadsheet numbers on.
    EXPECT_EQ(book->addSheet().name(), "Sheet6");

    EXPECT_THROW(book->activeSheet().setName("Sheet1"), WorkbookError);
    EXPECT_THROW(book->activeSheet().setName("a/b"), WorkbookError);
    book->activeSheet().setName("资产清单");
    EXPECT_EQ(book->findSheet("资产清单"), &book->activeSheet());
    EXPECT_EQ(book->findSheet("sheet2")->name(), "Sheet2");

    TempDir dir;
    book->saveAs(dir.file("s.xlsx"));
    auto again = Workbook::open(dir.file("s.xlsx"));
    EXPECT_EQ(again->sheetNames(), book->sheetNames());
    EXPECT_EQ(again->activeSheet().name(), "资产清单");
}

TEST(Workbook, TypedWritesBecomeWhatTheSpreadsheetWouldStore) {
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.range("D1:D20").setNumberFormat("@");
    struct Case {
        const char* in;
        CellKind kind;
        const char* value;
        const char* format;
    } cases[] = {
        {"1234.5", CellKind::Number, "1234.5", "General"},
        {"50.00", CellKind::Number, "50", "General"},
        {"-0", CellKind::Number, "0", "General"},
        {" 12 ", CellKind::Number, "12", "General"},
        {"1,234.50", CellKind::Number, "1234.5", "#,##0.00"},
        {"12,34", CellKind::Text, "12,34", "General"},
        {"12%", CellKind::Number, "0.12", "0%"},
        {"1e3", CellKind::Number, "1000", "General"},
        {"(5)", CellKind::Number, "-5", "#,##0_);(#,##0)"},
        {"100101", CellKind::Number, "100101", "General"},
        {"12345678901234567", CellKind::Number, "1.23456789012345E16", "General"},
        {"'100101", CellKind::Text, "100101", "General"},
        {"'", CellKind::Text, "", "General"},
        {"2014年", CellKind::Text, "2014年", "General"},
        {"2024-5-27", CellKind::Number, "2024-5-27", "yyyy-m-d"},
        {"2024-2-30", CellKind::Text, "2024-2-30", "General"},
        {"true", CellKind::Boolean, "True", "General"},
        {"(公式错误)", CellKind::Text, "(公式错误)", "General"},
        {"=1+1", CellKind::Number, "2", "General"},
        {"=", CellKind::Text, "=", "General"},
    };
    int row = 1;
    for (const Case& c : cases) {
        ws.setValue(row, 1, c.in);
        ws.setValue(row, 4, c.in);  // text-formatted column
        ++row;
    }
    TempDir dir;
    book->saveAs(dir.file("t.xlsx"));
    auto again = Workbook::open(dir.file("t.xlsx"));
    Worksheet& rs = again->activeSheet();
    row = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(rs.kind(row, 1), c.kind) << c.in;
        EXPECT_EQ(rs.value(row, 1), c.value) << c.in;
        EXPECT_EQ(rs.numberFormat(row, 1), c.format) << c.in;
        std::string asText = c.in[0] == '\'' ? std::string(c.in + 1) : std::string(c.in);
        EXPECT_EQ(rs.kind(row, 4), asText.empty() ? CellKind::Text : CellKind::Text) << c.in;
        EXPECT_EQ(rs.value(row, 4), asText) << c.in;
        ++row;
    }
    // Empty text clears the value and keeps the format.
    rs.setValue(1, 4, "");
    EXPECT_EQ(rs.kind(1, 4), CellKind::Empty);
    EXPECT_EQ(rs.numberFormat(1, 4), "@");
    rs.setValue(1, 1, "");
    EXPECT_EQ(rs.kind(1, 1), CellKind::Empty);
}

TEST(Workbook, FormulasWeWriteCarryTheirComputedValues) {
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    // The totals row of the subject summary: written before and after its data.
    ws.setValue(8, 8, "=sum(H5:H7)");
    ws.setValue(5, 8, "1234.5");
    ws.setValue(6, 8, "100");
    ws.setValue(7, 8, "");
    ws.setValue(5, 10, "300");
    ws.setValue(5, 9, "=if(H5<>0,J5 / H5,0)");
    ws.setValue(6, 9, "=if(K6<>0,J6 / K6,0)");
    ws.setValue(9, 8, "=H8*2-H5/0");
    ws.setValue(10, 8, "=Sheet2!A1+1");
    book->sheet(2).setValue(1, 1, "41");
    EXPECT_EQ(ws.value(8, 8), "1334.5");
    EXPECT_EQ(ws.formula(8, 8), "=SUM(H5:H7)");
    EXPECT_EQ(ws.kind(9, 8), CellKind::Error);
    EXPECT_THROW(ws.value(9, 8), CellValueError);
    EXPECT_FALSE(ws.tryValue(9, 8));

    TempDir dir;
    book->saveAs(dir.file("f.xlsx"));
    auto parts = readParts(dir.file("f.xlsx"));
    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    EXPECT_NE(sheet.find("<c r=\"H8\"><f>SUM(H5:H7)</f><v>1334.5</v></c>"), std::string::npos)
        << sheet;
    EXPECT_NE(sheet.find("<f>IF(H5&lt;&gt;0,J5 / H5,0)</f>"), std::string::npos);
    EXPECT_NE(parts["xl/workbook.xml"].find("fullCalcOnLoad=\"1\""), std::string::npos);

    auto again = Workbook::open(dir.file("f.xlsx"));
    Worksheet& rs = again->activeSheet();
    EXPECT_EQ(rs.value(8, 8), "1334.5");
    EXPECT_EQ(rs.value(5, 9), "0.243013365735115");
    EXPECT_EQ(rs.value(6, 9), "0");
    EXPECT_EQ(rs.value(10, 8), "42");
    EXPECT_FALSE(rs.tryValue(9, 8));
    // A plain value overwrites a formula.
    rs.setValue(8, 8, "7");
    EXPECT_EQ(rs.formula(8, 8), "");
    EXPECT_EQ(rs.value(8, 8), "7");
}

TEST(Workbook, EveryKindOfCellIsWrittenAsTheFormatSpellsIt) {
    // Common cells are written by a short way and the others by the long one; each
    // must come out as the format spells it, whichever way it took.
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.setNumber(1, 1, 44820.15);
    ws.setNumber(1, 2, -0.1 - 0.2);
    ws.setText(1, 3, "合计");
    ws.setValue(1, 4, "TRUE");
    ws.setFormula(1, 5, "=if(A1<>0,A1&\"x\",0)");
    ws.setFormula(1, 6, "=A1/0");
    ws.setFormula(1, 7, "=if(A1>1,\"大于\",\"小\")");
    ws.setFormula(1, 8, "=VLOOKUP(A1,A2:B3,2,0)");
    ws.range(2, 1, 2, 2).setBorders(LineStyle::Thin);
    ws.setFormula(1, 9, "=if(A1<>0,2,0)");
    ws.setFormula(1, 10, "=len(A1&\"y\")");
    ws.setNumber(3, 28, 1e20);
    TempDir dir;
    book->saveAs(dir.file("k.xlsx"));
    const std::string sheet = readParts(dir.file("k.xlsx"))["xl/worksheets/sheet1.xml"];
    for (const char* cell : {
             "<c r=\"A1\"><v>44820.15</v></c>",
             "<c r=\"B1\"><v>-0.30000000000000004</v></c>",
             "<c r=\"C1\" t=\"s\"><v>0</v></c>",
             "<c r=\"D1\" t=\"b\"><v>1</v></c>",
             "<c r=\"E1\" t=\"str\"><f>IF(A1&lt;&gt;0,A1&amp;\"x\",0)</f><v>44820.15x</v></c>",
             "<c r=\"F1\" t=\"e\"><f>A1/0</f><v>#DIV/0!</v></c>",
             "<c r=\"G1\" t=\"str\"><f>IF(A1&gt;1,\"大于\",\"小\")</f><v>大于</v></c>",
             "<c r=\"H1\"><f>VLOOKUP(A1,A2:B3,2,0)</f></c>",
             "<c r=\"I1\"><f>IF(A1&lt;&gt;0,2,0)</f><v>2</v></c>",
             "<c r=\"J1\"><f>LEN(A1&amp;\"y\")</f></c>",
             "<c r=\"AB3\"><v>1e+20</v></c>",
         })
        EXPECT_NE(sheet.find(cell), std::string::npos) << cell << "\n" << sheet;
    // The bordered empty cells carry their style and nothing else.
    EXPECT_NE(sheet.find("<row r=\"2\"><c r=\"A2\" s=\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("\"/><c r=\"B2\" s=\""), std::string::npos) << sheet;
}

TEST(Workbook, FormatsWidthsMergesAndPageSetupReadBack) {
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.setColumnWidth(1, 1);
    ws.range("B1:B1").setColumnWidth(3);
    ws.setColumnWidth(3, 2.75);
    ws.setColumnWidth(7, 0);
    ws.setColumnWidth(8, 11.5);
    ws.rows(1, 20).setRowHeight(23.25);
    ws.setRowHeight(1, 25);
    ws.setRowHeight(5, 0);
    ws.range("B1:K20")
        .setFontName("宋体")
        .setFontSize(9)
        .setHorizontalAlignment(HAlign::Left)
        .setVerticalAlignment(VAlign::Center);
    ws.range("B4:K20").setBorders(LineStyle::Thin);
    ws.range("H5:K20").setHorizontalAlignment(HAlign::Right).setNumberFormat("#,##0.00");
    ws.range("F5:G20").setWrapText();
    ws.cells(1, 6)
        .setValue("科目汇总表")
        .setFontSize(16)
        .setBold()
        .setHorizontalAlignment(HAlign::Center);
    ws.range("B22:D22")
        .setFontColor(Rgb::fromColorNumber(32768))
        .setFillColor({255, 255, 0})
        .setItalic()
        .setUnderline();
    ws.range("L2:N2")
        .setBorder(Edge::Top, LineStyle::Medium)
        .setBorder(Edge::Right, LineStyle::Thin);
    ws.setValue(4, 9, "借方");
    ws.range("H4:J4").merge();
    ws.setValue(4, 2, "行号");
    ws.range("B4:B5").merge();
    ws.columns(17, 17).setFontSize(12);
    ws.setValue(30, 17, "x");  // a new cell takes its column's format
    PageSetup ps = ws.pageSetup();
    ps.setPrintTitleRows("1:4");
    ps.setPaperSize(paper::A3);
    ps.setOrientation(Orientation::Landscape);
    ps.setCenterHorizontally(true);
    ps.setZoom(100);
    ps.setLeftMargin(20);
    ps.setRightMargin(20);
    ps.setTopMargin(0);
    ws.setRowPageBreak(33);
    ws.setRowPageBreak(17);
    book->sheet(2).pageSetup().setPrintTitleRows("$1:$5");

    TempDir dir;
    book->saveAs(dir.file("fmt.xlsx"));
    auto again = Workbook::open(dir.file("fmt.xlsx"));
    Worksheet& rs = again->sheet(1);
    EXPECT_DOUBLE_EQ(rs.columnWidth(1), 1);
    EXPECT_DOUBLE_EQ(rs.columnWidth(2), 3);
    EXPECT_DOUBLE_EQ(rs.columnWidth(3), 2.75);
    EXPECT_DOUBLE_EQ(rs.columnWidth(7), 0);
    EXPECT_DOUBLE_EQ(rs.columnWidth(8), 11.5);
    EXPECT_DOUBLE_EQ(rs.columnWidth(20), 8.38);
    EXPECT_DOUBLE_EQ(rs.rowHeight(1), 25);
    EXPECT_DOUBLE_EQ(rs.rowHeight(2), 23.25);
    EXPECT_DOUBLE_EQ(rs.rowHeight(5), 0);
    EXPECT_DOUBLE_EQ(rs.rowHeight(40), 13.5);
    FontInfo title = rs.font(1, 6);
    EXPECT_EQ(title.name, "宋体");
    EXPECT_DOUBLE_EQ(title.size, 16);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(rs.horizontalAlignment(1, 6), HAlign::Center);
    EXPECT_EQ(rs.verticalAlignment(1, 6), VAlign::Center);
    EXPECT_DOUBLE_EQ(rs.font(3, 3).size, 9);
    EXPECT_EQ(rs.border(4, 2, Edge::Left), LineStyle::Thin);
    EXPECT_EQ(rs.border(20, 11, Edge::Bottom), LineStyle::Thin);
    EXPECT_EQ(rs.border(3, 2, Edge::Bottom), LineStyle::None);
    EXPECT_EQ(rs.numberFormat(10, 9), "#,##0.00");
    EXPECT_EQ(rs.horizontalAlignment(10, 9), HAlign::Right);
    EXPECT_TRUE(rs.wrapText(6, 6));
    EXPECT_FALSE(rs.wrapText(6, 5));
    FontInfo green = rs.font(22, 3);
    ASSERT_TRUE(green.color);
    EXPECT_EQ(*green.color, (Rgb{0, 128, 0}));
    EXPECT_TRUE(green.italic);
    EXPECT_TRUE(green.underline);
    EXPECT_EQ(rs.fillColor(22, 2), (Rgb{255, 255, 0}));
    EXPECT_FALSE(rs.fillColor(21, 2));
    EXPECT_EQ(rs.border(2, 12, Edge::Top), LineStyle::Medium);
    EXPECT_EQ(rs.border(2, 12, Edge::Right), LineStyle::None);
    EXPECT_EQ(rs.border(2, 14, Edge::Right), LineStyle::Thin);
    EXPECT_DOUBLE_EQ(rs.font(30, 17).size, 12);
    // Merging moved the middle cell's text to the merged cell.
    EXPECT_EQ(rs.value(4, 8), "借方");
    EXPECT_EQ(rs.value(4, 9), "");
    EXPECT_EQ(rs.mergedRanges(),
              (std::vector<RangeRef>{{4, 8, 4, 10, false, false}, {4, 2, 5, 2, false, false}}));
    PageSetup rps = rs.pageSetup();
    EXPECT_EQ(rps.printTitleRows(), "$1:$4");
    EXPECT_EQ(rps.paperSize(), paper::A3);
    EXPECT_EQ(rps.orientation(), Orientation::Landscape);
    EXPECT_TRUE(rps.centerHorizontally());
    EXPECT_FALSE(rps.centerVertically());
    EXPECT_EQ(rps.zoom(), 100);
    EXPECT_DOUBLE_EQ(rps.leftMargin(), 20);
    EXPECT_DOUBLE_EQ(rps.rightMargin(), 20);
    EXPECT_DOUBLE_EQ(rps.topMargin(), 0);
    EXPECT_DOUBLE_EQ(rps.bottomMargin(), 54);
    EXPECT_EQ(rs.rowPageBreaks(), (std::vector<int>{17, 33}));
    EXPECT_EQ(again->sheet(2).pageSetup().printTitleRows(), "$1:$5");
    EXPECT_EQ(again->sheet(3).pageSetup().printTitleRows(), "");
    auto parts = readParts(dir.file("fmt.xlsx"));
    EXPECT_NE(parts["xl/workbook.xml"].find("<definedName name=\"_xlnm.Print_Titles\" "
                                            "localSheetId=\"0\">Sheet1!$1:$4</definedName>"),
              std::string::npos);

    // Print titles follow their sheet when a sheet is added in front of it.
    again->sheet(2).activate();
    again->addSheet();
    EXPECT_EQ(again->sheet(1).pageSetup().printTitleRows(), "$1:$4");
    EXPECT_EQ(again->sheet(2).pageSetup().printTitleRows(), "");
    EXPECT_EQ(again->sheet(3).pageSetup().printTitleRows(), "$1:$5");
}

TEST(Workbook, APrintoutFittedToPagesKeepsItAndAZoomEndsIt) {
    auto book = Workbook::create();
    Worksheet& ws = book->sheet(1);
    ws.setValue(1, 1, "宽表");
    PageSetup ps = ws.pageSetup();
    EXPECT_EQ(ps.fitToPagesWide(), 0);
    ps.setZoom(100);
    ps.setFitToPages(1, 0);  // one page wide, as many down as the rows need
    EXPECT_THROW(ps.setFitToPages(0, 0), WorkbookError);
    book->sheet(2).pageSetup().setFitToPages(2, 3);
    TempDir dir;
    book->saveAs(dir.file("fit.xlsx"));
    auto again = Workbook::open(dir.file("fit.xlsx"));
    EXPECT_EQ(again->sheet(1).pageSetup().fitToPagesWide(), 1);
    EXPECT_EQ(again->sheet(1).pageSetup().fitToPagesTall(), 0);
    EXPECT_EQ(again->sheet(2).pageSetup().fitToPagesWide(), 2);
    EXPECT_EQ(again->sheet(2).pageSetup().fitToPagesTall(), 3);
    EXPECT_EQ(again->sheet(3).pageSetup().fitToPagesWide(), 0);
    const std::string sheet = readParts(dir.file("fit.xlsx"))["xl/worksheets/sheet1.xml"];
    EXPECT_NE(sheet.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos) << sheet;
    EXPECT_LT(sheet.find("<sheetPr"), sheet.find("<dimension")) << sheet;
    // A zoom set afterwards prints at that zoom again.
    again->sheet(1).pageSetup().setZoom(80);
    EXPECT_EQ(again->sheet(1).pageSetup().fitToPagesWide(), 0);
    EXPECT_EQ(again->sheet(1).pageSetup().zoom(), 80);
}

TEST(Workbook, ErrorsAreReportedNotHidden) {
    TempDir dir;
    EXPECT_THROW(Workbook::open(dir.file("missing.xlsx")), WorkbookError);
    std::string junk = dir.file("junk.xlsx");
    FILE* f = fopen(junk.c_str(), "w");
    fputs("not a zip", f);
    fclose(f);
    EXPECT_THROW(Workbook::open(junk), WorkbookError);
    auto book = Workbook::create();
    EXPECT_THROW(book->save(), WorkbookError);  // never named
    EXPECT_THROW(book->sheet(4), WorkbookError);
    EXPECT_THROW(book->activeSheet().range("A1:"), WorkbookError);
    EXPECT_THROW(book->activeSheet().setColumnWidth(1, -1), WorkbookError);
    EXPECT_THROW(book->activeSheet().pageSetup().setPrintTitleRows("A1:B2"), WorkbookError);
    EXPECT_THROW(book->saveAs(dir.file("no/such/folder/x.xlsx")), WorkbookError);
    book->deleteSheet(3);
    book->deleteSheet(2);
    EXPECT_THROW(book->deleteSheet(1), WorkbookError);
}

TEST(Workbook, SavingInPlaceKeepsTheFilesPermissions) {
    TempDir dir;
    std::string path = dir.file("private.xlsx");
    Workbook::create()->saveAs(path);
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto book = Workbook::open(path);
    book->activeSheet().setValue(1, 1, "x");
    book->save();
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // No temporary file is left beside it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(Workbook, CircularAndVeryLongChainsLeaveTheValueToTheSpreadsheet) {
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.setValue(1, 1, "=A2+1");
    ws.setValue(2, 1, "=A1+1");
    for (int r = 1; r <= 3000; ++r) {
        ws.setValue(r, 2, "1");
        if (r < 3000) ws.setValue(r, 3, "=C" + std::to_string(r + 1) + "+B" + std::to_string(r));
    }
    TempDir dir;
    book->saveAs(dir.file("c.xlsx"));
    auto again = Workbook::open(dir.file("c.xlsx"));
    Worksheet& rs = again->activeSheet();
    EXPECT_EQ(rs.kind(1, 1), CellKind::Unknown);  // saved without a result, not read as empty
    EXPECT_EQ(rs.formula(1, 1), "=A2+1");
    EXPECT_EQ(rs.value(2999, 3), "1");  // the short end of the chain is computed
    EXPECT_EQ(rs.value(2000, 3), "1000");
}

TEST(Workbook, ChainsOfAHundredThousandFormulasAreComputedWhicheverWayTheyRun) {
    // A running balance down a long ledger: column A adds to the cell above, column B to
    // the cell below, so one chain is met from its end and the other from its start.
    constexpr int n = 100000;
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.setNumber(1, 1, 1);
    ws.setNumber(n, 2, 1);
    for (int r = 2; r <= n; ++r) {
        ws.setFormula(r, 1, "A" + std::to_string(r - 1) + "+1");
        ws.setFormula(n + 1 - r, 2, "B" + std::to_string(n + 2 - r) + "+1");
    }
    EXPECT_EQ(ws.value(n, 1), "100000");
    EXPECT_EQ(ws.value(1, 2), "100000");

    TempDir dir;
    book->saveAs(dir.file("chain.xlsx"));
    const std::string sheet = readParts(dir.file("chain.xlsx"))["xl/worksheets/sheet1.xml"];
    EXPECT_NE(sheet.find("<c r=\"A100000\"><f>A99999+1</f><v>100000</v></c>"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"B1\"><f>B2+1</f><v>100000</v></c>"), std::string::npos);

    // Reopened, the chains are the user's: a change at their start runs down both.
    auto again = Workbook::open(dir.file("chain.xlsx"));
    Worksheet& rs = again->activeSheet();
    EXPECT_EQ(rs.value(n, 1), "100000");
    rs.setNumber(1, 1, 5);
    rs.setNumber(n, 2, 5);
    again->save();
    auto third = Workbook::open(dir.file("chain.xlsx"));
    EXPECT_EQ(third->activeSheet().value(n, 1), "100004");
    EXPECT_EQ(third->activeSheet().value(1, 2), "100004");
    EXPECT_EQ(third->activeSheet().value(n / 2, 1), std::to_string(n / 2 + 4));
}

TEST(Workbook, TextThatIsNotUtf8NeverBreaksTheFile) {
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.setValue(1, 1, std::string("ab\xD6") + "c");  // half of a GBK character
    ws.setValue(2, 1, "tab\there\nline\rreturn\x01");
    ws.setValue(3, 1, "<&>\"'");
    TempDir dir;
    book->saveAs(dir.file("u.xlsx"));
    auto again = Workbook::open(dir.file("u.xlsx"));
    EXPECT_EQ(again->activeSheet().value(1, 1),
              "ab\xEF\xBF\xBD"
              "c");
    EXPECT_EQ(again->activeSheet().value(2, 1), "tab\there\nline\rreturn\x01");
    EXPECT_EQ(again->activeSheet().value(3, 1), "<&>\"'");
}

TEST(Workbook, RangeOperationsActOnEveryCell) {
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.range("A1:A3").setValue("2");
    ws.range("B1:B3").setFormula("=A1*10");  // moves with each row, as the spreadsheet does
    EXPECT_EQ(ws.formula(3, 2), "=A3*10");
    EXPECT_EQ(ws.value(3, 2), "20");
    ws.range("A1:C3").setFillColor({1, 2, 3});
    ws.range("A2:B2").clearContents();
    EXPECT_EQ(ws.kind(2, 1), CellKind::Empty);
    EXPECT_EQ(ws.formula(2, 2), "");
    EXPECT_EQ(ws.fillColor(2, 1), (Rgb{1, 2, 3}));  // contents go, formats stay
    ws.range("A1:C3").clearFill();
    EXPECT_FALSE(ws.fillColor(1, 1));
    ws.range("A5:C6").merge();
    ws.range("B6").unmerge();
    EXPECT_TRUE(ws.mergedRanges().empty());
    EXPECT_EQ(ws.range("B4:K10").address(), "$B$4:$K$10");
    EXPECT_EQ(ws.rows(1, 4).address(), "$1:$4");
    // Rows formatted as a whole give their format to cells made later.
    ws.rows(20, 21).setVerticalAlignment(VAlign::Center);
    ws.setValue(21, 7, "x");
    EXPECT_EQ(ws.verticalAlignment(21, 7), VAlign::Center);
    EXPECT_EQ(ws.verticalAlignment(22, 7), VAlign::Bottom);
}

TEST(Workbook, AFormulaFilledOverARangeComputesInEveryCellAsIfWrittenThere) {
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    Worksheet& data = book->sheet(2);
    data.setName("数据");
    for (int r = 1; r <= 6; ++r) {
        ws.setNumber(r, 1, r);            // A: 1..6
        ws.setNumber(r, 2, 10.0 * r);     // B: 10..60
        data.setNumber(r, 1, 100.0 * r);  // 数据!A: 100..600
    }
    ws.range(1, 3, 6, 3).setFormula("=if(A1<>0,B1 / A1,0)");  // C: 10 each
    ws.range(1, 4, 6, 4).setFormula("=$A$1+A1");              // D: 1 + r
    ws.range(1, 5, 6, 5).setFormula("=sum($B$1:B1)");         // E: 10 (1 + ... + r)
    ws.range(1, 6, 6, 6).setFormula("=数据!A1*2+C1");         // F: 200 r + 10
    // Edited and cleared after the fill: the others keep theirs.
    ws.setFormula(3, 3, "=A3+B3");  // 33
    ws.clearValue(4, 3);            // F4 then reads an empty C4
    ws.setText(5, 4, "文字");
    struct Want {
        int row, col;
        const char* formula;
        const char* value;
    } wants[] = {
        {1, 3, "=IF(A1<>0,B1 / A1,0)", "10"},
        {2, 3, "=IF(A2<>0,B2 / A2,0)", "10"},
        {3, 3, "=A3+B3", "33"},
        {4, 3, "", ""},
        {6, 3, "=IF(A6<>0,B6 / A6,0)", "10"},
        {1, 4, "=$A$1+A1", "2"},
        {6, 4, "=$A$1+A6", "7"},
        {5, 4, "", "文字"},
        {1, 5, "=SUM($B$1:B1)", "10"},
        {6, 5, "=SUM($B$1:B6)", "210"},
        {1, 6, "=数据!A1*2+C1", "210"},
        {3, 6, "=数据!A3*2+C3", "633"},
        {4, 6, "=数据!A4*2+C4", "800"},
        {6, 6, "=数据!A6*2+C6", "1210"},
    };
    auto check = [&](Worksheet& s, bool formulas) {
        for (const Want& w : wants) {
            if (formulas) {
                EXPECT_EQ(s.formula(w.row, w.col), w.formula) << w.row << "," << w.col;
            }
            EXPECT_EQ(s.value(w.row, w.col), w.value) << w.row << "," << w.col;
        }
    };
    check(ws, true);

    // A merge moves the upper-left formula's text; it computes where it went.
    ws.setFormula(1, 8, "");
    ws.setFormula(1, 9, "=A2*3");
    ws.range(1, 8, 1, 9).merge();
    EXPECT_EQ(ws.formula(1, 8), "=#REF!");  // A2 one column left of A
    ws.setFormula(2, 10, "=B2*3");
    ws.range(2, 9, 2, 10).merge();
    EXPECT_EQ(ws.formula(2, 9), "=A2*3");
    EXPECT_EQ(ws.value(2, 9), "6");

    // Saved and read back, the values stored beside the formulas are the same.
    TempDir dir;
    book->saveAs(dir.file("fill.xlsx"));
    auto again = Workbook::open(dir.file("fill.xlsx"));
    check(again->activeSheet(), true);
}

TEST(Workbook, ACopiedFormulaMovesAsACopiedCellsFormulaDoes) {
    TempDir dir;
    {
        // A user's formula, read from a file: not one of ours.
        auto made = Workbook::create();
        made->activeSheet().setFormula(1, 5, "=A1*$B$1");
        made->saveAs(dir.file("user.xlsx"));
    }
    auto book = Workbook::open(dir.file("user.xlsx"));
    Worksheet& ws = book->activeSheet();
    for (int r = 1; r <= 4; ++r) {
        ws.setNumber(r, 1, r);       // A
        ws.setNumber(r, 2, 10 * r);  // B
    }
    ws.setFormula(1, 3, "=if(A1<>0,B1 / A1,0)+$A$1");
    ws.setFormula(1, 4, "=A0+1");  // a reference the sheet does not have
    struct Case {
        int fromRow, fromCol, row, col;
        const char* formula;  // at (row, col) afterwards
        const char* value;
    } cases[] = {
        {1, 3, 3, 3, "=IF(A3<>0,B3 / A3,0)+$A$1", "11"},  // 30 / 3 + 1
        {1, 3, 4, 6, "=IF(D4<>0,E4 / D4,0)+$A$1", "1"},   // D4, E4 empty
        {1, 5, 2, 5, "=A2*$B$1", "20"},                   // the user's, moved as text
        {1, 5, 4, 7, "=C4*$B$1", "0"},
        {1, 4, 2, 4, "=A1+1", "2"},  // "A0" moved a row down reads as A1, as text does
        {9, 9, 3, 8, "", ""},        // no formula there: nothing written
    };
    for (const Case& c : cases) {
        ws.copyFormula(c.fromRow, c.fromCol, c.row, c.col);
        EXPECT_EQ(ws.formula(c.row, c.col), c.formula) << c.row << "," << c.col;
        EXPECT_EQ(ws.value(c.row, c.col), c.value) << c.row << "," << c.col;
    }
    // Off the sheet: refused, nothing written.
    EXPECT_THROW(ws.copyFormula(1, 3, 1, 2), WorkbookError);
    EXPECT_EQ(ws.value(1, 2), "10");
    // The source edited after a copy: later copies take the new formula.
    ws.setFormula(1, 3, "=B1-A1");
    ws.copyFormula(1, 3, 2, 3);
    EXPECT_EQ(ws.formula(2, 3), "=B2-A2");
    EXPECT_EQ(ws.value(2, 3), "18");
    EXPECT_EQ(ws.value(3, 3), "11");  // the earlier copy keeps its own
}

TEST(Workbook, CopiedFormulasReadBackAndAreWrittenWhereTheyStand) {
    // Formulas copied from one cell, filled over a range, and a user's formula from a
    // file; each read back as its own text, after edits, a merge and a save.
    TempDir dir;
    {
        auto made = Workbook::create();
        made->activeSheet().setFormula(1, 6, "=A1&\"<件>\"");
        made->saveAs(dir.file("user.xlsx"));
    }
    auto book = Workbook::open(dir.file("user.xlsx"));
    Worksheet& ws = book->activeSheet();
    const int rows = 30000;  // enough for the sheet to be written in several runs
    for (int r = 1; r <= rows; ++r) {
        ws.setNumber(r, 1, r);        // A
        ws.setNumber(r, 2, 3.0 * r);  // B
    }
    ws.setFormula(1, 3, "=if(A1<>0,B1 / A1,0)");
    for (int r = 2; r <= rows; ++r) ws.copyFormula(1, 3, r, 3);  // C: 3 each
    ws.range(1, 4, rows, 4).setFormula("=$B$1&\">\"&C1");        // D: "3>3"
    ws.copyFormula(1, 6, 2, 6);                                  // the user's, moved
    // A long formula, and one edited after its copy.
    std::string longSum = "=A1";
    for (int i = 0; i < 60; ++i) longSum += "+A1";
    ws.setFormula(1, 5, longSum);
    ws.copyFormula(1, 5, 4, 5);
    ws.setFormula(7, 3, "=A7*2");
    // A merge moves a copied formula's text up to the first cell of the range: H11 holds
    // the range's only value.
    ws.copyFormula(1, 3, 11, 8);
    ws.range(10, 7, 11, 8).merge();
    std::string longAt4 = "=A4";
    for (int i = 0; i < 60; ++i) longAt4 += "+A4";
    struct Want {
        int row, col;
        std::string formula, value;
    } wants[] = {
        {1, 3, "=IF(A1<>0,B1 / A1,0)", "3"},
        {2, 3, "=IF(A2<>0,B2 / A2,0)", "3"},
        {7, 3, "=A7*2", "14"},
        {rows, 3, "=IF(A30000<>0,B30000 / A30000,0)", "3"},
        {1, 4, "=$B$1&\">\"&C1", "3>3"},
        {rows, 4, "=$B$1&\">\"&C30000", "3>3"},
        {4, 5, longAt4, "244"},
        {1, 6, "=A1&\"<件>\"", "?"},  // the user's: its result is the stale rules'
        {2, 6, "=A2&\"<件>\"", "2<件>"},
        {10, 7, "=IF(E10<>0,F10 / E10,0)", "0"},
        {11, 8, "", ""},
    };
    auto check = [&](Worksheet& s) {
        for (const Want& w : wants) {
            EXPECT_EQ(s.formula(w.row, w.col), w.formula) << w.row << "," << w.col;
            if (w.value != "?") {
                EXPECT_EQ(s.value(w.row, w.col), w.value) << w.row << "," << w.col;
            }
        }
    };
    check(ws);
    book->saveAs(dir.file("copied.xlsx"));
    // The part holds each formula's text where it stands.
    const std::string sheet = readParts(dir.file("copied.xlsx"))["xl/worksheets/sheet1.xml"];
    for (const char* cell :
         {"<c r=\"C2\"><f>IF(A2&lt;&gt;0,B2 / A2,0)</f><v>3</v></c>",
          "<c r=\"C30000\"><f>IF(A30000&lt;&gt;0,B30000 / A30000,0)</f><v>3</v></c>",
          "<c r=\"D12345\" t=\"str\"><f>$B$1&amp;\"&gt;\"&amp;C12345</f><v>3&gt;3</v></c>",
          "<c r=\"F2\" t=\"str\"><f>A2&amp;\"&lt;件&gt;\"</f><v>2&lt;件&gt;</v></c>"})
        EXPECT_NE(sheet.find(cell), std::string::npos) << cell;
    auto again = Workbook::open(dir.file("copied.xlsx"));
    check(again->activeSheet());
}

// A price's quantity (A) and amount (B) of every kind, and the price as read back ("" for
// an error), worked out by hand. The formulas among them name only rows 1 and 4, which
// hold the same in every block of twelve rows, so the table can be laid down again and
// again. Those the quick way cannot give (text, an error, a formula) go the long way.
namespace {
struct PriceRow {
    const char* a;
    const char* b;
    const char* price;
};
const PriceRow kPriceRows[] = {
    {"4", "10", "2.5"},   {"0", "10", "0"},    {"", "10", "0"},      {"-8", "2", "-0.25"},
    {"TRUE", "3", "3"},   {"'4", "10", "2.5"}, {"件", "10", ""},     {"#N/A", "1", ""},
    {"=A1*2", "16", "2"}, {"=1/0", "5", ""},   {"2", "=B1+B4", "6"}, {"5", "'x", ""},
};
}  // namespace

TEST(Workbook, PricesDownAColumnOfEveryKindOfCellAreComputedOnSave) {
    // A price in C of every row, copied down from C1, over a quantity (A) and an amount
    // (B) of each kind; the rows whose price the quick way cannot give (text, an error, a
    // formula) go the long way. D1 sums the prices, E1 adds one to a price, so formulas
    // name the prices too. Values by hand.
    const auto& rows = kPriceRows;
    const int n = int(std::size(rows));
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    for (int i = 0; i < n; ++i) {
        ws.setValue(i + 1, 1, rows[i].a);
        ws.setValue(i + 1, 2, rows[i].b);
    }
    ws.setFormula(1, 3, "IF(A1<>0,B1 / A1,0)");
    for (int r = 2; r <= n; ++r) ws.copyFormula(1, 3, r, 3);
    ws.setFormula(1, 4, "SUM(C1:C5)");
    ws.setFormula(1, 5, "C4+1");
    TempDir dir;
    book->saveAs(dir.file("prices.xlsx"));
    auto again = Workbook::open(dir.file("prices.xlsx"));
    Worksheet& rs = again->activeSheet();
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(rs.formula(i + 1, 3), "=IF(A" + std::to_string(i + 1) + "<>0,B" +
                                            std::to_string(i + 1) + " / A" + std::to_string(i + 1) +
                                            ",0)");
        if (*rows[i].price)
            EXPECT_EQ(rs.tryValue(i + 1, 3).value_or("none"), rows[i].price) << "row " << i + 1;
        else
            EXPECT_EQ(rs.kind(i + 1, 3), CellKind::Error) << "row " << i + 1;
    }
    EXPECT_EQ(rs.value(1, 4), "5.25");  // 2.5 + 0 + 0 - 0.25 + 3
    EXPECT_EQ(rs.value(1, 5), "0.75");
}

TEST(Workbook, PricesOfALargeSheetAreComputedAsThoseOfASmallOne) {
    // A sheet large enough that its prices are computed on several threads before the
    // evaluator runs: a block of twelve rows of every kind of quantity and amount, laid
    // down 1,700 times (61,200 cells), a price copied down C. Every row read back against
    // the values by hand: a row lost between the threads' runs, or computed twice the
    // wrong way, shows. Totals in F name prices of the first and the last block.
    const auto& rows = kPriceRows;
    const int block = int(std::size(rows)), blocks = 1700, n = block * blocks;
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    for (int r = 1; r <= n; ++r) {
        const PriceRow& row = rows[(r - 1) % block];
        ws.setValue(r, 1, row.a);
        ws.setValue(r, 2, row.b);
        ws.setNumber(r, 4, r);  // a plain number beside, so the rows are of several cells
    }
    ws.setFormula(1, 3, "IF(A1<>0,B1 / A1,0)");
    for (int r = 2; r <= n; ++r) ws.copyFormula(1, 3, r, 3);
    ws.setFormula(1, 6, "SUM(C1:C5)");
    ws.setFormula(2, 6, "SUM(C" + std::to_string(n - 11) + ":C" + std::to_string(n - 7) + ")");
    ws.setFormula(3, 6, "C" + std::to_string(n - 7) + "*10+D" + std::to_string(n));
    TempDir dir;
    book->saveAs(dir.file("large.xlsx"));
    auto again = Workbook::open(dir.file("large.xlsx"));
    Worksheet& rs = again->activeSheet();
    int wrong = 0;
    for (int r = 1; r <= n && wrong < 5; ++r) {
        const PriceRow& row = rows[(r - 1) % block];
        const std::optional<std::string> v = rs.tryValue(r, 3);
        const bool ok = *row.price ? v == std::optional<std::string>(row.price) : !v.has_value();
        if (!ok) {
            ++wrong;
            ADD_FAILURE() << "row " << r << ": " << v.value_or("error") << ", want "
                          << (*row.price ? row.price : "error");
        }
    }
    EXPECT_EQ(rs.value(1, 6), "5.25");  // 2.5 + 0 + 0 - 0.25 + 3
    EXPECT_EQ(rs.value(2, 6), "5.25");
    EXPECT_EQ(rs.value(3, 6), "20430");  // 3 * 10 + 20,400
    EXPECT_EQ(rs.formula(n, 3), "=IF(A" + std::to_string(n) + "<>0,B" + std::to_string(n) + " / A" +
                                    std::to_string(n) + ",0)");
}

TEST(Workbook, AFormulaCopiedDownIsWrittenWithEachRowsNumbers) {
    // One formula at E2, copied down to rows whose numbers grow a digit, and across to F
    // and AB; each cell's text is worked out by hand from where it stands. G holds a
    // formula with text of other than plain characters, H a long one: written as any
    // other formula is.
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.setFormula(2, 5, "=SUM(A$1:A1)+B3-$C$2&\"<>\"");
    ws.setFormula(2, 7, "=A1&\"件\"");
    std::string longText = "=A1";
    for (int i = 0; i < 50; ++i) longText += "+A1";
    ws.setFormula(2, 8, longText);
    const int rows[] = {3, 9, 10, 11, 99, 100, 101, 999, 1000, 100000};
    for (int r : rows)
        for (int c : {5, 7, 8}) ws.copyFormula(2, c, r, c);
    ws.copyFormula(2, 5, 10, 6);
    ws.copyFormula(2, 5, 10, 28);
    TempDir dir;
    book->saveAs(dir.file("down.xlsx"));
    const std::string sheet = readParts(dir.file("down.xlsx"))["xl/worksheets/sheet1.xml"];
    auto sumAt = [](const std::string& col, const std::string& left, const std::string& right,
                    int r) {
        return "<c r=\"" + col + std::to_string(r) + "\" t=\"str\"><f>SUM(" + left + "$1:" + left +
               std::to_string(r - 1) + ")+" + right + std::to_string(r + 1) +
               "-$C$2&amp;\"&lt;&gt;\"</f><v>0&lt;&gt;</v></c>";
    };
    std::vector<std::string> wants = {sumAt("E", "A", "B", 2), sumAt("F", "B", "C", 10),
                                      sumAt("AB", "X", "Y", 10)};
    for (int r : rows) {
        wants.push_back(sumAt("E", "A", "B", r));
        const std::string above = std::to_string(r - 1);
        wants.push_back("<c r=\"G" + std::to_string(r) + "\" t=\"str\"><f>A" + above +
                        "&amp;\"件\"</f>");
        std::string sum = "A" + above;
        for (int i = 0; i < 50; ++i) sum += "+A" + above;
        wants.push_back("<c r=\"H" + std::to_string(r) + "\"><f>" + sum + "</f><v>0</v></c>");
    }
    for (const std::string& want : wants) EXPECT_NE(sheet.find(want), std::string::npos) << want;
    // Read back, each is the formula of its own place.
    auto again = Workbook::open(dir.file("down.xlsx"));
    EXPECT_EQ(again->activeSheet().formula(1000, 5), "=SUM(A$1:A999)+B1001-$C$2&\"<>\"");
    EXPECT_EQ(again->activeSheet().formula(10, 28), "=SUM(X$1:X9)+Y11-$C$2&\"<>\"");
}

TEST(Workbook, TotalsOfColumnsOverTheSameRowsAddEachColumnsOwnCells) {
    // Rows 1..300: B holds r, C holds 2r on even rows only, D a text there and 1000 on
    // odd rows (where C would stand were the row's cells side by side); every third row
    // has E but not B..D, so its cells do not start at B; rows 50..59 are not written.
    // Totals over the same rows share their rows' list; the others are taken apart.
    // Sums by hand: rows 1..300 less the skipped (50..59) and the E-only rows.
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    double b = 0, c = 0, d = 0, b5to7 = 0, e = 0;
    for (int r = 1; r <= 300; ++r) {
        if (r >= 50 && r <= 59) continue;
        if (r % 3 == 0) {
            ws.setNumber(r, 5, 1);
            e += 1;
            continue;
        }
        ws.setNumber(r, 2, r);
        b += r;
        if (r >= 5 && r <= 7) b5to7 += r;
        if (r % 2 == 0) {
            ws.setNumber(r, 3, 2.0 * r);
            c += 2.0 * r;
        }
        if (r % 2 == 0) {
            ws.setText(r, 4, "件");
        } else {
            ws.setNumber(r, 4, 1000);  // where C would stand on a row without C
            d += 1000;
        }
    }
    const double bc = b + c;
    ws.setFormula(302, 2, "SUM(B1:B300)");
    ws.setFormula(302, 3, "SUM(C1:C300)");
    ws.setFormula(302, 4, "SUM(D1:D300)");
    ws.setFormula(302, 5, "SUM(E1:E300)");
    ws.setFormula(302, 6, "SUM(B1:C300)");
    ws.setFormula(302, 7, "SUM(B5:B7)");
    ws.setFormula(302, 8, "SUM(C1:C300)+MAX(B1:B300)");
    TempDir dir;
    book->saveAs(dir.file("totals.xlsx"));
    auto again = Workbook::open(dir.file("totals.xlsx"));
    Worksheet& rs = again->activeSheet();
    const double want[] = {b, c, d, e, bc, b5to7, c + 299};
    for (int col = 2; col <= 8; ++col)
        EXPECT_EQ(rs.value(302, col), std::to_string(static_cast<long long>(want[col - 2]))) << col;
}

TEST(Workbook, BordersOverRowsSomeWrittenSomeNotReachEveryCell) {
    // Rows 2 and 5 hold values (5 starting right of the range), 7 only a height; the
    // others of 1..8 are not written. B1:D8 gets thin borders; the values stay.
    auto book = Workbook::create();
    Worksheet& ws = book->activeSheet();
    ws.setNumber(2, 3, 7);
    ws.setText(5, 6, "右");
    ws.setRowHeight(7, 30);
    ws.range("B1:D8").setBorders(LineStyle::Thin);
    TempDir dir;
    book->saveAs(dir.file("borders.xlsx"));
    auto again = Workbook::open(dir.file("borders.xlsx"));
    Worksheet& rs = again->activeSheet();
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 6; ++c) {
            const bool inside = r <= 8 && c >= 2 && c <= 4;
            for (Edge e : {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right})
                EXPECT_EQ(rs.border(r, c, e), inside ? LineStyle::Thin : LineStyle::None)
                    << r << "," << c;
        }
    EXPECT_EQ(rs.value(2, 3), "7");
    EXPECT_EQ(rs.value(5, 6), "右");
    EXPECT_EQ(rs.rowHeight(7), 30);
}
