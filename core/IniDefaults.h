#pragma once
// The settings gateway: the default every reader of cw.ini passes for a key, in one table,
// and the read that takes it from there. A caller names the key by its IniKeys.h names,
//     IniReadSetting(iniName, {ini::screen::Section, ini::screen::Times})
// and gets the table's default when the file, the section or the key is absent. That form
// is checked when it compiles: a key the table lacks is a build error, never a silent "".
//
// Not in the table, on purpose: [DATA] DataRootDir (its default is the program folder,
// known only at run time), and the keys that are only tested for presence or never read
// ([First], [Agent] a1, [RunParams] CheckMultiJD). Where two readers of a key disagree on
// its default, the table holds the one named below and the other reader passes its own to
// IniReadString.
#include <optional>
#include <string>
#include <string_view>

#include "core/IniKeys.h"

namespace ini {

struct KeyDefault {
    std::string_view section, key, value;
};

// Keys named once each: the read defaults of the whole system.
inline constexpr KeyDefault Defaults[] = {
    {general::Section, general::Ver, "0"},
    {general::Section, general::Upgrade, "0"},

    {pzsr::Section, pzsr::Title, "记  账  凭  证"},
    {pzsr::Section, pzsr::Custom, "0"},

    {runparams::Section, runparams::XlsWps, "0"},
    {runparams::Section, runparams::AutoAddPZ, "0"},
    {runparams::Section, runparams::AutoBalance, "0"},
    {runparams::Section, runparams::PZOrder, "0"},
    {runparams::Section, runparams::ShowMultiJD, "0"},
    {runparams::Section, runparams::ImeChn, "0"},
    {runparams::Section, runparams::ImeForce, "0"},
    {runparams::Section, runparams::ImeSelectKJ, "0"},
    {runparams::Section, runparams::ImeSelectFZ, "0"},
    {runparams::Section, runparams::QmMultiMon, "0"},
    // The data-check options are stored inverted: "0" means the check runs.
    {runparams::Section, runparams::CheckZtDwmc, "0"},
    {runparams::Section, runparams::CheckKjkmLbFx, "0"},
    {runparams::Section, runparams::CheckAutoPzKjkm, "0"},
    {runparams::Section, runparams::CheckAutoPzOrder, "0"},
    {runparams::Section, runparams::CheckJdyYe0, "0"},
    {runparams::Section, runparams::CheckJdyJdph, "0"},
    {runparams::Section, runparams::CheckJdyNega, "1"},
    {runparams::Section, runparams::CheckJdySL, "1"},
    {runparams::Section, runparams::CheckPzSzFx, "0"},
    {runparams::Section, runparams::CheckPzZy, "0"},
    {runparams::Section, runparams::CheckPzMultiJD, "0"},
    {runparams::Section, runparams::CheckPzLogic, "1"},
    {runparams::Section, runparams::CheckClean, "1"},
    {runparams::Section, runparams::CheckFzHt, "1"},
    {runparams::Section, runparams::CheckFzSw, "1"},
    {runparams::Section, runparams::CheckFzXm, "1"},
    {runparams::Section, runparams::CheckFzBm, "1"},
    {runparams::Section, runparams::CheckFzDw, "1"},
    {runparams::Section, runparams::CheckFzSameLB, "0"},

    {screen::Section, screen::Fit2Screen, "0"},
    {screen::Section, screen::WhichMode, "0"},
    {screen::Section, screen::Times, "300"},
    {screen::Section, screen::FontBold, "0"},
    {screen::Section, screen::FontAdd1, "0"},
    {screen::Section, screen::FontName, "默认"},
    {screen::Section, screen::FontColor, "0"},

    {printpz::Section, printpz::Paper, "A4"},
    {printpz::Section, printpz::Orient, "1"},
    {printpz::Section, printpz::Left, "15"},
    {printpz::Section, printpz::Top, "15"},
    {printpz::Section, printpz::ShtsPerPg, "1"},
    {printpz::Section, printpz::LnsPerSht, "5"},
    {printpz::Section, printpz::RowHeightEnlarge, "30"},
    {printpz::Section, printpz::Zoom, "0"},
    {printpz::Section, printpz::CenterW, "0"},
    {printpz::Section, printpz::CenterH, "0"},
    {printpz::Section, printpz::GridLine, "1"},
    {printpz::Section, printpz::Pzh2, "0"},
    {printpz::Section, printpz::Pause, "1"},
    {printpz::Section, printpz::Kjdm, "0"},
    {printpz::Section, printpz::Fzkm, "1"},
    {printpz::Section, printpz::SLWB, "0"},
    {printpz::Section, printpz::Merge, "0"},
    {printpz::Section, printpz::FontName, "宋体"},
    {printpz::Section, printpz::ColWidthZY, "20"},
    {printpz::Section, printpz::ColWidthKjmc, "22"},
    {printpz::Section, printpz::ColWidthFzmc, "18"},
    {printpz::Section, printpz::ColWidthKjdm, "16"},
    {printpz::Section, printpz::ColWidthSLWB, "16"},
    {printpz::Section, printpz::ColWidthJE, "16"},
    {printpz::Section, printpz::DotSL, "2"},

    {printzb::Section, printzb::Paper, "A4"},
    {printzb::Section, printzb::Orient, "1"},
    {printzb::Section, printzb::Left, "15"},
    {printzb::Section, printzb::Top, "15"},
    {printzb::Section, printzb::LnsPerPg, "25"},
    {printzb::Section, printzb::AddTo12LJ, "1"},
    {printzb::Section, printzb::ZZHz, "1"},
    {printzb::Section, printzb::Pause, "1"},
    {printzb::Section, printzb::CenterW, "1"},
    {printzb::Section, printzb::CenterH, "0"},
    {printzb::Section, printzb::Zoom, "0"},
    {printzb::Section, printzb::FontName, "宋体"},
    {printzb::Section, printzb::ColWidthZY, "20"},
    {printzb::Section, printzb::ColWidthSLWB, "16"},
    {printzb::Section, printzb::ColWidthJE, "16"},
    {printzb::Section, printzb::DotSL, "2"},
    {printzb::Section, printzb::DotDJ, "4"},
    {printzb::Section, printzb::RowHeightEnlarge, "0"},

    {expall::Section, expall::AddTo12LJ, "1"},
    {expall::Section, expall::NoFjs, "1"},
    {expall::Section, expall::Pzh2, "1"},

    {autopz::Section, autopz::GenIfNoData, "0"},

    {dir::Section, dir::BackUpDir, ""},
    {dir::Section, dir::BackUpTime, ""},

    {appchange::Section, appchange::Image, ""},
    {appchange::Section, appchange::Change, "no"},
    {appchange::Section, appchange::Caption, ""},
    {appchange::Section, appchange::Title1, ""},
    {appchange::Section, appchange::Title2, ""},

    {agent::Section, agent::Ag0, ""},
    {agent::Section, agent::Ag1, ""},
    {agent::Section, agent::Ag2, ""},
    {agent::Section, agent::Ag3, ""},

    {dbpassword::Section, dbpassword::System, ""},
    {dbpassword::Section, dbpassword::Template, ""},
    {dbpassword::Section, dbpassword::AccountSet, ""},
};

// [ExpALL] keys formed as setting + "_" + kind: the default for each kind, empty where
// the kind has no such key. The export run and its format window read the same defaults
// (the quantity ledger landscape, the voucher quantity column 10.25 wide).
struct KindDefaults {
    std::string_view setting;
    std::string_view pz, zz, mx3l, mxsl, rjz;
};
// clang-format off
inline constexpr KindDefaults ExpAllDefaults[] = {
    // setting               PZ      ZZ      MX_3L   MX_SL    RJZ
    {expall::Paper,           "A4",   "A4",   "A4",   "A4",    "A4"},
    {expall::PageOrient,      "0",    "0",    "0",    "1",     "0"},
    {expall::PageCenterH,     "1",    "0",    "0",    "0",     "0"},
    {expall::PageCenterV,     "0",    "0",    "0",    "0",     "0"},
    {expall::FontName,        "宋体", "宋体", "宋体", "宋体",  "宋体"},
    {expall::FontSize,        "9",    "9",    "9",    "9",     "9"},
    {expall::RowHeight,       "24",   "22.5", "22.5", "22.5",  "22.5"},
    {expall::ColWidthZY,      "19.5", "22.5", "22.5", "22.5",  "22.5"},
    {expall::ColWidthKjmc,    "19.5", "",     "",     "",      ""},
    {expall::ColWidthSL,      "10.25", "",    "",     "11.25", ""},
    {expall::ColWidthDJ,      "",     "",     "",     "11.25", ""},
    {expall::ColWidthJE,      "",     "",     "",     "11.25", ""},
    {expall::DJCol,           "",     "",     "",     "1",     ""},
    {expall::DotSL,           "2",    "",     "",     "4",     ""},
    {expall::DotDJ,           "",     "",     "",     "4",     ""},
    {expall::ShtsPerPg,       "2",    "",     "",     "",      ""},
    {expall::LnsPerSht,       "5",    "",     "",     "",      ""},
    {expall::LeftMargin,      "0",    "",     "",     "",      ""},
    {expall::TopHeightPerSht, "50",   "",     "",     "",      ""},
    {expall::CodeCol,         "1",    "",     "",     "",      ""},
    {expall::FzCol,           "1",    "",     "",     "",      ""},
    {expall::SLCol,           "0",    "",     "",     "",      ""},
    {expall::Merge,           "0",    "",     "",     "",      ""},
};
// clang-format on

namespace detail {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

constexpr bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Key is Setting + "_" + Kind.
constexpr bool formedFrom(std::string_view key, std::string_view setting, std::string_view kind) {
    return key.size() == setting.size() + 1 + kind.size() &&
           sameName(key.substr(0, setting.size()), setting) && key[setting.size()] == '_' &&
           sameName(key.substr(setting.size() + 1), kind);
}

}  // namespace detail

// The read default of Section/Key, names matched without regard to ASCII case as the
// file matches them; none when the table lacks the key. [exitExe] exe1..exe9 and
// pmp1..pmp9 read with "".
constexpr std::optional<std::string_view> DefaultOf(std::string_view section,
                                                    std::string_view key) {
    using detail::sameName;
    for (const KeyDefault& d : Defaults)
        if (sameName(d.section, section) && sameName(d.key, key)) return d.value;
    if (sameName(section, expall::Section)) {
        for (const KindDefaults& d : ExpAllDefaults) {
            const std::string_view kinds[] = {expall::PZ, expall::ZZ, expall::MX_3L, expall::MX_SL,
                                              expall::RJZ};
            const std::string_view values[] = {d.pz, d.zz, d.mx3l, d.mxsl, d.rjz};
            for (size_t k = 0; k < 5; ++k)
                if (detail::formedFrom(key, d.setting, kinds[k]) && !values[k].empty())
                    return values[k];
        }
    }
    if (sameName(section, exitexe::Section) && key.size() == 4 && key[3] >= '1' && key[3] <= '9' &&
        (sameName(key.substr(0, 3), "exe") || sameName(key.substr(0, 3), "pmp")))
        return std::string_view();
    return std::nullopt;
}

// A key of cw.ini with its default from the table, made when the program compiles.
struct Setting {
    std::string_view section, key, defaultValue;
    consteval Setting(const char* sectionName, const char* keyName)
        : section(sectionName), key(keyName), defaultValue(requireDefault(sectionName, keyName)) {}

private:
    static consteval std::string_view requireDefault(std::string_view s, std::string_view k) {
        const std::optional<std::string_view> d = DefaultOf(s, k);
        if (!d) throw "this cw.ini key has no default in ini::Defaults";
        return *d;
    }
};

}  // namespace ini

// Section/Key of FileName, or the table's default when the file, the section or the key is
// absent. A key present with an empty value reads as "".
std::string IniReadSetting(const std::string& fileName, const ini::Setting& setting);
// The same for a key formed at run time (ExeKey(n), expall::Key(setting, kind)); a key the
// table lacks reads with the empty default.
std::string IniReadSetting(const std::string& fileName, std::string_view section,
                           std::string_view key);
