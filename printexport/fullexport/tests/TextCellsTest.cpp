// Texts of the books come back from the exported workbooks as they were written, whatever
// they look like (a number with leading zeros, a number of twenty digits, a formula, a
// leading apostrophe), and figures are numbers: read back cell by cell through the workbook
// layer and, where LibreOffice is installed, as LibreOffice reads the file.
#include <filesystem>

#include "ExportFixture.h"
#include "platform/workbook/Convert.h"

namespace {

// Summaries a user may type, each of which a spreadsheet would retype as typed input.
const std::vector<std::string> kLookalikes = {
    "00012345",    "12345678901234567890",
    "=((",         "'撇号开头",
    "=SUM(B1:B2)", "TRUE",
    "1/2",         "50%",
    "1e5",         "-0",
    " 12 ",
};
// Bill types and numbers of the same kinds, within their ten bytes.
const std::vector<std::string> kBills = {
    "00012345", "0012345678", "=((", "'撇号", "=SUM(B1)", "TRUE", "1/2", "50%", "1e5", "-0", " 12 ",
};

class TextCells : public ExportTest {
protected:
    int64_t s = 0;
    void SetUp() override {
        ExportTest::SetUp();
        s = addSet("甲");
        account(s, "1002", "银行存款", 1, true, 0, 1);  // 户头: a journal
        account(s, "6602", "管理费用", 1, true, 0);
        const int64_t bank = subject(s, 1, "工行", "gh");
        // Voucher n (one a day) carries the n-th text as its summary, and the n-th bill as
        // its bill type and bill number.
        for (size_t i = 0; i < kLookalikes.size(); ++i) {
            const int n = int(i) + 1;
            line(s, {.day = n, .pzh = n, .xh = 1, .zy = kLookalikes[i], .kjdm = "6602", .jf = 10});
            line(s, {.day = n,
                     .pzh = n,
                     .xh = 2,
                     .zy = kLookalikes[i],
                     .kjdm = "1002",
                     .df = 10,
                     .fzdm1 = bank,
                     .kjsx = 1});
            set(s).exec("update pzGL set qtxx1 = ?, qtxx2 = ? where pzh = ? and XhinPzh = 2",
                        {kBills[i], kBills[i], n});
        }
        ini("[ExpALL]\r\nLnsPerSht_PZ=5\r\n");
        FullExportRequest r = request({{s, "甲"}});
        r.PZ = r.Rjz = r.MX1 = true;
        r.mode = 4;
        ASSERT_EQ(RunFullExport(r, window), FullExportResult::Done) << lastMessage();
    }
    // Text with the kind text, or why not.
    static ::testing::AssertionResult textCell(wb::Worksheet& ws, int row, int col,
                                               const std::string& expected) {
        const std::optional<std::string> v = ws.tryValue(row, col);
        if (!v) return ::testing::AssertionFailure() << "an error value, not " << expected;
        if (*v != expected || ws.kind(row, col) != wb::CellKind::Text)
            return ::testing::AssertionFailure()
                   << "\"" << *v << "\" of kind " << int(ws.kind(row, col)) << ", not the text \""
                   << expected << "\"";
        return ::testing::AssertionSuccess();
    }
    static ::testing::AssertionResult numberCell(wb::Worksheet& ws, int row, int col,
                                                 const std::string& expected) {
        if (ws.kind(row, col) != wb::CellKind::Number || ws.value(row, col) != expected)
            return ::testing::AssertionFailure() << "\"" << ws.tryValue(row, col).value_or("#error")
                                                 << "\", not the number " << expected;
        return ::testing::AssertionSuccess();
    }
    // Every cell of the vouchers that must come back as written: block n - 1 holds voucher
    // n, its lines on rows S + 5 and S + 6.
    static void checkVouchers(wb::Worksheet& ws) {
        for (size_t i = 0; i < kLookalikes.size(); ++i) {
            SCOPED_TRACE(kLookalikes[i]);
            const int first = int(i) * 13 + 1 + 5;
            EXPECT_TRUE(textCell(ws, first, 2, kLookalikes[i]));
            EXPECT_TRUE(textCell(ws, first, 3, "6602"));
            EXPECT_TRUE(textCell(ws, first + 1, 2, kLookalikes[i]));
            EXPECT_TRUE(textCell(ws, first + 1, 3, "1002"));
            EXPECT_TRUE(textCell(ws, first + 1, 5, "工行"));
            EXPECT_TRUE(numberCell(ws, first, 7, "10"));
            EXPECT_TRUE(numberCell(ws, first + 1, 8, "10"));
        }
    }
};

TEST_F(TextCells, VouchersKeepSummariesAndCodesAsWritten) {
    auto b = book("甲_2024_凭证.xlsx");
    checkVouchers(b->sheet(1));
}

// The sheet whose account line (B3) is Line.
wb::Worksheet* sheetOf(wb::Workbook& book, const std::string& line) {
    for (int i = 1; i <= book.sheetCount(); ++i)
        if (book.sheet(i).tryValue(3, 2) == line) return &book.sheet(i);
    return nullptr;
}

// The row of voucher 1 (column E, the voucher number), the first of the vouchers' rows.
int firstVoucherRow(wb::Worksheet& ws) {
    for (int r = 5; r < 40; ++r)
        if (ws.tryValue(r, 5) == "1") return r;
    return 0;
}

TEST_F(TextCells, LedgersAndJournalsKeepSummariesAndBillsAsWritten) {
    // The detail ledger of 6602 and the journal of 1002 with 工行: a row per voucher, in
    // number order.
    auto ledger = book("甲_2024_明细账（三栏）.xlsx");
    wb::Worksheet* l = sheetOf(*ledger, "会计科目：6602 管理费用");
    ASSERT_NE(l, nullptr);
    auto journal = book("甲_2024_日记账.xlsx");
    wb::Worksheet* j = sheetOf(*journal, "会计科目：1002 银行存款--工行");
    ASSERT_NE(j, nullptr);
    const int l1 = firstVoucherRow(*l), j1 = firstVoucherRow(*j);
    ASSERT_GT(l1, 0);
    ASSERT_GT(j1, 0);
    for (size_t i = 0; i < kLookalikes.size(); ++i) {
        SCOPED_TRACE(kLookalikes[i]);
        const int n = int(i);
        EXPECT_TRUE(textCell(*l, l1 + n, 7, kLookalikes[i]));
        EXPECT_TRUE(numberCell(*l, l1 + n, 4, std::to_string(n + 1)));  // the day
        EXPECT_TRUE(numberCell(*l, l1 + n, 8, "10"));
        EXPECT_TRUE(textCell(*j, j1 + n, 7, kLookalikes[i]));
        EXPECT_TRUE(textCell(*j, j1 + n, 9, kBills[i]));
        EXPECT_TRUE(textCell(*j, j1 + n, 10, kBills[i]));
        EXPECT_TRUE(numberCell(*j, j1 + n, 2, "2024"));
        EXPECT_TRUE(numberCell(*j, j1 + n, 16, "10"));
    }
}

TEST_F(TextCells, LibreOfficeReadsTheTextsAsWritten) {
    if (!wb::libreOfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    // LibreOffice opens the workbook and writes it again as it understood it.
    const std::string again = root + "again/";
    std::filesystem::create_directories(again);
    std::string converted, error;
    ASSERT_TRUE(
        wb::convertWithLibreOffice(out + "甲_2024_凭证.xlsx", "xlsx", again, converted, &error))
        << error;
    auto b = wb::Workbook::open(converted);
    checkVouchers(b->sheet(1));
}

}  // namespace
