// What the voucher, opening-balance and card imports make of a figure a spreadsheet hands
// them (one too large for the books, a text, NaN, an error value, a formula, -0) and of a
// file that is no workbook: every refusal names the row and the column, or the file, and
// nothing is written; a figure the books take is stored as the spreadsheet shows it.
#include <cmath>
#include <fstream>

#include "ImportFixture.h"
#include "opening/ImportSheet.h"
#include "testsupport/TempDir.h"

namespace {

// A picture of one pixel, as a user may save one under a workbook's name.
const std::string kPng(
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xDE\x00\x00\x00\x0C\x49\x44\x41\x54\x78\x9C\x63"
    "\xF8\xCF\xC0\x00\x00\x03\x01\x01\x00\xC9\xFE\x92\xEF\x00\x00\x00\x00\x49\x45\x4E\x44\xAE"
    "\x42\x60\x82",
    69);

const char* const kRange = "的数超出了范围（-9999999999999.99～9999999999999.99）：";

// One figure typed into a cell of the third sheet row (a formula where it begins with "=").
struct Figure {
    const char* what;
    const char* typed;
    // After "Excel 文件第 3 行【column】列" in the refusal; empty: the figure is stored.
    std::string refusal;
    double stored = 0;
};

const std::vector<Figure> kFigures = {
    {"a number of 16 digits", "1E15", kRange},
    {"the largest double", "1E308", kRange},
    {"the first figure of 14 digits", "10000000000000", kRange},
    {"a formula giving 1E15", "=100000000*10000000", kRange},
    {"a text", "12元", "的内容不是数字：12元"},
    {"NaN", "NaN", "的内容不是数字：NaN"},
    {"a division by zero", "=1/0", "是错误值，无法导入！"},
    {"the largest figure", "9999999999999.99", "", 9999999999999.99},
    {"a formula", "=2+3", "", 5},
    {"minus zero", "-0", "", 0},
};

}  // namespace

class ImportFigures : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        account("2001", "短期借款", 1, true, 1);
    }
    // The message of a figure's refusal in Column, or "" when it is to be stored.
    static bool refusedAsExpected(const std::string& message, const Figure& f,
                                  const std::string& column) {
        const std::string lead = "Excel 文件第 3 行【" + column + "】列" + f.refusal;
        const std::string tail = "\r\r请检查：第 3 行";
        return message.rfind(lead, 0) == 0 && message.size() >= tail.size() &&
               message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
    }
    void writePng(const std::string& name) {
        std::ofstream((dir_ / name).string(), std::ios::binary) << kPng;
    }
};

TEST_F(ImportFigures, AVoucherLinesAmountIsTakenOnlyWithinTheBooksFigures) {
    const std::vector<std::string> header = {
        "年",           "月",           "日",           "凭证号",   "附件数",   "摘要",
        "会计科目代码", "会计科目名称", "辅助科目名称", "借方数量", "借方单价", "借方金额",
        "贷方数量",     "贷方单价",     "贷方金额",     "制单人"};
    auto line = [](const std::string& debit, const std::string& credit) {
        return std::vector<std::string>{"2024", "5", "1", "1",   "0", "摘要", "1001", "",
                                        "",     "",  "",  debit, "",  "",     credit, "张会计"};
    };
    for (const Figure& f : kFigures) {
        d_.exec("delete from pzGL");
        // The figure is the line's only amount, as the user met it.
        const bool ok = ImportVouchersFromXls(
            workbook("v.xlsx", {header, line("", "7"), line(f.typed, "")}), kDb);
        const bool zero = f.refusal.empty() && f.stored == 0;
        if (!f.refusal.empty() || zero) {
            EXPECT_FALSE(ok) << f.what;
            if (zero)
                EXPECT_EQ(rec.lastText(), "借贷方金额不能都是0或空！\r\r请检查：第 3 行") << f.what;
            else
                EXPECT_TRUE(refusedAsExpected(rec.lastText(), f, "借方金额"))
                    << f.what << ": " << rec.lastText();
            EXPECT_EQ(count("select count(*) from pzGL"), 0) << f.what;
            continue;
        }
        EXPECT_TRUE(ok) << f.what << ": " << rec.lastText();
        EXPECT_EQ(d_.scalar("select jfJE from pzGL where XhinPzh = 2").asFloat(), f.stored)
            << f.what;
    }
}

