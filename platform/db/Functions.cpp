// The Jet functions and the collation GBK, registered on every connection.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/db/Internal.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace db::detail {

namespace {

// Implements the SQL functions that Jet queries call, and their text order, as SQLite callbacks.
// An argument comes in as a sqlite3_value and becomes a Value through argValue or a double through
// numberArg; a result goes out through resultText, resultNumber or a direct SQLite call. Positions
// and lengths in text count characters, which charStarts maps to byte offsets. registerFunctions
// binds the callbacks to their SQL names and has to run for each new handle, because SQLite keeps
// registrations per connection. State between calls lives only in the FirstLast of a group and in
// the caller's catalogue counter.
Value argValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return Value(int64_t(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return Value(sqlite3_value_double(v));
        case SQLITE_NULL:
            return Value();
        default:
            return Value(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                     sqlite3_value_bytes(v)));
    }
}

// Looks at the first count arguments only, so a caller decides which nulls make the result null:
// fnMid passes 2 and handles a null length itself, while fnInstr and fnRound pass argc.
bool anyNull(int argc, sqlite3_value** argv, int count) {
    for (int i = 0; i < argc && i < count; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; callers pass temporaries
// that end right afterwards.
void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Gives a whole value back as an integer, so val('12') is 12 and not 12.0. The bound 9e15 lies
// just under 2^53, up to which a double holds every integer exactly; larger values, infinities and
// fractions stay real.
void resultNumber(sqlite3_context* ctx, double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// Code points of a UTF-8 text, as byte offsets of each character.
std::vector<size_t> charStarts(const std::string& s) {
    std::vector<size_t> starts;
    size_t pos = 0;
    while (pos < s.size()) {
        starts.push_back(pos);
        gbk::next(s, pos);
    }
    // The closing entry is the end of the text, so size() - 1 is the character count and an index
    // equal to that count is still valid. An empty text gives the single entry 0.
    starts.push_back(s.size());
    return starts;
}

// Jet's Val: the leading number of a text, blanks skipped; 0 when there is none.
double jetVal(const std::string& text) {
    // Blanks are dropped everywhere, not only in front, so "1 234 kg" reads as 1234.
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '\t') digits += c;
    size_t i = 0;
    std::string num;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) num += digits[i++];
    // Set once a digit is seen before or after the point; a lone "-" or "." leaves it false and
    // the result is 0.
    bool any = false;
    while (i < digits.size() && std::isdigit((unsigned char)digits[i]))
        num += digits[i++], any = true;
    if (i < digits.size() && digits[i] == '.') {
        num += digits[i++];
        while (i < digits.size() && std::isdigit((unsigned char)digits[i]))
            num += digits[i++], any = true;
    }
    // The exponent is collected apart and joined only when it has a digit: "2e3" gives 2000, while
    // "2e" and "2e+" give 2.
    if (any && i < digits.size() && (digits[i] == 'e' || digits[i] == 'E')) {
        std::string exp = "e";
        size_t j = i + 1;
        if (j < digits.size() && (digits[j] == '+' || digits[j] == '-')) exp += digits[j++];
        bool expDigits = false;
        while (j < digits.size() && std::isdigit((unsigned char)digits[j]))
            exp += digits[j++], expDigits = true;
        if (expDigits) num += exp;
    }
    if (!any) return 0;
    return std::strtod(num.c_str(), nullptr);
}

void fnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    std::string s = argValue(argv[0]).asString();
    sqlite3_result_int64(ctx, sqlite3_int64(charStarts(s).size() - 1));
}

// Cuts at a character boundary: "a中b" has the starts 0, 1, 4, 5, so a count of 2 keeps the bytes
// before offset 4, "a中". A negative count gives an empty text, one beyond the end the whole text.
void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    std::string s = argValue(argv[0]).asString();
    int64_t n = std::max<int64_t>(0, sqlite3_value_int64(argv[1]));
    auto st = charStarts(s);
    size_t chars = st.size() - 1;
    resultText(ctx, s.substr(0, st[std::min<size_t>(chars, size_t(n))]));
}

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    std::string s = argValue(argv[0]).asString();
    int64_t n = std::max<int64_t>(0, sqlite3_value_int64(argv[1]));
    auto st = charStarts(s);
    size_t chars = st.size() - 1;
    // Compared before subtracting because both sides are unsigned: a count larger than the text
    // would wrap around instead of starting at 0.
    size_t from = chars > size_t(n) ? chars - size_t(n) : 0;
    resultText(ctx, s.substr(st[from]));
}

