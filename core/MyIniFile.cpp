#include "core/MyIniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

namespace {

std::string programFileOverride;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
};

// The file as lines. A byte-order mark is kept apart (and written back); a line ends at
// CR LF, LF or a CR alone, as editors read it.
struct IniText {
    std::string bom;
    std::vector<Line> lines;
};

bool readText(const std::string& fileName, IniText& ini) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string all = ss.str();
    size_t pos = 0;
    if (std::string_view(all).starts_with(kBom)) {
        ini.bom = kBom;
        pos = kBom.size();
    }
    while (pos < all.size()) {
        size_t brk = all.find_first_of("\r\n", pos);
        Line line;
        if (brk == std::string::npos) {
            line.text = all.substr(pos);
            pos = all.size();
        } else {
            line.text = all.substr(pos, brk - pos);
            size_t len = all.compare(brk, 2, "\r\n") == 0 ? 2 : 1;
            line.end = all.substr(brk, len);
            pos = brk + len;
        }
        ini.lines.push_back(std::move(line));
    }
    return true;
}

std::string render(const IniText& ini) {
    std::string all = ini.bom;
    for (const auto& l : ini.lines) all += l.text + l.end;
    return all;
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
    if (v.size() >= 2 &&
        ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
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

// A name or value that would write other lines than its own: a line break anywhere, a
// "]" in a section name, a "=" in a key, a key that would read as a comment or a header.
bool writable(const std::string& section, const std::string& ident, const std::string& value) {
    auto breaks = [](std::string_view s) {
        return s.find_first_of("\r\n") != std::string_view::npos;
    };
    std::string_view sec = gbk::trimView(section), key = gbk::trimView(ident);
    if (sec.empty() || breaks(sec) || sec.find(']') != std::string_view::npos) return false;
    if (key.empty() || breaks(key) || key.find('=') != std::string_view::npos) return false;
    if (key.front() == ';' || key.front() == '[') return false;
    return !breaks(value);
}

// The file a write replaces: a symbolic link is followed to its target, so the link stays.
std::string writeTarget(const std::string& fileName) {
    fs::path p = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

// Held while a copy of the program reads, changes and replaces the file, so that two
// copies writing at once each see the other's keys. The lock is on a side file: the
// settings file itself is replaced by every write, and a lock on the replaced file
// would hold nothing.
class WriteLock {
public:
    explicit WriteLock(const std::string& target) {
        const std::string name = IniWriteLockPath(target);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes the new text beside the target under a name of this writer's own and puts it in
// the target's place in one step: a reader sees the old file or the new one, never a part,
// and the live file is never emptied. The replacement keeps the old file's mode and owner.
bool replaceFile(const std::string& target, const std::string& content) {
    struct stat old {};
    bool existed = ::stat(target.c_str(), &old) == 0;
    // A read-only file stays read-only: refuse as the system would.
    if (existed && (old.st_mode & S_IWUSR) == 0) return false;

    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = target + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;
    // On disk before it takes the old file's place: after a crash the file is the old one
    // or the new one, never an empty one (the database passwords live here too).
    bool ok = writeAll(fd, content) && ::fdatasync(fd) == 0;
    if (ok && existed) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        if (ok && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
            (void)!::fchown(fd, old.st_uid, old.st_gid);  // only an administrator can; fine if not
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

void reportWriteFailure(const std::string& fileName) {
    ShowMsg("配置文件" + fileName +
            " 无法写入！\n\n请检查该文件及其所在的文件夹是否为只读，改为可写后再试。");
}

// Read, change and replace under the lock. change() edits the text and says whether
// there is anything to write.
template <class Change>
bool modify(const std::string& fileName, Change change) {
    std::string target = writeTarget(fileName);
    WriteLock lock(target);
    if (!lock.held()) {
        reportWriteFailure(fileName);
        return false;
    }
    IniText ini;
    std::error_code ec;
    if (!readText(target, ini) && fs::exists(target, ec)) {
        // A file that cannot be read is not replaced by one holding only this key.
        reportWriteFailure(fileName);
        return false;
    }
    if (!change(ini)) return true;
    if (!replaceFile(target, render(ini))) {
        reportWriteFailure(fileName);
        return false;
    }
    return true;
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

bool IniValueExists(const std::string& fileName, const std::string& section,
                    const std::string& ident) {
    IniText ini;
    if (!readText(fileName, ini)) return false;
    return locate(ini.lines, section, ident).keyLine >= 0;
}

std::string IniReadString(const std::string& fileName, const std::string& section,
                          const std::string& ident, const std::string& defaultValue) {
    IniText ini;
    if (!readText(fileName, ini)) return defaultValue;
    Found f = locate(ini.lines, section, ident);
    if (f.keyLine < 0) return defaultValue;
    if (gbk::byteLength(f.value) > 2047) return gbk::byteSlice(f.value, 0, 2047);
    return f.value;
}

bool IniWriteString(const std::string& fileName, const std::string& section,
                    const std::string& ident, const std::string& value) {
    if (!writable(section, ident, value)) {
        ShowMsg("配置项[" + section + "] " + ident + " 的值含有换行或名称不合格式，未写入配置文件" +
                fileName + "。");
        return false;
    }
    return modify(fileName, [&](IniText& ini) {
        std::vector<Line>& lines = ini.lines;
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
            if (lines[at - 1].end.empty()) lines[at - 1].end = end;  // a last line without its end
            lines.insert(lines.begin() + at, Line{key + "=" + value, end});
        } else {
            if (!lines.empty() && lines.back().end.empty()) lines.back().end = end;
            lines.push_back(Line{"[" + gbk::trim(section) + "]", end});
            lines.push_back(Line{key + "=" + value, end});
        }
        return true;
    });
}

bool IniDeleteKey(const std::string& fileName, const std::string& section,
                  const std::string& ident) {
    // Nothing to delete: the file is left alone, not even locked.
    if (!IniValueExists(fileName, section, ident)) return true;
    return modify(fileName, [&](IniText& ini) {
        Found f = locate(ini.lines, section, ident);
        if (f.keyLine < 0) return false;  // another copy deleted it meanwhile
        ini.lines.erase(ini.lines.begin() + f.keyLine);
        return true;
    });
}

std::string IniWriteLockPath(const std::string& fileName) { return fileName + ".lock"; }

std::string DefaultIniText() {
    const std::string crlf = "\r\n";
    std::string t;
    for (const char* line :
         {"[general]", "ver=94", "", ";upgrade=9", "", "[baseParameters]", "", "[Agent]", "",
          "[exitExe]", "exe1=360Tray.exe", "pmp1=360", "exe2=QQPCTray.exe", "pmp2=电脑管家", "",
          "[RunParams]", "ShowMultiJD=1", "CheckMultiJD=1", ""})
        t += std::string(line) + crlf;
    t += "[Screen]\n";
    for (const char* line : {"", "Fit2Screen=1", "WhichMode=1", "", "[Temp]", "", "[DbPassword]",
                             "cwSys=7458603962", "cwFrm=4970285476", "cwWrk=5860749247", ""})
        t += std::string(line) + crlf;
    return t;
}
