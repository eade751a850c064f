#pragma once
// Printer helpers of voucher and ledger printing: whether a printer is installed,
// the current paper and orientation and how to set them (in the program's own
// printer settings; the system's defaults are not changed), and millimetres <->
// device units. The PDF printer always counts as installed.
//
// Orientation as these routines pass it: 1 portrait, 0 landscape, -1 no printer.
#include <string>

bool PrinterInstalled(bool showMsg);
// "A3", "A4", "A5", "B4", "B5", "自定义" (a size of its own) or "其他"; empty without printer.
void GetPaperName(std::string& name);
std::string GetPaperName();
int GetPrinterOrientation();
// Paper by name ("自定义": Length x Width in tenths of a millimetre; other names leave
// the paper) and orientation (1 portrait, 0 landscape, other values leave it).
bool SetPaperAndOrientation(const std::string& paperName, int orientation, int length, int width);
int DevicePixelsPerInch(bool vertical);
double DeviceUnitsToMm(int units, bool vertical);
// Dots per inch x Mm / 25.4, rounded to the nearest integer, a half to the even one.
int MmToDeviceUnits(bool vertical, double mm);
// The unprintable margin: Unit 0 device units, 1 tenths of a millimetre, else mm.
double PrintableOffset(int unit, bool vertical);
// The whole sheet's width (Vertical false) or height: Unit 0 device units, 1 tenths
// of a millimetre, else millimetres.
double PhysicalPageSize(int unit, bool vertical);

// What a print run to "PDF 文件" tells the user once its file is in place: the file.
std::string PdfWrittenMessage(const std::string& path);
