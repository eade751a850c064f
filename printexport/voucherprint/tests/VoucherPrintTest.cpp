// The voucher print engine on a recording canvas whose "汉" is 12 x 16 at 9 points, over a
// small account set: the layout figures worked out by hand, sheets and pages of long
// vouchers, merged lines, the line order, pre-printed paper, budget numbers, number
// texts, and the runs on a recording printer (paper jobs with pauses, one PDF run).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "printexport/PrinterDevice.h"
#include "printexport/voucherprint/VoucherPrint.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

namespace {

using Kind = RecordingCanvas::Kind;

// A printer that records: every run with its stem and what was drawn in it.
struct RecordingPrinter : PrinterDevice {
    // Kept apart from the fixture's preview canvas, so a test can tell which of the two targets
    // was drawn on.
    RecordingCanvas canvas;
    // Starts as a PDF printer; the test of paper jobs sets this to false before it prints.
    bool pdf = true;
    std::vector<std::string> stems;
    int ended = 0;
    PrintCanvas& Canvas() override { return canvas; }
    int PageWidth() override { return 800; }
    int PageHeight() override { return 1100; }
    // Ten units to the millimetre on both axes, so a left margin of 10 mm takes 100 units of the
    // page's 800.
    int MmToDeviceUnits(bool, double mm) override { return int(mm * 10); }
    bool IsPdf() override { return pdf; }
    // Notes the stem and lets the run begin, so the size of stems is the number of runs begun, not
    // the number of pages drawn.
    bool BeginRun(const std::string& stem) override {
        stems.push_back(stem);
        return true;
    }
    bool EndRun(bool) override {
        ++ended;
        return true;
    }
};

// Sets up one account set with three accounts and a fresh VoucherPrint state, a preview of 768 x
// 1092 and a recording printer of 800 x 1100. A test books lines, changes settings in
// VoucherPrint, draws with page() or PrintVouchers(2), and then reads the recorded operations or
// the messages caught in rec.
class VoucherEngine : public AccountSetTest {
protected:
    RecordingCanvas preview;
    RecordingPrinter printer;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;

    void SetUp() override {
        AccountSetTest::SetUp();
        SysDataDir = dir_.string() + "/";
        SetProgramFilePath((dir_ / "Zanfeld").string());
        std::ofstream(dir_ / "cw.ini") << "[RunParams]\n";
        VoucherTitle = "记  账  凭  证";
        scope = std::make_unique<ScopedMessageSink>(rec);
        SetPrinterDevice([this] { return &printer; });
        account("1001", "库存现金", 1, true, 0);
        account("1002", "银行存款", 1, true, 0);
        account("6001", "主营业务收入", 1, true, 1);
        // The state is a global that outlives a test, so it goes back to its defaults here;
        // otherwise one test's columns, merging or sheets per page would carry over into the next.
        VoucherPrint = VoucherPrintState{};
        VoucherPrint.DbName = "cw001.mdb";
        VoucherPrint.UnitName = "某某公司";
        VoucherPrint.SetName = "甲账套";
        VoucherPrint.PrintYear = 2024;
        VoucherPrint.PrintMonth = 3;
        // These bounds come back in the file stems as "1-99号", although no test books a voucher
        // 99.
        VoucherPrint.PzhFrom = 1;
        VoucherPrint.PzhTo = 99;
        // Without margins the expected positions follow from the cell size alone, such as the
        // title's y of -10.
        VoucherPrint.Left = VoucherPrint.Top = 0;
        BindVoucherPreview(&preview, 768, 1092);
    }
    void TearDown() override {
        // The queries live in the global state, not in the fixture, so they are closed before the
        // base class takes its account set down.
        CloseVoucherPrintData();
        // The device function captures this fixture, so it must not stay registered after the
        // test.
        SetPrinterDevice({});
        scope.reset();
        SetProgramFilePath("");
        AccountSetTest::TearDown();
    }
    // A voucher of N lines in March: debit 1001 and credit 6001 alternately, 100 each.
    void voucher(int pzh, int n, int month = 3) {
        // Odd lines debit and even lines credit, so an odd N gives unequal totals: 7 lines come to
        // 400.00 debit and 300.00 credit, which no single line of 100.00 can be mistaken for.
        for (int i = 1; i <= n; ++i)
            line({.month = month,
                  .day = 5,
                  .pzh = pzh,
                  .xh = i,
                  .zy = "第" + std::to_string(i) + "行",
                  .kjdm = i % 2 ? "1001" : "6001",
                  .jfJE = i % 2 ? 100.0 : 0.0,
                  .dfJE = i % 2 ? 0.0 : 100.0});
    }
    // Copies the strings, so the result remains usable after the canvas is cleared.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto* op : preview.Texts()) out.push_back(op->text);
        return out;
    }
    bool has(const std::string& t) const { return preview.FindText(t) != nullptr; }
    // Draws page n on an emptied preview. The canvas and page size are bound anew on each call, as
    // the state has one binding for both targets. PrintTarget is left as it is: a test that
    // changes settings or lines after a first draw sets it to 0 itself, so that the data is
    // prepared again.
    void page(int n) {
        preview.Clear();
        BindVoucherPreview(&preview, 768, 1092);
        DrawVoucherPage(1, n);
    }
};

