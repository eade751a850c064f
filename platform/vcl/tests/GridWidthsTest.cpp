// The width a column needs for its texts: the widest as painted, found among many without
// shaping each one.
#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <vector>

#include "TestMain.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/GridWidths.h"

using namespace vcl;

TEST(GridWidths, AColumnIsAsWideAsItsWidestTextAsPainted) {
    ensureApplication();
    const QFont font = designFont(QStringLiteral("宋体"), 13);
    const QFontMetrics fm(font);
    auto widest = [&](const std::vector<QString>& texts) {
        int w = 0;
        for (const QString& t : texts) w = std::max(w, fm.horizontalAdvance(t));
        return w + kCellTextRoom;
    };
    // Thousands of codes and one long name; a figure whose stored text is short but whose
    // painted form (with separators) is the widest; no text at all.
    std::vector<QString> names;
    for (int i = 0; i < 5000; ++i) names.push_back(QString::number(1001 + i % 900));
    names.push_back(QStringLiteral("应交税费—应交增值税—销项税额"));
    const auto asIs = [&](int i) { return names[size_t(i)]; };
    const auto looks = [&](int i) { return textWeight(names[size_t(i)]); };
    EXPECT_EQ(widthForTexts(font, int(names.size()), looks, asIs), widest(names));

    const std::vector<QString> stored = {QStringLiteral("0.123456789012345"),
                                         QStringLiteral("98765432.1"), QStringLiteral("-5")};
    const std::vector<QString> painted = {QStringLiteral("0.12"), QStringLiteral("98,765,432.10"),
                                          QStringLiteral("-5.00")};
    // Weighed by their digits before the point, as a figure column weighs them.
    const auto digits = [&](int i) { return int(stored[size_t(i)].section('.', 0, 0).size()); };
    EXPECT_EQ(widthForTexts(font, 3, digits, [&](int i) { return painted[size_t(i)]; }),
              widest(painted));

    EXPECT_EQ(widthForTexts(font, 0, looks, asIs), 0);
    EXPECT_EQ(textWeight(QStringLiteral("合计")), 4);
    EXPECT_EQ(textWeight(std::string("2221001001")), 10);
}
