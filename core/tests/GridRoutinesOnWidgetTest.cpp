#include <gtest/gtest.h>

#include "core/MyStrGrdUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"

// The shared row routines work on the window's grid widget as on plain grids: whole
// rows move, with their attached data.
TEST(GridRoutinesOnWidget, InsertAndSortMoveWholeRows) {
    vcl::ensureApplication();
    vcl::TStringGrid grid;
    grid.setColCount(3);
    grid.setRowCount(5);
    const char* texts[] = {"", "B", "B", "A", "C"};
    for (int r = 1; r < 5; ++r) {
        grid.setCell(1, r, texts[r]);
        grid.setCell(2, r, "r" + std::to_string(r));
    }
    SortGridRows(grid, 1, 0);
    EXPECT_EQ(grid.cell(1, 1), "A");
    EXPECT_EQ(grid.cell(2, 1), "r3");
    EXPECT_EQ(grid.cell(1, 4), "C");
    InsertGridRow(grid, 2, false);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.cell(1, 2), "");
    EXPECT_EQ(grid.cell(2, 2), "");
    EXPECT_EQ(grid.cell(2, 1), "r3");
    EXPECT_EQ(grid.cell(1, 5), "C");
    InsertGridRow(grid, 0, false);
    EXPECT_EQ(grid.rowCount(), 6);
    InsertGridRow(grid, 6, true);
    EXPECT_EQ(grid.rowCount(), 7);
}