// The column settings count half-width characters, two to a "汉" of 12: 20, 22, 18, 16 and 16 give
// 10, 11, 9, 8 and 8 cells, hence 120, 132, 108, 96 and 96. Each column is followed by one cell of
// spacing, so the second starts at 132 and the third at 132 + 132 + 12 = 276.
TEST_F(VoucherEngine, DefaultColumnsAndFiguresFromTheHanCell) {
    voucher(1, 2);
    page(1);
    const auto& S = VoucherPrint;
    EXPECT_EQ(S.ColMode, 2);
    ASSERT_EQ(S.ColCount, 5);
    const std::string captions[] = {"摘    要", "会计科目", "辅助科目", "借  方", "贷  方"};
    const int widths[] = {120, 132, 108, 96, 96}, xs[] = {0, 132, 276, 396, 504};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(S.ColCaption[i], captions[i - 1]);
        EXPECT_EQ(S.ColW[i], widths[i - 1]);
        EXPECT_EQ(S.ColX[i] - S.TableLeft, xs[i - 1]);
        EXPECT_TRUE(has(captions[i - 1]));
    }
    // The last column starts at 504 and is 96 wide; with its cell of spacing that makes 612.
    EXPECT_EQ(S.TableW, 612);
    EXPECT_EQ(S.RowH, 20);  // 16 x 1.3 = 20.8
    // This is 23 rows of 20, so it depends on the row height having been cut to a whole number
    // first.
    EXPECT_EQ(S.SheetBodyH, 460);
    EXPECT_EQ(S.CharW, 12);
    // Row 1 (the title) has its top half a row above the sheet's first row.
    const auto* title = preview.FindText("记  账  凭  证");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->y1, -10);
    EXPECT_EQ(title->size, 17);
}

TEST_F(VoucherEngine, ALongVoucherContinuesOnSheetsMarkedKOfN) {
    voucher(1, 7);
    page(1);
    EXPECT_EQ(VoucherPrint.SheetCount, 2);
    EXPECT_EQ(VoucherPrint.VoucherPageCount, 2);
    EXPECT_TRUE(has("凭证号：1(1/2)"));
    EXPECT_FALSE(has("合    计"));
    EXPECT_TRUE(has("第5行"));
    EXPECT_FALSE(has("第6行"));
    page(2);
    EXPECT_TRUE(has("凭证号：1(2/2)"));
    EXPECT_TRUE(has("合    计"));
    EXPECT_TRUE(has("第6行"));
    EXPECT_TRUE(has("第7行"));
    EXPECT_FALSE(has("第5行"));
    // Totals: 4 debits and 3 credits of 100.
    EXPECT_TRUE(has("400.00"));
    EXPECT_TRUE(has("300.00"));
}

