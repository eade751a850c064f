/*
 * Tests paths and finds names whose letter case differs from that on disk, walking a longer path
 * one folder at a time; file system errors count as not found.
 */
#include "core/MyFiles.h"

#include <filesystem>

#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

std::string WithSlash(const std::string& path) {
    // Empty stays empty, so a name joined to it is relative to the current folder, not the root.
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string FindInFolderNoCase(const std::string& dir, const std::string& name) {
    std::error_code ec;
    std::string exact = WithSlash(dir) + name;
    if (fs::exists(exact, ec)) return exact;
    fs::directory_iterator it(dir.empty() ? "." : dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // Directory order is unspecified, so which of several names differing only in case wins is
        // too.
        if (gbk::equalNoCase(entry, name)) return WithSlash(dir) + entry;
    }
    return {};
}

bool FileExistsNoCase(const std::string& dir, const std::string& name) {
    // The lookup also finds folders, hence the second test.
    return FileExists(FindInFolderNoCase(dir, name));
}

std::string FindPathNoCase(const std::string& dir, const std::string& relative) {
    std::string current = dir;
    size_t pos = 0;
    while (pos <= relative.size()) {
        size_t slash = relative.find('/', pos);
        std::string part =
            relative.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (!part.empty()) {
            // With "sysdata/cwSys.mdb", a folder found as "SysData" is where "cwSys.mdb" is then
            // sought.
            current = FindInFolderNoCase(current, part);
            if (current.empty()) return {};
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return current;
}
