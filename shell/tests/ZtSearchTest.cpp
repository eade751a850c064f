// Which account sets the search keeps.
#include <gtest/gtest.h>

#include "shell/ZtSearch.h"

// The result holds positions in the given list, not names. Typed text is trimmed and letter case
// ignored, so abc keeps 2 and 4. Blank text keeps every set, in agreement with ZtSearchShowsAll,
// and a quote is ordinary text.
TEST(ZtSearch, KeepsTheSetsWhoseNameHoldsTheTrimmedText) {
    const std::vector<std::string> sets = {"北京公司", "演示账套", "ABC贸易", "上海分公司", "abc"};
    struct Case {
        std::string typed;
        std::vector<int> kept;
    };
    for (const Case& c : {Case{"公司", {0, 3}}, Case{" 公司 ", {0, 3}}, Case{"abc", {2, 4}},
                          Case{"ABC", {2, 4}}, Case{"", {0, 1, 2, 3, 4}},
                          Case{"  ", {0, 1, 2, 3, 4}}, Case{"无此", {}}, Case{"'", {}}}) {
        EXPECT_EQ(ZtSearchMatches(sets, c.typed), c.kept) << c.typed;
    }
    EXPECT_TRUE(ZtSearchShowsAll(" "));
    EXPECT_FALSE(ZtSearchShowsAll("a"));
    EXPECT_EQ(ZtSearchHintLines().size(), 3u);
}
