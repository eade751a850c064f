#pragma once
// The program's one printer object, as the print code of every subsystem uses it:
// the printers to choose from (the PDF printer is always among them), the current
// printer's paper (by the standard paper numbers the settings speak of), orientation,
// resolution, the physical page and the unprintable margin in device units.
//
// A print run to the PDF printer writes one file with all its pages, named by the
// caller (book and period) in the folder chosen in the print settings.
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QPrinter;
class QWidget;

namespace prn {

// The name under which the PDF printer is listed.
extern const char* const PdfPrinterName;

// Standard paper numbers (as printer settings number them).
enum PaperCode : int {
    PaperLetter = 1,
    PaperA3 = 8,
    PaperA4 = 9,
    PaperA5 = 11,
    PaperB4 = 12,
    PaperB5 = 13,
    PaperUser = 256,
};
// Orientation as printer settings code it.
enum OrientationCode : int { OrientPortrait = 1, OrientLandscape = 2 };

QPrinter& printer();

// The installed printers, then the PDF printer.
QStringList printerNames();
QString currentPrinterName();
bool selectPrinter(const QString& name);
bool isPdfPrinter();

// Paper of the current settings: a standard number, PaperUser for a size of its own.
int paperCode();
void setPaperCode(int code);
// A paper of its own, length and width in tenths of a millimetre.
void setCustomPaper(int lengthTenthMm, int widthTenthMm);
int orientationCode();
void setOrientationCode(int code);

// Dots per inch across and down.
int dpiX();
int dpiY();
void setResolution(int dpi);
// The whole sheet in device units (turned with the orientation).
QSize physicalPageSize();
// Offset of the printable area from the sheet's corner, in device units.
QPoint printableOffset();

// The program's printer setup ("打印机设置", PrinterSetupDialog.cpp): the printer (the
// installed ones, then the PDF printer), the paper, the orientation and, for the PDF
// printer, the folder its runs are written to (kept for the program's run). True when
// confirmed; Cancel changes nothing.
bool printerSetupDialog(QWidget* parent);

// Where PDF runs are written, and the file of a run: the stem (book and period) is
// kept inside the folder; characters that cannot stand in a file name become "_".
QString pdfFolder();
void setPdfFolder(const QString& folder);
QString pdfFileFor(const QString& stem);
// Points the printer at the PDF file of a run (only when the PDF printer is chosen).
void beginPdfRun(const QString& stem);

// For tests: the installed printers as given (the PDF printer still follows), or
// the system's again after clearSystemPrintersOverride; and without the PDF printer.
void overrideSystemPrinters(const QStringList& names, bool withPdf = true);
void clearSystemPrintersOverride();

}  // namespace prn
