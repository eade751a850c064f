// The voucher import from a workbook into a copy of the large account set of the
// benchmarks (BenchAccountSet.h): 20,000 lines (2,000 vouchers of 10 lines in 2025, on the
// set's leaves, 50 of them naming auxiliary subjects the set lacks) from an .xlsx.
//   - The run: ImportVouchersFromXls, from opening the workbook to the committed lines
//     (every check pass, the lookups, the new subjects and the lines in one transaction).
//   - The floor: the same workbook opened and every cell read, then one prepared insert
//     per line in one transaction (what reading and writing those lines costs at least).
//     Target: under 1.5 x the floor.
//
// Usage: bench_import [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb; the installation is made beside it
// in <folder>/importbench/, with the workbook and a fresh copy of the set for every run.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchAccountSet.h"
#include "bench/BenchInstall.h"
#include "core/MyPeriods.h"
#include "core/MyPubStatus.h"
#include "opening/ImportSheet.h"
#include "opening/MyToXls2.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/workbook/Workbook.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kHeader = {"年",       "月",       "日",           "凭证号",
                                          "附件数",   "摘要",     "会计科目代码", "辅助科目名称",
                                          "借方数量", "借方单价", "借方金额",     "贷方数量",
                                          "贷方单价", "贷方金额", "制单人"};

struct Leaf {
    std::string code;
    int sx = 0;
    std::string subject;  // an existing subject of its category, for attributed leaves
};

// Lines of vouchers of 10 lines, months 1 to 10 of 2025; every 40th line names a new
// subject of the first attributed leaf, 50 names in all.
std::string writeWorkbook(const fs::path& path, const std::vector<Leaf>& leaves,
                          const Leaf& attributed, int lines) {
    auto book = wb::Workbook::create();
    wb::Worksheet& ws = book->sheet(1);
    for (size_t c = 0; c < kHeader.size(); ++c) ws.setText(1, int(c) + 1, kHeader[c]);
    const int vouchers = lines / 10;
    const int perMonth = std::max(1, (vouchers + 9) / 10);
    int row = 2;
    for (int v = 0; v < vouchers; ++v) {
        const int month = 1 + v / perMonth;
        const int pzh = 1 + v % perMonth;
        for (int k = 0; k < 10; ++k, ++row) {
            const int n = v * 10 + k;
            const bool fresh = n % 40 == 0 && n / 40 < 50;
            const Leaf& leaf = fresh ? attributed : leaves[size_t(n) % leaves.size()];
            const std::string aux = fresh ? "新单位" + std::to_string(n / 40 + 1) : leaf.subject;
            const bool debit = k % 2 == 0;
            const std::string amount = std::to_string(100 + n % 900) + ".50";
            ws.setNumber(row, 1, 2025);
            ws.setNumber(row, 2, month);
            ws.setNumber(row, 3, 1 + n % 28);
            ws.setNumber(row, 4, pzh);
            ws.setNumber(row, 5, 1);
            ws.setText(row, 6, "导入的凭证" + std::to_string(v));
            ws.setText(row, 7, leaf.code);
            if (!aux.empty()) ws.setText(row, 8, aux);
            ws.setText(row, debit ? 11 : 14, amount);
            ws.setText(row, 15, "张会计");
        }
    }
    book->saveAs(path.string());
    return path.string();
}

