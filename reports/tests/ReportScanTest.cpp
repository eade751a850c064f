// The sheet scan over a workbook of the cases, once as our model writes it and once as
// LibreOffice writes it (its sheets keep their used range where it starts, rows 20 to 29
// say, and its strings shared), on the fixture set for May 2024.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/workbook/Convert.h"
#include "reports/ReportWorkbooks.h"
#include "testsupport/ProducerFixtures.h"

namespace {

class ReportScanTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Used subjects: 22 account holders, 21 units, 5 goods. The last holder and the last
        // unit are named like a formula, so the cell they land in shows whether the scan
        // went on below the sequence.
        for (int i = 0; i < 18; ++i) used(1, "户" + std::to_string(i), "1122", 1);
        used(1, "?1+1", "1122", 1, "zz");
        for (int i = 0; i < 20; ++i) used(7, "单位" + std::to_string(i), "2202", 7);
        used(7, "?1+1", "2202", 7, "zz");
        for (int i = 0; i < 4; ++i) used(3, "货" + std::to_string(i), "1405", 4);
        account("5602", "管理费用", 1, false, 0);
        account("560201", "办公费", 2, true, 0);
        account("560202", "差旅费", 2, true, 0);
        account("560203", "招待费", 2, true, 0);
    }
    void used(int bh, const std::string& name, const std::string& kjdm, int kjsx,
              const std::string& py = "z") {
        d_.exec("insert into fzkmGL (bh, mc, py) values (?, ?, ?)", {bh, name, py});
        opening({.kjdm = kjdm, .fzdm1 = d_.lastInsertId(), .kjsx = kjsx, .ncJE = 1, .JE = 1});
    }

    // The workbook of the cases: one sheet per case.
    std::string makeCases(const std::string& path) {
        auto book = wb::Workbook::create();
        while (book->sheetCount() < 5) book->addSheetAt(book->sheetCount() + 1);
        wb::Worksheet& texts = book->sheet(1);
        std::string sum999 = "1";  // 999 bytes: 500 ones added up
        while (sum999.size() < 999) sum999 += "+1";
        const char* column[] = {
            "？cw(1002,6)", "余额：?cw(1002,6)", "??x",    "???1+2", "?0", "?0.00", "　?1+1",
            " ?1+1",        "?cw(1002,6",        "?abc(1)"};
        int r = 1;
        for (const char* t : column) texts.setText(r++, 1, t);
        texts.setText(r++, 1, "?" + sum999 + "0+5");  // cut after "0": 499 ones and 10
        texts.setText(r++, 1, "?1" + sum999);         // 1000 bytes: 11 and 499 ones
        wb::Worksheet& across = book->sheet(2);
        across.setText(1, 198, "?辅助科目名称横向序列(实物)");
        across.setText(2, 1, "?辅助科目名称横向序列(单位,3)");
        wb::Worksheet& down = book->sheet(3);
        down.setText(10, 1, "十行");
        // 10 used rows: the scan area ends at row 25.
        down.setText(3, 2, "?辅助科目名称序列(户头)");  // 22 values: rows 3 to 24, the end
        down.setText(3, 3, "?辅助科目名称序列(单位)");  // 21 values: rows 3 to 23
        wb::Worksheet& accounts = book->sheet(4);
        accounts.setText(1, 1, "?会计科目代码序列(过滤科目=5602)");
        accounts.setText(4, 1, "旧值");
        accounts.setText(1, 2, "?会计科目代码序列(过滤科目=9999)");
        wb::Worksheet& low = book->sheet(5);
        for (int row = 20; row <= 29; ++row) low.setText(row, 2, "第" + std::to_string(row) + "行");
        low.setText(28, 2, "?1+2");
        book->activate(3);
        book->saveAs(path);
        return path;
    }

    void expectFilled(wb::Workbook& book) {
        wb::Worksheet& texts = book.sheet(1);
        EXPECT_EQ(texts.value(1, 1), "6930");
        EXPECT_EQ(texts.value(2, 1), "余额：?cw(1002,6)");
        EXPECT_EQ(texts.value(3, 1), "??x");
        EXPECT_EQ(texts.value(4, 1), "3");
        EXPECT_EQ(texts.kind(5, 1), wb::CellKind::Empty);   // the value "0"
        EXPECT_EQ(texts.kind(6, 1), wb::CellKind::Number);  // "0.00" written as it stands
        EXPECT_EQ(texts.value(7, 1), "　?1+1");
        EXPECT_EQ(texts.value(8, 1), "2");
        EXPECT_EQ(texts.value(9, 1), "(公式错误)");
        EXPECT_EQ(texts.value(10, 1), "(公式错误)");  // an unknown name
        EXPECT_EQ(texts.value(11, 1), "509");         // evaluated from its first 1000 bytes
        EXPECT_EQ(texts.value(12, 1), "510");

        wb::Worksheet& across = book.sheet(2);
        EXPECT_EQ(across.value(1, 198), "商品A");
        EXPECT_EQ(across.value(1, 199), "货0");
        EXPECT_EQ(across.value(1, 200), "货1");
        EXPECT_EQ(across.kind(1, 201), wb::CellKind::Empty);
        EXPECT_EQ(across.value(2, 1), "单位0");
        EXPECT_EQ(across.value(2, 3), "单位2");
        EXPECT_EQ(across.kind(2, 4), wb::CellKind::Empty);

        wb::Worksheet& down = book.sheet(3);
        EXPECT_EQ(down.value(3, 2), "甲公司");
        EXPECT_EQ(down.value(23, 2), "户17");
        EXPECT_EQ(down.value(24, 2), "?1+1");  // the column ended with the sequence
        EXPECT_EQ(down.value(3, 3), "单位0");
        EXPECT_EQ(down.value(22, 3), "单位19");
        EXPECT_EQ(down.value(23, 3), "2");  // the scan went on at row 4 and met it

        wb::Worksheet& accounts = book.sheet(4);
        EXPECT_EQ(accounts.value(1, 1), "560201");
        EXPECT_EQ(accounts.value(3, 1), "560203");
        EXPECT_EQ(accounts.kind(4, 1), wb::CellKind::Empty);  // the slot after the accounts
        EXPECT_EQ(accounts.kind(1, 2), wb::CellKind::Empty);  // no accounts: its own cell

        wb::Worksheet& low = book.sheet(5);
        EXPECT_EQ(low.value(28, 2), "3");
        EXPECT_EQ(low.value(29, 2), "第29行");
        EXPECT_EQ(book.activeSheetIndex(), 1);
    }

    struct Recorder : ReportProgress {
        std::vector<std::string> log;
        int cells = 0, steps = 0;
        void SheetBegins(int sheet, int n) override {
            log.push_back(SheetLabelText(sheet) + std::to_string(n));
        }
        void CellDone() override { ++cells; }
        bool ShowsSequences() const override { return true; }
        void Begin(int n, const std::string& caption) override {
            log.push_back(caption + " " + std::to_string(n));
        }
        void Step() override { ++steps; }
        void ScanEnds() override { log.push_back("end"); }
    };

    void scanAndCheck(const std::string& path) {
        prepare();
        auto book = wb::Workbook::open(path);
        Recorder progress;
        std::string error;
        ASSERT_EQ(ScanReportSheets(engine_, *book, ScanSheets::All, &progress, error),
                  ScanResult::Done)
            << error;
        EXPECT_FALSE(engine_.Cw.Prepared());  // released
        auto saved = wb::Workbook::open(path);
        expectFilled(*saved);
        // Sheet 1: 12 used rows and 1 column, so 27 x 11 cells are scanned.
        ASSERT_FALSE(progress.log.empty());
        EXPECT_EQ(progress.log.front(), "报表1：297");
        EXPECT_EQ(progress.log.back(), "end");
        EXPECT_NE(std::find(progress.log.begin(), progress.log.end(),
                            "↑　正在提取：辅助科目名称序列(户头) 22"),
                  progress.log.end());
    }
};

}  // namespace

