// Formulas a file holds no result for, as scripts write them (openpyxl leaves an empty <v>,
// others none): each reads as the value our evaluator computes for it, as the spreadsheet
// computes it on load, and one it cannot compute is Unknown, never empty. A result the file
// does hold, an empty text among them, is read as it is.
#include <gtest/gtest.h>

#include "platform/workbook/Workbook.h"
#include "testsupport/ProducerFixtures.h"

using namespace wb;

namespace {

// Sheet1: B1 100, B2 23.45, B3 "x"; the formulas below them by column.
producer::Book scriptBook() {
    producer::Book b;
    b.strings = {"x"};
    b.sheetData =
        R"(<row r="1"><c r="B1"><v>100</v></c><c r="C1"><f>100+23.45</f></c>)"
        R"(<c r="D1"><f t="shared" ref="D1:D2" si="0">B1*3</f><v></v></c>)"
        R"(<c r="E1"><f>E2+1</f></c></row>)"
        R"(<row r="2"><c r="B2"><v>23.45</v></c><c r="C2"><f>B1*2</f><v></v></c>)"
        R"(<c r="D2"><f t="shared" si="0"/></c><c r="E2"><f>E1+1</f></c></row>)"
        R"(<row r="3"><c r="B3" t="s"><v>0</v></c><c r="C3"><f>SUM(B1:B2)</f><v></v></c></row>)"
        R"(<row r="4"><c r="C4"><f>C2+C3</f><v></v></c></row>)"
        R"(<row r="5"><c r="C5"><f>VLOOKUP(B1,B1:B2,1,0)</f><v></v></c></row>)"
        R"(<row r="6"><c r="C6"><f>[1]Sheet1!A1</f></c></row>)"
        R"(<row r="7"><c r="C7"><f>'[价目.xlsx]Sheet1'!A1*2</f><v></v></c></row>)"
        R"(<row r="8"><c r="C8"><f>C5*2</f><v></v></c></row>)"
        R"(<row r="9"><c r="C9"><f>缺少的表!A1</f></c></row>)"
        R"(<row r="10"><c r="C10"><f t="array" ref="C10">SUM(B1:B2*2)</f></c></row>)"
        R"(<row r="11"><c r="C11"><f>C10+1</f></c></row>)"
        R"(<row r="12"><c r="C12"><f>IF(B3="x","是","否")</f><v></v></c></row>)"
        R"(<row r="13"><c r="C13" t="str"><f>""</f><v></v></c></row>)"
        R"(<row r="14"><c r="C14"><f>B1*2</f><v>7</v></c></row>)"
        R"(<row r="15"><c r="C15"><f>SUM(C14:C16)</f></c></row>)"
        R"(<row r="16"><c r="C16" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>)";
    return b;
}

struct Read {
    const char* ref;
    const char* what;
    CellKind kind;
    const char* text;  // as value() reads it; none for Unknown and Error
};

// Worked out by hand from B1 = 100, B2 = 23.45.
const Read kReads[] = {
    {"C1", "constants", CellKind::Number, "123.45"},
    {"C2", "a plain cell named", CellKind::Number, "200"},
    {"C3", "a sum", CellKind::Number, "123.45"},
    {"C4", "formulas without results named", CellKind::Number, "323.45"},
    {"D1", "a shared formula's first cell", CellKind::Number, "300"},
    {"D2", "a shared formula's other cell", CellKind::Number, "70.35"},
    {"C12", "a text", CellKind::Text, "是"},
    {"C13", "an empty text stored", CellKind::Text, ""},
    {"C14", "a result stored, not computed again", CellKind::Number, "7"},
    {"C16", "an error stored", CellKind::Error, nullptr},
    {"C5", "a function outside the language", CellKind::Unknown, nullptr},
    {"C6", "another workbook by number", CellKind::Unknown, nullptr},
    {"C7", "another workbook by name", CellKind::Unknown, nullptr},
    {"C8", "a formula over an unknown one", CellKind::Unknown, nullptr},
    {"C9", "a sheet the workbook lacks", CellKind::Unknown, nullptr},
    {"E1", "a circle", CellKind::Unknown, nullptr},
    {"E2", "the circle's other cell", CellKind::Unknown, nullptr},
    {"C10", "an array formula", CellKind::Unknown, nullptr},
    {"C11", "a formula over an array formula", CellKind::Unknown, nullptr},
    {"C15", "a range holding itself", CellKind::Unknown, nullptr},
};

class UnstoredResults : public testing::Test {
protected:
    TempDir dir;
    const std::string path = dir.file("script.xlsx");
    std::unique_ptr<Workbook> book;
    void SetUp() override {
        producer::write(path, scriptBook());
        book = Workbook::open(path);
    }
};

}  // namespace

