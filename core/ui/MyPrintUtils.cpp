/*
 * Reads and changes the printer settings held by prn, translating paper codes to names and device
 * units to millimetres. The paper and orientation functions check for a printer first and return a
 * neutral result without one. The measuring functions make no such check and convert with the
 * resolution that prn reports, taken separately for each direction because the two may differ.
 */
#include "core/ui/MyPrintUtils.h"

#include "platform/base/MessageSink.h"
#include "platform/print/Printer.h"
#include "platform/text/Number.h"

namespace {

struct Paper {
    const char* name;
    int code;
};
constexpr Paper kPapers[] = {{"A3", prn::PaperA3}, {"A4", prn::PaperA4},
                             {"A5", prn::PaperA5}, {"B4", prn::PaperB4},
                             {"B5", prn::PaperB5}, {"自定义", prn::PaperUser}};

bool anyPrinter() { return !prn::printerNames().isEmpty(); }

double inUnit(double deviceUnits, int unit, bool vertical) {
    if (unit == 0) return deviceUnits;
    // At 600 dots per inch 4800 dots are 203.2 mm, which unit 1 returns as 2032.
    const double mm = deviceUnits * 25.4 / DevicePixelsPerInch(vertical);
    return unit == 1 ? mm * 10 : mm;
}

}  // namespace

bool PrinterInstalled(bool showMsg) {
    if (anyPrinter()) return true;
    if (showMsg) ShowMsg("您的系统未安装打印机！");
    return false;
}

void GetPaperName(std::string& name) {
    name.clear();
    if (!anyPrinter()) return;
    const int code = prn::paperCode();
    for (const Paper& p : kPapers)
        if (p.code == code) {
            name = p.name;
            return;
        }
    // A code missing from kPapers still gives a name, so an empty one means only that there is no
    // printer.
    name = "其他";
}

std::string GetPaperName() {
    std::string name;
    GetPaperName(name);
    return name;
}

int GetPrinterOrientation() {
    if (!anyPrinter()) return -1;
    return prn::orientationCode() == prn::OrientLandscape ? 0 : 1;
}

bool SetPaperAndOrientation(const std::string& paperName, int orientation, int length, int width) {
    if (!anyPrinter()) return false;
    if (paperName == "自定义") {
        prn::setCustomPaper(length, width);
    } else {
        for (const Paper& p : kPapers)
            if (paperName == p.name) prn::setPaperCode(p.code);
    }
    if (orientation == 0)
        prn::setOrientationCode(prn::OrientLandscape);
    else if (orientation == 1)
        prn::setOrientationCode(prn::OrientPortrait);
    // True says that a printer exists, even if neither the name nor the orientation matched and
    // nothing was changed.
    return true;
}

int DevicePixelsPerInch(bool vertical) { return vertical ? prn::dpiY() : prn::dpiX(); }

double DeviceUnitsToMm(int units, bool vertical) {
    return units * 25.4 / DevicePixelsPerInch(vertical);
}

int MmToDeviceUnits(bool vertical, double mm) {
    // At 600 dots per inch 10 mm are 236.22 dots, returned as 236.
    return int(num::roundHalfEven(DevicePixelsPerInch(vertical) * mm / 25.4, 0));
}

double PrintableOffset(int unit, bool vertical) {
    const QPoint offset = prn::printableOffset();
    const int v = vertical ? offset.y() : offset.x();
    if (unit == 0) return v;
    // Multiplying by ten before converting gives tenths: 100 dots at 600 per inch are 42.33.
    if (unit == 1) return DeviceUnitsToMm(10 * v, vertical);
    return DeviceUnitsToMm(v, vertical);
}

double PhysicalPageSize(int unit, bool vertical) {
    const QSize page = prn::physicalPageSize();
    return inUnit(vertical ? page.height() : page.width(), unit, vertical);
}

std::string PdfWrittenMessage(const std::string& path) {
    return "打印完毕，已写入PDF文件：\n\n" + path;
}
