/*
 * Writes single cells as text or as numbers and applies page-setup choices for the export sheets,
 * keeping no state between calls.
 */
#include "printexport/fullexport/SheetKit.h"

#include <exception>

#include "platform/base/Log.h"
#include "platform/text/Number.h"

namespace sheetkit {

void putText(wb::Worksheet& sheet, int row, int col, const std::string& text) {
    if (text.empty())
        sheet.clearValue(row, col);
    else
        sheet.setText(row, col, text);
}

void putFigure(wb::Worksheet& sheet, int row, int col, double value) {
    // 0.1 + 0.2 is held as 0.30000000000000004; through its 15-digit text the cell gets 0.3. Text
    // that does not parse leaves the value as it came.
    sheet.setNumber(row, col, num::parse(num::text15(value)).value_or(value));
}

// Only what derives from std::exception is caught; anything else thrown still reaches the caller.
void guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        LogPassedOver(lcCore(), std::string("export page setup: ") + e.what());
    }
}

void setPaperByName(wb::Worksheet& sheet, const std::string& name) {
    int code = 0;
    if (name == "A3")
        code = wb::paper::A3;
    else if (name == "A4")
        code = wb::paper::A4;
    else if (name == "A5")
        code = wb::paper::A5;
    else if (name == "B4")
        code = wb::paper::B4;
    else if (name == "B5")
        code = wb::paper::B5;
    if (code) sheet.pageSetup().setPaperSize(code);
}

std::string decimalsFormat(int decimals) {
    return decimals == 2 ? "#,##0.00" : decimals == 3 ? "#,##0.000" : "#,##0.0000";
}

}  // namespace sheetkit
