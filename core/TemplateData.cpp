/*
 * Reads the tab-separated template files of the accounting systems into memory and checks that
 * their contents fit together. The readers run ReadLines for header and field count, then turn
 * fields into typed values with the Field helpers, stopping at the first fault with a message that
 * names the place. LoadTemplateData calls the readers in order, systems first because charts and
 * rules hang on them. The Check functions work on data already read; they collect faults in a list
 * instead of stopping, and an empty list means none was found.
 */
#include "core/TemplateData.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/text/Gbk.h"

namespace tpl {

namespace {

// A header is compared byte for byte with the file's, and its tabs set the number of columns. The
// readers address fields by number, so a column added or moved here must be changed in the
// matching reader as well.
const char* const kSystemsHeader = "zdbh\txh\tmc\tzdLX\tkjgs\tbbXls\tbz\tmemo";
const char* const kChartHeader = "dm\tmc\tjc\tmj\tlb\tfx\tsx\thb\tbz";
const char* const kAuxHeader = "zdbh\tbh\tmc\tsx\txh\tbz";
const char* const kRulesHeader =
    "zdbh\txh\tbh\tLB\tzy0\tfjs\tiWhere\tiWhen\tbeginY\tbeginM\tendY\tendM\tkm_sp\tkm_sr\t"
    "km_cb\tkm_dj\ttoKjdm\ttoKjfx\ttoUseYe\tbz";
const char* const kRuleLinesHeader = "zdbh\tbh\tfromKjdm";
const char* const kTaxEntriesHeader =
    "zdbh\tbh\txh\tzy1\tcondi_if\tcondi_kjdmStr\tcondi_fetchMode\tcondi_calcMode\tcondi_p1\t"
    "condi_p2\tnum_kjdmStr\tnum_fetchMode\tnum_neg_is_0\tnum_calcMode\tnum_p1\tnum_p2\tnum_r1\t"
    "num_r2\tnum_r3\tnum_roundTo\tjf_Kjdm\tdf_Kjdm";
const char* const kBudgetRulesHeader =
    "zdbh\tbh\txh\taddMode\tpause\tzy0\tzy_yes1\tzy_yes2\tzy_no\tbz";
const char* const kBudgetRuleLinesHeader =
    "zdbh\tbh\txh\tjd\tkjdm\tfzdm1\tjd2\tkjdm2\tfzdm1_2\tje2Calc\tbz";
constexpr int kShortMin = -32768, kShortMax = 32767;

// One data line of a file, split at tabs, with what a message needs to name it.
struct Line {
    std::string file;
    int number = 0;
    std::vector<std::string> fields;
};

// Empty fields are kept: two tabs in a row give an empty field between them, and a trailing tab
// gives a last empty one. Rows whose optional last column is empty depend on this to reach the
// expected count. An empty text yields one empty field.
std::vector<std::string> SplitTabs(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = s.find('\t', start);
        out.push_back(s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Where(const Line& l, const char* column) {
    return l.file + " line " + std::to_string(l.number) + " column " + column + ": ";
}

// Reads a whole file into data lines. Blank lines and lines starting with '#' are
// skipped; the first other line must be the header, every data line must have as
// many fields as the header.
bool ReadLines(const std::string& path, const char* header, std::vector<Line>& out,
               std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::string name = BaseName(path);
    const size_t columns = SplitTabs(header).size();
    std::string text;
    bool headerSeen = false;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // The byte order mark has to go before the header comparison, or a file saved with one
        // would fail on its first line.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        // A '#' in the first position makes the whole line a comment, so a data row can't begin
        // with that character. A line of nothing but tabs is not blank and goes on to the field
        // count.
        if (text.empty() || text[0] == '#') continue;
        if (!headerSeen) {
            if (text != header) {
                error = name + " line " + std::to_string(number) + ": header must be \"" + header +
                        "\"";
                return false;
            }
            headerSeen = true;
            continue;
        }
        Line l{name, number, SplitTabs(text)};
        // This count is what lets the readers index l.fields without a bounds check of their own.
        if (l.fields.size() != columns) {
            error = name + " line " + std::to_string(number) + ": " +
                    std::to_string(l.fields.size()) + " fields, expected " +
                    std::to_string(columns);
            return false;
        }
        out.push_back(std::move(l));
    }
    if (!headerSeen) {
        error = name + ": no header line";
        return false;
    }
    return true;
}

// Characters of a UTF-8 text as Jet counts them for Text(n); -1 when the text is not
// valid UTF-8.
int CharCount(const std::string& s) {
    int n = 0;
    size_t pos = 0;
    while (pos < s.size()) {
        gbk::Char c = gbk::next(s, pos);
        // gbk::next hands back a byte that is not valid UTF-8 as a one-byte character with a code
        // point in DC00 to DCFF; a valid sequence can't give such a pair.
        if (c.cp >= 0xDC00 && c.cp <= 0xDCFF && c.utf8.size() == 1) return -1;
        // Beyond FFFF a character takes two UTF-16 units and counts twice: one ASCII letter, one
        // common Chinese character and one emoji make 1 + 1 + 2 = 4.
        n += c.cp > 0xFFFF ? 2 : 1;
    }
    return n;
}

// The tests run from encoding to presence to length, and out is written just on success. The width
// counts characters as CharCount does, not bytes. Required means not empty; a field of spaces
// passes.
bool TextField(const Line& l, size_t i, const char* column, int width, bool required,
               std::string& out, std::string& error) {
    const std::string& s = l.fields[i];
    int n = CharCount(s);
    if (n < 0) {
        error = Where(l, column) + "not valid UTF-8";
        return false;
    }
    if (required && s.empty()) {
        error = Where(l, column) + "required";
        return false;
    }
    if (n > width) {
        error = Where(l, column) + "longer than " + std::to_string(width) + " characters";
        return false;
    }
    out = s;
    return true;
}

bool IntField(const Line& l, size_t i, const char* column, int lo, int hi, int& out,
              std::string& error) {
    const std::string& s = l.fields[i];
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        error = Where(l, column) + "\"" + s + "\" is not a whole number";
        return false;
    }
    if (v < lo || v > hi) {
        error =
            Where(l, column) + s + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
        return false;
    }
    out = v;
    return true;
}

// from_chars ignores the locale, so the decimal sign is a point on whatever machine this runs:
// "1.5" is read, while "1,5" stops at the comma and is refused.
bool DoubleField(const Line& l, size_t i, const char* column, double& out, std::string& error) {
    const std::string& s = l.fields[i];
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
        error = Where(l, column) + "\"" + s + "\" is not a number";
        return false;
    }
    out = v;
    return true;
}

bool ShortField(const Line& l, size_t i, const char* column, int& out, std::string& error) {
    return IntField(l, i, column, kShortMin, kShortMax, out, error);
}

// Accepts 0 and 1 alone, so a stray 2 or -1 is reported as out of range rather than taken for
// true.
bool BoolField(const Line& l, size_t i, const char* column, bool& out, std::string& error) {
    int v = 0;
    if (!IntField(l, i, column, 0, 1, v, error)) return false;
    out = v == 1;
    return true;
}

bool IsDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string ChartFileName(int zdbh) { return "kjkmGL0_" + std::to_string(zdbh) + ".tsv"; }

// Turns a coding rule into the total code length at each level by adding up its digits: "4222"
// gives 4, 6, 8, 10. A rule has 2 to 8 digits, none of them 0, with a sum of at most 20, the width
// of a code column; "993" adds up to 21 and is refused. An empty result means the rule is not
// valid, which the callers test for.
std::vector<int> RuleLevelLengths(const std::string& kjgs) {
    std::vector<int> out;
    if (kjgs.size() < 2 || kjgs.size() > 8) return {};
    int sum = 0;
    for (char c : kjgs) {
        if (c < '1' || c > '9') return {};
        sum += c - '0';
        out.push_back(sum);
    }
    if (sum > 20) return {};
    return out;
}

// Rows are appended to out, and those before a faulty one stay in it. Beyond the field tests, a
// system needs a valid coding rule and a number of its own, since charts and rules are later filed
// under that number.
bool ReadSystemsFile(const std::string& path, std::vector<AccountingSystem>& out,
                     std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kSystemsHeader, lines, error)) return false;
    std::set<int> seen;
    for (const Line& l : lines) {
        AccountingSystem s;
        // The || chain stops at the first field that fails, so error keeps the message of the
        // leftmost bad column.
        if (!IntField(l, 0, "zdbh", 0, 255, s.zdbh, error) ||
            !TextField(l, 1, "xh", 8, false, s.xh, error) ||
            !TextField(l, 2, "mc", 50, true, s.mc, error) ||
            !IntField(l, 3, "zdLX", -32768, 32767, s.zdLX, error) ||
            !TextField(l, 4, "kjgs", 8, true, s.kjgs, error) ||
            !TextField(l, 5, "bbXls", 100, false, s.bbXls, error) ||
            !TextField(l, 6, "bz", 20, false, s.bz, error) ||
            !TextField(l, 7, "memo", 200, false, s.memo, error))
            return false;
        if (RuleLevelLengths(s.kjgs).empty()) {
            error = Where(l, "kjgs") + "\"" + s.kjgs + "\" is not a coding rule";
            return false;
        }
        if (!seen.insert(s.zdbh).second) {
            error = Where(l, "zdbh") + std::to_string(s.zdbh) + " repeated";
            return false;
        }
        out.push_back(std::move(s));
    }
    return true;
}

