#include "platform/workbook/Package.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/workbook/Files.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/Xml.h"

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

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// The package is written by hand rather than through libzip: libzip wants every part
// whole in memory and deflates it on one thread, while a large sheet is made and
// compressed here a piece at a time, the pieces on several threads. Each piece is an
// independent raw deflate stream ended by a sync flush (the last one by the end of the
// stream), so the pieces laid one after the other are one valid deflate stream, and the
// part's CRC is the pieces' CRCs combined. The bytes differ from what a single deflate
// writes; the parts they expand to are the same.
constexpr size_t PieceSize = PackagePieceSize;
// On a quiet machine of eight cores a sheet of forty megabytes still saved faster with
// eight threads than four; past that the rest of the save (and the disk) is what the
// time goes to. Never more than the cores the process may use.
constexpr unsigned MaxThreads = 8;

// One piece of a part: its text (a slice of a part held whole, or a buffer of its own)
// and, once compressed, its deflated bytes and their CRC.
struct Piece {
    const char* data = nullptr;
    size_t size = 0;
    std::string own;                         // the text of a part made at save time
    std::function<void(std::string&)> make;  // makes `own` where it is compressed
    bool first = false, last = false;
    size_t part = 0;
    std::unique_ptr<unsigned char[]> out;
    size_t outCapacity = 0, outSize = 0;
    uLong crc = 0;
    std::string error;  // why it could not be compressed
    bool done = false;
};

