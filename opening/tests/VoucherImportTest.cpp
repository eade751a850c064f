// The voucher import over a set starting in April 2024, rule "4222", range May to May.
#include <fstream>

#include "ImportFixture.h"
#include "opening/ImportSheet.h"

namespace {

const std::vector<std::string> kHeader = {
    "年",           "月",           "日",           "凭证号",   "附件数",   "摘要",
    "会计科目代码", "会计科目名称", "辅助科目名称", "借方数量", "借方单价", "借方金额",
    "贷方数量",     "贷方单价",     "贷方金额",     "制单人"};

// One sheet row: year, month, day, number, code, aux name, debit, credit (others empty).
std::vector<std::string> sheetLine(const std::string& y, const std::string& m,
                                   const std::string& day, const std::string& no,
                                   const std::string& code, const std::string& aux,
                                   const std::string& debit, const std::string& credit,
                                   const std::string& zy = "摘要") {
    return {y, m, day, no, "1", zy, code, "", aux, "", "", debit, "", "", credit, "张会计"};
}

}  // namespace

class VoucherImportTest : public ImportTest {
protected:
    bool run(const Sheet& body) {
        Sheet rows = {kHeader};
        rows.insert(rows.end(), body.begin(), body.end());
        return ImportVouchersFromXls(workbook("v.xlsx", rows), kDb);
    }
    Rows lines() {
        return rows("select * from pzGL order by ID", {},
                    {"year", "month", "day", "pzh", "XhinPzh", "kjdm", "fzdm1", "jfJE", "dfJE"});
    }
};

TEST(ImportNumbers, CellsReadAsTheImportsReadThem) {
    struct Case {
        const char* text;
        int decimals;
        double amount;
        bool number;
    };
    for (const Case& c : {Case{"1,234.50", 2, 1234.5, true}, Case{"0.125", 2, 0.12, true},
                          Case{"0.135", 2, 0.14, true}, Case{"", 2, 0, true},
                          Case{"12元", 2, 0, false}, Case{"1.23456", 4, 1.2346, true},
                          Case{"-5,000", 2, -5000, true}, Case{"abc", 4, 0, false}}) {
        EXPECT_DOUBLE_EQ(ImportAmount(c.text, c.decimals), c.amount) << c.text;
        EXPECT_EQ(ImportDecimal(c.text).has_value(), c.number) << c.text;
    }
    struct Whole {
        const char* text;
        int64_t value;
    };
    for (const Whole& w :
         {Whole{"2014年", 2014}, Whole{" 27日", 27}, Whole{"-3", -3}, Whole{"年2014", 0},
          Whole{"", 0}, Whole{"99999999999999999999", 1LL << 40}})
        EXPECT_EQ(LeadingWholeNumber(w.text), w.value) << w.text;
}

TEST(ImportCodeRule, LengthsOfTheRuleAreTheOnlyOnesThatFit) {
    SetImportCodeRule("4333");
    EXPECT_EQ(ImportCodeLengthMax, 13);
    EXPECT_EQ(ImportCodeLengths[4], 13);
    EXPECT_EQ(ImportLevelLengths[2], 3);
    for (const auto& [code, fits] :
         std::vector<std::pair<std::string, bool>>{{"1001", true},
                                                   {"1001001", true},
                                                   {"10011", false},
                                                   {"1001001001001", true},
                                                   {"10010010010011", false},
                                                   {"", false}})
        EXPECT_EQ(CodeLengthFitsRule(code), fits) << code;
}

TEST_F(VoucherImportTest, FilesThatAreNoWorkbookAreRefused) {
    std::ofstream(dir_ / "a.txt") << "x";
    EXPECT_FALSE(ImportVouchersFromXls((dir_ / "a.txt").string(), kDb));
    EXPECT_EQ(rec.lastText(), (dir_ / "a.txt").string() + "不是 Excel 文件，无法接收！");

    std::ofstream(dir_ / "text.xlsx") << "年,月,日";
    EXPECT_FALSE(ImportVouchersFromXls((dir_ / "text.xlsx").string(), kDb));
    EXPECT_EQ(rec.lastText().find("不是 Excel 文件"), std::string::npos) << rec.lastText();
    EXPECT_FALSE(rec.lastText().empty());

    // A whole workbook cut in half.
    const std::string whole =
        workbook("whole.xlsx", {kHeader, sheetLine("2024", "5", "1", "1", "1001", "", "5", "")});
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ / "cut.XLSX", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const size_t before = rec.shown.size();
    EXPECT_FALSE(ImportVouchersFromXls((dir_ / "cut.XLSX").string(), kDb));
    EXPECT_EQ(rec.shown.size(), before + 1);

    EXPECT_FALSE(ImportVouchersFromXls((dir_ / "missing.xlsx").string(), kDb));
    EXPECT_EQ(rec.lastText(),
              "该 Excel 文件：" + (dir_ / "missing.xlsx").string() + "不存在，无法接收！");
    EXPECT_EQ(count("select count(*) from pzGL"), 0);
}

