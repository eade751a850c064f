/*
 * Lists the workbooks of one folder, copies a file in, deletes one by name and reads a workbook's
 * sheet names. No state is kept between calls, so each one looks at the disk afresh. An addition
 * first asks the listing whether the name is taken in any ASCII case, then copies to a scratch
 * name and renames that into place, where the system has the last word on an exact clash.
 */
#include "tools/Shelf.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/MyToXls.h"
#include "platform/text/Gbk.h"
#include "platform/winapi/FileRename.h"
#include "platform/workbook/Workbook.h"

namespace fs = std::filesystem;

namespace {

bool isWorkbookName(const std::string& name) {
    const std::string lower = gbk::asciiLower(name);
    auto ends = [&](const char* tail) {
        const size_t n = std::strlen(tail);
        // Strictly longer, so a bare ".xls" (4 is not more than 4) is no workbook, and the
        // subtraction cannot wrap.
        return lower.size() > n && lower.compare(lower.size() - n, n, tail) == 0;
    };
    return ends(".xls") || ends(".xlsx");
}

std::string realOf(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::canonical(path, ec);
    return ec ? std::string() : p.string();
}

}  // namespace

std::vector<std::string> ShelfWorkbooks(const std::string& shelfFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder gives an empty list; a read error part way keeps the names gathered so far.
    for (fs::directory_iterator it(shelfFolder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so one unreadable entry is skipped without ending the loop.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        const std::string name = it->path().filename().string();
        if (isWorkbookName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = gbk::compareNoCase(a, b);
        // Bytes break a tie, so "A.xls" stands before "a.xls" in every listing.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

ShelfAddResult AddToShelf(const std::string& shelfFolder, const std::string& path) {
    ShelfAddResult r;
    const fs::path chosen(path);
    r.name = chosen.filename().string();
    if (realOf(chosen.parent_path().string()) == realOf(shelfFolder)) {
        r.kind = ShelfAddResult::Kind::FromShelf;
        return r;
    }
    for (const std::string& name : ShelfWorkbooks(shelfFolder))
        if (gbk::asciiLower(name) == gbk::asciiLower(r.name)) {
            r.kind = ShelfAddResult::Kind::Duplicate;
            return r;
        }
    const std::string folder =
        shelfFolder.empty() || shelfFolder.back() == '/' ? shelfFolder : shelfFolder + "/";
    const std::string scratch = folder + ".adding-" + std::to_string(::getpid()) + "-" + r.name;
    std::error_code ec;
    // copy_file with no options fails on an existing file, so a leftover under this process number
    // must go first.
    fs::remove(scratch, ec);
    if (!fs::copy_file(path, scratch, fs::copy_options::none, ec)) {
        // Taken before the remove below, which overwrites ec.
        r.reason = ec.message();
        fs::remove(scratch, ec);
        return r;
    }
    if (const int err = winapi::renameNoReplace(scratch, folder + r.name); err != 0) {
        fs::remove(scratch, ec);
        // The name appeared after the listing above was read.
        if (err == EEXIST) {
            r.kind = ShelfAddResult::Kind::Duplicate;
        } else {
            r.reason = std::strerror(err);
        }
        return r;
    }
    r.kind = ShelfAddResult::Kind::Added;
    return r;
}

bool DeleteFromShelf(const std::string& shelfFolder, const std::string& name, std::string& reason) {
    const std::string folder =
        shelfFolder.empty() || shelfFolder.back() == '/' ? shelfFolder : shelfFolder + "/";
    // A name from the list never leaves the folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        reason = "invalid name";
        return false;
    }
    std::error_code ec;
    // For a missing file remove returns false but leaves ec clear, so ec alone decides.
    fs::remove(folder + name, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    return true;
}

std::vector<std::string> WorkbookSheetNames(const std::string& path, std::string& error) {
    try {
        SpreadsheetApp app;
        return app.openWorkbook(path).sheetNames();
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
}
