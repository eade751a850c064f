#pragma once
// The program's printer as the print engines see it: its canvas, the printable page in
// device units, millimetres in device units, and a print run. A run on a paper printer
// is as many jobs as the engine begins documents; a run on the PDF printer is one file of
// all its pages, named by the engine's stem (book and period), written under a temporary
// name and put in place only when the run ends complete, so a file of that name is never
// a part of a run.
//
// The window layer installs the real printer at start-up (printexport/ui); tests install
// a recording one. Without one installed, ThePrinter() is null and printing does nothing.
#include <functional>
#include <string>

#include "printexport/PrintCanvas.h"

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual PrintCanvas& Canvas() = 0;
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;
    // Dots per inch across (Vertical false) or down x Mm / 25.4, rounded.
    virtual int MmToDeviceUnits(bool vertical, double mm) = 0;
    virtual bool IsPdf() = 0;
    // False, after a message naming the file, when the run cannot start.
    virtual bool BeginRun(const std::string& stem) = 0;
    // Ends the run; Complete false drops what a PDF run wrote. False, after a message,
    // when the finished file cannot be put in place.
    virtual bool EndRun(bool complete) = 0;
};

void SetPrinterDevice(std::function<PrinterDevice*()> provider);
PrinterDevice* ThePrinter();