// The chart file has no system column; the caller passes the number and it is stamped on each
// account. Repeated codes, levels and parents are left to CheckChart, which has the coding rule
// they are judged by.
bool ReadChartFile(const std::string& path, int zdbh, std::vector<TemplateAccount>& out,
                   std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kChartHeader, lines, error)) return false;
    for (const Line& l : lines) {
        TemplateAccount a;
        a.zdbh = zdbh;
        if (!TextField(l, 0, "dm", 20, true, a.dm, error) ||
            !TextField(l, 1, "mc", 30, true, a.mc, error) ||
            !IntField(l, 2, "jc", 0, 255, a.jc, error) || !BoolField(l, 3, "mj", a.mj, error) ||
            !IntField(l, 4, "lb", 0, 255, a.lb, error) ||
            !IntField(l, 5, "fx", 0, 255, a.fx, error) ||
            !IntField(l, 6, "sx", 0, 255, a.sx, error) || !BoolField(l, 7, "hb", a.hb, error) ||
            !TextField(l, 8, "bz", 20, false, a.bz, error))
            return false;
        if (!IsDigits(a.dm)) {
            error = Where(l, "dm") + "\"" + a.dm + "\" is not a code of digits";
            return false;
        }
        out.push_back(std::move(a));
    }
    return true;
}

