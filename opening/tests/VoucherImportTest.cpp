// The voucher import over a set starting in April 2024, rule "4222", range May to May.
#include <fstream>

#include "ImportFixture.h"
#include "opening/ImportSheet.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherEntryActions.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherSave.h"

namespace {

// The tests overwrite single cells by their index in this order: 0 year, 3 number, 4 attachments,
// 8 auxiliary name, 11 debit and 14 credit.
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
    // Attachments are always "1" and the maker 张会计 unless a test replaces the cell. The account
    // name, quantities and prices stay empty.
    return {y, m, day, no, "1", zy, code, "", aux, "", "", debit, "", "", credit, "张会计"};
}

}  // namespace

class VoucherImportTest : public ImportTest {
protected:
    // The header goes in front, so body[i] is sheet row i + 2, which is the row number the
    // messages name.
    bool run(const Sheet& body) {
        Sheet rows = {kHeader};
        rows.insert(rows.end(), body.begin(), body.end());
        return ImportVouchersFromXls(workbook("v.xlsx", rows), kDb);
    }
    // Ordering by ID gives the lines as they were inserted, so the expected rows also check that
    // the sheet's order is kept.
    Rows lines() {
        return rows("select * from pzGL order by ID", {},
                    {"year", "month", "day", "pzh", "XhinPzh", "kjdm", "fzdm1", "jfJE", "dfJE"});
    }
};

// An unreadable cell gives the amount 0, just as an empty one does; only ImportDecimal tells them
// apart, since empty counts as a number and "12元" does not. Halves end on the even digit here:
// 0.125 gives 0.12 and 0.135 gives 0.14.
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
    // Leading spaces and a minus sign are accepted and reading stops at the first other character,
    // so "2014年" is 2014, but "年2014" is 0. A number too long to hold stops at 2 to the 40th
    // instead of wrapping round, so it still fails a range check.
    for (const Whole& w :
         {Whole{"2014年", 2014}, Whole{" 27日", 27}, Whole{"-3", -3}, Whole{"年2014", 0},
          Whole{"", 0}, Whole{"99999999999999999999", 1LL << 40}})
        EXPECT_EQ(LeadingWholeNumber(w.text), w.value) << w.text;
}

// The digits of the rule are the lengths of the levels, and a code must end exactly where a level
// ends. "4333" allows 4, 7, 10 and 13 characters, so a code of 5 or 14 is refused, and so is an
// empty one. Both arrays are read from index 1.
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

// The extension is judged first, then the file is opened. Text under the name .xlsx therefore
// passes the first check and must fail with some other message than the one for a.txt.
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
    // The number of messages is compared rather than their text: a damaged workbook must be
    // reported once, neither silently nor twice.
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
    // Voucher 1 is stored by now and would clash as well, so the header message also shows that
    // the header is checked before the numbers.
    EXPECT_FALSE(ImportVouchersFromXls(workbook("b.xlsx", rows), kDb));
    // rfind with position 0 can only match at the start, so this tests that the message begins
    // with these words.
    EXPECT_EQ(rec.lastText().rfind("要导入的 Excel 文件的第一行必须存在以下列名：", 0), 0u);
}

// Each case is built to get past the earlier checks and fail at the one it names. March lies
// before the start in April as well as outside the range, and is refused rather than skipped.
// 0.004 rounds to 0.00 and so counts as no amount. The debit "12元" has a credit of 50 beside it,
// because the unreadable debit alone would read as 0 and bring the message about empty amounts.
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
         "Excel 文件第 2 行【凭证号】列的数超出了范围（1～32767）：40000\r\r请检查：第 2 行"},
    };
    // A sheet needs two lines at least; the second one is sound.
    const auto sound = sheetLine("2024", "5", "1", "9", "1001", "", "", "1");
    for (const Case& c : cases) {
        Sheet body = c.body;
        // Only the one-line cases are filled up; the others carry their own second line, whose row
        // the message may name.
        if (body.size() == 1) body.push_back(sound);
        EXPECT_FALSE(run(body)) << c.what;
        EXPECT_EQ(rec.lastText(), c.message) << c.what;
    }
    EXPECT_EQ(count("select count(*) from pzGL"), 0);
}

