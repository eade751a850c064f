#pragma once
// Workbooks made to harm or cut short, written byte by byte so that their zip directory
// can say what it likes: a zip bomb, a part whose directory claims 4 GB, one that claims
// less than it holds, 60,000 column entries, row numbers of 0 or below; and the cells of
// a sheet as a script writes them (formulas without their results), for the small files
// that asked unbounded memory or time of a reader. Used by the tests and by the benchmarks.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace hostile {

// The <sheetData> of a sheet, row by row: numbers, inline texts, formulas without their
// result and stored errors, each placed by its address. Rows are started in ascending order.
struct SheetText {
    std::string rows;
    int row = 0;
    void startRow(int r) {
        if (row) rows += "</row>";
        rows += "<row r=\"" + std::to_string(r) + "\">";
        row = r;
    }
    void number(int col, double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        rows += "<c r=\"" + wb::cellAddress(row, col) + "\"><v>" + buf + "</v></c>";
    }
    // Text as it stands in the XML: escape what needs it.
    void text(int col, const std::string& t) {
        rows += "<c r=\"" + wb::cellAddress(row, col) + "\" t=\"inlineStr\"><is><t>" + t +
                "</t></is></c>";
    }
    void formula(int col, const std::string& f) {
        rows += "<c r=\"" + wb::cellAddress(row, col) + "\"><f>" + f + "</f></c>";
    }
    void error(int col, const std::string& code) {
        rows += "<c r=\"" + wb::cellAddress(row, col) + "\" t=\"e\"><v>" + code + "</v></c>";
    }
    std::string xml() const {
        return "<sheetData>" + rows + (row ? "</row>" : "") + "</sheetData>";
    }
};

struct Entry {
    std::string name;
    std::string data;  // as stored: raw deflate when deflated
    bool deflated = false;
    uint32_t crc = 0;
    uint64_t size = 0;  // what the directory claims the part expands to
};

inline Entry stored(const std::string& name, const std::string& data) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    return {name, data, false, uint32_t(crc), data.size()};
}

