/*
 * Looks into installation folders and creates desktop links for the installer. ReadFileVersion
 * scans a program file for a marker followed by its version, and the folder queries recognize
 * account sets and the system database by file name, ignoring ASCII case. CreateShellLink has
 * DesktopEntryText compose the entry, writes it to a temporary file and renames that into place.
 * The functions share no changing state and report failure through their results: zeros, false or
 * an empty string.
 */
#include "setup/SetupFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QStandardPaths>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/MyPubStatus.h"
#include "platform/winapi/Process.h"

namespace fs = std::filesystem;

// The version follows the colon directly, as in "KORVEL-PROGRAM-VERSION:3.94.6".
const char* const ProgramVersionMarker = "KORVEL-PROGRAM-VERSION:";

namespace {

// Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 names compare exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
    return true;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           startsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Parses "3.94.6" after the marker; false when no digit follows it (the search text in a
// program that looks for markers is followed by its terminating zero).
bool parseVersion(std::string_view text, uint16_t (&parts)[4]) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    size_t i = 0;
    // Parts that are not given keep the caller's values: "3.94.6" fills 3, 94 and 6 and leaves the
    // fourth at zero. Anything after a fourth part is ignored.
    for (int part = 0; part < 4 && i < text.size(); ++part) {
        uint32_t value = 0;
        bool digits = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Capping at every digit keeps the value within uint16_t and the multiplication from
            // overflowing: 70000 becomes 65535.
            value = std::min<uint32_t>(value * 10 + uint32_t(text[i] - '0'), 65535);
            digits = true;
            ++i;
        }
        if (!digits) break;
        parts[part] = uint16_t(value);
        if (i >= text.size() || text[i] != '.') break;
        ++i;
    }
    return true;
}

std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A text value of a desktop entry: backslash and line ends escaped.
std::string entryValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    // Desktop entries ignore blanks after the '=', so a leading space has to be written as \s to
    // survive.
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
    return out;
}

// One argument of Exec: quoted, with the characters the quoting rules reserve escaped
// and a percent sign doubled, so no path is taken for a field code.
std::string execArgument(const std::string& arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool isAccountSetName(const std::string& name) {
    // "cw" and ".mdb" make six characters, so a longer name has at least one between them and
    // name[2] can be read. The digit 1 to 9 keeps cwSys.mdb and cwWrk.mdb from counting as account
    // sets, while cw1.mdb and cw11.mdb do.
    return name.size() > 6 && startsWithNoCase(name, "cw") && name[2] >= '1' && name[2] <= '9' &&
           endsWithNoCase(name, ".mdb");
}

bool holdsFileNamedNoCase(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string n = entry.path().filename().string();
        // Equal length plus a matching prefix means the whole name matches. A folder that cannot
        // be opened yields no entries, and so false.
        if (n.size() == name.size() && startsWithNoCase(n, name) && entry.is_regular_file(ec))
            return true;
    }
    return false;
}

}  // namespace

void ReadFileVersion(const std::string& path, uint16_t& major, uint16_t& minor, uint16_t& release,
                     uint16_t& build) {
    major = minor = release = build = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string_view marker(ProgramVersionMarker);
    // Read in blocks that overlap by the marker and its version, so none is cut apart.
    const size_t keep = marker.size() + 24;
    std::string window;
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        // A read error other than an interruption counts as the end of the file; what is already
        // in the window is still searched.
        const bool end = n <= 0;
        if (!end) window.append(block, size_t(n));
        size_t from = 0;
        for (;;) {
            const size_t at = window.find(marker, from);
            if (at == std::string::npos) break;
            const std::string_view rest = std::string_view(window).substr(at + marker.size());
            if (!end && rest.size() < 24) break;  // its version may lie in the next block
            uint16_t parts[4] = {0, 0, 0, 0};
            // Four parts of five digits with three dots take 23 characters, so 24 hold the longest
            // version. The first marker followed by a digit wins.
            if (parseVersion(rest.substr(0, 24), parts)) {
                major = parts[0];
                minor = parts[1];
                release = parts[2];
                build = parts[3];
                ::close(fd);
                return;
            }
            // This marker had no version after it, so the search goes on just behind its start.
            from = at + 1;
        }
        if (end) break;
        // A marker left waiting above has fewer than 24 characters after it, so it lies wholly
        // within the last keep bytes and is found again once the next block is appended.
        if (window.size() > keep) window.erase(0, window.size() - keep);
    }
    ::close(fd);
}

// Codes 2 and 3 give the same applications folder. An unknown code gives an empty path, which
// callers have to treat as no folder.
std::string SpecialFolderPath(int code) {
    switch (code) {
        case 1:
            return withoutSlash(
                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
        case 2:
        case 3:
            return withoutSlash(
                QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                    .toStdString());
        case 4:
            return withoutSlash(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
                                    .toStdString()) +
                   "/autostart";
        default:
            return {};
    }
}

std::string DesktopEntryText(const std::string& name, const std::string& target, bool executable) {
    const std::string folder = fs::path(target).parent_path().string() + "/";
    // The argument is escaped twice, first by the quoting rules of Exec and then as a text value.
    // A '$' in the path becomes \$ here and \\$ in the finished line.
    const std::string exec = executable ? execArgument(target) : "xdg-open " + execArgument(target);
    return "[Desktop Entry]\nType=Application\nName=" + entryValue(name) +
           "\nExec=" + entryValue(exec) + "\nPath=" + entryValue(folder) + "\nTerminal=false\n";
}

bool CreateShellLink(const std::string& target, const std::string& linkFile, std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    std::string name = fs::path(linkFile).filename().string();
    // Removes the eight characters of ".desktop", so the entry's Name is the link's file name
    // without its ending.
    if (endsWithNoCase(name, ".desktop")) name.resize(name.size() - 8);
    const bool executable = ::access(target.c_str(), X_OK) == 0;
    const std::string text = DesktopEntryText(name, target, executable);
    // The temporary file sits beside the link, which keeps both on one file system as rename
    // requires.
    const std::string part = linkFile + ".korvel-part";
    ::unlink(part.c_str());
    // O_EXCL makes the open fail if something has taken the name again since the unlink, rather
    // than write into it.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0) return fail(std::strerror(errno));
    // A short write counts as failure. fchmod sets the mode regardless of the umask, and fsync
    // comes before the rename so that the link's name does not point to unwritten content.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) &&
                         ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may change errno.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(part.c_str());
        return fail(std::strerror(writeError));
    }
    // rename replaces an existing link in one step, so until then a failure leaves the old link
    // untouched.
    if (::rename(part.c_str(), linkFile.c_str()) != 0) {
        const int e = errno;
        ::unlink(part.c_str());
        return fail(std::strerror(e));
    }
    return true;
}

bool FindProc(const std::string& name) { return winapi::isProgramRunning(name); }

// Searches the folder itself and its sysdata subfolder, but no deeper. A folder that does not
// exist holds no sets, and a directory with a set's name does not count.
bool FolderHasAccountSets(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    for (const fs::path& dir : {fs::path(folder), fs::path(folder) / "sysdata"})
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (isAccountSetName(entry.path().filename().string()) && entry.is_regular_file(ec))
                return true;
    return false;
}

bool FolderHasSystemDatabase(const std::string& folder) {
    return holdsFileNamedNoCase(folder, "cwSys.mdb") ||
           holdsFileNamedNoCase((fs::path(folder) / "sysdata").string(), "cwSys.mdb");
}