bool ReadAuxSubjectsFile(const std::string& path, std::vector<TemplateAuxSubject>& out,
                         std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kAuxHeader, lines, error)) return false;
    for (const Line& l : lines) {
        TemplateAuxSubject a;
        if (!IntField(l, 0, "zdbh", 0, 255, a.zdbh, error) ||
            !IntField(l, 1, "bh", 0, 255, a.bh, error) ||
            !TextField(l, 2, "mc", 50, true, a.mc, error) ||
            !IntField(l, 3, "sx", 0, 255, a.sx, error) ||
            !TextField(l, 4, "xh", 8, false, a.xh, error) ||
            !TextField(l, 5, "bz", 20, false, a.bz, error))
            return false;
        out.push_back(std::move(a));
    }
    return true;
}

// Proves just that the fields have the right form and fit their widths. LoadTemplateData then
// compares zdbh with the listed systems, and CheckRules judges the accounts and numbers against a
// chart.
bool ReadRulesFile(const std::string& path, std::vector<TemplateRule>& out, std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kRulesHeader, lines, error)) return false;
    for (const Line& l : lines) {
        TemplateRule r;
        if (!IntField(l, 0, "zdbh", 0, 255, r.zdbh, error) ||
            !ShortField(l, 1, "xh", r.xh, error) || !ShortField(l, 2, "bh", r.bh, error) ||
            !TextField(l, 3, "LB", 20, true, r.LB, error) ||
            !TextField(l, 4, "zy0", 40, true, r.zy0, error) ||
            !ShortField(l, 5, "fjs", r.fjs, error) ||
            !ShortField(l, 6, "iWhere", r.iWhere, error) ||
            !ShortField(l, 7, "iWhen", r.iWhen, error) ||
            !ShortField(l, 8, "beginY", r.beginY, error) ||
            !ShortField(l, 9, "beginM", r.beginM, error) ||
            !ShortField(l, 10, "endY", r.endY, error) ||
            !ShortField(l, 11, "endM", r.endM, error) ||
            !TextField(l, 12, "km_sp", 20, false, r.km_sp, error) ||
            !TextField(l, 13, "km_sr", 20, false, r.km_sr, error) ||
            !TextField(l, 14, "km_cb", 20, false, r.km_cb, error) ||
            !ShortField(l, 15, "km_dj", r.km_dj, error) ||
            !TextField(l, 16, "toKjdm", 20, false, r.toKjdm, error) ||
            !ShortField(l, 17, "toKjfx", r.toKjfx, error) ||
            !ShortField(l, 18, "toUseYe", r.toUseYe, error) ||
            !TextField(l, 19, "bz", 20, false, r.bz, error))
            return false;
        out.push_back(std::move(r));
    }
    return true;
}

bool ReadRuleLinesFile(const std::string& path, std::vector<TemplateRuleLine>& out,
                       std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kRuleLinesHeader, lines, error)) return false;
    for (const Line& l : lines) {
        TemplateRuleLine r;
        if (!IntField(l, 0, "zdbh", 0, 255, r.zdbh, error) ||
            !ShortField(l, 1, "bh", r.bh, error) ||
            !TextField(l, 2, "fromKjdm", 20, true, r.fromKjdm, error))
            return false;
        out.push_back(std::move(r));
    }
    return true;
}

// num_kjdmStr must be filled while condi_kjdmStr may be empty, matching CheckRules, which reads
// the condition list just when condi_if is 1.
bool ReadTaxEntriesFile(const std::string& path, std::vector<TemplateTaxEntry>& out,
                        std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kTaxEntriesHeader, lines, error)) return false;
    for (const Line& l : lines) {
        TemplateTaxEntry e;
        if (!IntField(l, 0, "zdbh", 0, 255, e.zdbh, error) ||
            !ShortField(l, 1, "bh", e.bh, error) || !ShortField(l, 2, "xh", e.xh, error) ||
            !TextField(l, 3, "zy1", 40, true, e.zy1, error) ||
            !ShortField(l, 4, "condi_if", e.condi_if, error) ||
            !TextField(l, 5, "condi_kjdmStr", 250, false, e.condi_kjdmStr, error) ||
            !ShortField(l, 6, "condi_fetchMode", e.condi_fetchMode, error) ||
            !ShortField(l, 7, "condi_calcMode", e.condi_calcMode, error) ||
            !DoubleField(l, 8, "condi_p1", e.condi_p1, error) ||
            !DoubleField(l, 9, "condi_p2", e.condi_p2, error) ||
            !TextField(l, 10, "num_kjdmStr", 250, true, e.num_kjdmStr, error) ||
            !ShortField(l, 11, "num_fetchMode", e.num_fetchMode, error) ||
            !ShortField(l, 12, "num_neg_is_0", e.num_neg_is_0, error) ||
            !ShortField(l, 13, "num_calcMode", e.num_calcMode, error) ||
            !DoubleField(l, 14, "num_p1", e.num_p1, error) ||
            !DoubleField(l, 15, "num_p2", e.num_p2, error) ||
            !DoubleField(l, 16, "num_r1", e.num_r1, error) ||
            !DoubleField(l, 17, "num_r2", e.num_r2, error) ||
            !DoubleField(l, 18, "num_r3", e.num_r3, error) ||
            !ShortField(l, 19, "num_roundTo", e.num_roundTo, error) ||
            !TextField(l, 20, "jf_Kjdm", 20, true, e.jf_Kjdm, error) ||
            !TextField(l, 21, "df_Kjdm", 20, true, e.df_Kjdm, error))
            return false;
        out.push_back(std::move(e));
    }
    return true;
}

