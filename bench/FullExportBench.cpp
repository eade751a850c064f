// The full export (导出全套凭证账簿报表) on the large account set of the benchmarks
// (BenchAccountSet.h): 2024, months 1 to 12, every item, 模式4 with both detail-ledger boxes:
// the voucher workbook, the general ledger (totals only), 明细账（三栏）, 明细账（数量外币）,
// the journals, twelve month reports and the five covers.
//   - The run (RunFullExport: the queries, every sheet, the index sheets, the saves),
//     against its floor: the workbooks it produced read back and written again by the
//     workbook layer alone, every cell's value put back, so that each sheet with its cells
//     and formats is serialised anew (what making those files costs at least).
//     Target: under 1.5 x the floor.
//   - The time of each stage, the floor of each workbook and the process's peak memory are
//     printed beside.
//
// Usage: bench_full_export [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb; the installation is made beside it
// in <folder>/fullexportbench/, the workbooks in its 导出/ folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/workbook/Workbook.h"
#include "printexport/fullexport/CoverForms.h"
#include "printexport/fullexport/ExportCopies.h"
#include "printexport/fullexport/ExportRun.h"
#include "printexport/fullexport/ExportState.h"

namespace {

namespace fs = std::filesystem;

// Keeps the time each stage began (from the stage captions the run shows).
struct TimingWindow : SilentExportWindow {
    std::vector<std::pair<std::string, Clock::time_point>> marks;
    void ProgressLabel(int row, const std::string& text) override {
        if (row == 2 && text.find("进程") != std::string::npos)
            marks.push_back({text, Clock::now()});
    }
};

// The process's peak resident memory in MB.
double peakMb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The floor: every workbook the run made, opened by the layer and written again whole:
// each cell's value put back as it was read (so every sheet is laid out and serialised
// anew, with its formats, widths, heights, merges and page set-up) and saved under Target.
void rewrite(const std::string& source, const std::string& target) {
    auto book = wb::Workbook::open(source);
    for (int i = 1; i <= book->sheetCount(); ++i) {
        wb::Worksheet& sheet = book->sheet(i);
        const int rows = sheet.usedRowCount(), cols = sheet.usedColumnCount();
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                const wb::CellKind kind = sheet.kind(r, c);
                if (kind == wb::CellKind::Number)
                    sheet.setNumber(r, c, std::stod(sheet.value(r, c)));
                else if (kind == wb::CellKind::Text)
                    sheet.setText(r, c, sheet.value(r, c));
            }
    }
    book->saveAs(target);
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 3);
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "fullexportbench");
        const fs::path root = args.folder / "fullexportbench";
        const fs::path out = root / "导出";
        const fs::path floorDir = root / "floor";
        ReportDir = (root / "报表").string() + "/";
        fs::create_directories(ReportDir);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        const db::Database d(dbPath);
        const int64_t setId = db::Database(SysDataDir + "cwSys.mdb")
                                  .scalar("select id from ztGL where mc = '大账套'")
                                  .asInteger();
        // Twelve month reports and the five cover forms to copy.
        for (int m = 1; m <= 12; ++m) {
            char name[64];
            std::snprintf(name, sizeof name, "报表_帐套%lld_2024%02d.xlsx",
                          static_cast<long long>(setId), m);
            MakeCoverWorkbook("sheet 资产负债表\ntext B2 | 资产负债表\n")->saveAs(ReportDir + name);
        }
        for (const CoverTemplate& c : CoverTemplates())
            MakeCoverWorkbook("sheet 封面\ntext B3:H3 bold size=28 center | 封 面\n")
                ->saveAs(SysDataDir + c.templateName);
        std::printf("account set: %lld lines in 2024; load average %s\n",
                    static_cast<long long>(
                        d.scalar("select count(*) from pzGL where year = 2024").asInteger()),
                    loadAverage().c_str());

        FullExportRequest request;
        request.sets = {{setId, "大账套"}};
        request.year = "2024";
        request.month1 = "1";
        request.month2 = "12";
        request.folder = out.string() + "/";
        request.mode = 4;
        request.PZ = request.ZZ = request.MX1 = request.Mx2 = request.Rjz = request.BB =
            request.FM = true;

        std::vector<double> run, floor;
        std::map<std::string, std::vector<double>> stages;
        std::map<std::string, std::vector<double>> floorOf;  // by workbook
        std::vector<std::string> order;
        for (int i = 0; i < args.runs; ++i) {
            fs::remove_all(out);
            fs::create_directories(out);
            TimingWindow window;
            const auto t0 = Clock::now();
            const FullExportResult result = RunFullExport(request, window);
            const auto t1 = Clock::now();
            run.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            // Workbooks that reached their sheet limit are complete up to it; anything else
            // that failed ends the benchmark.
            bool failed = result != FullExportResult::Done;
            for (const std::string& f : LastExportFailures()) {
                failed = f.find("工作表超过3000张") == std::string::npos;
                if (i == 0) std::printf("  %s\n", f.substr(0, f.find('\n')).c_str());
                if (failed) break;
            }
            if (failed) {
                std::fprintf(stderr, "bench_full_export: the run said: %s\n", sink.last.c_str());
                return 1;
            }
            for (size_t k = 0; k < window.marks.size(); ++k) {
                const auto end = k + 1 < window.marks.size() ? window.marks[k + 1].second : t1;
                const std::string& name = window.marks[k].first;
                if (i == 0) order.push_back(name);
                stages[name].push_back(
                    std::chrono::duration<double, std::milli>(end - window.marks[k].second)
                        .count());
            }

            fs::remove_all(floorDir);
            fs::create_directories(floorDir);
            const auto f0 = Clock::now();
            for (const auto& e : fs::directory_iterator(out))
                if (e.path().extension() == ".xlsx") {
                    const auto b0 = Clock::now();
                    rewrite(e.path().string(), (floorDir / e.path().filename()).string());
                    if (e.path().filename().string().rfind("大账套", 0) == 0)
                        floorOf[e.path().filename().string()].push_back(msSince(b0));
                }
            floor.push_back(msSince(f0));
        }
        std::printf("workbooks:\n");
        for (const auto& e : fs::directory_iterator(out)) {
            if (e.path().filename().string().rfind("大账套", 0) != 0) continue;
            auto b = wb::Workbook::open(e.path().string());
            std::printf("  %-40s %5d sheets %8lld KB  floor median %8.1f ms\n",
                        e.path().filename().c_str(), b->sheetCount(),
                        static_cast<long long>(fs::file_size(e.path()) / 1024),
                        median(floorOf[e.path().filename().string()]));
        }
        for (const std::string& name : order)
            std::printf("  stage %-14s median %9.1f ms\n", name.c_str(), median(stages[name]));
        std::printf(
            "full export, every item: median %9.1f ms  floor (rewrite) %9.1f ms  ratio %4.2f  "
            "target 1.50\n",
            median(run), median(floor), median(run) / median(floor));
        std::printf("peak memory %.0f MB; load average after: %s\n", peakMb(),
                    loadAverage().c_str());
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_full_export: %s\n", e.what());
        return 1;
    }
    return 0;
}