TEST_F(ReportScanTest, FillsTheCasesOfAWorkbookOfOurOwn) {
    scanAndCheck(makeCases(temp_.file("cases.xlsx")));
}

TEST_F(ReportScanTest, FillsTheCasesOfAWorkbookLibreOfficeWrote) {
    if (!wb::libreOfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    temp_.mkdir("ours");
    temp_.mkdir("lo");
    const std::string ours = makeCases(temp_.file("ours/cases.xlsx"));
    std::string theirs, error;
    ASSERT_TRUE(wb::convertWithLibreOffice(ours, "xlsx", temp_.file("lo"), theirs, &error))
        << error;
    scanAndCheck(theirs);
}

TEST_F(ReportScanTest, AFailedScanWritesNothingAndReleasesTheEngine) {
    const std::string source = makeCases(temp_.file("cases.xlsx"));
    temp_.write("报表/old.xlsx", "the earlier report");
    prepare();
    std::string error;
    // The target's folder is missing: the report cannot be written.
    EXPECT_EQ(FillReportCopy(engine_, source, temp_.file("none/x.xlsx"), ScanSheets::First, nullptr,
                             error),
              ReportCopyResult::TargetUnwritable);
    EXPECT_FALSE(engine_.Cw.Prepared());
    EXPECT_FALSE(std::filesystem::exists(temp_.file("none/x.xlsx")));
    // An unreadable source: the earlier report stays as it was.
    prepare();
    temp_.write("broken.xlsx", "no workbook");
    EXPECT_EQ(FillReportCopy(engine_, temp_.file("broken.xlsx"), temp_.file("报表/old.xlsx"),
                             ScanSheets::First, nullptr, error),
              ReportCopyResult::SourceUnreadable);
    EXPECT_FALSE(engine_.Cw.Prepared());
    EXPECT_EQ(temp_.read("报表/old.xlsx"), "the earlier report");
    // A good copy: only the first sheet is filled.
    prepare();
    ASSERT_EQ(FillReportCopy(engine_, source, temp_.file("报表/old.xlsx"), ScanSheets::First,
                             nullptr, error),
              ReportCopyResult::Done)
        << error;
    auto copy = wb::Workbook::open(temp_.file("报表/old.xlsx"));
    EXPECT_EQ(copy->sheet(1).value(1, 1), "6930");
    EXPECT_EQ(copy->sheet(5).value(28, 2), "?1+2");
}

// A report workbook whose used range one stray cell stretches to XFD1048576: the scan reads
// the cells the sheet holds and those it writes (the last value of a sequence, named like a
// formula, is met below it as ever), fills a formula in the far column, and tells the empty
// cells of its 17 billion as passed over, a column at a time.
TEST_F(ReportScanTest, AStrayCellFarOutCostsWhatTheSheetHolds) {
    const std::string path = temp_.file("stray.xlsx");
    {
        auto book = wb::Workbook::create();
        wb::Worksheet& ws = book->sheet(1);
        ws.setText(1, 1, "?1+2");
        ws.setText(3, 2, "?辅助科目名称序列(单位)");  // 21 values: rows 3 to 23
        ws.setText(5, wb::MaxColumns, "?2+2");
        ws.setText(wb::MaxRows, wb::MaxColumns, "x");
        book->saveAs(path);
    }
    prepare();
    auto book = wb::Workbook::open(path);
    struct Counter : ReportProgress {
        int area = 0, calls = 0;
        int64_t done = 0;
        void SheetBegins(int, int cells) override { area = cells; }
        void CellDone() override {
            ++done;
            ++calls;
        }
        void CellsDone(int64_t n) override {
            done += n;
            ++calls;
        }
    } progress;
    std::string error;
    ASSERT_EQ(ScanReportSheets(engine_, *book, ScanSheets::First, &progress, error),
              ScanResult::Done)
        << error;
    auto saved = wb::Workbook::open(path);
    wb::Worksheet& ws = saved->sheet(1);
    EXPECT_EQ(ws.value(1, 1), "3");
    EXPECT_EQ(ws.value(3, 2), "单位0");
    EXPECT_EQ(ws.value(22, 2), "单位19");
    EXPECT_EQ(ws.value(23, 2), "2");  // "?1+1" written there, and met
    EXPECT_EQ(ws.value(5, wb::MaxColumns), "4");
    EXPECT_EQ(ws.value(wb::MaxRows, wb::MaxColumns), "x");
    EXPECT_EQ(progress.area, std::numeric_limits<int>::max());
    EXPECT_EQ(progress.done, int64_t(wb::MaxRows) * wb::MaxColumns);
    EXPECT_LT(progress.calls, 100000);
}

// The user's own formulas beside the cells the scan fills keep the results the spreadsheet
// would give them: a value "0" leaves its cell empty, and an empty cell is equal to "" and
// nothing to & (the saved report held 0 and "合计0" beside it).
TEST_F(ReportScanTest, TheUsersFormulasOverAnEmptiedCellAreComputedAsTheSpreadsheetDoes) {
    const std::string path = temp_.file("user.xlsx");
    producer::Book b;
    b.sheetData = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>?0</t></is></c>)"
                  R"(<c r="B1" t="str"><f>IF(A1="","无",A1*2)</f><v>旧</v></c>)"
                  R"(<c r="C1" t="str"><f>"合计"&amp;A1</f><v>旧</v></c></row>)"
                  R"(<row r="2"><c r="A2" t="inlineStr"><is><t>?1+2</t></is></c>)"
                  R"(<c r="B2" t="str"><f>IF(A2="","无",A2*2)</f><v>旧</v></c>)"
                  R"(<c r="C2" t="str"><f>"合计"&amp;A2</f><v>旧</v></c></row>)";
    producer::write(path, b);
    prepare();
    auto book = wb::Workbook::open(path);
    std::string error;
    ASSERT_EQ(ScanReportSheets(engine_, *book, ScanSheets::First, nullptr, error), ScanResult::Done)
        << error;
    auto saved = wb::Workbook::open(path);
    wb::Worksheet& ws = saved->sheet(1);
    EXPECT_EQ(ws.kind(1, 1), wb::CellKind::Empty);
    EXPECT_EQ(ws.value(1, 2), "无");
    EXPECT_EQ(ws.value(1, 3), "合计");
    EXPECT_EQ(ws.value(2, 1), "3");
    EXPECT_EQ(ws.value(2, 2), "6");
    EXPECT_EQ(ws.value(2, 3), "合计3");
}

