// Formulas a script wrote without their results, computed by the workbook's own evaluator and
// by LibreOffice Calc from the same file: empty cells beside "", 0, text and numbers, & on
// either side, arithmetic, sums and least and greatest over ranges with empty and text cells,
// IF's branches, ROUND of ties, decimals compared to 15 significant digits, text compared
// without case, text read as numbers, truth values and errors.
//
// The figures of the table are LibreOffice's (7.4), made by converting the test's workbook
// with `libreoffice -env:UserInstallation=file:///tmp/lo-profile --headless --convert-to xlsx
// --outdir OUT rules.xlsx` and reading the results it stored; LibreOffice's own test below
// makes them again where it is installed. Where it departs from the spreadsheet's rules the
// program keeps (it has no truth-value type, so TRUE is 1 to it, also in a sum over cells), the
// line gives both, and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Number.h"
#include "platform/workbook/Convert.h"
#include "platform/workbook/Model.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ProducerFixtures.h"
#include "testsupport/TempDir.h"

using namespace wb;

namespace {

// The cells the formulas read, as a script writes them:
//   A1 3, B1 TRUE, C1 "2.5", D1 "abc", E1 "ABC", F1 " 1 ", G1 "1,234.5", H1 "50%", I1 ".",
//   J1 ="" (the empty text), K1 2.675, Y2 10, Z2 empty (no cell);
//   A3:E3 4, "x", TRUE, (empty), -2.5; A4:D4 4, "x", (empty), -2.5.
const char* const kInputs =
    R"(<row r="1"><c r="A1"><v>3</v></c><c r="B1" t="b"><v>1</v></c>)"
    R"(<c r="C1" t="inlineStr"><is><t>2.5</t></is></c><c r="D1" t="inlineStr"><is><t>abc</t></is></c>)"
    R"(<c r="E1" t="inlineStr"><is><t>ABC</t></is></c>)"
    R"(<c r="F1" t="inlineStr"><is><t xml:space="preserve"> 1 </t></is></c>)"
    R"(<c r="G1" t="inlineStr"><is><t>1,234.5</t></is></c><c r="H1" t="inlineStr"><is><t>50%</t></is></c>)"
    R"(<c r="I1" t="inlineStr"><is><t>.</t></is></c><c r="J1"><f>""</f></c>)"
    R"(<c r="K1"><v>2.675</v></c></row>)"
    R"(<row r="2"><c r="Y2"><v>10</v></c></row>)"
    R"(<row r="3"><c r="A3"><v>4</v></c><c r="B3" t="inlineStr"><is><t>x</t></is></c>)"
    R"(<c r="C3" t="b"><v>1</v></c><c r="E3"><v>-2.5</v></c></row>)"
    R"(<row r="4"><c r="A4"><v>4</v></c><c r="B4" t="inlineStr"><is><t>x</t></is></c>)"
    R"(<c r="D4"><v>-2.5</v></c></row>)";

// A value as the test writes it: "n:" and the number's 15-digit text, "s:" and the text,
// "b:TRUE" or "b:FALSE", "e:" and the error; "unknown" where none was computed.
struct Case {
    const char* formula;
    const char* value;
    // LibreOffice's figure where it departs from the rule the program keeps, with why.
    const char* libreOffice = nullptr;
    const char* why = nullptr;
};

const char* const kNoTruthType = "LibreOffice has no truth-value type: TRUE is the number 1";

const std::vector<Case> kCases = {
    // The user's four formulas over an empty Z2, and two decimals compared.
    {"IF(Z2=\"\",Y2,Y2*2)", "n:10"},
    {"IF(Z2<>\"\",2,1)*50", "n:50"},
    {"\"销售\"&Z2", "s:销售"},
    {"Z2&\"号\"", "s:号"},
    {"IF(1.1*3=3.3,1,2)", "n:1"},
    {"IF(0.1+0.2=0.3,1,2)", "n:1"},
    // An empty cell beside "", 0, text and numbers, by each comparison.
    {"Z2=\"\"", "b:TRUE"},
    {"Z2<>\"\"", "b:FALSE"},
    {"Z2=0", "b:TRUE"},
    {"Z2<>0", "b:FALSE"},
    {"Z2>=\"\"", "b:TRUE"},
    {"Z2<\"a\"", "b:TRUE"},
    {"Z2>\"a\"", "b:FALSE"},
    {"Z2<1", "b:TRUE"},
    {"Z2>-1", "b:TRUE"},
    {"Z2<=0", "b:TRUE"},
    {"Z2>0", "b:FALSE"},
    {"Z2=FALSE", "b:TRUE"},
    // The empty text is text: equal to an empty cell and to "", not to 0, no number.
    {"Z2=J1", "b:TRUE"},
    {"J1=\"\"", "b:TRUE"},
    {"J1=0", "b:FALSE"},
    {"J1+1", "e:#VALUE!"},
    {"J1&\"x\"", "s:x"},
    {"\"x\"&J1&\"y\"", "s:xy"},
    // Arithmetic with an empty cell; an empty cell as the value.
    {"Z2+1", "n:1"},
    {"Y2*Z2", "n:0"},
    {"Z2/Y2", "n:0"},
    {"Y2/Z2", "e:#DIV/0!"},
    {"-Z2", "n:0"},
    {"Z2%", "n:0"},
    {"Z2", "n:0"},
    {"IF(TRUE,Z2)&\"x\"", "s:x"},
    // Sums, least and greatest over ranges with empty and text cells.
    {"SUM(A4:D4)", "n:1.5"},
    {"MIN(A4:D4)", "n:-2.5"},
    {"MAX(A4:D4)", "n:4"},
    {"MIN(B4:C4)", "n:0"},
    {"MAX(Z2:Z9)", "n:0"},
    {"SUM(Z2:Z9,Y2)", "n:10"},
    {"SUM((B4),A4)", "n:4"},  // a text reached by reference is passed over
    {"MIN(IF(TRUE,Z2),5)", "n:5"},
    {"MAX(A4:D4,Z2+7)", "n:7"},
    // IF's branches.
    {"IF(A1>2,\"大\",\"小\")", "s:大"},
    {"IF(Z2,1,2)", "n:2"},
    {"IF(J1,1,2)", "e:#VALUE!"},
    {"IF(A1<0,1)", "b:FALSE"},
    {"IF(\"true\",1,2)", "n:1"},
    {"IF(A1>2,Y2,1/0)", "n:10"},
    // ROUND of ties, half away from zero, on the decimal the figure shows.
    {"ROUND(2.675,2)", "n:2.68"},
    {"ROUND(-2.5,0)", "n:-3"},
    {"ROUND(K1*100,0)", "n:268"},
    {"ROUND(1234.5678,-2)", "n:1200"},
    {"ROUND(-1.005,2)", "n:-1.01"},
    {"ROUND(Z2,0)", "n:0"},
    // Decimals compared to 15 significant digits, at the edge too.
    {"0.1+0.2=0.3", "b:TRUE"},
    {"1.1*3=3.3", "b:TRUE"},
    {"1.1*3<>3.3", "b:FALSE"},
    {"3.3-1.1*3", "n:0"},
    {"0.1+0.2-0.3=0", "b:TRUE"},
    {"1E15+0.3=1E15", "b:TRUE"},
    {"1E15+0.3>1E15", "b:FALSE"},
    {"123456789012345.6=123456789012346", "b:TRUE"},
    {"1.00000000000001=1", "b:FALSE"},
    {"1.00000000000001>1", "b:TRUE"},
    {"1.000000000000001=1", "b:TRUE"},
    {"1.000000000000001>1", "b:FALSE"},
    {"1.000000000000001<=1", "b:TRUE"},
    // Text compared without case; text is no number.
    {"D1=E1", "b:TRUE"},
    {"\"a\"<\"B\"", "b:TRUE"},
    {"\"B\">\"a\"", "b:TRUE"},
    {"D1<>\"ABC\"", "b:FALSE"},
    {"\"abc\"<\"abd\"", "b:TRUE"},
    {"\"1\"=1", "b:FALSE"},
    {"\"1\"<1", "b:FALSE"},
    // Text read as a number by arithmetic.
    {"C1+1", "n:3.5"},
    {"F1+1", "n:2"},
    {"G1*2", "n:2469"},
    {"H1+1", "n:1.5"},
    {"I1+1", "e:#VALUE!"},
    {"D1+1", "e:#VALUE!"},
    {"-C1", "n:-2.5"},
    {"\"12,345,678\"+0", "n:12345678"},
    {"\" -1,234 \"+0", "n:-1234"},
    {"\"1,234%\"+0", "n:12.34"},
    {"\"50 %\"+0", "n:0.5"},
    {"\"1e3\"+0", "n:1000"},
    {"\"+4\"+0", "n:4"},
    {"\"5.\"+0", "n:5"},
    {"\"1,00\"+0", "e:#VALUE!"},
    {"\",123\"+0", "e:#VALUE!"},
    {"\"1.5e2%\"+0", "e:#VALUE!"},
    {"ABS(\"-3\")", "n:3"},
    // Truth values in arithmetic.
    {"TRUE+1", "n:2"},
    {"B1*2", "n:2"},
    {"-B1", "n:-1"},
    {"B1+Z2", "n:1"},
    {"A1*TRUE", "n:3"},
    // Errors: the first met, and only IF's branch taken.
    {"1/0", "e:#DIV/0!"},
    {"IF(1,2,1/0)", "n:2"},
    {"\"x\"&1/0", "e:#DIV/0!"},
    {"#N/A+1", "e:#N/A"},
    {"1/0=#N/A", "e:#DIV/0!"},
    // Where LibreOffice departs from the spreadsheet's rules.
    {"TRUE&\"\"", "s:TRUE", "s:1", kNoTruthType},
    {"B1=1", "b:FALSE", "b:TRUE", kNoTruthType},
    {"TRUE>5", "b:TRUE", "b:FALSE", kNoTruthType},
    {"SUM(A3:E3)", "n:1.5", "n:2.5",
     "LibreOffice adds a TRUE cell of a range; a sum over cells passes over truth values"},
    {"SUM(\"3\",TRUE)", "n:4", "e:#VALUE!",
     "LibreOffice refuses a text written among a sum's values; the spreadsheet reads it"},
    {"IF(\"1\",1,2)", "e:#VALUE!", "n:1",
     "LibreOffice takes \"1\" for a condition; only \"TRUE\" and \"FALSE\" are texts of one"},
    {"1E15+1=1E15", "b:TRUE", "b:FALSE",
     "LibreOffice keeps whole numbers apart at 16 digits; both are 1E+15 to 15 digits"},
    {"1.000000000000004=1", "b:TRUE", "b:FALSE",
     "LibreOffice's tolerance is about 14.5 digits; both are 1 to 15 digits"},
    {"(-8)^(1/3)", "e:#NUM!", "n:-2",
     "LibreOffice takes an odd root of a negative base; the spreadsheet gives #NUM!"},
};

constexpr int kFirstRow = 6;  // case i in B(kFirstRow + i)

// The workbook of the cases, every formula without its result.
std::string writeRules(const std::string& path) {
    producer::Book b;
    b.sheetData = kInputs;
    for (size_t i = 0; i < kCases.size(); ++i) {
        const std::string row = std::to_string(kFirstRow + int(i));
        b.sheetData += "<row r=\"" + row + "\"><c r=\"B" + row + "\"><f>" +
                       detail::escapeText(kCases[i].formula) + "</f></c></row>";
    }
    producer::write(path, b);
    return path;
}

std::string valueText(Workbook& book, int row, int col) {
    Worksheet& ws = book.sheet(1);
    const std::optional<detail::FValue> v = book.impl().cellValue(ws.impl(), row, col);
    if (!v) return "unknown";
    switch (v->type) {
        case detail::FValue::Blank:
            return "empty";
        case detail::FValue::Num:
            return "n:" + num::text15(v->num);
        case detail::FValue::Str:
            return "s:" + v->str;
        case detail::FValue::Bool:
            return v->num != 0 ? "b:TRUE" : "b:FALSE";
        case detail::FValue::Err:
            return "e:" + v->str;
    }
    return "?";
}

}  // namespace

