// The run parameters as cw.ini keeps them.
#include "ShellDataFixture.h"
#include "core/IniKeys.h"
#include "shell/RunParams.h"

namespace {

// Works on the cw.ini that the base fixture has filled with the default text. read() answers
// "(none)" for a missing key, which sets it apart from a key stored empty.
class RunParamsIni : public ShellData {
protected:
    std::string ini() const { return root + "cw.ini"; }
    std::string read(const char* section, const char* key) {
        return IniReadString(ini(), section, key, "(none)");
    }
};

TEST_F(RunParamsIni, AbsentKeysGiveTheDefaults) {
    // Replaces the default file, so the run parameters are really absent. The unnamed stream
    // closes at the end of the statement, so the text is on disk before it is read.
    std::ofstream(ini(), std::ios::binary) << "[general]\nver=94\n";
    const RunParamsValues v = ReadRunParams(ini(), 3);
    EXPECT_FALSE(v.wpsFirst);
    EXPECT_FALSE(v.autoBalance);
    EXPECT_FALSE(v.autoAddPZ);
    EXPECT_TRUE(v.warnMultiJD);  // the absent ShowMultiJD counts as "0"
    EXPECT_TRUE(v.entryOrder);
    EXPECT_FALSE(v.multiMonthEnd);
    EXPECT_EQ(v.chineseIme, 0);
    EXPECT_FALSE(v.forceIme);
    EXPECT_EQ(v.accountPickerIme, 0);
    EXPECT_EQ(v.auxPickerIme, 0);
}

TEST_F(RunParamsIni, WritingStoresTheInvertedKeysInvertedAndReadsBack) {
    namespace rp = ini::runparams;
    // Two settings are stored the other way round: warnMultiJD false is written as ShowMultiJD 1,
    // and entryOrder true as PZOrder 0.
    RunParamsValues v;
    v.wpsFirst = true;
    v.warnMultiJD = false;
    v.entryOrder = true;
    v.chineseIme = 2;
    v.auxPickerIme = 1;
    WriteRunParams(ini(), v);
    EXPECT_EQ(read(rp::Section, rp::XlsWps), "1");
    EXPECT_EQ(read(rp::Section, rp::ShowMultiJD), "1");
    EXPECT_EQ(read(rp::Section, rp::PZOrder), "0");
    EXPECT_EQ(read(rp::Section, rp::ImeChn), "2");
    EXPECT_EQ(read(rp::Section, rp::ImeSelectFZ), "1");
    const RunParamsValues back = ReadRunParams(ini(), 3);
    EXPECT_TRUE(back.wpsFirst);
    EXPECT_FALSE(back.warnMultiJD);
    EXPECT_EQ(back.chineseIme, 2);
    EXPECT_EQ(back.auxPickerIme, 1);
    // A layout position that is no number or beyond the list selects nothing.
    for (const char* stored : {"abc", "3", "-1", "1.5"}) {
        IniWriteString(ini(), rp::Section, rp::ImeChn, stored);
        // The 3 is the number of layouts, so positions 0 to 2 are valid. A bad value gives -1,
        // unlike an absent key, which gives 0.
        EXPECT_EQ(ReadRunParams(ini(), 3).chineseIme, -1) << stored;
    }
}

TEST_F(RunParamsIni, ScreenValuesAreWrittenAsTheScreenFittingReadsThem) {
    namespace sc = ini::screen;
    // The values stand in the order of the checks below: fitting, mode, times, bold, the added
    // size, font name.
    WriteScreenValues(ini(), {true, 1, 120, false, true, "宋体"});
    EXPECT_EQ(read(sc::Section, sc::Fit2Screen), "1");
    EXPECT_EQ(read(sc::Section, sc::WhichMode), "1");
    EXPECT_EQ(read(sc::Section, sc::Times), "120");
    EXPECT_EQ(read(sc::Section, sc::FontBold), "0");
    EXPECT_EQ(read(sc::Section, sc::FontAdd1), "1");
    EXPECT_EQ(read(sc::Section, sc::FontName), "宋体");
}

TEST(RunParamsTexts, TimesColourAndNotes) {
    // Leading blanks are skipped and reading stops at the first other character, so " 45x" is 45.
    // The result is held between 0 and 300, even for a number too long for an int.
    for (const auto& [stored, times] :
         std::vector<std::pair<std::string, int>>{{"500", 300},
                                                  {"abc", 0},
                                                  {"-5", 0},
                                                  {"120", 120},
                                                  {" 45x", 45},
                                                  {"", 0},
                                                  {"300", 300},
                                                  {"99999999999999", 300}})
        EXPECT_EQ(TimesForWindow(stored), times) << stored;
    // Stricter than the times: the whole text must be a number, so 12x gives 0 and not 12.
    for (const auto& [stored, colour] : std::vector<std::pair<std::string, int>>{
             {"255", 255}, {"0", 0}, {"red", 0}, {"12x", 0}, {"", 0}})
        EXPECT_EQ(FontColorSetting(stored), colour) << stored;
    EXPECT_EQ(ResolutionNote(1024, 768), "当前屏幕分辨率为：1024×768；已经是最佳分辨率。");
    EXPECT_EQ(ResolutionNote(1920, 1080), "当前屏幕分辨率为：1920×1080；最佳分辨率为：1024×768");
    // False adds the remark that enlarging is impossible; true leaves the percentage alone.
    EXPECT_EQ(ZoomNote(120, false), "放大120％；无法放大！");
    EXPECT_EQ(ZoomNote(50, true), "放大50％");
}

}  // namespace
