// Files cut short, damaged or made to harm: an open refuses them with the model's own
// error, within bounded memory, and a save stopped half way never leaves the old file
// cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "HostileFiles.h"
#include "platform/workbook/Convert.h"
#include "platform/workbook/Files.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ProducerFixtures.h"

using namespace wb;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The message of the error that opening path and reading its first sheet raises; "" when
// none does, "other: ..." for an exception that is not the model's own.
std::string refusal(const std::string& path) {
    try {
        auto book = Workbook::open(path);
        book->sheet(1).value(1, 1);
        return {};
    } catch (const WorkbookError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

// The same, in a child process whose address space may grow by at most `headroom` bytes
// beyond what it starts with.
std::string refusalWithin(const std::string& path, size_t headroom) {
    return hostile::inAChild([&] { return refusal(path); }, headroom).out;
}

// A small workbook as we save it.
void plainWorkbook(const std::string& path) {
    auto book = Workbook::create();
    for (int r = 1; r <= 200; ++r)
        book->activeSheet().setValue(r, 1, "第" + std::to_string(r) + "行");
    book->saveAs(path);
}

void cutInHalf(const std::string& from, const std::string& to) {
    std::string bytes = slurp(from);
    std::ofstream(to, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
}

}  // namespace

TEST(FileSafety, EmptyAndCutShortWorkbooksAreRefusedNeverOpenedEmpty) {
    TempDir dir;
    std::ofstream(dir.file("empty.xlsx")).close();
    std::ofstream(dir.file("empty.xls")).close();
    plainWorkbook(dir.file("whole.xlsx"));
    cutInHalf(dir.file("whole.xlsx"), dir.file("cut.xlsx"));
    struct Case {
        std::string file;
        const char* says;
    } cases[] = {
        {"empty.xlsx", "是空的"},
        {"empty.xls", "是空的"},
        {"cut.xlsx", "不完整"},
    };
    for (const Case& c : cases) {
        std::string why = refusal(dir.file(c.file));
        EXPECT_NE(why.find(c.says), std::string::npos) << c.file << ": " << why;
        EXPECT_NE(why.find(dir.file(c.file)), std::string::npos) << c.file << ": " << why;
    }
    if (!libreOfficeAvailable()) return;
    std::string error;
    ASSERT_TRUE(convertXlsxToXls(dir.file("whole.xlsx"), dir.file("whole.xls"), &error)) << error;
    EXPECT_TRUE(detail::legacyFileWhole(dir.file("whole.xls")));
    EXPECT_EQ(Workbook::open(dir.file("whole.xls"))->sheet(1).value(200, 1), "第200行");
    cutInHalf(dir.file("whole.xls"), dir.file("cut.xls"));
    std::string why = refusal(dir.file("cut.xls"));
    EXPECT_NE(why.find("不完整"), std::string::npos) << why;
}

TEST(FileSafety, HostileZipsAreRefusedWithinBoundedMemory) {
    TempDir dir;
    hostile::zipBomb(dir.file("bomb.xlsx"), uint64_t(256) << 20);
    hostile::claimedSize(dir.file("claims4g.xlsx"), 0xFFFFFFF0u);
    hostile::claimedSize(dir.file("claimsless.xlsx"), 10);
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"bomb.xlsx", "压缩比异常"},    // 256 MB of blanks in 250 KB
        {"claims4g.xlsx", "过大"},      // refused before anything is reserved
        {"claimsless.xlsx", "不完整"},  // holds more than its directory says
    };
    EXPECT_LT(std::filesystem::file_size(dir.file("bomb.xlsx")), 1u << 20);
    for (const Case& c : cases) {
        std::string why = refusalWithin(dir.file(c.file), size_t(200) << 20);
        EXPECT_NE(why.find(c.says), std::string::npos) << c.file << ": " << why;
    }
}

TEST(FileSafety, SheetsWithInvalidReferencesAreRefusedAndNeverWrittenBack) {
    const char* bodies[] = {
        R"(<sheetData><row r="0"><c r="A1"><v>1</v></c></row></sheetData>)",
        R"(<sheetData><row r="-3"><c><v>1</v></c></row></sheetData>)",
        R"(<sheetData><row r="1048577"><c><v>1</v></c></row></sheetData>)",
        R"(<sheetData><row r="x1"><c><v>1</v></c></row></sheetData>)",
        R"(<sheetData><row r="1"><c r="A0"><v>1</v></c></row></sheetData>)",
        R"(<sheetData><row r="1"><c r="A1:B2"><v>1</v></c></row></sheetData>)",
        R"(<sheetData><row r="1"><c r="XFE1"><v>1</v></c></row></sheetData>)",
    };
    for (const char* body : bodies) {
        TempDir dir;
        std::string path = dir.file("bad.xlsx");
        hostile::withSheet(path, body);
        std::string before = slurp(path);
        auto book = Workbook::open(path);
        Worksheet& ws = book->sheet(1);
        EXPECT_THROW(ws.value(1, 1), WorkbookError) << body;
        EXPECT_THROW(ws.usedRowCount(), WorkbookError) << body;  // and stays refused
        EXPECT_THROW(ws.setValue(1, 1, "x"), WorkbookError) << body;
        book->sheet(1).setName("改名");
        EXPECT_THROW(book->save(), WorkbookError) << body;
        EXPECT_TRUE(slurp(path) == before) << body << ": the file was written";
    }
}

