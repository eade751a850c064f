// Workbooks in the shapes other producers write them, opened, filled (a text, a number, a
// format) and saved: LibreOffice and openpyxl must read every old value and format of the
// saved file as they read them in the original, and the fill as we wrote it. Both readers
// are skipped where they are not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/workbook/Convert.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ProducerFixtures.h"

using namespace wb;

namespace {

// What one filled cell of Sheet1 must read as afterwards.
struct Expect {
    // An A1-style reference without a sheet name. runCase turns it into a row and column with
    // parseRange for the LibreOffice comparison, and uses it as a JSON key for CompareScript,
    // which puts Sheet1! in front of a key that names no sheet.
    std::string cell;
    const char* shown;     // LibreOffice's text of the cell; nullptr: as in the original
    // An attribute left out here is still compared with the original, so an entry naming just
    // number_format also checks that value, font and stored result did not move. With nullptr the
    // cell stays out of the JSON and is compared with the original throughout.
    const char* openpyxl;  // JSON of the attributes openpyxl must give (see CompareScript)
};

// The table below fills these members by position, so a new member belongs at the end with a
// default, as openpyxl has, or each entry must be changed.
struct Case {
    const char* name;
    // A function rather than a finished book, so that the workbook is built when its test runs and
    // not while the static table is initialised.
    std::function<producer::Book()> book;
    std::function<void(Worksheet&)> fill;
    std::vector<Expect> expect;
    // Our own reading of the saved workbook, and of the parts as saved.
    std::function<void(Worksheet&)> ours;
    // Both maps go from part name to content: the first is read before the fill, from the file in
    // the case's own shape, the second after the save. This and ours may be null, and runCase then
    // passes over them.
    std::function<void(const std::map<std::string, std::string>& original,
                       const std::map<std::string, std::string>& saved)>
        parts;
    bool openpyxl = true;  // openpyxl reads no workbook in the strict namespaces
};

// googletest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A file that is missing gives an empty string, so a reader that wrote nothing shows up as a
// failed comparison and not as a crash.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Walks the text once, with quoted telling whether commas and line breaks are data or separators.
// For example "a ""b""",2 and a line break give one row of two fields, a "b" and 2. Empty input
// gives no rows.
std::vector<std::vector<std::string>> parseCsv(const std::string& all) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < all.size(); ++i) {
        char c = all[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one: it stands for one quote
            // character, and the extra step of i keeps its second half from ending the field.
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
            // A blank line becomes a row with one empty field, so the rows after it keep their
            // numbers.
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field.push_back(c);
        }
    }
    // The last line may lack its line break; its final field is then still pending here, and may
    // be empty, as after "a,".
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
    // A line break at the very end has already opened a row that nothing follows; it is dropped so
    // that rows.size() is the number of lines.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// Row and column count from 1. Anything outside the rows reads as empty, so a sheet that
// LibreOffice writes shorter equals one with blank cells there.
std::string cellOf(const std::vector<std::vector<std::string>>& rows, int row, int col) {
    if (row < 1 || row > static_cast<int>(rows.size())) return {};
    const auto& r = rows[row - 1];
    return col >= 1 && col <= static_cast<int>(r.size()) ? r[col - 1] : std::string();
}

// The first sheet of each file as LibreOffice shows it, in one run of LibreOffice.
std::vector<std::vector<std::vector<std::string>>> libreOfficeSheets(
    const std::vector<std::string>& files, const TempDir& dir) {
    std::string out = dir.file("csv");
    std::filesystem::create_directories(out);
    // The profile lies in the test's own folder, so this run neither shares settings with, nor is
    // handed over to, a LibreOffice already open under the user's profile.
    std::string cmd = "'" + libreOfficeProgram() + "' -env:UserInstallation=file://" +
                      dir.file("profile") +
                      " --headless --norestore --convert-to "
                      "'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
                      out;
    for (const std::string& f : files) cmd += " " + f;
    cmd += " >/dev/null 2>&1";
    // The function goes on after a failure: a CSV that was not made parses to no rows, and the
    // result still has one entry per file, so callers can index it.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<std::vector<std::vector<std::string>>> sheets;
    // Each CSV is found by the stem of its workbook, original.xlsx giving original.csv, so the
    // files of one call need different stems. The sheets come back in the order of files.
    for (const std::string& f : files)
        sheets.push_back(
            parseCsv(slurp(out + "/" + std::filesystem::path(f).stem().string() + ".csv")));
    return sheets;
}

