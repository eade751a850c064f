// Random inputs for the routines that read what users type or leave in files: the
// arithmetic evaluator, the settings-file reader and writer, the number reader with its
// rounding and formats. Built with the address and undefined-behaviour sanitizers, so a
// read out of bounds or an overflow stops the run; beside that each target checks what
// its routine promises (a success of the evaluator is the value, a settings write leaves
// every other key as it was, a number read is finite).
//
//   fuzz_core TARGET [--seconds N] [--seed S]    TARGET: evaluator, settings, numbers
//
// The inputs come from a seeded generator: a failure prints the seed, the execution and
// the input, and the same seed gives the same inputs again. Runs until N seconds passed.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/My4Operations.h"
#include "core/MyCheckInput.h"
#include "core/MyIniFile.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "testsupport/ArithmeticReference.h"

namespace {

// Each random choice has to draw from this one generator, or the seed no longer repeats a run.
// Adding, removing or reordering a draw changes the inputs that follow for the same seed.
std::mt19937_64 rng;
unsigned long long seed = 1;
unsigned long long executions = 0;

// Gives 0 to n - 1. For n of 0 the upper bound n - 1 would wrap to the largest size_t, so that
// case returns 0 without drawing.
size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

// Makes binary input readable in a failure report: 中 becomes \xE4\xB8\xAD. The loop variable must
// be unsigned, since a negative char would be widened and printed as FFFFFFE4.
std::string escaped(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

// Ends the run at the first fault. Aborting skips the cleanup in main, so the settings target
// leaves its folder and the file in it on disk.
[[noreturn]] void fail(const std::string& what, const std::string& input) {
    std::fprintf(stderr, "FAULT after %llu executions (seed %llu): %s\ninput: \"%s\"\n", executions,
                 seed, what.c_str(), escaped(input).c_str());
    std::abort();
}

// Answers each message with Ok at once, so a check that reports to the user cannot hold up the
// run.
struct QuietSink : MessageSink {
    int shown = 0;
    MsgAnswer show(const std::string&, const std::string&, MsgButtons) override {
        ++shown;
        return MsgAnswer::Ok;
    }
};

// ==== evaluator

const char* const kFragments[] = {
    "0",
    "1",
    "2",
    "7",
    "9",
    ".",
    "5.",
    ".5",
    "0.1",
    "1.5e3",
    "1E300",
    "1e-300",
    "1e400",
    "1E-400",
    "E",
    "e",
    "e5",
    "+",
    "-",
    "*",
    "/",
    "(",
    ")",
    "[",
    "]",
    "{",
    "}",
    "（",
    "）",
    "＋",
    "－",
    "×",
    "１",
    "９",
    "，",
    ",",
    " ",
    "　",
    "\xFE",
    "\xFF",
    "\r",
    "\n",
    "x",
    "cw(",
    "\"",
    "'",
    "中",
    "99999999999999999999",
    "1500000000000",
    "-(",
    "--",
    "+-",
    "-+-",
    "()",
    ")(",
    "÷",
    "\x80",
};

// Writes an unsigned, well-formed number; signs are added by term.
std::string number() {
    switch (pick(6)) {
        case 0:
            return std::to_string(pick(10));
        case 1:
            return std::to_string(pick(1000000000));
        case 2:
            return std::to_string(pick(100000)) + "." + std::to_string(pick(100000));
        case 3:
            // Builds forms such as 7.25e-319. Exponents run to 319, past the 308 of a double, so
            // overflow and values close to zero both occur.
            return std::to_string(1 + pick(9)) +
                   (chance(50) ? "." + std::to_string(pick(1000)) : "") + (chance(50) ? "e" : "E") +
                   (chance(50)   ? "-"
                    : chance(50) ? "+"
                                 : "") +
                   std::to_string(pick(320));
        case 4:
            return "0.000" + std::to_string(1 + pick(999));
        default:
            return std::to_string(pick(100));
    }
}

// Declared ahead because the three builders call each other: sum uses term, term uses primary, and
// primary goes back to sum for a bracket.
std::string sum(int depth);

std::string primary(int depth) {
    // Each bracket lowers the depth by one, and at 0 only a number is possible, which is what ends
    // the recursion.
    if (depth > 0 && chance(30)) return "(" + sum(depth - 1) + ")";
    return number();
}

std::string term(int depth, bool mayHaveSign) {
    std::string t;
    // A sign may follow the operator written by sum, so "1-" and "-+-2" join to "1--+-2", a run of
    // signs the evaluator has to settle.
    if (mayHaveSign && chance(30)) {
        const char* signs[] = {"-", "+", "-+-", "--"};
        t = signs[pick(4)];
    }
    int factors = 1 + static_cast<int>(pick(3));
    for (int i = 0; i < factors; ++i) {
        if (i) t += chance(50) ? "*" : "/";
        t += primary(depth);
    }
    return t;
}

std::string sum(int depth) {
    std::string s;
    int terms = 1 + static_cast<int>(pick(4));
    for (int i = 0; i < terms; ++i) {
        if (i) s += chance(50) ? "+" : "-";
        s += term(depth, true);
    }
    return s;
}

// Makes one to three small edits, so the text stays close to valid and gets further into the
// evaluator than pure noise would.
void mutate(std::string& s) {
    int edits = 1 + static_cast<int>(pick(3));
    for (int e = 0; e < edits; ++e) {
        // The extra position is the end of the text, so an insertion can also append.
        size_t at = pick(s.size() + 1);
        switch (pick(3)) {
            case 0:
                s.insert(at, kFragments[pick(std::size(kFragments))]);
                break;
            case 1:
                // The erase count may reach past the end, where std::string cuts it short. An
                // empty text must be skipped, as pick would still return position 0.
                if (!s.empty()) s.erase(pick(s.size()), 1 + pick(3));
                break;
            default:
                // The replaced byte can be part of a longer character, which leaves broken UTF-8
                // behind.
                if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
        }
    }
}

// Of a hundred inputs about forty are valid sums, thirty are damaged sums, ten are fragments in
// random order and ten are raw bytes. The last ten are shallow sums, one of them on average
// replaced by a very long text.
std::string evaluatorInput() {
    std::string s;
    switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
            s = sum(static_cast<int>(pick(6)));
            break;
        case 4:
        case 5:
        case 6:
            s = sum(static_cast<int>(pick(4)));
            mutate(s);
            break;
        case 7:
            for (size_t n = pick(40); n > 0; --n) s += kFragments[pick(std::size(kFragments))];
            break;
        case 8:
            for (size_t n = pick(24); n > 0; --n) s += static_cast<char>(pick(256));
            break;
        default: {
            if (!chance(10)) {
                s = sum(2);
                break;
            }
            // Long: many terms or deep brackets, so no pass may recurse per operator or bracket.
            std::string repeated = chance(50) ? "+" + sum(1) : "-(" + sum(1) + ")";
            // Between 200 and 3199 repeats, either as brackets nested that deep or as a chain such
            // as 7+2*3+2*3.
            size_t times = 200 + pick(3000);
            if (chance(50)) {
                s = std::string(times, '(') + number() + std::string(times, ')');
            } else {
                s = number();
                for (size_t i = 0; i < times; ++i) s += repeated;
            }
        }
    }
    return s;
}

// Holds one input against several promises: known error texts, a refusal that hands back the
// normalized text, agreement with the reference evaluator, and a plain form equal to the general
// one.
void runEvaluator(const std::string& input) {
    // Both results start with a marker, so a call that leaves one of them unset on a refusal fails
    // the comparisons below.
    std::string value = "stale", error = "stale";
    bool ok = EvaluateArithmetic(input, value, error);
    std::string normal = NormalizeArithmetic(input);
    if (!ok) {
        // Two of the messages are fixed; the third is matched by its beginning because more text
        // may follow it.
        bool known = error == "括号不匹配" || error == kArithmeticErrorText ||
                     error.rfind("非法字串：\r", 0) == 0;
        if (!known) fail("unknown error text: " + error, input);
        if (value != normal) fail("a refusal changed the text", input);
    } else if (normal.empty() && !value.empty()) {
        fail("an empty expression gave a value", input);
    }
    // No bracket comes out that did not go in.
    auto count = [](const std::string& s, char c) { return std::count(s.begin(), s.end(), c); };
    if (count(value, '(') > count(normal, '(') || count(value, ')') > count(normal, ')'))
        fail("a bracket appeared: " + value, input);
    // The reference works on the normalized text and judges both outcomes, so a wrong refusal
    // counts as much as a wrong value.
    if (!normal.empty()) {
        std::string verdict = arithref::judge(arithref::evaluate(normal), ok, value);
        if (!verdict.empty()) fail(verdict + " (" + (ok ? value : error) + ")", input);
    }
    // The passes on their own, as the formula engine calls them on any text.
    std::string r;
    // These passes get the raw input, not the normalized one. An ArithmeticFault is an allowed
    // answer; another exception would end the program.
    try {
        MultiplyDividePass(input, r);
    } catch (const ArithmeticFault&) {
    }
    try {
        AddSubtractPass(input);
    } catch (const ArithmeticFault&) {
    }
    // The formula engine's plain form: the same reduction, its numbers without an exponent.
    std::optional<BracketReduction> general, plain;
    try {
        general = ReduceBrackets(input);
    } catch (const ArithmeticFault&) {
    }
    try {
        plain = ReduceBrackets(input, NumberForm::Plain);
    } catch (const ArithmeticFault&) {
    }
    if (general.has_value() != plain.has_value()) fail("the plain form faulted apart", input);
    if (general && plain) {
        auto exponents = [](const std::string& s) {
            return std::count_if(s.begin(), s.end(), [](char c) { return c == 'E' || c == 'e'; });
        };
        // The input may hold an e of its own in text that was never reduced, so only more of them
        // than went in counts as a fault.
        if (exponents(plain->text) > exponents(input))
            fail("the plain form wrote an exponent: " + plain->text, input);
        // The texts may differ, as 1E20 and 100000000000000000000 do, so the parsed values are
        // compared, and only where the result reads as a number.
        if (general->mulDivFault != plain->mulDivFault ||
            ReadsAsNumber(general->text) != ReadsAsNumber(plain->text) ||
            (ReadsAsNumber(plain->text) && num::parse(general->text) != num::parse(plain->text)))
            fail("the plain form gave another value: " + plain->text + " for " + general->text,
                 input);
    }
    std::string checkError;
    CheckArithmetic(input, checkError, ",<=>");
}

// ==== settings

const char* const kSections[] = {"a", "B", "RunParams", "中文"};
const char* const kKeys[] = {"k", "J", "XLS_WPS", "键"};
// Some lines spell the names in another case or with blanks, such as "[ A ]" for section a, so the
// matching of names is tried as well as broken lines.
const char* const kLineFragments[] = {
    "[a]",          "[b]",     "[ A ]",     "[RunParams]", "[中文]",
    "[a",           "]",       "[]",        "k=1",         "K = 2",
    "j=",           "J=\"q\"", "XLS_WPS=1", "xls_wps = 0", "键=值",
    ";k=3",         "=x",      "x",         "k",           " ",
    "\t",           "\r\n",    "\n",        "\r",          "\r\r\n",
    "\xEF\xBB\xBF", "\x00",    "\xFF",      "[a]k=1",      "k=1=2",
    "ver=94",
};

std::string settingsText() {
    std::string s;
    if (chance(10)) s += "\xEF\xBB\xBF";
    for (size_t n = pick(30); n > 0; --n) {
        if (chance(5)) {
            s += static_cast<char>(pick(256));
        } else if (chance(2)) {
            // These long values of 2000 to 2099 bytes lie around the 2047 bytes that runSettings
            // sometimes writes.
            s += "k=" + std::string(2000 + pick(100), 'v');
        } else {
            std::string fragment = kLineFragments[pick(std::size(kLineFragments))];
            // The "\x00" entry ends at its first byte when read as a C string and arrives here
            // empty, so the zero byte is put back by hand.
            if (fragment.empty()) fragment.push_back('\0');
            s += fragment;
        }
        // Without a line end the next fragment runs on in the same line, giving for example
        // "[b]k=1".
        if (chance(60)) s += chance(70) ? "\r\n" : chance(50) ? "\n" : "\r";
    }
    return s;
}

// Binary mode keeps \r\n and \n apart, which the comparisons for an unchanged file depend on.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One slot for each pair of kSections and kKeys. The size 4 is repeated in the loops and in the
// choice of the target pair, so a new name means changing them all.
struct Snapshot {
    bool exists[4][4];
    std::string value[4][4];
};

Snapshot snapshot(const std::string& file) {
    Snapshot s;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            s.exists[i][j] = IniValueExists(file, kSections[i], kKeys[j]);
            // The default starts with byte 01 to set it apart from ordinary values. The literal is
            // split because "\x01ab" would be read as one longer hex escape.
            s.value[i][j] = IniReadString(file, kSections[i], kKeys[j],
                                          "\x01"
                                          "absent");
        }
    return s;
}

