// The list of every detail-ledger line on fixture F: the highlight and the filter look at
// the same shown texts, and the filter narrows what is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "AnalysisFixture.h"
#include "FixtureF.h"
#include "analysis/AllDetailList.h"
#include "platform/text/Number.h"

namespace {

class AllDetailTest : public AnalysisTest {
protected:
    AllDetailList list;
    MemoryGrid grid;
    void SetUp() override {
        AnalysisTest::SetUp();
        fixture_f::Book(d_);
        ASSERT_TRUE(list.OpenLookups(kDb));
        AllDetailList::InitAllDetailGrid(grid);
    }
    void fill(const std::string& m1, const std::string& m2) {
        AllDetailList::ClearAllDetailGrid(grid);
        ASSERT_TRUE(list.OpenAllDetailQuery(kDb, "2024", m1, m2));
        list.FillAllDetailGrid(grid);
    }
    // Cells of the data lines that the search highlights, as "code/subject/column".
    std::set<std::string> highlighted(const std::string& search) const {
        std::set<std::string> out;
        for (int r = 1; r < grid.rowCount(); ++r)
            for (int c = 1; c <= kDetailChoosable; ++c)
                if (AllDetailCellMatches(c, AllDetailShownText(c, r, grid.cell(c, r)), search))
                    out.insert(grid.cell(1, r) + "/" + grid.cell(3, r) + "/" + std::to_string(c));
        return out;
    }
    std::set<std::string> pairs() const {
        std::set<std::string> out;
        for (int r = 1; r < grid.rowCount(); ++r)
            out.insert(grid.cell(1, r) + "/" + grid.cell(3, r));
        return out;
    }
};

TEST_F(AllDetailTest, VoucherLinesCarryTheirNamesAndFigures) {
    fill("3", "3");
    int vouchers = 0;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cell(7, r).empty()) continue;
        ++vouchers;
        if (grid.cell(1, r) == "2221001001") {
            EXPECT_EQ(grid.cell(2, r), "应交税费  应交增值税  销项税额");
            EXPECT_EQ(grid.cell(3, r), "");  // no subject id, no name
        }
        if (grid.cell(1, r) == "1122" && grid.cell(3, r) == "丙公司") {
            EXPECT_EQ(grid.cell(10, r),
                      num::text15(fixture_f::SumLines(3, 3, "1122", "丙公司").jf));
        }
    }
    EXPECT_EQ(vouchers, int(std::count_if(fixture_f::Lines().begin(), fixture_f::Lines().end(),
                                          [](const auto& l) { return l.month == 3; })));
    EXPECT_EQ(grid.cell(0, grid.rowCount() - 1), std::to_string(grid.rowCount() - 1));
}

TEST_F(AllDetailTest, HighlightReadsNumbersAsPaintedWithoutCommas) {
    fill("3", "3");
    const std::string bing = "1122/丙公司/";
    const auto hits = highlighted("1008500");
    EXPECT_FALSE(hits.empty());
    for (const auto& h : hits) EXPECT_EQ(h.rfind(bing, 0), 0u) << h;
    EXPECT_TRUE(hits.count(bing + "10"));
    EXPECT_TRUE(highlighted("1,008,500").empty());
    EXPECT_TRUE(highlighted("").empty());
}

TEST_F(AllDetailTest, FilterNarrowsTheShownListAndStartsAfreshEachTime) {
    fill("1", "12");
    std::set<std::string> companies;
    for (const auto& l : fixture_f::Lines())
        if (std::string(l.subject).find("公司") != std::string::npos)
            companies.insert(std::string(l.kjdm) + "/" + l.subject);
    int companyLines = 0;
    for (int r = 1; r < grid.rowCount(); ++r)
        companyLines += grid.cell(3, r).find("公司") != std::string::npos;
    AllDetailList::FilterAllDetailGrid(grid, "公司");
    EXPECT_EQ(pairs(), companies);
    EXPECT_EQ(pairs(), (std::set<std::string>{"1122/乙公司", "1122/丙公司", "2202/甲公司"}));
    EXPECT_EQ(grid.rowCount() - 1, companyLines);
    AllDetailList::FilterAllDetailGrid(grid, "丙");
    EXPECT_EQ(pairs(), (std::set<std::string>{"1122/丙公司"}));
    for (int r = 1; r < grid.rowCount(); ++r) EXPECT_EQ(grid.cell(kDetailMarkColumn, r), "*");
    // The hidden subject id is not searched: 7 is 乙商品's id, and no shown text of its
    // sales lines holds a 7, while its stock line's 700000 does.
    fill("3", "3");
    ASSERT_EQ(fixture_f::SubjectId("乙商品"), 7);
    AllDetailList::FilterAllDetailGrid(grid, "7");
    EXPECT_FALSE(pairs().count("5001/乙商品"));
    EXPECT_TRUE(pairs().count("1405/乙商品"));
    AllDetailList::FilterAllDetailGrid(grid, "没有这样的内容");
    EXPECT_EQ(grid.rowCount(), 1);
}

