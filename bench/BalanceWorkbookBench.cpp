// The balance table's workbook in "格式九" (auxiliary level with quantities, 2024.12) on the
// large account set (BenchAccountSet.h): the sheet built from the grid's texts (headings,
// merges, formats, the seven price formulas of every row, the total row) and saved. Target
// at most twice the floor: the same texts written into a plain workbook and saved.
//
// Usage: bench_balance_workbook [folder] [--runs N]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "books/BalanceTable.h"
#include "books/BalanceWorkbook.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/workbook/Workbook.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 7);
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "balanceworkbookbench");
        SilentSink sink;
        ScopedMessageSink scope(sink);
        DbQuery table;
        if (!OpenBalanceTable(table, "cwBench.mdb", BalanceLevel::Auxiliary, false, 2024, 12)) {
            std::fprintf(stderr, "bench_balance_workbook: %s\n", sink.last.c_str());
            return 1;
        }
        PlainStringGrid grid(kBalanceCols, 2);
        for (int c = 0; c < kBalanceCols; ++c) grid.setCell(c, 0, kBalanceHeadings[size_t(c)]);
        FillBalanceTable(grid, *table, BalanceLevel::Auxiliary);
        CloseDbQuery(table, true);
        std::printf("auxiliary table 2024.12: %d rows; load average %s\n", grid.rowCount() - 1,
                    loadAverage().c_str());
        const fs::path out = fs::path(dbPath).parent_path() / "out";
        fs::create_directories(out);

        BalanceSheetOptions options;
        options.layout = 9;
        options.auxiliaryLevel = true;
        options.year = "2024";
        options.month = "12";
        options.unitName = "某某集团";
        // Besides the whole, the saving alone of either workbook: the file side's share.
        std::vector<double> sheet, floor, sheetSave, floorSave;
        for (int i = 0; i < args.runs; ++i) {
            auto t0 = Clock::now();
            {
                auto book = wb::Workbook::create();
                wb::Worksheet& ws = book->activeSheet();
                for (int r = 0; r < grid.rowCount(); ++r)
                    for (int c = 0; c < kBalanceCols; ++c) {
                        const std::string text = grid.cell(c, r);
                        if (!text.empty()) ws.setValue(r + 1, c + 1, text);
                    }
                const auto s0 = Clock::now();
                book->saveAs((out / "plain.xlsx").string());
                floorSave.push_back(msSince(s0));
            }
            floor.push_back(msSince(t0));
            t0 = Clock::now();
            {
                auto book = wb::Workbook::create();
                BuildBalanceSheet(book->activeSheet(), grid, options);
                const auto s0 = Clock::now();
                book->saveAs((out / "format9.xlsx").string());
                sheetSave.push_back(msSince(s0));
            }
            sheet.push_back(msSince(t0));
        }
        const double m = median(sheet), f = median(floor);
        std::printf(
            "格式九 built and saved\n    %8.2f ms (floor %7.2f, ratio %4.2f)   target ratio 2\n", m,
            f, f > 0 ? m / f : 0.0);
        std::printf("    of which saving %8.2f ms (floor's saving %7.2f)\n", median(sheetSave),
                    median(floorSave));
        // On a shared machine the medians move with the load; the fastest runs show what
        // either costs undisturbed.
        const double fm = *std::min_element(sheet.begin(), sheet.end());
        const double ff = *std::min_element(floor.begin(), floor.end());
        std::printf("    fastest  %8.2f ms (floor's fastest %7.2f, ratio %4.2f)\n", fm, ff,
                    ff > 0 ? fm / ff : 0.0);
        std::printf("load average after: %s\n", loadAverage().c_str());
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_balance_workbook: %s\n", e.what());
        return 1;
    }
    return 0;
}