// Writes a random file, changes or deletes one key, and compares all sixteen section and key pairs
// before and after.
void runSettings(const std::string& folder) {
    std::string file = folder + "/cw.ini";
    std::string text = settingsText();
    {
        // The inner block closes the stream, so the text is on file before the snapshot reads it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    Snapshot before = snapshot(file);
    int si = static_cast<int>(pick(4)), ki = static_cast<int>(pick(4));
    bool deleting = chance(25);
    std::string value;
    const char* values[] = {"1", "0", "值", "/home/u/备份/", "a b", "x=y", "[s]", ";c"};
    value = values[pick(std::size(values))];
    if (chance(3)) value = std::string(2047, 'w');
    bool breaking = chance(10);
    // Written as it stands, the longer ending would add a section [x] with a key of its own, so a
    // line break in a value must be refused and the file left byte for byte the same.
    if (breaking) value += chance(50) ? "\r\n[x]\r\ny=1" : "\n";

    bool ok = deleting ? IniDeleteKey(file, kSections[si], kKeys[ki])
                       : IniWriteString(file, kSections[si], kKeys[ki], value);
    std::string context = text + "\n--- " + (deleting ? "delete " : "write ") + kSections[si] +
                          " " + kKeys[ki] + " = " + value;
    if (breaking && !deleting) {
        if (ok) fail("a value with a line break was written", context);
        if (readFile(file) != text) fail("a refused write changed the file", context);
        return;
    }
    if (!ok) fail("a write failed", context);
    Snapshot after = snapshot(file);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The chosen pair is the only one allowed to change.
            if (i == si && j == ki) continue;
            if (before.exists[i][j] != after.exists[i][j] ||
                before.value[i][j] != after.value[i][j])
                fail(std::string("another key changed: [") + kSections[i] + "] " + kKeys[j] +
                         " was \"" + escaped(before.value[i][j]) + "\", is \"" +
                         escaped(after.value[i][j]) + "\"",
                     context);
        }
    if (!deleting && after.value[si][ki] != value)
        fail("the value written does not read back", context);
    if (deleting && !before.exists[si][ki] && readFile(file) != text)
        fail("deleting an absent key changed the file", context);
    // Listing the folder on each 64th execution keeps its cost low. The lock file may stay; any
    // other file next to cw.ini is a leftover.
    if (executions % 64 == 0)
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name != "cw.ini" && name != "cw.ini.lock") fail("left behind: " + name, context);
        }
}