// 1122 has an attribute and needs an auxiliary name, while 1001 has none and must not be given
// one. 1002 is not found as a lowest-level account. The sound second line only makes the sheet
// long enough.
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
    // Put straight into the table, so number 3 of May is taken before the import starts.
    Line stored;
    stored.year = 2024;
    stored.month = 5;
    stored.pzh = 3;
    stored.kjdm = "1001";
    stored.jfJE = 1;
    line(stored);
    // Row 2 names a subject the set does not hold. That none is added shows that the clash is
    // found before subjects are created.
    EXPECT_FALSE(run({sheetLine("2024", "5", "1", "3", "1122", "乙公司", "5", ""),
                      sheetLine("2024", "5", "1", "3", "1001", "", "", "5")}));
    EXPECT_EQ(rec.lastText(),
              "要导入的凭证号已经存在：2024.5#3\r\r请检查：第 2 行\r\r请改号后再导入！");
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
    // The same number in a month outside the range is no clash.
    EXPECT_TRUE(run({sheetLine("2024", "6", "1", "3", "1001", "", "5", ""),
                     sheetLine("2024", "6", "1", "3", "1001", "", "", "5")}));
}

// The two vouchers alternate in the sheet, yet each is counted once and numbers its own lines,
// giving 1, 1, 2, 2 in order of insertion. An empty day becomes 1, "27日" becomes 27, and 0.125 is
// stored as 0.12.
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
    // The attribute stored with a line comes from its account: 7 for 1122 and 0 for 1001. All four
    // lines must also carry the maker and the attachment count from the sheet.
    EXPECT_EQ(count("select count(*) from pzGL where zdRen = '张会计' and fjs = 1 and kjsx = "
                    "(case kjdm when '1122' then 7 else 0 end)"),
              4);
    EXPECT_TRUE(ImportDone);
}

// June 2024 and May 2025 both lie outside May to May 2024, so the year counts as well as the
// month. The run still succeeds, and it does not ask that a voucher's debit and credit agree.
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
    // The credit of 5 set below keeps the line from being refused for having no amount at all, so
    // the unreadable debit is what gets reported. With the header counted, the last line is sheet
    // row 100001.
    body.back()[11] = "abc";
    body.back()[14] = "5";
    EXPECT_FALSE(run(body));
    EXPECT_EQ(rec.lastText(),
              "Excel 文件第 100001 行【借方金额】列的内容不是数字：abc\r\r请检查：第 100001 行");
    EXPECT_EQ(count("select count(*) from pzGL"), 0);
}