// Takes characters from a 1-based start; mid('abcdef', 3, 2) has from = 2 and to = 4 and gives
// "cd". A start below 1 counts as 1, and one past the end gives an empty text.
void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 2)) return sqlite3_result_null(ctx);
    std::string s = argValue(argv[0]).asString();
    int64_t start = sqlite3_value_int64(argv[1]);
    if (start < 1) start = 1;
    auto st = charStarts(s);
    size_t chars = st.size() - 1;
    size_t from = std::min<size_t>(chars, size_t(start - 1));
    size_t to = chars;
    // A null length is treated like an omitted one: the rest of the text is returned.
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        int64_t len = std::max<int64_t>(0, sqlite3_value_int64(argv[2]));
        to = std::min<size_t>(chars, from + size_t(len));
    }
    resultText(ctx, s.substr(st[from], st[to] - st[from]));
}

void fnUcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    resultText(ctx, gbk::asciiUpper(argValue(argv[0]).asString()));
}

void fnLcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    resultText(ctx, gbk::asciiLower(argValue(argv[0]).asString()));
}

// InStr([start,] text, sought): 1-based character position, ASCII case ignored; 0 when absent.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    int64_t start = 1;
    // Index of the text argument; the three-argument form has the start in front and shifts text
    // and sought by one.
    int a = 0;
    if (argc == 3) {
        start = std::max<int64_t>(1, sqlite3_value_int64(argv[0]));
        a = 1;
    }
    std::string text = gbk::asciiLower(argValue(argv[a]).asString());
    std::string sought = gbk::asciiLower(argValue(argv[a + 1]).asString());
    auto st = charStarts(text);
    size_t chars = st.size() - 1;
    if (size_t(start) > chars + 1) return sqlite3_result_int64(ctx, 0);
    // The loop includes c == chars, the position behind the last character, where only an empty
    // sought text can match. An empty sought text is therefore found at start itself, for example
    // at 4 in "abc" with start 4, while start 5 has already returned 0.
    for (size_t c = size_t(start - 1); c <= chars; ++c) {
        if (text.compare(st[c], sought.size(), sought) == 0 && st[c] + sought.size() <= text.size())
            return sqlite3_result_int64(ctx, sqlite3_int64(c + 1));
    }
    sqlite3_result_int64(ctx, 0);
}

void fnVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    Value v = argValue(argv[0]);
    resultNumber(ctx, v.isNumber() ? v.asFloat() : jetVal(v.asString()));
}

// Hands the argument on unchanged, type included, and replaces only null: by the second argument
// when there is one, else by the integer 0.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_int64(ctx, 0);
}

// The shared reading of a numeric argument: numbers pass as they are, text goes through jetVal, so
// text without a leading number counts as 0. Callers test for null first.
double numberArg(sqlite3_value* v) {
    Value x = argValue(v);
    return x.isNumber() ? x.asFloat() : jetVal(x.asString());
}

// Rounds toward minus infinity where fnFix cuts toward zero: -2.5 gives -3 here and -2 there.
void fnInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::floor(numberArg(argv[0])));
}

void fnFix(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    resultNumber(ctx, std::trunc(numberArg(argv[0])));
}

void fnSgn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    double d = numberArg(argv[0]);
    sqlite3_result_int(ctx, d > 0 ? 1 : d < 0 ? -1 : 0);
}

void fnCstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    resultText(ctx, argValue(argv[0]).asString());
}

// Keeps a leading blank in the place of the sign for zero and positive numbers: 5 becomes " 5", -5
// becomes "-5".
void fnStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    double d = numberArg(argv[0]);
    std::string s = num::text15(d);
    resultText(ctx, d >= 0 ? " " + s : s);
}

// Registered under both clng and cint, so the two names give the same result and neither applies a
// narrower range.
void fnClng(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, sqlite3_int64(num::roundHalfEven(numberArg(argv[0]), 0)));
}

void fnCdbl(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, numberArg(argv[0]));
}

void fnCcur(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    resultNumber(ctx, num::roundHalfEven(numberArg(argv[0]), 4));
}

