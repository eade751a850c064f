#include "platform/workbook/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/Log.h"
#include "platform/winapi/OwnedFolder.h"
#include "platform/workbook/Workbook.h"

namespace wb::detail {
namespace {

std::function<void(std::string_view)>& faultHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

void reach(std::string_view stage) {
    if (faultHook()) faultHook()(stage);
}

// A file descriptor closed with its owner.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

bool readAt(int fd, uint64_t offset, void* buf, size_t n) {
    return ::pread(fd, buf, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
}

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string failure(const std::string& path) {
    return "无法写入文件：" + path + "（" + std::strerror(errno) + "）";
}

// The hidden scratch a save of Name that was killed left in Dir (".~<name>.XXXXXX", as
// replaceFile makes it), older than a day: a save that is still running, in this program
// or another, is done within seconds. Nothing else in the folder is touched.
void removeOldScratch(const std::filesystem::path& dir, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string head = ".~" + name + ".";
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() != head.size() + 6 || entry.compare(0, head.size(), head) != 0) continue;
        bool random = true;
        for (size_t i = head.size(); i < entry.size(); ++i)
            random = random && std::isalnum(static_cast<unsigned char>(entry[i]));
        std::error_code kind;
        if (!random || it->is_symlink(kind) || !it->is_regular_file(kind)) continue;
        const auto written = fs::last_write_time(it->path(), kind);
        if (kind || written > dayAgo) continue;
        if (!fs::remove(it->path(), kind) || kind)
            LogPassedOver(lcWorkbook(),
                          "leftover " + it->path().string() + " stays: " + kind.message());
    }
}

}  // namespace

FileKind fileKind(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileKind::Missing;
    if (st.st_size == 0) return FileKind::Empty;
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    unsigned char head[8] = {};
    if (f.fd < 0 || ::read(f.fd, head, sizeof head) <= 0) return FileKind::Other;
    static const unsigned char zip[] = {'P', 'K', 3, 4}, emptyZip[] = {'P', 'K', 5, 6};
    static const unsigned char ole[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(head, zip, 4) == 0 || std::memcmp(head, emptyZip, 4) == 0) return FileKind::Zip;
    if (st.st_size >= 8 && std::memcmp(head, ole, 8) == 0) return FileKind::Legacy;
    return FileKind::Other;
}

bool legacyFileWhole(const std::string& path) {
    // Every sector the allocation table marks as used must lie in the file; a copy cut
    // short loses the last ones first.
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return false;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    unsigned char h[512];
    if (size < 512 || !readAt(f.fd, 0, h, sizeof h)) return false;
    unsigned shift = unsigned(h[0x1E]) | unsigned(h[0x1F]) << 8;
    if (shift != 9 && shift != 12) return false;
    const uint64_t sector = uint64_t(1) << shift;
    auto exists = [&](uint32_t n) { return (uint64_t(n) + 1) * sector < size; };
    auto offsetOf = [&](uint32_t n) { return (uint64_t(n) + 1) * sector; };
    const uint32_t Free = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE;
    uint32_t fatCount = le32(h + 0x2C);
    if (uint64_t(fatCount) * sector > size) return false;
    std::vector<uint32_t> fatSectors;
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(le32(h + 0x4C + 4 * i));
    uint32_t difat = le32(h + 0x44);
    std::vector<unsigned char> buf(sector);
    for (uint32_t hops = 0; fatSectors.size() < fatCount; ++hops) {
        if (difat == EndOfChain || difat == Free || !exists(difat) || hops > fatCount) return false;
        if (!readAt(f.fd, offsetOf(difat), buf.data(), buf.size())) return false;
        size_t per = sector / 4 - 1;
        for (size_t i = 0; i < per && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(le32(buf.data() + 4 * i));
        difat = le32(buf.data() + 4 * per);
    }
    uint32_t index = 0;
    for (uint32_t fs : fatSectors) {
        if (!exists(fs) || !readAt(f.fd, offsetOf(fs), buf.data(), buf.size())) return false;
        for (size_t i = 0; i < sector / 4; ++i, ++index)
            if (le32(buf.data() + 4 * i) != Free && !exists(index)) return false;
    }
    return true;
}

void replaceFile(const std::string& path,
                 const std::function<void(const std::string& tmp)>& write) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // The folder is often one the user chose, which the start's clean-up never searches.
    removeOldScratch(dir, target.filename().string());
    std::string tmpl = (dir / (".~" + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) throw WorkbookError(failure(path));
    ::close(fd);
    std::string tmp(buf.data());
    try {
        write(tmp);
        // On the disk before it takes the old file's name, so a crash after the rename
        // cannot leave an empty file there either.
        Fd f(::open(tmp.c_str(), O_RDONLY | O_CLOEXEC));
        if (f.fd < 0 || ::fsync(f.fd) != 0) throw WorkbookError(failure(path));
        // mkstemp makes the file private; a replaced file keeps its permissions, a new one
        // gets the usual ones.
        struct stat old;
        mode_t mode;
        if (::stat(path.c_str(), &old) == 0) {
            mode = old.st_mode & 07777;
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::chmod(tmp.c_str(), mode);
        reach("before-rename");
        if (::rename(tmp.c_str(), path.c_str()) != 0) throw WorkbookError(failure(path));
    } catch (...) {
        std::remove(tmp.c_str());
        throw;
    }
    // The rename is durable only once the folder is synced; a folder that cannot be synced
    // still holds the whole new file, so the save stands.
    Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd < 0 || ::fsync(d.fd) != 0)
        LogPassedOver(lcWorkbook(),
                      "folder " + dir.string() + " not synced: " + std::strerror(errno));
}

std::string privateTempDir() { return winapi::makeOwnedTempFolder("korvel-convert-"); }

void removeTempFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    winapi::releaseOwnedFolder(dir);
    if (ec)
        LogPassedOver(lcWorkbook(), "temporary folder " + dir + " not removed: " + ec.message());
}

void copyContents(const std::string& from, const std::string& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        throw WorkbookError("无法读取文件：" + from + "（" + std::strerror(errno) + "）");
    Fd out(::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (out.fd < 0) throw WorkbookError(failure(to));
    std::vector<char> buf(1 << 20);
    bool first = true;
    for (;;) {
        ssize_t n = ::read(in.fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw WorkbookError("无法读取文件：" + from + "（" + std::strerror(errno) + "）");
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out.fd, buf.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) throw WorkbookError(failure(to));
            done += w;
        }
        if (first) reach("copying");
        first = false;
    }
}

void setSaveFaultHook(std::function<void(std::string_view stage)> hook) {
    faultHook() = std::move(hook);
}

void reachSaveStage(std::string_view stage) { reach(stage); }

}  // namespace wb::detail
