/*
 * Converts between the texts stored in the ini file and typed settings, and builds two notes for
 * display. Reading is tolerant: an absent key or an unusable text falls back to a fixed value
 * instead of failing. ReadRunParams and WriteRunParams must mirror each other key by key,
 * including the two inverted options, or a saved choice comes back reversed.
 */
#include "shell/RunParams.h"

#include <algorithm>
#include <cstdint>

#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "platform/text/Gbk.h"

namespace {

namespace rp = ini::runparams;

std::string flag(bool on) { return on ? "1" : "0"; }

// A whole decimal number with nothing after it, else nothing.
bool wholeNumber(const std::string& text, long long& out) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    // A sign alone is no number. The limit of 12 characters, sign included, keeps std::stoll
    // within long long, so it cannot throw here.
    if (i >= text.size() || text.size() > 12) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return false;
    out = std::stoll(text);
    return true;
}

}  // namespace

RunParamsValues ReadRunParams(const std::string& iniFile, int layoutCount) {
    auto read = [&](const char* key, const char* def) {
        return IniReadString(iniFile, rp::Section, key, def);
    };
    RunParamsValues v;
    v.wpsFirst = read(rp::XlsWps, "0") == "1";
    v.autoBalance = read(rp::AutoBalance, "0") == "1";
    v.autoAddPZ = read(rp::AutoAddPZ, "0") == "1";
    // Only an exact "0" ticks this option and the line order below; any other stored text unticks
    // them.
    v.warnMultiJD = read(rp::ShowMultiJD, "0") == "0";
    v.entryOrder = read(rp::PZOrder, "0") == "0";
    v.multiMonthEnd = read(rp::QmMultiMon, "0") == "1";
    long long ime = -1;
    // wholeNumber may already have put an out-of-range value into ime, so it is set back to -1.
    // With no layouts even the default "0" ends as -1.
    if (!wholeNumber(read(rp::ImeChn, "0"), ime) || ime < 0 || ime >= layoutCount) ime = -1;
    v.chineseIme = int(ime);
    v.forceIme = read(rp::ImeForce, "0") == "1";
    v.accountPickerIme = read(rp::ImeSelectKJ, "0") == "0" ? 0 : 1;
    v.auxPickerIme = read(rp::ImeSelectFZ, "0") == "0" ? 0 : 1;
    return v;
}

void WriteRunParams(const std::string& iniFile, const RunParamsValues& v) {
    auto write = [&](const char* key, const std::string& value) {
        IniWriteString(iniFile, rp::Section, key, value);
    };
    write(rp::XlsWps, flag(v.wpsFirst));
    write(rp::AutoBalance, flag(v.autoBalance));
    write(rp::AutoAddPZ, flag(v.autoAddPZ));
    write(rp::ShowMultiJD, v.warnMultiJD ? "0" : "1");
    write(rp::PZOrder, v.entryOrder ? "0" : "1");
    write(rp::QmMultiMon, flag(v.multiMonthEnd));
    // A position of -1 is written as "-1"; the reader parses it, finds it below 0 and gives -1
    // again.
    write(rp::ImeChn, std::to_string(v.chineseIme));
    write(rp::ImeForce, flag(v.forceIme));
    write(rp::ImeSelectKJ, std::to_string(v.accountPickerIme));
    write(rp::ImeSelectFZ, std::to_string(v.auxPickerIme));
}

void WriteScreenValues(const std::string& iniFile, const ScreenValues& v) {
    namespace sc = ini::screen;
    auto write = [&](const char* key, const std::string& value) {
        IniWriteString(iniFile, sc::Section, key, value);
    };
    write(sc::Fit2Screen, flag(v.fit));
    write(sc::WhichMode, std::to_string(v.whichMode));
    write(sc::Times, std::to_string(v.times));
    write(sc::FontBold, flag(v.bold));
    write(sc::FontAdd1, flag(v.plusOne));
    write(sc::FontName, v.fontName);
}

int TimesForWindow(const std::string& stored) {
    const std::string_view s = gbk::trimView(stored);
    long long v = 0;
    // The bound on v ends the loop before a long run of digits can overflow: "99999" stops at
    // 9999, which the clamp turns into 300. "80%" gives 80.
    for (size_t i = 0; i < s.size() && s[i] >= '0' && s[i] <= '9' && v <= 1000; ++i)
        v = v * 10 + (s[i] - '0');
    return int(std::clamp<long long>(v, 0, 300));
}

int FontColorSetting(const std::string& stored) {
    long long v = 0;
    // Twelve characters can hold more than an int does, so "99999999999" gives 0 instead of a
    // truncated colour.
    if (!wholeNumber(gbk::trim(stored), v) || v < INT32_MIN || v > INT32_MAX) return 0;
    return int(v);
}

std::string ResolutionNote(int screenWidth, int screenHeight) {
    std::string note =
        "当前屏幕分辨率为：" + std::to_string(screenWidth) + "×" + std::to_string(screenHeight);
    if (screenWidth == 1024 && screenHeight == 768)
        note += "；已经是最佳分辨率。";
    else
        note += std::string("；最佳分辨率为：") + "1024" + "×" + "768";
    return note;
}

std::string ZoomNote(int percent, bool canEnlarge) {
    std::string note = "放大" + std::to_string(percent) + "％";
    if (!canEnlarge) note += "；无法放大！";
    return note;
}
