// The ledger print engine on a recording canvas whose "汉" is 12 x 16 at 9 points, over a
// small account set: leaf 100101 of 1001 (debit side) opening with 1000, March debit 500
// and credit 200, May debit 100, June credit 1400; 1012 without rows. Row contents, fill
// rows, paging, layouts and their widths worked out by hand, text fitting, the empty
// account, and the runs on a recording printer (PDF stems, paper jobs with pauses).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "books/LedgerPrint.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "printexport/PrinterDevice.h"
#include "printexport/ledgerprint/LedgerPrintEngine.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

namespace {

using Kind = RecordingCanvas::Kind;

// A printer that records every run's stem and what was drawn in it.
struct RecordingPrinter : PrinterDevice {
    RecordingCanvas canvas;
    // Tests switch this between runs: true takes the path of a single file without pauses, false
    // the path of paper jobs with a message between sheets.
    bool pdf = true;
    std::vector<std::string> stems;
    int ended = 0;
    PrintCanvas& Canvas() override { return canvas; }
    int PageWidth() override { return 800; }
    int PageHeight() override { return 1100; }
    // Ten units to the millimetre on both axes, so a margin of 15 mm would come to 150 units; the
    // tests set their margins to 0.
    int MmToDeviceUnits(bool, double mm) override { return int(mm * 10); }
    bool IsPdf() override { return pdf; }
    // Success is reported for each stem, so a run goes on to draw, and an empty stems list
    // afterwards means that no run was begun at all.
    bool BeginRun(const std::string& stem) override {
        stems.push_back(stem);
        return true;
    }
    bool EndRun(bool) override {
        ++ended;
        return true;
    }
};

// Strips blanks at both ends only. The inner blanks of texts such as "月    计" stay, so comparisons
// must spell them out, and a text of nothing but blanks comes back empty.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

class LedgerEngine : public AccountSetTest {
protected:
    RecordingCanvas preview;
    RecordingPrinter printer;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

    // The base fixture goes first because the paths are built from its dir_. The account set is
    // complete before settings(2) runs, so a test that needs another ledger only calls settings()
    // again and adds its own lines.
    void SetUp() override {
        AccountSetTest::SetUp();
        SysDataDir = dir_.string() + "/";
        SetProgramFilePath((dir_ / "Zanfeld").string());
        std::ofstream(dir_ / "cw.ini") << "[RunParams]\n";
        scope = std::make_unique<ScopedMessageSink>(rec);
        SetPrinterDevice([this] { return &printer; });
        account("1001", "库存现金", 1, false, 0);
        account("100101", "人民币", 2, true, 0);
        account("1012", "其他货币资金", 1, true, 0);
        account("6001", "主营业务收入", 1, true, 1);
        opening({.month = 1, .kjdm = "100101", .ncJE = 1000, .JE = 1000});
        booking(3, 1, "收款", 500, 0);
        booking(3, 2, "付款", 0, 200);
        booking(5, 3, "收款", 100, 0);
        booking(6, 4, "付款", 0, 1400);
        settings(2);
    }
    // The ledger data and state and the printer hook are global and outlive a test. The hook's
    // lambda holds this fixture's address, so it must be taken out before the fixture is
    // destroyed.
    void TearDown() override {
        CloseLedgerPrintData();
        ClearLedgerPrintState();
        SetPrinterDevice({});
        scope.reset();
        SetProgramFilePath("");
        AccountSetTest::TearDown();
    }
    // A line on 100101 with its counter line on 6001.
    void booking(int month, int pzh, const std::string& zy, double jf, double df,
                 const std::string& kjdm = "100101") {
        line({.month = month,
              .day = 9,
              .pzh = pzh,
              .xh = 1,
              .zy = zy,
              .kjdm = kjdm,
              .jfJE = jf,
              .dfJE = df});
        // Debit and credit are swapped here, so each voucher balances: 500 debit on 100101 is
        // matched by 500 credit on 6001.
        line({.month = month,
              .day = 9,
              .pzh = pzh,
              .xh = 2,
              .zy = zy,
              .kjdm = "6001",
              .jfJE = df,
              .dfJE = jf});
    }
    // Prepares one job twice over: as the ledger windows' state, and as the engine's own settings.
    // It replaces the whole engine state, so a test must change fields such as LnsPerPg or Month2
    // after this call.
    void settings(int kind, std::vector<std::pair<std::string, std::string>> accounts = {
                                {"100101", "人民币"}}) {
        LedgerPrintJob job;
        job.kind = LedgerPrintKind(kind);
        job.dbName = "cw001.mdb";
        job.setName = "甲账套";
        job.unitName = "某某公司";
        // Every account gets attribute 0 and no auxiliary subject; tests that need either fill the
        // ledger lists themselves afterwards.
        for (const auto& [code, name] : accounts) job.accounts.push_back({code, name, 0});
        SetLedgerPrintState(job);
        LedgerPrint = LedgerPrintState{};
        LedgerPrint.DbName = "cw001.mdb";
        LedgerPrint.SetName = "甲账套";
        LedgerPrint.UnitName = "某某公司";
        LedgerPrint.Kind = kind;
        LedgerPrint.Year = 2024;
        // Without margins and centring the table starts at 0, 0, so expected positions can be
        // written as plain multiples of the character width and line height.
        LedgerPrint.LeftMm = LedgerPrint.TopMm = 0;
        LedgerPrint.CenterW = false;
        // Off by default, so that row counts hold no extra 累计 rows unless a test asks for them.
        LedgerPrint.AddTo12LJ = false;
        LedgerPrint.CurrentTarget = 0;
        preview.Clear();
        // Has to follow the reset above, which puts the canvas pointer back to null and the page
        // size to 0.
        BindLedgerPreview(&preview, 768, 1092);
    }