TEST_F(VoucherImportTest, HeaderNamesMatchWithoutFullWidthSpacesOnly) {
    Sheet rows = {kHeader, sheetLine("2024", "5", "1", "1", "1001", "", "5", "")};
    rows.push_back(sheetLine("2024", "5", "1", "1", "1001", "", "", "5"));
    rows[0][6] = "会计科目　代码";
    EXPECT_TRUE(ImportVouchersFromXls(workbook("a.xlsx", rows), kDb));
    rows[0][6] = "科目代码";
    EXPECT_FALSE(ImportVouchersFromXls(workbook("b.xlsx", rows), kDb));
    EXPECT_EQ(rec.lastText().rfind("要导入的 Excel 文件的第一行必须存在以下列名：", 0), 0u);
}

TEST_F(VoucherImportTest, RowsAreRefusedByThePassesInOrder) {
    struct Case {
        const char* what;
        Sheet body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"before the start period, outside the range",
         {sheetLine("2024", "5", "1", "1", "1001", "", "5", ""),
          sheetLine("2024", "3", "1", "1", "1001", "", "5", "")},
         "要导入的年月不能早于账套的启用年月！\r\r请检查：第 3 行"},
        {"amounts 0.004 and empty",
         {sheetLine("2024", "5", "1", "1", "1001", "", "0.004", "")},
         "借贷方金额不能都是0或空！\r\r请检查：第 2 行"},
        {"a code of the wrong length",
         {sheetLine("2024", "5", "1", "1", "10011", "", "5", "")},
         "会计科目代码[10011]不符合编码规则(长度不对)！\r\r请检查：第 2 行"},
        {"an empty number",
         {sheetLine("2024", "5", "1", "", "1001", "", "5", ""),
          sheetLine("2024", "5", "1", "1", "", "", "5", "")},
         "以下几列的内容不能为空：年、月、凭证号、会计科目代码\r\r请检查：第 2 行\r\r"
         "请注意：如果该行确实无数据，可将其整行删除，再导入！ \r\r"
         "对于导入 Excel 文件的格式要求请看右侧的说明。\r\r注：系统检测出总行数＝3"},
        {"a month out of range",
         {sheetLine("2024", "13", "1", "1", "1001", "", "5", "")},
         "月份非法[不在 1--12 之间]！\r\r请检查：第 2 行"},
        {"a debit that is no number",
         {sheetLine("2024", "5", "1", "1", "1001", "", "12元", "50")},
         "Excel 文件第 2 行【借方金额】列的内容不是数字：12元\r\r请检查：第 2 行"},
        {"a day June lacks",
         {sheetLine("2024", "6", "31", "1", "1001", "", "5", "")},
         "Excel 文件第 2 行：【日】列的日期不存在：2024年6月31日\r\r请检查：第 2 行"},
        {"a summary beyond 40 characters",
         {sheetLine("2024", "5", "1", "1", "1001", "", "5", "", std::string(41, 'x'))},
         "Excel 文件第 2 行【摘要】列的内容超过了 40 个字：" + std::string(41, 'x') +
             "\r\r请检查：第 2 行"},
        {"a number beyond 16 bits",
         {sheetLine("2024", "5", "1", "40000", "1001", "", "5", "")},
         "Excel 文件第 2 行【凭证号】列的数超出了范围（-32768～32767）：40000\r\r请检查：第 2 行"},
    };
    // A sheet needs two lines at least; the second one is sound.
    const auto sound = sheetLine("2024", "5", "1", "9", "1001", "", "", "1");
    for (const Case& c : cases) {
        Sheet body = c.body;
        if (body.size() == 1) body.push_back(sound);
        EXPECT_FALSE(run(body)) << c.what;
        EXPECT_EQ(rec.lastText(), c.message) << c.what;
    }
    EXPECT_EQ(count("select count(*) from pzGL"), 0);
}

TEST_F(VoucherImportTest, AttributeAgreementNamesTheRow) {
    const auto sound = sheetLine("2024", "5", "1", "9", "1001", "", "", "5");
    EXPECT_FALSE(run({sheetLine("2024", "5", "1", "1", "1122", "", "5", ""), sound}));
    EXPECT_EQ(rec.lastText(),
              "代码为：1122的会计科目设置了属性，\r那么 Excel文件中的【辅助科目名称】就不能为空！"
              "\r\r请检查：第 2 行\r\r　　　　并补充该行【辅助科目名称】的内容。");
    EXPECT_FALSE(run({sheetLine("2024", "5", "1", "1", "1001", "甲", "5", ""), sound}));
    EXPECT_NE(rec.lastText().find("并清除该行【辅助科目名称】的内容。"), std::string::npos);
    EXPECT_FALSE(run({sheetLine("2024", "5", "1", "1", "1002", "", "5", ""), sound}));
    EXPECT_NE(rec.lastText().find("账套中不存在末级为该代码的会计科目"), std::string::npos);
}

