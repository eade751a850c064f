/*
 * Pins the exact results of the helpers for grid rows, quick-filter conditions, text lists and the
 * clipboard. The grid tests build a small grid with gridOf, change it and compare whole columns,
 * so a row that moved wrongly shows up. The clipboard test puts its own message sink and writer in
 * place and has to take the writer out again.
 */
#include <gtest/gtest.h>

#include "core/MyCommFrms.h"
#include "core/MyStrGrdUtils.h"
#include "platform/base/MessageSink.h"
#include "testsupport/RecordingSink.h"

namespace {

// Column 1 keeps each row's first position as "row1", "row2" and so on, so a test can tell equal
// texts in column 0 apart after a move.
PlainStringGrid gridOf(const std::vector<std::string>& body) {
    PlainStringGrid g(2, static_cast<int>(body.size()) + 1, 1);
    g.setCell(0, 0, "head");
    for (size_t i = 0; i < body.size(); ++i) {
        g.setCell(0, static_cast<int>(i) + 1, body[i]);
        g.setCell(1, static_cast<int>(i) + 1, "row" + std::to_string(i + 1));
    }
    return g;
}

std::vector<std::string> column(const IStringGrid& g, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < g.rowCount(); ++r) out.push_back(g.cell(col, r));
    return out;
}

}  // namespace

TEST(GridRows, InsertMovesRowsDown) {
    auto g = gridOf({"a", "b", "c", "d"});  // 5 rows
    InsertGridRow(g, 2, false);
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"head", "a", "", "b", "c", "d"}));
    EXPECT_EQ(g.cell(1, 3), "row2");
    auto h = gridOf({"a", "b", "c", "d"});
    // Row 0 is the head and row 5 lies just past the last of five rows, so both calls are ignored.
    // Only with true may the row after the last be added.
    InsertGridRow(h, 0, false);
    InsertGridRow(h, 5, false);
    EXPECT_EQ(h.rowCount(), 5);
    InsertGridRow(h, 5, true);
    EXPECT_EQ(column(h, 0), (std::vector<std::string>{"head", "a", "b", "c", "d", ""}));
    InsertGridRow(h, 5, false);  // before the last row
    EXPECT_EQ(column(h, 0), (std::vector<std::string>{"head", "a", "b", "c", "d", "", ""}));
}

TEST(GridRows, SortIsByteWiseAndUnstable) {
    auto g = gridOf({"B", "B", "A"});
    // The two equal B rows come out as row2, row1, so callers cannot count on equal keys keeping
    // their order.
    SortGridRows(g, 0, 0);
    EXPECT_EQ(column(g, 0), (std::vector<std::string>{"head", "A", "B", "B"}));
    EXPECT_EQ(column(g, 1), (std::vector<std::string>{"", "row3", "row2", "row1"}));

    auto h = gridOf({"9", "10", "", "b", "B", "乙", "甲"});
    // "10" precedes "9" because bytes are compared, not numbers. 甲 before 乙 is the GBK order (BC
    // before D2); in UTF-8 乙 (E4) would precede 甲 (E7).
    SortGridRows(h, 0, 0);
    EXPECT_EQ(column(h, 0),
              (std::vector<std::string>{"head", "", "10", "9", "B", "b", "甲", "乙"}));

    auto one = gridOf({"z"});
    SortGridRows(one, 0, 0);
    EXPECT_EQ(one.cell(0, 1), "z");
    auto same = gridOf({"b", "a"});
    SortGridRows(same, 2, 0);
    SortGridRows(same, 0, 1);
    EXPECT_EQ(column(same, 0), (std::vector<std::string>{"head", "b", "a"}));
}

