// Filling a user's workbook in place: only the cells written and the parts they need
// change; every other part comes back byte for byte.
#include <gtest/gtest.h>

#include <set>

#include "Fixtures.h"
#include "platform/workbook/Workbook.h"

using namespace wb;

namespace {

// Parts that filling cells may rewrite; every other part must stay as it was.
const std::set<std::string> MayChange = {
    "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",       "xl/styles.xml",
    "xl/workbook.xml",          "xl/_rels/workbook.xml.rels", "[Content_Types].xml"};

// The fill every fixture gets: a number as text, an apostrophe text, a mark, one of
// our formulas.
void fill(Worksheet& ws) {
    // B2 arrives as a string yet must be stored as a number, since =B2*2 below and the fixtures'
    // own formulas over B2 are computed from it.
    ws.setValue(2, 2, "100");
    // The leading apostrophe makes the cell text and is not part of the value: expectFilledCells
    // reads back 200 with kind Text.
    ws.setValue(3, 2, "'200");
    ws.setValue(6, 5, "√");
    ws.setValue(6, 1, "=B2*2");
}

// Walks the parts of before, so a dropped or altered part is reported but a newly added one is
// not. A failed ASSERT_NE leaves just this helper; the calling test carries on.
void expectUntouchedPartsSame(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
    for (const auto& [name, data] : before) {
        // The calculation chain is passed over because a fill can put its list of formula cells
        // out of date; the hand-made test checks separately that it is gone.
        if (MayChange.count(name) || name == "xl/calcChain.xml") continue;
        auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name << " was dropped";
        // Comparing to a bool keeps a failure from printing whole parts, image bytes among them.
        EXPECT_TRUE(it->second == data) << name << " changed";
    }
}

// Meant for a freshly reopened book: it checks the cells from fill and also what both fixtures had
// before it, the title, the merge and the hidden column.
void expectFilledCells(Worksheet& ws) {
    EXPECT_EQ(ws.kind(2, 2), CellKind::Number);
    EXPECT_EQ(ws.value(2, 2), "100");
    EXPECT_EQ(ws.kind(3, 2), CellKind::Text);
    EXPECT_EQ(ws.value(3, 2), "200");
    EXPECT_EQ(ws.value(6, 5), "√");
    EXPECT_EQ(ws.formula(6, 1), "=B2*2");
    // The result is stored beside the formula: the new B2 times 2, 100 * 2 = 200.
    EXPECT_EQ(ws.value(6, 1), "200");
    EXPECT_EQ(ws.value(1, 1), "标题");
    // Row 1, column 1 to row 1, column 3, which is A1:C1.
    EXPECT_EQ(ws.mergedRanges(), (std::vector<RangeRef>{{1, 1, 1, 3, false, false}}));
    // A hidden column reads as width 0, even though the hand-made file stores 9.140625 for it.
    EXPECT_DOUBLE_EQ(ws.columnWidth(4), 0);
}

}  // namespace

