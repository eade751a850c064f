#pragma once
// The zip package of a workbook: every part as bytes, in the order the file held them.
#include <string>
#include <unordered_map>
#include <vector>

namespace wb::detail {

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
    void remove(const std::string& name);
    const std::vector<std::string>& names() const { return order_; }

private:
    std::vector<std::string> order_;
    std::unordered_map<std::string, std::string> parts_;
};

// The last segment of a relationship type ("worksheet", "styles" ...): the same in the
// transitional and the strict form of the format.
std::string relTypeTail(const char* type);
// A relationship target resolved against the folder of its source part.
std::string resolvePart(const std::string& sourcePart, const std::string& target);
// The relationships part of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string relsPartOf(const std::string& part);

}  // namespace wb::detail
