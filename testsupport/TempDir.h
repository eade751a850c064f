#pragma once
// A fresh private folder under the system's temporary folder, removed with the object
// (read-only folders below it included). Its name holds only letters and digits, so the
// program's check of installation-folder names passes on it.
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder without and with a trailing '/'.
    const std::string& path() const { return path_; }
    std::string dir() const { return path_ + "/"; }
    std::string file(const std::string& name) const { return dir() + name; }
    // Writes a file below the folder, making the folders it needs.
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    void mkdir(const std::string& name) const;

private:
    std::string path_;
};