    void resetPrinter() {
        printer.canvas.Clear();
        printer.stems.clear();
        printer.ended = 0;
    }
    // The cells of data row K of the page last drawn, by column (texts at the row's y).
    std::map<int, std::string> row(int k) {
        const int y = LedgerLineY(k, true, false);
        std::map<int, std::string> out;
        const auto& ops = preview.Ops();
        // Only the last page drawn (after its white fill).
        size_t from = 0;
        for (size_t i = 0; i < ops.size(); ++i)
            if (ops[i].kind == Kind::Fill) from = i + 1;
        for (size_t i = from; i < ops.size(); ++i) {
            const auto& op = ops[i];
            // Only texts at exactly the row's single-line height count. A summary split over two
            // lines is drawn above and below it and would be missing here.
            if (op.kind != Kind::Text || op.y1 != y || trim(op.text).empty()) continue;
            // A right-aligned text ends in its column; take its last pixel's column.
            const int right = op.x1 + preview.TextWidth(op.text) - 1;
            int column = 0;
            for (int i2 = 1; i2 <= LedgerPrint.ColumnCount; ++i2)
                if (right >= LedgerPrint.ColumnLefts[i2]) column = i2;
            out[column] = trim(op.text);
        }
        return out;
    }
    // The summaries of the data rows of the page last drawn.
    std::vector<std::string> summaries(int rows) {
        std::vector<std::string> out;
        // Indexing the map gives an empty string for a row without a summary, so the result has
        // one entry for each row asked for.
        for (int k = 1; k <= rows; ++k) out.push_back(row(k)[5]);
        return out;
    }
};

// The job names the parent account 1001, while the bookings are on its leaf 100101, so the amounts
// also show that the leaf's lines are gathered into the parent.
TEST_F(LedgerEngine, GeneralLedgerSummaryShowsMonthEndBalancesOnItsMonthTotals) {
    settings(1, {{"1001", "库存现金"}});
    LedgerPrint.ZZHz = true;
    DrawLedgerPage(1, 1, 1);
    ASSERT_EQ(LedgerPrint.LedgerLayout, 1);
    const int rows = LedgerPrint.RowCount;
    std::vector<std::string> zy = summaries(rows);
    EXPECT_EQ(std::count(zy.begin(), zy.end(), "收款") + std::count(zy.begin(), zy.end(), "付款"),
              0)
        << "no voucher line";
    EXPECT_EQ(zy.front(), "上年结转");
    EXPECT_EQ(row(1)[9], "1,000.00");
    // The 月计 rows of March and May, the 累计 row after March.
    int march = 0, may = 0;
    for (int k = 1; k <= rows; ++k) {
        auto r = row(k);
        if (r[5] == "月    计" && r[2] == "3") march = k;
        if (r[5] == "月    计" && r[2] == "5") may = k;
    }
    ASSERT_GT(march, 0);
    ASSERT_GT(may, 0);
    EXPECT_EQ(row(march)[6], "500.00");
    EXPECT_EQ(row(march)[7], "200.00");
    // Opening 1000 plus 500 less 200 gives 1,300; May adds 100 and ends at 1,400.
    EXPECT_EQ(row(march)[9], "1,300.00");
    EXPECT_EQ(row(march + 1)[5], "累    计");
    EXPECT_EQ(row(march + 1).count(9), 0u) << "累计 without balance";
    EXPECT_EQ(row(may)[6], "100.00");
    EXPECT_EQ(row(may)[9], "1,400.00");
}

// June's credit of 1400 meets a balance of 1000 + 500 - 200 + 100 = 1400, so that line ends at
// zero and must show 平 with 0.00 rather than a side with an empty amount.
TEST_F(LedgerEngine, DetailLedgerTotalsKeepTheSideAndAZeroBalanceReadsEven) {
    DrawLedgerPage(1, 1, 1);
    ASSERT_EQ(LedgerPrint.LedgerLayout, 2);
    bool sawJune = false;
    for (int k = 1; k <= LedgerPrint.RowCount; ++k) {
        auto r = row(k);
        if (r[5] == "月    计" || r[5] == "累    计") {
            EXPECT_EQ(r[8], "借") << k;
            EXPECT_EQ(r.count(9), 0u) << "no balance on a total row " << k;
        }
        if (r[5] == "付款" && r[2] == "6") {
            sawJune = true;
            EXPECT_EQ(r[3], "9");
            EXPECT_EQ(r[4], "4");
            EXPECT_EQ(r[7], "1,400.00");
            EXPECT_EQ(r[8], "平");
            EXPECT_EQ(r[9], "0.00");
        }
    }
    // Guards the loop above: without it, a ledger in which the June line is missing would pass
    // with none of its cells checked.
    EXPECT_TRUE(sawJune);
}

// September is the last month with data, so a range up to December gets 12 - 9 = 3 extra rows, for
// October, November and December, and a range up to November gets none.
TEST_F(LedgerEngine, FillRowsReachDecemberOnlyWhenTheRangeEndsThere) {
    booking(9, 5, "收款", 50, 0);
    struct Case {
        int month2;
        int extra;
    } cases[] = {{12, 3}, {11, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month2);
        settings(2);
        LedgerPrint.AddTo12LJ = true;
        LedgerPrint.Month2 = c.month2;
        // Room for all rows on one page, since row() sees only the page last drawn and the extra
        // rows come after the ordinary ones.
        LedgerPrint.LnsPerPg = 99;
        DrawLedgerPage(1, 1, 1);
        EXPECT_EQ(LedgerPrint.LastDataMonth, 9);
        EXPECT_EQ(LedgerPrint.TotalRowCount - LedgerPrint.RowCount, c.extra);
        for (int e = 1; e <= c.extra; ++e) {
            auto r = row(LedgerPrint.RowCount + e);
            EXPECT_EQ(r[2], std::to_string(9 + e));
            EXPECT_EQ(r[5], "累    计");
            // September's cumulative totals: debit 500 + 100 + 50, credit 200 + 1400.
            EXPECT_EQ(r[6], "650.00");
            EXPECT_EQ(r[7], "1,600.00");
            EXPECT_EQ(r[8], "借");
            // Opening 1000 plus 650 debit less 1,600 credit leaves 50, repeated unchanged on each
            // extra row.
            EXPECT_EQ(r[9], "50.00");
        }
        EXPECT_TRUE(row(LedgerPrint.RowCount + 1).empty() || c.extra > 0);
        CloseLedgerPrintData();
    }
}

// With 25 rows to a page, 26 rows leave a single row, the 累计, for page 2.
TEST_F(LedgerEngine, PagesHoldLnsPerPgRowsAndTheLastPageIsRuledUnderItsLastRow) {
    // Twenty-four lines of January, its 月计 and 累计 make 26 rows.
    for (int i = 1; i <= 24; ++i) booking(1, 10 + i, "零星", 1, 0, "1012");
    settings(2, {{"1012", "其他货币资金"}});
    LedgerPrint.LnsPerPg = 25;
    DrawLedgerPage(1, 1, 1);
    ASSERT_EQ(LedgerPrint.TotalRowCount, 26);
    EXPECT_EQ(LedgerPrint.PageCount, 2);
    // Kept for comparison after the second page is drawn, which must still be served by this
    // query.
    const DbQuery loaded = LedgerPrint.LedgerQuery;
    // The searches below should meet page 2 alone; page 1 has a row number 2, which would spoil
    // the check that there is none.
    preview.Clear();
    DrawLedgerPage(1, 1, 2);
    EXPECT_EQ(LedgerPrint.LedgerQuery, loaded) << "paging opens no query";
    auto r = row(1);
    EXPECT_EQ(r[5], "累    计");
    // Row numbers start again at 1 on each page: the 26th row of the account is numbered 1 here.
    const auto* number = preview.FindText(" 1");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->y1, LedgerLineY(1, true, false));
    EXPECT_EQ(preview.FindText(" 2"), nullptr);
    EXPECT_NE(preview.FindText("第2/2页"), nullptr);
    // Vertical rules end on position 12: (12 - 1) x 16 from the top.
    int bottom = 0;
    // A line with equal x at both ends is a vertical rule. The only row is centred on position 2 x
    // 1 + 9 = 11, so the rules must stop one position below it instead of running down to the full
    // 25 rows.
    for (const auto& op : preview.Ops())
        if (op.kind == Kind::Line && op.x1 == op.x2) bottom = std::max(bottom, op.y2);
    EXPECT_EQ(bottom, 11 * 16);
}