// As the user met it: vouchers numbered -1 and -25 were stored, 导入完毕！ said, and 凭证输入
// could not show them while the books counted them. The whole import is refused, naming the
// row and the column, and the set stays as it was: no line, no auxiliary subject added.
TEST_F(VoucherImportTest, AVoucherNumberBelowOneRefusesTheWholeImport) {
    Line kept;
    kept.year = 2024;
    kept.month = 5;
    kept.pzh = 7;
    kept.kjdm = "1001";
    kept.jfJE = 3;
    line(kept);
    // The same record is used again as the second line, with 3 moved from debit to credit, so
    // voucher 7 is balanced and has two lines to compare later.
    kept.xh = 2;
    kept.jfJE = 0;
    kept.dfJE = 3;
    line(kept);
    const Rows before = lines();
    ASSERT_EQ(count("select count(*) from pzGL"), 2);
    // Voucher 1 sound, with a subject the run would add; the second voucher in rows 4 and 5.
    auto body = [](const std::string& number) {
        return Sheet{sheetLine("2024", "5", "1", "1", "1122", "乙公司", "5", ""),
                     sheetLine("2024", "5", "1", "1", "1001", "", "", "5"),
                     sheetLine("2024", "5", "2", number, "1001", "", "8", ""),
                     sheetLine("2024", "5", "2", number, "1001", "", "", "8")};
    };
    for (const std::string number : {"-1", "-25"}) {
        SCOPED_TRACE(number);
        // Cleared for each number, so that texts() holds this run's messages alone and the
        // comparison also proves that there was just one.
        rec.shown.clear();
        EXPECT_FALSE(run(body(number)));
        EXPECT_EQ(
            texts(),
            (std::vector<std::string>{"Excel 文件第 4 行【凭证号】列的数超出了范围（1～32767）：" +
                                      number + "\r\r请检查：第 4 行"}));
        EXPECT_EQ(count("select count(*) from pzGL"), 2);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
        EXPECT_FALSE(ImportDone);
    }

    // The same rows with number 2 go in, so the number alone caused the refusals. The two lines
    // kept from before must still come first and unchanged.
    rec.shown.clear();
    EXPECT_TRUE(run(body("2")));
    EXPECT_EQ(rec.lastText().rfind("导入完毕！共导入【2】份凭证", 0), 0u) << rec.lastText();
    const std::string yi = std::to_string(
        d_.scalar("select id from fzkmGL where bh = 7 and mc = '乙公司'").asInteger());
    EXPECT_EQ(lines(), (Rows{before[0], before[1], "2024|5|1|1|1|1122|" + yi + "|5|0",
                             "2024|5|1|1|2|1001|0|0|5", "2024|5|2|2|1|1001|0|8|0",
                             "2024|5|2|2|2|1001|0|0|8"}));
}

