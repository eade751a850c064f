// The package written a piece at a time, the pieces compressed on several threads: parts of
// every size come back byte for byte through our reader, libzip and Python's zipfile, a
// large sheet reads back cell by cell (LibreOffice too), and a save that fails part way
// leaves the old file whole and says why.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <pugixml.hpp>
#include <vector>

#include "platform/workbook/Convert.h"
#include "platform/workbook/Files.h"
#include "platform/workbook/Package.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/PackageParts.h"

using namespace wb;
using wb::detail::Package;
using wb::detail::PackagePieceSize;
using wb::detail::PartOut;

namespace {

constexpr size_t P = PackagePieceSize;

// Text like a sheet's (repetitive, so it deflates well), n bytes.
std::string sheetLike(size_t n, unsigned seed) {
    std::string s;
    s.reserve(n + 64);
    for (unsigned r = 1; s.size() < n; ++r)
        s += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" s=\"" +
             std::to_string((r * 7 + seed) % 13) + "\"><v>" + std::to_string(r * 31 + seed) +
             "</v></c></row>";
    s.resize(n);
    return s;
}

// Bytes that do not compress (they grow a little when deflated), n of them.
std::string noise(size_t n, unsigned seed) {
    std::string s(n, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a program with its arguments (no shell); its exit status, -1 when it did not run.
int run(const std::vector<std::string>& args) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool havePython() { return ::access("/usr/bin/python3", X_OK) == 0; }

// Python's own zip reader: every member's CRC checked, and the names in order.
int pythonTestZip(const std::string& path) {
    return run({"/usr/bin/python3", "-c",
                "import sys, zipfile\n"
                "z = zipfile.ZipFile(sys.argv[1])\n"
                "sys.exit(1 if z.testzip() is not None else 0)\n",
                path});
}

// The names of the files in a folder.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// How a part is given to the package.
enum class Given {
    Whole,     // its text, set
    Appended,  // by a writer that appends and lets the text go at every chance
    Made,      // by a writer whose pieces are made where they are compressed
};

// The writer of a part whose text is `text`, in the given way; the text is cut at
// uneven places so that the pieces do not fall on the boundaries the package would choose.
detail::PartWriter writerOf(const std::string& text, Given given) {
    return [text, given](PartOut& out) {
        size_t at = 0;
        const size_t step = given == Given::Appended ? 777 : P / 3 + 11;
        while (at < text.size()) {
            const size_t n = std::min(step, text.size() - at);
            if (given == Given::Appended) {
                out.text.append(text, at, n);
                out.mayHandOver();
            } else {
                const std::string slice = text.substr(at, n);
                out.addPiece([slice](std::string& piece) { piece += slice; });
            }
            at += n;
        }
    };
}

}  // namespace

TEST(Package, PartsOfEverySizeComeBackByteForByte) {
    struct Case {
        const char* name;
        std::string text;
        Given given;
    };
    const std::vector<Case> cases = {
        {"empty.xml", "", Given::Whole},
        {"one.xml", "x", Given::Whole},
        {"small.xml", sheetLike(1000, 1), Given::Whole},
        {"piece-less-one.xml", sheetLike(P - 1, 2), Given::Whole},
        {"piece.xml", sheetLike(P, 3), Given::Whole},
        {"piece-and-one.xml", sheetLike(P + 1, 4), Given::Whole},
        {"several.xml", sheetLike(3 * P + 17, 5), Given::Whole},
        {"noise.bin", noise(2 * P + 5, 6), Given::Whole},  // grows when deflated
        {"written-empty.xml", "", Given::Appended},
        {"written-small.xml", sheetLike(5000, 7), Given::Appended},
        {"written-piece.xml", sheetLike(P, 8), Given::Appended},
        {"written-large.xml", sheetLike(4 * P + 3, 9), Given::Appended},
        {"made-empty.xml", "", Given::Made},
        {"made-large.xml", sheetLike(5 * P + 1, 10), Given::Made},
        {"made-noise.bin", noise(P + 1, 11), Given::Made},
        {"xl/名称.xml", sheetLike(300, 12), Given::Whole},  // a name that is not ASCII
    };
    TempDir dir;
    const std::string path = dir.file("parts.xlsx");
    Package pkg;
    for (const Case& c : cases)
        if (c.given == Given::Whole)
            pkg.set(c.name, c.text);
        else
            pkg.setWriter(c.name, writerOf(c.text, c.given));
    pkg.save(path);
    pkg.save(path);  // the writers run again, for a second file just the same

    Package back;
    back.load(path);
    ASSERT_EQ(back.names().size(), cases.size());
    const auto viaLibzip = readParts(path);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(back.names()[i], c.name) << "parts keep their order";
        EXPECT_TRUE(back.get(c.name) == c.text) << c.name << ": our reader";
        auto it = viaLibzip.find(c.name);
        EXPECT_TRUE(it != viaLibzip.end() && it->second == c.text) << c.name << ": libzip";
        // A part made by a writer reads as its text in the package that holds it too.
        EXPECT_TRUE(pkg.get(c.name) == c.text) << c.name << ": kept";
    }
    if (havePython()) {
        EXPECT_EQ(pythonTestZip(path), 0);
    }
    // What a writer's part was made of is kept once it has been read: the same parts again.
    pkg.save(path);
    Package again;
    again.load(path);
    for (const Case& c : cases) EXPECT_TRUE(again.get(c.name) == c.text) << c.name;
}

TEST(Package, ALargeSheetReadsBackCellByCell) {
    // Some six megabytes of sheet text: several pieces, cut between rows.
    const int rows = 30000;
    TempDir dir;
    const std::string path = dir.file("large.xlsx");
    {
        auto book = Workbook::create();
        Worksheet& ws = book->activeSheet();
        for (int r = 1; r <= rows; ++r) {
            ws.setValue(r, 1, "名称" + std::to_string(r));
            ws.setValue(r, 2, std::to_string(r) + ".25");
            ws.setValue(r, 3, "=B" + std::to_string(r) + "*2");
            if (r % 3 == 0) ws.setValue(r, 5, "<&>\"" + std::to_string(r));
        }
        book->saveAs(path);
    }
    const auto parts = readParts(path);
    auto sheet = parts.find("xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet != parts.end());
    ASSERT_GT(sheet->second.size(), 3 * PackagePieceSize);
    // The rows in order, each once: pieces laid out of order or twice would show here.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(sheet->second.data(), sheet->second.size()));
    int expected = 1;
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row"))
        EXPECT_EQ(row.attribute("r").as_int(), expected++);
    EXPECT_EQ(expected, rows + 1);

    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    int wrong = 0;
    for (int r = 1; r <= rows && wrong < 5; ++r) {
        const std::string b = std::to_string(r) + ".25";
        const double twice = 2 * (r + 0.25);
        bool ok = ws.value(r, 1) == "名称" + std::to_string(r) && ws.value(r, 2) == b &&
                  ws.formula(r, 3) == "=B" + std::to_string(r) + "*2" &&
                  std::abs(std::stod(ws.value(r, 3)) - twice) < 1e-9 &&
                  ws.value(r, 5) == (r % 3 == 0 ? "<&>\"" + std::to_string(r) : "");
        if (!ok) ADD_FAILURE() << "row " << r << ": " << ws.value(r, 1) << " " << ws.value(r, 3);
        wrong += !ok;
    }
    if (havePython()) {
        EXPECT_EQ(pythonTestZip(path), 0);
    }

    if (!libreOfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    std::string csv, error;
    ASSERT_TRUE(convertWithLibreOffice(path, "csv:Text - txt - csv (StarCalc):44,34,76", dir.path(),
                                       csv, &error))
        << error;
    std::ifstream in(csv);
    std::string line;
    int r = 0;
    while (std::getline(in, line) && wrong < 5) {
        ++r;
        char want[96];
        std::snprintf(want, sizeof want, "名称%d,%d.25,%g", r, r, 2 * (r + 0.25));
        const bool ok = line.rfind(want, 0) == 0;
        if (!ok) ADD_FAILURE() << "LibreOffice row " << r << ": " << line << " not " << want;
        wrong += !ok;
    }
    EXPECT_EQ(r, rows);
}

TEST(Package, ASaveThatFailsPartWayLeavesTheOldFileAndSaysWhy) {
    struct Case {
        const char* what;
        const char* message;  // what the error says
    } cases[] = {
        {"the disk fails after the first piece", "磁盘已满"},
        {"a piece cannot be made on its thread", "无法写入文件："},
        {"the writer fails after several pieces", "工作表无法写出"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("账簿.xlsx");
        const std::string old = "旧文件：保存失败时必须原样留下";
        std::ofstream(path, std::ios::binary) << old;
        Package pkg;
        pkg.set("a.xml", sheetLike(3 * P, 1));
        const std::string what = c.what;
        if (what == "the disk fails after the first piece")
            detail::setSaveFaultHook([](std::string_view at) {
                if (at == "writing") throw WorkbookError("磁盘已满");
            });
        pkg.setWriter("b.xml", [what](PartOut& out) {
            for (int i = 0; i < 8; ++i) {
                out.addPiece([what, i](std::string& text) {
                    if (what == "a piece cannot be made on its thread" && i == 5)
                        throw std::bad_alloc();
                    text += sheetLike(P / 2, unsigned(i));
                });
                if (what == "the writer fails after several pieces" && i == 6)
                    throw WorkbookError("工作表无法写出");
            }
        });
        std::string error;
        try {
            pkg.save(path);
        } catch (const WorkbookError& e) {
            error = e.what();
        }
        detail::setSaveFaultHook(nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(slurp(path) == old) << c.what;
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"账簿.xlsx"})
            << c.what << ": the scratch file stays behind";
    }
}