TEST(FileSafety, SixtyThousandColumnEntriesAreReadAsTheRunTheyMakeUp) {
    TempDir dir;
    std::string path = dir.file("cols.xlsx");
    hostile::withSheet(path, hostile::manyColumns(60000));
    EXPECT_LT(std::filesystem::file_size(path), 16u << 10);
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    // The last entry holds: width 10 + 59999 % 7 = 12 characters with padding.
    EXPECT_DOUBLE_EQ(ws.columnWidth(1), 11.29);
    EXPECT_DOUBLE_EQ(ws.columnWidth(16384), 11.29);
    ws.setColumnWidth(3, 20);
    ws.columns(5, 6).setBold();
    book->save();
    std::string sheet = readParts(path)["xl/worksheets/sheet1.xml"];
    size_t cols = 0;
    for (size_t at = sheet.find("<col "); at != std::string::npos; at = sheet.find("<col ", at + 1))
        ++cols;
    EXPECT_EQ(cols, 5u) << sheet.substr(0, 800);  // 1-2, 3, 4, 5-6, 7-16384
    auto again = Workbook::open(path);
    EXPECT_DOUBLE_EQ(again->sheet(1).columnWidth(3), 20);
    EXPECT_DOUBLE_EQ(again->sheet(1).columnWidth(4), 11.29);
    EXPECT_TRUE(again->sheet(1).font(9, 6).bold);
    EXPECT_FALSE(again->sheet(1).font(9, 7).bold);
}

TEST(FileSafety, FormulasNestedBeyondReasonAreLeftToTheSpreadsheet) {
    TempDir dir;
    std::string path = dir.file("nested.xlsx");
    // Nested thousands of levels deep, within the 8,192 characters of a formula.
    std::string parens = std::string(4000, '(') + "1" + std::string(4000, ')');
    std::string signs = std::string(8000, '-') + "1";
    hostile::withSheet(
        path, "<sheetData><row r=\"1\"><c r=\"A1\"><f>" + parens + "</f></c><c r=\"B1\"><f>" +
                  signs +
                  "</f></c></row><row r=\"2\"><c r=\"C2\"><f t=\"shared\" ref=\"C2:C3\" "
                  "si=\"0\">A99999999999</f></c></row><row r=\"3\"><c r=\"C3\"><f t=\"shared\" "
                  "si=\"0\"/></c></row></sheetData>");
    auto book = Workbook::open(path);
    Worksheet& ws = book->sheet(1);
    EXPECT_EQ(ws.formula(3, 3), "=#REF!");
    ws.setValue(5, 1, "填");
    book->save();  // computes the formulas without a stored result
    auto again = Workbook::open(path);
    EXPECT_EQ(again->sheet(1).kind(1, 1), CellKind::Unknown);
    EXPECT_EQ(again->sheet(1).kind(1, 2), CellKind::Unknown);
    EXPECT_EQ(again->sheet(1).value(5, 1), "填");
}

TEST(FileSafety, AKillDuringASaveLeavesTheOldFileWhole) {
    struct Case {
        const char* file;
        const char* stage;
    } cases[] = {
        {"old.xlsx", "before-rename"},
        {"old.xlsx", "writing"},  // the package part written
        {"old.xls", "copying"},   // LibreOffice's file copied into place
        {"old.xls", "before-rename"},
    };
    for (const Case& c : cases) {
        if (std::string(c.file).ends_with(".xls") && !libreOfficeAvailable()) continue;
        TempDir dir;
        std::string path = dir.file(c.file);
        const std::string old = "旧文件：保存被打断时必须原样留下";
        std::ofstream(path, std::ios::binary) << old;
        pid_t pid = ::fork();
        if (pid == 0) {
            std::string stage = c.stage;
            detail::setSaveFaultHook([stage](std::string_view at) {
                if (at == stage) ::raise(SIGKILL);
            });
            try {
                auto book = Workbook::create();
                book->activeSheet().setValue(1, 1, "新");
                book->saveAs(path);
            } catch (...) {
            }
            _exit(3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << c.file << " " << c.stage << ": the save never reached the point";
        EXPECT_TRUE(slurp(path) == old) << c.file << " " << c.stage << ": the old file is gone";
        // Not stopped, the save replaces the file.
        auto book = Workbook::create();
        book->activeSheet().setValue(1, 1, "新");
        book->saveAs(path);
        EXPECT_EQ(Workbook::open(path)->sheet(1).value(1, 1), "新") << c.file;
    }
}

TEST(FileSafety, ASaveTakesAwayItsTargetsScratchThatKilledSavesLeftADayAgo) {
    TempDir dir;
    const auto daysAgo = [&](const std::string& name, int days) {
        std::ofstream(dir.file(name), std::ios::binary) << "scratch";
        std::filesystem::last_write_time(
            dir.file(name),
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * days));
    };
    struct Case {
        const char* name;
        int days;
        bool goes;
    } cases[] = {
        {".~导出.xlsx.Ab12Cd", 2, true},   // a killed save of the target
        {".~导出.xlsx.Ef34Gh", 0, false},  // perhaps a save running in another program
        {".~其他.xlsx.Ij56Kl", 2, false},  // another file's
        {".~导出.xlsx.abc", 2, false},     // not a name a save makes
        {".~lock.导出.xlsx#", 2, false},   // the spreadsheet program's lock
    };
    for (const Case& c : cases) daysAgo(c.name, c.days);
    auto book = Workbook::create();
    book->activeSheet().setValue(1, 1, "新");
    book->saveAs(dir.file("导出.xlsx"));
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir.file(c.name)), !c.goes) << c.name;
    EXPECT_EQ(Workbook::open(dir.file("导出.xlsx"))->sheet(1).value(1, 1), "新");
}
