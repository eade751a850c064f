#pragma once
// The styles part of a workbook: cell formats (xf), fonts, fills, borders and number
// formats. A change to a cell's format makes a new format from the old one with that one
// difference, sharing equal formats; the lists are rebuilt on save and everything else
// of the part stays as it was.
#include <functional>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace wb::detail {

struct Xf {
    int numFmtId = 0, fontId = 0, fillId = 0, borderId = 0, xfId = 0;
    std::map<std::string, std::string> attrs;      // other attributes (applyX, quotePrefix ...)
    std::map<std::string, std::string> alignment;  // attributes of <alignment>
    std::string protection;                        // raw <protection/>, if any
    std::string extra;                             // other raw children
    std::string key() const;
    std::string xml() const;
};

struct FontData {
    std::string name;
    double size = 11;
    bool bold = false, italic = false, strike = false;
    std::string underline;  // "" none, "single", "double" ...
    std::string color;      // raw attributes of <color>, "" none
    std::string other;      // raw children kept (family, charset, scheme, vertAlign ...)
    std::string xml() const;
};

struct BorderEdge {
    std::string style;  // "" none
    std::string color;  // raw attributes of <color>
};
struct BorderData {
    BorderEdge left, right, top, bottom, diagonal;
    std::string attrs;  // raw attributes (diagonalUp ...)
    std::string other;  // raw children kept (vertical, horizontal ...)
    std::string xml() const;
};

class Styles {
public:
    void load(const std::string& xml);
    // The styles of a new workbook, in the namespace ns.
    void loadDefault(const std::string& ns);
    std::string save() const;
    bool dirty() const { return dirty_; }

    int xfCount() const { return static_cast<int>(xfs_.size()); }
    const Xf& xf(int i) const;
    FontData font(int i) const;
    BorderData border(int i) const;
    std::optional<Rgb> fillColor(int i) const;
    std::string numFmtCode(int id) const;
    bool isTextFormat(int xf) const;
    bool isDateFormat(int xf) const;
    bool isGeneralFormat(int xf) const;

    // The style that is xf with one change; the same change of the same style gives
    // the same index, and equal styles are shared.
    int withFont(int xf, const std::string& opKey, const std::function<void(FontData&)>& change);
    int withBorder(int xf, const std::string& opKey,
                   const std::function<void(BorderData&)>& change);
    int withFill(int xf, std::optional<Rgb> color);
    int withNumFmt(int xf, std::string_view code);
    int withAlignment(int xf, const std::string& attr,
                      const std::string& value);  // "" value removes
    int withAttr(int xf, const std::string& attr, const std::string& value);

private:
    int internXf(Xf x);
    int internFont(const std::string& xml);
    int internFill(const std::string& xml);
    int internBorder(const std::string& xml);
    int numFmtId(std::string_view code);

    pugi::xml_document doc_;
    std::vector<std::string> fonts_, fills_, borders_;
    std::vector<Xf> xfs_;
    std::map<int, std::string> numFmts_;
    std::unordered_map<std::string, int> fontIndex_, fillIndex_, borderIndex_, xfIndex_;
    std::unordered_map<std::string, int> memo_;
    bool dirty_ = false;
};

std::string rgbAttr(Rgb c);  // rgb="FFRRGGBB"
std::optional<Rgb> colorFromAttrs(const std::string& attrs);

}  // namespace wb::detail