// Three sheets at two to a page make two pages, the second holding a single sheet. A page is
// filled across vouchers, so it is not one page per voucher.
TEST_F(VoucherEngine, SheetsPerPageDividePagesWithDashDotLinesOrCuttingMarks) {
    voucher(1, 7);  // two sheets
    voucher(2, 1);  // one sheet
    VoucherPrint.ShtsPerPg = 2;
    page(1);
    EXPECT_EQ(VoucherPrint.VoucherPageCount, 2);
    EXPECT_TRUE(has("凭证号：1(1/2)"));
    EXPECT_TRUE(has("凭证号：1(2/2)"));
    // The preview separates the sheets by a green dash-dot line across the page.
    const auto& ops = preview.Ops();
    const auto dash = std::find_if(ops.begin(), ops.end(), [](const auto& op) {
        return op.kind == Kind::Line && op.pen == PenStyle::DashDot;
    });
    ASSERT_NE(dash, ops.end());
    EXPECT_EQ(dash->colour, (PrintColour{0, 128, 0}));
    // Half of the page height of 1092, the border between two sheets.
    EXPECT_EQ(dash->y1, 546);
    EXPECT_EQ(dash->x2, 768);
    page(2);
    EXPECT_TRUE(has("凭证号：2(1/1)"));
    EXPECT_FALSE(has("凭证号：1(2/2)"));

    // On paper: two documents, "..." three times between the sheets of each.
    printer.pdf = false;
    VoucherPrint.Pause = true;
    PrintVouchers(2);
    EXPECT_EQ(printer.canvas.Count(Kind::BeginDoc), 2);
    EXPECT_EQ(printer.canvas.Count(Kind::EndDoc), 2);
    int marks = 0;
    // Three marks on each of two documents make six; the second page has its marks too, although
    // it holds one sheet.
    for (const auto* t : printer.canvas.Texts()) marks += t->text == "...";
    EXPECT_EQ(marks, 6);
    EXPECT_EQ(printer.canvas.Count(Kind::Fill), 0) << "no white backgrounds on paper";
    // Two pages have one gap between them, so the message comes once and not after the last page.
    ASSERT_EQ(rec.shown.size(), 1u) << "a pause between the two pages";
    EXPECT_EQ(rec.shown[0].text, VoucherPauseText);
    // Both paper documents belong to one run, so the stem is noted once while BeginDoc was counted
    // twice.
    EXPECT_EQ(printer.stems, std::vector<std::string>{"甲账套_凭证_2024年3月_1-99号"});
    EXPECT_EQ(printer.ended, 1);
}

// Pages are still documents within a PDF run, so BeginDoc counts 2 while one stem is noted. Pause
// is switched on to show that a PDF run disregards it.
TEST_F(VoucherEngine, APdfRunIsOneRunWithoutPausesAndAPageAloneIsItsOwn) {
    voucher(1, 1);
    voucher(2, 1);
    VoucherPrint.Pause = true;
    PrintVouchers(2);
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(printer.canvas.Count(Kind::BeginDoc), 2);
    // No run is open here, so the page opens and ends one of its own, with the page number added
    // to the stem.
    DrawVoucherPage(2, 2);
    EXPECT_EQ(printer.stems, (std::vector<std::string>{"甲账套_凭证_2024年3月_1-99号",
                                                       "甲账套_凭证_2024年3月_1-99号_第2页"}));
    EXPECT_EQ(printer.ended, 2);
    // The preview draws on the screen again afterwards.
    page(1);
    EXPECT_EQ(VoucherPrint.PrintTarget, 1);
    EXPECT_TRUE(has("凭证号：1(1/1)"));
}

// The printer's page is 800 wide, "汉" 12: the default widths give 10, 8, 11, 9, 8, 8 and 8
// characters for the seven columns, each with one of spacing.
TEST_F(VoucherEngine, ATableWiderThanThePaperIsToldBeforeAnythingIsPrinted) {
    voucher(1, 2);
    struct Case {
        const char* what;
        bool kjdm, fzkm, slwb, centred;
        int leftMm;
        // The cells of all columns plus one of spacing for each, times 12: the defaults give 51 x
        // 12 = 612, code and subject 60 x 12 = 720, and all seven columns 69 x 12 = 828.
        int tableW;  // worked out from the columns above
        // Whether margin and table together pass 800: 720 fits, 100 + 720 = 820 does not, and 828
        // does not even when centred.
        bool wide;
    } cases[] = {
        {"the default columns", false, true, false, false, 0, (10 + 11 + 9 + 8 + 8 + 5) * 12,
         false},
        {"code and subject", true, true, false, false, 0, (10 + 8 + 11 + 9 + 8 + 8 + 6) * 12,
         false},
        {"code and subject after a margin of 10 mm", true, true, false, false, 10,
         (10 + 8 + 11 + 9 + 8 + 8 + 6) * 12, true},
        {"every column", true, true, true, false, 0, (10 + 8 + 11 + 9 + 8 + 8 + 8 + 7) * 12, true},
        {"every column, centred", true, true, true, true, 0, (10 + 8 + 11 + 9 + 8 + 8 + 8 + 7) * 12,
         true},
    };
    for (const Case& c : cases) {
        for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
            SCOPED_TRACE(std::string(c.what) + (answer == MsgAnswer::Yes ? ", Yes" : ", No"));
            VoucherPrint.Kjdm = c.kjdm;
            VoucherPrint.Fzkm = c.fzkm;
            VoucherPrint.SLWB = c.slwb;
            VoucherPrint.Center_W = c.centred;
            VoucherPrint.Left = c.leftMm;
            // The settings above changed the columns, so the data and layout have to be prepared
            // again.
            VoucherPrint.PrintTarget = 0;
            printer.stems.clear();
            printer.canvas.Clear();
            rec.shown.clear();
            // One answer for the run of the range and one for the page printed alone, as both ask.
            rec.answers = {answer, answer};
            // All pages, then the page alone as the preview prints it.
            PrintVouchers(2);
            // The width is there even after No, since the table has to be laid out before the
            // question can be decided.
            EXPECT_EQ(VoucherPrint.TableW, c.tableW);
            DrawVoucherPage(2, 1);
            const bool printed = !c.wide || answer == MsgAnswer::Yes;
            EXPECT_EQ(printer.stems.size(), printed ? 2u : 0u);
            EXPECT_EQ(printer.canvas.Texts().empty(), !printed);
            if (c.wide) {
                ASSERT_EQ(rec.shown.size(), 2u);
                EXPECT_EQ(rec.shown[0].text, VoucherTooWideText);
                EXPECT_EQ(rec.shown[0].buttons, MsgButtons::YesNo);
            } else {
                EXPECT_TRUE(rec.shown.empty());
            }
        }
    }
    // The preview is never asked: it shows the page as the paper would get it.
    rec.shown.clear();
    // The last case left all seven columns on, and 828 is wider than the preview's 768 as well;
    // the last caption is still drawn.
    page(1);
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_TRUE(has("贷  方"));
}

