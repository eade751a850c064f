/*
 * Keeps the installed callback in a function-local static, built on first use, and calls it afresh
 * for each request.
 */
#include "printexport/PrinterDevice.h"

namespace {
std::function<PrinterDevice*()>& provider() {
    static std::function<PrinterDevice*()> p;
    return p;
}
}  // namespace

void SetPrinterDevice(std::function<PrinterDevice*()> p) { provider() = std::move(p); }

PrinterDevice* ThePrinter() { return provider() ? provider()() : nullptr; }
