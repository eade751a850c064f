/*
 * Builds the .xlsx files that the fill tests open, change and save again. The hand-made one is a
 * map from part name to content, handed to writeParts in one go; its parts refer to each other by
 * relationship id, by path and by position in a list, so a change to one part often needs a
 * matching change in another. The other is flat OpenDocument text that LibreOffice converts, which
 * gives a file with a real program's own markup. The tests check exact values, stored results and
 * markup from both, so edits here must be carried over to them.
 */
#pragma once
// Workbooks made by the tests: one assembled part by part the way spreadsheet programs
// write them (drawing with an image, calculation chain, shared formula, rich text,
// hidden column, merges, print titles), and, where LibreOffice is installed, one saved
// by LibreOffice itself from a flat OpenDocument text.
#include <fstream>
#include <map>
#include <string>

#include "platform/workbook/Convert.h"
#include "testsupport/PackageParts.h"

namespace fixture {

// A 1x1 PNG.
inline std::string pngBytes() {
    // The element type is unsigned because values above 0x7F would be a narrowing error in a
    // braced list of signed char.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
        0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed because the data contains zero bytes: built from the pointer alone, the
    // string would end at the first of them, after 8 bytes.
    return std::string(reinterpret_cast<const char*>(png), sizeof png);
}
// The image in the form flatOds needs, since XML text cannot hold raw bytes. The two adjacent
// literals join into one string with no break between them.
inline const char* pngBase64() {
    return "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/"
           "iZk9HQAAAABJRU5ErkJggg==";
}

// Sheet 1 "报表": A1 "标题" merged over A1:C1 (bold, bordered), column D hidden,
// B2 10, B3 20, B4 =SUM(B2:B3) stored 30, C2:C3 the shared formula B2*2 (20, 40),
// A5 rich text "红色字", an image in a drawing; sheet 2 "Data" with print titles 1:2.
inline void writeHandMade(const std::string& path) {
    // Goes in front of each XML part below; the image is the one part without it.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // Shared by the workbook and both sheets, whose r:id attributes need the second namespace.
    // There is no space at either end, so whatever is joined on must bring its own, as the first
    // sheet does before xmlns:mc.
    const std::string ns =
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // Keys are part names without a leading slash, the same form in which the tests look parts up.
    std::map<std::string, std::string> p;
    // A part gets its type from an Override with its full name, here with a leading slash, or else
    // from the Default for its extension. The image and the .rels parts rely on the defaults. A
    // part added to the map needs one or the other. The calcChain entry is here so that a test can
    // check it goes away together with its part.
    p["[Content_Types].xml"] =
        decl +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/"
        ">"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/"
        ">"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/"
        ">"
        "<Override PartName=\"/xl/drawings/drawing1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
        "<Override PartName=\"/docProps/app.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
        "</Types>";
    // The entry point of the package: a reader finds the workbook through the officeDocument
    // relationship. Targets here are relative to the package root.
    p["_rels/.rels"] =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "extended-properties\" Target=\"docProps/app.xml\"/>"
        "</Relationships>";
    // Filling cells has no reason to touch this part, so it must come back byte for byte,
    // application name included.
    p["docProps/app.xml"] =
        decl +
        "<Properties "
        "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "extended-properties\"><Application>Test Writer</Application></Properties>";
    // Each sheet's r:id is looked up in workbook.xml.rels below. localSheetId counts sheets from
    // 0, so 1 ties the print titles to Data, the second sheet. calcPr has no fullCalcOnLoad, which
    // lets the test tell that the save added it.
    p["xl/workbook.xml"] =
        decl + "<workbook " + ns +
        "><workbookPr/><bookViews><workbookView xWindow=\"0\" yWindow=\"0\" windowWidth=\"16384\" "
        "windowHeight=\"8192\" activeTab=\"0\"/></bookViews>"
        "<sheets><sheet name=\"报表\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Data\" "
        "sheetId=\"2\" r:id=\"rId2\"/></sheets>"
        "<definedNames><definedName name=\"_xlnm.Print_Titles\" "
        "localSheetId=\"1\">Data!$1:$2</definedName></definedNames>"
        "<calcPr calcId=\"191029\"/></workbook>";
    // The ids must match the r:id values in workbook.xml, and the targets are relative to xl/. Ids
    // are local to their .rels part: rId1 is the first sheet here, the drawing in the sheet's own
    // relationships and the image in the drawing's. Styles, shared strings and the calculation
    // chain are found by relationship type, with no r:id naming them.
    p["xl/_rels/workbook.xml.rels"] =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId4\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId5\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
        "Target=\"calcChain.xml\"/>"
        "</Relationships>";
    // Entries are referred to by position from 0. A cell with s="1" takes the second xf of
    // cellXfs, which picks font 1 (bold, 14 points) and border 1 (thin on four sides) and centres
    // the text. Inserting an entry ahead of others would shift those numbers and restyle the
    // cells, so new ones belong at the end, with the count attribute raised to match.
    p["xl/styles.xml"] =
        decl +
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family "
        "val=\"2\"/><scheme val=\"minor\"/></font>"
        "<font><b/><sz val=\"14\"/><name val=\"宋体\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
        "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color "
        "auto=\"1\"/></right>"
        "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color "
        "auto=\"1\"/></bottom><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" "
        "applyBorder=\"1\"><alignment horizontal=\"center\"/></xf></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles></styleSheet>";
    // Cells name these strings by position from 0: A1 uses 0, A5 the rich text at 1, B5 uses 2 and
    // A2 uses 3. The rich text is two runs, a red one and a plain one, that read as one value.
    // xml:space="preserve" marks the spaces around string 2 as part of the text.
    p["xl/sharedStrings.xml"] =
        decl +
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"4\" "
        "uniqueCount=\"4\">"
        "<si><t>标题</t></si><si><r><rPr><color "
        "rgb=\"FFFF0000\"/></rPr><t>红色</t></r><r><t>字</t></r></si>"
        "<si><t xml:space=\"preserve\"> 前后空格 </t></si><si><t>年</t></si></sst>";
    // The children of worksheet stand in the order the format fixes, so new elements must go in
    // their proper place. C2 holds the shared formula's text and its range C2:C3, while C3 has
    // only si="0" and a result, so C3 depends on C2. Row 4 has a sum and an error, row 5 a
    // boolean. The x14ac attributes and the unknown element in extLst are there to show that a
    // save keeps markup it has no use for. B1 and C1 are empty but styled, as the rest of the
    // merge.
    p["xl/worksheets/sheet1.xml"] =
        decl + "<worksheet " + ns +
        " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "mc:Ignorable=\"x14ac\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
        "<dimension ref=\"A1:C5\"/><sheetViews><sheetView tabSelected=\"1\" "
        "workbookViewId=\"0\"/></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"
        "<cols><col min=\"1\" max=\"1\" width=\"12.7109375\" customWidth=\"1\"/><col min=\"4\" "
        "max=\"4\" width=\"9.140625\" hidden=\"1\"/></cols>"
        "<sheetData>"
        "<row r=\"1\" spans=\"1:3\" ht=\"20.25\" customHeight=\"1\" x14ac:dyDescent=\"0.25\"><c "
        "r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"/><c r=\"C1\" s=\"1\"/></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\"><v>10</v></c><c r=\"C2\"><f "
        "t=\"shared\" ref=\"C2:C3\" si=\"0\">B2*2</f><v>20</v></c></row>"
        "<row r=\"3\"><c r=\"B3\"><v>20</v></c><c r=\"C3\"><f t=\"shared\" "
        "si=\"0\"/><v>40</v></c></row>"
        "<row r=\"4\"><c r=\"B4\"><f>SUM(B2:B3)</f><v>30</v></c><c r=\"C4\" "
        "t=\"e\"><f>B4/0</f><v>#DIV/0!</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>1</v></c><c r=\"B5\" t=\"s\"><v>2</v></c><c r=\"C5\" "
        "t=\"b\"><v>1</v></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:C1\"/></mergeCells>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/>"
        "<pageSetup paperSize=\"9\" orientation=\"portrait\"/>"
        "<drawing r:id=\"rId1\"/>"
        "<extLst><ext uri=\"{TEST-EXT}\"><unknown "
        "xmlns=\"urn:test\">kept</unknown></ext></extLst></worksheet>";
    // Resolves the sheet's <drawing r:id="rId1"/>. The part's name must follow the sheet's, in a
    // _rels folder beside it, and the target is relative to xl/worksheets/, so ../ leads to xl/.
    p["xl/worksheets/_rels/sheet1.xml.rels"] =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
        "Target=\"../drawings/drawing1.xml\"/></Relationships>";
    // The anchor counts from 0, so column 4 and row 0 put the image at E1, just right of the
    // hidden column D. The size is in EMU, 360000 to the centimetre, which makes it 1 cm square,
    // as in the OpenDocument text.
    p["xl/drawings/drawing1.xml"] =
        decl +
        "<xdr:wsDr "
        "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<xdr:oneCellAnchor><xdr:from><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</"
        "xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
        "<xdr:ext cx=\"360000\" cy=\"360000\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" "
        "name=\"Image 1\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip "
        "r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
        "<xdr:spPr><a:prstGeom "
        "prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></"
        "xdr:oneCellAnchor></xdr:wsDr>";
    // The last link of the chain: the sheet leads to the drawing, and r:embed="rId1" in the
    // drawing leads here to the image. If one link is lost, the picture no longer shows even
    // though its bytes are still in the package.
    p["xl/drawings/_rels/drawing1.xml.rels"] =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
        "Target=\"../media/image1.png\"/></Relationships>";
    // Binary data goes into the same map as the XML, because std::string keeps zero bytes.
    p["xl/media/image1.png"] = pngBytes();
    // Lists the formula cells of the first sheet. The test overwrites C2 with a number, after
    // which this list names a cell without a formula, so the save has to drop the part.
    p["xl/calcChain.xml"] =
        decl +
        "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c "
        "r=\"C2\" i=\"1\"/><c r=\"C3\"/><c r=\"B4\"/><c r=\"C4\"/></calcChain>";
    // Holds two ways of storing text that bypass the shared strings: an inline string in A1 and a
    // formula's text result, t="str", in A2. The &amp; is XML escaping; the formula is "x"&"y". No
    // test writes to this sheet, so its part must come back unchanged.
    p["xl/worksheets/sheet2.xml"] =
        decl + "<worksheet " + ns +
        "><dimension ref=\"A1:B2\"/><sheetViews><sheetView "
        "workbookViewId=\"0\"/></sheetViews><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c><c "
        "r=\"B1\"><v>1.5</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c><c "
        "r=\"B2\"><v>44000</v></c></row>"
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/></worksheet>";
    // Nothing is written before this point; the package is made from the complete map.
    writeParts(path, p);
}

// The flat OpenDocument text of a workbook like the hand-made one, for LibreOffice.
inline std::string flatOds() {
    // The std::string around the first literals is needed because + cannot join two plain
    // literals. The columns are three normal, one collapsed, which becomes the hidden D, and one
    // more. The title spans three cells, followed by two covered ones and an empty D1, which puts
    // the image in E1. Formula cells carry their results, as 20 for B2*2. Unlike the hand-made
    // book it has no rich text or error cell, C2 and C3 each have a formula of their own, and
    // there is a third, empty sheet.
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
               "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
               "office:version=\"1.2\" "
               "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
               "<office:automatic-styles>"
               "<style:style style:name=\"co1\" "
               "style:family=\"table-column\"><style:table-column-properties "
               "style:column-width=\"2.5cm\"/></style:style>"
               "<style:style style:name=\"ce1\" style:family=\"table-cell\" "
               "style:parent-style-name=\"Default\"><style:table-cell-properties "
               "fo:border=\"0.74pt solid #000000\"/>"
               "<style:text-properties fo:font-weight=\"bold\" fo:font-size=\"14pt\" "
               "style:font-weight-asian=\"bold\" style:font-size-asian=\"14pt\"/></style:style>"
               "</office:automatic-styles><office:body><office:spreadsheet>"
               "<table:table table:name=\"报表\">"
               "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"3\"/>"
               "<table:table-column table:style-name=\"co1\" table:visibility=\"collapse\"/>"
               "<table:table-column table:style-name=\"co1\"/>"
               "<table:table-row>"
               "<table:table-cell table:style-name=\"ce1\" table:number-columns-spanned=\"3\" "
               "table:number-rows-spanned=\"1\" "
               "office:value-type=\"string\"><text:p>标题</text:p></table:table-cell>"
               "<table:covered-table-cell table:number-columns-repeated=\"2\"/><table:table-cell/>"
               "<table:table-cell><draw:frame draw:z-index=\"0\" draw:name=\"Image 1\" "
               "svg:width=\"1cm\" svg:height=\"1cm\" svg:x=\"0cm\" svg:y=\"0cm\">"
               "<draw:image><office:binary-data>") +
           pngBase64() +
           "</office:binary-data></draw:image></draw:frame></table:table-cell></table:table-row>"
           "<table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>年</text:p></table:table-cell>"
           "<table:table-cell office:value-type=\"float\" "
           "office:value=\"10\"><text:p>10</text:p></table:table-cell>"
           "<table:table-cell table:formula=\"of:=[.B2]*2\" office:value-type=\"float\" "
           "office:value=\"20\"><text:p>20</text:p></table:table-cell></table:table-row>"
           "<table:table-row><table:table-cell/><table:table-cell office:value-type=\"float\" "
           "office:value=\"20\"><text:p>20</text:p></table:table-cell>"
           "<table:table-cell table:formula=\"of:=[.B3]*2\" office:value-type=\"float\" "
           "office:value=\"40\"><text:p>40</text:p></table:table-cell></table:table-row>"
           "<table:table-row><table:table-cell/><table:table-cell "
           "table:formula=\"of:=SUM([.B2:.B3])\" office:value-type=\"float\" "
           "office:value=\"30\"><text:p>30</text:p></table:table-cell></table:table-row>"
           "</table:table>"
           "<table:table table:name=\"Data\"><table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>名称</text:p></table:table-cell>"
           "<table:table-cell office:value-type=\"float\" "
           "office:value=\"1.5\"><text:p>1.5</text:p></table:table-cell></table:table-row></"
           "table:table>"
           "<table:table "
           "table:name=\"Sheet3\"><table:table-row><table:table-cell/></table:table-row></"
           "table:table>"
           "</office:spreadsheet></office:body></office:document>";
}

// The same workbook saved by LibreOffice as .xlsx in dir; "" when LibreOffice is missing
// or the conversion failed.
inline std::string writeByLibreOffice(const std::string& dir) {
    // Checked first, so that without LibreOffice nothing is written to dir and the caller can skip
    // its test.
    if (!wb::libreOfficeAvailable()) return {};
    std::string fods = dir + "/lo-made.fods";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the conversion reads it. A named stream would still be open at that point and
    // could leave the text incomplete.
    std::ofstream(fods) << flatOds();
    std::string out, error;
    // On failure the message in error is dropped and the caller gets just the empty path. On
    // success out holds the path of the .xlsx, written to the same dir as the source, so both
    // files go when the caller's directory does.
    if (!wb::convertWithLibreOffice(fods, "xlsx", dir, out, &error)) return {};
    return out;
}

}  // namespace fixture
