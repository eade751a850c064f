#include "platform/workbook/Package.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>

#include "platform/workbook/Files.h"
#include "platform/workbook/Workbook.h"

namespace wb::detail {
namespace {

struct ZipCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};

std::string zipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

}  // namespace

// What a package may expand to. A part or a whole package of more than 512 MiB, or parts
// that expand more than a hundredfold once past 16 MiB, are refused before they fill
// the memory: sheets of real workbooks shrink to a tenth or a twentieth, a zip bomb to a
// thousandth. The bounds count what is actually inflated, not what the directory claims.
constexpr uint64_t MaxExpanded = uint64_t(512) << 20;
constexpr uint64_t RatioFloor = uint64_t(16) << 20;
constexpr uint64_t MaxRatio = 100;

namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* f) const {
        if (f) zip_fclose(f);
    }
};

// Counts what a package expands to across its parts.
struct Budget {
    const std::string& path;
    uint64_t in = 0, out = 0;
    void check(uint64_t inNow, uint64_t outNow) const {
        uint64_t i = in + inNow, o = out + outNow;
        if (o > MaxExpanded) throw WorkbookError("工作簿文件展开后过大，无法打开：" + path);
        if (o > RatioFloor && o > MaxRatio * i)
            throw WorkbookError("工作簿文件的压缩比异常（可能是恶意构造的文件），无法打开：" +
                                path);
    }
};

std::string damaged(const std::string& path) {
    return "工作簿文件不完整或已损坏，无法打开：" + path;
}

// One entry inflated by zlib from its raw bytes, within the budget.
std::string inflateEntry(zip_t* z, zip_uint64_t index, const zip_stat_t& st, Budget& budget) {
    std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(z, index, ZIP_FL_COMPRESSED));
    if (!f) throw WorkbookError(damaged(budget.path));
    const bool stored = st.comp_method == ZIP_CM_STORE;
    z_stream zs{};
    if (!stored && inflateInit2(&zs, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    struct End {
        z_stream* zs;
        bool on;
        ~End() {
            if (on) inflateEnd(zs);
        }
    } end{&zs, !stored};
    std::string data;
    data.reserve(static_cast<size_t>(std::min<uint64_t>(st.size, uint64_t(16) << 20)));
    std::vector<unsigned char> in(1 << 16), out(1 << 18);
    uint64_t consumed = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool finished = stored;
    for (;;) {
        zip_int64_t got = zip_fread(f.get(), in.data(), in.size());
        if (got < 0) throw WorkbookError(damaged(budget.path));
        if (got == 0) break;
        consumed += static_cast<uint64_t>(got);
        if (stored) {
            data.append(reinterpret_cast<const char*>(in.data()), static_cast<size_t>(got));
        } else {
            zs.next_in = in.data();
            zs.avail_in = static_cast<uInt>(got);
            while (zs.avail_in > 0 && !finished) {
                zs.next_out = out.data();
                zs.avail_out = static_cast<uInt>(out.size());
                int rc = inflate(&zs, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END) throw WorkbookError(damaged(budget.path));
                data.append(reinterpret_cast<const char*>(out.data()), out.size() - zs.avail_out);
                finished = rc == Z_STREAM_END;
                if (data.size() > st.size) throw WorkbookError(damaged(budget.path));
                budget.check(consumed, data.size());
            }
        }
        if (data.size() > st.size) throw WorkbookError(damaged(budget.path));
        budget.check(consumed, data.size());
    }
    if (!finished || data.size() != st.size) throw WorkbookError(damaged(budget.path));
    for (size_t at = 0; at < data.size();) {
        size_t n = std::min<size_t>(data.size() - at, size_t(1) << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + at), static_cast<uInt>(n));
        at += n;
    }
    if ((st.valid & ZIP_STAT_CRC) && crc != st.crc) throw WorkbookError(damaged(budget.path));
    budget.in += consumed;
    budget.out += data.size();
    return data;
}

// An entry of another compression method, through libzip, within the budget.
std::string readEntry(zip_t* z, zip_uint64_t index, const zip_stat_t& st, Budget& budget) {
    std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(z, index, 0));
    if (!f) throw WorkbookError(damaged(budget.path));
    std::string data;
    std::vector<char> buf(1 << 18);
    for (;;) {
        zip_int64_t got = zip_fread(f.get(), buf.data(), buf.size());
        if (got < 0) throw WorkbookError(damaged(budget.path));
        if (got == 0) break;
        data.append(buf.data(), static_cast<size_t>(got));
        if (data.size() > st.size) throw WorkbookError(damaged(budget.path));
        budget.check(st.comp_size, data.size());
    }
    if (data.size() != st.size) throw WorkbookError(damaged(budget.path));
    budget.in += st.comp_size;
    budget.out += data.size();
    return data;
}

}  // namespace

