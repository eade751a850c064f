// The string grid with 10,000 rows x 25 columns: fill, scroll and repaint times.
// Run by hand: QT_QPA_PLATFORM=offscreen ./bench_grid
#include <QtWidgets/QApplication>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/vcl/Application.h"
#include "platform/vcl/StringGrid.h"

namespace {

using Clock = std::chrono::steady_clock;
// Fractional milliseconds from a steady clock, so a change of the system time during a run cannot
// distort a figure.
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

int main() {
    vcl::ensureApplication();
    vcl::TStringGrid grid;
    grid.resize(1280, 800);
    grid.setColCount(25);
    grid.setRowCount(2);
    for (int c = 0; c < 25; ++c) grid.setColWidth(c, 64);  // all visible: about 20 on screen
    grid.show();
    // Handles the events that showing the window queued, so that they do not fall into the fill
    // time.
    QApplication::processEvents();

    const int rows = 10000;
    // As the windows fill: one row added per record, every cell written as text.
    auto t = Clock::now();
    for (int r = 1; r <= rows; ++r) {
        // Row 0 stays unfilled: record 1 fits the two starting rows, record 2 grows the grid to 3,
        // and record 10000 leaves 10001.
        if (r >= grid.rowCount()) grid.setRowCount(r + 1);
        grid.setCell(0, r, std::to_string(r));
        grid.setCell(1, r, "摘要 " + std::to_string(r));
        grid.setCell(2, r, "1001  库存现金  人民币");
        for (int c = 3; c < 25; ++c) grid.setCell(c, r, std::to_string(r * 25 + c));
    }
    const double fill = msSince(t);

    t = Clock::now();
    // repaint() paints before it returns, whereas update() would only queue the work and leave the
    // timer almost nothing to measure.
    grid.viewport()->repaint();
    const double firstPaint = msSince(t);

    double worst = 0, total = 0;
    const int steps = 200;
    for (int i = 0; i < steps; ++i) {
        t = Clock::now();
        // Jumps 97 rows a step and wraps: i = 102 gives row 9895, i = 103 gives row 32. The top
        // row never passes 9960.
        grid.setTopRow(1 + (i * 97) % (rows - 40));
        grid.viewport()->repaint();
        const double ms = msSince(t);
        total += ms;
        if (ms > worst) worst = ms;
    }

    t = Clock::now();
    grid.setCurrent(1, 1);
    // Cycles through columns 1 to 5 and ends at row 9482; beyond 527 moves the row would pass the
    // last one.
    for (int i = 0; i < 500; ++i) grid.setCurrent(1 + i % 5, 1 + i * 19);
    grid.viewport()->repaint();
    const double moves = msSince(t);

    std::printf("fill 10000 x 25:            %8.1f ms (target < 200)\n", fill);
    std::printf("first repaint:              %8.2f ms (target < 16)\n", firstPaint);
    std::printf("scroll + repaint, mean:     %8.2f ms over %d\n", total / steps, steps);
    std::printf("scroll + repaint, worst:    %8.2f ms\n", worst);
    std::printf("500 cursor moves + repaint: %8.1f ms\n", moves);
    return 0;
}
