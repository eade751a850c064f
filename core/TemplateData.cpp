#include "core/TemplateData.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/text/Gbk.h"

namespace tpl {

namespace {

const char* const kSystemsHeader = "zdbh\txh\tmc\tzdLX\tkjgs\tbbXls\tbz\tmemo";
const char* const kChartHeader = "dm\tmc\tjc\tmj\tlb\tfx\tsx\thb\tbz";
const char* const kAuxHeader = "zdbh\tbh\tmc\tsx\txh\tbz";

// One data line of a file, split at tabs, with what a message needs to name it.
struct Line {
    std::string file;
    int number = 0;
    std::vector<std::string> fields;
};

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
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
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
        if (c.cp >= 0xDC00 && c.cp <= 0xDCFF && c.utf8.size() == 1) return -1;
        n += c.cp > 0xFFFF ? 2 : 1;
    }
    return n;
}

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

bool ReadSystemsFile(const std::string& path, std::vector<AccountingSystem>& out,
                     std::string& error) {
    std::vector<Line> lines;
    if (!ReadLines(path, kSystemsHeader, lines, error)) return false;
    std::set<int> seen;
    for (const Line& l : lines) {
        AccountingSystem s;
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

bool LoadTemplateData(const std::string& folder, TemplateData& out, std::string& error) {
    out = TemplateData{};
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!ReadSystemsFile(base + kSystemsFile, out.systems, error)) return false;
    for (const AccountingSystem& s : out.systems) {
        std::vector<TemplateAccount>& chart = out.accounts[s.zdbh];
        if (!ReadChartFile(base + ChartFileName(s.zdbh), s.zdbh, chart, error)) return false;
    }
    return ReadAuxSubjectsFile(base + kAuxSubjectsFile, out.auxSubjects, error);
}

std::vector<std::string> CheckChart(const std::string& kjgs,
                                    const std::vector<TemplateAccount>& chart) {
    std::vector<std::string> faults;
    const std::vector<int> levels = RuleLevelLengths(kjgs);
    if (levels.empty()) {
        faults.push_back("coding rule \"" + kjgs + "\" is not valid");
        return faults;
    }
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
            continue;
        }
        if (a.jc != level)
            faults.push_back(dm + ": jc " + std::to_string(a.jc) + ", level is " +
                             std::to_string(level));
        const TemplateAccount* top = nullptr;
        if (level > 1) {
            const std::string parent = dm.substr(0, levels[level - 2]);
            if (!byCode.count(parent)) faults.push_back(dm + ": parent " + parent + " missing");
            auto it = byCode.find(dm.substr(0, levels[0]));
            if (it != byCode.end()) top = it->second;
        }
        // The next code in order is a child exactly when this one has children.
        auto next = byCode.upper_bound(dm);
        const bool hasChild = next != byCode.end() && next->first.size() > dm.size() &&
                              next->first.compare(0, dm.size(), dm) == 0;
        if (a.mj == hasChild)
            faults.push_back(
                dm + (a.mj ? ": mj set but it has children" : ": mj clear but it has no children"));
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
        if (top && (top->lb != a.lb || top->fx != a.fx || top->hb != a.hb))
            faults.push_back(dm + ": lb/fx/hb differ from its level-1 account " + top->dm);
    }
    if (depreciation > 1) faults.push_back("more than one account with sx 13");
    return faults;
}

}  // namespace tpl
