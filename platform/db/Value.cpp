/*
 * Turns one cell into text, floating point, integer or boolean by switching on the alternative its
 * variant holds; asInteger goes through asFloat for whatever is not an integer already.
 */
#include "platform/db/Value.h"

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace db {

namespace {
// text() hands out a reference, so what it refers to for a non-text value has to outlive the call.
const std::string emptyText;
}

std::string Value::asString() const {
    switch (type()) {
        case Type::Null:
            return {};
        case Type::Integer:
            return std::to_string(std::get<int64_t>(v_));
        case Type::Real:
            return num::text15(std::get<double>(v_));
        case Type::Text:
            return std::get<std::string>(v_);
    }
    return {};
}

const std::string& Value::text() const { return isText() ? std::get<std::string>(v_) : emptyText; }

double Value::asFloat() const {
    switch (type()) {
        case Type::Integer:
            return double(std::get<int64_t>(v_));
        case Type::Real:
            return std::get<double>(v_);
        case Type::Text:
            return num::parse(std::get<std::string>(v_)).value_or(0.0);
        default:
            return 0;
    }
}

int64_t Value::asInteger() const {
    // Returned directly because a double holds whole numbers exactly only up to 2^53.
    if (type() == Type::Integer) return std::get<int64_t>(v_);
    return int64_t(num::roundHalfEven(asFloat(), 0));
}

bool Value::asBoolean() const {
    switch (type()) {
        case Type::Integer:
            return std::get<int64_t>(v_) != 0;
        case Type::Real:
            return std::get<double>(v_) != 0;
        case Type::Text: {
            std::string t = gbk::asciiLower(gbk::trim(std::get<std::string>(v_)));
            if (t == "true" || t == "yes" || t == "是") return true;
            auto d = num::parse(t);
            // Text is true when it parses to a non-zero number, so "-1" is true, while "0" and
            // text that does not parse are false.
            return d && *d != 0;
        }
        default:
            return false;
    }
}

}  // namespace db
