/*
 * Runs the query window that crosses a set's accounts with its auxiliary subjects for one month.
 * Choosing a set arrives in SetChosen, and loadAndShow then copies the four radio choices into
 * Table, lets it load, build and fill the grid, and adjusts widths and fixed columns. The kind and
 * orientation switches, the group menu, the look-ups and both outputs go on only while
 * Table.LoadState is 4; periodChanged sets it to 0 and so shuts them off until data is loaded
 * again. The grid holds plain texts, which are formatted and coloured only while a cell is
 * painted.
 */
#include "analysis/ui/MyScCrossTab.h"

#include <QtCore/QDate>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "analysis/AnalysisExport.h"
#include "analysis/CrossSheet.h"
#include "analysis/ui/AnalysisPaint.h"
#include "books/ui/OutputParts.h"
#include "core/MyCheckInput.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

using kit::q;
using kit::s;

namespace {

constexpr const char* kMemo = "如果未显示数据，请见本界面的【操作说明】";
constexpr const char* kLoading = "正在导出数据，请稍候......";

QLineEdit* periodEdit(QWidget* parent, const char* name, int width) {
    QLineEdit* e = kit::edit(parent, name, 0);
    e->setFixedWidth(width);
    vcl::setLatinOnly(e);
    return e;
}

// The start index is set after the items, since it selects one of them; counting begins at 0, so a
// start of 1 picks the second caption.
TRadioGroup* radioGroup(QWidget* parent, const char* name, const QStringList& items, int columns,
                        int start) {
    auto* g = new TRadioGroup(QString(), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setItems(items, columns);
    g->setItemIndex(start);
    return g;
}

}  // namespace

TfrmScCrossTab::TfrmScCrossTab(QWidget* owner)
    : TAnalysisWindow({SelectorForm::List, true, true, 47}, owner) {
    setObjectName(QStringLiteral("frmScCrossTab"));
    setWindowTitle(QStringLiteral("会计科目与辅助科目交叉查询表"));
    kit::designFont(this, 13);

    lblTitle = kit::label(this, "lblTitle", QStringLiteral("会计科目与辅助科目交叉查询表"));
    kit::titleFont(lblTitle, 22);
    lblTitle->setAlignment(Qt::AlignCenter);

    auto* left = new QWidget(this);
    left->setFixedWidth(190);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    lblZT = kit::label(left, "lblZT", QStringLiteral("选择账套："));
    pnlZT_filter = kit::button(left, "pnlZT_filter", QStringLiteral("搜"));
    pnlZT_filter->setFixedSize(24, 22);
    pnlZT_filter->setFocusPolicy(Qt::NoFocus);
    head->addWidget(lblZT);
    head->addStretch(1);
    head->addWidget(pnlZT_filter);
    lv->addLayout(head);
    lstZT = new vcl::TListBox(left);
    lstZT->setObjectName(QStringLiteral("lstZT"));
    lv->addWidget(lstZT, 1);
    auto* period = new QHBoxLayout;
    edtY1 = periodEdit(left, "edtY1", 48);
    UpDownY1 = new TUpDown(left);
    UpDownY1->setObjectName(QStringLiteral("UpDownY1"));
    UpDownY1->setAssociate(edtY1);
    edtM1 = periodEdit(left, "edtM1", 30);
    UpDownM1 = new TUpDown(left);
    UpDownM1->setObjectName(QStringLiteral("UpDownM1"));
    UpDownM1->setAssociate(edtM1);
    period->addWidget(edtY1);
    period->addWidget(UpDownY1);
    period->addWidget(kit::label(left, "", QStringLiteral("年")));
    period->addWidget(edtM1);
    period->addWidget(UpDownM1);
    period->addWidget(kit::label(left, "", QStringLiteral("月")));
    period->addStretch(1);
    lv->addLayout(period);
    lblNote = kit::label(left, "lblNote", QStringLiteral("注：更改年月后，须点击账套才生效"));
    lblNote->setWordWrap(true);
    lv->addWidget(lblNote);

    auto* right = new QWidget(this);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    Panel3 = kit::label(right, "Panel3", QString());
    Panel3->setFrameShape(QFrame::Panel);
    rv->addWidget(Panel3);
    QStringList kinds;
    for (int k = 0; k < kCrossKinds; ++k) kinds << QString::fromUtf8(CrossKindWord(k));
    QStringList categories;
    for (int k = 0; k < 6; ++k) categories << QString::fromUtf8(CrossCategoryCaption(k));
    rdoGrpSX = radioGroup(right, "rdoGrpSX", categories, 6, 1);
    rdoGrpNR = radioGroup(right, "rdoGrpNR", kinds, 6, 1);
    rdoGrpJE_SL = radioGroup(right, "rdoGrpJE_SL",
                             {QStringLiteral("金额式"), QStringLiteral("数量金额式")}, 2, 1);
    rdoGrpKJ_FZ =
        radioGroup(right, "rdoGrpKJ_FZ",
                   {QStringLiteral("辅助科目作为列名"), QStringLiteral("会计科目作为列名")}, 2, 0);
    rv->addWidget(rdoGrpSX);
    rv->addWidget(rdoGrpNR);
    auto* options = new QHBoxLayout;
    options->addWidget(rdoGrpJE_SL, 1);
    options->addWidget(rdoGrpKJ_FZ, 2);
    chkLock2Cols = new QCheckBox(QStringLiteral("锁定第1列"), right);
    chkLock2Cols->setObjectName(QStringLiteral("chkLock2Cols"));
    chkLock2Cols->setChecked(true);
    options->addWidget(chkLock2Cols);
    rv->addLayout(options);
    StringGrid1 = new vcl::TStringGrid(right);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // The grid leaves its cells to StringGrid1DrawCell, which formats the figures and spreads
    // group titles over several columns.
    StringGrid1->setDefaultDrawing(false);
    rv->addWidget(StringGrid1, 1);
    auto* status = new QHBoxLayout;
    Panel4 = kit::label(right, "Panel4", QString());
    lblMemo = kit::label(right, "lblMemo", QString::fromUtf8(kMemo));
    kit::setTextColour(lblMemo, Qt::red);
    lblLoading = kit::label(right, "lblLoading", QString::fromUtf8(kLoading));
    kit::setTextColour(lblLoading, Qt::blue);
    status->addWidget(Panel4, 1);
    status->addWidget(lblMemo);
    status->addWidget(lblLoading);
    rv->addLayout(status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnPrint = kit::button(right, "btnPrint", QStringLiteral("预览及打印"));
    btnToXLS = kit::button(right, "btnToXLS", QStringLiteral("导出到Excel"));
    btnHelp = kit::button(right, "btnHelp", QStringLiteral("操作说明"));
    btnClose = kit::button(right, "btnClose", QStringLiteral("退出&Z"));
    for (QPushButton* b : {btnPrint, btnToXLS, btnHelp, btnClose}) buttons->addWidget(b);
    rv->addLayout(buttons);

    auto* body = new QHBoxLayout;
    body->addWidget(left);
    body->addWidget(right, 1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(lblTitle);
    all->addLayout(body, 1);
    resize(1000, 680);

    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    // Each entry captures its own k by value, because the action fires long after the loop
    // variable is gone. The column it applies to comes from PopupColumn, not from the menu.
    for (int k = 0; k < kCrossKinds; ++k) {
        QAction* a = GroupMenu->addAction(QString::fromUtf8(CrossKindMenuCaption(k)));
        connect(a, &QAction::triggered, this, [this, k] { SwitchGroupContent(k); });
    }

    // The up-downs and the leaving checks, which the handler rule does not cover.
    vcl::setExitCheck(edtY1, [this] {
        if (!CheckTextLengthRange("年", s(edtY1->text()), 4, 4, "-1", "-1")) return false;
        periodChanged();
        return true;
    });
    // The month must lie from 1 to 12, and here too the table is emptied only after the check has
    // passed.
    vcl::setExitCheck(edtM1, [this] {
        if (!CheckFloatText("月", s(edtM1->text()), 1, 12)) return false;
        periodChanged();
        return true;
    });
    connect(UpDownY1, &TUpDown::clicked, this, [this] { periodChanged(); });
    connect(UpDownM1, &TUpDown::clicked, this, [this] { periodChanged(); });

    setToolTip(QStringLiteral("双击可联查：账簿、凭证"));
    StringGrid1->setToolTip(QStringLiteral("双击可联查：账簿、凭证"));
    kit::paint(left, kit::kPanelGrey);
    const QDate today = QDate::currentDate();
    UpDownY1->setRange(1972, 3000);
    UpDownY1->setPosition(today.year());
    UpDownM1->setRange(1, 12);
    UpDownM1->setPosition(today.month());
    // Both texts are written out as well as the up-down positions, so the fields start at the
    // current year and month, which loadAndShow later reads from the texts.
    edtY1->setText(QString::number(today.year()));
    edtM1->setText(QString::number(today.month()));
    SetViewingGridOptions(*StringGrid1, false);
    // The fixed counts drop to zero before the grid is sized and rise again afterwards: three
    // heading rows are fixed only once four rows exist, which leaves one row for data.
    StringGrid1->setFixedRows(0);
    StringGrid1->setFixedCols(0);
    StringGrid1->setColCount(2);
    StringGrid1->setRowCount(4);
    StringGrid1->setDefaultRowHeight(FittedRowHeight(30));
    StringGrid1->setFixedRows(3);
    StringGrid1->setFixedCols(2);
    lblMemo->hide();
    lblLoading->hide();
    Table.Reset();
    FrameCreate();
    // Attached only after FrameCreate, so the count is also written once directly below for the
    // entries the list already has by then.
    Selector->onFilled = [this] {
        lblZT->setText(QStringLiteral("选择账套( 共 %1 个)").arg(lstZT->count()));
    };
    lblZT->setText(QStringLiteral("选择账套( 共 %1 个)").arg(lstZT->count()));
}

// FormClose is called here rather than left to the base destructor, because by then this class's
// members would be gone and virtual calls would no longer reach its overrides.
TfrmScCrossTab::~TfrmScCrossTab() { FormClose(); }

// Drops the loaded table and closes the spreadsheet application that a print preview may have left
// open in app_.
void TfrmScCrossTab::CloseWindowQueries() {
    Table.Reset();
    CloseSpreadsheetApp(app_);
}

// The heading is rewritten only for a set with a name, but the load runs either way; loadAndShow
// itself deals with a set that is not ready.
void TfrmScCrossTab::SetChosen() {
    if (!Set.name.empty())
        Panel3->setText(q(Set.name + "(启用年月:" + std::to_string(Set.beginYear) + "." +
                          std::to_string(Set.beginMonth) + ";" + " 记账年月:" +
                          std::to_string(Set.jzYear) + "." + std::to_string(Set.jzMonth) + ")"));
    loadAndShow(0);
}

// Mode 0 is a fresh load for a chosen set, mode 1 a reload after the category changed. Both read
// the year and month from the edit fields at this moment. The order build, fit, fill matters:
// building writes the design widths, which fitColumns then enlarges once.
void TfrmScCrossTab::loadAndShow(int mode) {
    GridAdapter grid(*StringGrid1);
    Table.Category = rdoGrpSX->itemIndex();
    Table.Kind = rdoGrpNR->itemIndex();
    Table.Format = rdoGrpJE_SL->itemIndex();
    Table.Orientation = rdoGrpKJ_FZ->itemIndex();
    // Only a fresh load resets the state first. If no data is ready, an empty grid is built with
    // its headings and the method ends without trying to load.
    if (mode == 0) {
        Table.LoadState = 0;
        if (!DataReady()) {
            Table.Reset();
            Table.BuildCrossGrid(grid);
            fitColumns(true);
            showMemo();
            return;
        }
    }
    Panel4->clear();
    lblMemo->hide();
    lblLoading->show();
    // Painted at once, because the load below keeps this thread busy and an ordinary update would
    // wait until it is over.
    lblLoading->repaint();
    // Painting stays off while columns, widths and texts change, so no half-built table shows; it
    // must be switched on again before the grid is redrawn.
    StringGrid1->setUpdatesEnabled(false);
    // A reload can arrive here without ready data, since only mode 0 returns early; the database
    // name is then passed empty.
    Table.LoadCrossData(mode, DataReady() ? Set.dbName : std::string(), s(edtY1->text()),
                        s(edtM1->text()));
    Table.BuildCrossGrid(grid);
    fitColumns(true);
    Table.FillCrossGrid(grid);
    // At least one column must stay scrollable. With the box ticked and 10 columns, min(2, 9)
    // fixes 2; with only 2 columns, min(2, 1) fixes 1.
    StringGrid1->setFixedCols(
        std::min(chkLock2Cols->isChecked() ? 2 : 1, StringGrid1->colCount() - 1));
    StringGrid1->setUpdatesEnabled(true);
    StringGrid1->invalidateGrid();
    lblLoading->hide();
    showMemo();
}

// Enlarges the present widths, so it may run only once after the table has written them; a second
// run would enlarge them again. With built false it starts at column 2, because columns 0 and 1
// were not rewritten and are already enlarged. Widths of zero or less are skipped, which keeps
// hidden columns hidden.
void TfrmScCrossTab::fitColumns(bool built) {
    for (int c = built ? 0 : 2; c < StringGrid1->colCount(); ++c)
        if (const int w = StringGrid1->colWidth(c); w > 0)
            StringGrid1->setColWidth(c, FittedColWidth(w));
}

// Three rows are headings, so four rows or fewer means at most one row for data, and the hint
// about missing data appears.
void TfrmScCrossTab::showMemo() { lblMemo->setVisible(StringGrid1->rowCount() <= 4); }

// Clears the grid and sets the state to 0, so that figures of the old month can be neither
// switched, opened nor exported under the new one.
void TfrmScCrossTab::periodChanged() {
    GridAdapter grid(*StringGrid1);
    CrossTable::ClearCrossGrid(grid);
    Table.LoadState = 0;
}

// Another category needs other data, so this reloads instead of refilling. It accepts any state
// from 2 up, where the other switches need exactly 4.
void TfrmScCrossTab::rdoGrpSXClick() {
    if (Table.LoadState >= 2) loadAndShow(1);
}

// Rewrites headings and figures from the data already loaded. The columns stay as they are, so no
// build or width adjustment is needed.
void TfrmScCrossTab::rdoGrpNRClick() {
    if (Table.LoadState != 4) return;
    GridAdapter grid(*StringGrid1);
    Table.Kind = rdoGrpNR->itemIndex();
    Table.SetCrossContentHeaders(grid);
    Table.FillCrossGrid(grid);
    StringGrid1->invalidateGrid();
}

// The format changes only column widths, so neither loading nor refilling is needed and no state
// is checked. The table rewrites widths from column 2 on, hence fitColumns(false).
void TfrmScCrossTab::rdoGrpJE_SLClick() {
    GridAdapter grid(*StringGrid1);
    Table.Format = rdoGrpJE_SL->itemIndex();
    Table.ApplyCrossColumnWidths(grid);
    fitColumns(false);
    StringGrid1->invalidateGrid();
}

// Swapping rows and columns changes the grid's size, so it is built anew from the loaded data,
// fitted and filled. The kind is read again from its radio group, so the rebuilt table starts from
// the choice made for the whole table.
void TfrmScCrossTab::rdoGrpKJ_FZClick() {
    if (Table.LoadState != 4) return;
    GridAdapter grid(*StringGrid1);
    Table.Orientation = rdoGrpKJ_FZ->itemIndex();
    Table.Kind = rdoGrpNR->itemIndex();
    Table.BuildCrossGrid(grid);
    fitColumns(true);
    Table.FillCrossGrid(grid);
    StringGrid1->invalidateGrid();
}

void TfrmScCrossTab::chkLock2ColsClick() {
    StringGrid1->setFixedCols(
        std::min(chkLock2Cols->isChecked() ? 2 : 1, StringGrid1->colCount() - 1));
}

void TfrmScCrossTab::StringGrid1MouseDown(Qt::MouseButton, vcl::ShiftState, int x, int y) {
    if (Table.LoadState != 4) return;
    StringGrid1->setToolTip(QString());
    // A press on the edge between two captions sizes the column; a menu would take its release
    // and end the sizing.
    if (StringGrid1->sizingByMouse()) return;
    int col = -1, row = -1;
    if (!StringGrid1->mouseToCell(QPoint(x, y), col, row)) return;
    // The menu belongs to the three heading rows, 0 to 2, above the figure columns, which start at
    // 2. The column is remembered because the menu entry is chosen after this press has ended.
    if (row > 2 || col < 2) return;
    PopupColumn = col;
    GroupMenu->popup(GroupMenuPoint(x, y));
}

QPoint TfrmScCrossTab::GroupMenuPoint(int mouseX, int mouseY) const {
    // Two header rows below the press, so the menu opens under the captions it switches
    // rather than over them.
    return {x() + mouseX + StringGrid1->x(),
            y() + mouseY + StringGrid1->y() + 2 * StringGrid1->rowHeight(0)};
}

// The state is checked again because the choice comes later than the press that opened the menu.
// PopupColumn is -1 until a first valid press, and the test for less than 2 covers that.
void TfrmScCrossTab::SwitchGroupContent(int kind) {
    if (Table.LoadState != 4 || PopupColumn < 2) return;
    GridAdapter grid(*StringGrid1);
    Table.SwitchGroupContent(grid, PopupColumn, kind);
    StringGrid1->invalidateGrid();
}

// The status line is emptied before any test, so a cell without a text never keeps the description
// of the cell clicked before it.
void TfrmScCrossTab::StringGrid1Click() {
    Panel4->clear();
    if (!DataReady() || Table.LoadState != 4) return;
    const std::string text = Table.StatusText(*StringGrid1, StringGrid1->col(), StringGrid1->row());
    if (text.empty()) return;
    lblMemo->hide();
    Panel4->setText(q(text));
}

// Opens the ledger of the crossing under the current cell. CellPair supplies the account and
// auxiliary names, which must both be present, and FindCrossing turns them into the loaded row
// with the codes. A pair without a row gets a message; a row whose fzdm1 is empty or "0" is passed
// over silently.
void TfrmScCrossTab::StringGrid1DblClick() {
    if (!DataReady() || Selector->CurrentIndex() < 0 || Table.LoadState != 4) return;
    std::string account, aux;
    if (!Table.CellPair(*StringGrid1, StringGrid1->col(), StringGrid1->row(), account, aux) ||
        account.empty() || aux.empty())
        return;
    const CrossRow* row = Table.FindCrossing(account, aux);
    if (!row) {
        ShowMsg(CrossNoDataMessage(account, aux));
        return;
    }
    if (row->fzdm1.empty() || row->fzdm1 == "0") return;
    LedgerViewRequest r;
    r.kind = 2;
    // The period comes from the edit fields, which match the loaded data because a period change
    // sets LoadState to 0 and the test above then returns.
    r.year = s(edtY1->text());
    r.month = s(edtM1->text());
    r.dbName = Set.dbName;
    r.setName = Set.name;
    r.kjdm = row->kjdm;
    r.kjmc = account;
    r.fzId = row->fzdm1;
    r.fzmc = aux;
    r.kjsx = row->kjsx;
    r.quantityBoxShown = row->kjsx == 4 || row->kjsx == 14;
    r.setCaption = "账套：" + Set.name;
    r.accountCaption = "科目：" + account + "－－" + aux;
    ShowLedgerView(this, r);
}

// The width limit is tested before the file dialog, so the operator is not asked for a path that
// could not be used. It applies to the export only, not to the preview.
void TfrmScCrossTab::btnToXLSClick() {
    if (CrossTooWideForExport(*StringGrid1)) {
        ShowMsg(CrossTooWideMessage);
        return;
    }
    exportOrPreview(1);
}

void TfrmScCrossTab::btnPrintClick() { exportOrPreview(0); }

// Mode 1 writes a workbook to a chosen path, mode 0 shows a print preview. Both need a selected
// set, ready data, more than the three heading rows and LoadState 4, and both fill the sheet
// through the same write function, so they give the same content.
void TfrmScCrossTab::exportOrPreview(int mode) {
    if (Selector->CurrentIndex() < 0 || !DataReady() || StringGrid1->rowCount() <= 3 ||
        Table.LoadState != 4) {
        ShowMsg(AnalysisNothingToExportMessage);
        return;
    }
    const std::string year = s(edtY1->text()), month = s(edtM1->text());
    const int format = rdoGrpJE_SL->itemIndex();
    auto write = [&](wb::Worksheet& ws) {
        WriteCrossSheet(*StringGrid1, ws, format, Set.name, year, month);
    };
    auto busy = [this](bool on) {
        if (on) Panel4->clear();
        lblLoading->setVisible(on);
        if (on) lblLoading->repaint();
    };
    if (mode == 1) {
        const std::string path = ChooseAnalysisExportPath(CrossSheetTitle(Set.name, year, month));
        // An empty path ends the export before the loading label is shown.
        if (path.empty()) return;
        busy(true);
        ExportFreshWorkbook(path, write);
        busy(false);
        return;
    }
    if (!CreateSpreadsheetApp(app_, true, true, false)) return;
    if (!PrinterInstalled(false)) {
        ShowMsg(AnalysisNeedPrinterMessage);
        return;
    }
    busy(true);
    try {
        write(app_->addWorkbook().activeSheet());
    } catch (const std::exception&) {
        // A sheet that failed half-way is not previewed: the application is closed with it, and
        // the loading label is hidden before returning.
        CloseSpreadsheetApp(app_);
        ShowMsg(AnalysisPreviewFailedMessage);
        busy(false);
        return;
    }
    // The sheet is made into the preview's pages while the label shows.
    if (!app_->printPreview()) ShowMsg(AnalysisPreviewFailedMessage);
    // Marks the preview's workbook as unchanged, since it was made only to be looked at and needs
    // no saving.
    app_->activeWorkbook().setSaved(true);
    busy(false);
}

// Figures, from row 3 and column 2 on, are shown through FormattedFigure; headings, names and
// blank cells appear as trimmed text. The grid's own text is not altered.
QString TfrmScCrossTab::CellText(int col, int row) const {
    const std::string t = gbk::trim(StringGrid1->cell(col, row));
    if (row >= 3 && col >= 2 && !t.empty()) return FormattedFigure(t, 2);
    return q(t);
}

// Headings and the two name columns take the button colour first, so a hyphen in a name cannot
// mark them as negative. Among the figures a minus sign anywhere in the stored text gives the
// negative colour.
QColor TfrmScCrossTab::CellBackground(int col, int row) const {
    if (row <= 2 || col <= 1) return palette().color(QPalette::Button);
    if (StringGrid1->cell(col, row).find('-') != std::string::npos) return kNegativeColour;
    return StringGrid1->cellColor();
}

void TfrmScCrossTab::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    QRect r = rect;
    const int line = StringGrid1->gridLineWidth();
    // A group title heads its three columns; the first title cell reaches one line lower.
    if (row == 1 && col >= 3 && col % 3 == 0) {
        r.setLeft(r.left() - std::max(0, StringGrid1->colWidth(col - 1)) + 0 * line);
        if (col + 1 < StringGrid1->colCount())
            r.setRight(r.right() + std::max(0, StringGrid1->colWidth(col + 1)));
        // The clip must be widened too, or the title would be cut at the middle cell's edges; save
        // and restore keep it from affecting the cells painted next.
        painter.save();
        painter.setClipRect(r);
        PaintAnalysisCell(*StringGrid1, painter, col, row, r, CellText(col, row),
                          CellBackground(col, row), Qt::AlignHCenter);
        painter.restore();
        return;
    }
    if (row == 1 && col == 1) r.setBottom(r.bottom() + line);
    PaintAnalysisCell(*StringGrid1, painter, col, row, r, CellText(col, row),
                      CellBackground(col, row), Qt::AlignHCenter);
}

void TfrmScCrossTab::edtY1KeyPress(char32_t& key) { FilterKeyByKind(CharClass::Digits, key); }

// Unlike the year's filter, this one also receives the text and selection, so the key can be
// judged together with what the field already holds.
void TfrmScCrossTab::edtM1KeyPress(char32_t& key) {
    const vcl::EditState st = vcl::editStateOf(edtM1);
    FilterNumericKey(st.text, st.selStart, st.selLength, key, NumericMode::Digits, 0);
}

// Enter or Down goes on to the month, and Up in the month field comes back here.
void TfrmScCrossTab::edtY1KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN || key == vcl::VK_DOWN) edtM1->setFocus();
}

void TfrmScCrossTab::edtM1KeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_UP) edtY1->setFocus();
}
