// What the demonstration computes without a window: the timing texts of its links, the
// subtitle's size, the look-ups of the demo account set, the wipe of its vouchers and the
// count that keeps an auxiliary subject from being added twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "tools/DemoScript.h"

namespace {

// Position times factor is the length in seconds: 25 × 148 = 3700 gives 61 minutes 40 seconds, so
// long scenes are not turned into hours. The minutes part falls away below 60 seconds: 1 × 59 is
// "59 秒", while 15 × 4 already shows one minute.
TEST(DemoTexts, SceneLengthsStandRightAlignedInTwoCharacters) {
    struct Case {
        int position, factor;
        const char* text;
    } cases[] = {
        {15, 4, " 1 分  0 秒"},   {1, 4, " 4 秒"},        {25, 148, "61 分 40 秒"},
        {20, 148, "49 分 20 秒"}, {7, 35, " 4 分  5 秒"}, {2, 5, "10 秒"},
        {3, 20, " 1 分  0 秒"},   {1, 59, "59 秒"},       {20, 6, " 2 分  0 秒"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneLengthText(c.position, c.factor), c.text) << c.position << "×" << c.factor;
}

TEST(DemoTexts, SubtitleSizeFollowsTheSettingsOrTheText) {
    // Line height 20, character width 16, default width 300: 300 / 16 leaves room for 18 whole
    // characters. For "abcde" at 2 a line, five letters make 2.5, so 3 characters, which need two
    // lines.
    const SubtitleMetrics m{20, 16, 300};
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    // Guards the table: 40 GBK bytes are the 20 full characters its line counts are worked out
    // from.
    ASSERT_EQ(gbk::byteLength(twenty), 40);
    struct Case {
        std::vector<std::string> lines;
        int widthChars, lineCount;
        int width, height;
    } cases[] = {
        // Both set: the text does not matter.
        {{"第一步、创建账套", "", "●账套数量不限"}, 9, 3, 9 * 16, 3 * 20},
        // Neither: the default width (18 characters of 16 px) and as many lines as needed.
        {{twenty}, 0, 0, 300, 2 * 20},
        // Empty lines add nothing; 20 characters at 10 a line are two lines.
        {{twenty, "", ""}, 10, 0, 160, 2 * 20},
        // Two Latin characters count as one; an odd one rounds up.
        {{"abcde"}, 2, 0, 32, 2 * 20},
        {{}, 0, 0, 300, 0},
    };
    for (const Case& c : cases) {
        const SubtitleArea a = ComputeSubtitleArea(c.lines, c.widthChars, c.lineCount, m);
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
    }
}

TEST(DemoTexts, SubtitlesFollowTheAttributeAndTheCategory) {
    EXPECT_EQ(DemoAttributeSubtitle(2).front(), "对现金、银行存款设置【户头或日记账】属性，");
    EXPECT_EQ(DemoAttributeSubtitle(14).back(), "以后就可以自动计提折旧");
    EXPECT_EQ(DemoAttributeSubtitle(7).size(), 3u);
    // A number without a text of its own gives an empty list, not an error.
    EXPECT_TRUE(DemoAttributeSubtitle(8).empty());
    EXPECT_EQ(DemoAuxCategorySubtitle(4),
              (std::vector<std::string>{"增加一些【单位】名称，", "",
                                        "凡是设了单位属性的会计科目就可以一起使用"}));
    EXPECT_EQ(DemoAuxCategorySubtitle(1).back(),
              "凡是设了实物或实物数量属性的会计科目就可一起使用");
    EXPECT_TRUE(DemoAuxCategorySubtitle(6).empty());
}

TEST(DemoTexts, TheVoucherLinesBalanceVoucherByVoucher) {
    std::map<int, std::pair<double, double>> sides;
    // Side 0 goes to the first sum and any other side to the second, kept apart per voucher.
    for (const DemoVoucherLine& l : DemoVoucherLines())
        (l.side == 0 ? sides[l.voucher].first : sides[l.voucher].second) += std::stod(l.amount);
    // Must stop the test here, because sides[2] on a missing voucher would add a pair of zeros.
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_EQ(sides[2].first, 1250000.0);
    EXPECT_EQ(sides[3].second, 2008500.0);
    for (const auto& [voucher, s] : sides) EXPECT_EQ(s.first, s.second) << voucher;
    // Every auxiliary subject a voucher line names is one scene 12 adds.
    for (const DemoVoucherLine& l : DemoVoucherLines()) {
        // An empty name means the line carries no auxiliary subject.
        if (!*l.auxName) continue;
        bool known = false;
        for (const DemoAux& a : DemoAuxSubjects()) known |= std::string(a.name) == l.auxName;
        EXPECT_TRUE(known) << l.auxName;
    }
    EXPECT_THROW(DemoAccountAt(9), std::out_of_range);
    EXPECT_EQ(std::string(DemoAuxAt(10).name), "丙公司");
}

// An installation with cwSys.mdb and one account-set database.
class DemoSet : public ::testing::Test {
protected:
    TempDir dir;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    std::string ini;
    // The paths are globals, so each test points them into its own dir and makes new databases
    // there. DemoUnitName goes back to its default because a found set overwrites it.
    void SetUp() override {
        const std::string root = dir.dir();
        SetProgramFilePath(root + "Zanfeld");
        std::ofstream(root + "cw.ini", std::ios::binary) << "[RunParams]\nXLS_WPS=0\n";
        std::filesystem::create_directories(root + "sysdata");
        ExeDir = DataRootDir = root;
        SysDataDir = root + "sysdata/";
        schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
        schema::CreateDatabase(schema::DbKind::Wrk, SysDataDir + "cw7.mdb");
        ini = GetIniFileName();
        scope = std::make_unique<ScopedMessageSink>(rec);
        DemoUnitName = DemoDefaultUnitName;
    }
    void TearDown() override {
        scope.reset();
        SetProgramFilePath("");
        // Connections are closed before dir is destroyed along with the other members.
        db::Database::closeAll();
    }
    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    db::Database set() const { return db::Database(SysDataDir + "cw7.mdb"); }
    // The blanks around dbname and dwmc matter: the look-up must trim the first and keep the
    // second. The set begins in 2024-3 while jzYear and jzMonth say 2024-5, so a mix-up of the two
    // periods shows.
    void registerSet(const std::string& mc) {
        sys().exec(
            "insert into ztGL (ID, mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, "
            "dwmc) values (7, ?, ' cw7.mdb ', '4222', 2024, 3, 2024, 5, ' 某单位 ')",
            {mc});
    }
    void voucher(int year, int month) {
        set().exec("insert into pzGL (year, month, kjdm, jfJE) values (?, ?, '1001', 1)",
                   {year, month});
    }
};

TEST_F(DemoSet, FoundByItsExactNameWithItsPeriodAndUnit) {
    // A set registered under another name must not be found, which leaves the unit name at its
    // default.
    registerSet("x' or '1'='1");
    FindDemoAccountSet(DemoAccountSetName);
    EXPECT_FALSE(DemoSetFound);
    EXPECT_EQ(DemoUnitName, DemoDefaultUnitName);
    sys().exec("update ztGL set mc = ?", {std::string(DemoAccountSetName)});
    FindDemoAccountSet(DemoAccountSetName);
    ASSERT_TRUE(DemoSetFound);
    EXPECT_EQ(DemoDbName, "cw7.mdb");
    EXPECT_EQ(DemoUnitName, " 某单位 ");  // kept as stored
    EXPECT_EQ(DemoStartYear, 2024);
    EXPECT_EQ(DemoStartMonth, 3);
    EXPECT_EQ(DemoBookMonth, 5);
}

TEST_F(DemoSet, TheMultiLineSettingIsSwitchedOnOnlyFromOffOrMissing) {
    struct Case {
        const char* before;  // nullptr: no key
        const char* after;
    } cases[] = {{nullptr, "1"}, {"0", "1"}, {"1", "1"}, {"2", "2"}};
    for (const Case& c : cases) {
        // Removed in each round so that the value left by the one before does not count. No set is
        // registered in this test, so the switch does not depend on one being found.
        IniDeleteKey(ini, ini::runparams::Section, ini::runparams::ShowMultiJD);
        if (c.before)
            IniWriteString(ini, ini::runparams::Section, ini::runparams::ShowMultiJD, c.before);
        FindDemoAccountSet(DemoAccountSetName);
        // A "?" here would show that the key is still missing.
        EXPECT_EQ(IniReadString(ini, ini::runparams::Section, ini::runparams::ShowMultiJD, "?"),
                  c.after)
            << (c.before ? c.before : "(none)");
    }
}

TEST_F(DemoSet, VouchersCountOnlyInTheStartMonthAndTheWipeTakesThemAll) {
    registerSet(DemoAccountSetName);
    FindDemoAccountSet(DemoAccountSetName);
    DemoSetHasVouchers();
    EXPECT_FALSE(DemoVouchersFound);
    // Right year with the wrong month, then right month with the wrong year: neither may count for
    // the start month 2024-3.
    voucher(2024, 4);
    voucher(2023, 3);
    DemoSetHasVouchers();
    EXPECT_FALSE(DemoVouchersFound);
    voucher(2024, 3);
    DemoSetHasVouchers();
    EXPECT_TRUE(DemoVouchersFound);
    EXPECT_TRUE(WipeDemoVouchers());
    // Rows of other months go too, so all three are gone, not just the one that counted.
    EXPECT_EQ(set().scalar("select count(*) from pzGL").asInteger(), 0);
    DemoSetHasVouchers();
    EXPECT_FALSE(DemoVouchersFound);

    // The wipe goes by this flag and refuses without a found set, though the database is still
    // there.
    DemoSetFound = false;
    EXPECT_FALSE(WipeDemoVouchers());
}

TEST_F(DemoSet, AnAuxiliarySubjectCountsOnlyInItsOwnCategory) {
    registerSet(DemoAccountSetName);
    FindDemoAccountSet(DemoAccountSetName);
    set().exec(
        "insert into fzkmGL (bh, mc) values (1, ' 现金库 '), (2, '农行城西支行'), (7, '甲公司'), "
        "(3, '茅台酒'), (14, '车床')");
    // Rows with bh 1 and 2 count under category 0, 3 under 1, 7 under 4 and 14 under 5. The first
    // stored name has blanks around it that the search must ignore, and the last name searched
    // for, quote included, must be taken as plain text.
    struct Case {
        const char* name;
        int category, count;
    } cases[] = {
        {"现金库", 0, 1}, {"农行城西支行", 0, 1}, {"现金库", 1, 0},
        {"甲公司", 4, 1}, {"甲公司", 0, 0},       {"茅台酒", 1, 1},
        {"车床", 5, 1},   {"车床", 9, 0},         {"x' or 1=1 --", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DemoAuxSubjectCount(c.name, c.category), c.count) << c.name << c.category;
    set().exec(
        "insert into kjkmGL (dm, mc, sx) values ('1002', '银行存款', 1), ('3001', '实收资本', 0)");
    EXPECT_EQ(DemoAccountAttribute("1002"), 1);
    EXPECT_EQ(DemoAccountAttribute("3001"), 0);
    // -1 sets an unknown account apart from 0, which 3001 has as its stored attribute.
    EXPECT_EQ(DemoAccountAttribute("9999"), -1);
}

}  // namespace