struct Deflater {
    z_stream zs{};
    bool ready = false;
    ~Deflater() {
        if (ready) deflateEnd(&zs);
    }
    void run(Piece& p) {
        try {
            if (p.make) {
                p.own.clear();
                p.make(p.own);
                p.data = p.own.data();
                p.size = p.own.size();
            }
            if (!ready) {
                // The fastest level: sheet XML is so repetitive that it still shrinks to a
                // tenth, and big exports are written several times faster.
                if (deflateInit2(&zs, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                    throw std::bad_alloc();
                ready = true;
            } else if (deflateReset(&zs) != Z_OK) {
                throw std::runtime_error("deflateReset");
            }
            const size_t bound = deflateBound(&zs, static_cast<uLong>(p.size)) + 64;
            if (p.outCapacity < bound) {
                p.out.reset(new unsigned char[bound]);  // room never written is never touched
                p.outCapacity = bound;
            }
            p.crc = crc32(0, nullptr, 0);
            zs.next_out = p.out.get();
            zs.avail_out = static_cast<uInt>(p.outCapacity);
            const auto* in = reinterpret_cast<const Bytef*>(p.data);
            size_t left = p.size;
            for (;;) {
                const size_t n = std::min<size_t>(left, size_t(1) << 30);
                p.crc = crc32(p.crc, in, static_cast<uInt>(n));
                zs.next_in = const_cast<Bytef*>(in);
                zs.avail_in = static_cast<uInt>(n);
                in += n;
                left -= n;
                const int flush = left > 0 ? Z_NO_FLUSH : p.last ? Z_FINISH : Z_SYNC_FLUSH;
                const int rc = deflate(&zs, flush);
                // Room for all of it was made: output left over would be lost.
                if (flush == Z_FINISH ? rc != Z_STREAM_END
                                      : rc != Z_OK || zs.avail_in != 0 || zs.avail_out == 0)
                    throw std::runtime_error("deflate " + std::to_string(rc));
                if (left == 0) break;
            }
            p.outSize = p.outCapacity - zs.avail_out;
        } catch (const std::bad_alloc&) {
            p.error = "内存不足";
        } catch (const std::exception& e) {
            p.error = std::string("压缩失败：") + e.what();
        }
    }
};

// Compresses pieces on worker threads, started once a part spans more than one piece
// (small packages stay on the calling thread, as they gain nothing from threads).
class Compressor {
public:
    ~Compressor() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    void submit(Piece& p, bool large) {
        if (!started_ && large) start();
        if (threads_.empty()) {
            here_.run(p);
            p.done = true;
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(&p);
        }
        work_.notify_one();
    }
    void wait(Piece& p) {
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [&] { return p.done; });
    }
    // How many pieces may be under way at once.
    size_t depth() const { return threads_.empty() ? 1 : threads_.size() * 2 + 1; }

private:
    void start() {
        started_ = true;
        const unsigned cores = usableCores();
        // One core: compressing on this thread costs no more than handing it over.
        if (cores < 2) return;
        const unsigned n = std::min(cores, MaxThreads);
        try {
            for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { loop(); });
        } catch (const std::system_error&) {
            // Threads refused: whatever started does the work, or this thread alone.
        }
    }
    void loop() {
        Deflater d;
        for (;;) {
            Piece* p;
            {
                std::unique_lock<std::mutex> lock(m_);
                work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                p = queue_.front();
                queue_.pop_front();
            }
            d.run(*p);
            {
                std::lock_guard<std::mutex> lock(m_);
                p->done = true;
            }
            done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable work_, done_;
    std::deque<Piece*> queue_;
    bool stop_ = false, started_ = false;
    std::vector<std::thread> threads_;
    Deflater here_;
};

void put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The zip file: every part's local header, its deflated pieces in order (one write each)
// and the header's CRC and sizes filled in once the part is done, then the directory.
class ZipWriter {
public:
    ZipWriter(const std::string& tmp, const std::string& path) : path_(path) {
        fd_ = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) fail();
        time_t now = std::time(nullptr);
        struct tm t {};
        localtime_r(&now, &t);
        dosTime_ = unsigned(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
        dosDate_ = t.tm_year < 80
                       ? (1 << 5 | 1)
                       : unsigned((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
    }
    ~ZipWriter() {
        compressor_.reset();  // its threads stop before the pieces they point to go
        if (fd_ >= 0) ::close(fd_);
    }

    // The parts are numbered in the order they are begun.
    size_t beginPart(const std::string& name) {
        Entry e;
        e.name = name;
        e.flags = 0x0004;  // deflated at a fast level
        for (unsigned char ch : name)
            if (ch >= 0x80) e.flags |= 0x0800;  // the name is UTF-8
        entries_.push_back(std::move(e));
        return entries_.size() - 1;
    }
    // A piece of part `part`: either a slice of text that stays put until the save ends,
    // or the writer's buffer, taken (and given back empty, with room for the next).
    void add(size_t part, const char* data, size_t size, bool first, bool last) {
        Piece& p = next();
        p.data = data;
        p.size = size;
        submit(p, part, first, last);
    }
    void addOwn(size_t part, std::string& text, bool first, bool last) {
        Piece& p = next();
        std::swap(p.own, text);
        text.clear();
        if (text.capacity() < PieceSize + PieceSize / 8) text.reserve(PieceSize + PieceSize / 8);
        p.data = p.own.data();
        p.size = p.own.size();
        submit(p, part, first, last);
    }
    // A piece that make writes where it is compressed.
    void addMade(size_t part, std::function<void(std::string&)> make, bool first, bool last) {
        Piece& p = next();
        p.make = std::move(make);
        submit(p, part, first, last, true);
    }
    // Writes whatever is still under way and the directory.
    void finish() {
        while (!pending_.empty()) writeFront();
        if (entries_.size() >= 0xFFFF) tooLarge();
        std::string dir;
        for (const Entry& e : entries_) {
            unsigned char h[46] = {};
            put32(h, 0x02014b50);
            put16(h + 4, 0x033F);  // made on Unix, by a writer of version 6.3
            put16(h + 6, 20);
            put16(h + 8, e.flags);
            put16(h + 10, 8);
            put16(h + 12, dosTime_);
            put16(h + 14, dosDate_);
            put32(h + 16, static_cast<uint32_t>(e.crc));
            put32(h + 20, static_cast<uint32_t>(e.compressed));
            put32(h + 24, static_cast<uint32_t>(e.size));
            put16(h + 28, static_cast<unsigned>(e.name.size()));
            put32(h + 38, 0100666u << 16);  // a plain file, readable and writable
            put32(h + 42, static_cast<uint32_t>(e.offset));
            dir.append(reinterpret_cast<const char*>(h), sizeof h);
            dir += e.name;
        }
        const uint64_t dirAt = offset_;
        if (dirAt + dir.size() >= 0xFFFFFFFFu) tooLarge();
        unsigned char end[22] = {};
        put32(end, 0x06054b50);
        put16(end + 8, static_cast<unsigned>(entries_.size()));
        put16(end + 10, static_cast<unsigned>(entries_.size()));
        put32(end + 12, static_cast<uint32_t>(dir.size()));
        put32(end + 16, static_cast<uint32_t>(dirAt));
        dir.append(reinterpret_cast<const char*>(end), sizeof end);
        write(dir.data(), dir.size());
        if (::close(fd_) != 0) {
            fd_ = -1;
            fail();
        }
        fd_ = -1;
    }

private:
    struct Entry {
        std::string name;
        unsigned flags = 0;
        uint64_t offset = 0, size = 0, compressed = 0;
        uLong crc = 0;
    };

    [[noreturn]] void fail() const {
        throw WorkbookError("无法写入文件：" + path_ + "（" + std::strerror(errno) + "）");
    }
    [[noreturn]] void tooLarge() const {
        throw WorkbookError("无法写入文件：" + path_ + "（工作簿超过 4 GB 或部件过多）");
    }

    Piece& next() {
        if (!compressor_) compressor_ = std::make_unique<Compressor>();
        while (!pending_.empty() && pending_.size() >= compressor_->depth()) writeFront();
        std::unique_ptr<Piece> p;
        if (!spare_.empty()) {
            p = std::move(spare_.back());
            spare_.pop_back();
        } else {
            p = std::make_unique<Piece>();
        }
        p->done = false;
        p->error.clear();
        p->make = nullptr;
        pending_.push_back(std::move(p));
        return *pending_.back();
    }
    void submit(Piece& p, size_t part, bool first, bool last, bool large = false) {
        p.part = part;
        p.first = first;
        p.last = last;
        compressor_->submit(p, large || !(first && last));
    }
    void write(const void* data, size_t n) {
        const char* at = static_cast<const char*>(data);
        while (n > 0) {
            ssize_t w = ::write(fd_, at, n);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) fail();
            if (w == 0) {
                errno = EIO;
                fail();
            }
            at += w;
            n -= static_cast<size_t>(w);
            offset_ += static_cast<uint64_t>(w);
        }
    }
    void writeFront() {
        Piece& p = *pending_.front();
        compressor_->wait(p);
        if (!p.error.empty()) throw WorkbookError("无法写入文件：" + path_ + "（" + p.error + "）");
        Entry& e = entries_[p.part];
        if (p.first) {
            e.offset = offset_;
            e.crc = crc32(0, nullptr, 0);
            unsigned char h[30] = {};
            put32(h, 0x04034b50);
            put16(h + 4, 20);
            put16(h + 6, e.flags);
            put16(h + 8, 8);
            put16(h + 10, dosTime_);
            put16(h + 12, dosDate_);
            put16(h + 26, static_cast<unsigned>(e.name.size()));
            std::string head(reinterpret_cast<const char*>(h), sizeof h);
            head += e.name;
            write(head.data(), head.size());
        }
        write(p.out.get(), p.outSize);
        if (!wroteOne_) {
            wroteOne_ = true;
            reachSaveStage("writing");
        }
        e.crc = p.first ? p.crc : crc32_combine(e.crc, p.crc, static_cast<z_off_t>(p.size));
        e.size += p.size;
        e.compressed += p.outSize;
        if (p.last) {
            if (e.offset >= 0xFFFFFFFFu || e.size >= 0xFFFFFFFFu || e.compressed >= 0xFFFFFFFFu)
                tooLarge();
            unsigned char sizes[12];
            put32(sizes, static_cast<uint32_t>(e.crc));
            put32(sizes + 4, static_cast<uint32_t>(e.compressed));
            put32(sizes + 8, static_cast<uint32_t>(e.size));
            if (::pwrite(fd_, sizes, sizeof sizes, static_cast<off_t>(e.offset + 14)) !=
                static_cast<ssize_t>(sizeof sizes))
                fail();
        }
        std::unique_ptr<Piece> done = std::move(pending_.front());
        pending_.pop_front();
        done->own.clear();
        done->make = nullptr;
        spare_.push_back(std::move(done));
    }

    std::string path_;
    int fd_ = -1;
    unsigned dosTime_ = 0, dosDate_ = 0;
    uint64_t offset_ = 0;
    bool wroteOne_ = false;
    std::vector<Entry> entries_;
    std::deque<std::unique_ptr<Piece>> pending_;  // in the order they are written
    std::vector<std::unique_ptr<Piece>> spare_;
    std::unique_ptr<Compressor> compressor_;  // declared last: stopped first
};

// A part made at save time, handed to the zip writer a piece at a time.
class PieceOut : public PartOut {
public:
    PieceOut(ZipWriter& zip, size_t part) : PartOut(PieceSize), zip_(zip), part_(part) {
        text.reserve(PieceSize + PieceSize / 8);
    }
    void finish() { zip_.addOwn(part_, text, first_, true); }
    void addPiece(std::function<void(std::string&)> make) override {
        if (!text.empty()) handOver();
        zip_.addMade(part_, std::move(make), first_, false);
        first_ = false;
    }

protected:
    void handOver() override {
        zip_.addOwn(part_, text, first_, false);
        first_ = false;
    }

private:
    ZipWriter& zip_;
    size_t part_;
    bool first_ = true;
};

// A part's text kept whole.
class WholeOut : public PartOut {
public:
    WholeOut() : PartOut(SIZE_MAX) {}
    void expect(size_t bytes) override { reserveLarge(text, bytes); }

protected:
    void handOver() override {}
};

}  // namespace

std::string writeWhole(const PartWriter& writer) {
    WholeOut out;
    writer(out);
    return std::move(out.text);
}

void Package::save(const std::string& path) const {
    replaceFile(path, [&](const std::string& tmp) {
        ZipWriter zip(tmp, path);
        for (const std::string& name : order_) {
            const size_t part = zip.beginPart(name);
            auto w = writers_.find(name);
            if (w != writers_.end()) {
                PieceOut out(zip, part);
                w->second(out);
                out.finish();
                continue;
            }
            const std::string& data = parts_.at(name);
            size_t at = 0;
            do {
                const size_t n = std::min(PieceSize, data.size() - at);
                zip.add(part, data.data() + at, n, at == 0, at + n == data.size());
                at += n;
            } while (at < data.size());
        }
        zip.finish();
    });
}

const std::string& Package::get(const std::string& name) const {
    auto w = writers_.find(name);
    if (w != writers_.end()) {
        parts_[name] = writeWhole(w->second);
        writers_.erase(w);
    }
    auto it = parts_.find(name);
    if (it == parts_.end()) throw WorkbookError("工作簿缺少部件：" + name);
    return it->second;
}

void Package::set(const std::string& name, std::string data) {
    writers_.erase(name);
    auto it = parts_.find(name);
    if (it == parts_.end()) {
        order_.push_back(name);
        parts_.emplace(name, std::move(data));
    } else {
        it->second = std::move(data);
    }
}

void Package::setWriter(const std::string& name, PartWriter writer) {
    set(name, std::string());
    writers_[name] = std::move(writer);
}

void Package::remove(const std::string& name) {
    writers_.erase(name);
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