// The other cells 凭证输入 or its subject editor would not take, each in row 3 between two
// sound lines: the whole import is refused naming the row and the column, nothing is stored.
TEST_F(VoucherImportTest, CellsTheVoucherWindowRefusesRefuseTheWholeImport) {
    // The cell under test is always in body[1], which is sheet row 3, so these pieces are the same
    // for all the cases.
    const std::string lead = "Excel 文件第 3 行";
    const std::string tail = "\r\r请检查：第 3 行";
    const std::string figures = "列的数超出了范围（-9999999999999.99～9999999999999.99）：";
    const std::string characters = "辅助科目名称不能含有以下字符：*  % " + tail;
    struct Case {
        const char* what;
        size_t column;  // in the sheet line
        std::string cell;
        std::string message;
    };
    // The ranges have to be checked on the full value, before it is narrowed to 16 bits: -40000
    // would wrap to 25536 and pass as a good number. Amounts are judged after rounding, since
    // 9999999999999.996 becomes 10000000000000.00, yet the message shows the cell as it was typed.
    // The year 20244 is refused although its row would not be written.
    const Case cases[] = {
        {"attachments below 0", 4, "-1",
         lead + "【附件数】列的数超出了范围（0～32767）：-1" + tail},
        {"attachments beyond the column", 4, "40000",
         lead + "【附件数】列的数超出了范围（0～32767）：40000" + tail},
        {"a number beyond the column", 3, "32768",
         lead + "【凭证号】列的数超出了范围（1～32767）：32768" + tail},
        {"a number far below 1", 3, "-40000",
         lead + "【凭证号】列的数超出了范围（1～32767）：-40000" + tail},
        {"a year of five digits on a row outside the range", 0, "20244",
         lead + "【年】列的数超出了范围（1000～9999）：20244" + tail},
        // Typed into cells kept as text: a number cell holds 15 digits only.
        {"a debit stored as 10000000000000", 11, "'9999999999999.996",
         lead + "【借方金额】" + figures + "9999999999999.996" + tail},
        {"a credit stored as -10000000000000", 14, "'-9,999,999,999,999.996",
         lead + "【贷方金额】" + figures + "-9,999,999,999,999.996" + tail},
        {"a new subject named with *", 8, "乙*公司", characters},
        {"a new subject named with %", 8, "50%客户", characters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows 2 and 4 are sound and the name 乙公司 in row 3 would be added as a subject, so a run
        // that stored part of the sheet would leave something to count.
        Sheet body = {sheetLine("2024", "5", "1", "1", "1001", "", "5", ""),
                      sheetLine("2024", "5", "1", "1", "1122", "乙公司", "5", ""),
                      sheetLine("2024", "5", "1", "1", "1001", "", "", "10")};
        body[1][c.column] = c.cell;
        rec.shown.clear();
        EXPECT_FALSE(run(body));
        EXPECT_EQ(texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(count("select count(*) from pzGL"), 0);
        EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
    }
}

// What 凭证输入 takes at its edges is imported as written: number 32767, attachments 0 and
// 32767, the largest amount a line holds, a four-digit year on a row outside the range
// (examined, not written), and a subject the set holds already whose name has a "%": the
// window picks it from its list, so the import uses it too.
TEST_F(VoucherImportTest, ValuesAtTheEdgesOfWhatTheVoucherWindowTakesAreImported) {
    // Added by the fixture and not by the import, so the check on characters in new names does not
    // apply to it.
    const int64_t held = subject(7, "50%客户");
    Sheet body = {sheetLine("2024", "5", "31", "32767", "1122", "50%客户", "9999999999999.99", ""),
                  sheetLine("2024", "5", "31", "32767", "1001", "", "", "9,999,999,999,999.99"),
                  sheetLine("9999", "5", "1", "1", "1001", "", "1", "")};
    body[0][4] = "0";
    body[1][4] = "32767";
    EXPECT_TRUE(run(body)) << rec.lastText();
    // The amounts are compared inside the query and come back as 1 or 0, so the test does not
    // depend on how a number of fifteen digits is turned into text.
    EXPECT_EQ(rows("select year, month, day, pzh, fjs, kjdm, fzdm1, "
                   "jfJE = 9999999999999.99 as jf, dfJE = 9999999999999.99 as df from pzGL "
                   "order by ID",
                   {}, {"year", "month", "day", "pzh", "fjs", "kjdm", "fzdm1", "jf", "df"}),
              (Rows{"2024|5|31|32767|0|1122|" + std::to_string(held) + "|1|0",
                    "2024|5|31|32767|32767|1001|0|0|1"}));
    // Still the one subject: the name with "%" was matched to the one held and not added a second
    // time.
    EXPECT_EQ(count("select count(*) from fzkmGL"), 1);
}

namespace {

// Answers 凭证输入's renumbering question, which a new number never asks.
struct NoRenumbering : RenumberChooser {
    // The arguments are ignored and the answer is fixed, so a save can never stop to wait for a
    // choice.
    RenumberChoice ChooseRenumbering(const std::string&, const std::string&, int, int) override {
        return RenumberChoice::GiveUp;
    }
};

}  // namespace

// 凭证输入's save and the import, over the same set, hold a voucher's number and day to one
// rule: for each value the one stores the voucher exactly when the other does.
TEST_F(VoucherImportTest, TheImportRefusesTheNumbersAndDaysTheVoucherWindowRefuses) {
    OperatorName = "张三";
    // A shared_ptr made with a null pointer still runs its deleter, so the global name is cleared
    // on every way out of the test.
    const std::shared_ptr<void> noOperator(nullptr, [](void*) { OperatorName.clear(); });
    // June has 30 days, which makes 31 a date that does not exist. The range must include June
    // too: outside it the import would succeed without writing, and the line counts would disagree
    // with the window's.
    ImportMonthFrom = ImportMonthTo = 6;
    // Two cash lines of 5 saved through the window's logic, with the header given.
    auto windowSaves = [&](const std::string& day, const std::string& number) {
        // Grid, header and context are new for each call, so nothing typed for one case is left
        // for the next.
        PlainStringGrid grid(kVoucherGridCols, 2, 1, 1);
        PlainVoucherHeader header;
        EntryContext ctx(grid, header);
        ChosenAccountSet set;
        set.name = "测试账套";
        set.dbName = kDb;
        set.beginYear = 2024;
        set.beginMonth = 4;
        set.jzYear = 2024;
        set.jzMonth = 6;
        // StartAddingVoucher runs only if the set was opened. The failure is recorded with
        // ADD_FAILURE because the ASSERT macros return nothing and do not compile in a lambda that
        // returns bool.
        if (OpenAccountSetForEntry(ctx, set) != SetOpening::Opened || !StartAddingVoucher(ctx)) {
            ADD_FAILURE() << "the set was not opened for entry: " << rec.lastText();
            return false;
        }
        const std::pair<HeaderField, std::string> head[] = {{HeaderField::Year, "2024"},
                                                            {HeaderField::Month, "6"},
                                                            {HeaderField::Day, day},
                                                            {HeaderField::Number, number},
                                                            {HeaderField::Attachments, "1"}};
        for (const auto& [field, text] : head) header.SetText(field, text);
        // One heading row and two lines.
        grid.setRowCount(3);
        for (int row : {1, 2}) {
            // As the account list fills a line of 1001, which has no attribute.
            std::vector<std::string> c(kVoucherGridCols);
            // The columns holding figures and IDs get "0" and not an empty text; the loop further
            // down then puts 5 in the debit of row 1 and the credit of row 2, so the voucher
            // balances.
            for (int zero : {vcol::Debit, vcol::Credit, vcol::AccountAttr, vcol::AuxId,
                             vcol::AuxAttr, vcol::CounterId, vcol::DebitQty, vcol::DebitPrice,
                             vcol::CreditQty, vcol::CreditPrice, vcol::StoredAccountAttr,
                             vcol::StoredAuxAttr, vcol::Category, vcol::Side})
                c[size_t(zero)] = "0";
            c[vcol::LineNo] = std::to_string(row);
            c[vcol::Summary] = "摘要";
            c[vcol::AccountName] = "库存现金";
            c[vcol::AccountCode] = "1001";
            c[row == 1 ? vcol::Debit : vcol::Credit] = "5";
            c[vcol::Changed] = "*";
            grid.setRowCells(row, c);
        }
        ctx.EntryModified = true;
        NoRenumbering chooser;
        const bool saved = SaveVoucher(ctx, chooser);
        // Closed whether or not the save succeeded, so that the next case can open the set again.
        CloseAccountSetForEntry(ctx);
        return saved;
    };
    struct Case {
        const char* day;
        const char* number;
    };
    const Case cases[] = {{"1", "-25"},   {"1", "-1"},    {"1", "0"},     {"1", "1"},
                          {"1", "32767"}, {"1", "32768"}, {"1", "40000"}, {"-3", "1"},
                          {"0", "1"},     {"30", "1"},    {"31", "1"},    {"32", "1"}};
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("day ") + c.day + ", number " + c.number);
        rec.shown.clear();
        const bool window = windowSaves(c.day, c.number);
        saved += window;
        EXPECT_EQ(count("select count(*) from pzGL"), window ? 2 : 0) << rec.lastText();
        // The lines have to go before the import runs, or it would refuse the number as already
        // stored and seem to disagree with the window.
        d_.exec("delete from pzGL");
        rec.shown.clear();
        // The import gets the same day and number as the window did, and must give the same
        // answer, with two lines stored or none.
        EXPECT_EQ(run({sheetLine("2024", "6", c.day, c.number, "1001", "", "5", ""),
                       sheetLine("2024", "6", c.day, c.number, "1001", "", "", "5")}),
                  window)
            << rec.lastText();
        EXPECT_EQ(count("select count(*) from pzGL"), window ? 2 : 0);
        d_.exec("delete from pzGL");
    }
    // Both sides of the rule were met.
    EXPECT_EQ(saved, 3);
}