// Compares every cell and row of two workbooks as openpyxl reads them: the value, the
// stored result (data), the number format, bold, italic and size of the font, and row
// heights; an expected cell gives the attributes it must have instead.
const char* const CompareScript = R"(import sys, json, warnings, datetime
warnings.simplefilter('ignore')
import openpyxl
def norm(v):
    if isinstance(v, bool): return v
    if isinstance(v, (int, float)): return float(v)
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)): return v.isoformat()
    return v
def load(path):
    return openpyxl.load_workbook(path), openpyxl.load_workbook(path, data_only=True)
def keys(book):
    out = set()
    for ws in book[0].worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None or c.has_style: out.add(ws.title + '!' + c.coordinate)
        for r, d in ws.row_dimensions.items():
            if d.height is not None: out.add(ws.title + '!row' + str(r))
    return out
def attrs(book, key):
    sheet, ref = key.split('!')
    ws, vs = book[0][sheet], book[1][sheet]
    if ref.startswith('row'):
        return {'height': norm(ws.row_dimensions[int(ref[3:])].height)}
    c = ws[ref]
    return {'value': norm(c.value), 'data': norm(vs[ref].value), 'number_format': c.number_format,
            'bold': bool(c.font.b), 'italic': bool(c.font.i), 'size': norm(c.font.sz)}
orig, saved = load(sys.argv[1]), load(sys.argv[2])
expected = {('Sheet1!' + k if '!' not in k else k): {a: norm(v) for a, v in e.items()}
            for k, e in json.loads(sys.argv[3]).items()}
bad = []
for key in sorted(keys(orig) | keys(saved) | set(expected)):
    was, now, want = attrs(orig, key), attrs(saved, key), expected.get(key, {})
    for a in now:
        w = want.get(a, was[a])
        if now[a] != w: bad.append('%s %s: %r, not %r' % (key, a, now[a], w))
print('\n'.join(bad) if bad else 'OK')
)";

// The module is really imported, since an interpreter without openpyxl is of no use here; an empty
// result tells runCase to leave this reader out.
std::string python() {
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) return {};
    return "/usr/bin/python3";
}