TEST_F(ImportFigures, AnOpeningBalanceIsTakenOnlyWithinTheBooksFigures) {
    const std::vector<std::string> header = {"是否导入",         "会计科目代码", "辅助科目名称",
                                             "年初余额",         "年初数量余额", "月初借方累计",
                                             "月初贷方累计",     "月初余额",     "月初借方数量累计",
                                             "月初贷方数量累计", "月初数量余额"};
    for (const Figure& f : kFigures) {
        d_.exec("delete from yeGL");
        const std::string path = workbook("ye.xlsx", {header,
                                                      {"", "1001", "", "100", "", "", "", "100"},
                                                      {"", "2001", "", f.typed, "", "", "", "0"}});
        const bool ok = ImportOpeningBalancesFromXls(path, kDb);
        if (!f.refusal.empty()) {
            EXPECT_FALSE(ok) << f.what;
            EXPECT_TRUE(refusedAsExpected(rec.lastText(), f, "年初余额"))
                << f.what << ": " << rec.lastText();
            EXPECT_EQ(count("select count(*) from yeGL"), 0) << f.what;
            EXPECT_EQ(wb::Workbook::open(path)->sheet(1).value(2, 1), "") << "no row marked";
            continue;
        }
        EXPECT_TRUE(ok) << f.what << ": " << rec.lastText();
        const double nc = d_.scalar("select ncJE from yeGL where kjdm = '2001'").asFloat();
        EXPECT_EQ(nc, f.stored) << f.what;
        EXPECT_FALSE(std::signbit(nc)) << f.what << ": a minus zero is stored as 0";
    }
}

TEST_F(ImportFigures, AnAssetCardsDepreciationIsTakenOnlyWithinTheBooksFigures) {
    for (const Figure& f : kFigures) {
        d_.exec("delete from fzkmGL");
        const bool ok =
            ImportAssetCardsFromXls(workbook("cards.xlsx", {{"类别", "名称", "月折旧额"},
                                                            {"固定资产", "机床一型", "5000"},
                                                            {"固定资产", "机床二型", f.typed}}),
                                    kDb);
        if (!f.refusal.empty()) {
            EXPECT_FALSE(ok) << f.what;
            EXPECT_TRUE(refusedAsExpected(rec.lastText(), f, "月折旧额"))
                << f.what << ": " << rec.lastText();
            EXPECT_EQ(count("select count(*) from fzkmGL"), 0) << f.what;
            continue;
        }
        EXPECT_TRUE(ok) << f.what << ": " << rec.lastText();
        const double monthly =
            d_.scalar("select f_per_per from fzkmGL where mc = '机床二型'").asFloat();
        EXPECT_EQ(monthly, f.stored) << f.what;
        EXPECT_FALSE(std::signbit(monthly)) << f.what << ": a minus zero is stored as 0";
    }
}

