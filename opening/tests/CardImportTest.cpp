// The format workbooks, and the asset-card and auxiliary-subject imports into fzkmGL.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "ImportFixture.h"
#include "accountsets/AssetCards.h"
#include "accountsets/AuxSubjectEditor.h"
#include "accountsets/AuxSubjects.h"

class CardImportTest : public ImportTest {
protected:
    std::string savedReportDir;
    void SetUp() override {
        ImportTest::SetUp();
        savedReportDir = ReportDir;
        ReportDir = dir_.string() + "/";
    }
    void TearDown() override {
        ReportDir = savedReportDir;
        ImportTest::TearDown();
    }
    std::string templatePath(int kind) { return ReportDir + ImportTemplateFileName(kind); }
    // The template as written, with rows From and below deleted.
    std::string templateCut(int kind, int from) {
        EXPECT_TRUE(WriteImportTemplateFile(kind));
        auto book = wb::Workbook::open(templatePath(kind));
        Sheet rows;
        for (int r = 1; r < from; ++r) {
            rows.emplace_back();
            for (int c = 1; c <= 20; ++c) rows.back().push_back(book->sheet(1).value(r, c));
        }
        return workbook("cut.xlsx", rows);
    }
    Rows cards() {
        return rows("select * from fzkmGL where bh = 13 order by ID", {},
                    {"mc", "dwmc", "f_y1", "f_m1", "f_per_per", "f_resi_v", "sx"});
    }
};

TEST_F(CardImportTest, TemplatesAreRewrittenInPlaceKeepingTheUsersCells) {
    for (int kind : {11, 12, 21, 22, 31}) {
        ASSERT_TRUE(WriteImportTemplateFile(kind)) << kind;
        {
            auto book = wb::Workbook::open(templatePath(kind));
            wb::Worksheet& ws = book->sheet(1);
            ws.setValue(2, 1, "changed");
            ws.setValue(20, 1, "mine");
            ws.setValue(1, 21, "mine too");
            book->save();
        }
        ASSERT_TRUE(WriteImportTemplateFile(kind));
        auto book = wb::Workbook::open(templatePath(kind));
        wb::Worksheet& ws = book->sheet(1);
        EXPECT_NE(ws.value(2, 1), "changed") << kind;
        EXPECT_EQ(ws.value(20, 1), "mine") << kind;
        EXPECT_EQ(ws.value(1, 21), "mine too") << kind;
        EXPECT_EQ(ws.value(13, 2), "实际导入的时候，要记得把这些说明性的行都删除！");
        EXPECT_EQ(ws.font(1, 1).color, (wb::Rgb{0, 0, 255}));
        EXPECT_EQ(ws.font(13, 2).color, (wb::Rgb{255, 0, 0}));
        EXPECT_EQ(ws.columnWidth(1), kind == 31 ? 5 : 15) << kind;
        EXPECT_EQ(ws.columnWidth(20), 15) << kind;
    }
    auto vouchers = wb::Workbook::open(templatePath(31));
    EXPECT_EQ(vouchers->sheet(1).value(1, 16), "制单人");
    EXPECT_EQ(vouchers->sheet(1).value(1, 17), "");
    auto month = wb::Workbook::open(templatePath(22));
    EXPECT_EQ(month->sheet(1).value(2, 8), "5200");
    EXPECT_EQ(month->sheet(1).value(5, 2), "↑ 这一列有或没有都可以！");
}

TEST_F(CardImportTest, AnUnreadableTemplateIsLeftAlone) {
    { std::ofstream(templatePath(31)) << "not a workbook"; }
    EXPECT_FALSE(WriteImportTemplateFile(31));
    EXPECT_EQ(rec.lastText().rfind("创建导入格式表失败！\r\r", 0), 0u) << rec.lastText();
    std::ifstream in(templatePath(31));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "not a workbook");
}