// The part deflated, as zip tools write it.
inline Entry deflated(const std::string& name, const std::string& data) {
    Entry e = stored(name, data);
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, uLong(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    e.data = out;
    e.deflated = true;
    return e;
}

inline void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A zip file of the entries as given; sizes and CRCs are written as the entries say.
inline void writeZip(const std::string& path, const std::vector<Entry>& entries) {
    std::string out, central;
    for (const Entry& e : entries) {
        uint32_t offset = uint32_t(out.size());
        auto header = [&](std::string& s, bool local) {
            put32(s, local ? 0x04034b50 : 0x02014b50);
            if (!local) put16(s, 20);
            put16(s, 20);
            put16(s, 0x0800);  // UTF-8 names
            put16(s, e.deflated ? 8 : 0);
            put16(s, 0);
            put16(s, 0x21);
            put32(s, e.crc);
            put32(s, uint32_t(e.data.size()));
            put32(s, uint32_t(e.size));
            put16(s, uint32_t(e.name.size()));
            put16(s, 0);
            if (!local) {
                put16(s, 0);
                put16(s, 0);
                put16(s, 0);
                put32(s, 0);
                put32(s, offset);
            }
            s += e.name;
        };
        header(out, true);
        out += e.data;
        header(central, false);
    }
    uint32_t cdOffset = uint32_t(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    std::ofstream(path, std::ios::binary) << out;
}

inline const char* mainNs() { return "http://schemas.openxmlformats.org/spreadsheetml/2006/main"; }

// The parts of a one-sheet workbook around the given sheet entry.
inline std::vector<Entry> workbookAround(Entry sheet) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::vector<Entry> e;
    e.push_back(
        stored("[Content_Types].xml",
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"));
    e.push_back(stored(
        "_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
            rel +
            "/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>"));
    e.push_back(stored("xl/workbook.xml",
                       std::string("<workbook xmlns=\"") + mainNs() + "\" xmlns:r=\"" + rel +
                           "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                           "</sheets></workbook>"));
    e.push_back(stored(
        "xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
            rel +
            "/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/></Relationships>"));
    sheet.name = "xl/worksheets/sheet1.xml";
    e.push_back(std::move(sheet));
    return e;
}

// A worksheet part with the given children (cols, sheetData ...).
inline std::string sheetXml(const std::string& body) {
    return std::string("<worksheet xmlns=\"") + mainNs() + "\">" + body + "</worksheet>";
}

// A workbook whose sheet is blanks, deflated: a few hundred kilobytes that expand to
// `blanks` bytes. Made in steps, never held whole. The directory tells the size, or
// `claimed` bytes when given.
inline void zipBomb(const std::string& path, uint64_t blanks, uint64_t claimed = 0) {
    std::string head = sheetXml("<sheetData>");
    head.resize(head.size() - std::string("</worksheet>").size());
    std::string tail = "</sheetData></worksheet>";
    z_stream zs{};
    deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE);
    std::string out;
    uLong crc = crc32(0, nullptr, 0);
    std::vector<unsigned char> buf(1 << 16);
    auto feed = [&](const std::string& chunk, int flush) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()));
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        zs.avail_in = uInt(chunk.size());
        do {
            zs.next_out = buf.data();
            zs.avail_out = uInt(buf.size());
            deflate(&zs, flush);
            out.append(reinterpret_cast<char*>(buf.data()), buf.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const std::string spaces(1 << 20, ' ');
    for (uint64_t left = blanks; left > 0;) {
        uint64_t n = std::min<uint64_t>(left, spaces.size());
        feed(n == spaces.size() ? spaces : spaces.substr(0, n), Z_NO_FLUSH);
        left -= n;
    }
    feed(tail, Z_FINISH);
    deflateEnd(&zs);
    uint64_t size = claimed ? claimed : head.size() + blanks + tail.size();
    writeZip(path, workbookAround({"", out, true, uint32_t(crc), size}));
}

// A workbook whose small sheet part the directory says expands to `claimed` bytes.
inline void claimedSize(const std::string& path, uint64_t claimed) {
    Entry sheet = stored("", sheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                      "</sheetData>"));
    sheet.size = claimed;
    writeZip(path, workbookAround(sheet));
}

// A workbook of one sheet with the given children.
inline void withSheet(const std::string& path, const std::string& body) {
    writeZip(path, workbookAround(deflated("", sheetXml(body))));
}

// `entries` column entries over every column, each with its own width: 60,000 of them
// are a few kilobytes deflated.
inline std::string manyColumns(int entries) {
    std::string cols = "<cols>";
    for (int i = 0; i < entries; ++i)
        cols += "<col min=\"1\" max=\"16384\" width=\"" + std::to_string(10 + i % 7) +
                "\" customWidth=\"1\"/>";
    return cols + "</cols><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>";
}

// What a reader did in a child process: what it reported (or why it reported nothing) and its
// peak resident memory.
struct ChildRun {
    std::string out;
    double peakMb = 0;
};

// Runs Work in a child process, whose address space may grow by at most Headroom bytes beyond what
// it starts with where Headroom is given: a reader that builds what it should not fails there at
// once ("out of memory") rather than after taking the machine's memory.
inline ChildRun inAChild(const std::function<std::string()>& work, size_t headroom = 0) {
    int fds[2];
    if (::pipe(fds) != 0) return {"no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (headroom > 0) {
            long pages = 0;
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
                std::fclose(f);
            }
            const rlim_t now = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
            const rlimit limit{now + headroom, now + headroom};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::string out;
        try {
            out = work();
        } catch (const std::bad_alloc&) {
            out = "out of memory";
        } catch (const std::exception& e) {
            out = std::string("error: ") + e.what();
        }
        if (::write(fds[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    ChildRun run;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.peakMb = double(usage.ru_maxrss) / 1024;
    if (!WIFEXITED(status)) run.out = "child ended by signal " + std::to_string(WTERMSIG(status));
    return run;
}

}  // namespace hostile
