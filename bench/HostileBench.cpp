// Hostile and damaged workbooks: how long an open takes to refuse (or read) each, and how
// much memory the process reaches meanwhile. Each runs in a child process of its own, so
// its peak memory is its own. The floor is opening a plain workbook of 200 rows the same
// way. Target: every file refused or read within 1 s and 200 MB.
// Then the small workbooks users met, read as the imports read them (row 1, then the
// columns of the voucher import) and as the sheet-area reader does (every cell): a sound
// sheet with a stray cell at XFD1048576, a text doubled forty times with & (in a column the
// import does not read, and again in one it reads), a running total beside 20,000 lines;
// and, by the area reader only, a sheet of 100,001 rows and 25 columns, too large for its
// grid. Target: each read or refused within 10 s and in megabytes (it was 8 GB and more).
// Run: bench_hostile [folder]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../platform/workbook/tests/HostileFiles.h"
#include "opening/ImportSheet.h"
#include "platform/base/MessageSink.h"
#include "platform/workbook/Workbook.h"
#include "vouchers/SheetAreaLines.h"

namespace {

struct Run {
    double seconds = 0;
    double peakMb = 0;
    std::string outcome;
};

// Runs work in a child; its time, its peak resident memory and what it reported.
Run measure(const std::function<std::string()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const hostile::ChildRun child = hostile::inAChild(work);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            child.peakMb, child.out};
}

std::string openAndRead(const std::string& path) {
    try {
        auto book = wb::Workbook::open(path);
        book->sheet(1).value(1, 1);
        return "read";
    } catch (const wb::WorkbookError& e) {
        return std::string("refused: ") + e.what();
    }
}

const std::vector<std::string> kVoucherHeader = {
    "年",           "月",           "日",       "凭证号",   "附件数",   "摘要",
    "会计科目代码", "辅助科目名称", "借方数量", "借方单价", "借方金额", "贷方数量",
    "贷方单价",     "贷方金额",     "制单人",   "备查"};

// A voucher line of the import's layout at row r, with 备查 (P) and 摘要 (F) as given (a
// leading "=" makes a formula without its result).
void voucherLine(hostile::SheetText& s, int r, double amount, const std::string& aside,
                 const std::string& summary = "摘要") {
    s.startRow(r);
    s.number(1, 2024);
    s.number(2, 5);
    s.number(3, 1);
    s.number(4, r - 1);
    auto put = [&](int col, const std::string& v) {
        if (!v.empty() && v[0] == '=')
            s.formula(col, v.substr(1));
        else if (!v.empty())
            s.text(col, v);
    };
    put(6, summary);
    s.number(7, 1001);
    s.number(11, amount);
    s.text(15, "张会计");
    put(16, aside);
}

void voucherHeader(hostile::SheetText& s) {
    s.startRow(1);
    for (size_t c = 0; c < kVoucherHeader.size(); ++c) s.text(int(c) + 1, kVoucherHeader[c]);
}

struct LastMessage : MessageSink {
    std::string text;
    MsgAnswer show(const std::string&, const std::string& t, MsgButtons) override {
        text = t;
        return MsgAnswer::Ok;
    }
};

// Row 1 and the voucher import's columns, as the import reads them.
std::string importRead(const std::string& path) {
    LastMessage sink;
    ScopedMessageSink scope(sink);
    std::optional<ImportSheet> sheet = OpenImportSheet(path, 3, "too few rows");
    if (!sheet) return "refused: " + sink.text;
    std::vector<std::string> names(kVoucherHeader.begin(), kVoucherHeader.end() - 1);
    if (!ReadImportColumns(*sheet, ScanImportHeader(*sheet, names))) return "refused: " + sink.text;
    return "read " + std::to_string(sheet->rows) + " rows";
}

