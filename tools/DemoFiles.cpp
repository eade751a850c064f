/*
 * Places the demonstration's export folder below OtherDir, empties it of earlier exports and finds
 * names whose ASCII case may differ. Clearing decides by file name alone, through
 * IsDemoExportFileName, so that test is what protects the user's own files.
 */
#include "tools/DemoFiles.h"

#include <filesystem>

#include "core/MyPubStatus.h"
#include "tools/DemoScript.h"

namespace fs = std::filesystem;

namespace {

std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    // Strictly longer: a name that is nothing but the prefix does not match.
    return s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string DemoExportFolder() {
    std::string root = OtherDir;
    if (!root.empty() && root.back() != '/') root += '/';
    return root + "演示导出/";
}

bool MakeDemoExportFolder() {
    std::error_code ec;
    const fs::path folder(DemoExportFolder());
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    // The folder is looked at again because create_directories also returns false when the folder
    // was there already.
    return fs::is_directory(folder, ec);
}

bool IsDemoExportFileName(const std::string& name) {
    const std::string lower = asciiLower(name);
    if (!endsWith(lower, ".xls") && !endsWith(lower, ".xlsx")) return false;
    // The beginning is compared with its case kept; just the extension was lower-cased.
    return startsWith(name, std::string(DemoAccountSetName) + "_") || startsWith(name, "报表_");
}

int ClearDemoExports(const std::string& folder) {
    std::vector<fs::path> doomed;
    std::error_code ec;
    // A missing or unreadable folder sets ec, which ends the loop without an exception.
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        // Links are taken as well, since fs::remove deletes the link and not what it points to.
        if (!it->is_regular_file(kindError) && !it->is_symlink(kindError)) continue;
        if (IsDemoExportFileName(it->path().filename().string())) doomed.push_back(it->path());
    }
    // Collected first: removing entries while the directory is read may skip some.
    int removed = 0;
    for (const fs::path& p : doomed) {
        std::error_code removeError;
        if (fs::remove(p, removeError)) ++removed;
    }
    return removed;
}

std::string FindNameIgnoringAsciiCase(const std::vector<std::string>& names,
                                      const std::string& name) {
    const std::string wanted = asciiLower(name);
    for (const std::string& n : names)
        if (asciiLower(n) == wanted) return n;
    return {};
}