bool ReadBudgetRulesFile(const std::string& path, std::vector<TemplateBudgetRule>& out,
                         std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kBudgetRulesHeader, lines, error)) return false;
    for (const Line& l : lines) {
        TemplateBudgetRule r;
        if (!IntField(l, 0, "zdbh", 0, 255, r.zdbh, error) ||
            !ShortField(l, 1, "bh", r.bh, error) || !ShortField(l, 2, "xh", r.xh, error) ||
            !ShortField(l, 3, "addMode", r.addMode, error) ||
            !BoolField(l, 4, "pause", r.pause, error) ||
            !TextField(l, 5, "zy0", 40, true, r.zy0, error) ||
            !TextField(l, 6, "zy_yes1", 10, false, r.zy_yes1, error) ||
            !TextField(l, 7, "zy_yes2", 10, false, r.zy_yes2, error) ||
            !TextField(l, 8, "zy_no", 10, false, r.zy_no, error) ||
            !TextField(l, 9, "bz", 20, false, r.bz, error))
            return false;
        out.push_back(std::move(r));
    }
    return true;
}

// The bounds 0..0 for fzdm1 and fzdm1_2 leave zero as the one value accepted. The budget half of a
// row may be empty at this stage; CheckBudgetRules decides whether the parts that are filled
// belong together.
bool ReadBudgetRuleLinesFile(const std::string& path, std::vector<TemplateBudgetRuleLine>& out,
                             std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kBudgetRuleLinesHeader, lines, error)) return false;
    for (const Line& l : lines) {
        TemplateBudgetRuleLine r;
        if (!IntField(l, 0, "zdbh", 0, 255, r.zdbh, error) ||
            !ShortField(l, 1, "bh", r.bh, error) || !ShortField(l, 2, "xh", r.xh, error) ||
            !TextField(l, 3, "jd", 6, true, r.jd, error) ||
            !TextField(l, 4, "kjdm", 20, true, r.kjdm, error) ||
            !IntField(l, 5, "fzdm1", 0, 0, r.fzdm1, error) ||
            !TextField(l, 6, "jd2", 6, false, r.jd2, error) ||
            !TextField(l, 7, "kjdm2", 20, false, r.kjdm2, error) ||
            !IntField(l, 8, "fzdm1_2", 0, 0, r.fzdm1_2, error) ||
            !TextField(l, 9, "je2Calc", 250, false, r.je2Calc, error) ||
            !TextField(l, 10, "bz", 20, false, r.bz, error))
            return false;
        out.push_back(std::move(r));
    }
    return true;
}

// Fills out from one folder. It is emptied at the start, so nothing of an earlier load remains;
// after false it may hold part of the data, and error says why. The Check functions are not called
// from here: success means that the files are well formed, not that the rules fit the charts.
bool LoadTemplateData(const std::string& folder, TemplateData& out, std::string& error) {
    out = TemplateData{};
    // An empty folder leaves the bare file names, which resolve against the working directory.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!ReadSystemsFile(base + kSystemsFile, out.systems, error)) return false;
    for (const AccountingSystem& s : out.systems) {
        std::vector<TemplateAccount>& chart = out.accounts[s.zdbh];
        if (!ReadChartFile(base + ChartFileName(s.zdbh), s.zdbh, chart, error)) return false;
    }
    if (!ReadAuxSubjectsFile(base + kAuxSubjectsFile, out.auxSubjects, error)) return false;
    std::vector<TemplateRule> rules;
    std::vector<TemplateRuleLine> lines;
    std::vector<TemplateTaxEntry> entries;
    if (!ReadRulesFile(base + kRulesFile, rules, error) ||
        !ReadRuleLinesFile(base + kRuleLinesFile, lines, error) ||
        !ReadTaxEntriesFile(base + kTaxEntriesFile, entries, error))
        return false;
    // Rule rows of a system not listed would never be offered: refuse them.
    auto listed = [&out, &error](int zdbh, const char* file) {
        for (const AccountingSystem& s : out.systems)
            if (s.zdbh == zdbh) return true;
        error =
            std::string(file) + ": system " + std::to_string(zdbh) + " is not in " + kSystemsFile;
        return false;
    };
    for (TemplateRule& r : rules) {
        if (!listed(r.zdbh, kRulesFile)) return false;
        out.rules[r.zdbh].rules.push_back(std::move(r));
    }
    for (TemplateRuleLine& l : lines) {
        if (!listed(l.zdbh, kRuleLinesFile)) return false;
        out.rules[l.zdbh].lines.push_back(std::move(l));
    }
    for (TemplateTaxEntry& e : entries) {
        if (!listed(e.zdbh, kTaxEntriesFile)) return false;
        out.rules[e.zdbh].entries.push_back(std::move(e));
    }
    // Budget rules stay in one list and don't go through the listed test; CheckBudgetRules demands
    // zdbh 0 of them.
    return ReadBudgetRulesFile(base + kBudgetRulesFile, out.budgetRules, error) &&
           ReadBudgetRuleLinesFile(base + kBudgetRuleLinesFile, out.budgetLines, error);
}

