#include "platform/vcl/GridWidths.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <algorithm>
#include <vector>

namespace vcl {

namespace {

bool doubleWidth(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c == 0x2014 || c == 0x2015 || c == 0x2026;
}

// Texts that look this much narrower than the widest may still be wider when shaped (a run
// of wide Latin letters against digits).
constexpr int kWeightSlack = 2;
// Enough texts to find the widest among many that look alike, few enough to stay quick.
constexpr size_t kMostShaped = 400;

}  // namespace

int textWeight(const QString& text) {
    int weight = 0;
    // A character beyond the basic plane comes as two halves and so counts two.
    for (const QChar c : text) weight += c.isSurrogate() ? 1 : doubleWidth(c.unicode()) ? 2 : 1;
    return weight;
}

int textWeight(const std::string& utf8) { return textWeight(QString::fromStdString(utf8)); }

int widthForTexts(const QFont& font, int count, const std::function<int(int)>& weight,
                  const std::function<QString(int)>& shown) {
    if (count <= 0) return 0;
    std::vector<std::pair<int, int>> weighed;  // weight, index
    weighed.reserve(size_t(count));
    int heaviest = 0;
    for (int i = 0; i < count; ++i) {
        const int w = weight(i);
        if (w <= 0) continue;
        heaviest = std::max(heaviest, w);
        weighed.emplace_back(w, i);
    }
    if (weighed.empty()) return 0;
    std::erase_if(weighed, [&](const auto& p) { return p.first < heaviest - kWeightSlack; });
    if (weighed.size() > kMostShaped) {
        std::partial_sort(weighed.begin(), weighed.begin() + kMostShaped, weighed.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        weighed.resize(kMostShaped);
    }
    const QFontMetrics fm(font);
    int widest = 0;
    for (const auto& [w, i] : weighed) widest = std::max(widest, fm.horizontalAdvance(shown(i)));
    return widest + kCellTextRoom;
}

}  // namespace vcl