// Inside single quotes the shell leaves the JSON's double quotes alone. A single quote has to
// close the quoting, be escaped and open it again: a'b becomes 'a'\''b'.
std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Writes the book twice, fills and saves one copy through our code, then checks that copy three
// ways: our own reading and the raw parts, LibreOffice's CSV, and openpyxl's attributes. The other
// copy is never opened by our code and gives the values to compare with.
void runCase(const Case& c) {
    TempDir dir;
    producer::Book book = c.book();
    // The readers compare with the same workbook in its plain shape when they cannot
    // read the original itself.
    producer::Book plain = book;
    plain.backslashes = false;
    std::string original = dir.file("original.xlsx"), saved = dir.file("saved.xlsx");
    producer::write(original, plain);
    producer::write(saved, book);
    // Has to be read before the fill, because save() below writes over the same path.
    auto before = readParts(saved);
    {
        // The block ends the first workbook's life before the file is opened again, so what
        // follows reads from the saved file and not from the object that was filled.
        auto wb = Workbook::open(saved);
        c.fill(wb->sheet(1));
        wb->save();
    }
    auto again = Workbook::open(saved);
    if (c.ours) c.ours(again->sheet(1));
    if (c.parts) c.parts(before, readParts(saved));

    if (libreOfficeAvailable()) {
        auto sheets = libreOfficeSheets({original, saved}, dir);
        const auto &was = sheets[0], &now = sheets[1];
        // One row more than either sheet has, so that a lost fill is noticed: if the new row 3 of
        // a two-row book vanished, both sheets would have two rows, and row 3 would still be
        // compared with its expected text.
        size_t rows = std::max(was.size(), now.size()) + 1;
        for (size_t r = 1; r <= rows; ++r)
            for (int col = 1; col <= 8; ++col) {
                // Starts from the original's text and is replaced just where the case expects
                // something else, so cells the fill did not touch are checked for staying as they
                // were.
                std::string want = cellOf(was, int(r), col);
                for (const Expect& e : c.expect)
                    if (e.shown && parseRange(e.cell) && parseRange(e.cell)->row1 == int(r) &&
                        parseRange(e.cell)->col1 == col)
                        want = e.shown;
                EXPECT_EQ(cellOf(now, int(r), col), want)
                    << "LibreOffice, " << cellAddress(int(r), col);
            }
    }
    if (std::string py = python(); !py.empty() && c.openpyxl) {
        std::ofstream(dir.file("compare.py")) << CompareScript;
        // Builds one object such as {"A3":{...},"B3":{...}}; a length above 1 means an entry
        // already follows the brace, so a comma is due.
        std::string json = "{";
        for (const Expect& e : c.expect)
            if (e.openpyxl)
                json +=
                    std::string(json.size() > 1 ? "," : "") + "\"" + e.cell + "\":" + e.openpyxl;
        json += "}";
        std::string cmd = py + " " + dir.file("compare.py") + " " + original + " " + saved + " " +
                          shellQuoted(json) + " > " + dir.file("out.txt") + " 2>&1";
        // The exit status is not needed: error output goes to the same file, so a script that
        // breaks off leaves its traceback there, and the comparison with OK fails and shows it.
        std::system(cmd.c_str());
        EXPECT_EQ(slurp(dir.file("out.txt")), "OK\n") << "openpyxl";
    }
}

// The fill every case gets unless it needs its own: a text and a number in new cells,
// a format on a number the file has.
void fillTextNumberFormat(Worksheet& ws) {
    // Row 3 lies below the rows of the books that use this fill, so its cells are new, while B2
    // already holds 7.
    ws.setValue(3, 1, "新文本");
    // Given as text but expected back as a number: openpyxl must read 42, not "42".
    ws.setValue(3, 2, "42");
    ws.range("B2").setNumberFormat("0.0%");
}
// B2 keeps its value 7 and changes format alone, so 0.0% shows it as 700.0%.
const std::vector<Expect> TextNumberFormat = {
    {"A3", "新文本", R"({"value": "新文本", "data": "新文本"})"},
    {"B3", "42", R"({"value": 42, "data": 42})"},
    {"B2", "700.0%", R"({"number_format": "0.0%"})"},
};

// A bold heading, a number in a format of the file's own, a text and a plain number.
producer::Book formatted() {
    producer::Book b;
    b.strings = {"名称", "旧文本"};
    b.numFmts = R"(<numFmt numFmtId="176" formatCode="#,##0.00"/>)";
    // Appended after the formats the book starts with: in the cells below, s="1" picks the bold
    // font and s="2" the format with id 176.
    b.cellXfs +=
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
        R"(<xf numFmtId="176" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
    b.sheetData =
        R"(<row r="1"><c r="A1" s="1" t="s"><v>0</v></c><c r="B1" s="2"><v>1234.5</v></c></row>)"
        R"(<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>7</v></c></row>)";
    return b;
}

void readsFormatted(Worksheet& ws) {
    EXPECT_EQ(ws.value(1, 1), "名称");
    EXPECT_TRUE(ws.font(1, 1).bold);
    EXPECT_EQ(ws.numberFormat(1, 2), "#,##0.00");
    EXPECT_EQ(ws.value(2, 1), "旧文本");
    EXPECT_EQ(ws.value(3, 1), "新文本");
    EXPECT_EQ(ws.value(3, 2), "42");
    EXPECT_EQ(ws.numberFormat(2, 2), "0.0%");
}

