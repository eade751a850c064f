/*
 * Turns the text of a cover form into a one-sheet workbook. MakeCoverWorkbook reads the text a
 * line at a time, splits off the cell text, cuts the rest into words and applies the directive
 * named by the first word straight to the sheet. The small helpers turn words into numbers, spans
 * and ranges, and share one way of failing: an exception that carries the line number. Directives
 * take effect in file order, so a later one overrides an earlier one on the same cells.
 */
#include "printexport/fullexport/CoverForms.h"

#include <sstream>
#include <vector>

#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

namespace {

// Splits at runs of white space, so extra blanks between words make no empty entries; a blank line
// gives an empty list.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Always throws, which lets the helpers below use their parsed value right after the check without
// a further branch.
[[noreturn]] void fail(int line, const std::string& why) {
    throw wb::WorkbookError("cover form line " + std::to_string(line) + ": " + why);
}

double number(int line, const std::string& text) {
    const auto v = num::parse(text);
    if (!v) fail(line, "not a number: " + text);
    return *v;
}

// "A", "B:H" -> first and last column.
std::pair<int, int> columnSpan(int line, const std::string& text) {
    // Without a colon find gives npos, substr(0, npos) is the whole text, and "A" becomes the span
    // 1 to 1. "B:H" gives 2 to 8, while "H:B" is refused because its end lies before its start.
    const size_t colon = text.find(':');
    const int a = wb::columnNumber(text.substr(0, colon));
    const int b = colon == std::string::npos ? a : wb::columnNumber(text.substr(colon + 1));
    if (a < 1 || b < a) fail(line, "bad columns: " + text);
    return {a, b};
}

// "3", "5:20" -> first and last row.
std::pair<int, int> rowSpan(int line, const std::string& text) {
    const size_t colon = text.find(':');
    const int a = int(number(line, text.substr(0, colon)));
    const int b = colon == std::string::npos ? a : int(number(line, text.substr(colon + 1)));
    if (a < 1 || b < a) fail(line, "bad rows: " + text);
    return {a, b};
}

// Used by text, border and box alike; a single cell counts as a range whose two corners are the
// same.
wb::RangeRef rangeOf(int line, const std::string& text) {
    const auto r = wb::parseRange(text);
    if (!r) fail(line, "bad range: " + text);
    return *r;
}

}  // namespace

std::unique_ptr<wb::Workbook> MakeCoverWorkbook(const std::string& text) {
    auto book = wb::Workbook::create();
    while (book->sheetCount() > 1) book->deleteSheet(book->sheetCount());
    // Taken after the surplus sheets are gone; sheets count from 1, so this is the one left.
    wb::Worksheet& sheet = book->sheet(1);
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in an editor.
        ++lineNo;
        // getline leaves the carriage return of a Windows line ending, which would otherwise end
        // up in the cell text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Only the first " | " divides the line, and only what stands before it is cut into words.
        // "text B3:H3 bold | A | B" gives the words text, B3:H3 and bold, and the cell text "A |
        // B".
        const size_t bar = line.find(" | ");
        const std::vector<std::string> w = words(line.substr(0, bar));
        if (w.empty()) continue;
        const std::string& verb = w[0];
        // The count includes the verb itself: margins needs 5, the verb and four numbers.
        auto need = [&](size_t n) {
            if (w.size() < n) fail(lineNo, "too few words");
        };
        if (verb == "sheet") {
            need(2);
            sheet.setName(w[1]);
        } else if (verb == "paper") {
            need(2);
            const std::string& p = w[1];
            sheet.pageSetup().setPaperSize(p == "A3"   ? wb::paper::A3
                                           : p == "A5" ? wb::paper::A5
                                           : p == "B5" ? wb::paper::B5
                                                       : wb::paper::A4);
        } else if (verb == "orientation") {
            need(2);
            sheet.pageSetup().setOrientation(w[1] == "landscape" ? wb::Orientation::Landscape
                                                                 : wb::Orientation::Portrait);
        } else if (verb == "margins") {
            need(5);
            wb::PageSetup page = sheet.pageSetup();
            page.setLeftMargin(number(lineNo, w[1]));
            page.setTopMargin(number(lineNo, w[2]));
            page.setRightMargin(number(lineNo, w[3]));
            page.setBottomMargin(number(lineNo, w[4]));
            // A margins line also centres the form across the page.
            page.setCenterHorizontally(true);
        } else if (verb == "width") {
            need(3);
            const auto [a, b] = columnSpan(lineNo, w[1]);
            for (int c = a; c <= b; ++c) sheet.setColumnWidth(c, number(lineNo, w[2]));
        } else if (verb == "height") {
            need(3);
            const auto [a, b] = rowSpan(lineNo, w[1]);
            for (int r = a; r <= b; ++r) sheet.setRowHeight(r, number(lineNo, w[2]));
        } else if (verb == "text") {
            need(2);
            if (bar == std::string::npos) fail(lineNo, "text without \" | \"");
            const wb::RangeRef ref = rangeOf(lineNo, w[1]);
            wb::Range range = sheet.range(ref.row1, ref.col1, ref.row2, ref.col2);
            // The text goes into the top left cell, the one whose content a merged range shows;
            // bar + 3 steps over the three characters of " | ".
            sheet.setText(ref.row1, ref.col1, line.substr(bar + 3));
            if (ref.row2 > ref.row1 || ref.col2 > ref.col1) range.merge();
            // Set before the options are read, so that "top" can override it.
            range.setVerticalAlignment(wb::VAlign::Center);
            // Words 0 and 1 are the verb and the range. Options apply from left to right, so the
            // last of two alignments wins. The prefixes "size=" and "font=" are five characters
            // long, hence substr(5); a font name cannot hold a blank, as it would be split into
            // two words.
            for (size_t i = 2; i < w.size(); ++i) {
                const std::string& o = w[i];
                if (o == "bold")
                    range.setBold();
                else if (o == "center")
                    range.setHorizontalAlignment(wb::HAlign::Center);
                else if (o == "left")
                    range.setHorizontalAlignment(wb::HAlign::Left);
                else if (o == "right")
                    range.setHorizontalAlignment(wb::HAlign::Right);
                else if (o == "top")
                    range.setVerticalAlignment(wb::VAlign::Top);
                else if (o == "wrap")
                    range.setWrapText();
                else if (o.rfind("size=", 0) == 0)
                    range.setFontSize(number(lineNo, o.substr(5)));
                else if (o.rfind("font=", 0) == 0)
                    range.setFontName(o.substr(5));
                else
                    fail(lineNo, "unknown option: " + o);
            }
        } else if (verb == "border") {
            need(2);
            const wb::RangeRef ref = rangeOf(lineNo, w[1]);
            sheet.range(ref.row1, ref.col1, ref.row2, ref.col2).setBorders(wb::LineStyle::Thin);
        } else if (verb == "box") {
            need(2);
            const wb::RangeRef ref = rangeOf(lineNo, w[1]);
            wb::Range range = sheet.range(ref.row1, ref.col1, ref.row2, ref.col2);
            // The outline is Medium, heavier than the Thin lines of border, so a box over a
            // bordered range belongs after the border line.
            for (wb::Edge e : {wb::Edge::Left, wb::Edge::Top, wb::Edge::Right, wb::Edge::Bottom})
                range.setBorder(e, wb::LineStyle::Medium);
        } else {
            fail(lineNo, "unknown directive: " + verb);
        }
    }
    return book;
}