TEST(FillInPlace, HandMadeWorkbookKeepsWhatItDoesNotTouch) {
    TempDir dir;
    std::string path = dir.file("hand.xlsx");
    fixture::writeHandMade(path);
    auto before = readParts(path);

    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    // Formula cells read their stored results; errors, booleans, rich text as the
    // spreadsheet's Value gives them.
    EXPECT_EQ(ws.value(4, 2), "30");
    // C3 holds only a link to the shared formula that C2 carries as B2*2; one row down that reads
    // B3*2, with 40 as its stored result.
    EXPECT_EQ(ws.value(3, 3), "40");
    EXPECT_EQ(ws.formula(3, 3), "=B3*2");
    EXPECT_FALSE(ws.tryValue(4, 3));
    EXPECT_EQ(ws.value(5, 1), "红色字");
    EXPECT_EQ(ws.value(5, 2), " 前后空格 ");
    EXPECT_EQ(ws.value(5, 3), "True");
    EXPECT_EQ(book->sheet(2).value(1, 1), "名称");
    EXPECT_EQ(book->sheet(2).value(2, 1), "xy");
    // Row 5 and column C are the last with cells. The hidden column D has a width entry but no
    // cell, so it does not count.
    EXPECT_EQ(ws.usedRowCount(), 5);
    EXPECT_EQ(ws.usedColumnCount(), 3);
    // sheet(2) counts from 1, while the defined name's localSheetId of 1 counts from 0; both mean
    // Data.
    EXPECT_EQ(book->sheet(2).pageSetup().printTitleRows(), "$1:$2");
    EXPECT_DOUBLE_EQ(ws.rowHeight(1), 20.25);
    EXPECT_DOUBLE_EQ(ws.font(1, 1).size, 14);

    fill(ws);
    // Writing over the first cell of a shared formula gives the others their own.
    ws.setValue(2, 3, "5");
    EXPECT_EQ(ws.formula(3, 3), "=B3*2");
    book->save();

    auto after = readParts(path);
    expectUntouchedPartsSame(before, after);
    // C2 is now a number and A6 a new formula, so the old chain no longer matches the sheet. The
    // part, its content type and its relationship must go together, or an entry would name a part
    // the package does not have.
    EXPECT_EQ(after.count("xl/calcChain.xml"), 0u);
    EXPECT_EQ(after["[Content_Types].xml"].find("calcChain"), std::string::npos);
    EXPECT_EQ(after["xl/_rels/workbook.xml.rels"].find("calcChain"), std::string::npos);
    // The fixture's calcPr lacks this attribute, so the save added it; it asks the spreadsheet
    // program to recalculate on opening.
    EXPECT_NE(after["xl/workbook.xml"].find("fullCalcOnLoad=\"1\""), std::string::npos);
    const std::string& sheet = after["xl/worksheets/sheet1.xml"];
    // The stored results follow the fill: C3 takes the text 200 as a number, giving 400; B4 is 100
    // because SUM skips the text in B3; C4 still divides by zero. The other strings are markup
    // that must survive the rewriting of the sheet part.
    for (const char* kept :
         {"<drawing r:id=\"rId1\"/>", "<unknown xmlns=\"urn:test\">kept</unknown>",
          "x14ac:dyDescent=\"0.25\"", "<pageSetup paperSize=\"9\" orientation=\"portrait\"/>",
          "<c r=\"C3\"><f>B3*2</f><v>400</v></c>", "<c r=\"B4\"><f>SUM(B2:B3)</f><v>100</v></c>",
          "<c r=\"C4\" t=\"e\"><f>B4/0</f><v>#DIV/0!</v></c>"})
        EXPECT_NE(sheet.find(kept), std::string::npos) << kept << "\n" << sheet;
    // This part may be rewritten, but the red run must keep its own formatting and not be
    // flattened into plain text.
    EXPECT_NE(after["xl/sharedStrings.xml"].find(
                  "<r><rPr><color rgb=\"FFFF0000\"/></rPr><t>红色</t></r>"),
              std::string::npos);

    auto again = Workbook::open(path);
    expectFilledCells(again->sheet(1));
    EXPECT_EQ(again->sheet(1).value(2, 3), "5");
    EXPECT_EQ(again->sheet(1).value(5, 1), "红色字");
    EXPECT_DOUBLE_EQ(again->sheet(1).font(1, 1).size, 14);
    // A second save without changes writes the same parts again.
    again->save();
    auto third = readParts(path);
    // Comparing whole maps also catches added parts, which expectUntouchedPartsSame does not
    // report.
    EXPECT_TRUE(third == after);
}