TEST_F(VoucherImportTest, AStoredNumberRefusesTheRunAndAddsNoSubject) {
    Line stored;
    stored.year = 2024;
    stored.month = 5;
    stored.pzh = 3;
    stored.kjdm = "1001";
    stored.jfJE = 1;
    line(stored);
    EXPECT_FALSE(run({sheetLine("2024", "5", "1", "3", "1122", "乙公司", "5", ""),
                      sheetLine("2024", "5", "1", "3", "1001", "", "", "5")}));
    EXPECT_EQ(rec.lastText(),
              "要导入的凭证号已经存在：2024.5#3\r\r请检查：第 2 行\r\r请改号后再导入！");
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
    // The same number in a month outside the range is no clash.
    EXPECT_TRUE(run({sheetLine("2024", "6", "1", "3", "1001", "", "5", ""),
                     sheetLine("2024", "6", "1", "3", "1001", "", "", "5")}));
}

TEST_F(VoucherImportTest, VouchersAreCountedOnceAndLinesNumberedWithinTheirVoucher) {
    const int64_t jia = subject(7, "甲公司");
    EXPECT_TRUE(run({sheetLine("2024", "5", "27日", "1", "1122", "甲公司", "1,234.50", ""),
                     sheetLine("2024", "5", "", "2", "1001", "", "0.125", ""),
                     sheetLine("2024", "5", "27", "1", "1001", "", "", "1234.5"),
                     sheetLine("2024", "5", "3", "2", "1122", "乙公司", "", "0.12")}));
    EXPECT_EQ(rec.lastText(),
              "导入完毕！共导入【2】份凭证\r　　注：如果一张凭证分散在多个地方，则该统计数不准确。"
              "\r\r请马上去运行【日常业务－－凭证检查】，以保证数据的正确性。");
    const int64_t yi =
        d_.scalar("select id from fzkmGL where mc = '乙公司' and bh = 7").asInteger();
    ASSERT_GT(yi, 0);
    EXPECT_EQ(lines(), (Rows{"2024|5|27|1|1|1122|" + std::to_string(jia) + "|1234.5|0",
                             "2024|5|1|2|1|1001|0|0.12|0", "2024|5|27|1|2|1001|0|0|1234.5",
                             "2024|5|3|2|2|1122|" + std::to_string(yi) + "|0|0.12"}));
    EXPECT_EQ(count("select count(*) from pzGL where zdRen = '张会计' and fjs = 1 and kjsx = "
                    "(case kjdm when '1122' then 7 else 0 end)"),
              4);
    EXPECT_TRUE(ImportDone);
}

TEST_F(VoucherImportTest, RowsOutsideTheRangeAreExaminedButNotWritten) {
    EXPECT_TRUE(run({sheetLine("2024", "5", "1", "1", "1001", "", "5", ""),
                     sheetLine("2024", "6", "1", "1", "1001", "", "5", ""),
                     sheetLine("2025", "5", "1", "1", "1001", "", "5", "")}));
    EXPECT_EQ(lines(), (Rows{"2024|5|1|1|1|1001|0|5|0"}));
}

TEST_F(VoucherImportTest, ALineTheDatabaseRefusesWritesNothing) {
    failInserts("pzGL", "new.zy = 'line 20'");
    Sheet body;
    for (int i = 2; i <= 25; ++i)
        body.push_back(sheetLine("2024", "5", "1", std::to_string(i), "1122", "丙公司", "5", "",
                                 "line " + std::to_string(i)));
    EXPECT_FALSE(run(body));
    EXPECT_TRUE(rec.anyContains("磁盘已满")) << rec.lastText();
    EXPECT_EQ(count("select count(*) from pzGL"), 0);
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
    EXPECT_FALSE(ImportDone);
}

// The last of 100,000 lines is refused by name, after all the others were read.
TEST_F(VoucherImportTest, AFaultOnTheLastOfManyLinesNamesItsRow) {
    Sheet body(100000, sheetLine("2024", "5", "1", "1", "1001", "", "5", ""));
    body.back()[11] = "abc";
    body.back()[14] = "5";
    EXPECT_FALSE(run(body));
    EXPECT_EQ(rec.lastText(),
              "Excel 文件第 100001 行【借方金额】列的内容不是数字：abc\r\r请检查：第 100001 行");
    EXPECT_EQ(count("select count(*) from pzGL"), 0);
}