// Rules are checked first and their numbers gathered in bhs; then the lines, grouped by rule, are
// checked against chart and rules. A financial account has lb below 6, a budget account has lb
// above 6 and mj set; 6 itself fits neither side.
std::vector<std::string> CheckBudgetRules(const std::vector<TemplateAccount>& chart,
                                          const std::vector<TemplateBudgetRule>& rules,
                                          const std::vector<TemplateBudgetRuleLine>& lines) {
    std::vector<std::string> faults;
    std::map<std::string, const TemplateAccount*> byCode;
    for (const TemplateAccount& a : chart) byCode[a.dm] = &a;
    std::set<int> bhs;
    std::set<std::string> summaries;
    for (const TemplateBudgetRule& r : rules) {
        const std::string who = "rule " + std::to_string(r.bh) + ": ";
        if (r.zdbh != 0 || r.addMode != 0 || r.pause || r.xh != r.bh)
            faults.push_back(who + "zdbh, addMode and pause must be 0 and xh its bh");
        if (!bhs.insert(r.bh).second) faults.push_back(who + "bh repeated");
        if (!summaries.insert(r.zy0).second) faults.push_back(who + "zy0 repeated");
        // The size test comes first so that positions 0 to 3 exist. The pattern is one capital
        // letter, two digits, a space and at least one more byte, as in "A01 x".
        const bool coded = r.zy0.size() > 4 && r.zy0[0] >= 'A' && r.zy0[0] <= 'Z' &&
                           IsDigits(r.zy0.substr(1, 2)) && r.zy0[3] == ' ';
        if (!coded) faults.push_back(who + "zy0 \"" + r.zy0 + "\" does not begin with its code");
    }
    std::map<int, std::vector<const TemplateBudgetRuleLine*>> byRule;
    for (const TemplateBudgetRuleLine& l : lines) {
        if (!bhs.count(l.bh))
            faults.push_back("line of rule " + std::to_string(l.bh) + ": no such rule");
        // Grouping keeps the file order inside a rule, which the numbering test and the source
        // lists depend on. A line without its rule is grouped too, so its other faults are
        // reported in the same run.
        byRule[l.bh].push_back(&l);
    }
    for (const auto& [bh, rows] : byRule) {
        const std::string who = "rule " + std::to_string(bh) + " line ";
        std::vector<std::string> financial;
        for (size_t i = 0; i < rows.size(); ++i) {
            const TemplateBudgetRuleLine& l = *rows[i];
            const std::string at = who + std::to_string(l.xh) + ": ";
            // The index starts at 0 and xh at 1, so the third line of a rule must carry 3; a gap,
            // a repeat or rows out of order show up here.
            if (l.xh != int(i) + 1) faults.push_back(at + "lines not numbered 1 to n");
            if (l.zdbh != 0 || l.fzdm1 != 0 || l.fzdm1_2 != 0)
                faults.push_back(at + "zdbh, fzdm1 and fzdm1_2 must be 0");
            const auto fin = byCode.find(l.kjdm);
            if ((l.jd != "借" && l.jd != "贷") || fin == byCode.end() || fin->second->lb >= 6)
                faults.push_back(at + "financial side " + l.jd + " " + l.kjdm + " not valid");
            // Recorded even when the line is faulty, so that one bad account doesn't set off
            // further faults about the source lists.
            financial.push_back(l.kjdm);
            if (l.kjdm2.empty()) {
                if (!l.jd2.empty() || !l.je2Calc.empty())
                    faults.push_back(at + "direction or source without budget account");
                continue;
            }
            const auto budget = byCode.find(l.kjdm2);
            if ((l.jd2 != "借" && l.jd2 != "贷") || budget == byCode.end() ||
                budget->second->lb <= 6 || !budget->second->mj)
                faults.push_back(at + "budget side " + l.jd2 + " " + l.kjdm2 + " not valid");
        }
        // This is a second pass because a source list may name accounts of later lines, and
        // financial is not complete before this point.
        for (const TemplateBudgetRuleLine* l : rows) {
            if (l->je2Calc.empty()) continue;
            // The codes must be the rule's own, each once, in the order of its lines.
            size_t next = 0;
            std::string rest = l->je2Calc;
            for (;;) {
                const size_t comma = rest.find(',');
                const std::string code = rest.substr(0, comma);
                size_t found = next;
                while (found < financial.size() && financial[found] != code) ++found;
                if (found == financial.size()) {
                    faults.push_back(who + std::to_string(l->xh) + ": source \"" + l->je2Calc +
                                     "\" not the rule's codes in line order");
                    break;
                }
                next = found + 1;
                if (comma == std::string::npos) break;
                rest = rest.substr(comma + 1);
            }
        }
    }
    return faults;
}