// A scan that stops midway leaves the report as it was and hands back, unsaved, the
// workbook as far as it was filled, for the window to show.
TEST_F(ReportScanTest, AFailedScanHandsBackWhatItFilled) {
    const std::string source = makeCases(temp_.file("cases.xlsx"));
    temp_.write("报表/old.xlsx", "the earlier report");
    struct StopsAt : ReportProgress {
        int left;
        explicit StopsAt(int cells) : left(cells) {}
        void SheetBegins(int, int) override {}
        void CellDone() override {
            if (--left == 0) throw std::runtime_error("stopped by the test");
        }
    };
    struct Case {
        int cells;  // the scan stops after this many cells of sheet 1
        std::vector<std::pair<int, std::string>> column1;  // row, value afterwards
    } cases[] = {
        {1, {{1, "6930"}, {4, "???1+2"}, {8, " ?1+1"}}},
        {4, {{1, "6930"}, {4, "3"}, {8, " ?1+1"}}},
        {8, {{1, "6930"}, {4, "3"}, {8, "2"}, {9, "?cw(1002,6"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        prepare();
        StopsAt progress(c.cells);
        std::unique_ptr<wb::Workbook> unfinished;
        std::string error;
        EXPECT_EQ(FillReportCopy(engine_, source, temp_.file("报表/old.xlsx"), ScanSheets::First,
                                 &progress, error, &unfinished),
                  ReportCopyResult::Failed);
        EXPECT_EQ(error, "stopped by the test");
        EXPECT_FALSE(engine_.Cw.Prepared());
        EXPECT_EQ(temp_.read("报表/old.xlsx"), "the earlier report");
        ASSERT_TRUE(unfinished);
        EXPECT_FALSE(unfinished->saved());
        for (const auto& [row, value] : c.column1)
            EXPECT_EQ(unfinished->sheet(1).value(row, 1), value) << "row " << row;
    }
}

TEST(ReportFormulaText, WhatMakesACellAFormula) {
    struct Case {
        const char* cell;
        const char* formula;  // nullptr: no formula
    } cases[] = {
        {"?cw(1002,6)", "cw(1002,6)"},
        {"？cw(1002,6)", "cw(1002,6)"},
        {" \t?x\r\n", "x"},
        {"　?x", nullptr},
        {"??x", nullptr},
        {"???x", "x"},
        {"？？？x", "x"},
        {"????x", nullptr},
        {"?", ""},
        {"余额：?x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        std::string formula;
        const bool is = ReportFormulaOf(c.cell, formula);
        EXPECT_EQ(is, c.formula != nullptr);
        if (c.formula) {
            EXPECT_EQ(formula, c.formula);
        }
    }
}

TEST(ReportFormulaText, AFormulaIsCutAfterItsThousandthGbkByte) {
    auto times = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += piece;
        return out;
    };
    const std::string ones = times("1", 999);
    const std::string chinese = times("一", 500);  // 1000 GBK bytes, 1500 in UTF-8
    struct Case {
        const char* what;
        std::string cell;
        std::string formula;
    } cases[] = {
        {"1000 bytes stay", "?" + ones + "2", ones + "2"},
        {"the 1001st byte goes", "?" + ones + "23", ones + "2"},
        {"counted in GBK bytes, not UTF-8", "?" + chinese, chinese},
        {"a split character goes whole", "?1" + chinese, "1" + times("一", 499)},
        {"counted after the marks are read", "？??" + ones + "23", ones + "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string formula;
        ASSERT_TRUE(ReportFormulaOf(c.cell, formula));
        EXPECT_EQ(formula, c.formula);
    }
}