// The font size follows from the zoom as zoom / 10 - 1, so 100, 150 and 70 give 9, 14 and 6. The
// title is 8 larger: 17, 22 and 14.
TEST_F(VoucherEngine, FontSizesFollowTheZoomAndShrinkTextsThatDoNotFit) {
    struct Case {
        int zoom, size, small, title, titleSmall;
    } cases[] = {{100, 9, 7, 17, 14}, {150, 14, 11, 22, 19}, {70, 6, 4, 14, 11}};
    voucher(1, 1);
    for (const auto& c : cases) {
        VoucherPrint.VoucherFontSize = c.zoom / 10 - 1;
        page(1);
        const auto* t = preview.FindText("记  账  凭  证");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->size, c.title) << c.zoom;
        EXPECT_EQ(preview.FindText("凭证号：1(1/1)")->size, c.size) << c.zoom;
        // Passes 9, which stands for the voucher font size, so the recorded size differs from 9 at
        // other zooms.
        const auto cell = [&](int width, int align, const std::string& text) {
            preview.Clear();
            DrawVoucherCell(width, 0, 0, align, text, 9);
            return preview.Texts();
        };
        // Gives the font size when the text came out in one piece, and otherwise the number of
        // pieces as a negative, so -2 means that it was broken in two.
        const auto sizeIn = [&](int width, int align, const std::string& text) {
            const auto ts = cell(width, align, text);
            return ts.size() == 1 ? ts[0]->size : -int(ts.size());
        };
        // Read after page(), because the cell width changes with the font size of the case.
        const int w = VoucherPrint.CharW;  // one 汉 at the voucher size
        EXPECT_EQ(sizeIn(4 * w, 0, "四个汉字"), c.size) << c.zoom;
        EXPECT_EQ(sizeIn(3 * w, 1, "四个汉字"), c.small) << "right-aligned stays one line";
        EXPECT_EQ(sizeIn(3 * w, 2, "四个汉字"), c.small) << "centred stays one line";
        EXPECT_EQ(sizeIn(w, 0, "四个汉字四个汉字"), -2) << "left-aligned breaks in two";
        preview.Clear();
        // A width of 1 fits no text, which forces the smaller title size.
        DrawVoucherCell(1, 0, 0, 2, "标题", VoucherPrint.VoucherFontSize + 8);
        EXPECT_EQ(preview.Texts()[0]->size, c.titleSmall) << c.zoom;
    }
}

