// Long pastes into a grid cell. The grid types a paste character by character through
// the window's key filter, so a paste costs one filter call per character; this times
// pastes of 1,000 to 30,000 characters against the floor, the same text put into the
// cell editor at once with no filter, and prints the ratio.
// Run by hand: QT_QPA_PLATFORM=offscreen ./bench_grid_paste
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <chrono>
#include <cstdio>

#include "platform/vcl/Application.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Digits and a point pass; everything else is left out, as an amount cell's filter does.
void plainFilter(vcl::TStringGrid* grid, char32_t& key) {
    if ((key < '0' || key > '9') && key != '.') key = 0;
    (void)grid->editor()->cursorPosition();
}

// The same, reading the editor's text and selection in GBK bytes on every key, as the
// voucher window's filter does.
void windowLikeFilter(vcl::TStringGrid* grid, char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(grid->editor());
    if (((key < '0' || key > '9') && key != '.') || st.selStart < 0) key = 0;
}

double pasteMs(vcl::TStringGrid& grid, const QString& text) {
    grid.setCell(1, 1, std::string());
    grid.setCurrent(1, 1);
    grid.editor()->selectAll();
    QGuiApplication::clipboard()->setText(text);
    const auto t = Clock::now();
    vcl::pasteText(grid.editor(), text, vcl::PasteRoute::ShiftInsert);
    const double ms = msSince(t);
    if (grid.cellText(1, 1).size() != text.size() - text.count(QLatin1Char(',')))
        std::printf("  (the cell kept %lld characters)\n", qlonglong(grid.cellText(1, 1).size()));
    return ms;
}

}  // namespace

int main() {
    vcl::ensureApplication();
    vcl::TStringGrid grid;
    grid.resize(800, 300);
    grid.setColCount(3);
    grid.setRowCount(3);
    grid.setColWidth(1, 400);
    grid.setOptions(grid.options() | vcl::goEditing | vcl::goAlwaysShowEditor);
    grid.show();
    grid.setFocus();
    QApplication::processEvents();

    std::printf("%8s %12s %12s %8s %14s %8s\n", "chars", "floor ms", "typed ms", "ratio",
                "window-like ms", "ratio");
    for (int n : {1000, 5000, 10000, 30000}) {
        // Digits with a thousands separator every fourth character, which the filter leaves
        // out.
        QString text;
        for (int i = 0; i < n; ++i) text += QChar(i % 4 == 3 ? ',' : '1' + i % 9);

        grid.onKeyPress = {};
        grid.setCell(1, 1, std::string());
        grid.setCurrent(1, 1);
        auto t = Clock::now();
        grid.editor()->setText(text);
        const double floor = msSince(t);

        grid.onKeyPress = [&grid](char32_t& k) { plainFilter(&grid, k); };
        const double typed = pasteMs(grid, text);
        grid.onKeyPress = [&grid](char32_t& k) { windowLikeFilter(&grid, k); };
        const double windowLike = pasteMs(grid, text);
        std::printf("%8d %12.2f %12.2f %8.1f %14.2f %8.1f\n", n, floor, typed,
                    typed / std::max(floor, 0.001), windowLike,
                    windowLike / std::max(floor, 0.001));
    }
    return 0;
}