// The XML of one cell element of Sheet1, "" when absent.
std::string cellXml(const std::map<std::string, std::string>& parts, const std::string& ref) {
    // Searches the text instead of parsing it, so that cells can be compared byte for byte. It
    // relies on an unprefixed c element whose first attribute is r.
    auto it = parts.find("xl/worksheets/sheet1.xml");
    if (it == parts.end()) return {};
    const std::string& x = it->second;
    // The closing quote belongs to the pattern: without it a search for B1 would also stop at B10.
    size_t at = x.find("<c r=\"" + ref + "\"");
    if (at == std::string::npos) return {};
    size_t end = x.find("</c>", at);
    size_t selfEnd = x.find("/>", at);
    size_t gt = x.find('>', at);
    // The first "/>" after the cell's start may belong to a later element. The cell closes itself
    // only if that "/>" ends at the first ">", as in <c r="A1" s="1"/>.
    if (selfEnd != std::string::npos && selfEnd + 1 == gt) return x.substr(at, gt + 1 - at);
    return x.substr(at, end + 4 - at);
}

// A column of texts and the user's formulas over them, each with its stored result:
// functions our evaluator does not compute, an error result, INDIRECT, and one it does.
producer::Book storedResults() {
    producer::Book b;
    b.strings = {"x", "y"};
    // The shared string indexes 0, 1, 0 make A1:A3 read x, y, x, so COUNTIF stores 2, and B7,
    // which doubles B1, stores 4. B7 depends on the texts only by way of B1.
    b.sheetData =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><f>COUNTIF(A1:A3,"x")</f><v>2</v></c></row>)"
        R"(<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><f>ROW()</f><v>2</v></c></row>)"
        R"(<row r="3"><c r="A3" t="s"><v>0</v></c><c r="B3"><f>SIN(0)</f><v>0</v></c></row>)"
        R"(<row r="4"><c r="B4" t="e"><f>NA()</f><v>#N/A</v></c></row>)"
        R"(<row r="5"><c r="B5" t="str"><f>_xlfn.TEXTJOIN(",",TRUE,A1:A3)</f><v>x,y,x</v></c></row>)"
        R"(<row r="6"><c r="B6" t="str"><f>INDIRECT("A1")</f><v>x</v></c></row>)"
        R"(<row r="7"><c r="B7"><f>B1*2</f><v>4</v></c></row>)";
    return b;
}

