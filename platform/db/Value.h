#pragma once
// One cell of a database row: null, integer, real or text (UTF-8).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace db {

class Value {
public:
    enum class Type { Null, Integer, Real, Text };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(int64_t(v)) {}
    Value(long v) : v_(int64_t(v)) {}
    Value(long long v) : v_(int64_t(v)) {}
    Value(unsigned v) : v_(int64_t(v)) {}
    Value(bool v) : v_(int64_t(v ? 1 : 0)) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return v_.index() == 0; }
    bool isNumber() const { return v_.index() == 1 || v_.index() == 2; }
    bool isText() const { return v_.index() == 3; }

    // Text form: "" for null, decimal digits for integers, 15 significant digits for reals.
    std::string asString() const;
    // Numbers as they are; text read as a number (0 when it is none); null 0.
    double asFloat() const;
    int64_t asInteger() const;  // reals rounded half to even, as the database converts
    bool asBoolean() const;     // non-zero number, or text "true"/"-1"/"1" (any case)

    // The text when the value is text (empty otherwise), without copying.
    const std::string& text() const;

    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, int64_t, double, std::string> v_;
};

using Params = std::vector<Value>;

}  // namespace db