// Checks one chart against its coding rule in two passes: the first indexes the codes and reports
// repeats, the second judges the accounts with that index. The index has to be complete first
// because parents and children may stand anywhere in the file.
std::vector<std::string> CheckChart(const std::string& kjgs,
                                    const std::vector<TemplateAccount>& chart) {
    std::vector<std::string> faults;
    const std::vector<int> levels = RuleLevelLengths(kjgs);
    if (levels.empty()) {
        faults.push_back("coding rule \"" + kjgs + "\" is not valid");
        return faults;
    }
    // Gives the level whose total length equals that of the code, counting from 1: under "4222"
    // eight digits are level 3, while seven fit none and give 0.
    auto levelOf = [&](const std::string& dm) {
        for (size_t i = 0; i < levels.size(); ++i)
            if (static_cast<int>(dm.size()) == levels[i]) return static_cast<int>(i) + 1;
        return 0;
    };
    std::map<std::string, const TemplateAccount*> byCode;
    for (const TemplateAccount& a : chart)
        if (!byCode.emplace(a.dm, &a).second) faults.push_back(a.dm + ": code repeated");

    int depreciation = 0;
    for (const TemplateAccount& a : chart) {
        const std::string& dm = a.dm;
        const int level = levelOf(dm);
        if (!IsDigits(dm)) faults.push_back(dm + ": code is not digits");
        if (level == 0) {
            faults.push_back(dm + ": length fits no level of the rule " + kjgs);
            // Without a level the remaining tests, those of the attributes included, are skipped
            // for this code.
            continue;
        }
        if (a.jc != level)
            faults.push_back(dm + ": jc " + std::to_string(a.jc) + ", level is " +
                             std::to_string(level));
        // Stays null at level 1 and when the first-level account is missing, which turns off the
        // comparison at the end of the loop.
        const TemplateAccount* top = nullptr;
        if (level > 1) {
            // levels counts from 0 and level from 1, so level - 2 is the parent's entry. Under
            // "4222" the code 10010203 is level 3: its parent is the first 6 digits, 100102, and
            // its level-1 account the first 4, 1001.
            const std::string parent = dm.substr(0, levels[level - 2]);
            if (!byCode.count(parent)) faults.push_back(dm + ": parent " + parent + " missing");
            auto it = byCode.find(dm.substr(0, levels[0]));
            if (it != byCode.end()) top = it->second;
        }
        // The next code in order is a child exactly when this one has children.
        auto next = byCode.upper_bound(dm);
        // If 1001 is followed by 100101, which is longer and begins with it, there is a child;
        // followed by 1002 there is none.
        const bool hasChild = next != byCode.end() && next->first.size() > dm.size() &&
                              next->first.compare(0, dm.size(), dm) == 0;
        // mj marks a leaf, so it must be the opposite of hasChild; equal values are the fault in
        // both directions.
        if (a.mj == hasChild)
            faults.push_back(
                dm + (a.mj ? ": mj set but it has children" : ": mj clear but it has no children"));
        // Values 0 to 5, 12, 13 and 15 pass; 6 to 11, 14 and those above 15 are reported.
        const bool budget = a.lb == 12 || a.lb == 13 || a.lb == 15;
        if (a.lb > 5 && !budget) faults.push_back(dm + ": lb " + std::to_string(a.lb));
        if (a.fx > 1) faults.push_back(dm + ": fx " + std::to_string(a.fx));
        if ((a.lb == 1 || a.lb == 2 || a.lb == 3) && a.fx != 1)
            faults.push_back(dm + ": category " + std::to_string(a.lb) + " must be credit");
        if ((a.lb == 4 || a.lb == 5) && a.fx != 0)
            faults.push_back(dm + ": category " + std::to_string(a.lb) + " must be debit");
        static const std::set<int> attributes{0, 1, 2, 3, 4, 5, 6, 7, 9, 13, 14};
        if (!attributes.count(a.sx)) faults.push_back(dm + ": sx " + std::to_string(a.sx));
        if (a.sx == 13) ++depreciation;
        // Sub-accounts share these three values with their first level. The comparison goes to the
        // top and not to the direct parent, so an account is judged independently of a faulty one
        // between them.
        if (top && (top->lb != a.lb || top->fx != a.fx || top->hb != a.hb))
            faults.push_back(dm + ": lb/fx/hb differ from its level-1 account " + top->dm);
    }
    if (depreciation > 1) faults.push_back("more than one account with sx 13");
    return faults;
}

