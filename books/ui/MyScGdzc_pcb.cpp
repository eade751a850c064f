/*
 * Builds the inventory window from the shared frame's widgets plus its own month field, layout
 * buttons and search box, and keeps the grid, Inventory and RowIds in step. Choosing a set runs
 * queryAndFill: the grid is shaped for the layout, the figures are read into Inventory, and the
 * fill writes the rows and returns the id behind each one. Leaving or stepping a period field only
 * empties the grid, while the layout buttons and the zero-value box can read again. Painting takes
 * its text from DrawnText and its colour from DrawnBackground, and a double-click goes through
 * RowIds and Inventory to the ledger view.
 */
#include "books/ui/MyScGdzc_pcb.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "books/ui/OutputParts.h"
#include "core/MyCheckInput.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

TfrmScGdzc_pcb* frmScGdzc_pcb = nullptr;

using kit::q;
using kit::s;

namespace {

// A free function, because the base constructor needs these settings before any member of the
// window exists.
TOutputWindow::FrameParts pcbParts() {
    TOutputWindow::FrameParts p;
    p.selector = SelectorForm::List;
    p.monthRange = false;
    p.searchField = false;
    p.helpButton = false;
    p.yearFromSet = false;
    p.chooseAfterSearch = false;
    // Each carriage return becomes one line feed, so the hint breaks into lines where the constant
    // has them.
    p.gridHint =
        QString::fromUtf8(kInventoryGridHint).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return p;
}

}  // namespace