// The floor: the workbook read cell by cell, then one prepared insert per line in one
// transaction.
void floorRun(const std::string& workbook, const db::Database& d) {
    auto book = wb::Workbook::open(workbook);
    wb::Worksheet& ws = book->sheet(1);
    const int rows = ws.usedRowCount(), cols = ws.usedColumnCount();
    std::vector<std::vector<std::string>> cells(static_cast<size_t>(rows));
    for (auto& row : cells) row.resize(static_cast<size_t>(cols));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) cells[size_t(r - 1)][size_t(c - 1)] = ws.value(r, c);
    db::BatchScope batch(d);
    for (int r = 2; r <= rows; ++r) {
        const auto& x = cells[size_t(r - 1)];
        d.exec(
            "insert into pzGL (year, month, day, pzh, fjs, zy, kjdm, jfJE, dfJE, zdRen, XhinPzh) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {std::stoi(x[0]), std::stoi(x[1]), std::stoi(x[2]), std::stoi(x[3]), std::stoi(x[4]),
             x[5], x[6], ImportAmount(x[10], 2), ImportAmount(x[13], 2), x[14], (r - 2) % 10 + 1});
    }
    batch.commit();
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArgs args = ReadBenchArgs(argc, argv, 5);
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "importbench");
        const fs::path dir = args.folder / "importbench";
        SilentSink sink;
        ScopedMessageSink scope(sink);

        std::vector<Leaf> leaves;
        Leaf attributed;
        {
            const db::Database d(dbPath);
            auto rs = d.query("select dm, sx from kjkmGL where mj <> 0 order by dm");
            for (rs->First(); !rs->Eof(); rs->Next()) {
                Leaf leaf{(*rs)["dm"].asString(), int((*rs)["sx"].asInteger()), {}};
                if (leaf.sx != 0) {
                    leaf.subject = d.scalar("select min(mc) from fzkmGL where bh = ?",
                                            {AttributeCategory(leaf.sx)})
                                       .asString();
                    if (leaf.subject.empty()) continue;
                    if (attributed.code.empty()) attributed = leaf;
                }
                leaves.push_back(leaf);
            }
        }
        if (attributed.code.empty() || leaves.empty()) {
            std::fprintf(stderr, "bench_import: the set has no leaf to book on\n");
            return 1;
        }
        const int lines = std::min(20000, BenchLinesPerYear() / 10 * 10);
        const std::string workbook = writeWorkbook(dir / "凭证.xlsx", leaves, attributed, lines);
        std::printf("workbook: %d lines, %d vouchers; load average %s\n", lines, lines / 10,
                    loadAverage().c_str());

        std::vector<double> run, floor;
        for (int i = 0; i < args.runs; ++i) {
            db::Database::closeAll();
            const std::string runName = "cwRun.mdb", floorName = "cwFloor.mdb";
            fs::copy_file(dbPath, SysDataDir + runName, fs::copy_options::overwrite_existing);
            fs::copy_file(dbPath, SysDataDir + floorName, fs::copy_options::overwrite_existing);

            const auto f0 = Clock::now();
            floorRun(workbook, db::Database(SysDataDir + floorName));
            floor.push_back(msSince(f0));

            SetImportCodeRule("42");
            ImportBeginYear = 2024;
            ImportBeginMonth = 1;
            ImportYear = 2025;
            ImportMonthFrom = 1;
            ImportMonthTo = 12;
            const auto t0 = Clock::now();
            const bool done = ImportVouchersFromXls(workbook, runName);
            run.push_back(msSince(t0));
            if (!done) {
                std::fprintf(stderr, "bench_import: the import refused: %s\n", sink.last.c_str());
                return 1;
            }
            const db::Database d(SysDataDir + runName);
            const long long written =
                d.scalar("select count(*) from pzGL where year = 2025").asInteger();
            const long long added =
                d.scalar("select count(*) from fzkmGL where mc like '新单位%'").asInteger();
            if (written != lines || added != std::min(50, (lines + 39) / 40)) {
                std::fprintf(stderr, "bench_import: %lld lines and %lld subjects written\n",
                             written, added);
                return 1;
            }
        }
        const double m = median(run), f = median(floor);
        std::printf("import %d lines: median %.0f ms (runs %zu)\n", lines, m, run.size());
        std::printf("floor (read every cell, one prepared insert per line): median %.0f ms\n", f);
        std::printf("ratio %.2f (target under 1.5); load average %s\n", m / f,
                    loadAverage().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_import: %s\n", e.what());
        return 1;
    }
}