TEST(QuickFilter, BuildsRangeAndLikeTerms) {
    EXPECT_EQ(
        BuildQuickFilterSql("dm", "py", "wb", "mc", "zj"),
        "( dm >= 'zj' and dm <= 'zj做') or ( dm like '%zj%') or ( py >= 'zj' and py <= 'zj做') or "
        "( py like '%zj%') or ( wb >= 'zj' and wb <= 'zj做') or ( wb like '%zj%') or "
        "( mc >= 'zj' and mc <= 'zj做') or ( mc like '%zj%')    ");
    // A column without a name drops out together with its "or".
    EXPECT_EQ(BuildQuickFilterSql("", "", "", "zy", "01"),
              "( zy >= '01' and zy <= '01做') or ( zy like '%01%')    ");
    EXPECT_EQ(BuildQuickFilterSql("dm", "py", "wb", "mc", "   "), "");
    EXPECT_EQ(BuildQuickFilterSql("", "", "", "zy", "o'k"),
              "( zy >= 'o''k' and zy <= 'o''k做') or ( zy like '%o''k%')    ");
    // Without a name column the condition still closes properly.
    EXPECT_EQ(BuildQuickFilterSql("dm", "", "", "", "1"),
              "( dm >= '1' and dm <= '1做') or ( dm like '%1%')    ");
}

TEST(TextLists, SplitFields) {
    std::vector<std::string> f(5, "old");
    // Without the separator the whole text goes into the first field and the others stay as they
    // were; a successful split empties the unused ones.
    EXPECT_FALSE(SplitFields("a,b", "/", f));
    EXPECT_EQ(f, (std::vector<std::string>{"a,b", "old", "old", "old", "old"}));

    // Once the separator is found, commas split too, and blanks and quotes are stripped.
    EXPECT_TRUE(SplitFields("1001 或 1002,'1003'", "或", f));
    EXPECT_EQ(f, (std::vector<std::string>{"1001", "1002", "1003", "", ""}));

    EXPECT_TRUE(SplitFields("/a//b", "/", f));
    EXPECT_EQ(f, (std::vector<std::string>{"", "a", "", "b", ""}));

    std::vector<std::string> small(2);
    // Fields beyond the size of the list are dropped and the list does not grow.
    EXPECT_TRUE(SplitFields("a,b,c,d", ",", small));
    EXPECT_EQ(small, (std::vector<std::string>{"a", "b"}));

    EXPECT_TRUE(SplitFields("凭证　输入/\"总账\"/", "/", f));
    EXPECT_EQ(f, (std::vector<std::string>{"凭证输入", "总账", "", "", ""}));
}

TEST(TextLists, StartsWithAnyAndSortStrings) {
    EXPECT_TRUE(StartsWithAny("112", {"113", "11", "", "1"}));
    // "1" does begin "112", yet neither it nor the empty prefix counts as a match.
    EXPECT_FALSE(StartsWithAny("112", {"113", "", "1"}));
    EXPECT_FALSE(StartsWithAny("112", {}));
    EXPECT_TRUE(StartsWithAny("应交税费", {"应交"}));
    std::vector<std::string> items = {"b", "a", "B", "ab"};
    SortStrings(items);
    EXPECT_EQ(items, (std::vector<std::string>{"B", "a", "ab", "b"}));
}

TEST(TextLists, CopyCellToClipboard) {
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    std::string clip = "unchanged";
    SetClipboardWriter([&](const std::string& t) { clip = t; });
    CopyCellToClipboard("   ", true);
    EXPECT_EQ(clip, "unchanged");
    EXPECT_TRUE(rec.shown.empty());
    CopyCellToClipboard(" 1,234.00 ", true);
    EXPECT_EQ(clip, "1,234.00");
    EXPECT_EQ(rec.lastText(), "已将当前格子的内容：1,234.00\r\r复制到剪贴板，可粘贴到需要的位置。");
    CopyCellToClipboard("x", false);
    EXPECT_EQ(clip, "x");
    EXPECT_EQ(rec.shown.size(), 1u);
    // The writer refers to the local clip, so it must not outlive this test.
    SetClipboardWriter(nullptr);
}