TEST_F(CardImportTest, TheAssetTemplateNeedsItsNotesRemoved) {
    EXPECT_FALSE(ImportAssetCardsFromXls(templateCut(12, 16), kDb));
    EXPECT_EQ(
        rec.lastText(),
        "以下２列的内容不能为空：类别、名称\r\r问题出现在：第 4 行\r\r注：系统检测出总行数＝13");
    EXPECT_TRUE(ImportAssetCardsFromXls(templateCut(12, 4), kDb));
    EXPECT_EQ(rec.lastText(), "导入完毕！可以点击界面上的各个类别查看数据。");
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const std::string ym = std::to_string(t.tm_year + 1900) + "|" + std::to_string(t.tm_mon + 1);
    EXPECT_EQ(cards(),
              (Rows{"机床一型|台|" + ym + "|5000|0|0", "机床二型|台|" + ym + "|8000|20000|0"}));
}

TEST_F(CardImportTest, NeighbouringNamesAreRefusedOthersUpdateOneCard) {
    const Sheet head = {{"类别", "名称", "月折旧额", "开始折旧年"}};
    auto sheet = [&](int repeatAt) {
        Sheet s = head;
        for (int r = 2; r <= 7; ++r)
            s.push_back({"固定资产", r == 3 || r == repeatAt ? "车" : "物" + std::to_string(r),
                         std::to_string(r * 100), "2014年"});
        return s;
    };
    EXPECT_FALSE(ImportAssetCardsFromXls(workbook("a.xlsx", sheet(4)), kDb));
    EXPECT_EQ(rec.lastText(), "名称　不能有重复的多行！\r\r问题出现在：第 3 行 和 第 4 行");
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
    EXPECT_TRUE(ImportAssetCardsFromXls(workbook("b.xlsx", sheet(7)), kDb));
    EXPECT_EQ(rows("select * from fzkmGL where mc = '车'", {}, {"f_per_per", "f_y1"}),
              (Rows{"700|2014"}));
    EXPECT_EQ(count("select count(*) from fzkmGL where bh = 13"), 5);
}

TEST_F(CardImportTest, CardCellsThatTheColumnsCannotHoldAreRefused) {
    EXPECT_FALSE(ImportAssetCardsFromXls(
        workbook("a.xlsx", {{"类别", "名称", "预计使用年限"}, {"固定资产", "车", "70000"}}), kDb));
    EXPECT_EQ(
        rec.lastText(),
        "Excel 文件第 2 行【预计使用年限】列的数超出了范围（0～9999）：70000\r\r请检查：第 2 行");
    EXPECT_FALSE(ImportAssetCardsFromXls(
        workbook("b.xlsx", {{"类别", "名称"}, {"固定资产", std::string(51, 'x')}}), kDb));
    EXPECT_NE(rec.lastText().find("【名称】列的内容超过了 50 个字"), std::string::npos);
    EXPECT_FALSE(ImportAssetCardsFromXls(
        workbook("c.xlsx", {{"类别", "名称"}, {"固定资产", "车"}, {"实物", "车"}}), kDb));
    EXPECT_EQ(rec.lastText(), "【类别】的内容只能是：固定资产\r\r问题出现在：第 3 行");
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
}

// Every year and month column a card takes from a workbook, with a good value for each.
const std::vector<std::string> kPeriodHead = {
    "类别", "名称", "开始折旧年", "开始折旧月", "最后折旧年", "最后折旧月", "购买年", "购买月"};
const std::vector<std::string> kGoodPeriods = {"2024", "5", "2030", "12", "2023", "11"};