// ==== numbers

std::string numberText() {
    const char* fragments[] = {"0",
                               "1",
                               "9",
                               ".",
                               "e",
                               "E",
                               "+",
                               "-",
                               " ",
                               "\t",
                               "x",
                               ",",
                               "400",
                               "-400",
                               "308",
                               "1.7976931348623157",
                               "4.9",
                               "e-324",
                               "00000000000000000000"};
    std::string s;
    // A run of one digit up to 500 long: 400 nines exceed the range of a double and must be
    // refused, not read as infinite.
    if (chance(5)) return std::string(1 + pick(500), static_cast<char>('0' + pick(10)));
    for (size_t n = pick(12); n > 0; --n) s += fragments[pick(std::size(fragments))];
    return s;
}

double anyDouble() {
    switch (pick(4)) {
        case 0: {
            // Random bits reach NaN, the infinities and the subnormal values too; memcpy is the
            // defined way to view them as a double.
            unsigned long long bits = rng();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 1: {
            // 2.675 is stored slightly below its decimal value, which makes rounding it to two
            // places a borderline case.
            const double edges[] = {DBL_MAX,  -DBL_MAX, DBL_MIN, 4.9e-324, 0.0,
                                    -0.0,     2.675,    1e15,    1e300,    1.7976931348623e308,
                                    INFINITY, NAN};
            return edges[pick(std::size(edges))];
        }
        default:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    }
}

int anyDecimals() {
    // INT_MIN cannot be negated within an int, so a routine that flips the sign of the decimals
    // without care stops the run.
    const int edges[] = {0,  1,  2,   4,   8,       -2,      -4,          15,
                         18, 19, 340, 600, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1};
    return chance(50) ? edges[pick(std::size(edges))] : static_cast<int>(pick(40)) - 20;
}

void runNumbers(QuietSink& sink) {
    std::string text = numberText();
    std::optional<double> v = num::parse(text);
    if (v && !std::isfinite(*v)) fail("a number read as infinite", text);
    sink.shown = 0;
    bool accepted =
        CheckNumberText("-1", text, static_cast<int>(pick(4)), static_cast<int>(pick(4)), 0, 9999);
    // An accepted text must parse and lie from 0 to 9999; a NaN fails both comparisons and so
    // cannot slip through.
    if (accepted && !(v && *v >= 0 && *v <= 9999))
        fail("the number check accepted what is no number in range", text);
    CheckFloatText("x", text, -1, 12);

    double d = anyDouble();
    int decimals = anyDecimals();
    std::string context = std::to_string(d) + " with " + std::to_string(decimals);
    for (double r : {num::roundHalfAway(d, decimals), num::roundHalfEven(d, decimals),
                     VerRoundTo(d, decimals)}) {
        // Scaling by a power of ten can overflow on the way, as with DBL_MAX and 2 decimals, but
        // the result of a finite input must stay finite.
        if (std::isfinite(d) && !std::isfinite(r)) fail("rounding left the range", context);
        if (std::isfinite(d) && std::fabs(d) > 1 && r == 0)
            fail("rounding lost a large value", context);
    }
    int width = static_cast<int>(pick(64));
    std::string f = num::formatN(d, decimals, width);
    // The width is a minimum: shorter text is padded, and longer text may exceed it.
    if (static_cast<int>(f.size()) < width) fail("formatN narrower than its width", context);
    // Only finite inputs are held to these characters. The blank is allowed for the padding, while
    // formatFloat below takes no width and may write none.
    if (std::isfinite(d) && f.find_first_not_of("0123456789,.- ") != std::string::npos)
        fail("formatN wrote a byte that is not of a number: " + escaped(f), context);
    std::string pattern =
        chance(50) ? "#,##0." + std::string(pick(30), '0') : "0." + std::string(pick(30), '#');
    std::string ff = num::formatFloat(pattern, d);
    if (std::isfinite(d) && ff.find_first_not_of("0123456789,.-") != std::string::npos)
        fail("formatFloat wrote a byte that is not of a number: " + escaped(ff), context);
    std::string t = num::text15(d);
    // At fifteen significant digits DBL_MAX would become 1.79769313486232e308, beyond the range of
    // a double, so values that close to the limit are left out.
    if (std::isfinite(d) && std::fabs(d) < 1.797693134862315e308 && !num::parse(t))
        fail("text15 wrote what does not read: " + t, context);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s evaluator|settings|numbers [--seconds N] [--seed S]\n",
                     argv[0]);
        return 2;
    }
    std::string target = argv[1];
    double seconds = 10;
    // Options are taken in pairs; an unknown name or a last word without its value is passed over
    // silently.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    // Has to follow the options and come before the first input, or --seed would have no effect on
    // the run.
    rng.seed(seed);
    QuietSink sink;
    // Declared after sink, so it is destroyed first and the sink outlives its use.
    ScopedMessageSink scope(sink);

    std::string folder;
    if (target == "settings") {
        // Memory-backed where there is one: each write syncs its file.
        std::string base = ::access("/dev/shm", W_OK) == 0
                               ? "/dev/shm"
                               : std::filesystem::temp_directory_path().string();
        std::string tmpl = base + "/korvelfuzzXXXXXX";
        // mkdtemp writes the folder's final name over the XXXXXX in place, so it needs a writable
        // buffer and tmpl holds the real path afterwards.
        if (!::mkdtemp(tmpl.data())) return 2;
        folder = tmpl;
    } else if (target != "evaluator" && target != "numbers") {
        std::fprintf(stderr, "unknown target %s\n", target.c_str());
        return 2;
    }

    // A steady clock keeps the running time right even if the system time is set meanwhile.
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (elapsed() < seconds) {
        // The clock is read once per sixteen inputs, so a run can go a little over its time. The
        // counter rises after each input, so a fault reports how many passed before it.
        for (int batch = 0; batch < 16; ++batch, ++executions) {
            if (target == "evaluator")
                runEvaluator(evaluatorInput());
            else if (target == "settings")
                runSettings(folder);
            else
                runNumbers(sink);
        }
    }
    // Reached only when no fault was found, so the folder is removed after a run that passed.
    if (!folder.empty()) std::filesystem::remove_all(folder);
    std::printf("%s: %llu executions in %.1f s (seed %llu), no fault\n", target.c_str(), executions,
                elapsed(), seed);
    return 0;
}
