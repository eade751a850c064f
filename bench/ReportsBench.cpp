// A quick report on the large account set of bench_queries (1,000 leaf accounts, 2,000
// auxiliary subjects, 200,000 voucher lines of 2024): a workbook of the 500 formulas of
// bench_formulas' report mix and two sequences of 300 rows (the names of 300 units and their
// receivables), generated as the quick-report window generates it (engine prepared, first
// sheet scanned, the filled copy written into 报表/), timed over several runs; the target
// is 2 s. The floor is the work no generation avoids, done the simplest way: the database
// reads of the run (the balances of each period the formulas ask for and the voucher lines
// of this and last year, each read once into a record set) and the workbook opened and
// written again unchanged.
//
// Usage: bench_reports [folder] [--runs N] [--month M]
// The set is <folder>/cwBench.mdb (default: the system's temporary folder), made when it
// is missing (BenchAccountSet.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSet.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "platform/workbook/Workbook.h"
#include "reports/QuickReports.h"

using namespace benchset;

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    fs::path dir = fs::temp_directory_path();
    int runs = 5, month = 12;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--month" && i + 1 < argc)
            month = std::clamp(std::atoi(argv[++i]), 1, 12);
        else
            dir = a;
    }
    const fs::path path = dir / "cwBench.mdb";
    if (!makeSet(dir)) {
        std::fprintf(stderr, "bench_reports: could not make %s\n", path.c_str());
        return 1;
    }
    SysDataDir = dir.string() + "/";
    const fs::path work = dir / "bench_reports";
    fs::create_directories(work / "快捷报表");
    fs::create_directories(work / "报表");
    QuickReportDir = (work / "快捷报表").string() + "/";
    ReportDir = (work / "报表").string() + "/";

    db::Database d(path.string());
    d.open();
    // Cash and bank are monetary, as a set's chart marks them (bench_queries leaves it out).
    d.exec("update kjkmGL set hb = 1 where dm like '1001%' or dm like '1002%'");
    const std::vector<std::string> list = formulas(d);
    {
        auto book = wb::Workbook::create();
        wb::Worksheet& sheet = book->sheet(1);
        sheet.setText(1, 1, "?单位2()");
        for (size_t k = 0; k < list.size(); ++k) sheet.setText(int(k) + 2, 2, "?" + list[k]);
        sheet.setText(2, 4, "?辅助科目名称序列(单位,300)");
        sheet.setText(2, 5, "?辅助科目金额序列(1122,6,300)");
        book->saveAs(QuickReportDir + "快捷表_bench.xlsx");
    }

    ChosenAccountSet set;
    set.dbName = "cwBench.mdb";
    set.unitName = "基准单位";
    set.beginYear = 2024;
    set.beginMonth = 1;
    const std::string yearText = "2024", monthText = std::to_string(month);
    std::vector<double> totalMs;
    std::string report;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        report =
            GenerateQuickReport({"快捷表_bench.xlsx", set, yearText, monthText}, nullptr).report;
        totalMs.push_back(msSince(t0));
        if (report.empty()) {
            std::fprintf(stderr, "bench_reports: the report was not generated\n");
            return 1;
        }
    }
    auto filled = wb::Workbook::open(report);
    wb::Worksheet& sheet = filled->sheet(1);
    int values = 0, errors = 0, names = 0, amounts = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        const std::string v = sheet.value(int(k) + 2, 2);
        if (v == "(公式错误)")
            ++errors;
        else if (!v.empty())
            ++values;
    }
    for (int row = 2; row < 302; ++row) {
        if (!sheet.value(row, 4).empty()) ++names;
        if (!sheet.value(row, 5).empty()) ++amounts;
    }

    // The floor: the run's reads, and the workbook read and written again as it is.
    std::vector<std::pair<int, int>> periods = {
        {2024, month}, {2024, 1}, {2023, month}, {2023, 12}};
    if (month > 1) periods.push_back({2024, month - 1});
    std::vector<double> floorMs;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        for (auto [py, pm] : periods)
            d.query(
                "SELECT c.*, d.mc AS fzkmmc FROM JDY_YM_Kmfz5 AS c LEFT JOIN fzkmGL AS d "
                "ON c.fzdm1=d.id",
                {"0", "z", std::to_string(py), std::to_string(pm)});
        d.query(
            "SELECT year, month, pzh, kjdm, fzdm1, kjsx, jfJE, dfJE, jfSL, dfSL FROM pzGL "
            "WHERE +year > ? AND +year <= ?",
            {2022, 2024});
        auto copy = wb::Workbook::open(report);
        copy->saveAs((work / "copy.xlsx").string());
        floorMs.push_back(msSince(t0));
    }
    db::Database::closeAll();

    const double total = median(totalMs), floor = median(floorMs);
    std::printf(
        "report month %d of 2024: %zu formulas (%d with a value, %d failed), "
        "sequences of %d names and %d amounts\n",
        month, list.size(), values, errors, names, amounts);
    std::printf("quick report made and saved  median %8.1f ms  (min %.1f)  target 2000 ms\n", total,
                *std::min_element(totalMs.begin(), totalMs.end()));
    std::printf("floor: reads, workbook saved median %8.1f ms  ratio %.2f\n", floor, total / floor);
    return total <= 2000 ? 0 : 2;
}