// An opening balance is held to the bound as it is stored, rounded to cents, as the balance
// windows hold it when they save: 9999999999999.996 in a cell kept as text (a number cell
// holds 15 digits only) fits as written but is stored as 10000000000000; .994 is stored as
// 9999999999999.99.
TEST_F(ImportFigures, AnOpeningBalanceIsHeldToTheBoundAsItIsStoredRounded) {
    const std::vector<std::string> header = {
        "会计科目代码", "辅助科目名称", "年初余额",         "年初数量余额",     "月初借方累计",
        "月初贷方累计", "月初余额",     "月初借方数量累计", "月初贷方数量累计", "月初数量余额"};
    struct Case {
        const char* column;
        size_t at;
        const char* typed;
    };
    for (const Case& c :
         {Case{"年初余额", 2, "9999999999999.996"}, Case{"月初借方累计", 4, "-9999999999999.996"},
          Case{"月初余额", 6, "9,999,999,999,999.999"}}) {
        std::vector<std::string> row = {"2001", "", "1", "", "", "", "1"};
        row[c.at] = std::string("'") + c.typed;
        EXPECT_FALSE(ImportOpeningBalancesFromXls(
            workbook("ye.xlsx", {header, {"1001", "", "1", "", "", "", "1"}, row}), kDb));
        EXPECT_EQ(rec.lastText(), std::string("Excel 文件第 3 行【") + c.column + "】列" + kRange +
                                      c.typed + "\r\r请检查：第 3 行");
        EXPECT_EQ(count("select count(*) from yeGL"), 0) << c.column;
    }
    EXPECT_TRUE(ImportOpeningBalancesFromXls(
        workbook("ye.xlsx", {header,
                             {"1001", "", "'9999999999999.994", "", "", "", "'9999999999999.994"},
                             {"2001", "", "'9999999999999.994", "", "", "", "'9999999999999.994"}}),
        kDb))
        << rec.lastText();
    EXPECT_EQ(count("select count(*) from yeGL where ncJE = 9999999999999.99 and JE = "
                    "9999999999999.99"),
              2);
}

// A picture saved under a workbook's name is named as no Excel file by every import,
// before it reaches the converter (which made an empty sheet of it).
TEST_F(ImportFigures, APictureNamedAsAWorkbookIsNoExcelFile) {
    const std::vector<std::pair<const char*, bool (*)(const std::string&, const std::string&)>>
        imports = {{"vouchers", &ImportVouchersFromXls},
                   {"opening balances", &ImportOpeningBalancesFromXls},
                   {"asset cards", &ImportAssetCardsFromXls},
                   {"auxiliary subjects", &ImportAuxSubjectsFromXls}};
    for (const char* name : {"图片.xls", "图片.XLS", "图片.xlsx"}) {
        writePng(name);
        const std::string path = (dir_ / name).string();
        for (const auto& [what, run] : imports) {
            EXPECT_FALSE(run(path, kDb)) << what << " " << name;
            EXPECT_EQ(rec.lastText(), path + "不是 Excel 文件，无法接收！") << what << " " << name;
        }
    }
    EXPECT_EQ(count("select count(*) from pzGL"), 0);
    EXPECT_EQ(count("select count(*) from yeGL"), 0);
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
    // The file is as the user left it.
    std::ifstream in((dir_ / "图片.xls").string(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), kPng);
}

// What may still be a workbook goes on to be read: packages, compound files, the records of
// an old sheet, and the text files old tools save as .xls.
TEST(ImportFiles, WhatMayBeAWorkbookIsToldFromOtherBinaryFiles) {
    TempDir dir;
    struct File {
        const char* what;
        std::string bytes;
        bool workbook;
    };
    const std::vector<File> files = {
        {"a package", std::string("PK\x03\x04\x14\x00\x00\x00", 8), true},
        {"a compound file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10), true},
        {"an Excel 4 sheet", std::string("\x09\x04\x06\x00\x00\x00", 6), true},
        {"an HTML table", "<html><table><tr><td>年</td></tr></table></html>", true},
        {"UTF-16 text", std::string("\xFF\xFE\x74\x5E\x09\x00", 6), true},
        {"an empty file", "", true},
        {"a picture", kPng, false},
        {"a program",
         std::string("\x7F"
                     "ELF\x02\x01\x01\x00",
                     8),
         false},
    };
    for (const File& f : files) {
        const std::string path = dir.dir() + "f.xls";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << f.bytes;
        EXPECT_EQ(MayBeWorkbookFile(path), f.workbook) << f.what;
    }
}
