// Pinyin and wubi initials of 10,000 names of 10 characters, as a large import would
// compute them: the time must stay well under 50 ms for the look-up to need no cache.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/MyStrUtils.h"
#include "platform/text/Gbk.h"

namespace {

std::string utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Characters drawn from level 1, level 2 and the GBK extension (the last two take the
// list look-up), about half from level 1 as in real names.
std::vector<std::string> makeNames(int count, int length) {
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<int> level1Lead(0xB0, 0xD7), level2Lead(0xD8, 0xF7),
        trail(0xA1, 0xFE);
    std::uniform_int_distribution<int> extLead(0x81, 0xA0), extTrail(0x40, 0xFE);
    std::vector<std::string> names;
    names.reserve(count);
    while (static_cast<int>(names.size()) < count) {
        std::string name;
        int chars = 0;
        while (chars < length) {
            int kind = pick(rng);
            uint16_t code = kind <= 1   ? static_cast<uint16_t>(level1Lead(rng) << 8 | trail(rng))
                            : kind == 2 ? static_cast<uint16_t>(level2Lead(rng) << 8 | trail(rng))
                                        : static_cast<uint16_t>(extLead(rng) << 8 | extTrail(rng));
            char32_t cp = gbk::charOf(code);
            if (cp == 0) continue;
            name += utf8Of(cp);
            ++chars;
        }
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

int main() {
    auto names = makeNames(10000, 10);
    size_t sink = PinyinInitials("现金").size() + WubiInitials("现金").size();  // tables built
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        for (const auto& n : names) {
            sink += PinyinInitialsOf(n, 1, 40).size();
            sink += WubiInitialsOf(n, 1, 40).size();
        }
        std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
        if (ms.count() < best) best = ms.count();
    }
    std::printf(
        "initials (pinyin + wubi) of %zu names of 10 characters: %.2f ms (best of 5; %zu)\n",
        names.size(), best, sink);
    return 0;
}
