#pragma once
// Workbooks in the shapes other producers give them, assembled part by part: shared
// strings and styles written with a namespace prefix, the strict namespaces, dates
// counted from 1904, date formats defined under numbers below 164, formulas with stored
// results our evaluator does not compute, rows with a height but no custom-height flag,
// entry names with backslashes; and as scripts write them, every formula without its
// result. One sheet, "Sheet1", in each.
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"
#include "platform/workbook/Xml.h"
#include "testsupport/PackageParts.h"

namespace producer {

struct Book {
    bool strict = false;     // the strict namespaces and relationship types
    std::string workbookPr;  // attributes of <workbookPr>, e.g. date1904="1"
    std::string sstPrefix;   // "x": <x:sst xmlns:x="...">, every element prefixed
    std::string stylesPrefix;
    std::vector<std::string> strings;
    std::string numFmts;  // <numFmt/> elements
    std::string fonts =
        "<font><sz val=\"11\"/><name val=\"宋体\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"宋体\"/></font>";
    std::string cellXfs =
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    std::string sheetData;  // the rows of Sheet1
    bool backslashes = false;
};

// Every element tag of xml (written without prefixes) with the prefix px.
inline std::string prefixed(const std::string& xml, const std::string& px) {
    if (px.empty()) return xml;
    std::string out;
    for (size_t i = 0; i < xml.size(); ++i) {
        out.push_back(xml[i]);
        if (xml[i] != '<' || i + 1 >= xml.size()) continue;
        if (xml[i + 1] == '/') {
            out += '/' + px + ':';
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(xml[i + 1]))) {
            out += px + ':';
        }
    }
    return out;
}

inline void write(const std::string& path, const Book& b) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const std::string main = b.strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main"
                                      : "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel =
        b.strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships"
                 : "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    std::map<std::string, std::string> p;
    p["[Content_Types].xml"] =
        decl +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
        ct +
        "sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
        ct +
        "worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"" +
        ct +
        "styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" +
        ct + "sharedStrings+xml\"/></Types>";
    p["_rels/.rels"] =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel +
        "/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    p["xl/workbook.xml"] = decl + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                           "\"><workbookPr " + b.workbookPr +
                           "/><bookViews><workbookView activeTab=\"0\"/></bookViews>"
                           "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                           "<calcPr calcId=\"191029\"/></workbook>";
    p["xl/_rels/workbook.xml.rels"] =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel +
        "/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" +
        rel +
        "/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" +
        rel +
        "/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/></Relationships>";
    // The root of a part, with its namespace declared for the prefix px.
    auto root = [&](const std::string& px, const std::string& name, const std::string& attrs,
                    const std::string& body) {
        std::string tag = px.empty() ? name : px + ":" + name;
        std::string ns =
            px.empty() ? " xmlns=\"" + main + "\"" : " xmlns:" + px + "=\"" + main + "\"";
        return "<" + tag + ns + attrs + ">" + prefixed(body, px) + "</" + tag + ">";
    };
    p["xl/styles.xml"] =
        decl + root(b.stylesPrefix, "styleSheet", "",
                    (b.numFmts.empty() ? "" : "<numFmts>" + b.numFmts + "</numFmts>") + "<fonts>" +
                        b.fonts +
                        "</fonts><fills><fill><patternFill patternType=\"none\"/></fill><fill>"
                        "<patternFill patternType=\"gray125\"/></fill></fills>"
                        "<borders><border><left/><right/><top/><bottom/><diagonal/></border>"
                        "</borders><cellStyleXfs><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                        "borderId=\"0\"/></cellStyleXfs><cellXfs>" +
                        b.cellXfs +
                        "</cellXfs><cellStyles><cellStyle name=\"Normal\" xfId=\"0\" "
                        "builtinId=\"0\"/></cellStyles>");
    std::string sis;
    for (const std::string& s : b.strings) sis += "<si><t>" + s + "</t></si>";
    std::string count = std::to_string(b.strings.size());
    p["xl/sharedStrings.xml"] =
        decl +
        root(b.sstPrefix, "sst", " count=\"" + count + "\" uniqueCount=\"" + count + "\"", sis);
    p["xl/worksheets/sheet1.xml"] =
        decl + "<worksheet xmlns=\"" + main + "\" xmlns:r=\"" + rel +
        "\"><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>" +
        b.sheetData +
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/></worksheet>";
    if (b.backslashes) {
        std::map<std::string, std::string> q;
        for (auto& [name, data] : p) {
            std::string n = name;
            for (char& c : n)
                if (c == '/') c = '\\';
            q[n] = data;
        }
        p = q;
    }
    writeParts(path, p);
}

// A library that writes the package and computes nothing leaves every formula without its
// result: openpyxl as an empty <v></v>, others with no <v> at all. A spreadsheet computes
// such formulas when it opens the file.
enum class Result { EmptyValue, NoValue };

// Rows from A1 as a script writes them: "=..." a formula without its result, text that
// reads whole as a number a number, anything else an inline text; "" no cell.
inline void writeScript(const std::string& path, const std::vector<std::vector<std::string>>& rows,
                        Result result = Result::EmptyValue) {
    Book b;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string number = std::to_string(r + 1);
        b.sheetData += "<row r=\"" + number + "\">";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& typed = rows[r][c];
            if (typed.empty()) continue;
            const std::string ref = wb::columnLetters(int(c) + 1) + number;
            char* end = nullptr;
            std::strtod(typed.c_str(), &end);
            if (typed[0] == '=')
                b.sheetData += "<c r=\"" + ref + "\"><f>" +
                               wb::detail::escapeText(typed.substr(1)) + "</f>" +
                               (result == Result::EmptyValue ? "<v></v>" : "") + "</c>";
            else if (*end == '\0')
                b.sheetData += "<c r=\"" + ref + "\" t=\"n\"><v>" + typed + "</v></c>";
            else
                b.sheetData += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" +
                               wb::detail::escapeText(typed) + "</t></is></c>";
        }
        b.sheetData += "</row>";
    }
    write(path, b);
}

}  // namespace producer
