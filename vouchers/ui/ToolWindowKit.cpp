/*
 * Gives the voucher tool windows access to the open voucher's entry context, and lays out, sizes
 * and paints their grids. LayoutGrid sets the designed sizes and then scales them; FittedWidth
 * repeats that scaling for a single column. Painting and row hiding both depend on whether a row
 * is ticked, and neither changes the cell texts.
 */
#include "vouchers/ui/ToolWindowKit.h"

#include <QtGui/QPainter>
#include <algorithm>

#include "core/ui/MyFit2Screen.h"
#include "platform/text/Number.h"
#include "platform/vcl/StringGrid.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/ui/MyPzSr.h"

namespace toolkit {

// Looked up on each call because the voucher window can come and go; callers must test for nullptr
// and not keep the pointer beyond that window's life.
EntryContext* VoucherEntry() { return frmPzSr ? &frmPzSr->Entry : nullptr; }

void LayoutGrid(vcl::TStringGrid* grid, const std::vector<const char*>& titles,
                const std::vector<int>& widths, int rowHeight) {
    grid->setColCount(int(titles.size()));
    grid->setRowCount(2);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    grid->setDefaultRowHeight(rowHeight);
    for (size_t c = 0; c < titles.size(); ++c) {
        grid->setCell(int(c), 0, titles[c]);
        // A column with a title but no entry in widths is hidden.
        grid->setColWidth(int(c), c < widths.size() ? widths[c] : -1);
    }
    FitGridToScreen(grid);
}

int FittedWidth(int designed) {
    // The cast drops the fraction: 75 at a scale of 1.25 is 93.75 and gives 93. Scales of 1 or
    // less leave the width as designed.
    return ScreenFitEnabled && ScaleX > 1 ? int(designed * ScaleX) : designed;
}

void FillVoucherGridWidth(vcl::TStringGrid* grid, int leastSummary, int leastAccount) {
    if (grid->colCount() <= vcol::AccountName || grid->colCount() <= vcol::Summary) return;
    int used = 0;
    for (int c = 0; c < grid->colCount(); ++c)
        if (grid->isColVisible(c)) used += grid->colWidth(c) + grid->gridLineWidth();
    // Negative when the visible columns are wider than the view, in which case the two columns
    // shrink.
    const int spare = grid->viewport()->width() - used;
    if (spare == 0) return;
    const int summary = std::max(leastSummary, grid->colWidth(vcol::Summary) + spare / 2);
    // Takes the remainder of the halving, so no pixel is lost: a spare of 101 splits into 50 and
    // 51, and -101 into -50 and -51.
    const int account =
        std::max(leastAccount, grid->colWidth(vcol::AccountName) + spare - spare / 2);
    grid->setColWidth(vcol::Summary, summary);
    grid->setColWidth(vcol::AccountName, account);
}

void DrawFigureCell(const vcl::TStringGrid& grid, QPainter& canvas, int col, int row,
                    const QRect& rect, const std::vector<int>& amountCols,
                    const std::vector<int>& qtyCols, int formulaCol) {
    const bool ticked = row > 0 && RowTicked(grid, row);
    QColor fill = row == 0 ? grid.fixedColor() : ticked ? QColor(204, 255, 204) : QColor(Qt::white);
    // Comes after the tick colour so that it replaces the green in the formula column.
    if (col == formulaCol && (row == 0 || ticked)) fill = QColor(204, 236, 255);
    canvas.fillRect(rect, fill);
    const bool error = row > 0 && !grid.cell(fcol::Error, row).empty();
    const bool result = col == fcol::QtyResult || col == fcol::AmountResult;
    canvas.setPen(error && result ? QColor(Qt::red) : QColor(Qt::black));
    std::string text = grid.cell(col, row);
    // Formats only the drawn copy; the grid keeps its stored text. A text that does not parse as a
    // number is drawn unchanged.
    if (row > 0 && !text.empty()) {
        const auto value = num::parse(text);
        if (value && std::count(amountCols.begin(), amountCols.end(), col))
            text = num::formatN(*value, 2, 12);
        if (value && std::count(qtyCols.begin(), qtyCols.end(), col))
            text = num::formatN(*value, 4, 14);
    }
    const bool centre = row == 0 || col == 0 || col == fcol::Direction;
    vcl::TStringGrid::drawCellText(canvas, rect, QString::fromStdString(text),
                                   centre ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
}

void ShowOnlyTicked(vcl::TStringGrid* grid, bool only, int height) {
    // Starts at 1 so the titles stay. A height of 0 hides a row but keeps its data; the heights do
    // not follow later ticks until this is called again.
    for (int r = 1; r < grid->rowCount(); ++r)
        grid->setRowHeight(r, only && !RowTicked(*grid, r) ? 0 : height);
}

}  // namespace toolkit