TEST_F(CardImportTest, AYearOrMonthNoCardCanHoldRefusesTheWholeImport) {
    const int64_t kept = subject(13, "车床");
    d_.exec("update fzkmGL set f_y1 = 2023, f_m1 = 6, f_buy_y = 2022, f_buy_m = 9 where ID = ?",
            {kept});
    auto everything = [&] {
        return rows("select * from fzkmGL order by ID", {},
                    {"bh", "mc", "f_y1", "f_m1", "f_y2", "f_m2", "f_buy_y", "f_buy_m"});
    };
    const Rows before = everything();
    const std::string month = "月份只能是 1 到 12，不能是：";
    const std::string year = "年份只能是 1000 到 9999，不能是：";
    struct Case {
        const char* column;
        const char* cell;
        std::string rule;
    } cases[] = {
        {"开始折旧月", "13", month + "13"},      {"开始折旧月", "0", month + "0"},
        {"开始折旧月", "-1", month + "-1"},      {"开始折旧月", "三月", month + "三月"},
        {"开始折旧年", "202", year + "202"},     {"开始折旧年", "20244", year + "20244"},
        {"开始折旧年", "70000", year + "70000"}, {"开始折旧年", "0", year + "0"},
        {"购买月", "13", month + "13"},          {"购买年", "24", year + "24"},
        {"最后折旧月", "0", month + "0"},        {"最后折旧年", "999", year + "999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.cell);
        // The existing card updated in row 2, a new one in row 3, the fault in row 4.
        Sheet s = {kPeriodHead, {"固定资产", "车床"}, {"固定资产", "铣床"}, {"固定资产", "刨床"}};
        for (size_t r = 1; r < s.size(); ++r)
            s[r].insert(s[r].end(), kGoodPeriods.begin(), kGoodPeriods.end());
        const auto at = std::find(kPeriodHead.begin(), kPeriodHead.end(), c.column);
        s[3][size_t(at - kPeriodHead.begin())] = c.cell;
        rec.shown.clear();
        EXPECT_FALSE(ImportAssetCardsFromXls(workbook("periods.xlsx", s), kDb));
        EXPECT_EQ(texts(),
                  (std::vector<std::string>{"【" + std::string(c.column) + "】的内容有错！\r\r" +
                                            c.rule + "\r\r问题出现在：第 4 行"}));
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(CardImportTest, AYearAndMonthWithinTheirRangeOrLeftEmptyAreImported) {
    const Sheet s = {kPeriodHead,
                     {"固定资产", "甲", "2014年", "12", "", "", "1000", "1"},
                     {"固定资产", "乙", "", "", "9999", "12", " 2020 ", "6月"}};
    EXPECT_TRUE(ImportAssetCardsFromXls(workbook("periods.xlsx", s), kDb));
    EXPECT_EQ(rec.lastText(), "导入完毕！可以点击界面上的各个类别查看数据。");
    EXPECT_EQ(rows("select * from fzkmGL order by ID", {},
                   {"mc", "f_y1", "f_m1", "f_y2", "f_m2", "f_buy_y", "f_buy_m"}),
              (Rows{"甲|2014|12|0|0|1000|1", "乙|0|0|9999|12|2020|6"}));
}

// The card window and the import hold a card's start and purchase to one rule: what the one
// refuses the other refuses, in the same words.
TEST_F(CardImportTest, TheImportRefusesTheYearsAndMonthsTheCardWindowRefuses) {
    subject(13, "车床");
    CardSetQueries queries;
    ASSERT_TRUE(queries.Open(kDb, AssetCardsSql));
    const std::pair<const char*, int> columns[] = {{"开始折旧年", AssetYear},
                                                   {"开始折旧月", AssetMonth},
                                                   {"购买年", AssetBuyYear},
                                                   {"购买月", AssetBuyMonth}};
    auto paragraph = [](const std::string& text, const std::string& breakText) {
        const size_t from = text.find(breakText);
        if (from == std::string::npos) return std::string();
        const size_t begin = from + breakText.size();
        return text.substr(begin, text.find(breakText, begin) - begin);
    };
    for (const auto& [name, col] : columns)
        for (const char* value : {"", "0", "1", "12", "13", "99", "202", "999", "1000", "2024",
                                  "9999", "10000", "20244"}) {
            SCOPED_TRACE(std::string(name) + " " + value);
            PlainStringGrid grid(kAssetGridCols, kCardFirstRow + 1, kCardFirstRow);
            LoadAssetGrid(grid, queries);
            grid.setCell(col, kCardFirstRow, value);
            grid.setCell(AssetMark, kCardFirstRow, "*");
            rec.shown.clear();
            const bool windowTakes = ValidateAssetGrid(grid, true, queries);
            const std::string windowSaid = rec.lastText();
            rec.shown.clear();
            const bool importTakes = ImportAssetCardsFromXls(
                workbook("one.xlsx", {{"类别", "名称", name}, {"固定资产", "车床", value}}), kDb);
            EXPECT_EQ(importTakes, windowTakes);
            if (!windowTakes) {
                EXPECT_EQ(paragraph(rec.lastText(), "\r\r"), paragraph(windowSaid, "\n\n"));
            }
        }
}

TEST_F(CardImportTest, AuxSubjectsFollowTheirCategoryText) {
    const int64_t holder = subject(1, "工行户");
    d_.exec("update fzkmGL set bankNo = '1', py = 'old' where ID = ?", {holder});
    const int64_t goods = subject(3, "电视机");
    // Held with its currency's name, which 外币 needs (the workbook has no column for it).
    d_.exec("update fzkmGL set wbMC = '美元' where ID = ?", {subject(1, "美元户")});
    const Sheet s = {{"类别", "名称", "核算属性", "计量单位", "账号", "备注", "Email"},
                     {"户头", "美元户", "外币", "", "622", "", ""},
                     {"实物", "电视机", "外币", "台", "", "", ""},
                     {"日记账", "工行户", "", "", "999", "现金日记", ""},
                     {"单位", "甲公司", "", "", "", "客户", "a@b.cn"}};
    EXPECT_TRUE(ImportAuxSubjectsFromXls(workbook("fz.xlsx", s), kDb));
    EXPECT_EQ(rows("select * from fzkmGL order by ID", {},
                   {"bh", "mc", "sx", "dwmc", "bankNo", "bz", "eMail", "py"}),
              (Rows{"1|工行户|0|null|1|现金日记|null|old", "3|电视机|0|台|null|null|null|null",
                    "1|美元户|1|null|622|null|null|null", "7|甲公司|0|null|null|客户|a@b.cn|jgs"}));
    (void)goods;
    EXPECT_FALSE(ImportAuxSubjectsFromXls(
        workbook("bad.xlsx", {{"类别", "名称"}, {"单位", "甲"}, {"客户", "乙"}}), kDb));
    EXPECT_EQ(rec.lastText(),
              "【类别】的内容只能是以下之一：户头、实物、项目、部门、单位、摊销或预提\r\r问题出现在"
              "：第 3 行");
    EXPECT_FALSE(ImportAuxSubjectsFromXls(
        workbook("rep.xlsx", {{"类别", "名称"}, {"单位", "甲"}, {"单位", "甲"}}), kDb));
    EXPECT_EQ(rec.lastText(), "类别、名称　不能有重复的多行！\r\r问题出现在：第 2 行 和 第 3 行");
    EXPECT_FALSE(ImportAuxSubjectsFromXls(
        workbook("ren.xlsx", {{"类别", "名称", "联系人"}, {"单位", "丁", "一二三四五六七八九"}}),
        kDb));
    EXPECT_NE(rec.lastText().find("【联系人】列的内容超过了 8 个字"), std::string::npos);
    EXPECT_EQ(count("select count(*) from fzkmGL where mc = '丁'"), 0);
}

namespace {

const std::string kRowThree = "Excel 文件第 3 行";
const std::string kCheckThree = "\r\r请检查：第 3 行";
const std::string kCharacters = "辅助科目名称不能含有以下字符：*  % " + kCheckThree;
std::string takenInRowThree(const std::string& kind, const std::string& held) {
    return kRowThree + "【名称】列：[" + kind + "]类别里已经有了[" + held + "]，不能再增加了！" +
           kCheckThree;
}

}  // namespace

// Cells the card window would not take (its expected life takes four digits, no sign; its
// amounts are kept to cents) and names of new cards the auxiliary-subject editor would not
// save, each in row 3 between two sound rows: the whole import is refused naming the row and
// the column, and the set holds what it held.
TEST_F(CardImportTest, CellsTheCardWindowRefusesRefuseTheWholeCardImport) {
    subject(13, "ABC");
    subject(14, "刨床");  // the partner kind of 固定资产
    subject(13, "磨床 ");
    auto everything = [&] {
        return rows("select * from fzkmGL order by ID", {},
                    {"bh", "mc", "f_use_y", "f_per_per", "f_resi_v"});
    };
    const Rows before = everything();
    const std::string figures = "列的数超出了范围（-9999999999999.99～9999999999999.99）：";
    struct Case {
        const char* what;
        size_t column;  // in the sheet row
        std::string cell;
        std::string message;
    };
    const Case cases[] = {
        {"a life below 0", 2, "-1",
         kRowThree + "【预计使用年限】列的数超出了范围（0～9999）：-1" + kCheckThree},
        {"a life of five digits", 2, "10000",
         kRowThree + "【预计使用年限】列的数超出了范围（0～9999）：10000" + kCheckThree},
        // Typed into cells kept as text: a number cell holds 15 digits only.
        {"a depreciation stored as 10000000000000", 3, "'9999999999999.996",
         kRowThree + "【月折旧额】" + figures + "9999999999999.996" + kCheckThree},
        {"a residual stored as -10000000000000", 4, "'-9,999,999,999,999.996",
         kRowThree + "【预计残值】" + figures + "-9,999,999,999,999.996" + kCheckThree},
        {"a new card named with *", 1, "乙*床", kCharacters},
        {"a new card named with %", 1, "50%钻床", kCharacters},
        {"a card held in capitals", 1, "abc", takenInRowThree("固定资产", "ABC")},
        {"a card held under the partner kind", 1, "刨床", takenInRowThree("固定资产", "刨床")},
        {"a card held with a blank after it", 1, "磨床", takenInRowThree("固定资产", "磨床")},
        {"a card of row 2 in other capitals", 1, "车床a", takenInRowThree("固定资产", "车床A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet s = {{"类别", "名称", "预计使用年限", "月折旧额", "预计残值"},
                   {"固定资产", "车床A", "10", "100", "5"},
                   {"固定资产", "钻床", "10", "100", "5"},
                   {"固定资产", "ABC", "5", "", ""}};
        s[2][c.column] = c.cell;
        rec.shown.clear();
        EXPECT_FALSE(ImportAssetCardsFromXls(workbook("cards.xlsx", s), kDb));
        EXPECT_EQ(texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(everything(), before);
    }
}

// What the card window takes at its edges is imported: a life of 0 and of 9999, the largest
// amount as stored (rounded to cents, as the window keeps it; a tie to the even cent, as the
// imports round), a card held already whatever its name (the card window saves its data), a
// new one named with the full-width ％ the editor suggests.
TEST_F(CardImportTest, ValuesAtTheEdgesOfWhatTheCardWindowTakesAreImported) {
    subject(13, "50%车床");
    subject(13, "ABC");
    const Sheet s = {{"类别", "名称", "预计使用年限", "月折旧额", "预计残值"},
                     {"固定资产", "50%车床", "9999", "'9999999999999.994", "0.125"},
                     {"固定资产", "ABC", "0", "'-9,999,999,999,999.994", "-0.004"},
                     {"固定资产", "50％铣床", "", "1,234.567", "0.135"}};
    EXPECT_TRUE(ImportAssetCardsFromXls(workbook("cards.xlsx", s), kDb)) << rec.lastText();
    EXPECT_EQ(rows("select bh, mc, f_use_y, f_resi_v, f_per_per = 9999999999999.99 as top, "
                   "f_per_per = -9999999999999.99 as bottom from fzkmGL order by ID",
                   {}, {"bh", "mc", "f_use_y", "f_resi_v", "top", "bottom"}),
              (Rows{"13|50%车床|9999|0.12|1|0", "13|ABC|0|0|0|1", "13|50％铣床|0|0.14|0|0"}));
    EXPECT_EQ(rows("select f_per_per from fzkmGL where mc = '50％铣床'", {}, {"f_per_per"}),
              (Rows{"1234.57"}));
    EXPECT_FALSE(std::signbit(d_.scalar("select f_resi_v from fzkmGL where mc = 'ABC'").asFloat()))
        << "a minus zero is stored as 0";
}

// The card window's save and the import, over one held card, hold a monthly depreciation to
// one rule: the one takes it exactly when the other does, and both store the same figure.
TEST_F(CardImportTest, TheImportStoresTheDepreciationTheCardWindowSaves) {
    subject(13, "车床");
    for (const char* typed :
         {"5000", "-12.5", "0.01", "0.004", "-0.004", "1234.56", "9999999999999.99",
          "9999999999999.994", "9999999999999.996", "-9999999999999.996", "10000000000000"}) {
        SCOPED_TRACE(typed);
        auto monthly = [&] { return d_.scalar("select f_per_per from fzkmGL").asFloat(); };
        d_.exec("update fzkmGL set f_per_per = 7");
        CardSetQueries queries;
        ASSERT_TRUE(queries.Open(kDb, AssetCardsSql));
        PlainStringGrid grid(kAssetGridCols, kCardFirstRow + 1, kCardFirstRow);
        LoadAssetGrid(grid, queries);
        grid.setCell(AssetMonthly, kCardFirstRow, typed);
        grid.setCell(AssetMark, kCardFirstRow, "*");
        rec.shown.clear();
        const bool windowTakes =
            ValidateAssetGrid(grid, true, queries) && SaveAssetCards(kDb, grid);
        queries.Close();
        const double windowStored = monthly();
        d_.exec("update fzkmGL set f_per_per = 7");
        rec.shown.clear();
        const bool importTakes = ImportAssetCardsFromXls(
            workbook("one.xlsx", {{"类别", "名称", "月折旧额"},
                                  {"固定资产", "车床", std::string("'") + typed}}),
            kDb);
        EXPECT_EQ(importTakes, windowTakes) << rec.lastText();
        EXPECT_EQ(monthly(), windowStored);
    }
}

// Subjects the auxiliary-subject editor would not save, each in row 3 between two sound rows:
// a name with "*" or "%" (also of a subject held already: the editor refuses to save it
// changed), a name its kind holds in other capitals, with a blank, under the partner kind or
// in an earlier row, and 外币 where the editor would refuse it (without the currency's name,
// which the workbook has no column for, or on a kind it offers no foreign currency for). The
// whole import is refused naming the row and the column, and the set holds what it held.
TEST_F(CardImportTest, CellsTheSubjectEditorRefusesRefuseTheWholeAuxImport) {
    subject(7, "ABC");
    subject(2, "工行户");  // the partner kind of 户头
    subject(7, "50%客户");
    subject(7, "乙公司");
    subject(6, "财务部 ");
    subject(1, "港币户", 1);  // foreign, its currency never named
    auto everything = [&] {
        return rows("select * from fzkmGL order by ID", {}, {"bh", "mc", "sx", "wbMC", "bz"});
    };
    const Rows before = everything();
    const std::string currency =
        kRowThree +
        "【核算属性】列：选择了外币，就必须输入外币名称！\r导入时无法输入外币名称，请在【修改辅助科"
        "目】中选择外币核算并输入外币名称。" +
        kCheckThree;
    auto noCurrencyFor = [](const std::string& kind) {
        return kRowThree + "【核算属性】列：【" + kind + "】类别的辅助科目不能选择外币核算！" +
               kCheckThree;
    };
    struct Case {
        const char* what;
        std::vector<std::string> row;  // 类别, 名称, 核算属性
        std::string message;
    };
    const Case cases[] = {
        {"a new name with *", {"单位", "乙*公司", ""}, kCharacters},
        {"a new name with %", {"部门", "50%部", ""}, kCharacters},
        {"a held name with %", {"单位", "50%客户", ""}, kCharacters},
        {"a name held in capitals", {"单位", "abc", ""}, takenInRowThree("单位", "ABC")},
        {"a name held under the partner kind",
         {"户头", "工行户", ""},
         takenInRowThree("户头", "工行户")},
        {"the same as 日记账", {"日记账", "工行户", ""}, takenInRowThree("户头", "工行户")},
        {"a name held with a blank after it",
         {"部门", "财务部", ""},
         takenInRowThree("部门", "财务部")},
        {"a name of row 2 in other capitals",
         {"单位", "ACME", ""},
         takenInRowThree("单位", "Acme")},
        {"外币 on a new subject", {"户头", "美元户", "外币"}, currency},
        {"外币 on a held subject", {"单位", "乙公司", "外币"}, currency},
        {"外币 on a held foreign subject without its currency",
         {"户头", "港币户", "外币"},
         currency},
        {"外币 on 实物加数量", {"实物加数量", "钢材", "外币"}, noCurrencyFor("实物加数量")},
        {"外币 on 摊销或预提", {"摊销或预提", "网络费", "外币"}, noCurrencyFor("摊销或预提")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sheet s = {{"类别", "名称", "核算属性", "备注"},
                         {"单位", "Acme", "", "客户"},
                         {c.row[0], c.row[1], c.row[2], "新"},
                         {"项目", "ABC", "", ""}};
        rec.shown.clear();
        EXPECT_FALSE(ImportAuxSubjectsFromXls(workbook("fz.xlsx", s), kDb));
        EXPECT_EQ(texts(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(everything(), before);
    }
}

// What the editor saves is imported: 外币 on a subject held with its currency's name (also
// when an earlier row left it sx 0), the name of a subject held exactly, a name another kind
// holds in other capitals, the full-width ％ the editor suggests, 外币 on 实物 (not written)
// and any other 核算属性 text (not foreign).
TEST_F(CardImportTest, ValuesAtTheEdgesOfWhatTheSubjectEditorTakesAreImported) {
    d_.exec("update fzkmGL set wbMC = '美元' where ID = ?", {subject(1, "美元户")});
    d_.exec("update fzkmGL set wbMC = '欧元' where ID = ?", {subject(5, "欧元项目", 1)});
    subject(7, "ABC");
    const Sheet s = {{"类别", "名称", "核算属性", "备注"},
                     {"户头", "美元户", "外币", "美元"},
                     {"项目", "欧元项目", "外币", ""},
                     {"单位", "ABC", "", "老客户"},
                     {"项目", "abc", "", ""},
                     {"单位", "50％客户", "", ""},
                     {"实物", "电视机", "外币", ""},
                     {"部门", "销售部", "人民币", ""}};
    EXPECT_TRUE(ImportAuxSubjectsFromXls(workbook("fz.xlsx", s), kDb)) << rec.lastText();
    EXPECT_EQ(rows("select * from fzkmGL order by ID", {}, {"bh", "mc", "sx", "wbMC", "bz"}),
              (Rows{"1|美元户|1|美元|美元", "5|欧元项目|1|欧元|null", "7|ABC|0|null|老客户",
                    "5|abc|0|null|null", "7|50％客户|0|null|null", "3|电视机|0|null|null",
                    "6|销售部|0|null|null"}));
}

// The editor's checks and the import, over one set, hold a subject's name and its foreign
// currency to one rule: a new subject the editor adds (or a held one it saves changed), the
// import takes exactly when the editor does.
TEST_F(CardImportTest, TheAuxImportRefusesTheNamesAndCurrenciesTheSubjectEditorRefuses) {
    subject(7, "ABC");
    subject(7, "50%客户");
    subject(2, "工行户");
    const int64_t lastHeld = subject(5, "Lab");
    struct Case {
        int kindIndex;  // 户头 0, 项目 2, 单位 4
        const char* kind;
        const char* name;
    };
    const Case cases[] = {{4, "单位", "甲公司"},   {4, "单位", "乙*公司"}, {4, "单位", "50%公司"},
                          {4, "单位", "50％公司"}, {4, "单位", "abc"},     {4, "单位", "ABC"},
                          {4, "单位", "50%客户"},  {0, "户头", "工行户"},  {0, "户头", "美元户"},
                          {2, "项目", "abc"},      {2, "项目", "LAB"},     {2, "项目", "Lab"}};
    int taken = 0;
    for (const Case& c : cases)
        for (const bool foreign : {false, true}) {
            SCOPED_TRACE(std::string(c.kind) + " " + c.name + (foreign ? " 外币" : ""));
            const db::Value held =
                d_.scalar("select ID from fzkmGL where bh = ? and mc = ? collate binary",
                          {db::Value(AuxKindAtIndex(c.kindIndex)), db::Value(std::string(c.name))});
            AuxSubjectForm form;
            form.kindIndex = c.kindIndex;
            form.name = c.name;
            form.foreign = foreign ? 0 : 1;
            rec.shown.clear();
            const bool editorTakes =
                held.isNull() ? ValidateAuxSubjectForm(kDb, 0, form, 0, "")
                              : ValidateAuxSubjectForm(kDb, 2, form, held.asInteger(), c.name);
            taken += editorTakes;
            rec.shown.clear();
            EXPECT_EQ(ImportAuxSubjectsFromXls(
                          workbook("one.xlsx", {{"类别", "名称", "核算属性"},
                                                {c.kind, c.name, foreign ? "外币" : ""}}),
                          kDb),
                      editorTakes)
                << rec.lastText();
            d_.exec("delete from fzkmGL where ID > ?", {lastHeld});
            d_.exec("update fzkmGL set sx = 0");
        }
    // Both sides of the rule were met.
    EXPECT_EQ(taken, 6);
}