// The filter keeps its lines in one pass; a grid that only deletes rows one at a time keeps
// the same lines in the same order.
TEST_F(AllDetailTest, FilterKeepsTheSameLinesOnAGridThatDeletesOneAtATime) {
    struct DeletingGrid : MemoryGrid {
        void keepRows(const std::vector<bool>& keep) override { IAnalysisGrid::keepRows(keep); }
    };
    auto lines = [](const MemoryGrid& g) {
        std::vector<std::vector<std::string>> all;
        for (int r = 0; r < g.rowCount(); ++r) all.push_back(g.rowCells(r));
        return all;
    };
    fill("1", "12");
    DeletingGrid other;
    AllDetailList::InitAllDetailGrid(other);
    list.FillAllDetailGrid(other);
    ASSERT_EQ(lines(other), lines(grid));
    for (const char* search : {"公司", "1", "1122", "0", "没有这样的内容"}) {
        MemoryGrid one = grid;
        DeletingGrid each = other;
        AllDetailList::FilterAllDetailGrid(one, search);
        AllDetailList::FilterAllDetailGrid(each, search);
        EXPECT_EQ(lines(one), lines(each)) << search;
        EXPECT_EQ(one.cell(0, 0), "行号") << search;
    }
    // Keep patterns straight on both grids: none, every other line, a list shorter than
    // the grid (the rest stays).
    const int n = grid.rowCount();
    std::vector<bool> everyOther(size_t(n), false), shorter(2, false);
    for (int r = 0; r < n; r += 2) everyOther[size_t(r)] = true;
    for (const auto& keep : {std::vector<bool>(size_t(n), false), everyOther, shorter}) {
        MemoryGrid one = grid;
        DeletingGrid each = other;
        one.keepRows(keep);
        each.keepRows(keep);
        EXPECT_EQ(lines(one), lines(each));
        int expected = 0;
        for (int r = 0; r < n; ++r) expected += r >= int(keep.size()) || keep[size_t(r)];
        EXPECT_EQ(one.rowCount(), expected);
    }
    MemoryGrid half = grid;
    half.keepRows(everyOther);
    for (int r = 0; r < half.rowCount(); ++r) EXPECT_EQ(half.rowCells(r), grid.rowCells(2 * r));
}

TEST_F(AllDetailTest, FilterReadsFiguresAsShownAndWordsInFigureColumnsAsStored) {
    struct Case {
        const char* search;
        std::set<std::string> pairs;
    };
    // "08500.00" is only in the shown 1,008,500.00, never in the stored 1008500; a word put
    // into a figure column is found there as it stands.
    for (const Case& c : {Case{"08500.00", {"1122/丙公司"}}, Case{"待定", {"1001/现金库"}},
                          Case{"1,008,500", {}}}) {
        fill("3", "3");
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cell(3, r).find("现金库") != std::string::npos) grid.setCell(12, r, "待定额");
        AllDetailList::FilterAllDetailGrid(grid, c.search);
        EXPECT_EQ(pairs(), c.pairs) << c.search;
    }
}

TEST_F(AllDetailTest, MonthFieldsThatAreNoNumberGetTheirMessage) {
    struct Case {
        std::string m1, m2, message;
    };
    for (const Case& c :
         {Case{"", "12", "起始月为非法数值,请检查!"}, Case{"1", "x", "终止月为非法数值,请检查!"}}) {
        EXPECT_FALSE(list.OpenAllDetailQuery(kDb, "2024", c.m1, c.m2));
        EXPECT_EQ(rec.shown.back().text, c.message);
        EXPECT_FALSE(list.HasRows());
    }
}

TEST_F(AllDetailTest, UntickedColumnsAreHidden) {
    std::array<bool, kDetailChoosable> shown;
    shown.fill(true);
    shown[8] = false;  // 摘要, column 9
    AllDetailList::ApplyAllDetailColumns(grid, shown);
    EXPECT_EQ(grid.colWidth(9), -1);
    EXPECT_EQ(grid.colWidth(10), 100);
    EXPECT_EQ(grid.colWidth(kDetailAuxIdColumn), -1);
}

}  // namespace