TEST_F(VoucherEngine, MergeJoinsLinesOfOneSummaryAndAccount) {
    const int64_t a = subject(7, "甲单位"), b = subject(7, "乙单位");
    line({.month = 3,
          .pzh = 1,
          .xh = 1,
          .zy = "收款",
          .kjdm = "1002",
          .fzdm1 = a,
          .jfJE = 100,
          .jfSL = 2});
    line({.month = 3, .pzh = 1, .xh = 2, .zy = "收款", .kjdm = "1002", .fzdm1 = b, .jfJE = 50});
    line({.month = 3, .day = 9, .pzh = 1, .xh = 3, .zy = "收款", .kjdm = "6001", .dfJE = 150});
    VoucherPrint.MERGE = true;
    VoucherPrint.SLWB = true;
    page(1);
    EXPECT_EQ(VoucherPrint.SheetCount, 1);
    EXPECT_TRUE(has("凭证号：1(1/1)"));
    EXPECT_FALSE(has("甲单位"));
    EXPECT_FALSE(has("乙单位"));
    EXPECT_FALSE(has("2.00"));
    int summed = 0;
    for (const auto& t : texts()) summed += t == "150.00";
    EXPECT_EQ(summed, 4) << "one merged debit, the credit, and both totals";
    // Lines of another day group apart, and the heads count them too: 3 lines, 1 sheet
    // of 5, and with 2 lines a sheet the voucher needs 2 sheets.
    line({.month = 3, .day = 9, .pzh = 1, .xh = 4, .zy = "收款", .kjdm = "1002", .jfJE = 1});
    line({.month = 3, .day = 9, .pzh = 1, .xh = 5, .zy = "收款", .kjdm = "6001", .dfJE = 1});
    VoucherPrint.PrintTarget = 0;
    VoucherPrint.LnsPerSht = 2;
    page(1);
    EXPECT_EQ(VoucherPrint.SheetCount, 2);
    page(2);
    EXPECT_TRUE(has("凭证号：1(2/2)"));
    EXPECT_TRUE(has("合    计"));
}

// Order "0" prints as entered. Order "1" puts debits before credits, each side by rising amount:
// 100 and 500, then 200 and 300.
TEST_F(VoucherEngine, LineOrderOfEntryOrDebitsFirst) {
    const double credit[] = {300, 0, 200, 0}, debit[] = {0, 500, 0, 100};
    for (int i = 0; i < 4; ++i)
        line({.month = 3,
              .pzh = 1,
              .xh = i + 1,
              .zy = "行",
              .kjdm = "1001",
              .jfJE = debit[i],
              .dfJE = credit[i]});
    // The limit on y leaves out the total row, whose 500.00 and 600.00 would otherwise join the
    // list.
    const auto amounts = [&] {
        std::vector<std::string> out;
        for (const auto* t : preview.Texts())
            if (t->text.find(".00") != std::string::npos && t->y1 < 350) out.push_back(t->text);
        return out;
    };
    struct Case {
        const char* order;
        std::vector<std::string> amounts;
    } cases[] = {{"0", {"300.00", "500.00", "200.00", "100.00"}},
                 {"1", {"100.00", "500.00", "200.00", "300.00"}}};
    for (const auto& c : cases) {
        IniWriteString(GetIniFileName(), "RunParams", "PZOrder", c.order);
        // The order is taken up when the data is prepared, so a changed setting needs this to
        // show.
        VoucherPrint.PrintTarget = 0;
        page(1);
        EXPECT_EQ(amounts(), c.amounts) << c.order;
    }
}

// Text that stays must fall where it falls with the grid, as the form is already on the paper.
// Labels therefore give way to blanks of the same width: the four characters of "凭证号：" become
// eight blanks.
TEST_F(VoucherEngine, PrePrintedPaperKeepsTextsWithoutRulesCaptionsOrLabels) {
    voucher(1, 2);
    page(1);
    std::vector<std::pair<int, int>> withGrid;
    for (const auto* t : preview.Texts())
        if (t->text == "第1行" || t->text == "记  账  凭  证") withGrid.push_back({t->x1, t->y1});
    VoucherPrint.GridLine = false;
    VoucherPrint.PrintTarget = 0;
    page(1);
    EXPECT_EQ(preview.Count(Kind::Line), 0);
    for (const char* gone : {"摘    要", "借  方", "合    计", "凭证号：1(1/1)", "附件数：0",
                             "单位名称：", "主管：", "制单：", "2024年3月5日"})
        EXPECT_FALSE(has(gone)) << gone;
    EXPECT_TRUE(has("        1(1/1)"));
    EXPECT_TRUE(has("2024  3  5  "));
    EXPECT_TRUE(has("某某公司"));
    EXPECT_TRUE(has("100.00"));
    std::vector<std::pair<int, int>> without;
    for (const auto* t : preview.Texts())
        if (t->text == "第1行" || t->text == "记  账  凭  证") without.push_back({t->x1, t->y1});
    EXPECT_EQ(without, withGrid);
}