// num::roundHalfEven rounds the value's 15 significant digits as text, which is slow for the
// tens of thousands of sums a balance sheet rounds. A value within a millionth of a unit
// of its last kept decimal (every sum of amounts in cents is) rounds to that decimal
// whatever its 15 digits are, as long as those digits reach well below it (|value| times
// the power of ten under 1e12: the digits and the product then err by less than a
// hundredth of a unit), and the whole number of units divided by the power of ten
// is the same nearest double as the digits read back. Everything else (ties, large values,
// text) takes the text route.
bool roundNearWhole(double value, int decimals, double& out) {
    static const double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // Guards the table index too; negative decimals, which round to tens or hundreds, and more
    // than 8 take the text route.
    if (decimals < 0 || decimals > 8) return false;
    const double scaled = value * kPow10[decimals];
    // Written as a negated comparison so that NaN, for which every comparison is false, is turned
    // away as well.
    if (!(std::fabs(scaled) < 1e12)) return false;
    const double units = std::nearbyint(scaled);
    // With 2 decimals, 0.1 + 0.2 scales to about 30.000000000000004, lies next to 30 and gives
    // 0.3; 2.675 scales to about 267.5, half a unit off, and is refused.
    if (!(std::fabs(scaled - units) < 1e-6)) return false;
    // A tiny negative value rounds to -0.0, which compares equal to 0 and is replaced by plain
    // 0.0.
    out = units == 0 ? 0.0 : units / kPow10[decimals];
    return true;
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, argc)) return sqlite3_result_null(ctx);
    int decimals = argc > 1 ? int(sqlite3_value_int64(argv[1])) : 0;
    const int type = sqlite3_value_type(argv[0]);
    double r = 0;
    // The quick way is tried for stored numbers only. When it refuses, r is computed afresh from
    // the argument, so a refused attempt leaves no trace.
    if (!((type == SQLITE_FLOAT || type == SQLITE_INTEGER) &&
          roundNearWhole(sqlite3_value_double(argv[0]), decimals, r)))
        r = num::roundHalfEven(numberArg(argv[0]), decimals);
    // The result is an integer only when the argument was one and no decimals are asked for:
    // round(7) gives 7, round(7, 2) gives 7.0, and a real argument stays real.
    if (decimals <= 0 && std::fabs(r) < 9e15 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, sqlite3_int64(r));
    else
        sqlite3_result_double(ctx, r);
}

void fnSpace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv, 1)) return sqlite3_result_null(ctx);
    // The upper bound caps the memory one call can ask for; a negative count gives an empty text.
    int64_t n = std::clamp<int64_t>(sqlite3_value_int64(argv[0]), 0, 100000);
    resultText(ctx, std::string(size_t(n), ' '));
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
}

// Local time, in the year-first form that datePart reads and that sorts by time when compared as
// text.
std::string nowText(bool withTime) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, withTime ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d", &tm);
    return buf;
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, nowText(true)); }
void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, nowText(false)); }

// year/month/day of a date text "YYYY-MM-DD[ hh:mm:ss]" (or "YYYY/M/D").
void datePart(sqlite3_context* ctx, sqlite3_value* v, int part) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string s = argValue(v).asString();
    int y = 0, m = 0, d = 0;
    char sep1 = 0, sep2 = 0;
    // All five conversions must succeed, so "2024-03" yields null. Reading stops after the day,
    // which lets a time of day follow, and %c takes whatever single character separates the
    // numbers.
    if (std::sscanf(s.c_str(), "%d%c%d%c%d", &y, &sep1, &m, &sep2, &d) < 5)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, part == 0 ? y : part == 1 ? m : d);
}
void fnYear(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], 0); }
void fnMonth(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], 1); }
void fnDay(sqlite3_context* ctx, int, sqlite3_value** argv) { datePart(ctx, argv[0], 2); }

// Aggregates first and last: the value of the first / last row of the group.
struct FirstLast {
    // SQLite zeroes the aggregate memory when a group first asks for it, so a new group starts
    // with seen false and value null.
    bool seen;
    // A copy owned by the group: lastStep frees it when a later row replaces it, firstLastFinal
    // frees the one that remains.
    sqlite3_value* value;
};

void firstStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (!s || s->seen) return;
    s->seen = true;
    // The argument is valid only during this call, so the group needs its own duplicate to keep it
    // until the end.
    s->value = sqlite3_value_dup(argv[0]);
}

void lastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (!s) return;
    // Frees the previous row's copy before it is overwritten; on the first row the pointer is
    // null, which sqlite3_value_free accepts.
    sqlite3_value_free(s->value);
    s->seen = true;
    s->value = sqlite3_value_dup(argv[0]);
}

void firstLastFinal(sqlite3_context* ctx) {
    // A size of 0 asks for the existing memory without creating any, so a group without rows gets
    // a null pointer and the result null.
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->seen || !s->value) return sqlite3_result_null(ctx);
    // SQLite copies the value into the result, which is why the group's copy can be freed straight
    // after.
    sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
}

void catalogueChanged(sqlite3_context* ctx, int, sqlite3_value**) {
    // Points at the counter given to registerFunctions, which must therefore live as long as the
    // connection.
    auto* counter = static_cast<uint64_t*>(sqlite3_user_data(ctx));
    ++*counter;
    sqlite3_result_null(ctx);
}

// SQLite passes lengths in bytes and no terminator. Indexes on GBK columns are stored in this
// order, so a change to the comparison makes existing indexes disagree with it until they are
// rebuilt.
int collateGbk(void*, int la, const void* a, int lb, const void* b) {
    return gbk::compareNoCase(std::string_view(static_cast<const char*>(a), size_t(la)),
                              std::string_view(static_cast<const char*>(b), size_t(lb)));
}

}  // namespace

void registerFunctions(sqlite3* h, uint64_t* catalogueVersion) {
    // The deterministic flag lets SQLite reuse a result for equal arguments within a statement;
    // now and date go without it because their result depends on the clock.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct F {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    // SQLite looks a function up by name and argument count, so optional arguments need one entry
    // per count. An entry replaces a built-in of the same name and count only: round and the
    // two-argument instr are taken over, while date with arguments stays SQLite's.
    static const F fns[] = {
        {"len", 1, fnLen, true},
        {"korvel_left", 2, fnLeft, true},
        {"korvel_right", 2, fnRight, true},
        {"mid", 2, fnMid, true},
        {"mid", 3, fnMid, true},
        {"ucase", 1, fnUcase, true},
        {"lcase", 1, fnLcase, true},
        {"instr", 2, fnInstr, true},
        {"instr", 3, fnInstr, true},
        {"val", 1, fnVal, true},
        {"nz", 1, fnNz, true},
        {"nz", 2, fnNz, true},
        {"int", 1, fnInt, true},
        {"fix", 1, fnFix, true},
        {"sgn", 1, fnSgn, true},
        {"cstr", 1, fnCstr, true},
        {"str", 1, fnStr, true},
        {"clng", 1, fnClng, true},
        {"cint", 1, fnClng, true},
        {"cdbl", 1, fnCdbl, true},
        {"csng", 1, fnCdbl, true},
        {"ccur", 1, fnCcur, true},
        {"round", 1, fnRound, true},
        {"round", 2, fnRound, true},
        {"space", 1, fnSpace, true},
        {"korvel_isnull", 1, fnIsNull, true},
        {"now", 0, fnNow, false},
        {"date", 0, fnDate, false},
        {"year", 1, fnYear, true},
        {"month", 1, fnMonth, true},
        {"day", 1, fnDay, true},
    };
    for (const F& f : fns)
        sqlite3_create_function_v2(h, f.name, f.args, f.deterministic ? flags : SQLITE_UTF8,
                                   nullptr, f.fn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "first", 1, SQLITE_UTF8, nullptr, nullptr, firstStep,
                               firstLastFinal, nullptr);
    sqlite3_create_function_v2(h, "last", 1, SQLITE_UTF8, nullptr, nullptr, lastStep,
                               firstLastFinal, nullptr);
    // Not marked deterministic, since the call is made for its side effect and SQLite must not
    // merge repeated calls into one.
    sqlite3_create_function_v2(h, "korvel_catalogue_changed", 0, SQLITE_UTF8, catalogueVersion,
                               catalogueChanged, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(h, "GBK", SQLITE_UTF8, nullptr, collateGbk, nullptr);
}

}  // namespace db::detail
