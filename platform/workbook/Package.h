#pragma once
// The zip package of a workbook: every part as bytes, in the order the file held them.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wb::detail {

// Parts are compressed in pieces of this size (see Package.cpp): large enough that the
// work of a piece outweighs handing it to a thread, small enough that a few pieces under
// way at once are little memory.
inline constexpr size_t PackagePieceSize = size_t(1) << 20;

// The cores this process may run on (fewer than the machine's where it is confined): how
// many threads a large save may use.
unsigned usableCores();

// Where a part written only as the package is saved puts its text: the writer appends to
// `text` and calls mayHandOver() at points where a piece may end; once the text has grown
// to a piece it goes off to be compressed and `text` starts again, empty, in a buffer of
// earlier pieces. So a sheet of forty megabytes is never held whole.
class PartOut {
public:
    virtual ~PartOut() = default;
    std::string text;
    void mayHandOver() {
        if (text.size() >= pieceSize_) handOver();
    }
    // What the writer reckons the whole part comes to, at most (room is made for it where
    // the part is kept whole).
    virtual void expect(size_t /*bytes*/) {}
    // How large a piece is; SIZE_MAX where the part is kept whole.
    size_t pieceSize() const { return pieceSize_; }
    // Text that `make` appends to the string it is given, after what `text` holds now. It
    // may run on another thread while the writer goes on, so it may only read what stays
    // as it is until the package is written.
    virtual void addPiece(std::function<void(std::string&)> make) { make(text); }

protected:
    explicit PartOut(size_t pieceSize) : pieceSize_(pieceSize) {}
    virtual void handOver() = 0;

private:
    size_t pieceSize_;
};
using PartWriter = std::function<void(PartOut&)>;

// A part's text made whole by its writer.
std::string writeWhole(const PartWriter& writer);

class Package {
public:
    // Reads every part; throws WorkbookError when the file is not a whole zip package,
    // or when its parts would expand beyond sane bounds (see Package.cpp).
    void load(const std::string& path);
    // Writes every part to a temporary file beside path and renames it over path, so a
    // failed write never leaves a half-written workbook behind.
    void save(const std::string& path) const;

    bool has(const std::string& name) const { return parts_.count(name) != 0; }
    const std::string& get(const std::string& name) const;
    void set(const std::string& name, std::string data);
    // A part whose text `writer` makes while the package is saved (and again at every save
    // until the part is set or removed), written in pieces; what it refers to must live as
    // long as the part. get() makes its text once and keeps it.
    void setWriter(const std::string& name, PartWriter writer);
    void remove(const std::string& name);
    const std::vector<std::string>& names() const { return order_; }

private:
    std::vector<std::string> order_;
    mutable std::unordered_map<std::string, std::string> parts_;
    mutable std::unordered_map<std::string, PartWriter> writers_;
};

// The last segment of a relationship type ("worksheet", "styles" ...): the same in the
// transitional and the strict form of the format.
std::string relTypeTail(const char* type);
// A relationship target resolved against the folder of its source part.
std::string resolvePart(const std::string& sourcePart, const std::string& target);
// The relationships part of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string relsPartOf(const std::string& part);

}  // namespace wb::detail
