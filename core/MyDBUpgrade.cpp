#include "core/MyDBUpgrade.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/IniKeys.h"
#include "core/MyFiles.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

namespace {

// Wildcard match as the file system's search did it: '*' and '?' and no case.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    auto eq = [](char a, char b) {
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
        return a == b;
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || eq(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> entriesMatching(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (wildcardMatch(pattern, name)) out.push_back(name);
    }
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return gbk::compareBytes(a, b) < 0; });
    return out;
}

// Copy, replacing a target of the same name; the source goes only after a good copy.
// Folders are never moved.
void moveFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return;
    // A database file is whole only with its connection closed.
    db::Database::close(from);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return;
    fs::remove(from, ec);
}

}  // namespace

bool MigrateDataFolders() {
    struct Step {
        const char* folder;
        std::vector<std::string> patterns;
    };
    // Workbooks are .xlsx here; old folders may still hold .xls ones.
    const Step steps[] = {
        {"sysdata", {"*.mdb", "*.ldb", "bbdy_zd*.xls", "bbdy_zd*.xlsx", "报表定义_*.xls", "报表定义_*.xlsx"}},
        {"报表", {"报表_帐套*.xls", "报表_帐套*.xlsx"}},
        {"快捷报表", {"快捷表_*.xls", "快捷表_*.xlsx"}},
        {"其他", {"*"}},
    };
    const std::string root = WithSlash(DataRootDir);
    // The running program stays where it is, whatever its name: unlike a locked file
    // on other systems, moving it here would succeed and break the installation.
    const std::string self = ProgramFilePath();
    for (int i = 0; i < 4; ++i) {
        const Step& step = steps[i];
        std::string target = root + step.folder;
        std::error_code ec;
        if (fs::exists(target, ec) || !FindInFolderNoCase(root, step.folder).empty()) continue;
        fs::create_directories(target, ec);
        if (ec || !fs::is_directory(target)) continue;
        for (const auto& pattern : step.patterns) {
            for (const auto& name : entriesMatching(root, pattern)) {
                if (i == 3) {
                    std::string lower = gbk::asciiLower(name);
                    if (lower == "cw.ini" || lower == "zanfeld.exe" || lower == "zanfeld") continue;
                    if (root + name == self) continue;
                }
                moveFile(root + name, target + "/" + name);
            }
        }
    }
    return true;
}

namespace {
// Blanks and control characters around a cw.ini value carry no meaning.
std::string trimIniValue(const std::string& v) {
    size_t b = 0, e = v.size();
    while (b < e && static_cast<unsigned char>(v[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= ' ') --e;
    return v.substr(b, e - b);
}
}  // namespace

bool UpgradeDatabases() {
    const std::string iniName = WithSlash(DataRootDir) + "cw.ini";
    const std::string flag = trimIniValue(IniReadString(iniName, ini::general::Section, ini::general::Upgrade, "0"));
    const std::string ver = trimIniValue(IniReadString(iniName, ini::general::Section, ini::general::Ver, "0"));
    if (flag == "0" && ver == "94") return true;
    // The steps follow; until they are in, an asked-for upgrade is not claimed done.
    return false;
}
