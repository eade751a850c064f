#pragma once
// One set for the ledgers' lists, as the tests of the keys and of the highlighted item use it:
// 甲账套 with cash, bank (two sub-accounts), a receivable kept per customer and a payable,
// one voucher line each except the bank's two sub-accounts and the two customers; and the
// export done as the user does it, its workbook read back. The figures are worked by hand.
#include <filesystem>

#include "BooksWindowFixture.h"
#include "books/ui/OutputWindow.h"
#include "testsupport/ui/SheetRows.h"

class LedgerListsTest : public BooksWindowTest {
protected:
    int64_t cashbox = 0, basic = 0, jia = 0, yi = 0;
    void SetUp() override {
        BooksWindowTest::SetUp();
        db::Database d = addSet({.mc = "甲账套", .fax = "default"});
        account(d, "1001", "库存现金", 0, 1);
        account(d, "1002", "银行存款", 0, 0, false);
        account(d, "100201", "工行", 0, 2);
        account(d, "100202", "建行");
        account(d, "1122", "应收账款", 0, 1);
        account(d, "2202", "应付账款", 1);
        jia = subject(d, 1, "甲公司");
        yi = subject(d, 1, "乙公司");
        cashbox = subject(d, 1, "总部钱箱");
        basic = subject(d, 1, "基本户");
        // clang-format off
        const Line lines[] = {
            {.month = 3, .day = 2, .pzh = 1, .zy = "收款", .kjdm = "1001",   .fzdm1 = cashbox, .jfJE = 500, .kjsx = 1},
            {.month = 3, .day = 5, .pzh = 2, .zy = "存现", .kjdm = "100201", .fzdm1 = basic,   .jfJE = 300, .kjsx = 2},
            {.month = 4, .day = 1, .pzh = 3, .zy = "转账", .kjdm = "100202", .dfJE = 100},
            {.month = 4, .day = 8, .pzh = 4, .zy = "赊销", .kjdm = "1122",   .fzdm1 = jia,     .jfJE = 200, .kjsx = 1},
            {.month = 4, .day = 9, .pzh = 5, .zy = "赊销", .kjdm = "1122",   .fzdm1 = yi,      .jfJE = 70,  .kjsx = 1},
            {.month = 5, .day = 1, .pzh = 6, .zy = "进货", .kjdm = "2202",   .dfJE = 90},
        };
        // clang-format on
        for (const Line& l : lines) line(d, l);
    }

    // Exports as the user does and reads the workbook back: its rows from the first data row
    // (row 4, under the heading and the column titles), the sheet columns From to To of each
    // joined by '|', up to the first row without a row number.
    std::vector<std::string> exported(TOutputWindow& w, const std::string& fileName, int from,
                                      int to) {
        rec.shown.clear();
        w.btnToXLS->click();
        EXPECT_EQ(rec.lastText().rfind("导出完毕！", 0), 0u) << rec.lastText();
        const std::string path = exportFolder + "/" + fileName;
        EXPECT_TRUE(std::filesystem::exists(path)) << fileName;
        return SheetRows(path, 4, from, to, 2);
    }

    // The files the exports have written so far.
    std::vector<std::string> exportedFiles() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(exportFolder))
            out.push_back(e.path().filename().string());
        return out;
    }
};

// The general ledger's columns 年 … 余额, and the sheet's C … K where the export puts them.
constexpr int kSheetYear = 3, kSheetBalance = 11;