namespace {

std::string RuleName(const TemplateRule& r) {
    return "rule " + std::to_string(r.bh) + " (" + r.zy0 + ")";
}

// The codes of a list "code,code,": false when it is not in that form.
bool SplitList(const std::string& text, std::vector<std::string>& codes) {
    codes.clear();
    // The closing comma is part of the form: "a,b," gives a and b, while "a,b" and empty text are
    // refused. It also guarantees that find in the loop meets a comma, so comma + 1 is a real
    // position.
    if (text.empty() || text.back() != ',') return false;
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        const std::string code = text.substr(start, comma - start);
        if (code.empty()) return false;
        codes.push_back(code);
        start = comma + 1;
    }
    return true;
}

}  // namespace

// Works in stages: index the rules by number, hang source lines and tax entries on them, judge
// each rule on its own, then test that the monthly rules cover the chart and that the generation
// order is right. Later stages use sourcesOf, entriesOf and monthlySources from the earlier ones,
// so the stages can't be swapped. LB "2" is a carry-forward rule and "6" a tax rule.
std::vector<std::string> CheckRules(const AccountingSystem& system,
                                    const std::vector<TemplateAccount>& chart,
                                    const TemplateRuleSet& set) {
    std::vector<std::string> faults;
    std::map<std::string, const TemplateAccount*> byCode;
    for (const TemplateAccount& a : chart) byCode.emplace(a.dm, &a);
    // The leaf of that code, or nullptr after a fault naming Who.
    auto leaf = [&](const std::string& code, const std::string& who) -> const TemplateAccount* {
        auto it = byCode.find(code);
        if (it == byCode.end()) {
            faults.push_back(who + ": account " + code + " is not in the chart");
            return nullptr;
        }
        if (!it->second->mj) {
            faults.push_back(who + ": account " + code + " is no leaf");
            return nullptr;
        }
        return it->second;
    };

    std::map<int, const TemplateRule*> byNumber;
    std::set<std::string> summaries;
    for (const TemplateRule& r : set.rules) {
        if (r.LB != "2" && r.LB != "6")
            faults.push_back(RuleName(r) + ": only carry-forward and tax rules are shipped");
        // With a repeated number the first rule stays in the index, so lines and entries are
        // matched to that one.
        if (!byNumber.emplace(r.bh, &r).second) faults.push_back(RuleName(r) + ": bh repeated");
        if (r.zy0.find_first_not_of(' ') == std::string::npos)
            faults.push_back(RuleName(r) + ": summary blank");
        else if (!summaries.insert(r.zy0).second)
            faults.push_back(RuleName(r) + ": summary repeated");
    }
    std::map<int, std::vector<std::string>> sourcesOf;
    for (const TemplateRuleLine& l : set.lines) {
        auto it = byNumber.find(l.bh);
        // A line that hangs on no rule, or on a tax rule, is left out of sourcesOf and so plays no
        // part in the later stages.
        if (it == byNumber.end() || it->second->LB != "2") {
            faults.push_back("line " + l.fromKjdm + " of bh " + std::to_string(l.bh) +
                             ": no carry-forward rule of that number");
            continue;
        }
        sourcesOf[l.bh].push_back(l.fromKjdm);
    }
    std::map<int, int> entriesOf;
    for (const TemplateTaxEntry& e : set.entries) {
        auto it = byNumber.find(e.bh);
        if (it == byNumber.end() || it->second->LB != "6") {
            faults.push_back("sub-entry " + e.zy1 + " of bh " + std::to_string(e.bh) +
                             ": no tax rule of that number");
            continue;
        }
        // Counted before its accounts are checked: a faulty sub-entry still keeps its rule from
        // being reported as having none.
        ++entriesOf[e.bh];
        const std::string who = RuleName(*it->second) + " sub-entry " + e.zy1;
        // leaf is called for the fault it may add; the account it returns isn't needed.
        leaf(e.jf_Kjdm, who);
        leaf(e.df_Kjdm, who);
        std::vector<std::pair<const std::string*, const char*>> lists = {{&e.num_kjdmStr, "num"}};
        if (e.condi_if == 1) lists.push_back({&e.condi_kjdmStr, "condition"});
        for (const auto& [text, kind] : lists) {
            std::vector<std::string> codes;
            if (!SplitList(*text, codes)) {
                faults.push_back(who + ": " + kind + " list \"" + *text +
                                 "\" is not \"code,\" form");
                continue;
            }
            if (codes.size() > 29 || CharCount(*text) > 250)
                faults.push_back(who + ": " + kind +
                                 " list longer than 29 codes or 250 characters");
            // Looks for presence alone and not through leaf, so a list may name an account that
            // has sub-accounts.
            for (const std::string& c : codes)
                if (!byCode.count(c))
                    faults.push_back(who + ": account " + c + " is not in the chart");
        }
    }

    std::set<std::string> monthlySources;
    for (const TemplateRule& r : set.rules) {
        if (r.LB == "6") {
            if (!entriesOf.count(r.bh)) faults.push_back(RuleName(r) + ": no sub-entry");
            continue;
        }
        if (r.LB != "2") continue;
        // operator[] adds an empty list for a rule without lines, which the next test then
        // reports.
        const std::vector<std::string>& sources = sourcesOf[r.bh];
        if (sources.empty()) faults.push_back(RuleName(r) + ": no source account");
        if (r.toKjfx != 0 && r.toKjfx != 1)
            faults.push_back(RuleName(r) + ": toKjfx " + std::to_string(r.toKjfx));
        if (r.toUseYe < 0 || r.toUseYe > 2)
            faults.push_back(RuleName(r) + ": toUseYe " + std::to_string(r.toUseYe));
        if (r.bz != "0" && r.bz != "1" && r.bz != "2")
            faults.push_back(RuleName(r) + ": bz \"" + r.bz + "\"");
        if (r.iWhere != 0) faults.push_back(RuleName(r) + ": iWhere " + std::to_string(r.iWhere));
        const TemplateAccount* target = leaf(r.toKjdm, RuleName(r) + " target");
        std::set<std::string> seen;
        bool income = false, expenses = false;
        for (const std::string& code : sources) {
            if (!seen.insert(code).second)
                faults.push_back(RuleName(r) + ": source " + code + " repeated");
            const TemplateAccount* source = leaf(code, RuleName(r) + " source");
            if (!source) continue;
            income |= source->lb == 3;
            expenses |= source->lb == 5;
        }
        // Equity takes income on the credit side and expenses on the debit side. As toKjfx holds
        // one value, a rule with sources of both categories into an lb 2 target breaks one of the
        // two tests: 1 fails for expenses, 0 for income. The two categories therefore need
        // separate rules.
        if (target && target->lb == 2 && income && r.toKjfx != 1)
            faults.push_back(RuleName(r) + ": income must be credited to the equity target");
        if (target && target->lb == 2 && expenses && r.toKjfx != 0)
            faults.push_back(RuleName(r) + ": expenses must be debited to the equity target");
        if (r.iWhen == 0) monthlySources.insert(sources.begin(), sources.end());
    }

    // Leaves of lb 3 and 5 must be the source of a rule with iWhen 0, or their balance would stay
    // behind at the monthly transfer. A set without rules isn't held to this.
    if (!set.rules.empty())
        for (const TemplateAccount& a : chart) {
            if (!a.mj || (a.lb != 3 && a.lb != 5)) continue;
            // Adjustment accounts, known by either of these texts in the name, need no monthly
            // rule.
            if (a.mc.find("损益调整") != std::string::npos ||
                a.mc.find("利润调整") != std::string::npos)
                continue;
            if (!monthlySources.count(a.dm))
                faults.push_back(a.dm + " " + a.mc + ": carried forward by no monthly rule");
        }

    // Generation order: xh, LB, bh.
    std::vector<const TemplateRule*> order;
    for (const TemplateRule& r : set.rules) order.push_back(&r);
    // xh decides first: xh 1, bh 7 runs before xh 2, bh 3. LB is text and compares as such. The
    // stable sort keeps file order where even bh is equal.
    std::stable_sort(order.begin(), order.end(), [](const TemplateRule* a, const TemplateRule* b) {
        return std::tie(a->xh, a->LB, a->bh) < std::tie(b->xh, b->LB, b->bh);
    });
    std::map<int, size_t> position;
    for (size_t i = 0; i < order.size(); ++i) position[order[i]->bh] = i;
    auto targetLb = [&byCode](const TemplateRule& r) {
        // -1 stands for a target that is not in the chart, so it counts as a category other than
        // equity.
        auto it = byCode.find(r.toKjdm);
        return it == byCode.end() ? -1 : it->second->lb;
    };
    if (system.zdLX != 1) {
        // Remembers the latest rule into equity met so far. From then on a carry-forward rule into
        // another category is a fault: for targets of lb 4, 2, 4 in generation order the third is
        // reported, naming the second.
        const TemplateRule* equity = nullptr;
        for (const TemplateRule* r : order) {
            if (r->LB != "2") continue;
            if (targetLb(*r) == 2)
                equity = r;
            else if (equity)
                faults.push_back(RuleName(*r) + ": into another category after " +
                                 RuleName(*equity) + " into equity");
        }
    }
    // Compares the carry-forward rules in pairs. If a feeder posts into an account that another
    // rule carries on, the feeder has to run first, or its amount would miss that transfer. With
    // the feeder at position 4 and the rule at 2 a fault is added; the reverse passes.
    for (const TemplateRule& r : set.rules) {
        if (r.LB != "2") continue;
        for (const TemplateRule& feeder : set.rules) {
            if (feeder.LB != "2" || &feeder == &r) continue;
            const std::vector<std::string>& sources = sourcesOf[r.bh];
            if (std::find(sources.begin(), sources.end(), feeder.toKjdm) == sources.end()) continue;
            if (position[feeder.bh] > position[r.bh])
                faults.push_back(RuleName(r) + ": comes before " + RuleName(feeder) +
                                 ", which carries into its source " + feeder.toKjdm);
        }
    }
    return faults;
}

}  // namespace tpl
