/*
 * Checks how a setting is read: the value in the file wins, otherwise the default from the tables
 * in IniDefaults.h applies, and a key without either reads as empty. The first test reads through
 * IniReadSetting from a small file. The second walks the default tables themselves, looking for
 * keys entered twice and options without a default.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace {

// Gives one spelling to names that differ only in ASCII case, as the lookup does. The line break
// keeps the two parts apart: without it, "ab" with "c" and "a" with "bc" would be the same entry.
std::string folded(std::string_view section, std::string_view key) {
    std::string s;
    for (char c : section) s += ini::detail::lowerAscii(c);
    s += '\n';
    for (char c : key) s += ini::detail::lowerAscii(c);
    return s;
}

class IniDefaults : public ::testing::Test {
protected:
    // The order of the members matters: ini is built from tmp and scope refers to rec, so each
    // must come after what it uses. Destruction runs in reverse, which ends the scope before its
    // sink goes.
    TempDir tmp;
    // In the tests a plain ini means this path, while ini:: still finds the namespace, because
    // lookup before :: ignores variables.
    std::string ini = tmp.file("cw.ini");
    RecordingSink rec;
    ScopedMessageSink scope{rec};
};

}  // namespace

TEST_F(IniDefaults, AReadGivesTheFileValueOrTheDefaultOfItsOwnSection) {
    // Keys of the same name in two sections have their own defaults; names in the file
    // match without case; an empty value is a value.
    tmp.write(
        "cw.ini",
        "[printzb]\r\nlnsperpg=40\r\n[Screen]\r\nFontName=\r\n[ExpALL]\r\nrowheight_zz=30\r\n");
    using namespace ini;
    // All reads happen while this array is being filled, before the first comparison.
    struct Case {
        const char* what;
        std::string got, expected;
    } cases[] = {
        {"PrintPZ row height", IniReadSetting(ini, {printpz::Section, printpz::RowHeightEnlarge}),
         "30"},
        {"PrintZB row height", IniReadSetting(ini, {printzb::Section, printzb::RowHeightEnlarge}),
         "0"},
        {"PrintPZ centring", IniReadSetting(ini, {printpz::Section, printpz::CenterW}), "0"},
        {"PrintZB centring", IniReadSetting(ini, {printzb::Section, printzb::CenterW}), "1"},
        {"present, other case", IniReadSetting(ini, {printzb::Section, printzb::LnsPerPg}), "40"},
        {"present and empty", IniReadSetting(ini, {screen::Section, screen::FontName}), ""},
        {"absent", IniReadSetting(ini, {screen::Section, screen::Times}), "300"},
        {"inverted check option",
         IniReadSetting(ini, {runparams::Section, runparams::CheckPzLogic}), "1"},
        {"voucher title", IniReadSetting(ini, {pzsr::Section, pzsr::Title}), "记  账  凭  证"},
        {"formed, PZ",
         IniReadSetting(ini, expall::Section, expall::Key(expall::RowHeight, expall::PZ)), "24"},
        {"formed, present",
         IniReadSetting(ini, expall::Section, expall::Key(expall::RowHeight, expall::ZZ)), "30"},
        {"formed, RJZ",
         IniReadSetting(ini, expall::Section, expall::Key(expall::RowHeight, expall::RJZ)), "22.5"},
        {"formed, MX_SL",
         IniReadSetting(ini, expall::Section, expall::Key(expall::DotSL, expall::MX_SL)), "4"},
        {"formed, kind without it",
         IniReadSetting(ini, expall::Section, expall::Key(expall::DotSL, expall::ZZ)), ""},
        {"exit list", IniReadSetting(ini, exitexe::Section, exitexe::PmpKey(9)), ""},
        {"runtime form, other case", IniReadSetting(ini, "Screen", "times"), "300"},
        {"unknown key", IniReadSetting(ini, "Screen", "NoSuchKey"), ""},
        {"missing file",
         IniReadSetting(tmp.file("none.ini"), {appchange::Section, appchange::Change}), "no"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Neither an absent key, an unknown one nor a missing file may show the user a message.
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(IniDefaults, EveryKeyHasOneDefaultAndEveryCheckOptionHasOne) {
    std::set<std::string> seen;
    // insert reports false in second when the folded name is already there, so two entries
    // differing only in case also fail.
    for (const ini::KeyDefault& d : ini::Defaults)
        EXPECT_TRUE(seen.insert(folded(d.section, d.key)).second) << d.section << " " << d.key;
    const char* kinds[] = {ini::expall::PZ, ini::expall::ZZ, ini::expall::MX_3L, ini::expall::MX_SL,
                           ini::expall::RJZ};
    std::set<std::string> settings;
    for (const ini::KindDefaults& d : ini::ExpAllDefaults) {
        EXPECT_TRUE(settings.insert(std::string(d.setting)).second) << d.setting;
        for (const char* kind : kinds) {
            const std::string key = ini::expall::Key(std::string(d.setting).c_str(), kind);
            // A key formed from setting and kind must not be in the fixed table too, or it would
            // have two defaults.
            EXPECT_FALSE(seen.count(folded(ini::expall::Section, key))) << key;
        }
    }
    // A setting name that ends like another followed by a kind would make two keys one.
    EXPECT_EQ(ini::DefaultOf(ini::expall::Section, "ColWidth_ZY_PZ"), "19.5");
    // nullopt means no default at all, which differs from a default that is an empty string.
    EXPECT_EQ(ini::DefaultOf(ini::expall::Section, "ColWidth_PZ"), std::nullopt);
    for (const char* option : ini::runparams::CheckOptions)
        EXPECT_TRUE(ini::DefaultOf(ini::runparams::Section, option)) << option;
    // Runs one past each end: 0 and 10 must have no default, 1 to 9 must have one. The section is
    // given once in lower and once in upper case, so the lookup must ignore case.
    for (int n = 0; n <= 10; ++n) {
        const bool listed = n >= 1 && n <= 9;
        EXPECT_EQ(ini::DefaultOf("exitexe", ini::exitexe::ExeKey(n)).has_value(), listed) << n;
        EXPECT_EQ(ini::DefaultOf("EXITEXE", ini::exitexe::PmpKey(n)).has_value(), listed) << n;
    }
    EXPECT_EQ(ini::DefaultOf(ini::data::Section, ini::data::DataRootDir), std::nullopt);
}
