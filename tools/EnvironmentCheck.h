#pragma once
// The environment check: whether this machine can run the program, written as lines of a
// memo. Each step is a probe the window passes in, so a test can stand for a machine
// without a printer or a spreadsheet program.
#include <functional>
#include <string>
#include <vector>

struct EnvironmentProbes {
    // Where the workbook and database of steps 1 and 2 are made (removed afterwards).
    std::string scratchFolder;
    std::function<bool()> printerInstalled;
    // The desktop program that shows workbooks ("libreoffice", "et"), or "".
    std::function<std::string()> spreadsheetProgram;
    // A spreadsheet program there that cannot open windows, named with the reason, or "".
    std::function<std::string()> windowlessSpreadsheet;
    // Whether LibreOffice is there to read .xls files and make print previews.
    std::function<bool()> libreOfficeInstalled;
    // The display name of a running program that disturbs the program's work, or "".
    std::function<std::string()> interferingProgram;
};
// The real machine's probes, but for the printer (a window matter) and the folder.
EnvironmentProbes MachineEnvironmentProbes(const std::string& scratchFolder,
                                           std::function<bool()> printerInstalled);

// The memo's lines before a check.
std::vector<std::string> EnvironmentIntroLines();

struct EnvironmentReport {
    std::vector<std::string> lines;
    bool suitable = true;
};
// The number of steps, for the progress bar.
constexpr int EnvironmentStepCount = 5;
// Runs the steps in order; Step is called after each.
EnvironmentReport RunEnvironmentCheck(const EnvironmentProbes& probes,
                                      const std::function<void()>& step = {});
