#pragma once
// The print benches' floor: the program's printer as an engine sees it, but every page
// recorded instead of written (measured with the printer's own metrics, so the recording is
// the run's drawing, later replayed into a PDF).
#include <string>

#include "printexport/PrintCanvas.h"
#include "printexport/PrinterDevice.h"
#include "printexport/ui/PainterCanvas.h"

struct RecordingPrinter : PrinterDevice {
    explicit RecordingPrinter(QtPrinterDevice& real) : real(real), canvas(&real.Canvas()) {}
    QtPrinterDevice& real;
    RecordingCanvas canvas;
    PrintCanvas& Canvas() override { return canvas; }
    int PageWidth() override { return real.PageWidth(); }
    int PageHeight() override { return real.PageHeight(); }
    int MmToDeviceUnits(bool vertical, double mm) override {
        return real.MmToDeviceUnits(vertical, mm);
    }
    bool IsPdf() override { return true; }
    bool BeginRun(const std::string&) override { return true; }
    bool EndRun(bool) override { return true; }
};