TEST(FillInPlace, LibreOfficeWorkbookKeepsWhatItDoesNotTouch) {
    TempDir dir;
    std::string path = fixture::writeByLibreOffice(dir.path());
    if (path.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    auto before = readParts(path);
    // Without an image and a drawing in the source file, the later comparison would pass while
    // showing nothing about them.
    ASSERT_TRUE(before.count("xl/media/image1.png"));
    ASSERT_TRUE(before.count("xl/drawings/drawing1.xml"));

    auto book = Workbook::open(path);
    EXPECT_EQ(book->sheetNames(), (std::vector<std::string>{"报表", "Data", "Sheet3"}));
    Worksheet& ws = book->sheet(1);
    EXPECT_EQ(ws.value(4, 2), "30");
    EXPECT_EQ(ws.value(2, 3), "20");
    EXPECT_EQ(ws.formula(4, 2), "=SUM(B2:B3)");
    EXPECT_EQ(ws.value(2, 1), "年");
    EXPECT_TRUE(ws.font(1, 1).bold);
    EXPECT_EQ(ws.border(1, 1, Edge::Top), LineStyle::Thin);
    fill(ws);
    book->save();

    auto after = readParts(path);
    expectUntouchedPartsSame(before, after);
    EXPECT_NE(after["xl/worksheets/sheet1.xml"].find("<drawing r:id=\"rId1\"/>"),
              std::string::npos);
    auto again = Workbook::open(path);
    expectFilledCells(again->sheet(1));
    EXPECT_EQ(again->sheet(2).value(1, 2), "1.5");
}

// One input changes from 5 to 7 in a reopened book, and the results must follow from sheet to
// sheet: 7 + 1 = 8, 7 * 2 = 14, then 14 + 1 = 15.
TEST(FillInPlace, UsersFormulasOverFilledCellsAreBroughtUpToDate) {
    TempDir dir;
    std::string path = dir.file("users.xlsx");
    {
        auto book = Workbook::create();
        book->sheet(1).setValue(1, 1, "5");
        book->sheet(1).setValue(1, 2, "=A1+1");
        book->sheet(2).setValue(1, 1, "=Sheet1!A1*2");
        // The evaluator does not compute VLOOKUP, so this cell is saved with its formula but no
        // result.
        book->sheet(2).setValue(1, 2, "=VLOOKUP(5,Sheet1!A1:B1,2,0)");
        book->sheet(3).setValue(1, 1, "=Sheet2!A1+1");
        // This formula refers to no cell, so the change on Sheet1 must leave its sheet's part byte
        // for byte the same.
        book->addSheetAt(4).setValue(1, 1, "=1+1");
        book->saveAs(path);
    }
    auto before = readParts(path);
    auto book = Workbook::open(path);  // the formulas are now the user's
    EXPECT_EQ(book->sheet(2).value(1, 1), "10");
    EXPECT_EQ(book->sheet(2).kind(1, 2), CellKind::Unknown);  // never computed by us
    book->sheet(1).setValue(1, 1, "7");
    book->save();
    auto after = readParts(path);
    EXPECT_TRUE(after["xl/worksheets/sheet4.xml"] == before["xl/worksheets/sheet4.xml"]);
    auto again = Workbook::open(path);
    EXPECT_EQ(again->sheet(1).value(1, 2), "8");
    EXPECT_EQ(again->sheet(2).value(1, 1), "14");  // names the changed sheet
    EXPECT_EQ(again->sheet(3).value(1, 1), "15");  // names a sheet that names it
    EXPECT_EQ(again->sheet(2).kind(1, 2), CellKind::Unknown);
    EXPECT_EQ(again->sheet(2).formula(1, 2), "=VLOOKUP(5,Sheet1!A1:B1,2,0)");
}

TEST(FillInPlace, PrefixedPartsWithoutStylesOrStringsGetWhatTheyNeed) {
    // Some generators write every element with a prefix and leave out the optional
    // styles and shared-strings parts.
    TempDir dir;
    std::string path = dir.file("prefixed.xlsx");
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // The sheet must be found through its relationship: its sheetId 7 and id R9 say nothing of its
    // position, and the target starts at the package root. The cells carry no r attribute, so they
    // are placed by order, as A1 and B1.
    writeParts(
        path,
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
         {"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"R1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<x:workbook xmlns:x=\"" + main +
              "\" "
              "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<x:sheets><x:sheet name=\"数据\" sheetId=\"7\" "
              "rel:id=\"R9\"/></x:sheets></x:workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"R9\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", "<x:worksheet xmlns:x=\"" + main +
                                          "\"><x:sheetData><x:row><x:c><x:v>1</x:v></x:c><x:c "
                                          "t=\"inlineStr\"><x:is><x:t>名</x:t></x:is></x:c></x:row>"
                                          "</x:sheetData></x:worksheet>"}});
    auto book = Workbook::open(path);
    Worksheet& ws = book->activeSheet();
    EXPECT_EQ(ws.name(), "数据");
    EXPECT_EQ(ws.value(1, 1), "1");
    EXPECT_EQ(ws.value(1, 2), "名");
    // The next steps each need something the file lacks: shared strings for the text, styles for
    // bold, a defined name for the print titles.
    ws.setValue(2, 1, "文字");
    ws.range("A2:B2").merge().setBold();
    ws.pageSetup().setPrintTitleRows("1:1");
    book->addSheet().setValue(1, 1, "=数据!A1+1");
    book->save();

    auto again = Workbook::open(path);
    // The added sheet went in front of the existing one, so the original is now sheet 2.
    EXPECT_EQ(again->sheetNames(), (std::vector<std::string>{"Sheet1", "数据"}));
    Worksheet& rs = again->sheet(2);
    EXPECT_EQ(rs.value(2, 1), "文字");
    EXPECT_TRUE(rs.font(2, 1).bold);
    EXPECT_EQ(rs.value(1, 2), "名");
    EXPECT_EQ(rs.pageSetup().printTitleRows(), "$1:$1");
    EXPECT_EQ(again->sheet(1).value(1, 1), "2");
    auto parts = readParts(path);
    // New elements must take the file's x: prefix, as there is no default namespace here to place
    // them in. The bold style gets index 1, after the default style 0.
    EXPECT_NE(
        parts["xl/worksheets/sheet1.xml"].find("<x:row r=\"2\"><x:c r=\"A2\" s=\"1\" t=\"s\">"),
        std::string::npos)
        << parts["xl/worksheets/sheet1.xml"];
    EXPECT_NE(parts["xl/workbook.xml"].find("rel:id=\"R"), std::string::npos);
    EXPECT_TRUE(parts.count("xl/sharedStrings.xml"));
    EXPECT_TRUE(parts.count("xl/styles.xml"));
    EXPECT_NE(parts["xl/workbook.xml"].find("'数据'!$1:$1"), std::string::npos)
        << parts["xl/workbook.xml"];
}
