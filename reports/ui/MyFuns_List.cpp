#include "reports/ui/MyFuns_List.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/MyCommFrms.h"
#include "core/MyStrGrdUtils.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/WindowKit.h"
#include "reports/FormulaReference.h"

using kit::q;

namespace {

constexpr int kClientWidth = 825;
constexpr int kClientHeight = 573;
constexpr int kGridLeft = 8;
constexpr int kGridTop = 64;
constexpr int kMargin = 15;
constexpr int kColumnWidths[] = {40, 450, 250, 380, 40, 800};

}  // namespace

TfrmFuns_List::TfrmFuns_List(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmFuns_List"));
    // Kept beside the design window, which may be modal: a window of its own that the
    // design window's modality does not block.
    setWindowFlags(Qt::Window);
    setWindowModality(Qt::NonModal);
    // A window of its own has an entry in the desktop's task list: it needs a name there.
    setWindowTitle(QStringLiteral("财务公式一览表"));
    kit::designFont(this, 13);

    // The heading row keeps its texts whole at any font the screen settings give; the grid
    // below it is placed by hand, since it follows a larger window only.
    Header = new QWidget(this);
    auto* heading = new QHBoxLayout(Header);
    heading->setContentsMargins(0, 0, 0, 0);
    lblTitle = kit::label(Header, "lblTitle", QStringLiteral("财务公式一览表"));
    kit::titleFont(lblTitle, 24);
    lblSort = kit::label(Header, "lblSort", QStringLiteral("（可点击各列列头排序）"));
    kit::titleFont(lblSort, 13);
    kit::setTextColour(lblSort, Qt::red);
    toXLS = kit::button(Header, "toXLS", QStringLiteral("导出到 Excel"));
    toXLS->setMinimumSize(110, 30);
    heading->addSpacing(230);
    heading->addWidget(lblTitle);
    heading->addSpacing(12);
    heading->addWidget(lblSort, 0, Qt::AlignBottom);
    heading->addStretch();
    heading->addWidget(toXLS);
    StringGrid1 = new vcl::TStringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(kGridLeft, kGridTop, kClientWidth - kMargin,
                             kClientHeight - kGridTop - kMargin);
    resize(kClientWidth, kClientHeight);
    setMinimumSize(320, 240);

    vcl::connectHandlers(this);

    // FormCreate.
    CreatedClientWidth = kClientWidth;
    CreatedClientHeight = kClientHeight;
    StringGrid1->setColCount(6);
    StringGrid1->setFixedCols(1);
    StringGrid1->setFixedRows(1);
    StringGrid1->setOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine |
                            vcl::goHorzLine | vcl::goRowSizing | vcl::goColSizing);
    StringGrid1->setDefaultRowHeight(30);
    StringGrid1->setRowHeight(0, 30);
    const auto& headers = FormulaReferenceHeaders();
    for (int c = 0; c < 6; ++c) {
        StringGrid1->setColWidth(c, kColumnWidths[c]);
        StringGrid1->setCell(c, 0, headers[size_t(c)]);
    }
    StringGrid1->clearCells(0, 1);
    StringGrid1->setRowCount(2);
    FillFormulaList();
    FitFormToScreen(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmFuns_List::FillFormulaList() {
    // One repaint for the whole list rather than one per cell.
    StringGrid1->hide();
    const auto& rows = FormulaReferenceRows();
    StringGrid1->setRowCount(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = int(i) + 1;
        char number[16];
        std::snprintf(number, sizeof number, "%03d", r);
        StringGrid1->setRowCells(
            r, {number, rows[i].name, rows[i].when, rows[i].what, rows[i].common, rows[i].remark});
    }
    StringGrid1->show();
}

void TfrmFuns_List::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmFuns_List::FormResize() {
    Header->setGeometry(kGridLeft, 6, width() - kGridLeft - kMargin, StringGrid1->y() - 10);
    if (width() >= CreatedClientWidth)
        StringGrid1->resize(width() - kMargin, StringGrid1->height());
    if (height() >= CreatedClientHeight)
        StringGrid1->resize(StringGrid1->width(), height() - StringGrid1->y() - kMargin);
}

void TfrmFuns_List::toXLSClick() {
    ExportGridToXls(*StringGrid1, "财务公式一览表.xls", "财务公式一览表");
}

void TfrmFuns_List::StringGrid1MouseUp(Qt::MouseButton button, vcl::ShiftState, int x, int y) {
    int col = -1, row = -1;
    if (StringGrid1->mouseToCell(QPoint(x, y), col, row) && row == 0) {
        SortGridRows(*StringGrid1, col, GridSort::Ascending);
        StringGrid1->invalidateGrid();
    }
    // The selected cell, which a right click does not move, is the one copied.
    if (button == Qt::RightButton && StringGrid1->hasCurrentCell())
        CopyCellToClipboard(StringGrid1->cell(StringGrid1->col(), StringGrid1->row()), true);
}

void TfrmFuns_List::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
    const QString text = q(gbk::trim(StringGrid1->cell(col, row)));
    canvas.fillRect(rect, canvas.brush());
    const Qt::Alignment horizontal = row == 0 || col == 0 ? Qt::AlignHCenter : Qt::AlignLeft;
    vcl::TStringGrid::drawCellText(canvas, rect, text, horizontal | Qt::AlignVCenter);
}
