// A running total over 100,000 rows, as a script writes it: 借方金额 (K) on every line of a
// voucher sheet and =SUM(K$2:Kn) in 备查 (P), no results stored, so that the workbook model
// computes every total. It took the square of the rows: 20,000 lines 31-53 s, 50,000 not done
// in 300 s.
//   - totals read down: every total of the column, from the top (tryValue);
//   - totals read up: the same from the bottom, the last total first;
//   - the sheet-area reader: every cell of the sheet (ReadSheetArea), totals included;
//   - the import's reader: row 1 and the voucher import's columns, the totals unread.
// The floor: the same workbook opened and every amount read and added up in a loop, the
// simplest fast way to the same figures. Target: the totals read in seconds, within a few
// times the floor.
// Usage: bench_running_total [folder] [--runs N] [--rows N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/workbook/tests/HostileFiles.h"
#include "opening/ImportSheet.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"
#include "vouchers/SheetAreaLines.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const std::vector<std::string> kHeader = {"年",       "月",       "日",           "凭证号",
                                          "附件数",   "摘要",     "会计科目代码", "辅助科目名称",
                                          "借方数量", "借方单价", "借方金额",     "贷方数量",
                                          "贷方单价", "贷方金额", "制单人",       "备查"};

double amountOf(int r) { return double(1 + (r * 37) % 9973) / 100; }

// Reverse: =SUM(Kn:K$last), a total from each row down to the last, which no kept totals
// serve (every range starts on a row of its own).
void writeWorkbook(const std::string& path, int lines, bool reverse = false) {
    hostile::SheetText s;
    s.startRow(1);
    for (size_t c = 0; c < kHeader.size(); ++c) s.text(int(c) + 1, kHeader[c]);
    for (int r = 2; r <= lines + 1; ++r) {
        s.startRow(r);
        s.number(1, 2024);
        s.number(2, 5);
        s.number(3, 1);
        s.number(4, 1 + (r - 2) / 10);
        s.text(6, "摘要");
        s.number(7, 1001);
        s.number(11, amountOf(r));
        s.text(15, "张会计");
        s.formula(16, reverse
                          ? "SUM(K" + std::to_string(r) + ":K$" + std::to_string(lines + 1) + ")"
                          : "SUM(K$2:K" + std::to_string(r) + ")");
    }
    hostile::withSheet(path, s.xml());
}

struct Quiet : MessageSink {
    std::string last;
    MsgAnswer show(const std::string&, const std::string& text, MsgButtons) override {
        last = text;
        return MsgAnswer::Ok;
    }
};

}  // namespace

int main(int argc, char** argv) {
    fs::path folder = fs::temp_directory_path();
    int runs = 3, lines = 100000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            lines = std::max(1, std::atoi(argv[++i]));
        else
            folder = argv[i];
    }
    const fs::path dir = folder / "korvel-running-total-bench";
    fs::create_directories(dir);
    const std::string path = (dir / "total.xlsx").string();
    writeWorkbook(path, lines);
    std::printf("workbook: %d lines, %.0f KB\n", lines, double(fs::file_size(path)) / 1024);
    Quiet sink;
    ScopedMessageSink scope(sink);
    const int last = lines + 1;

    double check = 0;
    std::vector<double> floor, down, up, area, import;
    for (int run = 0; run < runs; ++run) {
        {
            const auto t = Clock::now();
            auto book = wb::Workbook::open(path);
            wb::Worksheet& ws = book->sheet(1);
            double sum = 0;
            for (int r = 2; r <= last; ++r) {
                sum += std::stod(*ws.tryValue(r, 11));
                check += sum;  // a total per row, as the sheet holds them
            }
            floor.push_back(msSince(t));
        }
        for (bool fromTheTop : {true, false}) {
            const auto t = Clock::now();
            auto book = wb::Workbook::open(path);
            wb::Worksheet& ws = book->sheet(1);
            double sum = 0;
            for (int i = 0; i < lines; ++i) {
                const std::optional<std::string> v = ws.tryValue(fromTheTop ? 2 + i : last - i, 16);
                sum += v ? std::stod(*v) : 0;
            }
            (fromTheTop ? down : up).push_back(msSince(t));
            if (run == 0) {
                // Each total against the amounts added one by one, as text of 15 digits.
                double running = 0;
                int wrong = 0;
                for (int r = 2; r <= last; ++r) {
                    running += amountOf(r);
                    if (ws.value(r, 16) != num::text15(running)) ++wrong;
                }
                if (wrong) {
                    std::fprintf(stderr, "bench_running_total: %d totals wrong\n", wrong);
                    return 1;
                }
            }
        }
        {
            const auto t = Clock::now();
            const std::optional<SheetArea> a = ReadSheetArea(path);
            area.push_back(msSince(t));
            if (!a) {
                std::fprintf(stderr, "bench_running_total: the area reader refused: %s\n",
                             sink.last.c_str());
                return 1;
            }
        }
        {
            const auto t = Clock::now();
            std::optional<ImportSheet> sheet = OpenImportSheet(path, 3, "too few rows");
            std::vector<std::string> names(kHeader.begin(), kHeader.end() - 1);
            if (!sheet || !ReadImportColumns(*sheet, ScanImportHeader(*sheet, names))) {
                std::fprintf(stderr, "bench_running_total: the import's reader refused: %s\n",
                             sink.last.c_str());
                return 1;
            }
            import.push_back(msSince(t));
        }
    }
    const double f = median(floor);
    std::printf("floor (open, every amount read and added up): median %.0f ms (runs %d)\n", f,
                runs);
    auto line = [&](const char* what, const std::vector<double>& v) {
        std::printf("%-52s median %6.0f ms  %.2fx floor\n", what, median(v), median(v) / f);
    };
    line("open, every total read from the top", down);
    line("open, every total read from the bottom", up);
    line("sheet-area reader (every cell, totals included)", area);
    line("import's reader (row 1, its 15 columns)", import);

    // Totals each from its own row down to the last: the reading of ranges is bounded, the
    // totals past the bound are left uncomputed (the import names the first), in seconds.
    const std::string reverse = (dir / "reverse.xlsx").string();
    writeWorkbook(reverse, lines, true);
    const auto t = Clock::now();
    auto book = wb::Workbook::open(reverse);
    wb::Worksheet& ws = book->sheet(1);
    int computed = 0, left = 0;
    for (int r = 2; r <= last; ++r) (ws.kind(r, 16) == wb::CellKind::Unknown ? left : computed)++;
    std::printf("%d totals from their row to the last: %.0f ms, %d computed, %d left uncomputed\n",
                lines, msSince(t), computed, left);
    fs::remove_all(dir);
    return check > 0 ? 0 : 1;
}
