#pragma once
// Column types as Jet knew them, read from a declared SQLite type.
#include <cstdint>
#include <string>
#include <string_view>

namespace db {

struct ColumnType {
    enum class Kind { Any, Text, Integer, Real, Boolean };
    Kind kind = Kind::Any;
    int maxChars = 0;  // TEXT(n): at most n characters; 0: no limit
    int64_t minValue = INT64_MIN, maxValue = INT64_MAX;
    bool memo = false;
};

// "TEXT(40)", "SMALLINT", "LONG", "DOUBLE", "BOOLEAN", ...
ColumnType classifyType(std::string_view declared);

// The CHECK that refuses what Jet refused, for a column of that type; empty when none.
std::string jetCheck(const std::string& column, const ColumnType& type);

}  // namespace db