const Case Cases[] = {
    {"PrefixedSharedStringsAndStyles",
     [] {
         producer::Book b = formatted();
         b.sstPrefix = b.stylesPrefix = "x";
         return b;
     },
     fillTextNumberFormat, TextNumberFormat, readsFormatted,
     [](const auto&, const auto& saved) {
         // What we add takes the part's prefix.
         EXPECT_NE(saved.at("xl/sharedStrings.xml").find("<x:si><x:t>新文本</x:t></x:si>"),
                   std::string::npos);
         // The new format gets id 164, the first one past the range kept for built-in formats,
         // although the file's own format already uses 176.
         EXPECT_NE(
             saved.at("xl/styles.xml").find("<x:numFmt numFmtId=\"164\" formatCode=\"0.0%\"/>"),
             std::string::npos);
         // An unprefixed xf would be outside the part's namespace; "<x:xf " does not match this
         // search, so one hit means an element was added without its prefix.
         EXPECT_EQ(saved.at("xl/styles.xml").find("<xf "), std::string::npos);
     }},
    {"StrictNamespaces",
     [] {
         producer::Book b = formatted();
         b.strict = true;
         b.sstPrefix = "x";
         return b;
     },
     fillTextNumberFormat, TextNumberFormat, readsFormatted,
     [](const auto&, const auto& saved) {
         // Goes through the parts one by one, since a single element or relationship written with
         // a transitional namespace would mix the two dialects in one package.
         for (const auto& [name, data] : saved) {
             EXPECT_EQ(data.find("schemas.openxmlformats.org/spreadsheetml"), std::string::npos)
                 << name;
             EXPECT_EQ(data.find("schemas.openxmlformats.org/officeDocument"), std::string::npos)
                 << name;
         }
     },
     false},
    {"DatesFrom1904",
     [] {
         producer::Book b;
         b.workbookPr = "date1904=\"1\"";
         b.strings = {"日期"};
         b.cellXfs +=
             R"(<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
         b.sheetData =
             R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>39385</v></c></row>)";
         return b;
     },
     [](Worksheet& ws) {
         // Checked before the fill changes the cell. Day 0 of this system is 1904-1-1, 1462 days
         // after the other system's, so 39385 here is 40847 there: 2011-10-31.
         EXPECT_EQ(ws.value(1, 2), "2011-10-31");
         ws.setValue(2, 1, "入账");
         ws.setValue(2, 2, "2024-5-27");
         ws.range("B1").setNumberFormat("yyyy/mm/dd");
     },
     {{"A2", "入账", R"({"value": "入账", "data": "入账"})"},
      {"B2", "2024-5-27",
       R"({"value": "2024-05-27T00:00:00", "data": "2024-05-27T00:00:00", "number_format": "yyyy-m-d"})"},
      {"B1", "2011/10/31", R"({"number_format": "yyyy/mm/dd"})"}},
     [](Worksheet& ws) {
         // The fill gave B1 the format yyyy/mm/dd, which LibreOffice shows as 2011/10/31; our
         // value() keeps its own spelling of a date whatever the order and separators of the
         // format.
         EXPECT_EQ(ws.value(1, 2), "2011-10-31");
         EXPECT_EQ(ws.value(2, 2), "2024-5-27");
     },
     [](const auto&, const auto& saved) {
         // The 1900 system's serial for this day is 45439; less 1462 it is 43977. Writing the
         // former would move the date by four years in other readers.
         EXPECT_NE(cellXml(saved, "B2").find("<v>43977</v>"), std::string::npos)
             << cellXml(saved, "B2");
     }},
    {"DateFormatDefinedBelow164",
     [] {
         producer::Book b;
         // The id is below 164 but the file defines it itself, so the cell is known as a date only
         // if this definition is consulted. The format shows no year, yet 45000 must read as the
         // full date 2023-3-15.
         b.numFmts = R"(<numFmt numFmtId="59" formatCode="m/d"/>)";
         b.strings = {"到期"};
         b.cellXfs +=
             R"(<xf numFmtId="59" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
         b.sheetData =
             R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>45000</v></c></row>)"
             R"(<row r="2"><c r="B2"><v>7</v></c></row>)";
         return b;
     },
     fillTextNumberFormat, TextNumberFormat,
     [](Worksheet& ws) {
         EXPECT_EQ(ws.value(1, 2), "2023-3-15");
         EXPECT_EQ(ws.value(2, 2), "7");
     },
     nullptr},
    {"FormulasWithStoredResults",
     storedResults,
     [](Worksheet& ws) {
         // Column D is named by none of the formulas, so their stored results must survive the
         // fill, apart from that of INDIRECT.
         ws.setValue(1, 4, "备注");
         ws.setValue(2, 4, "5");
         ws.range("D2").setNumberFormat("0.00");
     },
     {{"D1", "备注", R"({"value": "备注", "data": "备注"})"},
      {"D2", "5.00", R"({"value": 5, "data": 5, "number_format": "0.00"})"},
      // What INDIRECT names cannot be known, so its result goes with any change.
      {"B6", nullptr, R"({"data": null})"}},
     [](Worksheet& ws) {
         EXPECT_EQ(ws.value(1, 2), "2");
         EXPECT_EQ(ws.value(2, 2), "2");
         EXPECT_EQ(ws.value(3, 2), "0");
         EXPECT_EQ(ws.kind(4, 2), CellKind::Error);
         EXPECT_EQ(ws.value(5, 2), "x,y,x");
         EXPECT_EQ(ws.kind(6, 2), CellKind::Unknown);  // its result dropped, as it should be
         EXPECT_EQ(ws.value(7, 2), "4");
     },
     [](const auto& original, const auto& saved) {
         // Compared as raw XML, so type, formula and result must all stay, including those of
         // functions we could not compute again.
         for (const char* ref : {"B1", "B2", "B3", "B4", "B5", "B7"})
             EXPECT_EQ(cellXml(saved, ref), cellXml(original, ref)) << ref;
         // The t="str" goes together with the result, as it described the value that is no longer
         // there.
         EXPECT_EQ(cellXml(saved, "B6"), "<c r=\"B6\"><f>INDIRECT(\"A1\")</f></c>");
     }},
    {"RowHeightWithoutCustomFlag",
     [] {
         producer::Book b;
         b.strings = {"高行", "自定"};
         // Row 2 has a height without the custom flag, row 3 has the flag, row 5 has a height but
         // no cells, and row 4 is absent until the fill creates it between its neighbours.
         b.sheetData =
             R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
             R"(<row r="2" spans="1:2" ht="30"><c r="A2" t="s"><v>0</v></c><c r="B2"><v>7</v></c></row>)"
             R"(<row r="3" ht="25" customHeight="1"><c r="A3" t="s"><v>1</v></c></row>)"
             R"(<row r="5" ht="40"/>)";
         return b;
     },
     [](Worksheet& ws) {
         ws.setValue(2, 3, "新文本");
         ws.setValue(4, 2, "42");
         ws.range("B2").setNumberFormat("0.0%");
     },
     {{"C2", "新文本", R"({"value": "新文本", "data": "新文本"})"},
      {"B4", "42", R"({"value": 42, "data": 42})"},
      {"B2", "700.0%", R"({"number_format": "0.0%"})"}},
     [](Worksheet& ws) {
         EXPECT_DOUBLE_EQ(ws.rowHeight(2), 30);
         EXPECT_DOUBLE_EQ(ws.rowHeight(3), 25);
         EXPECT_DOUBLE_EQ(ws.rowHeight(5), 40);
         // Row 4 was made by the fill and must not pick up a height from row 3 or row 5.
         EXPECT_DOUBLE_EQ(ws.rowHeight(4), 15);
     },
     [](const auto&, const auto& saved) {
         // The new cell C2 widens spans from 1:2 to 1:3, while ht stays as it was and no
         // customHeight appears.
         EXPECT_NE(
             saved.at("xl/worksheets/sheet1.xml").find("<row r=\"2\" spans=\"1:3\" ht=\"30\">"),
             std::string::npos);
     }},
    {"BackslashesInEntryNames",
     [] {
         producer::Book b = formatted();
         b.backslashes = true;
         return b;
     },
     fillTextNumberFormat, TextNumberFormat, readsFormatted,
     [](const auto&, const auto& saved) {
         // Our save writes the names with forward slashes, so the part is found under its usual
         // name even though the file was opened with backslashes.
         EXPECT_TRUE(saved.count("xl/worksheets/sheet1.xml"));
         for (const auto& [name, data] : saved)
             EXPECT_EQ(name.find('\\'), std::string::npos) << name;
     }},
};

