#pragma once
// What the installer's tests share: a home folder of their own (HOME, the XDG folders and
// a desktop named as a Chinese desktop names it) and a small build tree that holds a file
// for every row of the payload table, so an installation can be written and read back.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "setup/SetupPayload.h"
#include "testsupport/TempDir.h"

// Sets an environment variable for the object's life.
class EnvAt {
public:
    EnvAt(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            saved_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvAt() {
        if (had_)
            ::setenv(name_, saved_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvAt(const EnvAt&) = delete;
    EnvAt& operator=(const EnvAt&) = delete;

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// HOME and the XDG folders below a temporary folder; the desktop is ~/桌面.
class SetupHome {
public:
    SetupHome()
        : home_("HOME", tmp.path()),
          config_("XDG_CONFIG_HOME", tmp.file(".config")),
          data_("XDG_DATA_HOME", tmp.file(".local/share")) {
        tmp.write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    }
    TempDir tmp;
    std::string home() const { return tmp.dir(); }
    std::string desktop() const { return tmp.file("桌面"); }
    std::string menu() const { return tmp.file(".local/share/applications"); }

private:
    EnvAt home_, config_, data_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

inline unsigned modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The payload's bytes of a row in the fake build tree: its target's name and a version.
inline std::string payloadBytes(const PayloadRow& row, const std::string& version = "3.94.6") {
    if (row.type == "EXE") return "#!/bin/sh\n# KORVEL-PROGRAM-VERSION:" + version + "\n";
    return "payload " + row.name + " for " + row.target + " " + version + "\n";
}

// A build tree holding a file for every row of the table.
inline void MakeFakeBuildTree(const std::string& root, const std::string& version = "3.94.6") {
    for (const PayloadRow& row : PayloadTable())
        writeFile(root + "/" + row.source, payloadBytes(row, version));
}

// The row of a target.
inline const PayloadRow& RowOf(const std::string& target) {
    for (const PayloadRow& row : PayloadTable())
        if (row.target == target) return row;
    static const PayloadRow none;
    return none;
}