TEST(SpreadsheetRules, FormulasWithoutResultsAreComputedAsTheSpreadsheetComputesThem) {
    TempDir dir;
    auto book = Workbook::open(writeRules(dir.file("rules.xlsx")));
    for (size_t i = 0; i < kCases.size(); ++i)
        EXPECT_EQ(valueText(*book, kFirstRow + int(i), 2), kCases[i].value)
            << "=" << kCases[i].formula;
    // What a reader of the sheet sees.
    Worksheet& ws = book->sheet(1);
    EXPECT_EQ(ws.value(kFirstRow, 2), "10");
    EXPECT_EQ(ws.value(kFirstRow + 2, 2), "销售");
    EXPECT_EQ(ws.value(kFirstRow + 6, 2), "True");
    EXPECT_EQ(ws.kind(kFirstRow + 3, 2), CellKind::Text);
}

// The same workbook saved after a change: the formulas' values stored in the file are the
// ones read.
TEST(SpreadsheetRules, TheValuesStoredOnSaveAreTheOnesRead) {
    TempDir dir;
    const std::string path = writeRules(dir.file("rules.xlsx"));
    {
        auto book = Workbook::open(path);
        book->sheet(1).setValue(2, 1, "填");
        book->save();
    }
    auto saved = Workbook::open(path);
    for (size_t i = 0; i < kCases.size(); ++i)
        EXPECT_EQ(valueText(*saved, kFirstRow + int(i), 2), kCases[i].value)
            << "=" << kCases[i].formula;
}

TEST(SpreadsheetRules, LibreOfficeComputesTheSameFigures) {
    if (!libreOfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    std::filesystem::create_directories(dir.file("lo"));
    std::string converted, error;
    ASSERT_TRUE(convertWithLibreOffice(writeRules(dir.file("rules.xlsx")), "xlsx", dir.file("lo"),
                                       converted, &error))
        << error;
    auto book = Workbook::open(converted);
    for (size_t i = 0; i < kCases.size(); ++i) {
        const Case& c = kCases[i];
        EXPECT_EQ(valueText(*book, kFirstRow + int(i), 2), c.libreOffice ? c.libreOffice : c.value)
            << "=" << c.formula << (c.why ? std::string(" (") + c.why + ")" : std::string());
    }
}
