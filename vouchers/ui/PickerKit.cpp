/*
 * Prepares a string grid for a sheet area, loads a workbook into it and paints its cells. The
 * functions agree on one layout: row numbers in column 0, sheet columns from 1, and a hidden
 * column of marks at the end. Loading sizes the grid for that layout, column drags are corrected
 * to keep it, and painting reads the marks to choose a colour.
 */
#include "vouchers/ui/PickerKit.h"

#include <QtGui/QPainter>

#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/StringGrid.h"

namespace pickerkit {

void setUpAreaGrid(vcl::TStringGrid* g) {
    g->setColCount(5);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (auto o : {vcl::goColSizing, vcl::goRowSizing, vcl::goColMoving, vcl::goRowMoving,
                   vcl::goRangeSelect})
        g->setOption(o, true);
    g->setOption(vcl::goEditing, false);
    ResetAreaGrid(*g);
    g->setDefaultRowHeight(35);
    g->setColWidth(0, 28);
    for (int c = 1; c < 5; ++c) g->setColWidth(c, 100);
    FitGridToScreen(g);  // the row numbers' column grows with the fonts
    // With default drawing off, cell painting is left to drawAreaCell.
    g->setDefaultDrawing(false);
}

bool readIntoGrid(vcl::TStringGrid* g, const QString& fileName) {
    const std::optional<SheetArea> a = ReadSheetArea(fileName.toStdString());
    // Leaves before touching the grid, so a failed read keeps what was shown.
    if (!a) return false;
    // Two extra columns, for the row numbers and the marks: 3 sheet columns make 5, with the marks
    // in column 4.
    g->setColCount(a->cols + 2);
    SheetAreaToGrid(*a, *g);
    // Ten pixels per width unit, rounded, and at least 10: 8.43 gives 84, while 0.5 would give 5
    // and is raised to 10. Rows below work alike with a factor and floor of 3.
    for (int c = 1; c <= a->cols; ++c)
        g->setColWidth(c, std::max(10, int(10 * a->columnWidths[size_t(c - 1)] + 0.5)));
    g->setColWidth(a->cols + 1, -1);
    for (int r = 1; r <= a->rows; ++r)
        g->setRowHeight(r, std::max(3, int(3 * a->rowHeights[size_t(r - 1)] + 0.5)));
    g->invalidateGrid();
    return true;
}

AreaRect selectedArea(const vcl::TStringGrid* g) {
    const vcl::GridRect sel = g->selection();
    return AreaRect{sel.top, sel.bottom, sel.left, sel.right};
}

void keepMarkColumnLast(vcl::TStringGrid* g, int from, int to) {
    const int last = g->colCount() - 1;
    // With 7 columns, dropping column 2 on 6 pushes the marks to 5; moving 6 to 5 puts the dragged
    // column there and the marks back at 6.
    if (to == last && from != last) g->moveColumn(last, last - 1);
}

void drawAreaCell(vcl::TStringGrid* g, QPainter& canvas, int col, int row, const QRect& rect,
                  bool fixed, int keyColumn) {
    const std::string mark = row > 0 ? g->cell(MarkerColumn(*g), row) : std::string();
    // The grid hands over its own background and text colour: fixed, selected or plain.
    QColor fill = canvas.brush().color();
    QColor text = canvas.pen().color();
    // Marks colour only the key column and win over the focus colour, which the last branch gives
    // only to rows without a mark.
    if (!fixed && col == keyColumn && mark == "*") {
        fill = QColor(255, 0, 0);
    } else if (!fixed && col == keyColumn && mark == "**") {
        fill = QColor(128, 128, 128);
    } else if (!fixed && mark.empty() && row == g->row() && col == g->col()) {
        fill = QColor(192, 220, 192);
        // The focused cell may arrive with the text colour of a selection, so the normal one is
        // set to go with the light green.
        text = g->palette().color(QPalette::WindowText);
    }
    canvas.fillRect(rect, fill);
    canvas.setPen(text);
    const bool centre = row == 0 || col == 0;
    vcl::TStringGrid::drawCellText(canvas, rect, g->cellText(col, row).trimmed(),
                                   centre ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
}

}  // namespace pickerkit
