/*
 * Runs the shared sort and insert routines on a grid widget and checks where texts, attached
 * objects and row heights end up. Data starts in row 1, and a second value in each row records
 * where it came from, so a row moved only in part would show.
 */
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
    // Entry 0 only fills the place of row 0; the loop starts at 1.
    const char* texts[] = {"", "B", "B", "A", "C"};
    for (int r = 1; r < 5; ++r) {
        grid.setCell(1, r, texts[r]);
        grid.setCell(2, r, "r" + std::to_string(r));
    }
    // The order becomes A, B, B, C. "r3" beside "A" shows that column 2 moved along.
    SortGridRows(grid, 1, 0);
    EXPECT_EQ(grid.cell(1, 1), "A");
    EXPECT_EQ(grid.cell(2, 1), "r3");
    EXPECT_EQ(grid.cell(1, 4), "C");
    // The blank row takes position 2 and pushes "C" from row 4 to row 5.
    InsertGridRow(grid, 2, false);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(grid.cell(1, 2), "");
    EXPECT_EQ(grid.cell(2, 2), "");
    EXPECT_EQ(grid.cell(2, 1), "r3");
    EXPECT_EQ(grid.cell(1, 5), "C");
    // Position 0 is refused here and the count stays 6.
    InsertGridRow(grid, 0, false);
    EXPECT_EQ(grid.rowCount(), 6);
    InsertGridRow(grid, 6, true);
    EXPECT_EQ(grid.rowCount(), 7);
}

TEST(GridRoutinesOnWidget, AttachedDataAndHeightsFollowTheirRowsSilently) {
    vcl::ensureApplication();
    vcl::TStringGrid grid;
    grid.setColCount(2);
    grid.setRowCount(4);
    const char* texts[] = {"", "c", "a", "b"};
    for (int r = 1; r < 4; ++r) {
        grid.setCell(0, r, texts[r]);
        grid.setCellObject(1, r, QVariant(r * 100));
        grid.setRowHeight(r, 20 + r);
    }
    int moved = 0;
    grid.onRowMoved = [&](int, int) { ++moved; };
    // "a" comes up from row 2 with its object 200 and height 22; "c" takes object 100 down to row
    // 3.
    SortGridRows(grid, 0, 0);
    EXPECT_EQ(grid.cell(0, 1), "a");
    EXPECT_EQ(grid.cellObject(1, 1).toInt(), 200);
    EXPECT_EQ(grid.rowHeight(1), 22);
    EXPECT_EQ(grid.cellObject(1, 3).toInt(), 100);
    InsertGridRow(grid, 1, false);
    EXPECT_EQ(grid.cell(0, 1), "");
    EXPECT_FALSE(grid.cellObject(1, 1).isValid());
    EXPECT_EQ(grid.cellObject(1, 2).toInt(), 200);
    EXPECT_EQ(moved, 0);
}
