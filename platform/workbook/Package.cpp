#include "platform/workbook/Package.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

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

void Package::load(const std::string& path) {
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!z) throw WorkbookError("无法打开工作簿文件：" + path + "（" + zipErrorText(code) + "）");
    order_.clear();
    parts_.clear();
    zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), i, 0, &st) != 0 || !st.name)
            throw WorkbookError("工作簿文件已损坏：" + path);
        // Some zip tools of Windows write their folder separators as backslashes; the
        // names are paths all the same.
        std::string name = st.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        while (!name.empty() && name.front() == '/') name.erase(name.begin());
        if (name.empty() || name.back() == '/') continue;  // folder entries carry nothing
        std::string data;
        data.resize(static_cast<size_t>(st.size));
        zip_file_t* f = zip_fopen_index(z.get(), i, 0);
        if (!f) throw WorkbookError("工作簿文件已损坏：" + path);
        zip_int64_t got = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
        zip_fclose(f);
        if (got != static_cast<zip_int64_t>(data.size()))
            throw WorkbookError("工作簿文件已损坏：" + path);
        if (!parts_.count(name)) order_.push_back(name);
        parts_[name] = std::move(data);
    }
}

void Package::save(const std::string& path) const {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string tmpl = (dir / (".~" + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) throw WorkbookError("无法写入文件：" + path + "（" + std::strerror(errno) + "）");
    ::close(fd);
    std::string tmp(buf.data());
    int code = 0;
    zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        std::remove(tmp.c_str());
        throw WorkbookError("无法写入文件：" + path + "（" + zipErrorText(code) + "）");
    }
    for (const std::string& name : order_) {
        const std::string& data = parts_.at(name);
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_int64_t index =
            src ? zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            zip_discard(z);
            std::remove(tmp.c_str());
            throw WorkbookError("无法写入文件：" + path);
        }
        // The fastest deflate level: sheet XML is so repetitive that it still shrinks to
        // a tenth, and big exports are written several times faster.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(z) != 0) {
        std::string why = zip_strerror(z);
        zip_discard(z);
        std::remove(tmp.c_str());
        throw WorkbookError("无法写入文件：" + path + "（" + why + "）");
    }
    // mkstemp makes the file private; a replaced workbook keeps its permissions, a new
    // one gets the usual ones.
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
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) {
        std::remove(tmp.c_str());
        throw WorkbookError("无法写入文件：" + path + "（" + ec.message() + "）");
    }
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
