// Hostile and damaged workbooks: how long an open takes to refuse (or read) each, and how
// much memory the process reaches meanwhile. Each runs in a child process of its own, so
// its peak memory is its own. The floor is opening a plain workbook of 200 rows the same
// way. Target: every file refused or read within 1 s and 200 MB.
// Run: bench_hostile [folder]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../platform/workbook/tests/HostileFiles.h"
#include "platform/workbook/Workbook.h"

namespace {

struct Run {
    double seconds = 0;
    double peakMb = 0;
    std::string outcome;
};

// Runs work in a child; its time, its peak resident memory and what it reported.
Run measure(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out = work();
        if (::write(fds[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakMb = double(usage.ru_maxrss) / 1024;
    r.outcome = WIFEXITED(status) ? out : "ended by a signal";
    return r;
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
    fs::remove_all(dir);
    return 0;
}