class Producers : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(Producers, ReadersSeeTheOriginalWithTheFillApplied) { runCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Shapes, Producers, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // googletest appends this to the test's name, so the names in the
                             // table must be unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(Producers, AFilledCellTakesTheStoredResultsThatMayDependOnIt) {
    TempDir dir;
    std::string path = dir.file("deps.xlsx");
    producer::write(path, storedResults());
    auto original = readParts(path);
    {
        auto book = Workbook::open(path);
        // A2 turns from y to x. B1 and B5 read it through A1:A3 and B7 reads B1, so the three lose
        // their results; B2, B3 and B4 refer to no cell and keep theirs.
        book->sheet(1).setValue(2, 1, "x");  // COUNTIF, TEXTJOIN and B1*2 count it
        book->save();
    }
    auto saved = readParts(path);
    for (const char* ref : {"B2", "B3", "B4"})
        EXPECT_EQ(cellXml(saved, ref), cellXml(original, ref)) << ref;
    EXPECT_EQ(cellXml(saved, "B1"), "<c r=\"B1\"><f>COUNTIF(A1:A3,\"x\")</f></c>");
    EXPECT_EQ(cellXml(saved, "B5"), "<c r=\"B5\"><f>_xlfn.TEXTJOIN(\",\",TRUE,A1:A3)</f></c>");
    EXPECT_EQ(cellXml(saved, "B7"), "<c r=\"B7\"><f>B1*2</f></c>");  // over a result dropped
    if (!libreOfficeAvailable()) return;
    auto sheets = libreOfficeSheets({path}, dir);
    // With no stored result LibreOffice has to compute: three x in A1:A3 give 3, and B7 doubles
    // that to 6.
    EXPECT_EQ(cellOf(sheets[0], 1, 2), "3");
    EXPECT_EQ(cellOf(sheets[0], 5, 2), "x,x,x");
    EXPECT_EQ(cellOf(sheets[0], 7, 2), "6");
}