// Every cell of the used range, as the sheet-area reader reads it.
std::string areaRead(const std::string& path) {
    LastMessage sink;
    ScopedMessageSink scope(sink);
    const std::optional<SheetArea> area = ReadSheetArea(path);
    if (!area) return "refused: " + sink.text;
    return "read " + std::to_string(area->rows) + " x " + std::to_string(area->cols);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string dir = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()).string() +
                      "/korvel-hostile-bench";
    fs::create_directories(dir);
    auto file = [&](const char* name) { return dir + "/" + name; };

    {
        auto book = wb::Workbook::create();
        for (int r = 1; r <= 200; ++r) book->activeSheet().setValue(r, 1, std::to_string(r));
        book->saveAs(file("plain.xlsx"));
    }
    hostile::zipBomb(file("bomb.xlsx"), uint64_t(3) << 30);
    hostile::zipBomb(file("bomblies.xlsx"), uint64_t(3) << 30, uint64_t(100) << 20);
    hostile::claimedSize(file("claims4g.xlsx"), 0xFFFFFFF0u);
    hostile::withSheet(file("cols.xlsx"), hostile::manyColumns(60000));
    hostile::withSheet(file("row0.xlsx"),
                       R"(<sheetData><row r="0"><c r="A1"><v>1</v></c></row></sheetData>)");
    std::ofstream(file("empty.xlsx")).close();
    {
        std::ifstream in(file("plain.xlsx"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(file("cut.xlsx"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }

    Run floor = measure([&] { return openAndRead(file("plain.xlsx")); });
    std::printf("floor: open a plain 200-row workbook: %.3f s, peak %.1f MB\n", floor.seconds,
                floor.peakMb);
    struct Case {
        const char* name;
        const char* what;
        bool save;
    } cases[] = {
        {"bomb.xlsx", "zip bomb (3 GiB of blanks)", false},
        {"bomblies.xlsx", "zip bomb claiming 100 MiB", false},
        {"claims4g.xlsx", "directory claims 4 GB", false},
        {"cols.xlsx", "60,000 column entries", false},
        {"cols.xlsx", "60,000 column entries, opened and saved", true},
        {"row0.xlsx", "row number 0", false},
        {"empty.xlsx", "zero bytes", false},
        {"cut.xlsx", "cut in half", false},
    };
    for (const Case& c : cases) {
        std::string path = file(c.name);
        Run r = measure([&] {
            if (!c.save) return openAndRead(path);
            try {
                auto book = wb::Workbook::open(path);
                book->sheet(1).setValue(2, 1, "x");
                book->saveAs(path + ".saved.xlsx");
                return std::string("read and saved");
            } catch (const wb::WorkbookError& e) {
                return std::string("refused: ") + e.what();
            }
        });
        std::string outcome = r.outcome.substr(0, r.outcome.find("："));
        std::printf("%-42s %9.1f KB  %.3f s (%.1fx floor)  peak %.1f MB (%.1fx)  %s\n", c.what,
                    double(fs::file_size(path)) / 1024, r.seconds, r.seconds / floor.seconds,
                    r.peakMb, r.peakMb / floor.peakMb, outcome.c_str());
    }

    // The users' workbooks.
    {
        hostile::SheetText s;
        voucherHeader(s);
        voucherLine(s, 2, 5, "");
        voucherLine(s, 3, 7, "");
        s.startRow(wb::MaxRows);
        s.text(wb::MaxColumns, "x");
        hostile::withSheet(file("stray.xlsx"), s.xml());
    }
    for (bool read : {false, true}) {
        hostile::SheetText s;
        voucherHeader(s);
        for (int r = 2; r <= 41; ++r) {
            const std::string above = "P" + std::to_string(r - 1);
            voucherLine(s, r, 1, r == 2 ? "ab" : "=" + above + "&amp;" + above,
                        read && r == 41 ? "=P40&amp;P40" : "摘要");
        }
        hostile::withSheet(file(read ? "doubled-read.xlsx" : "doubled.xlsx"), s.xml());
    }
    {
        hostile::SheetText s;
        voucherHeader(s);
        for (int r = 2; r <= 20001; ++r)
            voucherLine(s, r, double(1 + (r * 37) % 9973) / 100,
                        "=SUM(K$2:K" + std::to_string(r) + ")");
        hostile::withSheet(file("total.xlsx"), s.xml());
    }
    {
        // Too many cells for the area grid (2,000,000): 2,500,025 figures.
        hostile::SheetText s;
        for (int r = 1; r <= 100001; ++r) {
            s.startRow(r);
            for (int c = 1; c <= 25; ++c) s.number(c, r * 100 + c);
        }
        hostile::withSheet(file("large.xlsx"), s.xml());
    }
    struct UserCase {
        const char* name;
        const char* what;
        bool areaOnly = false;
    } users[] = {
        {"stray.xlsx", "a stray cell at XFD1048576"},
        {"doubled.xlsx", "a text doubled 40 times, in 备查"},
        {"doubled-read.xlsx", "the same, and 摘要 made of it"},
        {"total.xlsx", "a running total beside 20,000 lines"},
        {"large.xlsx", "100,001 rows x 25 columns of figures", true},
    };
    for (const UserCase& c : users)
        for (bool area : {false, true}) {
            if (c.areaOnly && !area) continue;
            const std::string path = file(c.name);
            Run r = measure([&] { return area ? areaRead(path) : importRead(path); });
            std::string outcome = r.outcome.substr(0, std::min(r.outcome.size(), size_t(90)));
            while (!outcome.empty() && (static_cast<unsigned char>(outcome.back()) & 0xC0) == 0x80)
                outcome.pop_back();
            if (!outcome.empty() && static_cast<unsigned char>(outcome.back()) >= 0xC0)
                outcome.pop_back();
            for (char& ch : outcome)
                if (ch == '\r') ch = ' ';
            std::printf("%-36s %-7s %8.1f KB  %.3f s  peak %.1f MB  %s\n", c.what,
                        area ? "area" : "import", double(fs::file_size(path)) / 1024, r.seconds,
                        r.peakMb, outcome.c_str());
        }
    fs::remove_all(dir);
    return 0;
}
