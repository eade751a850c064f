// The format workbooks, and the asset-card and auxiliary-subject imports into fzkmGL.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "ImportFixture.h"
#include "accountsets/AssetCards.h"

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
    EXPECT_EQ(rec.lastText(),
              "Excel 文件第 2 "
              "行【预计使用年限】列的数超出了范围（-32768～32767）：70000\r\r请检查：第 2 行");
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
    const Sheet s = {{"类别", "名称", "核算属性", "计量单位", "账号", "备注", "Email"},
                     {"户头", "美元户", "外币", "", "622", "", ""},
                     {"实物", "电视机", "外币", "台", "", "", ""},
                     {"日记账", "工行户", "", "", "999", "现金日记", ""},
                     {"单位", "甲公司", "", "", "", "客户", "a@b.cn"}};
    EXPECT_TRUE(ImportAuxSubjectsFromXls(workbook("fz.xlsx", s), kDb));
    EXPECT_EQ(rows("select * from fzkmGL order by ID", {},
                   {"bh", "mc", "sx", "dwmc", "bankNo", "bz", "eMail", "py"}),
              (Rows{"1|工行户|0|null|1|现金日记|null|old", "3|电视机|0|台|null|null|null|null",
                    "1|美元户|1|null|622|null|null|myh", "7|甲公司|0|null|null|客户|a@b.cn|jgs"}));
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
