/*
 * Converts the export layout between the text of cw.ini or the format window and the typed fields
 * of ExpAllSettings. One table ties each key to its field, and lookup, type, range, reading and
 * display all work from it. Both ways in, ReadExpAllSettings and TakeExpFormatSettings, pass each
 * value through SetExpAllValue, fill a local copy, then replace the shared ExpAll and recompute
 * ExportVoucherBlockRows from it. The two must stay in step, so code that changes LnsPerSht_PZ in
 * another way has to set the block rows too.
 */
#include "printexport/fullexport/ExpAllSettings.h"

#include <charconv>
#include <variant>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "platform/text/Number.h"
#include "printexport/fullexport/ExportState.h"

ExpAllSettings ExpAll;

namespace {

using Member = std::variant<std::string ExpAllSettings::*, bool ExpAllSettings::*,
                            int ExpAllSettings::*, double ExpAllSettings::*>;

// The variant's alternative records the field's type, so the table needs no separate type column.
struct Entry {
    const char* name;
    Member member;
};

// Makes the key text and the member pointer from the same token, so the two cannot drift apart; a
// misspelt field does not compile.
#define K(field) \
    Entry { #field, &ExpAllSettings::field }
// K5(Paper_) stands for Paper_PZ, Paper_ZZ, Paper_MX_3L, Paper_MX_SL and Paper_RJZ. The
// ColWidth_ZY_ keys are listed singly because the last of them ends in rjz, not RJZ.
#define K5(prefix) K(prefix##PZ), K(prefix##ZZ), K(prefix##MX_3L), K(prefix##MX_SL), K(prefix##RJZ)

// The order of the rows is the order ExpAllKeys hands out, so moving a row changes the order of
// the keys for its callers.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = {
        K5(Paper_),
        K5(PageOrient_),
        K5(PageCenterH_),
        K5(PageCenterV_),
        K(AddTo12LJ),
        K(NO_Fjs),
        K(Pzh2),
        K5(FontName_),
        K5(FontSize_),
        K(LeftMargin_PZ),
        K(TopHeightPerSht_PZ),
        K5(RowHeight_),
        K(ColWidth_ZY_PZ),
        K(ColWidth_ZY_ZZ),
        K(ColWidth_ZY_MX_3L),
        K(ColWidth_ZY_MX_SL),
        K(ColWidth_ZY_rjz),
        K(ColWidth_kjmc_PZ),
        K(ColWidth_SL_PZ),
        K(ColWidth_SL_MX_SL),
        K(ColWidth_DJ_MX_SL),
        K(ColWidth_JE_MX_SL),
        K(DJCol_MX_SL),
        K(DotSL_MX_SL),
        K(DotDJ_MX_SL),
        K(ShtsPerPg_PZ),
        K(LnsPerSht_PZ),
        K(DotSL_PZ),
        K(CodeCol_PZ),
        K(FzCol_PZ),
        K(SLCol_PZ),
        K(Merge_PZ),
    };
    return table;
}
#undef K5
#undef K

// The result points into the static table and stays valid; null means the key is unknown.
const Entry* find(const std::string& key) {
    for (const Entry& e : entries())
        if (ini::detail::sameName(e.name, key)) return &e;
    return nullptr;
}

// Delphi's StrToInt: an optional sign and digits, nothing else, within the 32-bit range
// (a ten-digit figure typed into cw.ini is no number the field can hold).
std::optional<int> strictInt(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus but no plus, so a leading plus is stepped over here. A second sign
    // after it is then refused, or "+-5" would be read as -5.
    if (first != last && *first == '+') ++first;
    if (first == last || *first == '+' || (first != text.data() && *first == '-'))
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use, so "12a" is caught by end != last,
    // and "9999999999" by the out-of-range error.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

std::optional<double> strictDecimal(const std::string& text) {
    // Blanks at either end are refused here, before the parser sees the text, to be as strict as
    // strictInt.
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return std::nullopt;
    return num::parse(text);
}

// Passes a value through when its key has no range, and turns one outside the range into nullopt
// so that the caller's default applies.
template <typename T>
std::optional<T> inRange(std::optional<T> value, const std::string& key) {
    const std::optional<ExpAllRange> range = ExpAllRangeOf(key);
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // refused as well.
    if (value && range && !(*value >= range->min && *value <= range->max)) return std::nullopt;
    return value;
}

}  // namespace

const std::vector<ExpAllKey>& ExpAllKeys() {
    static const std::vector<ExpAllKey> keys = [] {
        std::vector<ExpAllKey> out;
        for (const Entry& e : entries()) {
            // Reads the type off the member pointer at compile time; remove_cvref_t strips the
            // reference that the .* expression yields.
            const ExpAllType type = std::visit(
                [](auto m) {
                    using T = std::remove_cvref_t<decltype(ExpAllSettings{}.*m)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        return ExpAllType::Text;
                    else if constexpr (std::is_same_v<T, bool>)
                        return ExpAllType::Flag;
                    else if constexpr (std::is_same_v<T, int>)
                        return ExpAllType::Integer;
                    else
                        return ExpAllType::Decimal;
                },
                e.member);
            out.push_back({e.name, type});
        }
        return out;
    }();
    return keys;
}