TEST_F(LedgerEngine, LayoutsTitlesColumnsAndWidthsByKindAttributeAndFlag) {
    struct Case {
        // Here sx is the account's attribute and f the subject's flag. Both can matter: kind 4
        // with attribute 7 takes layout 5 when the flag is 1 and layout 3 when it is 0.
        int kind, sx, f;
        int layout;
        const char* title;
        int columns, width;
    } cases[] = {
        // Widths: (1+1+1+2+10 + the layout's columns) characters plus one per column, x 12.
        {1, 0, 0, 1, "   总分类账   ", 9, 588},   {3, 1, 1, 5, "日记账「外币」", 15, 1236},
        {4, 2, 0, 8, "日记账「Ⅱ式」", 12, 864},   {3, 0, 0, 4, "  明细分类账  ", 9, 588},
        {3, 9, 2, 7, "  外币明细账  ", 15, 1236}, {3, 4, 0, 6, "  数量明细账  ", 15, 1236},
        {4, 1, 0, 3, "日记账「Ⅰ式」", 9, 588},    {4, 7, 1, 5, "日记账「外币」", 15, 1236},
        {4, 7, 0, 3, "日记账「Ⅰ式」", 9, 588},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.sx) + "/" +
                     std::to_string(c.f));
        settings(c.kind);
        LedgerAccountAttrs = {c.sx};
        LedgerAuxIds = {"1"};
        LedgerAuxNames = {"某"};
        LedgerAuxAttrs = {c.f};
        LedgerAuxUnits = {""};
        CountLedgerAccounts();
        // The device is set up before the account's layout is known, in the reverse order of the
        // height test below. The widths expected here therefore require that loading brings the
        // column widths up to date.
        SetupLedgerDevice(1);
        LoadLedgerAccount(1);
        EXPECT_EQ(LedgerPrint.LedgerLayout, c.layout);
        EXPECT_EQ(LedgerLayoutTitle(c.layout), c.title);
        EXPECT_EQ(LedgerPrint.ColumnCount, c.columns);
        EXPECT_EQ(LedgerPrint.TableWidth, c.width);
        // The right-hand header texts begin eight characters before the table's right edge.
        EXPECT_EQ(LedgerPrint.HeaderRightX, c.width - 8 * 12);
    }
}