// The base constructor has already made the shared widgets; this one renames, moves or hides them
// and adds its own. FormCreate comes after all of that, because ResetWindow works on UpDownM and
// edtM and, through Layout, on rdoGrpLX.
TfrmScGdzc_pcb::TfrmScGdzc_pcb(QWidget* owner) : TOutputWindow(pcbParts(), owner) {
    frmScGdzc_pcb = this;
    setObjectName(QStringLiteral("frmScGdzc_pcb"));
    setWindowTitle(QStringLiteral("固定资产盘存表"));
    lblTitle->setText(QStringLiteral("固定资产盘存表"));

    // The design's names for the frame's year field.
    edtY1->setObjectName(QStringLiteral("edtY"));
    UpDownY1->setObjectName(QStringLiteral("UpDownY"));
    lblY = kit::label(Panel1, "lblY", QStringLiteral("年"));
    edtM = kit::edit(Panel1, "edtM", 0);
    edtM->setFixedWidth(30);
    vcl::setLatinOnly(edtM);
    UpDownM = new TUpDown(Panel1);
    UpDownM->setObjectName(QStringLiteral("UpDownM"));
    UpDownM->setAssociate(edtM);
    lblM = kit::label(Panel1, "lblM", QStringLiteral("月"));
    vcl::setExitCheck(edtM, [this] { return edtMExit(); });
    // One click runs both steps in this order: the grid is emptied first, then the month is
    // checked.
    connect(UpDownM, &TUpDown::clicked, this, [this] {
        UpDownMChanging();
        UpDownMClick();
    });
    rdoGrpLX = new TRadioGroup(QString(), Panel1);
    rdoGrpLX->setObjectName(QStringLiteral("rdoGrpLX"));
    rdoGrpLX->setItems(
        {QStringLiteral("类别"), QStringLiteral("明细"), QStringLiteral("类别＋明细")}, 3);
    // Index 1 is the detail layout; Layout maps the button positions, so the order of the captions
    // above must stay as it is.
    rdoGrpLX->setItemIndex(1);
    rdoGrpLX->setMinimumWidth(300);
    rdoGrpLX->setMinimumHeight(30);
    chkDspZero = new QCheckBox(QStringLiteral("净值为 0 仍显示"), Panel1);
    chkDspZero->setObjectName(QStringLiteral("chkDspZero"));
    chkDspZero->setChecked(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);
    auto* period = new QHBoxLayout(Panel1);
    period->setContentsMargins(4, 2, 4, 2);
    lblZT->hide();
    lblBeginYM->hide();
    period->addWidget(lblPeriod);
    period->addWidget(edtY1);
    period->addWidget(UpDownY1);
    period->addWidget(lblY);
    period->addWidget(edtM);
    period->addWidget(UpDownM);
    period->addWidget(lblM);
    period->addSpacing(12);
    period->addWidget(rdoGrpLX);
    period->addWidget(chkDspZero);
    period->addStretch(1);
    root->addWidget(Panel1);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    pnl_zt = new QFrame(this);
    pnl_zt->setObjectName(QStringLiteral("pnl_zt"));
    pnl_zt->setFrameShape(QFrame::Panel);
    auto* zt = new QHBoxLayout(pnl_zt);
    zt->setContentsMargins(4, 2, 4, 2);
    pnlZT_filter->setParent(pnl_zt);
    zt->addWidget(kit::label(pnl_zt, "", QStringLiteral("选择账套")), 1);
    zt->addWidget(pnlZT_filter);
    lstZT->setParent(this);
    left->addWidget(pnl_zt);
    left->addWidget(lstZT, 1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(200);
    left->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(leftBox);

    auto* right = new QVBoxLayout;
    pnl_ztInfo = kit::label(this, "pnl_ztInfo", QString());
    pnl_ztInfo->setFrameShape(QFrame::Panel);
    pnl_ztInfo->setMinimumHeight(28);
    Label1 = kit::label(pnl_ztInfo, "Label1", QStringLiteral("查找："));
    // The frame was told to build no search field, so its edtSearch member is filled here.
    // DrawnBackground reads the text from it.
    edtSearch = kit::edit(pnl_ztInfo, "edtSearch", 0);
    edtSearch->setFixedWidth(150);
    vcl::setChineseAllowed(edtSearch);
    chkLockToMc = new QCheckBox(QStringLiteral("锁定名称列"), pnl_ztInfo);
    chkLockToMc->setObjectName(QStringLiteral("chkLockToMc"));
    auto* info = new QHBoxLayout(pnl_ztInfo);
    info->setContentsMargins(4, 0, 4, 0);
    info->addStretch(1);
    info->addWidget(Label1);
    info->addWidget(edtSearch);
    info->addWidget(chkLockToMc);
    right->addWidget(pnl_ztInfo);
    pnl_grid = new QFrame(this);
    pnl_grid->setObjectName(QStringLiteral("pnl_grid"));
    auto* stack = new QGridLayout(pnl_grid);
    stack->setContentsMargins(0, 0, 0, 0);
    mem_no_gdzc = new QPlainTextEdit(pnl_grid);
    mem_no_gdzc->setObjectName(QStringLiteral("mem_no_gdzc"));
    mem_no_gdzc->setReadOnly(true);
    std::vector<std::string> lines(kNoAssetsLines.begin(), kNoAssetsLines.end());
    kit::setLines(mem_no_gdzc, lines);
    StringGrid1->setParent(pnl_grid);
    // The notice and the grid share one cell of the layout; showGrid makes exactly one of them
    // visible.
    stack->addWidget(mem_no_gdzc, 0, 0);
    stack->addWidget(StringGrid1, 0, 0);
    StringGrid1->raise();
    right->addWidget(pnl_grid, 1);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    Panel4->hide();
    Panel5->setObjectName(QStringLiteral("pnl_btn"));
    // lblMemo is a second pointer to the frame's lblPanel5, not a new label, so a change through
    // either shows in both.
    lblMemo = lblPanel5;
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    lblMemo->setText(QString::fromUtf8(kInventoryMemo));
    lblMemo->setWordWrap(true);
    btnPrint->hide();
    btnToXLS->setText(QStringLiteral("导出到 Excel"));
    root->addWidget(Panel5);

    resize(1010, 666);
    FormCreate();
    setToolTip(QString());
    kit::paint(pnl_zt, kit::kPanelGrey);
    vcl::tabFirst(StringGrid1);
}

// FormClose is called here rather than left to the base destructor, since virtual calls still
// reach this class's overrides, such as CloseWindowQueries, only while this body runs.
TfrmScGdzc_pcb::~TfrmScGdzc_pcb() {
    FormClose();
    // A window constructed later has taken over the global pointer, so it is cleared only if it
    // still points here.
    if (frmScGdzc_pcb == this) frmScGdzc_pcb = nullptr;
}

// Index 0 gives Category and 2 gives CategoryAndDetail; everything else, including -1 for no
// choice, falls back to Detail.
InventoryLayout TfrmScGdzc_pcb::Layout() const {
    const int i = rdoGrpLX->itemIndex();
    return i == 0 ? InventoryLayout::Category
                  : (i == 2 ? InventoryLayout::CategoryAndDetail : InventoryLayout::Detail);
}

void TfrmScGdzc_pcb::ResetWindow(Reset kind) {
    // Other kinds of reset leave the month and the grid as they are.
    if (kind != Reset::Create) return;
    const int month = QDate::currentDate().month();
    UpDownM->setRange(1, 12);
    UpDownM->setPosition(month);
    edtM->setText(QString::number(month));
    InitAssetInventoryGrid();
    ClearAssetInventoryGrid();
}

void TfrmScGdzc_pcb::CloseWindowQueries() {
    CloseDbQuery(Inventory.Depreciation, true);
    CloseDbQuery(Inventory.Inventory, true);
    CloseDbQuery(Inventory.MonthDepreciation, true);
}

void TfrmScGdzc_pcb::ClearResult() { ClearAssetInventoryGrid(); }

void TfrmScGdzc_pcb::showGrid(bool on) {
    StringGrid1->setVisible(on);
    mem_no_gdzc->setVisible(!on);
}

// The set's heading is written and old figures are removed before the test for asset accounts, so
// a set without them still shows its name and periods above the notice. Months are not padded:
// year 2024 and month 3 read 2024.3.
void TfrmScGdzc_pcb::AccountSetChosen() {
    pnl_ztInfo->setText(q("  " + Set.name + "（启用年月：" + std::to_string(Set.beginYear) + "." +
                          std::to_string(Set.beginMonth) + "；记账年月：" +
                          std::to_string(Set.jzYear) + "." + std::to_string(Set.jzMonth) + "）"));
    ClearAssetInventoryGrid();
    if (!HasAssetAccounts(Set.dbName)) {
        showGrid(false);
        return;
    }
    showGrid(true);
    queryAndFill();
}

// The order matters: the columns must fit the layout before rows are written, and
// InitAssetInventoryGrid puts the fixed columns back to 1, so the name-column lock has to be
// applied again at the end.
void TfrmScGdzc_pcb::queryAndFill() {
    InitAssetInventoryGrid();
    QueryAssetInventory();
    FillAssetInventory();
    chkLockToMcClick();
}

// ----- The routines ----------------------------------------------------------------------------

void TfrmScGdzc_pcb::InitAssetInventoryGrid() {
    vcl::TStringGrid* g = StringGrid1;
    const InventoryLayout layout = Layout();
    g->setColCount(InventoryColCount(layout));
    // One heading row and one empty row. StringGrid1Click takes a count of 2 or less to mean that
    // there are no figures.
    g->setRowCount(2);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    g->setDefaultRowHeight(30);
    const std::vector<int> widths = InventoryWidths(layout);
    // InventoryWidths must supply at least InventoryColCount entries for the same layout, as the
    // index is not checked.
    for (int c = 0; c < g->colCount(); ++c) g->setColWidth(c, widths[size_t(c)]);
    // A blank inventory that carries only the layout, so the headings do not depend on what the
    // last query left in Inventory.
    AssetInventory headings;
    headings.Layout = layout;
    WriteInventoryHeadings(*g, headings);
    FitGridToScreen(g);
}

void TfrmScGdzc_pcb::ClearAssetInventoryGrid() {
    ::ClearAssetInventoryGrid(*StringGrid1);
    // Two zeros match the heading and the empty row, so no id of an earlier fill stays behind.
    RowIds.assign(2, 0);
}

void TfrmScGdzc_pcb::QueryAssetInventory() {
    // The previous results are closed before the checks, so an early return also leaves them
    // closed. Callers go on to FillAssetInventory in either case.
    CloseWindowQueries();
    if (!DataReady()) return;
    const std::optional<int> year = WholeNumber(s(edtY1->text()));
    const std::optional<int> month = WholeNumber(s(edtM->text()));
    // A year or month that is no whole number ends the query without a message; the messages
    // belong to the exit checks.
    if (!year || !month) return;
    ::QueryAssetInventory(Inventory, Set.dbName, Layout(), chkDspZero->isChecked(), *year, *month);
}

void TfrmScGdzc_pcb::FillAssetInventory() {
    FillGrid([this] {
        // The leading :: picks the free function; without it the member of the same name would
        // hide it. The returned ids replace RowIds as a whole, keeping it aligned with the rows
        // just written.
        RowIds = ::FillAssetInventory(*StringGrid1, Inventory);
        Inventory.Layout = Layout();
        WriteInventoryHeadings(*StringGrid1, Inventory);
    });
}

// ----- Layout, boxes, period --------------------------------------------------------------------

void TfrmScGdzc_pcb::rdoGrpLXClick() {
    const InventoryLayout layout = Layout();
    // This shortcut avoids a database read. A grid of 12 columns and 4 rows passes when the new
    // layout is a detail one; with 3 rows it is rebuilt below.
    if (IsDetailLayout(layout) && StringGrid1->colCount() > 10 && StringGrid1->rowCount() > 3) {
        // The same rows: only the account columns show or hide.
        const std::vector<int> widths = InventoryWidths(layout);
        StringGrid1->setColWidth(1, widths[1]);
        StringGrid1->setColWidth(2, widths[2]);
        return;
    }
    ClearAssetInventoryGrid();
    InitAssetInventoryGrid();
    // The grid is hidden while the no-assets notice shows, so the visibility test keeps such a set
    // from being queried.
    if (DataReady() && vcl::chosenRow(lstZT) >= 0 && StringGrid1->isVisible()) {
        QueryAssetInventory();
        FillAssetInventory();
        chkLockToMcClick();
    }
}

// The box feeds only the query and has no say in the columns, so widths and headings are not set
// up again.
void TfrmScGdzc_pcb::chkDspZeroClick() {
    if (!DataReady() || vcl::chosenRow(lstZT) < 0) return;
    ClearAssetInventoryGrid();
    QueryAssetInventory();
    FillAssetInventory();
}

void TfrmScGdzc_pcb::chkLockToMcClick() {
    StringGrid1->setFixedCols(InventoryFixedCols(Layout(), chkLockToMc->isChecked()));
}

void TfrmScGdzc_pcb::edtYKeyPress(char32_t& key) { edtY1KeyPress(key); }
void TfrmScGdzc_pcb::edtYKeyUp(int& key, vcl::ShiftState shift) { edtY1KeyUp(key, shift); }

// The frame's hook for leaving the year field, passed on to the handler under this window's name
// for it.
bool TfrmScGdzc_pcb::edtY1Exit() { return edtYExit(); }

bool TfrmScGdzc_pcb::edtYExit() {
    const bool ok = CheckYearField(s(edtY1->text()));
    // The grid is emptied whether or not the year passed, so figures of another period never stay
    // under an edited year.
    ClearAssetInventoryGrid();
    return ok;
}

// Filters single keystrokes only; the range of the month is left to edtMExit. The selection is
// handed over with the text because a typed key replaces it.
void TfrmScGdzc_pcb::edtMKeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

bool TfrmScGdzc_pcb::edtMExit() {
    // The bounds are the same 1 and 12 that ResetWindow gives UpDownM, so typing and stepping
    // follow one rule.
    const bool ok = CheckFloatText("月", s(edtM->text()), 1, 12);
    ClearAssetInventoryGrid();
    return ok;
}

void TfrmScGdzc_pcb::UpDownMChanging() { ClearAssetInventoryGrid(); }

void TfrmScGdzc_pcb::UpDownMClick() {
    // edtMExit is called directly here, so its result has to be acted on by hand: a month that
    // fails gets the keyboard back.
    if (!edtMExit()) vcl::sendKeyboardTo(edtM);
}

// ----- Grid ---------------------------------------------------------------------------------

void TfrmScGdzc_pcb::StringGrid1Click() {
    if (StringGrid1->rowCount() <= 2) ShowMsg(kInventoryClickText);
}

QString TfrmScGdzc_pcb::DrawnText(int col, int row) const {
    const std::string& cell = StringGrid1->cell(col, row);
    // Row 0 is left out, so a heading above an amount column is not formatted as a number.
    if (row >= 1 && InventoryAmountColumn(Layout(), col))
        return q(gbk::trim(DrawnCellText(cell, CellFormat::Amount)));
    return q(gbk::trim(cell));
}

// Later rules override earlier ones: base colour, then the shade, then a search match, then the
// current cell. In the category layout only the base colour applies, so neither matches nor the
// current cell are marked there.
QColor TfrmScGdzc_pcb::DrawnBackground(int col, int row) const {
    const vcl::TStringGrid* g = StringGrid1;
    const bool fixed = row < g->fixedRows() || col < g->fixedCols();
    QColor bg = fixed ? g->fixedColor() : g->cellColor();
    if (!IsDetailLayout(Layout())) return bg;
    const QString text = DrawnText(col, row);
    switch (InventoryCellShade(col, row, s(text))) {
        case InventoryShade::Grey:
            bg = QColor(192, 192, 192);
            break;
        case InventoryShade::Red:
            bg = QColor(240, 128, 128);
            break;
        case InventoryShade::None:
            break;
    }
    // Columns 3 to 16 are compared as amounts and the others as plain text. The heading row and
    // column 0 are never marked.
    if (row >= 1 && col >= 1 && edtSearch &&
        SearchMarks(s(text), s(edtSearch->text()),
                    col >= 3 && col <= 16 ? CellFormat::Amount : CellFormat::Plain))
        bg = ToColor(kMarkedCell);
    if (g->hasCurrentCell() && col == g->col() && row == g->row()) bg = ToColor(kMarkedCell);
    return bg;
}

void TfrmScGdzc_pcb::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    painter.fillRect(rect, DrawnBackground(col, row));
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    // Columns 0 to 5 are centred in a detail layout and 0 to 2 otherwise; the heading row is
    // centred throughout, and what remains is left-aligned.
    const int centredUpTo = IsDetailLayout(Layout()) ? 5 : 2;
    const bool centred = row == 0 || col <= centredUpTo;
    vcl::TStringGrid::drawCellText(painter, rect, DrawnText(col, row),
                                   (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TfrmScGdzc_pcb::StringGrid1DblClick() {
    if (!IsDetailLayout(Layout()) || !DataReady()) return;
    const std::optional<InventoryLedgerTarget> t = InventoryLedgerTargetOf(
        Inventory, *StringGrid1, RowIds, StringGrid1->col(), StringGrid1->row());
    // No target means the cell leads to no ledger, and the double-click does nothing.
    if (!t) return;
    LedgerViewRequest r;
    r.kind = 2;
    r.dbName = Set.dbName;
    r.setName = Set.name;
    r.year = s(edtY1->text());
    r.month = s(edtM->text());
    r.kjdm = t->kjdm;
    // The caption joins code and name with a space: code 1601 and name X give "1601 X". The bare
    // code travels separately in kjdm.
    r.kjmc = t->kjdm + " " + t->kjmc;
    r.fzId = std::to_string(t->assetId);
    r.fzmc = t->assetName;
    r.kjsx = t->kjsx;
    r.quantityBoxShown = t->kjsx == 14;
    ShowLedgerView(this, r);
}

void TfrmScGdzc_pcb::btnToXLSClick() {
    // The row test must come first, because the title below reads the text of the chosen list
    // item.
    if (!DataReady() || vcl::chosenRow(lstZT) < 0) return;
    ExportGridToXls(*StringGrid1, InventoryExportTitle(s(vcl::chosenItem(lstZT)->text()), Layout()),
                    "");
}