TEST(Dates, TypedAndReadInTheWorkbooksOwnDateSystem) {
    // The 1900 rows step over the gap in that system: 1900-2-28 is 59 and the next real day is 61,
    // because serial 60 belongs to a 29 February that did not exist.
    struct Case {
        bool date1904;
        const char* typed;
        const char* stored;  // the serial written; "" when the text stays text
        const char* read;
    } cases[] = {
        {false, "1900-1-1", "1", "1900-1-1"},
        {false, "1900-2-28", "59", "1900-2-28"},
        {false, "1900-3-1", "61", "1900-3-1"},
        {false, "2024-5-27", "45439", "2024-5-27"},
        {true, "1904-1-1", "0", "1904-1-1"},
        {true, "2011-10-31", "39385", "2011-10-31"},
        {true, "2024-5-27", "43977", "2024-5-27"},
        {true, "1903-12-31", "", "1903-12-31"},  // before the system's first day
    };
    // The date system is a setting of the whole workbook, so each one needs a file of its own.
    for (bool date1904 : {false, true}) {
        TempDir dir;
        std::string path = dir.file("dates.xlsx");
        producer::Book b;
        if (date1904) b.workbookPr = "date1904=\"1\"";
        b.cellXfs += R"(<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0"/>)";
        // The day the 1900 system counts that never was, and numbers outside any calendar.
        b.sheetData = R"(<row r="1"><c r="A1" s="1"><v>60</v></c><c r="B1" s="1"><v>-1</v></c>)"
                      R"(<c r="C1" s="1"><v>1E+300</v></c></row>)";
        producer::write(path, b);
        {
            auto book = Workbook::open(path);
            // Row 1 holds the fixture's cells. The typed dates follow from row 2, and the checking
            // loop below must count and skip in the same way to meet the same rows.
            int row = 2;
            for (const Case& c : cases)
                if (c.date1904 == date1904) book->sheet(1).setValue(row++, 1, c.typed);
            book->save();
        }
        auto parts = readParts(path);
        auto book = Workbook::open(path);
        Worksheet& ws = book->sheet(1);
        // The same serial 60 gives two answers: in the 1904 system January has 31 days and
        // February 29, so day 60 counted from 0 is 1 March.
        EXPECT_EQ(ws.value(1, 1), date1904 ? "1904-3-1" : "1900-2-29");
        // A date format cannot turn these into a day, so the plain number is read instead, with
        // 1E+300 spelled 1E300.
        EXPECT_EQ(ws.value(1, 2), "-1");
        EXPECT_EQ(ws.value(1, 3), "1E300");
        int row = 2;
        for (const Case& c : cases) {
            if (c.date1904 != date1904) continue;
            std::string ref = "A" + std::to_string(row);
            // An empty stored marks a date the system cannot count; the cell must then be text and
            // still read back as typed.
            if (*c.stored)
                EXPECT_NE(cellXml(parts, ref).find(std::string("<v>") + c.stored + "</v>"),
                          std::string::npos)
                    << c.typed << ": " << cellXml(parts, ref);
            else
                EXPECT_EQ(ws.kind(row, 1), CellKind::Text) << c.typed;
            EXPECT_EQ(ws.value(row, 1), c.read) << c.typed;
            ++row;
        }
    }
}