// The budget number needs three things at once: accounting kind 1, the Pzh2 setting and a number
// other than 0. Each later case takes one of them away.
TEST_F(VoucherEngine, BudgetNumberOnlyForGovernmentSetsWithANumber) {
    voucher(12, 7);
    struct Case {
        int zdLX;
        bool pzh2;
        int budget;
        const char* text;
    } cases[] = {{1, true, 3, "凭证号：12[预3](1/2)"},
                 {1, true, 0, "凭证号：12(1/2)"},
                 {1, false, 3, "凭证号：12(1/2)"},
                 {0, true, 3, "凭证号：12(1/2)"}};
    for (const auto& c : cases) {
        d_.exec("update pzGL set pzh2 = ?", {c.budget});
        VoucherPrint.ZdLX = c.zdLX;
        VoucherPrint.Pzh2 = c.pzh2;
        VoucherPrint.PrintTarget = 0;
        page(1);
        const auto* t = preview.FindText(c.text);
        ASSERT_TRUE(t) << c.text;
        // The longer text starts three cells of 12 further left.
        const int shift = std::string(c.text).find("[预") != std::string::npos ? 36 : 0;
        EXPECT_EQ(t->x1, VoucherPrint.NumberX - shift) << c.text;
    }
}

TEST_F(VoucherEngine, AmountAndQuantityTexts) {
    line({.month = 3, .pzh = 1, .xh = 1, .zy = "甲", .kjdm = "1001", .jfJE = 1234.5, .jfSL = 2.5});
    line({.month = 3, .pzh = 1, .xh = 2, .zy = "乙", .kjdm = "6001", .dfJE = 1234.5});
    VoucherPrint.SLWB = true;
    VoucherPrint.DotSL_PZ = 4;
    page(1);
    // Collects the texts at the height of a given summary, in the order drawn, which is the order
    // of the columns.
    const auto at = [&](const std::string& zy) {
        const int y = preview.FindText(zy)->y1;
        std::vector<std::string> row;
        for (const auto* t : preview.Texts())
            if (t->y1 == y) row.push_back(t->text);
        return row;
    };
    // Summary, account, subject, quantity, debit, credit.
    EXPECT_EQ(at("甲"),
              (std::vector<std::string>{"甲", "库存现金", "", "2.5000", "1,234.50", " "}));
    // An absent amount or quantity is drawn as one blank, while a missing subject is an empty
    // text.
    EXPECT_EQ(at("乙"), (std::vector<std::string>{"乙", "主营业务收入", "", " ", " ", "1,234.50"}));
}

TEST_F(VoucherEngine, ARangeWithoutVouchersDrawsNothing) {
    voucher(1, 1, 4);  // April only
    page(1);
    EXPECT_EQ(VoucherPrint.VoucherPageCount, 0);
    EXPECT_TRUE(preview.Texts().empty());
    // With no pages to draw the run must not even begin, or a PDF printer would leave a file.
    PrintVouchers(2);
    EXPECT_TRUE(printer.stems.empty()) << "no empty file";
}

}  // namespace

namespace {

// The preview reads the lines of the pages it shows (and some beyond); pages far apart
// and back again still show their own vouchers, and a print run after it holds them all.
TEST_F(VoucherEngine, PagesFarApartShowTheirOwnVouchers) {
    for (int pzh = 1; pzh <= 30; ++pzh) voucher(pzh, 1);
    // The jumps go forward and back, so lines kept from an earlier page cannot serve for the next
    // by chance.
    for (const int n : {1, 30, 12, 2, 25}) {
        page(n);
        EXPECT_TRUE(has("凭证号：" + std::to_string(n) + "(1/1)")) << n;
    }
    EXPECT_LT(VoucherPrint.VoucherLineQuery->RecordCount(), 30) << "the preview holds a part";
    printer.pdf = true;
    // A run needs the lines of all 30 vouchers, so the part held for the preview has to be
    // replaced.
    PrintVouchers(2);
    int numbers = 0;
    for (const auto* t : printer.canvas.Texts()) numbers += t->text.rfind("凭证号：", 0) == 0;
    EXPECT_EQ(numbers, 30);
    EXPECT_EQ(VoucherPrint.VoucherLineQuery->RecordCount(), 30);
}

}  // namespace