// The enlarged line height is cut to a whole number before it is multiplied: 61 lines x 20 = 1220,
// not 61 x 20.8.
TEST_F(LedgerEngine, TableHeightAndLinePositionsFollowTheEnlargement) {
    struct Case {
        int enlarge, lineHeight, tableHeight;
    } cases[] = {{0, 16, 976}, {30, 20, 1220}};  // (2 x 25 + 11) lines; 16 x 1.3 = 20.8
    for (const Case& c : cases) {
        settings(2);
        LedgerPrint.RowEnlarge = c.enlarge;
        LedgerPrint.LnsPerPg = 25;
        CountLedgerAccounts();
        LoadLedgerAccount(1);
        SetupLedgerDevice(1);
        EXPECT_EQ(LedgerPrint.LineHeight, c.lineHeight);
        EXPECT_EQ(LedgerPrint.TableHeight, c.tableHeight);
        // Row 1 is centred on position 11; a text's top half a line above.
        EXPECT_EQ(LedgerLineY(1, true, true), 10 * c.lineHeight);
        EXPECT_EQ(LedgerLineY(1, true, false), 10 * c.lineHeight - c.lineHeight / 2);
    }
}

TEST_F(LedgerEngine, CentringPlacesTheTableInThePageEvenWhenItIsWider) {
    settings(2);
    LedgerPrint.CenterW = LedgerPrint.CenterH = true;
    // Replaces the page of 768 bound by settings() with one narrower than the 588 of the table.
    BindLedgerPreview(&preview, 500, 1092);
    CountLedgerAccounts();
    LoadLedgerAccount(1);
    SetupLedgerDevice(1);
    // This is -44: a table wider than the page hangs over equally on both sides instead of being
    // held at 0.
    EXPECT_EQ(LedgerPrint.OriginX, (500 - 588) / 2);
    EXPECT_EQ(LedgerPrint.OriginY, (1092 - 976) / 2);
    // Column 1 takes one character plus one for the column, 2 x 12 = 24 units, so column 2 begins
    // at -20.
    EXPECT_EQ(LedgerPrint.ColumnLefts[2], -44 + 24);
}