void Package::load(const std::string& path) {
    std::error_code ec;
    uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) throw WorkbookError("无法打开工作簿文件：" + path + "（" + ec.message() + "）");
    if (fileSize == 0) throw WorkbookError("工作簿文件是空的（0 字节），无法打开：" + path);
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!z) {
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS || code == ZIP_ER_CRC)
            throw WorkbookError(damaged(path));
        throw WorkbookError("无法打开工作簿文件：" + path + "（" + zipErrorText(code) + "）");
    }
    order_.clear();
    parts_.clear();
    Budget budget{path};
    zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            throw WorkbookError(damaged(path));
        // Some zip tools of Windows write their folder separators as backslashes; the
        // names are paths all the same.
        std::string name = st.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        while (!name.empty() && name.front() == '/') name.erase(name.begin());
        if (name.empty() || name.back() == '/') continue;  // folder entries carry nothing
        // What the directory claims is checked before anything is read or reserved.
        if (st.comp_size > fileSize) throw WorkbookError(damaged(path));
        if (st.size > MaxExpanded || budget.out + st.size > MaxExpanded)
            throw WorkbookError("工作簿文件展开后过大，无法打开：" + path);
        std::string data = st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE
                               ? inflateEntry(z.get(), static_cast<zip_uint64_t>(i), st, budget)
                               : readEntry(z.get(), static_cast<zip_uint64_t>(i), st, budget);
        if (!parts_.count(name)) order_.push_back(name);
        parts_[name] = std::move(data);
    }
}

void Package::save(const std::string& path) const {
    replaceFile(path, [&](const std::string& tmp) {
        int code = 0;
        zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!z) throw WorkbookError("无法写入文件：" + path + "（" + zipErrorText(code) + "）");
        for (const std::string& name : order_) {
            const std::string& data = parts_.at(name);
            zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
            zip_int64_t index =
                src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            if (index < 0) {
                if (src) zip_source_free(src);
                zip_discard(z);
                throw WorkbookError("无法写入文件：" + path);
            }
            // The fastest deflate level: sheet XML is so repetitive that it still shrinks
            // to a tenth, and big exports are written several times faster.
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        }
        if (zip_close(z) != 0) {
            std::string why = zip_strerror(z);
            zip_discard(z);
            throw WorkbookError("无法写入文件：" + path + "（" + why + "）");
        }
    });
}

const std::string& Package::get(const std::string& name) const {
    auto it = parts_.find(name);
    if (it == parts_.end()) throw WorkbookError("工作簿缺少部件：" + name);
    return it->second;
}

void Package::set(const std::string& name, std::string data) {
    auto it = parts_.find(name);
    if (it == parts_.end()) {
        order_.push_back(name);
        parts_.emplace(name, std::move(data));
    } else {
        it->second = std::move(data);
    }
}

void Package::remove(const std::string& name) {
    if (parts_.erase(name)) order_.erase(std::find(order_.begin(), order_.end(), name));
}

std::string relTypeTail(const char* type) {
    std::string_view t(type);
    size_t slash = t.rfind('/');
    return std::string(slash == std::string_view::npos ? t : t.substr(slash + 1));
}

std::string resolvePart(const std::string& sourcePart, const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::string base = sourcePart.substr(0, sourcePart.rfind('/') + 1);
    std::vector<std::string> segs;
    std::string all = base + target;
    size_t i = 0;
    while (i <= all.size()) {
        size_t j = all.find('/', i);
        if (j == std::string::npos) j = all.size();
        std::string seg = all.substr(i, j - i);
        if (seg == "..") {
            if (!segs.empty()) segs.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segs.push_back(seg);
        }
        i = j + 1;
    }
    std::string out;
    for (size_t k = 0; k < segs.size(); ++k) out += (k ? "/" : "") + segs[k];
    return out;
}

std::string relsPartOf(const std::string& part) {
    size_t slash = part.rfind('/');
    std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return dir + "_rels/" + file + ".rels";
}

}  // namespace wb::detail
