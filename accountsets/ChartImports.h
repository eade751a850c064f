#pragma once
// What the chart window's shortcut menu asks of the workbook imports, which belong to a
// later subsystem (opening balances and Excel import): writing an import format
// workbook and bringing auxiliary subjects or fixed-asset cards in from a workbook. The
// program installs them at start; the chart window only knows this interface and says
// that the function is not provided while nothing is installed.
#include <functional>
#include <string>

struct ChartImportCalls {
    // Writes and shows the format workbook: 11 auxiliary subjects, 12 fixed-asset cards.
    std::function<void(int kind)> WriteImportTemplates;
    // Import from a workbook into fzkmGL of the set's database (bare file name); each
    // reports its refusals and its success itself and tells whether the run reached its end.
    std::function<bool(const std::string& fileName, const std::string& dbName)>
        ImportAuxSubjectsFromXls;
    std::function<bool(const std::string& fileName, const std::string& dbName)>
        ImportAssetCardsFromXls;
};

// Installs the calls (empty members: not provided).
void RegisterChartImportCalls(ChartImportCalls calls);
const ChartImportCalls& RegisteredChartImportCalls();