// The steps in order: keep 9 points if the text fits, otherwise go down to 7, and split only a
// left-aligned text that is still too wide. Eleven characters take 132 units at 9 points but 99 at
// 7, so they stay on one line.
TEST_F(LedgerEngine, TextsTooWideShrinkThenSplitWhileAmountsStayOnOneLine) {
    settings(2);
    SetupLedgerDevice(1);
    // A summary box of 10 characters: 120 units; at 7 points a character is 9 units.
    struct Case {
        const char* what;
        std::string text;
        int align;
        std::vector<std::tuple<int, int, std::string, int>> drawn;  // x, y offset, text, size
    } cases[] = {
        {"fits at 9", "一二三四五六七八九十", 0, {{0, 0, "一二三四五六七八九十", 9}}},
        {"fits at 7", "一二三四五六七八九十甲", 0, {{0, 0, "一二三四五六七八九十甲", 7}}},
        // 13 x 9 = 117 fits, 14 x 9 = 126 does not: lines at 6 - 2 - 9 and 6 + 2.
        {"two lines",
         "一二三四五六七八九十甲乙丙丁",
         0,
         {{0, -5, "一二三四五六七八九十甲乙丙", 7}, {0, 8, "丁", 7}}},
        {"centred stays one line",
         "一二三四五六七八九十甲乙丙丁",
         2,
         {{-3, 0, "一二三四五六七八九十甲乙丙丁", 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preview.Clear();
        DrawCellText(120, 100, 200, c.align, c.text, 9);
        std::vector<std::tuple<int, int, std::string, int>> got;
        for (const auto* t : preview.Texts())
            got.emplace_back(t->x1 - 100, t->y1 - 200, t->text, t->size);
        EXPECT_EQ(got, c.drawn);
    }
    // An amount wider than its box even at 7 points (30 digits of 4 units): right edge kept,
    // start left of the box.
    preview.Clear();
    DrawCellText(96, 100, 200, 1, std::string(30, '9'), 9);
    ASSERT_EQ(preview.Texts().size(), 1u);
    // 196 - 120 = 76, which is 24 units left of the box.
    EXPECT_EQ(preview.Texts()[0]->x1, 100 + 96 - 120);
}

TEST_F(LedgerEngine, AnAccountWithoutRowsSaysSoOnThePreviewAndPrintsNothing) {
    settings(2, {{"1012", "其他货币资金"}});
    DrawLedgerPage(1, 1, 1);
    // Zero pages, as opposed to the -1 that stands before an account has been counted.
    EXPECT_EQ(LedgerPrint.PageCount, 0);
    const auto* t = preview.FindText("【科目：1012   其他货币资金】没有数据！");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, 14);
    EXPECT_EQ(t->x1, 0);
    PrintLedgerPages(2, 1);
    DrawLedgerPage(2, 1, 1);
    // Both ways of printing must stop before a run is begun, so that no stem is recorded and no
    // empty file can result.
    EXPECT_TRUE(printer.stems.empty());
    EXPECT_EQ(printer.canvas.Count(Kind::BeginDoc), 0);
}

// Accounts of 30 and 12 rows at 25 to a page give 2 + 1 = 3 pages.
TEST_F(LedgerEngine, RunsArePdfFilesWithoutPausesAndPaperJobsWithPauses) {
    // 30 rows on 1012 (28 January lines, 月计, 累计) and the 12 of 100101.
    for (int i = 1; i <= 28; ++i) booking(1, 10 + i, "零星", 1, 0, "1012");
    for (bool pdf : {true, false}) {
        SCOPED_TRACE(pdf);
        resetPrinter();
        printer.pdf = pdf;
        rec.shown.clear();
        settings(2, {{"1012", "其他货币资金"}, {"100101", "人民币"}});
        LedgerPrint.LnsPerPg = 25;
        PrintAllLedgers(2);
        // One stem for both accounts: the whole job is a single run, and its name carries the set,
        // the book, the year and the months but no account code.
        ASSERT_EQ(printer.stems, std::vector<std::string>{"甲账套_明细分类账_2024年1-12月"});
        EXPECT_EQ(printer.ended, 1);
        // Each page is a document of its own on the canvas in both modes; the modes differ in the
        // pauses.
        EXPECT_EQ(printer.canvas.Count(Kind::BeginDoc), 3);
        EXPECT_EQ(printer.canvas.Count(Kind::EndDoc), 3);
        std::vector<std::string> pages;
        for (const auto* t : printer.canvas.Texts())
            if (t->text.rfind("第", 0) == 0 && t->text.find("页") != std::string::npos)
                pages.push_back(t->text);
        EXPECT_EQ(pages, (std::vector<std::string>{"第1/2页", "第2/2页", "第1/1页"}));
        // The message comes between sheets and not after the last one: three pages, two messages.
        EXPECT_EQ(rec.shown.size(), pdf ? 0u : 2u);
        if (!pdf) {
            EXPECT_EQ(rec.lastText(), LedgerPauseText);
        }
    }
    // One account, one page.
    resetPrinter();
    settings(2, {{"1012", "其他货币资金"}, {"100101", "人民币"}});
    // Account numbers are 1-based places in the job's list, so 2 is 100101 here and 1 is 1012.
    PrintLedgerPages(2, 2);
    DrawLedgerPage(2, 1, 2);
    EXPECT_EQ(printer.stems,
              (std::vector<std::string>{"甲账套_明细分类账_2024年1-12月_100101",
                                        "甲账套_明细分类账_2024年1-12月_1012_第2页"}));
}

// The subject's only line is in April, so months 3 to 6 find it and 5 to 6 do not. The full year 1
// to 12 needs no month condition in the statement, while a narrower range does.
TEST_F(LedgerEngine, StatementsBindTheirNumbersAndAnIdThatIsNoNumberSelectsNothing) {
    const int64_t goods = subject(1, "甲商品");
    line({.month = 4,
          .day = 2,
          .pzh = 9,
          .zy = "进货",
          .kjdm = "100101",
          .fzdm1 = goods,
          .jfJE = 30});
    struct Case {
        std::string id;
        int month1, month2;
        bool monthCondition;
        bool rows;
    } cases[] = {
        {std::to_string(goods), 1, 12, false, true},
        {std::to_string(goods), 3, 6, true, true},
        {std::to_string(goods), 5, 6, true, false},
        {std::to_string(goods) + " or 1=1", 1, 12, false, false},
        {"", 1, 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + std::to_string(c.month1) + "-" + std::to_string(c.month2));
        settings(3);
        LedgerAccountCodes = {"100101"};
        LedgerAccountNames = {"人民币"};
        LedgerAccountAttrs = {3};
        LedgerAuxIds = {c.id};
        LedgerAuxNames = {"甲商品"};
        LedgerAuxAttrs = {0};
        LedgerAuxUnits = {"件"};
        LedgerPrint.Month1 = c.month1;
        LedgerPrint.Month2 = c.month2;
        CountLedgerAccounts();
        LoadLedgerAccount(1);
        // A query is expected even when the id selects nothing; the checks below read its
        // statement and its row count of 0.
        ASSERT_TRUE(LedgerPrint.LedgerQuery);
        EXPECT_EQ(LedgerPrint.LedgerQuery->Sql().find("month >=") != std::string::npos,
                  c.monthCondition);
        EXPECT_EQ(LedgerPrint.RowCount > 0, c.rows);
        EXPECT_EQ(LedgerPrint.AccountLineText, "科目：100101   人民币   甲商品");
        EXPECT_EQ(LedgerPrint.UnitOfMeasureText, "") << "layout 4 has no unit line";
        CloseLedgerPrintData();
    }
}

// Attribute 4 leads to the fifteen-column layout 6, where debit takes columns 6 to 8, credit 9 to
// 11, the side 12 and the balance 13 to 15, each group as quantity, price and amount.
TEST_F(LedgerEngine, AQuantityLedgerShowsItsUnitAndQuantityColumns) {
    account("1405", "库存商品", 1, true, 0, 4);
    const int64_t tv = subject(3, "电视机", 4);
    line({.month = 4,
          .day = 9,
          .pzh = 7,
          .zy = "进货",
          .kjdm = "1405",
          .fzdm1 = tv,
          .jfJE = 3000,
          .jfSL = 2,
          .kjsx = 4});
    settings(3);
    LedgerAccountCodes = {"1405"};
    LedgerAccountNames = {"库存商品"};
    LedgerAccountAttrs = {4};
    LedgerAuxIds = {std::to_string(tv)};
    LedgerAuxNames = {"电视机"};
    LedgerAuxAttrs = {0};
    LedgerAuxUnits = {"台"};
    DrawLedgerPage(1, 1, 1);
    ASSERT_EQ(LedgerPrint.LedgerLayout, 6);
    EXPECT_NE(preview.FindText("  数量明细账  "), nullptr);
    const auto* unit = preview.FindText("计量单位：台");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->x1, LedgerPrint.HeaderRightX);
    // The first argument is a line position here, not a data row: position 5 lies in the page
    // header, whereas data row 5 would be centred on position 19.
    EXPECT_EQ(unit->y1, LedgerLineY(5, false, false));
    for (const char* heading : {"数量", "单价", "金额", "借    方", "贷    方", "余    额"})
        EXPECT_NE(preview.FindText(heading), nullptr) << heading;
    // 2 at 1,500 each: quantity with 2 decimals, price with 4, amount; the balance alike.
    int line = 0;
    for (int k = 1; k <= LedgerPrint.RowCount; ++k)
        if (row(k)[5] == "进货") line = k;
    ASSERT_GT(line, 0);
    auto r = row(line);
    EXPECT_EQ(r[6], "2.00");
    // The price is not booked; it follows from the amount and the quantity, 3000 / 2 = 1500.
    EXPECT_EQ(r[7], "1,500.0000");
    EXPECT_EQ(r[8], "3,000.00");
    EXPECT_EQ(r[12], "借");
    EXPECT_EQ(r[13], "2.00");
    EXPECT_EQ(r[15], "3,000.00");
}

}  // namespace