TEST_F(UnstoredResults, FormulasReadAsComputedOrUnknownNeverEmpty) {
    Worksheet& ws = book->sheet(1);
    for (const Read& r : kReads) {
        const RangeRef at = *parseRange(r.ref);
        EXPECT_EQ(ws.kind(at.row1, at.col1), r.kind) << r.ref << ": " << r.what;
        if (r.text) {
            EXPECT_EQ(ws.value(at.row1, at.col1), r.text) << r.ref << ": " << r.what;
            continue;
        }
        EXPECT_FALSE(ws.tryValue(at.row1, at.col1)) << r.ref << ": " << r.what;
        try {
            ws.value(at.row1, at.col1);
            ADD_FAILURE() << r.ref << " read: " << r.what;
        } catch (const CellValueError& e) {
            const std::string said = e.what();
            const std::string lead = "单元格 " + std::string(r.ref) + " 的";
            EXPECT_EQ(said.rfind(lead, 0), 0u) << said;
            if (r.kind == CellKind::Unknown) {
                EXPECT_NE(said.find("的公式 " + ws.formula(at.row1, at.col1) + " 没有存下结果"),
                          std::string::npos)
                    << said;
            }
        }
    }
    // Nothing was written by reading.
    EXPECT_TRUE(book->saved());
}

// Values computed for reading follow the cells they are computed from.
TEST_F(UnstoredResults, AComputedValueFollowsTheCellsWritten) {
    Worksheet& ws = book->sheet(1);
    EXPECT_EQ(ws.value(4, 3), "323.45");
    ws.setNumber(1, 2, 50);  // B1
    EXPECT_EQ(ws.value(2, 3), "100");
    EXPECT_EQ(ws.value(4, 3), "173.45");  // 100 + 73.45
    ws.setFormula(5, 3, "=B2");           // the unknown C5, made one we compute
    EXPECT_EQ(ws.value(8, 3), "46.9");
    // Saved, each computed value is stored with its formula and read back as stored; the
    // unknown ones stay without a result.
    book->save();
    auto again = Workbook::open(path);
    Worksheet& saved = again->sheet(1);
    EXPECT_EQ(saved.value(4, 3), "173.45");
    EXPECT_EQ(saved.value(8, 3), "46.9");
    EXPECT_EQ(saved.kind(6, 3), CellKind::Unknown);
    EXPECT_EQ(saved.kind(1, 5), CellKind::Unknown);
}

// A running total down a column, each row naming the one above, none with its result: read
// row by row as an import reads a sheet.
TEST(UnstoredResultsInAColumn, EachFormulaNamingTheOneAboveIsReadRowByRow) {
    producer::Book b;
    constexpr int kRows = 3000;
    b.sheetData = R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f>A1</f></c></row>)";
    for (int r = 2; r <= kRows; ++r) {
        const std::string n = std::to_string(r), above = std::to_string(r - 1);
        b.sheetData += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c><c r=\"B" + n +
                       "\"><f>B" + above + "+A" + n + "</f><v></v></c></row>";
    }
    TempDir dir;
    const std::string path = dir.file("running.xlsx");
    producer::write(path, b);
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    for (int r = 1; r <= kRows; ++r) ASSERT_EQ(ws.value(r, 2), std::to_string(r)) << r;
}

// A cell of a shared formula whose first cell, the only one holding the formula's text, the
// file lacks: its kind is Unknown and its refusal names the shared formula by its index, not
// by a formula text it does not have.
TEST(UnstoredResultsShared, ACellOfASharedFormulaWithoutItsFirstCellIsNamedByItsIndex) {
    producer::Book b;
    b.sheetData =
        R"(<row r="1"><c r="B1"><v>100</v></c>)"
        R"(<c r="D1"><f t="shared" ref="D1:D2" si="0">$B$1*3</f></c></row>)"
        R"(<row r="2"><c r="C2"><f t="shared" si="4"/></c><c r="D2"><f t="shared" si="0"/></c>)"
        R"(<c r="E2"><f>B1</f></c></row>)";
    TempDir dir;
    const std::string path = dir.file("orphan.xlsx");
    producer::write(path, b);
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    EXPECT_EQ(ws.kind(2, 3), CellKind::Unknown);
    EXPECT_EQ(ws.formula(2, 3), "");
    EXPECT_EQ(ws.orphanSharedFormula(2, 3), 4);
    try {
        ws.value(2, 3);
        ADD_FAILURE() << "C2 read";
    } catch (const CellValueError& e) {
        EXPECT_STREQ(e.what(),
                     "单元格 C2 属于编号为 4 的共享公式，但文件中缺少写有该公式的首格，"
                     "公式和结果都无从得知，无法读取");
    }
    // The group's other cells, and cells of no group, have their formula.
    EXPECT_EQ(ws.orphanSharedFormula(2, 4), std::nullopt);
    EXPECT_EQ(ws.value(2, 4), "300");
    EXPECT_EQ(ws.orphanSharedFormula(1, 4), std::nullopt);
    EXPECT_EQ(ws.orphanSharedFormula(2, 5), std::nullopt);
    EXPECT_EQ(ws.orphanSharedFormula(1, 2), std::nullopt);
    EXPECT_EQ(ws.orphanSharedFormula(9, 9), std::nullopt);
}
