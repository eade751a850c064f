#include "core/MyIniFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

namespace {

std::string programFileOverride;

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
};

bool readLines(const std::string& fileName, std::vector<Line>& lines) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string all = ss.str();
    size_t pos = 0;
    while (pos < all.size()) {
        size_t nl = all.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = all.substr(pos);
            pos = all.size();
        } else {
            line.text = all.substr(pos, nl - pos);
            line.end = "\n";
            pos = nl + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.end = "\r" + line.end;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

// Section name of a header line, or false.
bool sectionOf(const std::string& text, std::string& name) {
    std::string_view t = gbk::trimView(text);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = gbk::trim(t.substr(1, close - 1));
    return true;
}

// Key and value of an entry line, or false (comments and blank lines are no entries).
bool entryOf(const std::string& text, std::string& key, std::string& value) {
    std::string_view t = gbk::trimView(text);
    if (t.empty() || t.front() == ';') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = gbk::trim(t.substr(0, eq));
    std::string v = gbk::trim(t.substr(eq + 1));
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    value = v;
    return !key.empty();
}

struct Found {
    int sectionLine = -1;  // header line of the first matching section
    int sectionEnd = -1;   // first line after the section
    int keyLine = -1;
    std::string value;
};

Found locate(const std::vector<Line>& lines, const std::string& section, const std::string& ident) {
    Found f;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string name;
        if (sectionOf(lines[i].text, name)) {
            if (f.sectionLine >= 0) {
                f.sectionEnd = i;
                break;
            }
            if (gbk::equalNoCase(name, gbk::trimView(section))) f.sectionLine = i;
            continue;
        }
        if (f.sectionLine < 0 || f.keyLine >= 0) continue;
        std::string key, value;
        if (entryOf(lines[i].text, key, value) && gbk::equalNoCase(key, gbk::trimView(ident))) {
            f.keyLine = i;
            f.value = value;
        }
    }
    if (f.sectionLine >= 0 && f.sectionEnd < 0) f.sectionEnd = static_cast<int>(lines.size());
    return f;
}

std::string dominantEnd(const std::vector<Line>& lines) {
    for (const auto& l : lines)
        if (!l.end.empty()) return l.end;
    return "\r\n";
}

bool writeLines(const std::string& fileName, const std::vector<Line>& lines) {
    std::string all;
    for (const auto& l : lines) all += l.text + l.end;
    // Write beside the file and swap, so a failed write leaves the old file whole; where
    // the folder refuses new files, write in place.
    std::string tmp = fileName + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out) {
            out << all;
            out.flush();
            if (out.good()) {
                out.close();
                std::error_code ec;
                if (fs::exists(fileName)) {
                    // A read-only file stays read-only: refuse as the system would.
                    auto perms = fs::status(fileName, ec).permissions();
                    if (!ec && (perms & fs::perms::owner_write) == fs::perms::none) {
                        fs::remove(tmp, ec);
                        return false;
                    }
                }
                fs::rename(tmp, fileName, ec);
                if (!ec) return true;
            }
        }
        std::error_code ec;
        fs::remove(tmp, ec);
    }
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << all;
    out.flush();
    return out.good();
}

void reportWriteFailure(const std::string& fileName) {
    ShowMsg("配置文件" + fileName + " 无法写入！\n\n请检查该文件及其所在的文件夹是否为只读，改为可写后再试。");
}

}  // namespace

std::string ProgramFilePath() {
    if (!programFileOverride.empty()) return programFileOverride;
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

void SetProgramFilePath(const std::string& path) { programFileOverride = path; }

std::string GetIniFileName() {
    std::string path = ProgramFilePath();
    size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "cw.ini";
}

bool IniFileExists(bool showMsg) {
    std::string path = GetIniFileName();
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return true;
    if (showMsg) ShowMsg("配置文件" + path + " 文件不存在！");
    return false;
}

bool IniValueExists(const std::string& fileName, const std::string& section, const std::string& ident) {
    std::vector<Line> lines;
    if (!readLines(fileName, lines)) return false;
    return locate(lines, section, ident).keyLine >= 0;
}

std::string IniReadString(const std::string& fileName, const std::string& section,
                          const std::string& ident, const std::string& defaultValue) {
    std::vector<Line> lines;
    if (!readLines(fileName, lines)) return defaultValue;
    Found f = locate(lines, section, ident);
    if (f.keyLine < 0) return defaultValue;
    if (gbk::byteLength(f.value) > 2047) return gbk::byteSlice(f.value, 0, 2047);
    return f.value;
}

bool IniWriteString(const std::string& fileName, const std::string& section,
                    const std::string& ident, const std::string& value) {
    std::vector<Line> lines;
    readLines(fileName, lines);
    std::string end = dominantEnd(lines);
    Found f = locate(lines, section, ident);
    std::string key = gbk::trim(ident);
    if (f.keyLine >= 0) {
        std::string oldKey, oldValue;
        entryOf(lines[f.keyLine].text, oldKey, oldValue);
        lines[f.keyLine].text = oldKey + "=" + value;
    } else if (f.sectionLine >= 0) {
        // After the section's last entry, before the blank lines that end it.
        int at = f.sectionEnd;
        while (at - 1 > f.sectionLine && gbk::trimView(lines[at - 1].text).empty()) --at;
        lines.insert(lines.begin() + at, Line{key + "=" + value, end});
    } else {
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = end;
        lines.push_back(Line{"[" + gbk::trim(section) + "]", end});
        lines.push_back(Line{key + "=" + value, end});
    }
    if (!writeLines(fileName, lines)) {
        reportWriteFailure(fileName);
        return false;
    }
    return true;
}

bool IniDeleteKey(const std::string& fileName, const std::string& section, const std::string& ident) {
    std::vector<Line> lines;
    if (!readLines(fileName, lines)) return true;
    Found f = locate(lines, section, ident);
    if (f.keyLine < 0) return true;
    lines.erase(lines.begin() + f.keyLine);
    if (!writeLines(fileName, lines)) {
        reportWriteFailure(fileName);
        return false;
    }
    return true;
}

std::string DefaultIniText() {
    const std::string crlf = "\r\n";
    std::string t;
    for (const char* line : {"[general]", "ver=94", "", ";upgrade=9", "", "[baseParameters]", "",
                             "[Agent]", "", "[exitExe]", "exe1=360Tray.exe", "pmp1=360",
                             "exe2=QQPCTray.exe", "pmp2=电脑管家", "", "[RunParams]",
                             "ShowMultiJD=1", "CheckMultiJD=1", ""})
        t += std::string(line) + crlf;
    t += "[Screen]\n";
    for (const char* line : {"", "Fit2Screen=1", "WhichMode=1", "", "[Temp]", "", "[DbPassword]",
                             "cwSys=7458603962", "cwFrm=4970285476", "cwWrk=5860749247", ""})
        t += std::string(line) + crlf;
    return t;
}