// A key that core's table does not hold gives an empty text, which the number conversions then
// turn into 0.
std::string ExpAllDefault(const std::string& key) {
    const std::optional<std::string_view> d = ini::DefaultOf(ini::expall::Section, key);
    return d ? std::string(*d) : std::string();
}

void SetExpAllValue(ExpAllSettings& settings, const std::string& key, const std::string& text) {
    const Entry* e = find(key);
    if (!e) return;
    // Looked up under the table's spelling of the name, not the caller's.
    const std::string fallback = ExpAllDefault(e->name);
    std::visit(
        [&](auto m) {
            using T = std::remove_cvref_t<decltype(settings.*m)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // Stored as it comes, even when empty; only the number fields fall back to the
                // default.
                settings.*m = text;
            } else if constexpr (std::is_same_v<T, bool>) {
                settings.*m = text == "1";
            } else if constexpr (std::is_same_v<T, int>) {
                // Three steps: the text if it is a number in range, else the default text, else 0.
                // "0" for LnsPerSht_PZ parses but lies outside 2 to 50, so the default is taken.
                // The default itself is not checked against the range.
                settings.*m =
                    inRange(strictInt(text), e->name).value_or(strictInt(fallback).value_or(0));
            } else {
                settings.*m = inRange(strictDecimal(text), e->name)
                                  .value_or(strictDecimal(fallback).value_or(0));
            }
        },
        e->member);
}

std::optional<ExpAllRange> ExpAllRangeOf(const std::string& key) {
    const Entry* e = find(key);
    if (!e || std::holds_alternative<std::string ExpAllSettings::*>(e->member) ||
        std::holds_alternative<bool ExpAllSettings::*>(e->member))
        return std::nullopt;
    // The tests below run on the table's spelling, so their prefixes must match it letter for
    // letter.
    const std::string k = e->name;
    auto starts = [&](const char* prefix) { return k.rfind(prefix, 0) == 0; };
    // The first match wins, so exact names stand before the prefixes that would also match them:
    // 40 is accepted for RowHeight_ZZ (10 to 50) but not for RowHeight_PZ (10 to 30). A new number
    // key that no test matches gets the closing 0 to 100.
    if (k == "ShtsPerPg_PZ") return ExpAllRange{1, 5};
    if (k == "LnsPerSht_PZ") return ExpAllRange{2, 50};
    if (starts("FontSize_")) return ExpAllRange{7, 12};
    if (k == "RowHeight_PZ") return ExpAllRange{10, 30};
    if (starts("RowHeight_")) return ExpAllRange{10, 50};
    if (k == "ColWidth_SL_PZ") return ExpAllRange{5, 15};
    if (k == "ColWidth_SL_MX_SL" || k == "ColWidth_DJ_MX_SL" || k == "ColWidth_JE_MX_SL")
        return ExpAllRange{6, 20};
    if (starts("ColWidth_")) return ExpAllRange{10, 50};
    if (starts("Dot")) return ExpAllRange{2, 4};
    return ExpAllRange{0, 100};  // LeftMargin_PZ, TopHeightPerSht_PZ
}

std::string ExpAllValueText(const ExpAllSettings& settings, const std::string& key) {
    const Entry* e = find(key);
    if (!e) return {};
    // The lambda names its return type because visit needs the same one for every alternative, and
    // the flag branch returns a literal.
    return std::visit(
        [&](auto m) -> std::string {
            using T = std::remove_cvref_t<decltype(settings.*m)>;
            if constexpr (std::is_same_v<T, std::string>)
                return settings.*m;
            else if constexpr (std::is_same_v<T, bool>)
                return settings.*m ? "1" : "0";
            else if constexpr (std::is_same_v<T, int>)
                return std::to_string(settings.*m);
            else
                return num::text15(settings.*m);
        },
        e->member);
}

void ReadExpAllSettings() {
    const std::string file = ExportIniFileName.empty() ? GetIniFileName() : ExportIniFileName;
    ExpAllSettings s;
    for (const Entry& e : entries())
        SetExpAllValue(s, e.name, IniReadSetting(file, ini::expall::Section, e.name));
    // Replaced in one go after every key is converted, so ExpAll never holds a half-read mix.
    ExpAll = s;
    // 5 lines per voucher give 13 rows.
    ExportVoucherBlockRows = ExpAll.LnsPerSht_PZ + 8;
}

void TakeExpFormatSettings(const std::map<std::string, std::string>& values) {
    // Starts from the current settings, so keys absent from the map keep their values; a key
    // present with a bad number takes its default, not its current value.
    ExpAllSettings s = ExpAll;
    for (const auto& [key, text] : values) SetExpAllValue(s, key, text);
    ExpAll = s;
    ExportVoucherBlockRows = ExpAll.LnsPerSht_PZ + 8;
}
