#pragma once
// Conversions through LibreOffice run headless, for what our own model does not read
// or draw: legacy .xls workbooks in and out, and PDF for the print preview. Each run
// has a private profile folder (so it never disturbs a LibreOffice the user has open)
// and a time limit.
#include <string>

namespace wb {

// The LibreOffice program found on PATH ("libreoffice" or "soffice"), or "".
std::string libreOfficeProgram();
bool libreOfficeAvailable();
// Why the LibreOffice found cannot show a workbook in a window, or "" when it can or when
// that cannot be told before it runs. A LibreOffice built without windows (Debian's
// -nogui packages) converts headless all the same, but started to show a file it ends
// with an error and shows nothing; it is told by the window-system plugins (libvclplug_*)
// missing beside its program.
std::string libreOfficeWindowProblem();

// Seconds a conversion may take before it is stopped (default 120).
void setConversionTimeLimit(int seconds);

// Converts src into format ("xlsx", "xls", "pdf", "csv" ...) in outDir; out receives the
// path of the file made. On failure returns false with a message for the user in *error.
bool convertWithLibreOffice(const std::string& src, const std::string& format,
                            const std::string& outDir, std::string& out, std::string* error);

// An .xls file as .xlsx in a new private temporary folder (the caller removes the
// folder, the parent of out).
bool convertXlsToXlsx(const std::string& xls, std::string& out, std::string* error);
// An .xlsx file written as .xls at dst (replacing it only when the conversion worked).
bool convertXlsxToXls(const std::string& xlsx, const std::string& dst, std::string* error);

// The message for an .xls file when LibreOffice is missing.
std::string legacyWorkbookHint(const std::string& path);

}  // namespace wb
